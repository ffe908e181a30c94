#include "MaintenanceTestSupport.h"
#include "UpgradeTestSupport.h"

#include <LibraryTestSupport.h>
#include <common/SyncTables.h>
#include <common/TestUtils.h>
#include <data/maintenance/BackupArchive.h>
#include <data/maintenance/BackupCoordinator.h>
#include <data/maintenance/BackupHelper.h>
#include <data/maintenance/BackupTask.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Entries = QList<QPair<QString, QByteArray>>;
using TestUtils::readFile;
using TestUtils::writeFile;

// Fails the move or exchange with the given number (1 for the first), and with failsOnwards
// every later one too; all others happen. On a file system that cannot exchange two files,
// every database is moved.
class FailingBackupTask final : public BackupTask
{
public:
    FailingBackupTask(
        const QString &directory, int failingMove, bool canExchange, bool failsOnwards = false)
        : BackupTask(directory)
        , m_failingMove(failingMove)
        , m_canExchange(canExchange)
        , m_failsOnwards(failsOnwards)
    {
    }

protected:
    bool moveDatabase(const QString &from, const QString &to) override
    {
        return !fails() && BackupTask::moveDatabase(from, to);
    }
    Exchange exchangeDatabases(const QString &first, const QString &second) override
    {
        if (!m_canExchange)
            return Exchange::Unsupported;
        return fails() ? Exchange::Failed : BackupTask::exchangeDatabases(first, second);
    }

private:
    bool fails()
    {
        ++m_moves;
        return m_failsOnwards ? m_moves >= m_failingMove : m_moves == m_failingMove;
    }

    int m_failingMove;
    bool m_canExchange;
    bool m_failsOnwards;
    int m_moves = 0;
};

// Notes after each move or exchange which of the given databases the data folder lacks: what
// a program stopped at that moment would leave.
class WatchedBackupTask final : public BackupTask
{
public:
    WatchedBackupTask(const QString &directory, const QStringList &databases)
        : BackupTask(directory)
        , m_directory(directory)
        , m_databases(databases)
    {
    }

    QStringList missing;

protected:
    bool moveDatabase(const QString &from, const QString &to) override
    {
        const bool moved = BackupTask::moveDatabase(from, to);
        note();
        return moved;
    }
    Exchange exchangeDatabases(const QString &first, const QString &second) override
    {
        const Exchange exchange = BackupTask::exchangeDatabases(first, second);
        note();
        return exchange;
    }

private:
    void note()
    {
        for (const QString &name : std::as_const(m_databases)) {
            if (!QFileInfo(QDir(m_directory).filePath(name)).isFile())
                missing.append(name);
        }
    }

    QString m_directory;
    QStringList m_databases;
};

// Keeps, after each move or exchange, what a program killed at that moment would leave: the
// data folder's names as they are then, each linked to the file it names.
class KilledBackupTask final : public BackupTask
{
public:
    KilledBackupTask(const QString &directory, const QString &kills, bool canExchange)
        : BackupTask(directory)
        , m_directory(directory)
        , m_kills(kills)
        , m_canExchange(canExchange)
    {
    }

    QStringList leftBehind;

protected:
    bool moveDatabase(const QString &from, const QString &to) override
    {
        const bool moved = BackupTask::moveDatabase(from, to);
        keep();
        return moved;
    }
    Exchange exchangeDatabases(const QString &first, const QString &second) override
    {
        if (!m_canExchange)
            return Exchange::Unsupported;
        const Exchange exchange = BackupTask::exchangeDatabases(first, second);
        keep();
        return exchange;
    }

private:
    void keep()
    {
        const QString copy = QDir(m_kills).filePath(QString::number(leftBehind.size()));
        QDirIterator it(m_directory, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString linked = QDir(copy).filePath(QDir(m_directory).relativeFilePath(path));
            if (!QDir().mkpath(QFileInfo(linked).path())
                || ::link(
                       QFile::encodeName(path).constData(), QFile::encodeName(linked).constData())
                    != 0)
                return;
        }
        leftBehind.append(copy);
    }

    QString m_directory;
    QString m_kills;
    bool m_canExchange;
};

// A data directory on a disk with only so many bytes free.
class SmallDiskBackupTask final : public BackupTask
{
public:
    SmallDiskBackupTask(const QString &directory, qint64 free)
        : BackupTask(directory)
        , m_free(free)
    {
    }

protected:
    qint64 writableBytes() const override { return m_free; }

private:
    qint64 m_free;
};

enum class Damage { None, Truncate, FlipByteInData, NotZip };

// The library with an index on the titles whose recorded definition names another column: every
// page reads well, but the index does not hold the rows of its table.
QByteArray withIndexOutOfStep(const QByteArray &library)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(u"library.sqlite"_s);
    sqlite3 *database = nullptr;
    if (!folder.isValid() || !writeFile(path, library)
        || sqlite3_open(QFile::encodeName(path).constData(), &database) != SQLITE_OK) {
        sqlite3_close(database);
        return {};
    }
    const bool changed = sqlite3_exec(database,
                             "CREATE INDEX Documents_Title ON Documents (title); "
                             "PRAGMA writable_schema = ON; "
                             "UPDATE sqlite_master SET sql = 'CREATE INDEX Documents_Title ON "
                             "Documents (id)' WHERE name = 'Documents_Title'",
                             nullptr, nullptr, nullptr)
        == SQLITE_OK;
    return sqlite3_close(database) == SQLITE_OK && changed ? readFile(path) : QByteArray();
}

// Sets the size that the zip records of its first entry, in its local header and in the
// central directory, to size; the data stays as it was.
bool recordFirstEntrySize(QByteArray *zip, quint32 size)
{
    const qsizetype central = zip->indexOf("PK\x01\x02");
    if (!zip->startsWith("PK\x03\x04") || central < 0)
        return false;
    for (const qsizetype at : { qsizetype(22), central + 24 }) {
        for (int i = 0; i < 4; ++i)
            (*zip)[at + i] = char((size >> (8 * i)) & 0xff);
    }
    return true;
}

