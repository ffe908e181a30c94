#include <organizer/FindUnusedFilesJob.h>
#include <organizer/Organizer.h>
#include <organizer/OrganizerJob.h>

#include "LibraryTestSupport.h"
#include "OrganizerTestSupport.h"

#include <data/records/Document.h>
#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>

#include <shared/Settings.h>

#include <common/MapSettingStore.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Every data sync of this program passes here: it tells whether the organiser's journal was
// synced while it held a line and the file to move was still in its place.
namespace {
struct JournalSyncWatch
{
    QByteArray journal; // the journal's path with its folder resolved
    QList<QByteArray> present; // paths that must all still exist at the sync
    QByteArray absent; // a path that must not exist yet, when not empty
    std::atomic<bool> syncedInTime { false };
    std::atomic<int> syncs { 0 }; // while it held lines
    std::atomic<int> emptySyncs { 0 };
    // Where the library's commits go before the disk has them, with its syncs so far and as
    // the last commit ended; set when the journal's emptying went to the disk before the
    // last commit did.
    QByteArray commitFile;
    std::atomic<int> commitSyncs { 0 };
    std::atomic<int> commitSyncsAtCommit { -1 };
    std::atomic<bool> emptiedBeforeCommitSynced { false };

    void watch(
        const QString &journalPath, const QStringList &presentPaths, const QString &absentPath)
    {
        const QFileInfo info(journalPath);
        journal = QFile::encodeName(
            QFileInfo(info.absolutePath()).canonicalFilePath() + u'/' + info.fileName());
        present.clear();
        for (const QString &path : presentPaths)
            present.append(QFile::encodeName(path));
        absent = QFile::encodeName(absentPath);
        syncedInTime = false;
        syncs = 0;
        emptySyncs = 0;
        commitSyncs = 0;
        commitSyncsAtCommit = -1;
        emptiedBeforeCommitSynced = false;
    }
} journalSyncWatch;
} // namespace

extern "C" int fdatasync(int descriptor)
{
    using Sync = int (*)(int);
    static const auto next = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fdatasync"));
    if (!journalSyncWatch.journal.isEmpty()) {
        char target[4096];
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(descriptor);
        const ssize_t size = ::readlink(link.constData(), target, sizeof target);
        struct stat status;
        if (size > 0 && !journalSyncWatch.commitFile.isEmpty()
            && QByteArrayView(target, size) == journalSyncWatch.commitFile)
            ++journalSyncWatch.commitSyncs;
        if (size > 0 && QByteArrayView(target, size) == journalSyncWatch.journal
            && ::fstat(descriptor, &status) == 0) {
            ++(status.st_size > 0 ? journalSyncWatch.syncs : journalSyncWatch.emptySyncs);
            if (status.st_size == 0
                && journalSyncWatch.commitSyncs <= journalSyncWatch.commitSyncsAtCommit)
                journalSyncWatch.emptiedBeforeCommitSynced = true;
            if (status.st_size > 0
                && std::all_of(journalSyncWatch.present.cbegin(), journalSyncWatch.present.cend(),
                    [](const QByteArray &path) { return ::access(path.constData(), F_OK) == 0; })
                && (journalSyncWatch.absent.isEmpty()
                    || ::access(journalSyncWatch.absent.constData(), F_OK) != 0))
                journalSyncWatch.syncedInTime = true;
        }
    }
    return next(descriptor);
}

// The moves of files while watched, and whether the disk holds them: a move is on it once its
// two folders were synced, or their file system. Syncs fail while failing is set, as a disk
// that refuses the write.
namespace {
struct MoveSyncWatch
{
    struct Move
    {
        QByteArray from;
        QByteArray to;
        bool fromSynced = false;
        bool toSynced = false;
    };
    std::atomic<bool> watching { false };
    std::atomic<bool> failing { false };
    QMutex mutex;
    QList<Move> moves;

    static QByteArray folderOf(const QByteArray &path)
    {
        return QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    }
    void moved(const char *from, const char *to)
    {
        if (!watching)
            return;
        const QMutexLocker locker(&mutex);
        moves.append({ QFile::decodeName(from).toUtf8(), QFile::decodeName(to).toUtf8() });
    }
    void synced(const QByteArray &folder)
    {
        const QMutexLocker locker(&mutex);
        for (Move &move : moves) {
            move.fromSynced = move.fromSynced || folder.isEmpty() || folderOf(move.from) == folder;
            move.toSynced = move.toSynced || folder.isEmpty() || folderOf(move.to) == folder;
        }
    }
    // Whether the move that put a file at the path is on the disk; false when none did.
    bool onDisk(const QString &path)
    {
        const QMutexLocker locker(&mutex);
        for (const Move &move : std::as_const(moves)) {
            if (move.to == path.toUtf8())
                return move.fromSynced && move.toSynced;
        }
        return false;
    }
} moveSyncWatch;

QByteArray pathOf(int descriptor)
{
    char target[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(descriptor);
    const ssize_t size = ::readlink(link.constData(), target, sizeof target);
    return size > 0 ? QByteArray(target, size) : QByteArray();
}
} // namespace

extern "C" int renameat2(
    int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    using Rename = int (*)(int, const char *, int, const char *, unsigned int);
    static const auto next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat2"));
    const int result = next(fromFolder, from, toFolder, to, flags);
    if (result == 0)
        moveSyncWatch.moved(from, to);
    return result;
}

extern "C" int rename(const char *from, const char *to)
{
    using Rename = int (*)(const char *, const char *);
    static const auto next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    const int result = next(from, to);
    if (result == 0)
        moveSyncWatch.moved(from, to);
    return result;
}

extern "C" int fsync(int descriptor)
{
    using Sync = int (*)(int);
    static const auto next = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fsync"));
    if (moveSyncWatch.watching) {
        if (moveSyncWatch.failing) {
            errno = EIO;
            return -1;
        }
        struct stat status;
        if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode))
            moveSyncWatch.synced(pathOf(descriptor));
    }
    return next(descriptor);
}

extern "C" int syncfs(int descriptor)
{
    using Sync = int (*)(int);
    static const auto next = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "syncfs"));
    if (moveSyncWatch.watching) {
        if (moveSyncWatch.failing) {
            errno = EIO;
            return -1;
        }
        moveSyncWatch.synced(QByteArray());
    }
    return next(descriptor);
}

using namespace Qt::StringLiterals;

