#include <common/TemporaryDatabase.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteBackgroundCheckpointer.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The operating-system layer of SQLite, wrapped while it is alive: it remembers the thread of
// every sync of a log file.
class LogSyncRecorder
{
public:
    LogSyncRecorder()
    {
        s_recorder = this;
        m_base = sqlite3_vfs_find(nullptr);
        m_vfs = *m_base;
        m_vfs.zName = "logSyncRecorder";
        m_vfs.szOsFile = int(sizeof(File)) + m_base->szOsFile;
        m_vfs.xOpen = &open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~LogSyncRecorder()
    {
        sqlite3_vfs_unregister(&m_vfs);
        s_recorder = nullptr;
    }
    // Called on the thread of each sync of a log file, before it.
    void setBeforeSync(std::function<void()> beforeSync) { m_beforeSync = std::move(beforeSync); }
    // The threads of the log's syncs since the last call.
    QList<Qt::HANDLE> takeSyncThreads()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_syncThreads, {});
    }

private:
    struct File
    {
        sqlite3_file file;
        sqlite3_file *real;
        bool log;
    };

    static sqlite3_file *real(sqlite3_file *file) { return reinterpret_cast<File *>(file)->real; }

    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *out)
    {
        auto *own = reinterpret_cast<File *>(file);
        own->real = reinterpret_cast<sqlite3_file *>(own + 1);
        own->log = flags & SQLITE_OPEN_WAL;
        own->file.pMethods = nullptr;
        sqlite3_vfs *base = s_recorder->m_base;
        const int result = base->xOpen(base, name, own->real, flags, out);
        if (own->real->pMethods)
            own->file.pMethods = &s_methods;
        return result;
    }

    static int sync(sqlite3_file *file, int flags)
    {
        if (reinterpret_cast<File *>(file)->log) {
            if (s_recorder->m_beforeSync)
                s_recorder->m_beforeSync();
            std::lock_guard lock(s_recorder->m_mutex);
            s_recorder->m_syncThreads.append(QThread::currentThreadId());
        }
        return real(file)->pMethods->xSync(real(file), flags);
    }

    static const sqlite3_io_methods s_methods;
    static inline LogSyncRecorder *s_recorder = nullptr;
    sqlite3_vfs *m_base = nullptr;
    sqlite3_vfs m_vfs {};
    std::function<void()> m_beforeSync;
    std::mutex m_mutex;
    QList<Qt::HANDLE> m_syncThreads;
};

// Every other call goes to the real file as it is.
const sqlite3_io_methods LogSyncRecorder::s_methods = {
    3,
    [](sqlite3_file *file) {
        const int result = real(file)->pMethods->xClose(real(file));
        file->pMethods = nullptr;
        return result;
    },
    [](sqlite3_file *f, void *b, int n, sqlite3_int64 o) {
        return real(f)->pMethods->xRead(real(f), b, n, o);
    },
    [](sqlite3_file *f, const void *b, int n, sqlite3_int64 o) {
        return real(f)->pMethods->xWrite(real(f), b, n, o);
    },
    [](sqlite3_file *f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
    &LogSyncRecorder::sync,
    [](sqlite3_file *f, sqlite3_int64 *size) {
        return real(f)->pMethods->xFileSize(real(f), size);
    },
    [](sqlite3_file *f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file *f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file *f, int *out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file *f, int op, void *arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    },
    [](sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file *f, int region, int size, int extend, void volatile **out) {
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
    },
    [](sqlite3_file *f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    },
    [](sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file *f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); },
    [](sqlite3_file *f, sqlite3_int64 o, int n, void **out) {
        return real(f)->pMethods->xFetch(real(f), o, n, out);
    },
    [](sqlite3_file *f, sqlite3_int64 o, void *p) {
        return real(f)->pMethods->xUnfetch(real(f), o, p);
    },
};

// Adds count rows of 3,000 random bytes to the table t in one transaction: about a page each.
bool addBlobRows(SqliteDatabase *database, int count)
{
    database->startTransaction();
    const bool added = SqliteUtils::exec(database,
        u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO t (b) SELECT randomblob(3000) FROM n"_s.arg(count));
    return database->endTransaction() && added;
}

// Opens path as a new library of one table of blobs, "t", as addBlobRows fills it.
bool openBlobTable(SqliteDatabase *database, const QString &path)
{
    return database->open(path, SqliteDatabase::ReadWrite | SqliteDatabase::Create)
        && SqliteUtils::exec(database, u"CREATE TABLE t (id INTEGER PRIMARY KEY, b BLOB)"_s);
}

// Opens a reader of path that holds a snapshot taken before any row of "t": the log's copies
// end there until its transaction ends.
bool holdEmptySnapshot(SqliteDatabase *reader, const QString &path)
{
    if (!reader->open(path, SqliteDatabase::ReadWrite))
        return false;
    reader->startTransaction();
    return SqliteUtils::queryResultOneData(reader, u"SELECT count(*) FROM t"_s).toInt() == 0;
}

// How many times the log at path started again from its beginning, as its header tells.
quint32 logRestarts(const QString &path)
{
    QFile log(path + u"-wal"_s);
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = log.read(16);
    return header.size() < 16 ? 0 : qFromBigEndian<quint32>(header.constData() + 12);
}

} // namespace

class TestSqliteDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openConfiguresConnection_data();
    void openConfiguresConnection();
    void openFailureKeepsHandleWithoutPath();
    void transactionStatementsSent_data();
    void transactionStatementsSent();
    void rolledBackTransactionLeavesNothingAndConnectionUsable();
    void failedCommitIsRolledBack();
    void writeLockProbe();
    void refusedProbeKeepsNoLock();
    void closeWithActiveQuery();
    void autoTransactionWrapsWrites();
    void backgroundCheckpoints_data();
    void backgroundCheckpoints();
    void logStartsAgainOffTheWritingThread_data();
    void logStartsAgainOffTheWritingThread();
    void logStartsAgainAfterCopyNobodyWaitedFor_data();
    void logStartsAgainAfterCopyNobodyWaitedFor();
    void copyWaitedForOutlastsReader_data();
    void copyWaitedForOutlastsReader();
    void longReaderHoldsWriterOnce();
    void longLogNoCopyTakesIsHandedToOne();
    void longLogKeptShortIsHandedOverOnceACommit();
    void longRestAtTheBoundIsCopiedOffTheWritingThread();
    void memoryNotCounted();
};

void TestSqliteDatabase::openConfiguresConnection_data()
{
    QTest::addColumn<bool>("inMemory");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("journalMode");
    QTest::addColumn<int>("synchronous");

    QTest::newRow("file, read-write") << false << false << u"wal"_s << 1;
    QTest::newRow("file, read-only keeps defaults") << false << true << u"delete"_s << 2;
    QTest::newRow("in memory") << true << false << u"memory"_s << 1;
}

void TestSqliteDatabase::openConfiguresConnection()
{
    QFETCH(bool, inMemory);
    QFETCH(bool, readOnly);
    QFETCH(QString, journalMode);
    QFETCH(int, synchronous);

    QTemporaryDir directory;
    const QString path = inMemory ? u":memory:"_s : directory.filePath(u"db.sqlite"_s);
    if (readOnly) {
        SqliteDatabase creator;
        QVERIFY(creator.open(path, SqliteDatabase::ReadWrite | SqliteDatabase::Create));
        QVERIFY(SqliteUtils::exec(&creator, u"PRAGMA journal_mode = DELETE"_s));
    }

    SqliteDatabase database;
    const SqliteDatabase::OpenFlags flags = readOnly
        ? SqliteDatabase::OpenFlags(SqliteDatabase::ReadOnly)
        : SqliteDatabase::ReadWrite | SqliteDatabase::Create;
    QVERIFY(database.open(path, flags));
    QCOMPARE(database.filePath(), path);
    auto pragma = [&](const char *name) {
        return SqliteUtils::queryResultOneData(&database, u"PRAGMA "_s + QLatin1String(name));
    };
    QCOMPARE(pragma("foreign_keys").toInt(), 1);
    QCOMPARE(pragma("journal_mode").toString(), journalMode);
    QCOMPARE(pragma("synchronous").toInt(), synchronous);
    QCOMPARE(pragma("busy_timeout").toInt(), SqliteDatabase::BusyTimeoutMs);
}

void TestSqliteDatabase::openFailureKeepsHandleWithoutPath()
{
    QTemporaryDir directory;
    const QString path = directory.filePath(u"missing/db.sqlite"_s);
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(u"^Error in open database \".+\" : \""_s
            + QRegularExpression::escape(path) + u"\"$"_s));
    SqliteDatabase database;
    QVERIFY(!database.open(path, SqliteDatabase::ReadWrite | SqliteDatabase::Create));
    QVERIFY(database.isOpen());
    QVERIFY(database.filePath().isEmpty());
    QVERIFY(!database.tryWriteLock());

    QVERIFY(database.open(directory.filePath(u"db.sqlite"_s),
                          SqliteDatabase::ReadWrite | SqliteDatabase::Create));
    QVERIFY(database.tryWriteLock());
}

