#include <common/TemporaryDatabase.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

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
    QVERIFY(database.open(path, SqliteDatabase::ReadWrite | SqliteDatabase::Create));
    QVERIFY(SqliteUtils::exec(&database, u"CREATE TABLE t (id INTEGER PRIMARY KEY, b BLOB)"_s));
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
    // A copy with no write beside it lets the next commit start the log from its beginning.
    const auto addRow = [&database] {
        database.startTransaction();
        QVERIFY(SqliteUtils::exec(&database, u"INSERT INTO t (b) VALUES (x'00')"_s));
        QVERIFY(database.endTransaction());
    };
    addRow();
    QTRY_VERIFY(!database.isCheckpointing());
    addRow();
    if (background)
        QVERIFY2(database.logPages() > 0 && database.logPages() < 10,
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