namespace {

// Set in the environment of the child that runs one organiser job and is killed: the folder
// tree and the file to organise, separated by a line feed.
constexpr char ChildVariable[] = "QUILLERY_ORGANISE_UNTIL_KILLED";
const QByteArray FiledContent = "%PDF filed";

QStringList unfinishedCopies(const QString &folder)
{
    return QDir(folder).entryList({ u".quillery-copy-*"_s }, QDir::Files | QDir::Hidden);
}

// The child: files the document whose file is at source into the organiser folder below root,
// and once the file has left its place or its copy has begun, says so and stops taking events,
// so that the new path is never saved. It is killed there.
int organiseUntilKilled(const QString &root, const QString &source)
{
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Settings::global()->store()->setValue(u"dataDirectory"_s, root + u"/data"_s);
    MapSettingStore settingStore;
    Settings settings(&settingStore);
    Organizer organizer(&settings);
    const QString folder = root + u"/Quillery Desktop"_s;
    organizer.setOrganizerLocation(folder);
    organizer.setCopyToCollectionEnabled(true);
    organizer.setRenameEnabled(true);
    organizer.setOrganizeFileFormat(u"%t"_s);
    CountingStore store;
    store.documents = { documentWithFiles(u"T"_s, { { source, FiledContent } }) };
    organizer.setDataStore(&store);
    if (!organizer.organizeDocumentFiles(store.documents, Organizer::OrganizeOperation))
        return 1;
    for (;;) {
        QCoreApplication::processEvents();
        if (!QFileInfo::exists(source) || !unfinishedCopies(folder).isEmpty())
            break;
        QThread::msleep(1);
    }
    // Past the test library's buffered output, which is never flushed.
    if (::write(STDOUT_FILENO, "ready\n", 6) != 6)
        return 1;
    for (;;)
        ::pause();
}

Document::Pointer makeDocument(
    const QList<QStringList> &authors, int year, const QString &title, const QString &publication)
{
    Document::Pointer document = Document::create();
    document->setAuthors(authors);
    document->setYear(year);
    document->setFieldValue(Document::TitleField, title);
    document->setFieldValue(Document::PublicationField, publication);
    return document;
}

// An empty surname stands for a name without any part.
QList<QStringList> people(const QStringList &surnames)
{
    QList<QStringList> names;
    for (const QString &surname : surnames)
        names.append(surname.isEmpty() ? QStringList() : QStringList { u"A."_s, surname });
    return names;
}

} // namespace

class TestOrganizer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void patternsExpandTheDocumentsFields_data();
    void patternsExpandTheDocumentsFields();
    void storedFormsOfPatternsAndLocation_data();
    void storedFormsOfPatternsAndLocation();
    void relativeLocationLiesBelowTheProgramsFolder();
    void downloadedFilesNeverOverwrite();
    void downloadedFilesGoIntoThePatternsSubFolders();
    void downloadedFileNames_data();
    void downloadedFileNames();
    void requestsOutsideTheOrganizerFolderAreRefused_data();
    void requestsOutsideTheOrganizerFolderAreRefused();
    void archiveAndDeleteRequestsInside();
    void emptyingTheArchiveStaysInsideIt();
    void storeChangesAreOrganisedWhileSwitchedOn();
    void aDocumentSharingTheFileJoinsTheJob();
    void aCancelledRunLeavesNoDocumentAtTheOldPlaceOfASharedFile();
    void committingTheFiledPathsBringsNoNewJob();
    void theWholeLibraryIsFiledInTurns();
    void unusedFilesAreFoundOnceTheFiledPathsAreKept();
    void movedFilesLeaveNothingToRecoverOnceKept();
    void aRunKilledMidwayLosesNoFile_data();
    void aRunKilledMidwayLosesNoFile();
    void movesAreOnTheDiskBeforeTheFilesMove();
    void copiesAreNotedOnTheDiskOncePerRun();
    void libraryLearnsAMoveOnceItIsOnTheDisk_data();
    void libraryLearnsAMoveOnceItIsOnTheDisk();
    void movesALibraryDidNotSaveAreFoundAtTheNextStart();
    void copiesLeftByEarlierRunsAreSwept();

private:
    MapSettingStore m_store;
    std::unique_ptr<Settings> m_settings;
};

void TestOrganizer::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    registerLibraryTypes();
    if (qEnvironmentVariableIsSet(ChildVariable)) {
        const QStringList paths = qEnvironmentVariable(ChildVariable).split(u'\n');
        ::_exit(paths.size() == 2 ? organiseUntilKilled(paths.at(0), paths.at(1)) : 1);
    }
}

void TestOrganizer::init()
{
    m_store.values.clear();
    m_settings = std::make_unique<Settings>(&m_store);
}

void TestOrganizer::patternsExpandTheDocumentsFields_data()
{
    QTest::addColumn<QStringList>("surnames");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    QTest::newRow("default pattern")
        << QStringList { u"Curie"_s, u"Pierre"_s } << 1898 << u"On a New  Radioactive\nSubstance"_s
        << u"%a - %y - %t"_s << u"Curie, Pierre - 1898 - On a New Radioactive Substance"_s;
    QTest::newRow("four authors are shortened")
        << QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s } << 2001 << u"T"_s << u"%a (%y)"_s
        << u"A et al. (2001)"_s;
    QTest::newRow("trailing full stops leave a level") << QStringList { u"A"_s, u"B"_s, u"C"_s,
        u"D"_s } << 2001 << u"T"_s << u"%a"_s << u"A et al"_s;
    QTest::newRow("three authors are listed")
        << QStringList { u"A"_s, u"B"_s, u"C"_s } << 2001 << u"T"_s << u"%a"_s << u"A, B, C"_s;
    QTest::newRow("a name without parts is an empty surname")
        << QStringList { QString(), u"Dahl"_s } << 1843 << u"T"_s << u"%a"_s << u", Dahl"_s;
    QTest::newRow("a name without parts counts towards et al.")
        << QStringList { u"Berg"_s, QString(), u"Dahl"_s, u"Eck"_s } << 1843 << u"T"_s
        << u"%a (%y)"_s << u"Berg et al. (1843)"_s;
    QTest::newRow("missing fields read Unknown")
        << QStringList {} << 0 << u"T"_s << u"%a-%y"_s << u"Unknown-Unknown"_s;
    QTest::newRow("levels split and empty ones dropped")
        << QStringList { u"Noether"_s } << 1921 << u"Idealtheorie"_s << u"/%y//%p/%a/"_s
        << u"1921/Math. Ann/Noether"_s;
    QTest::newRow("separators in fields cannot climb out")
        << QStringList { u"../.."_s } << 0 << u"a/../b: c?"_s << u"%a/%t"_s << u"/a..b c"_s;
    QTest::newRow("code inside an earlier field text is expanded")
        << QStringList { u"X"_s } << 1999 << u"On %p"_s << u"%t"_s << u"On Math. Ann"_s;
    QTest::newRow("no hidden file or folder")
        << QStringList { u"X"_s } << 2001 << u".NET in practice"_s << u"%t/. %a - %t"_s
        << u"NET in practice/X - .NET in practice"_s;
    QTest::newRow("unknown codes stay")
        << QStringList { u"X"_s } << 1999 << u"T"_s << u"%x %y"_s << u"%x 1999"_s;
}