void TestSqliteDatabase::transactionStatementsSent_data()
{
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("sent");

    QTest::newRow("three levels: one begin, one commit") << QStringList { u"start"_s, u"start"_s,
        u"start"_s, u"end"_s, u"end"_s, u"end"_s } << QStringList { u"BEGIN"_s, u"COMMIT"_s };
    QTest::newRow("rollback at an inner level rolls the whole back")
        << QStringList { u"start"_s, u"start"_s, u"rollback"_s, u"end"_s, u"end"_s }
        << QStringList { u"BEGIN"_s, u"ROLLBACK"_s };
    QTest::newRow("next outermost begin clears the mark")
        << QStringList { u"start"_s, u"rollback"_s, u"end"_s, u"start"_s, u"end"_s }
        << QStringList { u"BEGIN"_s, u"ROLLBACK"_s, u"BEGIN"_s, u"COMMIT"_s };
}

void TestSqliteDatabase::transactionStatementsSent()
{
    QFETCH(QStringList, calls);
    QFETCH(QStringList, sent);

    TemporaryDatabase temporary;
    SqliteDatabase *database = temporary.database();
    temporary.traceStatements();
    for (const QString &call : std::as_const(calls)) {
        if (call == u"start"_s)
            database->startTransaction();
        else if (call == u"end"_s)
            QVERIFY(database->endTransaction());
        else
            database->rollbackTransaction();
    }
    QCOMPARE(temporary.takeStatements(), sent);
    QVERIFY(!database->hasActiveTransaction());
}

void TestSqliteDatabase::rolledBackTransactionLeavesNothingAndConnectionUsable()
{
    TemporaryDatabase temporary;
    SqliteDatabase *database = temporary.database();
    QVERIFY(temporary.exec(u"CREATE TABLE t (x)"_s));
    {
        SqlTransaction outer(database);
        QVERIFY(temporary.exec(u"INSERT INTO t VALUES (1)"_s));
        SqlTransaction inner(database);
        QVERIFY(temporary.exec(u"INSERT INTO t VALUES (2)"_s));
        inner.rollback();
    }
    QCOMPARE(SqliteUtils::countRows(database, u"t"_s), 0);

    // The connection is outside any transaction again: a later write is kept.
    QVERIFY(temporary.exec(u"INSERT INTO t VALUES (3)"_s));
    SqliteDatabase reader;
    QVERIFY(reader.open(temporary.filePath(), SqliteDatabase::ReadOnly));
    QCOMPARE(SqliteUtils::countRows(&reader, u"t"_s), 1);
}

void TestSqliteDatabase::failedCommitIsRolledBack()
{
    TemporaryDatabase temporary;
    SqliteDatabase *database = temporary.database();
    QVERIFY(temporary.exec(u"CREATE TABLE parent (id INTEGER PRIMARY KEY)"_s));
    QVERIFY(temporary.exec(u"CREATE TABLE child (parentId INTEGER REFERENCES parent(id) "
                           "DEFERRABLE INITIALLY DEFERRED)"_s));
    database->startTransaction();
    QVERIFY(temporary.exec(u"INSERT INTO child VALUES (7)"_s));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Error in step query .*COMMIT"_s));
    QVERIFY(!database->endTransaction());

    QVERIFY(!database->hasActiveTransaction());
    QCOMPARE(SqliteUtils::countRows(database, u"child"_s), 0);
    QVERIFY(temporary.exec(u"INSERT INTO parent VALUES (1)"_s));
    SqliteDatabase reader;
    QVERIFY(reader.open(temporary.filePath(), SqliteDatabase::ReadOnly));
    QCOMPARE(SqliteUtils::countRows(&reader, u"parent"_s), 1);
}

void TestSqliteDatabase::writeLockProbe()
{
    TemporaryDatabase temporary;
    SqliteDatabase other;
    QVERIFY(other.open(temporary.filePath(), SqliteDatabase::ReadWrite));
    QVERIFY(temporary.database()->tryWriteLock());

    QVERIFY(SqliteUtils::exec(&other, u"BEGIN IMMEDIATE"_s));
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(u"^Error in step query \"database is locked\""_s));
    QVERIFY(!temporary.database()->tryWriteLock());
    QVERIFY(!temporary.database()->hasActiveTransaction());

    QVERIFY(SqliteUtils::exec(&other, u"COMMIT"_s));
    QVERIFY(temporary.database()->tryWriteLock());
}

void TestSqliteDatabase::refusedProbeKeepsNoLock()
{
    TemporaryDatabase temporary;
    SqliteDatabase *database = temporary.database();
    QVERIFY(temporary.exec(u"CREATE TABLE t (x)"_s));
    QVERIFY(temporary.exec(u"INSERT INTO t VALUES (1)"_s));
    {
        // A write stopped on its first row lets the probe begin but not commit.
        SqliteQuery running(database);
        QVERIFY(running.exec(u"UPDATE t SET x = 2 RETURNING x"_s));
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(u"^Error in step query \"cannot commit transaction"_s));
        QVERIFY(!database->tryWriteLock());
    }
    QVERIFY(!database->hasActiveTransaction());

    SqliteDatabase other;
    QVERIFY(other.open(temporary.filePath(), SqliteDatabase::ReadWrite));
    QVERIFY(SqliteUtils::exec(&other, u"PRAGMA busy_timeout = 0"_s));
    QVERIFY(SqliteUtils::exec(&other, u"INSERT INTO t VALUES (3)"_s));
    QCOMPARE(SqliteUtils::countRows(database, u"t"_s), 2);
}

