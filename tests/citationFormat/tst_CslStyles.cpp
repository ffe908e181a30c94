/*
 * Checks the registry of installed citation styles: which copy of a style counts, how one is
 * selected, remembered, updated and deleted, and how the styles are read in the background. The
 * tests write small style files into temporary system, user and parents directories and read them
 * through a registry. init() runs before each test and each data row and clears the directories
 * and the stored settings, since settings outlive a registry. The background tests share the one
 * static instance: the system directory is set first, then the reading is asked for, and at the
 * end the instance is deleted and the directory reset.
 */
#include <citationFormat/CslStyles.h>

#include <localData/AbbreviationsStore.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString styleId(const QString &name)
{
    return u"http://styles.example/"_s + name;
}

// A style file of the given id, title and update time (none when empty).
void writeStyle(const QString &directory, const QString &fileName, const QString &id,
    const QString &title, const QString &updated = {}, const QString &parentId = {})
{
    // Makes the directory on first use, so a test names m_user or m_parents without preparing it.
    // Writing the same file name again replaces the file.
    QDir().mkpath(directory);
    QFile file(directory + u'/' + fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The texts go into the XML as they are, so callers must pass none with "&" or "<" in it.
    QString info = u"<title>%1</title>"_s.arg(title);
    // An empty argument leaves its element out altogether, which is how the tests get styles
    // without an id, a time or a parent.
    if (!id.isEmpty())
        info += u"<id>%1</id>"_s.arg(id);
    if (!updated.isEmpty())
        info += u"<updated>%1</updated>"_s.arg(updated);
    if (!parentId.isEmpty())
        info += u"<link href=\"%1\" rel=\"independent-parent\"/>"_s.arg(parentId);
    file.write(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<style xmlns=\"http://purl.org/net/xbiblio/csl\" version=\"1.0\">"
               "<info>%1</info><citation/></style>\n"_s.arg(info)
                   .toUtf8());
}

// The nice value of this process's thread of that name, while one runs.
std::optional<int> niceOfThread(const QByteArray &name)
{
    // On Linux each thread of the process has a directory here, named by its number. Its comm file
    // holds the thread's name, cut to 15 characters; a name looked for must be no longer than
    // that.
    const QStringList tasks
        = QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile comm(u"/proc/self/task/%1/comm"_s.arg(task));
        // A thread may end between the listing and this open. Its file is then gone, and the
        // search goes on with the next one.
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile stat(u"/proc/self/task/%1/stat"_s.arg(task));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // After the name in parentheses: state is the first field, nice the seventeenth.
        const QByteArray line = stat.readAll();
        // The thread's name may hold blanks or parentheses, which would shift the fields if the
        // whole line were split. Counting starts after the last ")" and the blank behind it, hence
        // the 2.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 16)
            return fields.at(16).toInt();
    }
    return std::nullopt;
}

} // namespace

class TestCslStyles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void authorsAreTheNamesOfTheAuthors_data();
    void authorsAreTheNamesOfTheAuthors();
    void installedStylesByIdAndTime_data();
    void installedStylesByIdAndTime();
    void styleAddedAgainWithTheSameTimeIsTheOneUsed_data();
    void styleAddedAgainWithTheSameTimeIsTheOneUsed();
    void rowsAreTheListedStyles();
    void selectingMarksStoresAndAnnounces();
    void damagedStyleIsRefusedWithTheReason();
    void recentStylesKeepTheLastTen();
    void recentStylesAreStoredAWhileAfterAChange();
    void backgroundReadAppliesTheConfigurationOnceIn();
    void backgroundReadGivesWayToTheStart();
    void backgroundReadEndsWithTheRegistry();
    void backgroundReadHeldBackUntilStarted();
    void dependentStylesResolveAndUpdateTogether();
    void deletingStyles_data();
    void deletingStyles();
    void styleAddedTwiceIsDeletedWhole_data();
    void styleAddedTwiceIsDeletedWhole();
    void recordsWrittenBackAskForActions();
    void abbreviationChangesReloadTheStyle();

private:
    // Paths below m_directory. init() sets them but does not create them; a directory exists once
    // writeStyle() has put a file there.
    QString m_system;
    QString m_user;
    QString m_parents;
    // Holds the files of the current test. Replacing it in init() removes those of the test
    // before.
    std::unique_ptr<QTemporaryDir> m_directory;
};

void TestCslStyles::initTestCase()
{
    // Keeps the standard paths away from the user's own files. The names set next decide which
    // file a plain QSettings opens, so they have to be in place before the first one is used.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(u"Quillery Tests"_s);
    QCoreApplication::setApplicationName(u"tst_CslStyles"_s);
}

void TestCslStyles::init()
{
    m_directory = std::make_unique<QTemporaryDir>();
    m_system = m_directory->path() + u"/system"_s;
    m_user = m_directory->path() + u"/user"_s;
    m_parents = m_directory->path() + u"/parents"_s;
    // Set for the class, not for one registry, so it is renewed along with the directories.
    // deleteStyle() moves a parent still in use to this place.
    CslStyles::setParentStylesDirectory(m_parents);
    // Settings last from one test to the next: a list or a selection left over would be taken up
    // by a registry that reads its configuration.
    QSettings().remove(u"view/recentStyles"_s);
    Settings::global()->remove(Settings::View_CitationStyle);
}