void TestOrganizer::patternsExpandTheDocumentsFields()
{
    QFETCH(QStringList, surnames);
    QFETCH(int, year);
    QFETCH(QString, title);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    const Document::Pointer document = makeDocument(people(surnames), year, title, u"Math. Ann."_s);
    QCOMPARE(Organizer::parseName(document, pattern), expected);
}

// A portable installation stores its organiser folder relative to the program: files go there,
// wherever the program was started from.
void TestOrganizer::relativeLocationLiesBelowTheProgramsFolder()
{
    QTemporaryDir elsewhere;
    const QString started = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const auto back = qScopeGuard([&started] { QDir::setCurrent(started); });
    Organizer organizer(m_settings.get());
    organizer.setOrganizerLocation(u"papers"_s);
    const QString expected = QCoreApplication::applicationDirPath() + u"/papers/"_s;
    QCOMPARE(organizer.organizerLocation(), expected);
    QCOMPARE(organizer.archiveDir(), expected + u"Archive"_s);
}

void TestOrganizer::storedFormsOfPatternsAndLocation_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("archive");
    QTest::newRow("slash added") << u"/srv/papers"_s << u"/srv/papers/"_s
                                 << u"/srv/papers/Archive"_s;
    QTest::newRow("slash kept") << u"/srv/papers/"_s << u"/srv/papers/"_s
                                << u"/srv/papers/Archive"_s;
}

void TestOrganizer::storedFormsOfPatternsAndLocation()
{
    QFETCH(QString, location);
    QFETCH(QString, stored);
    QFETCH(QString, archive);
    Organizer organizer(m_settings.get());
    organizer.setOrganizerLocation(location);
    QCOMPARE(m_store.values.value(u"Organiser/OrganiserLocation"_s).toString(), stored);
    QCOMPARE(organizer.organizerLocation(), stored);
    QCOMPARE(organizer.archiveDir(), archive);
    // A location set turns the organiser folder on unless told otherwise.
    QVERIFY(organizer.copyToCollectionEnabled());
    organizer.setCopyToCollectionEnabled(false);
    QVERIFY(!organizer.copyToCollectionEnabled());

    QVERIFY(!organizer.renameEnabled());
    organizer.setOrganizeFileFormat(u"%y/%a"_s);
    QVERIFY(organizer.renameEnabled());
    QCOMPARE(organizer.renameFileFormat(), u"%a - %y - %t"_s);
}

void TestOrganizer::downloadedFilesNeverOverwrite()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Organizer organizer(m_settings.get());
    organizer.setRenameFileFormat(u"%a %y"_s);
    const Document::Pointer document = makeDocument(people({ u"Curie"_s }), 1898, u"T"_s, u"P"_s);

    const QString first
        = organizer.saveDownloadedFile(document, "one", QDir(folder.path()), u"pdf"_s);
    const QString second
        = organizer.saveDownloadedFile(document, "two", QDir(folder.path()), u"pdf"_s);
    QCOMPARE(first, folder.filePath(u"Curie 1898.pdf"_s));
    // A file of no known type gets no suffix, not a name ending in a full stop.
    QCOMPARE(organizer.saveDownloadedFile(document, "data", QDir(folder.path()), QString()),
        folder.filePath(u"Curie 1898"_s));
    QVERIFY(!second.isEmpty());
    QVERIFY(second != first);
    QFile written(first);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("one"));
    QFile other(second);
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("two"));
}

void TestOrganizer::downloadedFilesGoIntoThePatternsSubFolders()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Document::Pointer document = makeDocument(people({ u"Curie"_s }), 1898, u"T"_s, u"P"_s);

    const QString path = Organizer::saveDownloadedFileWithFormat(
        document, "%PDF", QDir(folder.path()), u"pdf"_s, u"%y/%a"_s);
    QCOMPARE(path, folder.filePath(u"1898/Curie.pdf"_s));
    QCOMPARE(readFile(path), QByteArray("%PDF"));

    // A title longer than a file name may be still names a folder the file system takes.
    const Document::Pointer longTitled
        = makeDocument(people({ u"Curie"_s }), 1898, QString(300, u'r'), u"P"_s);
    const QString saved = Organizer::saveDownloadedFileWithFormat(
        longTitled, "%PDF", QDir(folder.path()), u"pdf"_s, u"%t/%a"_s);
    QVERIFY(!saved.isEmpty());
    QVERIFY(saved.startsWith(folder.filePath(u"rrr"_s)));
    QVERIFY(saved.endsWith(u"/Curie.pdf"_s));
    QCOMPARE(readFile(saved), QByteArray("%PDF"));

    // A folder that cannot be made: nothing is written and no path comes back.
    writeFile(folder.filePath(u"blocked"_s), "a file, not a folder");
    QCOMPARE(Organizer::saveDownloadedFileWithFormat(
                 document, "%PDF", QDir(folder.filePath(u"blocked"_s)), u"pdf"_s, u"%y/%a"_s),
        QString());
}

void TestOrganizer::downloadedFileNames_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected"); // relative to the folder
    QTest::newRow("the whole name") << u"%p"_s << u"..."_s << u"pdf"_s << u"Unknown.pdf"_s;
    QTest::newRow("the level after a folder")
        << u"%y/%p"_s << u"???"_s << u"pdf"_s << u"1898/Unknown.pdf"_s;
    // Cut as a file name's, the text after the full stop stayed whole as its suffix.
    // The cleaning takes off the full stops after the last blank only.
    QTest::newRow("a made folder's blanks are simplified")
        << u"%p/%y"_s << u"Nature  ."_s << u"pdf"_s << u"Nature/1898.pdf"_s;
    // Cut after the full stops, then rid of them: a blank was left at its end.
    QTest::newRow("a made folder's name cut after a blank and full stops")
        << u"%p/%y"_s << QString(135, u'n') + u" ...."_s + QString(10, u'x') << u"pdf"_s
        << QString(135, u'n') + u"/1898.pdf"_s;
    QTest::newRow("a long name with a full stop and no suffix")
        << u"%p"_s << u"Dr. "_s + QString(140, u's') << QString()
        << u"Dr. "_s + QString(136, u's');
}

