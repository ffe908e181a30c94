#include <citationFormat/CslStyles.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString styleId(const QString &name)
{
    return u"http://styles.example/"_s + name;
}

// A style file of the given id, title and update time (none when empty).
void writeStyle(const QString &directory, const QString &fileName, const QString &id,
    const QString &title, const QString &updated = {})
{
    QDir().mkpath(directory);
    QFile file(directory + u'/' + fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QString info = u"<title>%1</title>"_s.arg(title);
    if (!id.isEmpty())
        info += u"<id>%1</id>"_s.arg(id);
    if (!updated.isEmpty())
        info += u"<updated>%1</updated>"_s.arg(updated);
    file.write(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<style xmlns=\"http://purl.org/net/xbiblio/csl\" version=\"1.0\">"
               "<info>%1</info><citation/></style>\n"_s.arg(info)
                   .toUtf8());
}

} // namespace

class TestCslStyles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void installedStylesByIdAndTime_data();
    void installedStylesByIdAndTime();
    void selectingMarksStoresAndAnnounces();
    void recentStylesKeepTheLastTen();
    void backgroundReadAppliesTheConfigurationOnceIn();

private:
    QString m_system;
    QString m_user;
    std::unique_ptr<QTemporaryDir> m_directory;
};

void TestCslStyles::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(u"Quillery Tests"_s);
    QCoreApplication::setApplicationName(u"tst_CslStyles"_s);
}

void TestCslStyles::init()
{
    m_directory = std::make_unique<QTemporaryDir>();
    m_system = m_directory->path() + u"/system"_s;
    m_user = m_directory->path() + u"/user"_s;
    QSettings().remove(u"view/recentStyles"_s);
    Settings::global()->remove(Settings::View_CitationStyle);
}

void TestCslStyles::installedStylesByIdAndTime_data()
{
    QTest::addColumn<QString>("systemUpdated");
    QTest::addColumn<QString>("userUpdated");
    QTest::addColumn<QString>("title");

    const QString earlier = u"2020-01-01T00:00:00+00:00"_s;
    const QString later = u"2021-06-01T00:00:00+00:00"_s;
    QTest::newRow("later system file wins") << later << earlier << u"System"_s;
    QTest::newRow("later user file wins") << earlier << later << u"User"_s;
    QTest::newRow("equal times: the user's") << earlier << earlier << u"User"_s;
    QTest::newRow("no times: the user's") << QString() << QString() << u"User"_s;
}

void TestCslStyles::installedStylesByIdAndTime()
{
    QFETCH(QString, systemUpdated);
    QFETCH(QString, userUpdated);
    QFETCH(QString, title);

    writeStyle(m_system, u"shared.csl"_s, styleId(u"shared"_s), u"System"_s, systemUpdated);
    writeStyle(m_user, u"shared.csl"_s, styleId(u"shared"_s), u"User"_s, userUpdated);
    writeStyle(m_system, u"other.csl"_s, styleId(u"other"_s), u"Other"_s);
    writeStyle(m_system, u"no-id.csl"_s, QString(), u"Nameless"_s);
    QFile notAStyle(m_system + u"/README"_s);
    QVERIFY(notAStyle.open(QIODevice::WriteOnly));
    notAStyle.write("not a style\n");
    notAStyle.close();

    const CslStyles styles({ m_system, m_user, m_directory->path() + u"/missing"_s });
    QCOMPARE(styles.rowCount(), 2);
    QCOMPARE(styles.nameFromStyleId(styleId(u"shared"_s)), title);
    QCOMPARE(styles.styleInformation(styleId(u"shared"_s)).userStyle, title == u"User"_s);
    QCOMPARE(styles.nameFromStyleId(styleId(u"other"_s)), u"Other"_s);
    QVERIFY(!styles.available(QString()));
}