void TestSqliteDatabase::closeWithActiveQuery()
{
    TemporaryDatabase temporary;
    SqliteDatabase *database = temporary.database();
    const QString path = database->filePath();
    {
        SqliteQuery query(database);
        QVERIFY(query.prepare(u"SELECT 1"_s));
        QTest::ignoreMessage(QtWarningMsg, "Closed database with active queries");
        QTest::ignoreMessage(QtWarningMsg, "Active query \"SELECT 1\"");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Error in close database"_s));
        QVERIFY(!database->close());
        QVERIFY(database->isOpen());
        QCOMPARE(database->filePath(), path);
    }
    QVERIFY(database->close());
    QVERIFY(!database->isOpen());
    QVERIFY(database->filePath().isEmpty());
}

void TestSqliteDatabase::autoTransactionWrapsWrites()
{
    TemporaryDatabase temporary;
    SqliteDatabase *database = temporary.database();
    QVERIFY(temporary.exec(u"CREATE TABLE t (x)"_s));
    database->setAutoTransactionEnabled(true);
    temporary.traceStatements();
    QVERIFY(temporary.exec(u"INSERT INTO t VALUES (1)"_s));
    QVERIFY(temporary.exec(u"SELECT x FROM t"_s));
    QVERIFY(temporary.exec(u"INSERT INTO t VALUES (2)"_s));
    QVERIFY(database->hasActiveTransaction());
    database->commitAutoTransaction();
    QVERIFY(!database->hasActiveTransaction());
    QCOMPARE(temporary.takeStatements(),
        (QStringList { u"BEGIN"_s, u"INSERT INTO t VALUES (1)"_s, u"SELECT x FROM t"_s,
            u"INSERT INTO t VALUES (2)"_s, u"COMMIT"_s }));
}

void TestSqliteDatabase::backgroundCheckpoints_data()
{
    QTest::addColumn<bool>("background");
    QTest::newRow("in the background") << true;
    QTest::newRow("given back") << false;
}

void TestSqliteDatabase::backgroundCheckpoints()
{
    QFETCH(bool, background);
    QTemporaryDir directory;
    const QString path = directory.filePath(u"db.sqlite"_s);
    SqliteDatabase database;
    QVERIFY(openBlobTable(&database, path));
    auto autoCheckpoint = [&] {
        return SqliteUtils::queryResultOneData(&database, u"PRAGMA wal_autocheckpoint"_s).toInt();
    };
    database.setBackgroundCheckpoints(true);
    QVERIFY(database.hasBackgroundCheckpoints());
    QCOMPARE(autoCheckpoint(), 0);
    if (!background) {
        database.setBackgroundCheckpoints(false);
        QVERIFY(!database.hasBackgroundCheckpoints());
        QCOMPARE(autoCheckpoint(), 1000);
    }

    // About 3,000 pages of log in twenty commits: past the length at which a copy starts.
    const qint64 emptySize = QFileInfo(path).size();
    for (int commit = 0; commit < 20; ++commit) {
        database.startTransaction();
        QVERIFY(SqliteUtils::exec(&database,
            u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) "
            "INSERT INTO t (b) SELECT randomblob(4000) FROM n"_s));
        QVERIFY(database.endTransaction());
    }
    // Either way the log is copied back into the database file while the connection is open.
    QTRY_VERIFY(QFileInfo(path).size() > emptySize + 4000 * 1000);
    QTRY_VERIFY(!database.isCheckpointing());
    QVERIFY(!database.isCheckpointingLongLog());
    // The log started again since the long run, at the latest after a copy with no write beside
    // it (how it starts again is checked below).
    const auto addRow = [&database] {
        database.startTransaction();
        QVERIFY(SqliteUtils::exec(&database, u"INSERT INTO t (b) VALUES (x'00')"_s));
        QVERIFY(database.endTransaction());
    };
    addRow();
    QTRY_VERIFY(!database.isCheckpointing());
    addRow();
    if (background)
        QVERIFY2(database.logPages() > 0 && database.logPages() < 1000,
            qPrintable(QString::number(database.logPages())));
    else
        QCOMPARE(database.logPages(), 0);

    // Closing waits for a copy under way; nothing is lost.
    QVERIFY(database.close());
    QVERIFY(!database.hasBackgroundCheckpoints());
    SqliteDatabase reopened;
    QVERIFY(reopened.open(path, SqliteDatabase::ReadWrite));
    QCOMPARE(SqliteUtils::queryResultOneData(&reopened, u"PRAGMA integrity_check"_s).toString(),
        u"ok"_s);
    QCOMPARE(SqliteUtils::queryResultOneData(&reopened, u"SELECT count(*) FROM t"_s).toInt(),
        20 * 150 + 2);

    // A database without a log file keeps its own checkpoints.
    SqliteDatabase memory;
    QVERIFY(memory.open(u":memory:"_s, SqliteDatabase::ReadWrite | SqliteDatabase::Create));
    memory.setBackgroundCheckpoints(true);
    QVERIFY(!memory.hasBackgroundCheckpoints());
}