void TestCslStyles::authorsAreTheNamesOfTheAuthors_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("authors");
    // Runs of blanks inside a name become one: "Ann  Lee" is given as "Ann Lee".
    QTest::newRow("contributors left out")
        << u"<author><name>Ann  Lee</name></author><contributor><name>Bo</name></contributor>"
           "<author><name>Cy</name></author>"_s
        << u"Ann Lee, Cy"_s;
    // A missing name and one of blanks alone are both skipped, so no empty place is left between
    // the commas.
    QTest::newRow("an empty name between")
        << u"<author><name>Ann</name></author><author><name/></author>"
           "<author><name> </name></author><author><name>Cy</name></author>"_s
        << u"Ann, Cy"_s;
    QTest::newRow("an empty name last")
        << u"<author><name>Ann</name><name></name></author>"_s << u"Ann"_s;
}

void TestCslStyles::authorsAreTheNamesOfTheAuthors()
{
    QFETCH(QString, info);
    QFETCH(QString, authors);
    const QByteArray csl
        = u"<style xmlns=\"http://purl.org/net/xbiblio/csl\" version=\"1.0\">"
          "<info><id>http://styles.example/a</id>%1</info><citation/></style>"_s.arg(info)
              .toUtf8();
    const std::optional<CslStyles::StyleInformation> style = CslStyles::parseStyleInfo(csl);
    QVERIFY(style);
    QCOMPARE(style->authors, authors);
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
    // With nothing to choose between the times, the user's copy stands in front of the system's.
    QTest::newRow("equal times: the user's") << earlier << earlier << u"User"_s;
    QTest::newRow("no times: the user's") << QString() << QString() << u"User"_s;
    QTest::newRow("UTC time counts") << u"2021-06-01T00:00:00Z"_s << earlier << u"System"_s;
    // The system copy's date is later, but without a time of day it counts as no time at all and
    // loses to 2020. The next row has it the other way round: the user's copy carries the bare
    // date and loses.
    QTest::newRow("a bare date is no time: the user's") << u"2022-03-04"_s << earlier << u"User"_s;
    QTest::newRow("a bare date does not outrank a time")
        << earlier << u"2022-03-04"_s << u"System"_s;
}

void TestCslStyles::installedStylesByIdAndTime()
{
    QFETCH(QString, systemUpdated);
    QFETCH(QString, userUpdated);
    QFETCH(QString, title);

    // Both files carry the same id, so they are two copies of one style and share a row.
    writeStyle(m_system, u"shared.csl"_s, styleId(u"shared"_s), u"System"_s, systemUpdated);
    writeStyle(m_user, u"shared.csl"_s, styleId(u"shared"_s), u"User"_s, userUpdated);
    writeStyle(m_system, u"other.csl"_s, styleId(u"other"_s), u"Other"_s);
    writeStyle(m_system, u"no-id.csl"_s, QString(), u"Nameless"_s);
    QFile notAStyle(m_system + u"/README"_s);
    QVERIFY(notAStyle.open(QIODevice::WriteOnly));
    notAStyle.write("not a style\n");
    notAStyle.close();

    // The last directory does not exist; it is passed over, and the others are read all the same.
    const CslStyles styles({ m_system, m_user, m_directory->path() + u"/missing"_s });
    // Four style files and a README leave two rows: the two "shared" copies count once, "other"
    // once, and the style without an id and the README not at all.
    QCOMPARE(styles.rowCount(), 2);
    QCOMPARE(styles.nameFromStyleId(styleId(u"shared"_s)), title);
    QCOMPARE(styles.styleInformation(styleId(u"shared"_s)).userStyle, title == u"User"_s);
    QCOMPARE(styles.nameFromStyleId(styleId(u"other"_s)), u"Other"_s);
    // The style without an id is not filed under an empty one.
    QVERIFY(!styles.available(QString()));
}

void TestCslStyles::styleAddedAgainWithTheSameTimeIsTheOneUsed_data()
{
    QTest::addColumn<QString>("earlierFile");
    QTest::addColumn<QString>("laterFile");
    // The two rows swap the file names. A choice made by name would get one row right and the
    // other wrong, so passing both needs the modification time.
    QTest::newRow("saved beside the first") << u"edited.csl"_s << u"edited1.csl"_s;
    QTest::newRow("the first saved beside it") << u"edited1.csl"_s << u"edited.csl"_s;
}