class TestBackupRestore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void zipRestoreCleansSyncStateBehindSafetyCopy();
    void slotRestoreBringsBackThisAccountsFilesOnly();
    void restoreBringsBackEveryPartOfTheDocuments_data();
    void restoreBringsBackEveryPartOfTheDocuments();
    void zipOfEarlierVersionIsRestored();
    void badBackupChangesNothing_data();
    void badBackupChangesNothing();
    void failedCleaningRefusesTheBackup_data();
    void failedCleaningRefusesTheBackup();
    void failedMovePutsPreviousFilesBack_data();
    void failedMovePutsPreviousFilesBack();
    void stoppedRestoreLeavesEveryDatabaseInPlace();
    void restoreKilledBetweenDatabasesIsFinishedAtStart_data();
    void restoreKilledBetweenDatabasesIsFinishedAtStart();
    void unfinishedRestoreKeepsTheLibraryItReplaced_data();
    void unfinishedRestoreKeepsTheLibraryItReplaced();
    void restoresOfOneSecondKeepEachSafetyCopy();
    void serverStepRunsOnlyAfterLocalRestore();
    void cancelledPreparationChangesNothing_data();
    void cancelledPreparationChangesNothing();
    void slotDatabaseWithJournalIsReadThroughSqlite();
    void entryIsNeverWrittenPastItsRecordedSize();
    void backupLargerThanTheFreeSpaceChangesNothing_data();
    void backupLargerThanTheFreeSpaceChangesNothing();
    void unsoundSlotLibraryChangesNothing_data();
    void unsoundSlotLibraryChangesNothing();
    void sharedGroupsGoWithTheirFoldersAndDocuments();
    void slotOfAnOlderSchemaIsRestoredWhole_data();
    void slotOfAnOlderSchemaIsRestoredWhole();

private:
    QString dataPath(const QString &name) const { return QDir(m_data).filePath(name); }
    // "online.sqlite", a library of this build with the synchronisation tables, holding the
    // titles with their sync rows; and an empty "monitor.sqlite".
    void makeData(const QStringList &titles);
    // The databases directly in the data folder, with a hash of each.
    QMap<QString, QByteArray> topLevelState() const;
    QStringList column(const QString &sql) const;

    QTemporaryDir m_root;
    QString m_data;
    QString m_backupPath;
    QByteArray m_libraryBytes;
};

void TestBackupRestore::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    registerLibraryTypes();
    QVERIFY(m_root.isValid());
    const QString library = m_root.filePath(u"library.sqlite"_s);
    QStringList titles;
    for (int i = 0; i < 1000; ++i)
        titles.append(QString::number(i * 7919, 36));
    QVERIFY(MaintenanceTestSupport::makeLibrary(library, titles));
    m_libraryBytes = readFile(library);
}

void TestBackupRestore::init()
{
    static int run = 0;
    m_data = m_root.filePath(u"data%1"_s.arg(++run));
    m_backupPath = m_root.filePath(u"backup%1.zip"_s.arg(run));
    QVERIFY(QDir().mkpath(m_data));
}

void TestBackupRestore::makeData(const QStringList &titles)
{
    QVERIFY(MaintenanceTestSupport::removeLibrary(dataPath(u"online.sqlite"_s)));
    {
        auto store = openLibraryStore(m_data, u"online"_s);
        QVERIFY(store->isOpen());
        SqliteDatabase *database = store->database();
        QVERIFY(createSyncTables(database));
        const QStringList statements = {
            u"INSERT INTO Groups (id, remoteId, name, groupType, status, access, syncPolicy, "
            "downloadFilesPolicy, uploadFilesPolicy, isOwner, isReadOnly, isPrivate) VALUES "
            "(0, 1, 'Personal', 'personal', 'ObjectUnchanged', 'a', 's', 0, 0, 'true', 'false', "
            "'true'), (5, 9, 'Shared', 'group', 'ObjectUnchanged', 'a', 's', 0, 0, 'false', "
            "'false', 'false')"_s,
            u"INSERT INTO Folders (id, uuid, name, access, syncPolicy, downloadFilesPolicy, "
            "uploadFilesPolicy) VALUES (1, NULL, 'Reading', 'a', 's', 0, 0)"_s,
            u"INSERT INTO RemoteFolders VALUES (1, 70, 0, 0, 'ObjectUnchanged', 1)"_s,
            u"INSERT INTO RemoteFileNotes VALUES ('{note}', 'ObjectModified', 3)"_s,
            u"INSERT INTO RemoteFileHighlights VALUES ('{gone}', 'ObjectRemoved', 4)"_s,
        };
        for (const QString &statement : statements)
            QVERIFY2(SqliteUtils::exec(database, statement), qPrintable(statement));
        for (int i = 0; i < titles.size(); ++i) {
            // The last document was removed locally and waits for the server to hear of it.
            const QString status
                = i + 1 == titles.size() && i > 0 ? u"ObjectRemoved"_s : u"ObjectUnchanged"_s;
            QVERIFY(SqliteUtils::exec(database,
                u"INSERT INTO Documents (id, uuid, title) VALUES (%1, '{doc-%1}', '%2')"_s
                    .arg(i + 1)
                    .arg(titles.at(i))));
            QVERIFY(SqliteUtils::exec(database,
                u"INSERT INTO RemoteDocuments VALUES (%1, %2, 0, '%3')"_s.arg(i + 1)
                    .arg(100 + i)
                    .arg(status)));
            QVERIFY(SqliteUtils::exec(database,
                u"INSERT INTO DocumentFiles (documentId, hash, remoteUrl, unlinked) VALUES "
                "(%1, 'h%1', 'https://files.example/%1', 'false')"_s.arg(i + 1)));
        }
        // The note whose sync row the restore resets (a sync row without its note would go with
        // the cleaner's repairs).
        QVERIFY(SqliteUtils::exec(database,
            u"INSERT INTO FileNotes (author, uuid, documentId, fileHash, page, x, y, note, "
            "modifiedTime, createdTime, unlinked) VALUES ('me', '{note}', 1, 'h1', 1, 0.1, 0.2, "
            "'n', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z', 'false')"_s));
        // A highlight removed here keeps its row, marked unlinked, until the server hears of it.
        QVERIFY(SqliteUtils::exec(database,
            u"INSERT INTO FileHighlights (author, uuid, documentId, fileHash, createdTime, "
            "unlinked) VALUES ('me', '{gone}', 1, 'h1', '2026-01-01T00:00:00Z', 'true')"_s));
    }
    if (!QFileInfo::exists(dataPath(u"monitor.sqlite"_s)))
        QVERIFY(MaintenanceTestSupport::makeLibrary(dataPath(u"monitor.sqlite"_s), {}));
}

QMap<QString, QByteArray> TestBackupRestore::topLevelState() const
{
    QMap<QString, QByteArray> state = MaintenanceTestSupport::folderState(m_data);
    state.removeIf([](const auto &entry) { return entry.key().contains(u'/'); });
    return state;
}

QStringList TestBackupRestore::column(const QString &sql) const
{
    QStringList values;
    SqliteDatabase database;
    if (!database.open(dataPath(u"online.sqlite"_s), SqliteDatabase::ReadOnly))
        return values;
    {
        SqliteQuery query(&database);
        if (query.exec(sql)) {
            while (query.next())
                values.append(query.value(0).toString());
        }
    }
    database.close();
    return values;
}