void TestSqliteDatabase::logStartsAgainOffTheWritingThread_data()
{
    QTest::addColumn<bool>("readBefore");
    QTest::newRow("nothing under way") << false;
    // Its snapshot must stay the log's last: a commit of another connection would refuse its
    // write ("database is locked").
    QTest::newRow("a transaction that has read") << true;
}

// After a copy of the whole log, the first write starts the log again, and SQLite syncs its
// new header at that write: the window's saves waited for the disk there, up to most of a
// second on a busy one. The copy's thread starts it again itself, unless the writer is in a
// transaction.
void TestSqliteDatabase::logStartsAgainOffTheWritingThread()
{
    QFETCH(bool, readBefore);
    // Made first, it gives SQLite its settings before the recorder starts it.
    const SqliteDatabase first;
    LogSyncRecorder recorder;
    QTemporaryDir directory;
    const QString path = directory.filePath(u"db.sqlite"_s);
    {
        SqliteDatabase database;
        QVERIFY(openBlobTable(&database, path));
        database.setBackgroundCheckpoints(true);
        // A run of writes that can wait holds while the log starts again, which waits for the
        // disk: it is told so.
        std::atomic<bool> toldWhileSynced = false;
        // The copy syncs the log before it copies it: it waits there until the writer has
        // been told of it, as the writers that wait are.
        std::atomic<bool> asked = false;
        const Qt::HANDLE testThread = QThread::currentThreadId();
        recorder.setBeforeSync([&] {
            while (QThread::currentThreadId() != testThread && !asked)
                QThread::msleep(1);
            if (database.isStartingLogAgain())
                toldWhileSynced = true;
        });
        for (int round = 1; round <= 2; ++round) {
            // Past the length at which a copy starts, then a copy with no write beside it.
            QVERIFY(addBlobRows(&database, 1200));
            QVERIFY(database.isCheckpointing());
            asked = true;
            if (readBefore) {
                database.startTransaction();
                QCOMPARE(
                    SqliteUtils::queryResultOneData(&database, u"SELECT count(*) FROM t"_s).toInt(),
                    1201 * round - 1);
            }
            QTRY_VERIFY(!database.isCheckpointing());
            asked = false;
            recorder.takeSyncThreads();
            if (readBefore) {
                QVERIFY(SqliteUtils::exec(&database, u"INSERT INTO t (b) VALUES (x'00')"_s));
                QVERIFY(database.endTransaction());
                continue;
            }
            QVERIFY(addBlobRows(&database, 1));
            QVERIFY2(database.logPages() > 0 && database.logPages() < 10,
                qPrintable(QString::number(database.logPages())));
            QVERIFY(!recorder.takeSyncThreads().contains(QThread::currentThreadId()));
            QVERIFY(toldWhileSynced.exchange(false));
            QVERIFY(!database.isStartingLogAgain());
        }
        asked = true;
        QTRY_VERIFY(!database.isCheckpointing());
        recorder.setBeforeSync({});
    }
    SqliteDatabase reopened;
    QVERIFY(reopened.open(path, SqliteDatabase::ReadWrite));
    QCOMPARE(SqliteUtils::queryResultOneData(&reopened, u"PRAGMA integrity_check"_s).toString(),
        u"ok"_s);
    QCOMPARE(
        SqliteUtils::queryResultOneData(&reopened, u"SELECT count(*) FROM t"_s).toInt(), 2 * 1201);
    QCOMPARE(SqliteUtils::queryResultOneData(&reopened, u"PRAGMA user_version"_s).toInt(), 0);
}

enum class WriterDuring { Nothing, TransactionOpen, TransactionBegun };
Q_DECLARE_METATYPE(WriterDuring)