void TestCslStyles::selectingMarksStoresAndAnnounces()
{
    writeStyle(m_system, u"a.csl"_s, styleId(u"a"_s), u"Style A"_s);
    writeStyle(m_system, u"b.csl"_s, styleId(u"b"_s), u"Style B"_s);
    CslStyles styles({ m_system });
    QSignalSpy changed(&styles, &CslStyles::styleChanged);

    QVERIFY(styles.setSelectedStyleId(styleId(u"a"_s), false, true));
    QCOMPARE(styles.selectedStyleId(), styleId(u"a"_s));
    QCOMPARE(Settings::global()->value(Settings::View_CitationStyle).toString(), styleId(u"a"_s));
    QCOMPARE(Settings::global()->value(Settings::View_CitationStyleShowAccess).toBool(), false);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first(), QVariantList({ u"Style A"_s, false }));

    // A preview follows the style in the settings and the views, not in the marks or the list.
    QVERIFY(styles.setSelectedStyleId(styleId(u"b"_s), true, false));
    QCOMPARE(styles.selectedStyleId(), styleId(u"a"_s));
    QCOMPARE(Settings::global()->value(Settings::View_CitationStyle).toString(), styleId(u"b"_s));
    QCOMPARE(styles.recentlyUsedStyleIds(), QStringList({ styleId(u"a"_s) }));
    QCOMPARE(changed.size(), 2);

    QVERIFY(!styles.setSelectedStyleId(styleId(u"not-installed"_s), true, true));
    QCOMPARE(styles.selectedStyleId(), styleId(u"a"_s));
    QCOMPARE(Settings::global()->value(Settings::View_CitationStyle).toString(), styleId(u"b"_s));
    QCOMPARE(changed.size(), 2);
}

void TestCslStyles::recentStylesKeepTheLastTen()
{
    QStringList ids;
    for (int i = 0; i < 11; ++i) {
        ids << styleId(u"s%1"_s.arg(i, 2, 10, QChar(u'0')));
        writeStyle(
            m_system, u"s%1.csl"_s.arg(i), ids.last(), u"Title %1"_s.arg(i, 2, 10, QChar(u'0')));
    }
    {
        CslStyles styles({ m_system });
        for (const QString &id : std::as_const(ids))
            QVERIFY(styles.setSelectedStyleId(id, true));
        QCOMPARE(styles.recentlyUsedStyleIds(), ids.mid(1));
        QVERIFY(styles.setSelectedStyleId(ids.at(4), true));
        QCOMPARE(styles.recentlyUsedStyleIds().last(), ids.at(4));
        QCOMPARE(styles.recentlyUsedStyleIds().count(ids.at(4)), 1);
        QCOMPARE(styles.recentlyUsedStyleIds().size(), 10);
    }

    // The stored list comes back reversed, then ends with the selected style.
    QSettings settings;
    settings.remove(u"view/recentStyles"_s);
    settings.setValue(u"view/recentStyles/count"_s, 3);
    settings.setValue(u"view/recentStyles/0"_s, ids.at(0));
    settings.setValue(u"view/recentStyles/1"_s, styleId(u"gone"_s));
    settings.setValue(u"view/recentStyles/2"_s, ids.at(2));
    Settings::global()->setValue(Settings::View_CitationStyle, ids.at(0));
    CslStyles styles({ m_system });
    styles.readStylesConfiguration();
    QCOMPARE(styles.selectedStyleId(), ids.at(0));
    QCOMPARE(styles.recentlyUsedStyleIds(), QStringList({ ids.at(2), ids.at(0) }));
    QCOMPARE(settings.value(u"view/recentStyles/count"_s).toInt(), 2);
    QCOMPARE(settings.value(u"view/recentStyles/0"_s).toString(), ids.at(2));
}

void TestCslStyles::backgroundReadAppliesTheConfigurationOnceIn()
{
    writeStyle(m_system, u"one.csl"_s, styleId(u"one"_s), u"One"_s);
    writeStyle(m_system, u"two.csl"_s, styleId(u"two"_s), u"Two"_s);
    Settings::global()->setValue(Settings::View_CitationStyle, styleId(u"two"_s));
    CslStyles::setSystemStylesDirectory(m_system);
    CslStyles::readInBackground();
    CslStyles *styles = CslStyles::instance();
    QSignalSpy changed(styles, &CslStyles::styleChanged);
    QSignalSpy reloaded(styles, &CslStyles::stylesReloaded);

    // The read ends through the event loop, so nothing is in before it runs.
    QVERIFY(!styles->isRead());
    QCOMPARE(styles->rowCount(), 0);
    styles->readStylesConfiguration();
    QVERIFY(changed.isEmpty());

    QTRY_VERIFY(styles->isRead());
    QCOMPARE(styles->rowCount(), 2);
    QCOMPARE(reloaded.size(), 1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toString(), u"Two"_s);
    QCOMPARE(styles->selectedStyleId(), styleId(u"two"_s));
    CslStyles::deleteInstance();
    CslStyles::setSystemStylesDirectory(QString());
}

QTEST_GUILESS_MAIN(TestCslStyles)
#include "tst_CslStyles.moc"