void TestBackupRestore::zipRestoreCleansSyncStateBehindSafetyCopy()
{
    makeData({ u"On Growth and Form"_s, u"The Origin of Species"_s, u"Removed"_s });
    {
        // A document never sent, and one the web service has an id for that is still marked new.
        SqliteDatabase database;
        QVERIFY(database.open(dataPath(u"online.sqlite"_s), SqliteDatabase::ReadWrite));
        QVERIFY(SqliteUtils::exec(&database,
            u"UPDATE RemoteDocuments SET status = 'ObjectCreated', remoteId = NULL "
            "WHERE documentId = 1"_s));
        QVERIFY(SqliteUtils::exec(&database,
            u"UPDATE RemoteDocuments SET status = 'ObjectCreated' WHERE documentId = 2"_s));
        QVERIFY(database.close());
    }
    BackupCoordinator coordinator(nullptr, m_data);
    const QSharedPointer<BackupTask> writer = coordinator.createTask();
    QVERIFY(writer->createCompressed(m_backupPath));
    QVERIFY(writer->verifyCompressedBackup(m_backupPath));
    makeData({ u"Written after the backup"_s });

    BackupHelper helper(&coordinator);
    helper.setRestoreBackupPath(m_backupPath);
    bool correctFile = false;
    helper.restoreBackupFilesTestAndPrepare(&correctFile);
    QVERIFY(correctFile);
    QCOMPARE(MaintenanceTestSupport::titles(dataPath(u"online.sqlite"_s)),
        QStringList { u"Written after the backup"_s });
    bool success = false;
    helper.restoreBackupFiles(&success);
    QVERIFY(success);
    // Nothing is left over beside the databases.
    QCOMPARE(QDir(m_data).entryList(QDir::Files | QDir::Hidden),
        (QStringList { u"monitor.sqlite"_s, u"online.sqlite"_s }));

    QCOMPARE(column(u"SELECT title FROM Documents ORDER BY id"_s),
        (QStringList { u"On Growth and Form"_s, u"The Origin of Species"_s, u"Removed"_s }));
    QCOMPARE(column(u"SELECT status || ' ' || remoteId FROM RemoteDocuments ORDER BY documentId"_s),
        (QStringList { u"ObjectCreated 0"_s, u"ObjectCreated 0"_s, u"ObjectRemoved 102"_s }));
    QCOMPARE(
        column(u"SELECT id || ' ' || status FROM Groups"_s), QStringList { u"0 ObjectModified"_s });
    QCOMPARE(column(u"SELECT status || ' ' || remoteId FROM RemoteFolders"_s),
        QStringList { u"ObjectCreated 0"_s });
    QCOMPARE(column(u"SELECT count(*) FROM Folders WHERE uuid IS NULL OR uuid = ''"_s),
        QStringList { u"0"_s });
    QCOMPARE(column(u"SELECT DISTINCT remoteUrl FROM DocumentFiles"_s), QStringList { QString() });
    QCOMPARE(column(u"SELECT status || ' ' || revision FROM RemoteFileNotes"_s),
        QStringList { u"ObjectCreated 0"_s });
    QCOMPARE(column(u"SELECT status || ' ' || revision FROM RemoteFileHighlights"_s),
        QStringList { u"ObjectRemoved 4"_s });

    // The library as it was before waits in the safety folder; nothing else is left over.
    const QStringList safety = QDir(m_data).entryList({ u"restore-2*"_s }, QDir::Dirs);
    QCOMPARE(safety.size(), 1);
    QCOMPARE(MaintenanceTestSupport::titles(dataPath(safety.first() + u"/online.sqlite"_s)),
        QStringList { u"Written after the backup"_s });
    QVERIFY(QFileInfo::exists(dataPath(safety.first() + u"/info.txt"_s)));
}

void TestBackupRestore::slotRestoreBringsBackThisAccountsFilesOnly()
{
    makeData({ u"In the slot"_s });
    QVERIFY(MaintenanceTestSupport::makeLibrary(
        dataPath(u"a@b.org@host.sqlite"_s), { u"Other account, then"_s }));
    BackupTask(m_data).createBackup();
    QVERIFY(MaintenanceTestSupport::removeLibrary(dataPath(u"a@b.org@host.sqlite"_s)));
    QVERIFY(MaintenanceTestSupport::makeLibrary(
        dataPath(u"a@b.org@host.sqlite"_s), { u"Other account, now"_s }));
    makeData({ u"Current"_s });

    BackupCoordinator coordinator(nullptr, m_data);
    BackupHelper helper(&coordinator);
    helper.setRestoreBackupPath(dataPath(u"backupSlot1"_s));
    bool correctFile = false;
    helper.restoreBackupFilesTestAndPrepare(&correctFile);
    QVERIFY(correctFile);
    bool success = false;
    helper.restoreBackupFiles(&success);
    QVERIFY(success);

    QCOMPARE(MaintenanceTestSupport::titles(dataPath(u"online.sqlite"_s)),
        QStringList { u"In the slot"_s });
    QCOMPARE(MaintenanceTestSupport::titles(dataPath(u"a@b.org@host.sqlite"_s)),
        QStringList { u"Other account, now"_s });
    QCOMPARE(column(u"SELECT status FROM RemoteDocuments"_s), QStringList { u"ObjectCreated"_s });
}

void TestBackupRestore::restoreBringsBackEveryPartOfTheDocuments_data()
{
    QTest::addColumn<bool>("fromSlot");
    QTest::newRow("zip") << false;
    QTest::newRow("slot") << true;
}