void TestSqliteDatabase::logStartsAgainAfterCopyNobodyWaitedFor_data()
{
    QTest::addColumn<WriterDuring>("during");
    QTest::newRow("nothing under way") << WriterDuring::Nothing;
    // The log starts again after the transaction, by the writer.
    QTest::newRow("a transaction open as the copy ends") << WriterDuring::TransactionOpen;
    // It waits until the log has started again; its write is not refused.
    QTest::newRow("a transaction begun while the log starts again")
        << WriterDuring::TransactionBegun;
}

// A run of writes that does not wait for the copy (a short log) also meets a copy of the whole
// log now and then, whose first write after it started the log again on the window's thread,
// with the sync of the log's new header: 46-167 ms on a busy disk. The copy's thread starts it
// again itself.
void TestSqliteDatabase::logStartsAgainAfterCopyNobodyWaitedFor()
{
    QFETCH(WriterDuring, during);
    const SqliteDatabase first;
    LogSyncRecorder recorder;
    QTemporaryDir directory;
    const QString path = directory.filePath(u"db.sqlite"_s);
    {
        SqliteDatabase database;
        QVERIFY(openBlobTable(&database, path));
        database.setBackgroundCheckpoints(true);
        const Qt::HANDLE testThread = QThread::currentThreadId();
        // The new header's sync made slow, as on a busy disk: a transaction begun meanwhile
        // comes within it.
        recorder.setBeforeSync([&] {
            if (QThread::currentThreadId() != testThread && database.isStartingLogAgain())
                QThread::msleep(100);
        });
        const quint32 restartsBefore = logRestarts(path);
        if (during == WriterDuring::TransactionOpen) {
            QVERIFY(addBlobRows(&database, 1200));
            database.startTransaction();
            QCOMPARE(
                SqliteUtils::queryResultOneData(&database, u"SELECT count(*) FROM t"_s).toInt(),
                1200);
            // The copy ends meanwhile.
            QThread::msleep(300);
            QVERIFY(SqliteUtils::exec(&database, u"INSERT INTO t (b) VALUES (x'00')"_s));
            QVERIFY(database.endTransaction());
        } else if (during == WriterDuring::TransactionBegun) {
            QVERIFY(addBlobRows(&database, 1200));
            QElapsedTimer waiting;
            waiting.start();
            while (!database.isStartingLogAgain() && !waiting.hasExpired(5000))
                QThread::usleep(200);
            QVERIFY(database.isStartingLogAgain());
            database.startTransaction();
            QCOMPARE(
                SqliteUtils::queryResultOneData(&database, u"SELECT count(*) FROM t"_s).toInt(),
                1200);
            QVERIFY(SqliteUtils::exec(&database, u"INSERT INTO t (b) VALUES (x'00')"_s));
            QVERIFY(database.endTransaction());
            QVERIFY(logRestarts(path) > restartsBefore);
        } else {
            QVERIFY(addBlobRows(&database, 1200));
            QTRY_VERIFY(logRestarts(path) > restartsBefore);
            QTRY_VERIFY(!database.isStartingLogAgain());
            recorder.takeSyncThreads();
            QVERIFY(addBlobRows(&database, 1));
            QVERIFY(!recorder.takeSyncThreads().contains(testThread));
            QVERIFY2(database.logPages() > 0 && database.logPages() < 10,
                qPrintable(QString::number(database.logPages())));
        }
        recorder.setBeforeSync({});
        // Either way the log starts again, by one side or the other, and stays short.
        QTRY_VERIFY(logRestarts(path) > restartsBefore);
        QTRY_VERIFY(!database.isStartingLogAgain());
        QVERIFY(addBlobRows(&database, 1));
        QVERIFY2(database.logPages() > 0 && database.logPages() < 10,
            qPrintable(QString::number(database.logPages())));
    }
    SqliteDatabase reopened;
    QVERIFY(reopened.open(path, SqliteDatabase::ReadWrite));
    QCOMPARE(SqliteUtils::queryResultOneData(&reopened, u"PRAGMA integrity_check"_s).toString(),
        u"ok"_s);
    QCOMPARE(SqliteUtils::queryResultOneData(&reopened, u"SELECT count(*) FROM t"_s).toInt(),
        1202);
    QCOMPARE(SqliteUtils::queryResultOneData(&reopened, u"PRAGMA user_version"_s).toInt(), 0);
}

void TestSqliteDatabase::copyWaitedForOutlastsReader_data()
{
    QTest::addColumn<bool>("snapshotAtEnd");
    QTest::newRow("the reader's snapshot half of the log") << false;
    // The whole log is copied, but SQLite starts it again only once no reader is in it.
    QTest::newRow("the reader's snapshot the log's end") << true;
}