void TestOrganizer::downloadedFileNames()
{
    QFETCH(QString, pattern);
    QFETCH(QString, publication);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Document::Pointer document
        = makeDocument(people({ u"Curie"_s }), 1898, u"T"_s, publication);
    const QString path = Organizer::saveDownloadedFileWithFormat(
        document, "%PDF", QDir(folder.path()), suffix, pattern);
    QCOMPARE(path, folder.filePath(expected));
    QCOMPARE(readFile(path), QByteArray("%PDF"));
}

void TestOrganizer::requestsOutsideTheOrganizerFolderAreRefused_data()
{
    QTest::addColumn<QString>("request"); // relative to the fixture's root
    QTest::newRow("climbing out with ..") << u"Quillery Desktop/../user/mine.pdf"_s;
    QTest::newRow("sibling folder with the same start") << u"Quillery Desktop Old/mine.pdf"_s;
    QTest::newRow("link inside pointing out") << u"Quillery Desktop/link.pdf"_s;
    QTest::newRow("a folder inside") << u"Quillery Desktop/sub"_s;
    QTest::newRow("the organiser folder itself") << u"Quillery Desktop"_s;
    QTest::newRow("letter case differs") << u"quillery desktop/inside.pdf"_s;
}

void TestOrganizer::requestsOutsideTheOrganizerFolderAreRefused()
{
    QFETCH(QString, request);
    OrganizerFixture fixture;
    const QString mine = writeFile(fixture.path(u"user/mine.pdf"_s), "mine");
    const QString old = writeFile(fixture.path(u"Quillery Desktop Old/mine.pdf"_s), "old");
    const QString inside = writeFile(fixture.organizerFolder() + u"/sub/inside.pdf"_s, "inside");
    QVERIFY(QFile::link(mine, fixture.organizerFolder() + u"/link.pdf"_s));
    QSignalSpy started(fixture.organizer.get(), &Organizer::jobStarted);

    QVERIFY(!fixture.organizer->archiveFile(fixture.path(request)));
    QVERIFY(!fixture.organizer->deleteFile(fixture.path(request)));
    fixture.organizer->waitForFinished();
    QCOMPARE(started.count(), 0);
    QCOMPARE(readFile(mine), QByteArray("mine"));
    QCOMPARE(readFile(old), QByteArray("old"));
    QCOMPARE(readFile(inside), QByteArray("inside"));
}

void TestOrganizer::archiveAndDeleteRequestsInside()
{
    OrganizerFixture fixture;
    const QString archived = writeFile(fixture.organizerFolder() + u"/a/report.pdf"_s, "report");
    const QString deleted = writeFile(fixture.organizerFolder() + u"/b/old.pdf"_s, "old");
    QSignalSpy started(fixture.organizer.get(), &Organizer::jobStarted);

    // A path with "." and ".." parts that stays inside is resolved, not refused.
    QVERIFY(fixture.organizer->archiveFile(fixture.organizerFolder() + u"/b/../a/./report.pdf"_s));
    QVERIFY(fixture.organizer->deleteFile(deleted));
    QCOMPARE(started.count(), 2);
    QTRY_VERIFY(!QFileInfo::exists(deleted) && !QFileInfo::exists(archived));
    QTRY_COMPARE(
        readFile(fixture.organizer->archiveDir() + u"/report.pdf"_s), QByteArray("report"));
    QVERIFY(!QFileInfo::exists(fixture.organizerFolder() + u"/a"_s));
}

void TestOrganizer::emptyingTheArchiveStaysInsideIt()
{
    OrganizerFixture fixture;
    const QString mine = writeFile(fixture.path(u"user/keep/mine.pdf"_s), "mine");
    const QString archive = fixture.organizer->archiveDir();
    writeFile(archive + u"/old/report.pdf"_s, "report");
    QVERIFY(QFile::link(fixture.path(u"user/keep"_s), archive + u"/link"_s));

    QVERIFY(fixture.organizer->emptyArchiveDir());
    QVERIFY(!QFileInfo::exists(archive));
    QCOMPARE(readFile(mine), QByteArray("mine"));

    // An archive that is itself a link to the user's folder is left alone.
    QVERIFY(QFile::link(fixture.path(u"user/keep"_s), archive));
    QVERIFY(!fixture.organizer->emptyArchiveDir());
    QCOMPARE(readFile(mine), QByteArray("mine"));
}