// What the user put into the library comes back whole: tags, keywords, links, notes, folders,
// files and annotations, not only the documents' titles.
void TestBackupRestore::restoreBringsBackEveryPartOfTheDocuments()
{
    QFETCH(bool, fromSlot);
    makeData({ u"On Growth and Form"_s, u"The Origin of Species"_s });
    const QStringList contents = {
        u"SELECT documentId || ' ' || tag FROM DocumentTags ORDER BY 1"_s,
        u"SELECT documentId || ' ' || keyword FROM DocumentKeywords ORDER BY 1"_s,
        u"SELECT documentId || ' ' || position || ' ' || url FROM DocumentUrls ORDER BY 1"_s,
        u"SELECT id || ' ' || note FROM Documents ORDER BY 1"_s,
        u"SELECT documentId || ' ' || folderId FROM DocumentFolders ORDER BY 1"_s,
        u"SELECT id || ' ' || name FROM Folders ORDER BY 1"_s,
        u"SELECT documentId || ' ' || hash || ' ' || unlinked FROM DocumentFiles ORDER BY 1"_s,
        u"SELECT hash || ' ' || localUrl FROM Files ORDER BY 1"_s,
        u"SELECT uuid || ' ' || documentId || ' ' || note FROM FileNotes ORDER BY 1"_s,
        // A highlight taken off and without regions goes with the repair; the others stay.
        u"SELECT uuid || ' ' || documentId FROM FileHighlights WHERE unlinked = 'false' "
        "ORDER BY 1"_s,
        u"SELECT highlightId || ' ' || page || ' ' || x1 || ' ' || y2 FROM FileHighlightRects "
        "ORDER BY 1"_s,
    };
    {
        SqliteDatabase database;
        QVERIFY(database.open(dataPath(u"online.sqlite"_s), SqliteDatabase::ReadWrite));
        const QStringList statements = {
            u"INSERT INTO DocumentTags VALUES (1, 'biology'), (1, 'Smith, J.'), (2, 'to read')"_s,
            u"INSERT INTO DocumentKeywords VALUES (2, 'Neoplasms, Experimental')"_s,
            u"INSERT INTO DocumentUrls VALUES (1, 0, 'https://example.org/a'), "
            "(1, 1, 'https://example.org/b')"_s,
            u"UPDATE Documents SET note = '<m:note>read twice</m:note>' WHERE id = 2"_s,
            u"INSERT INTO DocumentFolders VALUES (1, 1), (2, 1)"_s,
            u"INSERT INTO Files VALUES ('h1', 'file:///papers/a.pdf'), "
            "('h2', 'file:///papers/b.pdf')"_s,
            u"INSERT INTO FileHighlights (author, uuid, documentId, fileHash, createdTime, "
            "unlinked) VALUES ('me', '{kept}', 2, 'h2', '2026-01-01T00:00:00Z', 'false')"_s,
            u"INSERT INTO FileHighlightRects (highlightId, page, x1, y1, x2, y2) SELECT id, 3, "
            "0.25, 0.5, 0.75, 0.625 FROM FileHighlights WHERE uuid = '{kept}'"_s,
            u"INSERT INTO RemoteFileHighlights VALUES ('{kept}', 'ObjectUnchanged', 2)"_s,
        };
        for (const QString &statement : statements)
            QVERIFY2(SqliteUtils::exec(&database, statement), qPrintable(statement));
        QVERIFY(database.close());
    }
    QList<QStringList> before;
    for (const QString &query : contents)
        before.append(column(query));
    QVERIFY(before.at(0).size() == 3 && before.at(10).size() == 1);

    BackupCoordinator coordinator(nullptr, m_data);
    QString backup = m_backupPath;
    if (fromSlot) {
        BackupTask(m_data).createBackup();
        backup = dataPath(u"backupSlot1"_s);
    } else {
        QVERIFY(coordinator.createTask()->createCompressed(m_backupPath));
    }
    makeData({ u"Written after the backup"_s });

    BackupHelper helper(&coordinator);
    helper.setRestoreBackupPath(backup);
    bool correctFile = false;
    helper.restoreBackupFilesTestAndPrepare(&correctFile);
    QVERIFY(correctFile);
    bool success = false;
    helper.restoreBackupFiles(&success);
    QVERIFY(success);
    for (qsizetype i = 0; i < contents.size(); ++i)
        QCOMPARE(column(contents.at(i)), before.at(i));
}

void TestBackupRestore::zipOfEarlierVersionIsRestored()
{
    // Earlier versions wrote the databases alone and kept the date in the archive comment.
    makeData({ u"From an earlier version"_s });
    QVERIFY(MaintenanceTestSupport::writeZip(
        m_backupPath, { { u"online.sqlite"_s, readFile(dataPath(u"online.sqlite"_s)) } }));
    const QByteArray comment = R"({"created":"2026-03-01T09:00:00Z","documents":1})";
    zip_t *archive = zip_open(QFile::encodeName(m_backupPath).constData(), 0, nullptr);
    QVERIFY(archive);
    zip_set_archive_comment(archive, comment.constData(), zip_uint16_t(comment.size()));
    QCOMPARE(zip_close(archive), 0);
    makeData({ u"Current"_s });

    BackupTask task(m_data);
    QVERIFY(task.restoreTestAndPrepare(m_backupPath));
    QCOMPARE(task.backupCreationDate(task.restoreFolderPath()),
        QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).toLocalTime());
    task.setRestorePath(m_backupPath);
    QVERIFY(task.restore());
    QCOMPARE(MaintenanceTestSupport::titles(dataPath(u"online.sqlite"_s)),
        QStringList { u"From an earlier version"_s });
}

void TestBackupRestore::badBackupChangesNothing_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<Damage>("damage");

    const QByteArray library = m_libraryBytes;
    QByteArray brokenPage = library;
    brokenPage.replace(4096, 200, QByteArray(200, '\xff'));
    const QPair<QString, QByteArray> info = { u"info.txt"_s, "Mon Mar 2 10:00:00 2026" };

    QTest::newRow("not a zip") << Entries {} << Damage::NotZip;
    QTest::newRow("truncated zip")
        << Entries { { u"online.sqlite"_s, library }, info } << Damage::Truncate;
    QTest::newRow("damaged entry data")
        << Entries { { u"online.sqlite"_s, library }, info } << Damage::FlipByteInData;
    QTest::newRow("entry climbs out")
        << Entries { { u"online.sqlite"_s, library }, info, { u"../evil.sqlite"_s, library } }
        << Damage::None;
    QTest::newRow("absolute entry")
        << Entries { { m_root.filePath(u"evil.sqlite"_s), library }, info } << Damage::None;
    QTest::newRow("entry in a folder")
        << Entries { { u"sub/online.sqlite"_s, library }, info } << Damage::None;
    QTest::newRow("folder entry") << Entries { { u"online.sqlite"_s, library }, info,
        { u"extra.sqlite/"_s, {} } }
                                  << Damage::None;
    QTest::newRow("not a database name") << Entries { { u"online.sqlite"_s, library }, info,
        { u"autorun.sh"_s, "rm -rf ~" } } << Damage::None;
    QTest::newRow("names differing in case")
        << Entries { { u"online.sqlite"_s, library }, { u"ONLINE.sqlite"_s, library }, info }
        << Damage::None;
    QTest::newRow("empty library") << Entries { { u"online.sqlite"_s, {} }, info } << Damage::None;
    QTest::newRow("garbage database")
        << Entries { { u"online.sqlite"_s, "not a database" }, info } << Damage::None;
    QTest::newRow("corrupt database page")
        << Entries { { u"monitor.sqlite"_s, library }, { u"online.sqlite"_s, brokenPage }, info }
        << Damage::None;
    QTest::newRow("another account's backup")
        << Entries { { u"a@b.org@host.sqlite"_s, library }, info } << Damage::None;
    QTest::newRow("no date") << Entries { { u"online.sqlite"_s, library } } << Damage::None;
}