void TestCslStyles::styleAddedAgainWithTheSameTimeIsTheOneUsed()
{
    // A style changed by hand and added again keeps its id and often its time of update: the
    // copy added last is the one in use, whatever order the directory lists the files in.
    QFETCH(QString, earlierFile);
    QFETCH(QString, laterFile);
    const QString updated = u"2020-01-01T00:00:00Z"_s;
    writeStyle(m_user, earlierFile, styleId(u"edited"_s), u"As downloaded"_s, updated);
    QFile earlier(m_user + u'/' + earlierFile);
    // Opened for reading and writing because the file must be open to have its time set, while
    // opening it for writing alone would empty it.
    QVERIFY(earlier.open(QIODevice::ReadWrite));
    // An hour is far more than the step of any file time, so the two copies cannot appear to be of
    // the same moment.
    QVERIFY(earlier.setFileTime(
        QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    earlier.close();
    writeStyle(m_user, laterFile, styleId(u"edited"_s), u"As changed"_s, updated);
    const CslStyles styles({ m_system, m_parents, m_user });
    QCOMPARE(styles.nameFromStyleId(styleId(u"edited"_s)), u"As changed"_s);
    QCOMPARE(styles.styleInformation(styleId(u"edited"_s)).fileName, m_user + u'/' + laterFile);
}

void TestCslStyles::rowsAreTheListedStyles()
{
    writeStyle(m_system, u"shown.csl"_s, styleId(u"shown"_s), u"Shown"_s);
    // A style in the parents directory is installed and can be looked up by id, but it gets no
    // row: two styles in all, one to show.
    writeStyle(m_parents, u"kept.csl"_s, styleId(u"kept"_s), u"Kept"_s);
    const CslStyles styles({ m_system, m_parents, m_user });

    QVERIFY(styles.available(styleId(u"kept"_s)));
    QCOMPARE(styles.getStyleInformationFromStyleId(styleId(u"kept"_s)).title, u"Kept"_s);
    QCOMPARE(styles.stylesToShowCount(), 1);
    QCOMPARE(styles.rowCount(), 1);
    QCOMPARE(styles.getStyle(0).id, styleId(u"shown"_s));
    QCOMPARE(styles.allStylesMetaData().size(), 2);
    QCOMPARE(styles.stylesMetaData().size(), 1);
    QCOMPARE(styles.stylesMetaData().first().id, styleId(u"shown"_s));
    QCOMPARE(styles.data(styles.index(0), Qt::DisplayRole).toString(), u"Shown"_s);
    // A row that lists no style, and an id that is not installed, give a new empty record.
    for (const CslStyles::StyleInformation &none : { styles.getStyle(1), styles.getStyle(-1),
             styles.getStyleInformationFromStyleId(styleId(u"missing"_s)) }) {
        QVERIFY(none.id.isEmpty());
        QVERIFY(none.title.isEmpty());
        QCOMPARE(none.installedListMarker, 1);
    }
    QVERIFY(!styles.available(styleId(u"missing"_s)));
}

void TestCslStyles::selectingMarksStoresAndAnnounces()
{
    writeStyle(m_system, u"a.csl"_s, styleId(u"a"_s), u"Style A"_s);
    writeStyle(m_system, u"b.csl"_s, styleId(u"b"_s), u"Style B"_s);
    CslStyles styles({ m_system });
    QSignalSpy changed(&styles, &CslStyles::styleChanged);

    // The second argument is the access flag, which is stored and passed on with the signal. The
    // third tells a real choice from a preview: with true the style becomes the selected one and
    // enters the recent list.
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

    // An id that is not installed is refused before anything changes: marks, settings and the
    // count of signals stay as the preview left them.
    QVERIFY(!styles.setSelectedStyleId(styleId(u"not-installed"_s), true, true));
    QCOMPARE(styles.selectedStyleId(), styleId(u"a"_s));
    QCOMPARE(Settings::global()->value(Settings::View_CitationStyle).toString(), styleId(u"b"_s));
    QCOMPARE(changed.size(), 2);
}

// A style whose file is damaged, or whose parent is missing, is refused with the reason; the
// style selected before stays.
void TestCslStyles::damagedStyleIsRefusedWithTheReason()
{
    writeStyle(m_system, u"a.csl"_s, styleId(u"a"_s), u"Style A"_s);
    writeStyle(m_system, u"broken.csl"_s, styleId(u"broken"_s), u"Broken"_s);
    {
        // The text is added behind the closing tag, so the info block at the front can still be
        // read and the style is listed. The damage comes to light when it is selected. The block
        // closes the file before the registry reads it.
        QFile file(m_system + u"/broken.csl"_s);
        QVERIFY(file.open(QIODevice::Append));
        file.write("<macro name=\"x\">\n</style>\n");
    }
    CslStyles styles({ m_system });
    QVERIFY(styles.available(styleId(u"broken"_s)));
    // Selected before the spies are made, so that they count just what follows from the refused
    // choices.
    QVERIFY(styles.setSelectedStyleId(styleId(u"a"_s), false, true));
    QSignalSpy changed(&styles, &CslStyles::styleChanged);
    QSignalSpy failed(&styles, &CslStyles::selectStyleFailed);

    QVERIFY(!styles.setSelectedStyleId(styleId(u"broken"_s), false, true));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().at(0).toString(), styleId(u"broken"_s));
    QVERIFY2(failed.first().at(1).toString().startsWith(u"The CSL style broken.csl is damaged: "_s),
        qPrintable(failed.first().at(1).toString()));
    QCOMPARE(styles.selectedStyleId(), styleId(u"a"_s));
    QCOMPARE(Settings::global()->value(Settings::View_CitationStyle).toString(), styleId(u"a"_s));
    QCOMPARE(styles.recentlyUsedStyleIds(), QStringList({ styleId(u"a"_s) }));
    QCOMPARE(changed.size(), 0);

    // A dependent style whose parent is not installed: choosing it did nothing, without a word.
    writeStyle(m_system, u"orphan.csl"_s, styleId(u"orphan"_s), u"Orphan Journal"_s, {},
        styleId(u"gone"_s));
    // The registry read its directories when it was made, so a file written later is unknown to it
    // until they are read again.
    styles.readLocalStyles();
    QVERIFY(styles.available(styleId(u"orphan"_s)));
    QVERIFY(!styles.setSelectedStyleId(styleId(u"orphan"_s), false, true));
    QCOMPARE(failed.size(), 2);
    QCOMPARE(failed.at(1).at(0).toString(), styleId(u"orphan"_s));
    QCOMPARE(failed.at(1).at(1).toString(),
        u"The style \"Orphan Journal\" uses the rules of the style %1, which is not installed."_s
            .arg(styleId(u"gone"_s)));
    QCOMPARE(styles.selectedStyleId(), styleId(u"a"_s));
    QCOMPARE(changed.size(), 0);
}

void TestCslStyles::recentStylesKeepTheLastTen()
{
    QStringList ids;
    for (int i = 0; i < 11; ++i) {
        // Padded to two digits, as are the titles, so that sorting by name gives the order of the
        // numbers: unpadded, "10" would come before "2".
        ids << styleId(u"s%1"_s.arg(i, 2, 10, QChar(u'0')));
        writeStyle(
            m_system, u"s%1.csl"_s.arg(i), ids.last(), u"Title %1"_s.arg(i, 2, 10, QChar(u'0')));
    }
    {
        CslStyles styles({ m_system });
        for (const QString &id : std::as_const(ids))
            QVERIFY(styles.setSelectedStyleId(id, true));
        // The oldest comes first. Eleven styles chosen in turn push out the first one, which
        // leaves ids 1 to 10.
        QCOMPARE(styles.recentlyUsedStyleIds(), ids.mid(1));
        // A style chosen again moves to the end instead of being listed twice, so the size stays
        // at ten.
        QVERIFY(styles.setSelectedStyleId(ids.at(4), true));
        QCOMPARE(styles.recentlyUsedStyleIds().last(), ids.at(4));
        QCOMPARE(styles.recentlyUsedStyleIds().count(ids.at(4)), 1);
        QCOMPARE(styles.recentlyUsedStyleIds().size(), 10);
        QCOMPARE(styles.getRecentlyUsedStyleIds(), styles.recentlyUsedStyleIds());
        // Read in title order: "Title 01" ... "Title 10".
        QCOMPARE(styles.getRecentlyUsedStyleIdsSortedByName(), ids.mid(1));
        QCOMPARE(styles.getRecentlyUsedStyleNames().first(), u"Title 01"_s);
        QCOMPARE(styles.getRecentlyUsedStyleNames().size(), 10);
        // Naming the most recent style again does not write the list again.
        QSettings().setValue(u"view/recentStyles/count"_s, 99);
        QVERIFY(styles.setSelectedStyleId(ids.at(4), true));
        QCOMPARE(QSettings().value(u"view/recentStyles/count"_s).toInt(), 99);
    }

    // The stored list comes back in its order, without the styles no longer installed.
    QSettings settings;
    // Written by hand once the registry above is gone, as a living one would store its own list
    // over these values.
    settings.remove(u"view/recentStyles"_s);
    settings.setValue(u"view/recentStyles/count"_s, 4);
    settings.setValue(u"view/recentStyles/0"_s, ids.at(0));
    settings.setValue(u"view/recentStyles/1"_s, styleId(u"gone"_s));
    settings.setValue(u"view/recentStyles/2"_s, ids.at(2));
    settings.setValue(u"view/recentStyles/3"_s, ids.at(3));
    // The selected style is also the last of the list, so taking it up at the start leaves the
    // order alone.
    Settings::global()->setValue(Settings::View_CitationStyle, ids.at(3));
    {
        CslStyles styles({ m_system });
        styles.readStylesConfiguration();
        QCOMPARE(styles.selectedStyleId(), ids.at(3));
        QCOMPARE(styles.recentlyUsedStyleIds(), QStringList({ ids.at(0), ids.at(2), ids.at(3) }));
        // The cleaned list is written back and numbered anew: of the places 0 to 3, the missing
        // style at 1 is dropped and the count goes from 4 to 3.
        QCOMPARE(settings.value(u"view/recentStyles/count"_s).toInt(), 3);
        QCOMPARE(settings.value(u"view/recentStyles/0"_s).toString(), ids.at(0));
    }

    // A full list read back drops its oldest style when another is chosen, and a second start
    // keeps the same order.
    settings.remove(u"view/recentStyles"_s);
    settings.setValue(u"view/recentStyles/count"_s, 10);
    for (int i = 0; i < 10; ++i)
        settings.setValue(u"view/recentStyles/%1"_s.arg(i), ids.at(i));
    // Again the last of the list, to keep the order as stored.
    Settings::global()->setValue(Settings::View_CitationStyle, ids.at(9));
    {
        CslStyles styles({ m_system });
        styles.readStylesConfiguration();
        QCOMPARE(styles.recentlyUsedStyleIds(), ids.mid(0, 10));
        // The list is full with ids 0 to 9. Choosing 10 drops 0, which leaves 1 to 10.
        QVERIFY(styles.setSelectedStyleId(ids.at(10), true));
        QCOMPARE(styles.recentlyUsedStyleIds(), ids.mid(1));
    }
    // No event loop has run since the choice above, so the delayed storing cannot have done the
    // work: the list must be stored by the time its registry is gone.
    CslStyles styles({ m_system });
    styles.readStylesConfiguration();
    QCOMPARE(styles.recentlyUsedStyleIds(), ids.mid(1));
}

void TestCslStyles::recentStylesAreStoredAWhileAfterAChange()
{
    // Without formatting, the list reaches the settings file by itself, while the registry
    // lives on.
    writeStyle(m_system, u"one.csl"_s, styleId(u"one"_s), u"One"_s);
    writeStyle(m_system, u"two.csl"_s, styleId(u"two"_s), u"Two"_s);
    CslStyles styles({ m_system });
    QVERIFY(styles.setSelectedStyleId(styleId(u"one"_s), true));
    QVERIFY(styles.setSelectedStyleId(styleId(u"two"_s), true));
    // Waits with the event loop running, which the delayed storing needs. The registry is still
    // alive here, so its end cannot be what stores the list.
    QTRY_COMPARE(QSettings().value(u"view/recentStyles/count"_s).toInt(), 2);
    QCOMPARE(QSettings().value(u"view/recentStyles/1"_s).toString(), styleId(u"two"_s));
}

void TestCslStyles::backgroundReadAppliesTheConfigurationOnceIn()
{
    writeStyle(m_system, u"one.csl"_s, styleId(u"one"_s), u"One"_s);
    writeStyle(m_system, u"two.csl"_s, styleId(u"two"_s), u"Two"_s);
    Settings::global()->setValue(Settings::View_CitationStyle, styleId(u"two"_s));
    // The shared instance takes its directory from this setting, so it has to be set before the
    // reading is asked for.
    CslStyles::setSystemStylesDirectory(m_system);
    CslStyles::readInBackground();
    CslStyles *styles = CslStyles::instance();
    // Made before the event loop runs next. As the end of the reading arrives through that loop,
    // neither signal can be missed.
    QSignalSpy changed(styles, &CslStyles::styleChanged);
    QSignalSpy reloaded(styles, &CslStyles::stylesReloaded);

    // The read ends through the event loop, so nothing is in before it runs.
    QVERIFY(!styles->isRead());
    QCOMPARE(styles->rowCount(), 0);
    // Asked for too early, the configuration is kept until the styles are in. It emits nothing now
    // and is applied once the read ends, which gives the single change counted below.
    styles->readStylesConfiguration();
    QVERIFY(changed.isEmpty());

    QTRY_VERIFY(styles->isRead());
    QCOMPARE(styles->rowCount(), 2);
    QCOMPARE(reloaded.size(), 1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toString(), u"Two"_s);
    QCOMPARE(styles->selectedStyleId(), styleId(u"two"_s));
    // The instance and the directory belong to the whole process, so a later test would start from
    // this one's styles if they stayed.
    CslStyles::deleteInstance();
    CslStyles::setSystemStylesDirectory(QString());
}

void TestCslStyles::backgroundReadGivesWayToTheStart()
{
    // The start reads thousands of styles while the library is read and the window built: the
    // reading takes what processor time they leave, on a thread of its own.
    for (int i = 0; i < 3000; ++i)
        writeStyle(m_system, u"s%1.csl"_s.arg(i), styleId(u"s%1"_s.arg(i)), u"S %1"_s.arg(i));
    CslStyles::setSystemStylesDirectory(m_system);
    CslStyles::readInBackground();
    std::optional<int> nice;
    QElapsedTimer waited;
    waited.start();
    // Ends when the thread is found, when the reading is over, or after ten seconds, so a thread
    // that never appears fails the check below instead of hanging the test.
    while (!nice && !CslStyles::instance()->isRead() && waited.elapsed() < 10000) {
        nice = niceOfThread("Style reading");
        if (!nice)
            QCoreApplication::processEvents();
    }
    QVERIFY(nice);
    // Below the program's own priority, also where the program was started niced.
    QVERIFY(*nice > getpriority(PRIO_PROCESS, 0) || *nice == 19);
    QTRY_VERIFY(CslStyles::instance()->isRead());
    QCOMPARE(CslStyles::instance()->rowCount(), 3000);
    CslStyles::deleteInstance();
    CslStyles::setSystemStylesDirectory(QString());
}

void TestCslStyles::backgroundReadEndsWithTheRegistry()
{
    // Two style files that are pipes: opening one waits for a writer, so the reading shows
    // where it is. A program that quits soon after its start waits for nothing it dropped.
    QTemporaryDir pipes;
    QVERIFY(pipes.isValid());
    const QStringList names = { u"first.csl"_s, u"second.csl"_s };
    QVERIFY(QDir().mkpath(m_system));
    for (const QString &name : names) {
        const QString pipe = pipes.path() + u'/' + name;
        // A mode of 0600 lets the test open both ends. The pipes lie in a directory of their own,
        // and links to them under style names are what the registry finds.
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(QFile::link(pipe, m_system + u'/' + name));
    }
    for (int i = 0; i < 20; ++i)
        writeStyle(m_system, u"s%1.csl"_s.arg(i), styleId(u"s%1"_s.arg(i)), u"S %1"_s.arg(i));
    // A writer opens at once only while a reader waits on the pipe.
    const auto openWaitedFor = [&pipes](const QString &name) {
        // O_NONBLOCK makes the open fail with -1 while nobody reads the pipe, instead of waiting
        // for a reader. The result therefore tells whether the reading has come to that pipe.
        return ::open(QFile::encodeName(pipes.path() + u'/' + name).constData(),
            O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    };
    CslStyles::setSystemStylesDirectory(m_system);
    CslStyles::readInBackground();
    int writer = -1;
    qsizetype reached = -1;
    QElapsedTimer waited;
    waited.start();
    while (writer < 0 && waited.elapsed() < 10000) {
        // Which pipe is read first depends on the order the reading takes, so both are tried in
        // turn. The loops stop at the first that opens, which leaves its index in reached.
        for (qsizetype i = 0; i < names.size() && writer < 0; ++i) {
            writer = openWaitedFor(names.at(i));
            reached = i;
        }
    }
    QVERIFY(writer >= 0);
    // Deleted while the reading is still held on the first pipe. Were the writer closed first, the
    // reading could reach the second pipe before the registry was gone.
    CslStyles::deleteInstance();
    // The first pipe ends empty: a reading that goes on would wait on the second.
    ::close(writer);
    // With two names, the other index is one minus this: 0 gives 1, and 1 gives 0.
    const QString other = names.at(1 - reached);
    int goneOn = -1;
    waited.restart();
    // A reading that went on would soon wait on the other pipe and let this open succeed. One
    // second without that counts as stopped.
    while (goneOn < 0 && waited.elapsed() < 1000)
        goneOn = openWaitedFor(other);
    // Closing the writer ends the pipe for a reader that did get there, so it is not left waiting.
    if (goneOn >= 0)
        ::close(goneOn);
    // Reset ahead of the check, since a failing check leaves the function at once and the next
    // test would inherit the directory.
    CslStyles::setSystemStylesDirectory(QString());
    QVERIFY2(goneOn < 0, "the reading went on after its registry was deleted");
}

void TestCslStyles::backgroundReadHeldBackUntilStarted()
{
    // The start reads the styles only once the library is shown: until then nothing of them
    // is read, and the reading happens once however often it is asked to start.
    writeStyle(m_system, u"one.csl"_s, styleId(u"one"_s), u"One"_s);
    writeStyle(m_system, u"two.csl"_s, styleId(u"two"_s), u"Two"_s);
    CslStyles::setSystemStylesDirectory(m_system);
    // A failing check returns early. The guard clears the shared instance and the directory on
    // that way out too.
    const auto restore = qScopeGuard([] {
        CslStyles::deleteInstance();
        CslStyles::setSystemStylesDirectory(QString());
    });
    CslStyles::readInBackground(CslStyles::BackgroundRead::WhenStarted);
    CslStyles *styles = CslStyles::instance();
    QSignalSpy reloaded(styles, &CslStyles::stylesReloaded);
    // Leaves the event loop running long enough for two small files to be read and reported, had
    // the reading begun by itself.
    QTest::qWait(200);
    QVERIFY(!styles->isRead());
    QCOMPARE(styles->rowCount(), 0);

    styles->startBackgroundRead();
    styles->startBackgroundRead();
    QTRY_VERIFY(styles->isRead());
    QCOMPARE(styles->rowCount(), 2);
    // Gives a second reading time to report itself. Counting right after the first would not
    // notice it.
    QTest::qWait(50);
    QCOMPARE(reloaded.size(), 1);
}

void TestCslStyles::dependentStylesResolveAndUpdateTogether()
{
    writeStyle(m_user, u"parent.csl"_s, styleId(u"parent"_s), u"Parent"_s);
    writeStyle(
        m_user, u"journal.csl"_s, styleId(u"journal"_s), u"Journal"_s, {}, styleId(u"parent"_s));
    writeStyle(m_system, u"other.csl"_s, styleId(u"other"_s), u"Other"_s);
    writeStyle(
        m_user, u"orphan.csl"_s, styleId(u"orphan"_s), u"Orphan"_s, {}, styleId(u"missing"_s));
    // A style that names itself as its parent. The lookups below have to come to an end on it
    // rather than follow it round.
    writeStyle(m_user, u"loop.csl"_s, styleId(u"loop"_s), u"Loop"_s, {}, styleId(u"loop"_s));
    CslStyles styles({ m_system, m_parents, m_user });

    // A dependent style leads to the file that holds its rules; a style with rules of its own
    // leads to its own file.
    QCOMPARE(styles.resolveAlias(styleId(u"journal"_s))->fileName, m_user + u"/parent.csl"_s);
    QCOMPARE(styles.resolveAlias(styleId(u"parent"_s))->fileName, m_user + u"/parent.csl"_s);
    QVERIFY(!styles.resolveAlias(styleId(u"orphan"_s)));
    QVERIFY(styles.hasDependentStyles(styleId(u"parent"_s)));
    QVERIFY(!styles.hasDependentStyles(styleId(u"journal"_s)));
    // Naming itself does not make a style its own dependent.
    QVERIFY(!styles.hasDependentStyles(styleId(u"loop"_s)));
    // Gives titles, not ids: updating "journal" touches its installed parent as well. The list is
    // empty for a style with no parent, with a missing one, or with itself as parent.
    QCOMPARE(styles.affectedStyles(styleId(u"journal"_s)), QStringList({ u"Parent"_s }));
    QCOMPARE(styles.affectedStyles(styleId(u"parent"_s)), QStringList());
    QCOMPARE(styles.affectedStyles(styleId(u"orphan"_s)), QStringList());
    QCOMPARE(styles.affectedStyles(styleId(u"loop"_s)), QStringList());
    QVERIFY(!styles.available(styleId(u"missing"_s)));
    // A style that cannot be formatted in is not taken up.
    QVERIFY(styles.setSelectedStyleId(styleId(u"journal"_s), true));
    QVERIFY(!styles.setSelectedStyleId(styleId(u"orphan"_s), true));
    QCOMPARE(styles.selectedStyleId(), styleId(u"journal"_s));
    QCOMPARE(
        Settings::global()->value(Settings::View_CitationStyle).toString(), styleId(u"journal"_s));
    QVERIFY(!styles.recentlyUsedStyleIds().contains(styleId(u"orphan"_s)));

    // An update of the parent is an update of the journal style, not the other way round.
    styles.setUpdateStyles({ styleId(u"journal"_s), styleId(u"loop"_s) });
    QVERIFY(styles.styleInformation(styleId(u"journal"_s)).needsDownload);
    QVERIFY(!styles.styleInformation(styleId(u"parent"_s)).needsDownload);
    styles.setUpdateStyles({ styleId(u"parent"_s) });
    QVERIFY(styles.styleInformation(styleId(u"parent"_s)).needsDownload);
    QVERIFY(!styles.styleInformation(styleId(u"other"_s)).needsDownload);
    // The marks live in the records, which are made anew with each read, so they are gone
    // afterwards.
    styles.readLocalStyles();
    QVERIFY(!styles.styleInformation(styleId(u"journal"_s)).needsDownload);
}

void TestCslStyles::deletingStyles_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("fileAfter");

    QTest::newRow("user style removed") << styleId(u"single"_s) << true << QString();
    // The journal style still needs the parent's rules, so the file goes to the parents directory
    // instead of being removed.
    QTest::newRow("parent moved aside") << styleId(u"parent"_s) << true << u"parents/parent.csl"_s;
    QTest::newRow("shipped style kept")
        << styleId(u"shipped"_s) << false << u"system/shipped.csl"_s;
}

void TestCslStyles::deletingStyles()
{
    QFETCH(QString, id);
    QFETCH(bool, deleted);
    QFETCH(QString, fileAfter);

    writeStyle(m_user, u"single.csl"_s, styleId(u"single"_s), u"Single"_s);
    writeStyle(m_user, u"parent.csl"_s, styleId(u"parent"_s), u"Parent"_s);
    writeStyle(
        m_user, u"journal.csl"_s, styleId(u"journal"_s), u"Journal"_s, {}, styleId(u"parent"_s));
    writeStyle(m_system, u"shipped.csl"_s, styleId(u"shipped"_s), u"Shipped"_s);
    CslStyles styles({ m_system, m_parents, m_user });
    // Selected first, so that the deletion concerns the style in use and has to ask for another
    // one.
    QVERIFY(styles.setSelectedStyleId(id, true));
    // Taken before the deletion: a parent moved aside is found under another path afterwards, and
    // a removed style has no record.
    const QString fileName = styles.styleInformation(id).fileName;
    // One list for three signals, so that their order is checked too: another style is asked for
    // first, then the rows change, and the deletion is announced last.
    QStringList events;
    connect(&styles, &CslStyles::selectNext, this, [&events] { events << u"selectNext"_s; });
    connect(&styles, &CslStyles::modelReset, this, [&events] { events << u"reset"_s; });
    connect(&styles, &CslStyles::styleDeleted, this,
        [&events](const QString &gone) { events << u"deleted "_s + gone; });
    QSignalSpy failed(&styles, &CslStyles::deleteStyleFailed);

    QCOMPARE(styles.deleteStyle(id, fileName), deleted);
    // A parent moved aside stays installed, without a row, and serves its dependent style at
    // once: a selected dependent style was not installed until the styles were read anew.
    const bool movedAside = fileAfter.startsWith(u"parents/"_s);
    // Installed still if the deletion was refused or the file was moved aside. Just the style that
    // was removed outright is gone.
    QCOMPARE(styles.available(id), !deleted || movedAside);
    QVERIFY(styles.resolveAlias(styleId(u"journal"_s)));
    if (movedAside)
        QCOMPARE(styles.resolveAlias(styleId(u"journal"_s))->fileName,
            m_directory->path() + u'/' + fileAfter);
    QCOMPARE(failed.size(), deleted ? 0 : 1);
    QCOMPARE(QFile::exists(fileName), !deleted);
    if (!fileAfter.isEmpty())
        QVERIFY(QFile::exists(m_directory->path() + u'/' + fileAfter));
    if (deleted) {
        QCOMPARE(events, QStringList({ u"selectNext"_s, u"reset"_s, u"deleted "_s + id }));
        QVERIFY(!styles.recentlyUsedStyleIds().contains(id));
        // Of the four rows at the start one is gone. The moved parent loses its row as well,
        // though it stays installed.
        QCOMPARE(styles.rowCount(), 3);
    }

    // A parent moved aside serves its dependent style again once the styles are read anew,
    // without a row of its own.
    styles.readLocalStyles();
    QCOMPARE(styles.rowCount(), deleted ? 3 : 4);
    QVERIFY(styles.resolveAlias(styleId(u"journal"_s)));
}

void TestCslStyles::styleAddedTwiceIsDeletedWhole_data()
{
    QTest::addColumn<bool>("usedByAnother");
    QTest::newRow("removed") << false;
    QTest::newRow("moved aside for the style that uses it") << true;
}

void TestCslStyles::styleAddedTwiceIsDeletedWhole()
{
    // A style added again, or updated, is saved beside its earlier copy: the copy left behind
    // brought the deleted style back the next time the styles were read.
    QFETCH(bool, usedByAnother);
    const QString id = styleId(u"twice"_s);
    writeStyle(m_user, u"twice.csl"_s, id, u"Twice"_s, u"2020-01-01T00:00:00Z"_s);
    // A later time than the first copy and the same as the third, so the copies left behind
    // include both an older one and an equal one.
    writeStyle(m_user, u"twice1.csl"_s, id, u"Twice"_s, u"2021-01-01T00:00:00Z"_s);
    writeStyle(m_user, u"twice2.csl"_s, id, u"Twice"_s, u"2021-01-01T00:00:00Z"_s);
    if (usedByAnother)
        writeStyle(m_user, u"journal.csl"_s, styleId(u"journal"_s), u"Journal"_s, {}, id);
    writeStyle(m_system, u"other.csl"_s, styleId(u"other"_s), u"Other"_s);
    CslStyles styles({ m_system, m_parents, m_user });
    // Names one file, that of the copy in use. The others must go with it, for any copy left would
    // bring the id back at the next read.
    QVERIFY(styles.deleteStyle(id, styles.styleInformation(id).fileName));

    styles.readLocalStyles();
    QCOMPARE(styles.available(id), usedByAnother);
    // What remains is "other", and the journal style where there is one; the parent moved aside
    // has no row.
    QCOMPARE(styles.rowCount(), usedByAnother ? 2 : 1);
    QCOMPARE(QDir(m_user).entryList({ u"twice*"_s }, QDir::Files), QStringList());
    // Three copies go in and one is kept, as the style that uses it needs its rules once.
    QCOMPARE(QDir(m_parents).entryList(QDir::Files).size(), usedByAnother ? 1 : 0);
    if (usedByAnother)
        QVERIFY(styles.resolveAlias(styleId(u"journal"_s)));
}

void TestCslStyles::recordsWrittenBackAskForActions()
{
    writeStyle(m_user, u"a.csl"_s, styleId(u"a"_s), u"Style A"_s);
    writeStyle(m_user, u"b.csl"_s, styleId(u"b"_s), u"Style B"_s);
    CslStyles styles({ m_system, m_parents, m_user });
    QSignalSpy download(&styles, &CslStyles::downloadStyleId);
    QVERIFY(styles.flags(styles.index(0)).testFlag(Qt::ItemIsEditable));

    const QModelIndex row = styles.index(0);
    // Taken from the row instead of assumed, so the test does not rely on which style is listed
    // first.
    const QString id = styles.data(row, CslStyles::StyleIdRole).toString();
    // A copy of the record. Changing it does nothing until it is handed back through setData(),
    // which reads the wishes of the view from its fields.
    auto record
        = styles.data(row, CslStyles::StyleInformationRole).value<CslStyles::StyleInformation>();
    QCOMPARE(record.id, id);

    // A record written back unchanged is accepted but asks for nothing, so no style gets selected.
    QVERIFY(styles.setData(row, QVariant::fromValue(record), Qt::EditRole));
    QVERIFY(styles.selectedStyleId().isEmpty());
    record.status = CslStyles::SelectedStatus;
    QVERIFY(styles.setData(row, QVariant::fromValue(record), CslStyles::StyleInformationRole));
    QCOMPARE(styles.selectedStyleId(), id);
    QVERIFY(download.isEmpty());

    // Set back so that this record asks for the download alone and not for another selection.
    record.status = CslStyles::NormalStatus;
    record.updateRequested = true;
    QVERIFY(styles.setData(row, QVariant::fromValue(record), CslStyles::StyleInformationRole));
    QCOMPARE(download.size(), 1);
    QCOMPARE(download.first().first().toString(), id);
    QCOMPARE(download.first().last().value<CslStyles::ActionPostDownload>(),
        CslStyles::NothingAfterDownload);

    // A record naming a file outside the user's directories deletes only the style's own file.
    record.updateRequested = false;
    record.deleteRequested = true;
    // Kept before the record is given the foreign path, to check later that the style's own file
    // is the one deleted.
    const QString own = record.fileName;
    record.fileName = m_system + u"/elsewhere.csl"_s;
    writeStyle(m_system, u"elsewhere.csl"_s, styleId(u"elsewhere"_s), u"Elsewhere"_s);
    QVERIFY(styles.setData(row, QVariant::fromValue(record), CslStyles::StyleInformationRole));
    QVERIFY(!styles.available(id));
    QVERIFY(!QFile::exists(own));
    QVERIFY(QFile::exists(m_system + u"/elsewhere.csl"_s));
}

void TestCslStyles::abbreviationChangesReloadTheStyle()
{
    writeStyle(m_system, u"a.csl"_s, styleId(u"a"_s), u"Style A"_s);
    CslStyles styles({ m_system });
    QVERIFY(styles.setSelectedStyleId(styleId(u"a"_s), true));
    AbbreviationsStore store;
    styles.setAbbreviationsStore(&store);
    QCOMPARE(styles.abbreviationsStore(), &store);
    // Made after the selection, so the one signal counted is that of the reload.
    QSignalSpy changed(&styles, &CslStyles::styleChanged);
    // Emitted by hand in place of a real change of the abbreviations. The selected style is
    // announced again although it is the same, which tells listeners that its output may differ.
    Q_EMIT store.abbreviationsChanged();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toString(), u"Style A"_s);
}

QTEST_GUILESS_MAIN(TestCslStyles)
#include "tst_CslStyles.moc"