// A reader on another connection keeps the frames past its snapshot from being copied, and the
// log from starting again. The copy that a writer waited for then ended with the log's end
// uncopied, or the log not started again, the writer wrote on, and the log only grew, up to the
// length at which its commits copy it on the window's thread. The copy and the start are made
// again while the writer waits, and once the reader has ended the log starts again.
void TestSqliteDatabase::copyWaitedForOutlastsReader()
{
    QFETCH(bool, snapshotAtEnd);
    const SqliteDatabase first;
    LogSyncRecorder recorder;
    QTemporaryDir directory;
    const QString path = directory.filePath(u"db.sqlite"_s);
    {
        SqliteDatabase database;
        QVERIFY(openBlobTable(&database, path));
        database.setBackgroundCheckpoints(true);
        // The copy starts once the writer has been told of it.
        std::atomic<bool> asked = false;
        const Qt::HANDLE testThread = QThread::currentThreadId();
        recorder.setBeforeSync([&] {
            while (QThread::currentThreadId() != testThread && !asked)
                QThread::msleep(1);
        });
        QVERIFY(addBlobRows(&database, 600));
        SqliteDatabase reader;
        QVERIFY(reader.open(path, SqliteDatabase::ReadWrite));
        const auto startReading = [&reader](int rows) {
            reader.startTransaction();
            QCOMPARE(SqliteUtils::queryResultOneData(&reader, u"SELECT count(*) FROM t"_s).toInt(),
                rows);
        };
        if (!snapshotAtEnd)
            startReading(600);
        // Past the length at which a copy starts.
        QVERIFY(addBlobRows(&database, 600));
        if (snapshotAtEnd)
            startReading(1200);
        QVERIFY(database.isCheckpointing());
        asked = true;
        // The copy has synced the log and taken what the reader allows.
        bool copySynced = false;
        QTRY_VERIFY([&] {
            for (Qt::HANDLE thread : recorder.takeSyncThreads())
                copySynced = copySynced || thread != testThread;
            return copySynced;
        }());
        QThread::msleep(30);
        QVERIFY(reader.endTransaction());
        QTRY_VERIFY(!database.isCheckpointing());
        recorder.setBeforeSync({});
        QVERIFY(addBlobRows(&database, 1));
        QVERIFY2(database.logPages() > 0 && database.logPages() < 10,
            qPrintable(QString::number(database.logPages())));
    }
    SqliteDatabase reopened;
    QVERIFY(reopened.open(path, SqliteDatabase::ReadWrite));
    QCOMPARE(SqliteUtils::queryResultOneData(&reopened, u"PRAGMA integrity_check"_s).toString(),
        u"ok"_s);
    QCOMPARE(SqliteUtils::queryResultOneData(&reopened, u"SELECT count(*) FROM t"_s).toInt(), 1201);
}

// A reader that outlasts the copy's wait (a pass over the whole library) would hold every slice
// of the writer as long: the copies that follow end at once, until one takes the whole log.
void TestSqliteDatabase::longReaderHoldsWriterOnce()
{
    QTemporaryDir directory;
    const QString path = directory.filePath(u"db.sqlite"_s);
    SqliteDatabase database;
    QVERIFY(openBlobTable(&database, path));
    database.setBackgroundCheckpoints(true);
    QVERIFY(addBlobRows(&database, 600));
    SqliteDatabase reader;
    QVERIFY(reader.open(path, SqliteDatabase::ReadWrite));
    reader.startTransaction();
    QCOMPARE(SqliteUtils::queryResultOneData(&reader, u"SELECT count(*) FROM t"_s).toInt(), 600);
    QVERIFY(addBlobRows(&database, 600));
    // The first wait lasts its while; the reader outlasts it.
    QTRY_VERIFY(!database.isCheckpointing());
    QVERIFY(addBlobRows(&database, 10));
    QElapsedTimer waited;
    waited.start();
    QTRY_VERIFY(!database.isCheckpointing());
    QVERIFY2(waited.elapsed() < SqliteBackgroundCheckpointer::CopyRetryMilliseconds,
        qPrintable(QString::number(waited.elapsed())));
    // Once a copy takes the whole log, the log starts again.
    QVERIFY(reader.endTransaction());
    QVERIFY(addBlobRows(&database, 1));
    QTRY_VERIFY(!database.isCheckpointing());
    QVERIFY(addBlobRows(&database, 1));
    QVERIFY2(database.logPages() > 0 && database.logPages() < 10,
        qPrintable(QString::number(database.logPages())));
}