void TestBackupRestore::badBackupChangesNothing()
{
    QFETCH(Entries, entries);
    QFETCH(Damage, damage);

    makeData({ u"Kept"_s });
    if (damage == Damage::NotZip) {
        QVERIFY(writeFile(m_backupPath, "PK but not really a zip file"));
    } else {
        QVERIFY(MaintenanceTestSupport::writeZip(m_backupPath, entries));
        QByteArray bytes = readFile(m_backupPath);
        if (damage == Damage::Truncate)
            bytes.truncate(bytes.size() / 2);
        else if (damage == Damage::FlipByteInData)
            bytes[bytes.size() / 4] = char(bytes.at(bytes.size() / 4) ^ 0x5a);
        QVERIFY(writeFile(m_backupPath, bytes));
    }
    const auto rootBefore = MaintenanceTestSupport::folderState(m_root.path());
    BackupCoordinator coordinator(nullptr, m_data);

    BackupHelper helper(&coordinator);
    helper.setRestoreBackupPath(m_backupPath);
    bool correctFile = true;
    helper.restoreBackupFilesTestAndPrepare(&correctFile);
    QVERIFY(!correctFile);
    bool success = true;
    helper.restoreBackupFiles(&success);
    QVERIFY(!success);

    QCOMPARE(MaintenanceTestSupport::folderState(m_root.path()), rootBefore);
}

void TestBackupRestore::failedCleaningRefusesTheBackup_data()
{
    QTest::addColumn<QString>("trigger");

    QTest::newRow("groups") << u"BEFORE DELETE ON Groups"_s;
    QTest::newRow("folders") << u"BEFORE UPDATE ON RemoteFolders"_s;
    QTest::newRow("documents") << u"BEFORE UPDATE ON RemoteDocuments"_s;
    QTest::newRow("files") << u"BEFORE UPDATE ON DocumentFiles"_s;
    QTest::newRow("notes") << u"BEFORE UPDATE ON RemoteFileNotes"_s;
}