void TestOrganizer::storeChangesAreOrganisedWhileSwitchedOn()
{
    OrganizerFixture fixture;
    CountingStore store;
    QList<Document::Pointer> documents;
    for (int i = 0; i < 3; ++i) {
        const QByteArray content = "%PDF " + QByteArray::number(i);
        const QString source = writeFile(fixture.path(u"user/%1.pdf"_s.arg(i)), content);
        documents.append(documentWithFiles(u"Paper %1"_s.arg(i), { { source, content } }));
    }
    store.documents = documents;
    fixture.organizer->setDataStore(&store);
    QSignalSpy started(fixture.organizer.get(), &Organizer::jobStarted);

    fixture.organizer->setCopyToCollectionEnabled(false);
    Q_EMIT store.documentsChanged(documents);
    QCOMPARE(started.count(), 0);
    // An explicit request does not depend on the switch.
    QVERIFY(fixture.organizer->organizeDocumentFiles({}, Organizer::RenameOperation));

    fixture.organizer->setCopyToCollectionEnabled(true);
    Q_EMIT store.documentsChanged(documents);
    QCOMPARE(started.count(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString expected = fixture.organizerFolder() + u"/Paper %1.pdf"_s.arg(i);
        QTRY_COMPARE(documents.at(i)->files().first().localFilePath(), expected);
        QVERIFY(QFile::exists(fixture.path(u"user/%1.pdf"_s.arg(i))));
    }
    fixture.organizer->setDataStore(nullptr);
}

void TestOrganizer::committingTheFiledPathsBringsNoNewJob()
{
    OrganizerFixture fixture;
    CountingStore store;
    store.reportsBatches = true;
    const QByteArray content = "%PDF echo";
    const QString source = writeFile(fixture.path(u"user/echo.pdf"_s), content);
    store.documents = { documentWithFiles(u"Echo"_s, { { source, content } }) };
    fixture.organizer->setDataStore(&store);
    fixture.organizer->setCopyToCollectionEnabled(true);
    QSignalSpy started(fixture.organizer.get(), &Organizer::jobStarted);

    Q_EMIT store.documentsChanged(store.documents);
    QTRY_COMPARE(store.documents.first()->files().first().localFilePath(),
        fixture.organizerFolder() + u"/Echo.pdf"_s);
    QCOMPARE(store.batches, 1);
    QCOMPARE(started.count(), 1);
    // A change of its own after the commit is filed again.
    Q_EMIT store.documentsChanged(store.documents);
    QCOMPARE(started.count(), 2);
    fixture.organizer->setDataStore(nullptr);
}

void TestOrganizer::aDocumentSharingTheFileJoinsTheJob()
{
    OrganizerFixture fixture;
    CountingStore store;
    const QByteArray content = "%PDF shared";
    const QString shared = writeFile(fixture.path(u"user/shared.pdf"_s), content);
    const Document::Pointer first = documentWithFiles(
        u"Alpha"_s, { { shared, content } }, QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    const Document::Pointer second = documentWithFiles(
        u"Beta"_s, { { shared, content } }, QDateTime(QDate(2005, 1, 1), QTime(0, 0)));
    store.documents = { first, second };
    fixture.organizer->setDataStore(&store);

    QVERIFY(fixture.organizer->organizeDocumentFiles({ second }, Organizer::OrganizeOperation));
    const QString expected = fixture.organizerFolder() + u"/Alpha.pdf"_s;
    QTRY_COMPARE(second->files().first().localFilePath(), expected);
    QTRY_COMPARE(first->files().first().localFilePath(), expected);
    QCOMPARE(
        QDir(fixture.organizerFolder()).entryList(QDir::Files), QStringList { u"Alpha.pdf"_s });
    fixture.organizer->waitForFinished();
    fixture.organizer->setDataStore(nullptr);
}

// A run cancelled once the first of two documents sharing a file has moved it: the other one,
// never handled, names the file's new place too, so that saving its files later does not
// write the old place back into the library, which keeps one place per file.
void TestOrganizer::aCancelledRunLeavesNoDocumentAtTheOldPlaceOfASharedFile()
{
    OrganizerFixture fixture;
    fixture.organizer->setCopyToCollectionEnabled(false);
    const QByteArray content = "%PDF shared";
    const QString shared = writeFile(fixture.path(u"user/shared.pdf"_s), content);
    const QString libraryFolder = fixture.path(u"library"_s);
    QVERIFY(QDir().mkpath(libraryFolder));
    QStringList uuids;
    QString place;
    {
        auto store = openLibraryStore(libraryFolder);
        const QList<Document::Pointer> documents {
            documentWithFiles(
                u"Alpha"_s, { { shared, content } }, QDateTime(QDate(2001, 1, 1), QTime(0, 0))),
            documentWithFiles(
                u"Beta"_s, { { shared, content } }, QDateTime(QDate(2005, 1, 1), QTime(0, 0))),
        };
        store->libraryGroup()->addDocuments(documents);
        for (const Document::Pointer &document : documents)
            uuids.append(document->uuid());
        fixture.organizer->setDataStore(store.get());

        OrganizerJob *job
            = fixture.organizer->organizeDocumentFiles(documents, Organizer::RenameOperation);
        QVERIFY(job);
        // Cancelled while the first document's file moves: the second is never handled.
        connect(
            job, &WorkerJob::progressChanged, job, [job] { job->cancel(); }, Qt::DirectConnection);
        QSignalSpy reported(job, &OrganizerJob::documentFilesChanged);
        QSignalSpy finished(job, &WorkerJob::finished);
        QVERIFY(finished.wait());
        fixture.organizer->waitForFinished();
        QVERIFY(!reported.isEmpty());
        const QStringList left = QDir(fixture.path(u"user"_s)).entryList(QDir::Files);
        QCOMPARE(left.size(), 1);
        QVERIFY(left.first() != u"shared.pdf"_s);
        place = fixture.path(u"user/"_s + left.first());

        // The document that came second gets a second file.
        const QString first = reported.first().first().toString();
        const Document::Pointer unhandled
            = store->documentFromUuid(uuids.at(uuids.first() == first ? 1 : 0));
        QVERIFY(unhandled);
        QList<DocumentFile> files = unhandled->files();
        const QByteArray other = "%PDF other";
        files.append(DocumentFile(hashOf(other),
            QUrl::fromLocalFile(writeFile(fixture.path(u"elsewhere/other.pdf"_s), other)), QUrl()));
        unhandled->setFiles(files);
        QCOMPARE(store->getUrlFromHash(hashOf(content)), QUrl::fromLocalFile(place));
        for (const Document::Pointer &document : documents)
            QCOMPARE(document->files().first().localFilePath(), place);
        fixture.organizer->setDataStore(nullptr);
    }
    auto store = openLibraryStore(libraryFolder);
    for (const QString &uuid : std::as_const(uuids)) {
        const Document::Pointer document = store->documentFromUuid(uuid);
        QVERIFY(document);
        QCOMPARE(document->files().first().localFilePath(), place);
    }
}

void TestOrganizer::theWholeLibraryIsFiledInTurns()
{
    OrganizerFixture fixture;
    CountingStore store;
    Group library(u"Library"_s, nullptr, &store);
    store.groupList = { &library };
    const int count = 450;
    QList<Document::Pointer> documents;
    const QDateTime firstAdded(QDate(2001, 1, 1), QTime(0, 0));
    for (int i = 0; i < count; ++i) {
        // The first and the last share their file.
        const QByteArray content = "%PDF " + QByteArray::number(i == count - 1 ? 0 : i);
        const QString source = writeFile(fixture.path(u"user/%1.pdf"_s.arg(i)), content);
        documents.append(documentWithFiles(
            u"Paper %1"_s.arg(i), { { source, content } }, firstAdded.addDays(i)));
    }
    library.addDocuments(documents);
    store.documents = documents;
    fixture.organizer->setDataStore(&store);
    fixture.organizer->setCopyToCollectionEnabled(true);
    QSignalSpy started(fixture.organizer.get(), &Organizer::jobStarted);

    fixture.organizer->organizeDataStoreFiles(&store, Organizer::OrganizeOperation);
    // The request returns before any of it is queued, and queues the library in parts.
    QCOMPARE(started.count(), 0);
    const QString folder = fixture.organizerFolder();
    QTRY_COMPARE(documents.last()->files().first().localFilePath(), folder + u"/Paper 0.pdf"_s);
    for (int i = 0; i < count - 1; ++i)
        QTRY_COMPARE(documents.at(i)->files().first().localFilePath(),
            folder + u"/Paper %1.pdf"_s.arg(i));
    QVERIFY(started.count() > 1);
    QVERIFY(!QFile::exists(folder + u"/Paper %1.pdf"_s.arg(count - 1)));
    QVERIFY(QFile::exists(fixture.path(u"user/0.pdf"_s)));
    fixture.organizer->waitForFinished();
    fixture.organizer->setDataStore(nullptr);
    store.groupList.clear();
}

// A file the organiser has just filed is the document's although the library still names the
// old place: the search for unused files waits until the new path is kept.
void TestOrganizer::unusedFilesAreFoundOnceTheFiledPathsAreKept()
{
    OrganizerFixture fixture;
    CountingStore store;
    const QByteArray content = "%PDF filed";
    const QString source = writeFile(fixture.path(u"user/filed.pdf"_s), content);
    const QString unused = writeFile(fixture.organizerFolder() + u"/stray.pdf"_s, "stray");
    store.documents = { documentWithFiles(u"Filed"_s, { { source, content } }) };
    fixture.organizer->setDataStore(&store);

    QVERIFY(
        fixture.organizer->organizeDocumentFiles(store.documents, Organizer::OrganizeOperation));
    FindUnusedFilesJob *job = fixture.organizer->findUnusedFiles();
    QVERIFY(job);
    QSignalSpy found(job, qOverload<const QStringList &>(&ScanFolderJob::foundFiles));
    QVERIFY(found.wait());
    QCOMPARE(found.first().first().toStringList(), QStringList { unused });
    QCOMPARE(store.documents.first()->files().first().localFilePath(),
        fixture.organizerFolder() + u"/Filed.pdf"_s);
    // Nothing is left for the next start to look into once the path is kept.
    QCOMPARE(QFileInfo(fixture.organizer->moveJournal()->path()).size(), 0);
    fixture.organizer->setDataStore(nullptr);
}

void TestOrganizer::movedFilesLeaveNothingToRecoverOnceKept()
{
    OrganizerFixture fixture;
    CountingStore store;
    const QString source = writeFile(fixture.downloaded() + u"/paper.pdf"_s, FiledContent);
    store.documents = { documentWithFiles(u"T"_s, { { source, FiledContent } }) };
    fixture.organizer->setDataStore(&store);
    QVERIFY(
        fixture.organizer->organizeDocumentFiles(store.documents, Organizer::OrganizeOperation));
    const QString filed = fixture.organizerFolder() + u"/T.pdf"_s;
    QTRY_COMPARE(store.documents.first()->files().first().localFilePath(), filed);
    QVERIFY(!QFileInfo::exists(source));
    QCOMPARE(QFileInfo(fixture.organizer->moveJournal()->path()).size(), 0);
    fixture.organizer->setDataStore(nullptr);
}

void TestOrganizer::aRunKilledMidwayLosesNoFile_data()
{
    QTest::addColumn<bool>("moved"); // else copied from a file that is still being written
    QTest::newRow("moved, its new path not yet saved") << true;
    QTest::newRow("killed while copying") << false;
}

// The program killed between moving a file and saving its new path, or while copying one: the
// next start gives the document its file's new place and removes the unfinished copy.
void TestOrganizer::aRunKilledMidwayLosesNoFile()
{
    QFETCH(bool, moved);
    OrganizerFixture fixture;
    QString source;
    int pipe = -1;
    if (moved) {
        source = writeFile(fixture.downloaded() + u"/paper.pdf"_s, FiledContent);
    } else {
        // A pipe that gives the first bytes and then nothing: the copy waits for the rest.
        source = fixture.path(u"user/paper.pdf"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        pipe = ::open(QFile::encodeName(source).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(pipe >= 0);
        QCOMPARE(::write(pipe, "%PDF part", 9), ssize_t(9));
    }
    const auto closePipe = qScopeGuard([pipe] {
        if (pipe >= 0)
            ::close(pipe);
    });

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildVariable), fixture.root.path() + u'\n' + source);
    // Killed, the child removes none of its temporary folders: they go with the fixture.
    QVERIFY(QDir().mkpath(fixture.path(u"child"_s)));
    environment.insert(u"TMPDIR"_s, fixture.path(u"child"_s));
    child.setProcessEnvironment(environment);
    // The folder's test program runs this test when its first argument names it; the child
    // starts its work in initTestCase, before the function it is given.
    const QString program = QCoreApplication::applicationFilePath();
    QStringList arguments { u"storedFormsOfPatternsAndLocation"_s };
    if (QFileInfo(program).fileName() != u"tst_Organizer"_s)
        arguments.prepend(u"tst_Organizer"_s);
    child.start(program, arguments);
    const auto killChild = qScopeGuard([&child] {
        child.kill();
        child.waitForFinished();
    });
    QVERIFY(child.waitForStarted());
    QByteArray output;
    while (!output.contains("ready\n") && child.waitForReadyRead(30'000))
        output += child.readAllStandardOutput();
    QVERIFY2(output.contains("ready\n"), output.constData());
    child.kill();
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The next start: the library still names the old place.
    CountingStore store;
    store.documents = { documentWithFiles(u"T"_s, { { source, FiledContent } }) };
    fixture.organizer->setDataStore(&store);
    const QString filed = fixture.organizerFolder() + u"/T.pdf"_s;
    const DocumentFile file = store.documents.first()->files().first();
    if (moved) {
        QCOMPARE(file.localFilePath(), filed);
        QCOMPARE(file.localFileState(), 1);
        QCOMPARE(readFile(filed), FiledContent);
    } else {
        QCOMPARE(file.localFilePath(), source);
        QVERIFY(!QFileInfo::exists(filed));
    }
    QCOMPARE(unfinishedCopies(fixture.organizerFolder()), QStringList());
    QCOMPARE(QFileInfo(fixture.organizer->moveJournal()->path()).size(), 0);
    fixture.organizer->setDataStore(nullptr);
}

// A power cut, unlike a kill, also takes what the journal had written but not yet put on the
// disk: the lines of the moves must be there before the files leave their places. One wait for
// the disk serves a batch of them.
void TestOrganizer::movesAreOnTheDiskBeforeTheFilesMove()
{
    OrganizerFixture fixture;
    CountingStore store;
    QStringList sources;
    for (const QString &title : { u"A"_s, u"B"_s, u"C"_s }) {
        sources.append(writeFile(fixture.downloaded() + u'/' + title + u"/paper.pdf"_s,
            FiledContent + title.toLatin1()));
        store.documents.append(
            documentWithFiles(title, { { sources.last(), FiledContent + title.toLatin1() } }));
    }
    fixture.organizer->setDataStore(&store);
    journalSyncWatch.watch(fixture.organizer->moveJournal()->path(), sources, QString());
    const auto unwatch = qScopeGuard([] { journalSyncWatch.journal.clear(); });

    QVERIFY(
        fixture.organizer->organizeDocumentFiles(store.documents, Organizer::OrganizeOperation));
    for (const Document::Pointer &document : std::as_const(store.documents))
        QTRY_COMPARE(document->files().first().localFilePath(),
            fixture.organizerFolder() + u'/' + document->fieldValue<QString>(Document::TitleField)
                + u".pdf"_s);
    for (const QString &source : std::as_const(sources))
        QVERIFY(!QFileInfo::exists(source));
    QVERIFY(journalSyncWatch.syncedInTime);
    QCOMPARE(journalSyncWatch.syncs.load(), 1);
    fixture.organizer->setDataStore(nullptr);
}

// A copy cut short by a power cut leaves a hidden file that only the journal tells the next start
// of: its note is on the disk before the copy is made. Once is enough for a run, whose copies
// then cost no wait for the disk each.
void TestOrganizer::copiesAreNotedOnTheDiskOncePerRun()
{
    OrganizerFixture fixture;
    CountingStore store;
    for (const QString &title : { u"A"_s, u"B"_s, u"C"_s }) {
        const QByteArray content = "%PDF " + title.toLatin1();
        store.documents.append(documentWithFiles(
            title, { { writeFile(fixture.path(u"user/%1.pdf"_s.arg(title)), content), content } }));
    }
    fixture.organizer->setDataStore(&store);
    // The sweep of a first start is over: it makes the journal.
    QTRY_VERIFY(QFileInfo::exists(fixture.organizer->moveJournal()->path()));
    const QString folder = fixture.organizerFolder();
    journalSyncWatch.watch(
        fixture.organizer->moveJournal()->path(), QStringList(), folder + u"/A.pdf"_s);
    const auto unwatch = qScopeGuard([] { journalSyncWatch.journal.clear(); });

    QVERIFY(
        fixture.organizer->organizeDocumentFiles(store.documents, Organizer::OrganizeOperation));
    for (const QString &title : { u"A"_s, u"B"_s, u"C"_s })
        QTRY_VERIFY(QFileInfo::exists(folder + u'/' + title + u".pdf"_s));
    QTRY_COMPARE(store.documents.last()->files().first().localFilePath().startsWith(folder), true);
    QVERIFY(journalSyncWatch.syncedInTime);
    QCOMPARE(journalSyncWatch.syncs.load(), 1);
    fixture.organizer->setDataStore(nullptr);
}

// A moved file's new path is saved once the move is on the disk, the journal still holding it;
// the journal is emptied once that commit is on the disk too, and the emptying goes there. A disk
// that refuses the move's write keeps it in the journal: after a power cut that took the move, the
// next start finds the file at its old place and the library is led back there.
void TestOrganizer::libraryLearnsAMoveOnceItIsOnTheDisk_data()
{
    QTest::addColumn<bool>("diskFails");
    QTest::newRow("disk writes") << false;
    QTest::newRow("disk fails, power cut") << true;
}

void TestOrganizer::libraryLearnsAMoveOnceItIsOnTheDisk()
{
    QFETCH(bool, diskFails);
    OrganizerFixture fixture;
    CountingStore store;
    QStringList sources;
    for (const QString &title : { u"A"_s, u"B"_s }) {
        sources.append(writeFile(fixture.downloaded() + u'/' + title + u"/paper.pdf"_s,
            FiledContent + title.toLatin1()));
        store.documents.append(
            documentWithFiles(title, { { sources.last(), FiledContent + title.toLatin1() } }));
    }
    fixture.organizer->setDataStore(&store);
    const QString journal = fixture.organizer->moveJournal()->path();
    QTRY_VERIFY(QFileInfo::exists(journal)); // the first start's sweep made it
    journalSyncWatch.watch(journal, {}, QString());
    const QString commitFile = writeFile(fixture.path(u"data/library-wal"_s), "log");
    store.commitFileList = { commitFile };
    journalSyncWatch.commitFile = QFile::encodeName(QFileInfo(commitFile).canonicalFilePath());
    {
        const QMutexLocker locker(&moveSyncWatch.mutex);
        moveSyncWatch.moves.clear();
    }
    moveSyncWatch.failing = diskFails;
    moveSyncWatch.watching = true;
    const auto unwatch = qScopeGuard([] {
        moveSyncWatch.watching = false;
        moveSyncWatch.failing = false;
        journalSyncWatch.journal.clear();
        journalSyncWatch.commitFile.clear();
    });
    QStringList failures;
    store.onCommit = [&] {
        for (const Document::Pointer &document : std::as_const(store.documents)) {
            const QString path = document->files().first().localFilePath();
            if (sources.contains(path))
                continue;
            if (!diskFails && !moveSyncWatch.onDisk(path))
                failures.append(u"not on the disk: "_s + path);
        }
        if (QFileInfo(journal).size() == 0)
            failures.append(u"the journal was emptied before the commit"_s);
        journalSyncWatch.commitSyncsAtCommit = journalSyncWatch.commitSyncs.load();
    };

    QVERIFY(
        fixture.organizer->organizeDocumentFiles(store.documents, Organizer::OrganizeOperation));
    QStringList destinations;
    for (const Document::Pointer &document : std::as_const(store.documents)) {
        destinations.append(fixture.organizerFolder() + u'/'
            + document->fieldValue<QString>(Document::TitleField) + u".pdf"_s);
        QTRY_COMPARE(document->files().first().localFilePath(), destinations.last());
    }
    fixture.organizer->waitForFinished();
    QCoreApplication::processEvents();
    store.onCommit = nullptr;
    QCOMPARE(failures, QStringList());
    if (!diskFails) {
        QTRY_COMPARE(QFileInfo(journal).size(), 0);
        QTRY_VERIFY(journalSyncWatch.emptySyncs > 0);
        QVERIFY(!journalSyncWatch.emptiedBeforeCommitSynced);
        fixture.organizer->setDataStore(nullptr);
        return;
    }
    QVERIFY(QFileInfo(journal).size() > 0);
    fixture.organizer->setDataStore(nullptr);
    moveSyncWatch.watching = false;

    // The power cut: the disk kept neither move, but the saved paths and the journal.
    for (qsizetype i = 0; i < sources.size(); ++i) {
        QDir().mkpath(QFileInfo(sources.at(i)).absolutePath());
        QVERIFY(QFile::rename(destinations.at(i), sources.at(i)));
    }
    Organizer restarted(fixture.settings.get());
    restarted.setOrganizerLocation(fixture.organizerFolder());
    restarted.setDataStore(&store);
    for (qsizetype i = 0; i < sources.size(); ++i)
        QCOMPARE(store.documents.at(i)->files().first().localFilePath(), sources.at(i));
    QCOMPARE(QFileInfo(journal).size(), 0);
    restarted.setDataStore(nullptr);
}

// A library that cannot write (a full disk, a read-only file) keeps the old paths while the
// files are at their new places: the journal holds the moves, and the next start, once the
// library writes again, names the files where they are.
void TestOrganizer::movesALibraryDidNotSaveAreFoundAtTheNextStart()
{
    OrganizerFixture fixture;
    CountingStore store;
    QStringList sources;
    for (const QString &title : { u"A"_s, u"B"_s }) {
        sources.append(writeFile(fixture.downloaded() + u'/' + title + u"/paper.pdf"_s,
            FiledContent + title.toLatin1()));
        store.documents.append(
            documentWithFiles(title, { { sources.last(), FiledContent + title.toLatin1() } }));
    }
    QList<QList<DocumentFile>> saved;
    for (const Document::Pointer &document : std::as_const(store.documents))
        saved.append(document->files());
    store.commitFileList = { writeFile(fixture.path(u"data/library-wal"_s), "log") };
    store.commitsFail = true;
    fixture.organizer->setDataStore(&store);
    const QString journal = fixture.organizer->moveJournal()->path();

    QVERIFY(
        fixture.organizer->organizeDocumentFiles(store.documents, Organizer::OrganizeOperation));
    QStringList destinations;
    for (const Document::Pointer &document : std::as_const(store.documents)) {
        destinations.append(fixture.organizerFolder() + u'/'
            + document->fieldValue<QString>(Document::TitleField) + u".pdf"_s);
        QTRY_COMPARE(document->files().first().localFilePath(), destinations.last());
    }
    fixture.organizer->waitForFinished();
    QTest::qWait(200); // the journal would be emptied away from the window
    QVERIFY(QFileInfo(journal).size() > 0);
    fixture.organizer->setDataStore(nullptr);

    // What the library holds after the program ends: the paths before the moves.
    for (qsizetype i = 0; i < store.documents.size(); ++i)
        store.documents.at(i)->setFiles(saved.at(i));
    store.commitsFail = false;
    Organizer restarted(fixture.settings.get());
    restarted.setOrganizerLocation(fixture.organizerFolder());
    restarted.setDataStore(&store);
    for (qsizetype i = 0; i < store.documents.size(); ++i) {
        QCOMPARE(store.documents.at(i)->files().first().localFilePath(), destinations.at(i));
        QVERIFY(QFileInfo::exists(destinations.at(i)));
    }
    QCOMPARE(QFileInfo(journal).size(), 0);
    restarted.setDataStore(nullptr);
}

// Runs before the journal was kept left their unfinished copies where they were cut short:
// the next start sweeps the organiser's folder of them, and of nothing else.
void TestOrganizer::copiesLeftByEarlierRunsAreSwept()
{
    OrganizerFixture fixture;
    const QString folder = fixture.organizerFolder();
    const QStringList strays { writeFile(folder + u"/.quillery-copy-Ab12Cd"_s, "%PDF part"),
        writeFile(folder + u"/Smith/2020/.quillery-copy-x9Y8z7"_s, "%PDF"),
        writeFile(folder + u"/.hidden/.quillery-copy-000000"_s, "%PDF") };
    const QByteArray namedContent = "%PDF named";
    const QString named = writeFile(folder + u"/.quillery-copy-Named1"_s, namedContent);
    const QStringList kept { named, writeFile(folder + u"/.quillery-copy-notes.txt"_s, "notes"),
        writeFile(folder + u"/.quillery-copy-Ab12C"_s, "short"),
        writeFile(folder + u"/quillery-copy-Ab12Cd"_s, "not hidden"),
        writeFile(fixture.path(u"user/.quillery-copy-Qw3rty"_s), "the user's folder"),
        // Reached through a link inside the organiser's folder: still the user's own.
        writeFile(fixture.path(u"elsewhere/.quillery-copy-Zx4Cv5"_s), "linked") };
    QVERIFY(QFile::link(fixture.path(u"elsewhere"_s), folder + u"/linked"_s));
    CountingStore store;
    store.documents = { documentWithFiles(u"Named"_s, { { named, namedContent } }) };

    // A library that cannot tell which files it names keeps every copy until a later start.
    store.knownFilesUnreadable = true;
    fixture.organizer->setDataStore(&store);
    // Behind the sweep on the organiser's thread: once it is done, so is the sweep.
    FindUnusedFilesJob *behind = fixture.organizer->findUnusedFiles();
    QVERIFY(behind);
    QSignalSpy done(behind, &WorkerJob::finished);
    QVERIFY(done.wait());
    for (const QString &path : strays)
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    fixture.organizer->setDataStore(nullptr);
    fixture.organizer->waitForFinished();
    store.knownFilesUnreadable = false;

    fixture.organizer->setDataStore(&store);
    const QString journal = fixture.organizer->moveJournal()->path();
    for (const QString &path : strays)
        QTRY_VERIFY2(!QFileInfo::exists(path), qPrintable(path));
    QTRY_VERIFY(QFileInfo::exists(journal)); // the sweep is done
    for (const QString &path : kept)
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    fixture.organizer->setDataStore(nullptr);
    fixture.organizer->waitForFinished();

    // Swept once: a later start that finds the journal empty leaves the folders alone.
    const QString later = writeFile(folder + u"/.quillery-copy-L8ter0"_s, "%PDF");
    fixture.organizer->setDataStore(&store);
    QVERIFY(!fixture.organizer->moveJournal()->strayCopiesPossible());
    QVERIFY(QFileInfo::exists(later));
    fixture.organizer->setDataStore(nullptr);
}

QTEST_GUILESS_MAIN(TestOrganizer)
#include "tst_Organizer.moc"