// A copy that ended before the log's end (a reader kept the rest, a write went on beside it)
// left a long log that no copy took: a run of writes that waits for copies of a long log wrote
// on, towards the length at which its commits copy it on the window's thread. Asking hands the
// log to a copy, which takes it whole and starts it again.
void TestSqliteDatabase::longLogNoCopyTakesIsHandedToOne()
{
    QTemporaryDir directory;
    const QString path = directory.filePath(u"db.sqlite"_s);
    SqliteDatabase database;
    QVERIFY(openBlobTable(&database, path));
    database.setBackgroundCheckpoints(true);
    SqliteDatabase reader;
    QVERIFY(holdEmptySnapshot(&reader, path));
    // Past half the bound; the copy ends at the reader's snapshot.
    QVERIFY(addBlobRows(&database, 4200));
    QTRY_VERIFY(!database.isCheckpointing());
    QVERIFY(reader.endTransaction());
    QVERIFY(database.logPages() >= SqliteBackgroundCheckpointer::LogPagesLimit / 2);
    QVERIFY(database.isCheckpointingLongLog());
    QTRY_VERIFY(!database.isCheckpointing());
    QVERIFY(addBlobRows(&database, 1));
    QVERIFY2(database.logPages() > 0 && database.logPages() < 10,
        qPrintable(QString::number(database.logPages())));
}

// A reader that stays keeps every copy short: a writer that looks again and again while it
// waits starts no copy after the first until its next commit.
void TestSqliteDatabase::longLogKeptShortIsHandedOverOnceACommit()
{
    QTemporaryDir directory;
    const QString path = directory.filePath(u"db.sqlite"_s);
    SqliteDatabase database;
    QVERIFY(openBlobTable(&database, path));
    SqliteDatabase reader;
    QVERIFY(holdEmptySnapshot(&reader, path));
    SqliteBackgroundCheckpointer checkpointer(database.sqliteDatabaseHandle(), path);
    QVERIFY(addBlobRows(&database, 4200));
    QTRY_COMPARE(checkpointer.checkpointCount(), 1);
    QVERIFY(checkpointer.isCheckpointingLongLog());
    QTRY_COMPARE(checkpointer.checkpointCount(), 2);
    QVERIFY(!checkpointer.isCheckpointingLongLog());
    QTest::qWait(50);
    QCOMPARE(checkpointer.checkpointCount(), 2);
    QVERIFY(reader.endTransaction());
}

// Past its bound the log is copied within the writer's commit. A reader of another connection
// had kept most of it from the copies; once it ended, that commit copied tens of thousands of
// frames on the window's thread. A rest longer than the commit's own frames is left to the
// copy's thread, which takes it whole.
void TestSqliteDatabase::longRestAtTheBoundIsCopiedOffTheWritingThread()
{
    const SqliteDatabase first;
    LogSyncRecorder recorder;
    QTemporaryDir directory;
    const QString path = directory.filePath(u"db.sqlite"_s);
    {
        SqliteDatabase database;
        QVERIFY(openBlobTable(&database, path));
        database.setBackgroundCheckpoints(true);
        SqliteDatabase reader;
        QVERIFY(holdEmptySnapshot(&reader, path));
        QVERIFY(addBlobRows(&database, 5000));
        QTRY_VERIFY(!database.isCheckpointing());
        QVERIFY(reader.endTransaction());
        recorder.takeSyncThreads();
        // Past the bound, with about 5,000 frames of rest beside the commit's own.
        QVERIFY(addBlobRows(&database, 3500));
        QVERIFY(database.logPages() >= SqliteBackgroundCheckpointer::LogPagesLimit);
        QVERIFY(!recorder.takeSyncThreads().contains(QThread::currentThreadId()));
        QTRY_VERIFY(!database.isCheckpointing());
        QVERIFY(addBlobRows(&database, 1));
        QVERIFY2(database.logPages() > 0 && database.logPages() < 10,
            qPrintable(QString::number(database.logPages())));
    }
    SqliteDatabase reopened;
    QVERIFY(reopened.open(path, SqliteDatabase::ReadWrite));
    QCOMPARE(SqliteUtils::queryResultOneData(&reopened, u"PRAGMA integrity_check"_s).toString(),
        u"ok"_s);
    QCOMPARE(SqliteUtils::queryResultOneData(&reopened, u"SELECT count(*) FROM t"_s).toInt(), 8501);
}

// Counting SQLite's memory takes a lock shared by every connection of the process, which made
// the window's writes wait on the search index's thread: the counts stay off.
void TestSqliteDatabase::memoryNotCounted()
{
    SqliteDatabase database;
    QVERIFY(database.open(u":memory:"_s, SqliteDatabase::ReadWrite | SqliteDatabase::Create));
    QVERIFY(SqliteUtils::exec(&database, u"CREATE TABLE t (x TEXT)"_s));
    QVERIFY(SqliteUtils::exec(&database, u"INSERT INTO t VALUES (hex(randomblob(100000)))"_s));
    QCOMPARE(sqlite3_memory_used(), 0);
}

QTEST_GUILESS_MAIN(TestSqliteDatabase)
#include "tst_SqliteDatabase.moc"