void TestBackupRestore::failedCleaningRefusesTheBackup()
{
    QFETCH(QString, trigger);

    makeData({ u"In the backup"_s, u"Removed"_s });
    {
        SqliteDatabase database;
        QVERIFY(database.open(dataPath(u"online.sqlite"_s), SqliteDatabase::ReadWrite));
        QVERIFY(SqliteUtils::exec(&database,
            u"CREATE TRIGGER Refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s.arg(trigger)));
        QVERIFY(database.close());
    }
    QVERIFY(BackupTask(m_data).createCompressed(m_backupPath));
    const auto before = MaintenanceTestSupport::folderState(m_data);

    BackupTask task(m_data);
    QVERIFY(!task.restoreTestAndPrepare(m_backupPath));

    QVERIFY(!QFileInfo::exists(task.restoreFolderPath()));
    QCOMPARE(MaintenanceTestSupport::folderState(m_data), before);
}

void TestBackupRestore::failedMovePutsPreviousFilesBack_data()
{
    QTest::addColumn<int>("failingMove");
    QTest::addColumn<bool>("canExchange");
    // Per database: the prepared file exchanged with the current one, then the current one
    // aside.
    QTest::newRow("first exchange") << 1 << true;
    QTest::newRow("first aside after its exchange") << 2 << true;
    QTest::newRow("second exchange") << 3 << true;
    QTest::newRow("second aside after its exchange") << 4 << true;
    // Without exchanges: the current file aside, then the prepared one into place.
    QTest::newRow("first aside") << 1 << false;
    QTest::newRow("first into place") << 2 << false;
    QTest::newRow("second aside") << 3 << false;
    QTest::newRow("second into place") << 4 << false;
}

void TestBackupRestore::failedMovePutsPreviousFilesBack()
{
    QFETCH(int, failingMove);
    QFETCH(bool, canExchange);

    makeData({ u"In the backup"_s });
    QVERIFY(BackupTask(m_data).createCompressed(m_backupPath));
    makeData({ u"Current"_s });
    QVERIFY(BackupTask(m_data).restoreTestAndPrepare(m_backupPath));
    const auto before = topLevelState();

    FailingBackupTask task(m_data, failingMove, canExchange);
    task.setRestorePath(m_backupPath);
    QVERIFY(!task.restore());

    QCOMPARE(topLevelState(), before);
    QCOMPARE(
        MaintenanceTestSupport::titles(dataPath(u"online.sqlite"_s)), QStringList { u"Current"_s });
}

// A restore stopped at any moment (the program killed, the power gone) leaves each database in
// the data folder, the current one or the restored one: a library that was moved aside before
// its replacement came left an empty library at the next start.
void TestBackupRestore::stoppedRestoreLeavesEveryDatabaseInPlace()
{
    makeData({ u"In the backup"_s });
    QVERIFY(BackupTask(m_data).createCompressed(m_backupPath));
    makeData({ u"Current"_s });
    QVERIFY(BackupTask(m_data).restoreTestAndPrepare(m_backupPath));
    const QStringList databases = topLevelState().keys();
    QCOMPARE(databases, (QStringList { u"monitor.sqlite"_s, u"online.sqlite"_s }));

    WatchedBackupTask task(m_data, databases);
    task.setRestorePath(m_backupPath);
    QVERIFY(task.restore());
    QCOMPARE(task.missing, QStringList());
    QCOMPARE(MaintenanceTestSupport::titles(dataPath(u"online.sqlite"_s)),
        QStringList { u"In the backup"_s });
}

void TestBackupRestore::restoreKilledBetweenDatabasesIsFinishedAtStart_data()
{
    QTest::addColumn<bool>("canExchange");
    QTest::newRow("exchanged") << true;
    QTest::newRow("moved") << false;
}

// The databases of a library belong together: a restore killed after it put one of them in
// place, and not the other, must not leave the restored library with the current watched
// folders, or the other way round, at the next start.
void TestBackupRestore::restoreKilledBetweenDatabasesIsFinishedAtStart()
{
    QFETCH(bool, canExchange);
    const auto makeMonitor = [this](const QString &title) {
        return MaintenanceTestSupport::removeLibrary(dataPath(u"monitor.sqlite"_s))
            && MaintenanceTestSupport::makeLibrary(dataPath(u"monitor.sqlite"_s), { title });
    };
    makeData({ u"In the backup"_s });
    QVERIFY(makeMonitor(u"Watched in the backup"_s));
    QVERIFY(BackupTask(m_data).createCompressed(m_backupPath));
    makeData({ u"Current"_s });
    QVERIFY(makeMonitor(u"Watched now"_s));
    QVERIFY(BackupTask(m_data).restoreTestAndPrepare(m_backupPath));

    const QString kills = m_root.filePath(QFileInfo(m_data).fileName() + u"-kills"_s);
    KilledBackupTask task(m_data, kills, canExchange);
    task.setRestorePath(m_backupPath);
    QVERIFY(task.restore());
    QVERIFY(task.leftBehind.size() >= 2);

    const QStringList restored { u"In the backup"_s, u"Watched in the backup"_s };
    const QStringList previous { u"Current"_s, u"Watched now"_s };
    for (const QString &folder : std::as_const(task.leftBehind)) {
        QVERIFY2(BackupTask(folder).finishInterruptedRestore(), qPrintable(folder));
        const QDir data(folder);
        const QStringList library
            = MaintenanceTestSupport::titles(data.filePath(u"online.sqlite"_s))
            + MaintenanceTestSupport::titles(data.filePath(u"monitor.sqlite"_s));
        QVERIFY2(library == restored || library == previous,
            qPrintable(folder + u": "_s + library.join(u", "_s)));
        // The library replaced is kept whole.
        if (library == restored) {
            const QStringList safety = data.entryList({ u"restore-2*"_s }, QDir::Dirs);
            QCOMPARE(safety.size(), 1);
            const QDir kept(data.filePath(safety.first()));
            QCOMPARE(MaintenanceTestSupport::titles(kept.filePath(u"online.sqlite"_s))
                    + MaintenanceTestSupport::titles(kept.filePath(u"monitor.sqlite"_s)),
                previous);
        }
        // A second start finds nothing left to do.
        const auto state = MaintenanceTestSupport::folderState(folder);
        QVERIFY(BackupTask(folder).finishInterruptedRestore());
        QCOMPARE(MaintenanceTestSupport::folderState(folder), state);
    }
    QVERIFY(QDir(kills).removeRecursively());
}

void TestBackupRestore::unfinishedRestoreKeepsTheLibraryItReplaced_data()
{
    QTest::addColumn<bool>("startFailed");
    QTest::newRow("in the same session") << false;
    QTest::newRow("after a start that could not finish it") << true;
}

// A restore whose swap failed and whose putting back failed too leaves the library it replaced
// in "restore-temp", for the next start to set aside: another restore begun meanwhile emptied
// that folder and, with it, the only copy of that library.
void TestBackupRestore::unfinishedRestoreKeepsTheLibraryItReplaced()
{
    QFETCH(bool, startFailed);
    const QStringList databases { u"online.sqlite"_s, u"monitor.sqlite"_s };
    const auto makeMonitor = [this](const QString &title) {
        return MaintenanceTestSupport::removeLibrary(dataPath(u"monitor.sqlite"_s))
            && MaintenanceTestSupport::makeLibrary(dataPath(u"monitor.sqlite"_s), { title });
    };
    // What "restore-temp" holds of the library from before the restore.
    const auto previousInWorkingFolder = [this, &databases] {
        QStringList titles;
        for (const QString &name : databases)
            titles += MaintenanceTestSupport::titles(dataPath(u"restore-temp/"_s + name));
        return titles.filter(u" now"_s);
    };

    makeData({ u"In the backup"_s });
    QVERIFY(makeMonitor(u"Watched in the backup"_s));
    QVERIFY(BackupTask(m_data).createCompressed(m_backupPath));
    makeData({ u"Used now"_s });
    QVERIFY(makeMonitor(u"Watched now"_s));
    QVERIFY(BackupTask(m_data).restoreTestAndPrepare(m_backupPath));
    // The first database is exchanged; setting the replaced one aside fails, and so does every
    // move back.
    FailingBackupTask failing(m_data, 2, true, true);
    failing.setRestorePath(m_backupPath);
    QVERIFY(!failing.restore());
    const QStringList previous = previousInWorkingFolder();
    QCOMPARE(previous.size(), 1);
    if (startFailed) {
        // The safety folder that the unfinished restore names is gone.
        for (const QString &folder : QDir(m_data).entryList({ u"restore-2*"_s }, QDir::Dirs))
            QVERIFY(QDir(dataPath(folder)).removeRecursively());
        QVERIFY(!BackupTask(m_data).finishInterruptedRestore());
    }
    const auto before = MaintenanceTestSupport::folderState(m_data);

    BackupCoordinator coordinator(nullptr, m_data);
    BackupHelper helper(&coordinator);
    QSignalSpy refused(&helper, &BackupHelper::preparationFailed);
    helper.setRestoreBackupPath(m_backupPath);
    bool correctFile = true;
    helper.restoreBackupFilesTestAndPrepare(&correctFile);
    QVERIFY(!correctFile);
    QCOMPARE(refused.size(), 1);
    bool success = true;
    helper.restoreBackupFiles(&success);
    QVERIFY(!success);

    QCOMPARE(MaintenanceTestSupport::folderState(m_data), before);
    QCOMPARE(previousInWorkingFolder(), previous);
}

void TestBackupRestore::restoresOfOneSecondKeepEachSafetyCopy()
{
    makeData({ u"In the backup"_s });
    QVERIFY(BackupTask(m_data).createCompressed(m_backupPath));
    makeData({ u"Before the restores"_s });
    const QDateTime moment(QDate(2026, 3, 2), QTime(10, 0, 0));
    for (int i = 0; i < 2; ++i) {
        BackupTask task(m_data, [moment] { return moment; });
        QVERIFY(task.restoreTestAndPrepare(m_backupPath));
        task.setRestorePath(m_backupPath);
        QVERIFY(task.restore());
    }

    // The second restore replaced the first one's library; the one from before both survives.
    QStringList kept;
    for (const QString &folder : QDir(m_data).entryList({ u"restore-2*"_s }, QDir::Dirs))
        kept += MaintenanceTestSupport::titles(dataPath(folder + u"/online.sqlite"_s));
    kept.sort();
    QCOMPARE(kept, (QStringList { u"Before the restores"_s, u"In the backup"_s }));
}

void TestBackupRestore::serverStepRunsOnlyAfterLocalRestore()
{
    makeData({ u"In the backup"_s });
    BackupCoordinator coordinator(nullptr, m_data);
    QVERIFY(coordinator.createTask()->createCompressed(m_backupPath));
    makeData({ u"Current"_s });

    QStringList titlesSeenByServerStep;
    BackupHelper helper(&coordinator);
    helper.setServerReconciliation([&] {
        titlesSeenByServerStep = MaintenanceTestSupport::titles(dataPath(u"online.sqlite"_s));
        return false;
    });
    helper.setRestoreBackupPath(m_root.filePath(u"missing.zip"_s));
    bool success = true;
    helper.restoreBackupFilesTestAndPrepare(&success);
    QVERIFY(!success);
    helper.restoreBackupFiles(&success);
    QVERIFY(!success);
    QVERIFY(titlesSeenByServerStep.isEmpty());

    helper.setRestoreBackupPath(m_backupPath);
    helper.restoreBackupFilesTestAndPrepare(&success);
    QVERIFY(success);
    helper.restoreBackupFiles(&success);
    QCOMPARE(titlesSeenByServerStep, QStringList { u"In the backup"_s });
    QVERIFY2(!success, "a failed server step is no successful restore");
}

void TestBackupRestore::cancelledPreparationChangesNothing_data()
{
    QTest::addColumn<bool>("zip");
    QTest::newRow("slot") << false;
    QTest::newRow("zip") << true;
}

void TestBackupRestore::cancelledPreparationChangesNothing()
{
    QFETCH(bool, zip);

    makeData({ u"In the backup"_s });
    BackupCoordinator coordinator(nullptr, m_data);
    if (zip)
        QVERIFY(coordinator.createTask()->createCompressed(m_backupPath));
    else
        coordinator.createTask()->createBackup();
    makeData({ u"Current"_s });
    const auto before = MaintenanceTestSupport::folderState(m_data);

    BackupHelper helper(&coordinator);
    helper.setRestoreBackupPath(zip ? m_backupPath : dataPath(u"backupSlot1"_s));
    // The preparation runs off this thread: its progress arrives while the call still waits,
    // and a cancel given then is obeyed.
    bool returned = false;
    QList<int> seenWhileRunning;
    connect(&helper, &BackupHelper::progressChanged, this, [&](int percent) {
        if (returned)
            return;
        seenWhileRunning.append(percent);
        helper.cancel();
    });
    bool correctFile = true;
    helper.restoreBackupFilesTestAndPrepare(&correctFile);
    returned = true;

    QVERIFY(!seenWhileRunning.isEmpty());
    QVERIFY(!correctFile);
    QVERIFY(helper.wasCancelled());
    QCOMPARE(MaintenanceTestSupport::folderState(m_data), before);
    QVERIFY(!QFileInfo::exists(dataPath(u"restore-temp"_s)));
    bool success = true;
    helper.restoreBackupFiles(&success);
    QVERIFY(!success);
    QCOMPARE(
        MaintenanceTestSupport::titles(dataPath(u"online.sqlite"_s)), QStringList { u"Current"_s });
}

void TestBackupRestore::slotDatabaseWithJournalIsReadThroughSqlite()
{
    makeData({ u"In the slot"_s });
    BackupTask(m_data).createBackup();
    makeData({ u"Current"_s });
    // Something opened the slot's copy and wrote to it in WAL mode: the change is in the
    // journal beside the file, not in the file's own bytes.
    sqlite3 *slot = nullptr;
    QCOMPARE(sqlite3_open(
                 QFile::encodeName(dataPath(u"backupSlot1/online.sqlite"_s)).constData(), &slot),
        SQLITE_OK);
    const auto closeSlot = qScopeGuard([slot] { sqlite3_close(slot); });
    QCOMPARE(sqlite3_exec(slot,
                 "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                 "UPDATE Documents SET title = 'Changed in the slot'",
                 nullptr, nullptr, nullptr),
        SQLITE_OK);
    QVERIFY(QFileInfo(dataPath(u"backupSlot1/online.sqlite-wal"_s)).size() > 0);
    QVERIFY(!readFile(dataPath(u"backupSlot1/online.sqlite"_s)).contains("Changed in the slot"));

    BackupCoordinator coordinator(nullptr, m_data);
    BackupHelper helper(&coordinator);
    helper.setRestoreBackupPath(dataPath(u"backupSlot1"_s));
    bool correctFile = false;
    helper.restoreBackupFilesTestAndPrepare(&correctFile);
    QVERIFY(correctFile);
    bool success = false;
    helper.restoreBackupFiles(&success);
    QVERIFY(success);

    QCOMPARE(MaintenanceTestSupport::titles(dataPath(u"online.sqlite"_s)),
        QStringList { u"Changed in the slot"_s });
}

void TestBackupRestore::entryIsNeverWrittenPastItsRecordedSize()
{
    // 8 MiB that deflate to a few kilobytes, in an entry that records 100 000 bytes.
    QVERIFY(MaintenanceTestSupport::writeZip(m_backupPath,
        { { u"online.sqlite"_s, QByteArray(8 * 1024 * 1024, 'a') },
            { u"info.txt"_s, "Mon Mar 2 10:00:00 2026" } }));
    QByteArray zip = readFile(m_backupPath);
    QVERIFY(zip.size() < 100000);
    QVERIFY(recordFirstEntrySize(&zip, 100000));
    QVERIFY(writeFile(m_backupPath, zip));

    QTemporaryDir target;
    QVERIFY(target.isValid());
    const QString written = QDir(target.path()).filePath(u"online.sqlite"_s);
    qint64 largest = 0;
    const auto watch = [&] {
        largest = qMax(largest, QFileInfo(written).size());
        return false;
    };
    BackupArchive::Failure failure = BackupArchive::Failure::None;
    QVERIFY(!BackupArchive::extractVerified(
        m_backupPath, target.path(), qint64(1) << 40, watch, &failure));
    QCOMPARE(failure, BackupArchive::Failure::Damaged);
    watch();
    QVERIFY2(largest <= 100000, qPrintable(QString::number(largest)));
}

void TestBackupRestore::backupLargerThanTheFreeSpaceChangesNothing_data()
{
    QTest::addColumn<bool>("zip");
    QTest::newRow("slot") << false;
    QTest::newRow("zip") << true;
}

void TestBackupRestore::backupLargerThanTheFreeSpaceChangesNothing()
{
    QFETCH(bool, zip);

    makeData({ u"In the backup"_s });
    if (zip)
        QVERIFY(BackupTask(m_data).createCompressed(m_backupPath));
    else
        BackupTask(m_data).createBackup();
    makeData({ u"Current"_s });
    const auto before = MaintenanceTestSupport::folderState(m_data);
    const QString backup = zip ? m_backupPath : dataPath(u"backupSlot1"_s);

    // Room for the library alone, not for it and the watched-folder database beside it.
    const qint64 library = QFileInfo(dataPath(u"online.sqlite"_s)).size();
    SmallDiskBackupTask task(m_data, library + 1024);
    QVERIFY(!task.restoreTestAndPrepare(backup));
    QCOMPARE(task.restoreFailure(), BackupTask::RestoreFailure::NoSpace);
    QCOMPARE(MaintenanceTestSupport::folderState(m_data), before);

    SmallDiskBackupTask roomy(m_data, qint64(1) << 40);
    QVERIFY(roomy.restoreTestAndPrepare(backup));
}

void TestBackupRestore::unsoundSlotLibraryChangesNothing_data()
{
    QTest::addColumn<QByteArray>("library");

    QByteArray brokenPage = m_libraryBytes;
    brokenPage.replace(4096, 200, QByteArray(200, '\xff'));
    const QByteArray indexOutOfStep = withIndexOutOfStep(m_libraryBytes);
    QVERIFY(!indexOutOfStep.isEmpty());
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("garbage") << QByteArray("not a database");
    QTest::newRow("corrupt page") << brokenPage;
    // Only the full check finds this; the quick one passes it.
    QTest::newRow("index out of step with its table") << indexOutOfStep;
}

void TestBackupRestore::unsoundSlotLibraryChangesNothing()
{
    QFETCH(QByteArray, library);

    makeData({ u"Kept"_s });
    BackupTask(m_data).createBackup();
    QVERIFY(writeFile(dataPath(u"backupSlot1/online.sqlite"_s), library));
    const auto before = MaintenanceTestSupport::folderState(m_data);

    BackupCoordinator coordinator(nullptr, m_data);
    BackupHelper helper(&coordinator);
    QSignalSpy refused(&helper, &BackupHelper::preparationFailed);
    helper.setRestoreBackupPath(dataPath(u"backupSlot1"_s));
    bool correctFile = true;
    helper.restoreBackupFilesTestAndPrepare(&correctFile);
    QVERIFY(!correctFile);
    QCOMPARE(refused.count(), 1);
    QVERIFY2(refused.first().first().toString().contains(u"Nothing has been changed"_s),
        qPrintable(refused.first().first().toString()));
    QCOMPARE(MaintenanceTestSupport::folderState(m_data), before);
    QCOMPARE(
        MaintenanceTestSupport::titles(dataPath(u"online.sqlite"_s)), QStringList { u"Kept"_s });
}

void TestBackupRestore::sharedGroupsGoWithTheirFoldersAndDocuments()
{
    makeData({ u"Personal"_s, u"Team paper"_s, u"Also in the team"_s });
    {
        SqliteDatabase database;
        QVERIFY(database.open(dataPath(u"online.sqlite"_s), SqliteDatabase::ReadWrite));
        const QStringList statements = {
            // Documents 2 and 3 belong to the shared group 5, with its folder and sub-folder.
            u"UPDATE RemoteDocuments SET groupId = 5 WHERE documentId IN (2, 3)"_s,
            u"INSERT INTO Folders (id, uuid, name, parentId, access, syncPolicy, "
            "downloadFilesPolicy, uploadFilesPolicy) VALUES (2, '{team}', 'Team', NULL, 'a', 's', "
            "0, 0), (3, '{sub}', 'Team sub', 2, 'a', 's', 0, 0)"_s,
            u"INSERT INTO RemoteFolders VALUES (2, 71, 0, 5, 'ObjectUnchanged', 1)"_s,
            u"INSERT INTO DocumentFolders VALUES (2, 2), (3, 3), (1, 1)"_s,
            u"INSERT INTO DocumentContributors (documentId, contribution, lastName) VALUES "
            "(1, 'author', 'Here'), (2, 'author', 'There')"_s,
            u"INSERT INTO Files (hash, localUrl) VALUES ('h1', 'file:///p.pdf'), ('h2', "
            "'file:///t.pdf')"_s,
        };
        for (const QString &statement : statements)
            QVERIFY2(SqliteUtils::exec(&database, statement), qPrintable(statement));
        QVERIFY(database.close());
    }
    QVERIFY(BackupTask(m_data).createCompressed(m_backupPath));
    makeData({ u"Current"_s });

    BackupTask task(m_data);
    QVERIFY(task.restoreTestAndPrepare(m_backupPath));
    task.setRestorePath(m_backupPath);
    QVERIFY(task.restore());

    QCOMPARE(column(u"SELECT title FROM Documents ORDER BY id"_s), QStringList { u"Personal"_s });
    QCOMPARE(column(u"SELECT name FROM Folders ORDER BY id"_s), QStringList { u"Reading"_s });
    QCOMPARE(column(u"SELECT documentId || ' ' || folderId FROM DocumentFolders"_s),
        QStringList { u"1 1"_s });
    QCOMPARE(column(u"SELECT DISTINCT groupId FROM RemoteDocuments"_s), QStringList { u"0"_s });
    QCOMPARE(column(u"SELECT folderId FROM RemoteFolders"_s), QStringList { u"1"_s });
    QCOMPARE(column(u"SELECT lastName FROM DocumentContributors"_s), QStringList { u"Here"_s });
    QCOMPARE(column(u"SELECT DISTINCT documentId FROM DocumentFiles"_s), QStringList { u"1"_s });
    QCOMPARE(column(u"SELECT hash FROM Files"_s), QStringList { u"h1"_s });
    QCOMPARE(column(u"SELECT id FROM Groups"_s), QStringList { u"0"_s });
}

void TestBackupRestore::slotOfAnOlderSchemaIsRestoredWhole_data()
{
    QTest::addColumn<int>("version");
    for (int version : { 13, 24, 36, 41, 53, 59, 64 })
        QTest::newRow(qPrintable(u"schema %1"_s.arg(version))) << version;
}

// A slot kept from before an upgrade of the program holds a library in the layout of its time.
void TestBackupRestore::slotOfAnOlderSchemaIsRestoredWhole()
{
    QFETCH(int, version);
    makeData({ u"Current"_s });
    const QString slot = dataPath(u"backupSlot3"_s);
    QVERIFY(QDir().mkpath(slot));
    const QString script
        = QFINDTESTDATA(u"data/schema-%1.sql"_s.arg(version, 2, 10, QLatin1Char('0')));
    QCOMPARE(UpgradeTestSupport::runSqlite(
                 QDir(slot).filePath(u"online.sqlite"_s), QString::fromUtf8(readFile(script))),
        QString());
    QVERIFY(writeFile(QDir(slot).filePath(u"info.txt"_s),
        QDateTime::currentDateTime().addDays(-2).toString(Qt::TextDate).toLocal8Bit()));

    BackupTask task(m_data);
    QVERIFY(task.restoreTestAndPrepare(slot));
    task.setRestorePath(slot);
    QVERIFY(task.restore());

    QCOMPARE(column(u"SELECT id || ' ' || title FROM Documents ORDER BY id"_s),
        (QStringList { u"1 First paper"_s, u"2 Second paper"_s }));
    QCOMPARE(
        column(u"SELECT abstract FROM Documents WHERE id = 1"_s), QStringList { u"Bell here"_s });
    QCOMPARE(column(u"SELECT documentId || ' ' || tag FROM DocumentTags"_s),
        QStringList { u"1 engines"_s });
    QCOMPARE(column(u"SELECT id || ' ' || parentId FROM Folders ORDER BY id"_s),
        (QStringList { u"1 0"_s, u"2 1"_s }));
    QCOMPARE(column(u"SELECT documentId || ' ' || folderId FROM DocumentFolders ORDER BY 1"_s),
        (QStringList { u"1 1"_s, u"2 2"_s }));
    QCOMPARE(
        column(u"SELECT documentId || ' ' || substr(hash, 1, 1) FROM DocumentFiles ORDER BY 1"_s),
        (QStringList { u"1 a"_s, u"2 b"_s }));
    QCOMPARE(column(u"SELECT count(*) FROM Files"_s), QStringList { u"2"_s });
    QCOMPARE(column(u"SELECT count(*) FROM FileNotes"_s),
        QStringList { version < 27 ? u"0"_s : u"1"_s });
    QCOMPARE(column(u"SELECT count(*) FROM FileHighlights"_s),
        QStringList { version < 27 ? u"0"_s
                : version < 64     ? u"1"_s
                                   : u"2"_s });
}

QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_BackupRestore.moc"
