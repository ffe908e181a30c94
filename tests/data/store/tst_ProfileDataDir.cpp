#include <data/store/DataStore.h>
#include <data/store/ProfileDataDir.h>
#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/SettingStore.h>

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A library store that only keeps settings, under a given key.
class SettingsOnlyStore final : public DataStore
{
public:
    explicit SettingsOnlyStore(const QString &key)
        : m_key(key)
    {
    }

    QList<Group *> groups() const override { return {}; }
    QStringList documentsFromContentHash(const QString &) const override { return {}; }
    Document::Pointer documentFromUuid(const QString &) override { return {}; }
    QStringList documentsModifiedSince(const QDateTime &, QFlags<DataStore::QueryFlag>) override
    {
        return {};
    }
    bool fetchDocument(const QString &, Document::Pointer) override { return false; }
    QString key() const override { return m_key; }
    QVariant readSetting(Settings::Key key) override { return m_settings.value(key); }
    void writeSetting(Settings::Key key, const QVariant &value) override
    {
        ++writes;
        m_settings.insert(key, value);
    }

    int writes = 0;

private:
    QString m_key;
    QHash<Settings::Key, QVariant> m_settings;
};

class TestProfileDataDir : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void newNameIsKeptForTheLibrary_data();
    void newNameIsKeptForTheLibrary();
    void storedNameIsUsedUnchanged();
    void filesAndFoldersBelowTheDirectory();
    void randomHexSuffixLength_data();
    void randomHexSuffixLength();

private:
    QTemporaryDir m_dataDirectory;
};

void TestProfileDataDir::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dataDirectory.isValid());
    Settings::global()->store()->setValue(u"dataDirectory"_s, m_dataDirectory.path());
    QCOMPARE(Locations::dataLocation(), m_dataDirectory.path());
}

void TestProfileDataDir::cleanupTestCase()
{
    Settings::global()->store()->remove(u"dataDirectory"_s);
}

void TestProfileDataDir::newNameIsKeptForTheLibrary_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expectedPrefix");
    QTest::newRow("account") << u"ann@example.org@www.quillery.org"_s
                             << u"www.quillery.org/ann@example.org-"_s;
    QTest::newRow("no account") << u"online"_s << Account().server() + u"/profile-"_s;
    QTest::newRow("climbing e-mail")
        << u"../..@x@www.quillery.org"_s << u"www.quillery.org/.._..@x-"_s;
    QTest::newRow("separator in e-mail")
        << u"a/b@c@www.quillery.org"_s << u"www.quillery.org/a_b@c-"_s;
    QTest::newRow("backslash in e-mail")
        << u"..\\..\\x@c@www.quillery.org"_s << u"www.quillery.org/.._.._x@c-"_s;
    QTest::newRow("NUL in e-mail")
        << u"a\u0000b@c@www.quillery.org"_s << u"www.quillery.org/a_b@c-"_s;
}

void TestProfileDataDir::newNameIsKeptForTheLibrary()
{
    QFETCH(QString, key);
    QFETCH(QString, expectedPrefix);
    SettingsOnlyStore store(key);
    const ProfileDataDir first(&store);
    const QString name = store.readSetting(Settings::ProfileDataDir).toString();
    QVERIFY2(name.startsWith(expectedPrefix), qPrintable(name));
    QVERIFY(QRegularExpression(u"\\A.*-[0-9a-f]{4}\\z"_s).match(name).hasMatch());
    QCOMPARE(first.dirPath(), m_dataDirectory.path() + u'/' + name);

    // Whatever the e-mail held, the directory is two levels below the data directory.
    const QString relative = QDir(m_dataDirectory.path()).relativeFilePath(first.dirPath());
    QCOMPARE(QDir::cleanPath(first.dirPath()), first.dirPath());
    QCOMPARE(relative.count(u'/'), 1);
    QVERIFY(!relative.startsWith(u".."_s));

    const ProfileDataDir second(&store);
    QCOMPARE(second.dirPath(), first.dirPath());
    QCOMPARE(store.writes, 1);
}

void TestProfileDataDir::storedNameIsUsedUnchanged()
{
    SettingsOnlyStore store(u"ann@example.org@www.quillery.org"_s);
    store.writeSetting(Settings::ProfileDataDir, u"kept/Name"_s);
    const ProfileDataDir dir(&store);
    QCOMPARE(dir.dirPath(), m_dataDirectory.path() + u"/kept/Name"_s);
    QCOMPARE(store.writes, 1);
}

void TestProfileDataDir::filesAndFoldersBelowTheDirectory()
{
    SettingsOnlyStore store(u"ann@example.org@www.quillery.org"_s);
    const ProfileDataDir dir(&store);
    QVERIFY(!QFileInfo::exists(dir.dirPath()));
    QVERIFY(dir.mkpath(u"."_s));
    QVERIFY(QFileInfo(dir.dirPath()).isDir());
    QVERIFY(QFileInfo(m_dataDirectory.path() + u"/www.quillery.org"_s).isDir());
    QCOMPARE(dir.filePath(u"search-index.sqlite"_s), dir.dirPath() + u"/search-index.sqlite"_s);
}

void TestProfileDataDir::randomHexSuffixLength_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("length");
    QTest::newRow("even") << 4 << 4;
    QTest::newRow("odd") << 5 << 4;
    QTest::newRow("zero") << 0 << 0;
}

void TestProfileDataDir::randomHexSuffixLength()
{
    QFETCH(int, digits);
    QFETCH(int, length);
    const QByteArray suffix = randomHexSuffix(digits);
    QCOMPARE(suffix.size(), length);
    QVERIFY(QRegularExpression(u"\\A[0-9a-f]*\\z"_s).match(QString::fromLatin1(suffix)).hasMatch());
}

QTEST_GUILESS_MAIN(TestProfileDataDir)
#include "tst_ProfileDataDir.moc"
