/*
 * Checks the SqliteUtils helpers on small databases: reading the catalogue, deleting rows together
 * with their dependants, and running statements that SQLite refuses or blocks. Two tests open a
 * further connection to the same file, since locks and uncommitted work show their effect only
 * between connections. Refused work is judged twice, by the return value and by the rows that
 * remain. The larger tables of cases pass a struct per row, which a single test function then
 * plays through.
 */
#include <common/TemporaryDatabase.h>
#include <shared/SqliteQuery.h>
#include <shared/SqliteUtils.h>

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSqliteUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsCatalogue();
    void lockedWriteHoldsUpNoCommit();
    void refusedStatementReturnsFalse_data();
    void refusedStatementReturnsFalse();
    void deleteAndCascade_data();
    void deleteAndCascade();
};

void TestSqliteUtils::readsCatalogue()
{
    TemporaryDatabase temporary;
    SqliteDatabase *database = temporary.database();
    QVERIFY(SqliteUtils::tableList(database).isEmpty());
    QVERIFY(temporary.exec(u"CREATE TABLE a_lower (x)"_s));
    QVERIFY(temporary.exec(u"CREATE TABLE Documents (id INTEGER PRIMARY KEY, Detail TEXT)"_s));
    QVERIFY(temporary.exec(u"CREATE TABLE Zeta (x)"_s));

    // The order is by character code, capitals before small letters, and not the order of
    // creation, in which a_lower came first.
    QCOMPARE(SqliteUtils::tableList(database),
        (QStringList { u"Documents"_s, u"Zeta"_s, u"a_lower"_s }));
    QVERIFY(SqliteUtils::containsTable(database, u"Documents"_s));
    // SQLite itself would accept "documents" for this table; containsTable() wants the exact
    // spelling.
    QVERIFY(!SqliteUtils::containsTable(database, u"documents"_s));

    SqliteQuery query(database);
    QVERIFY(query.prepare(u"SELECT id, Detail FROM Documents"_s));
    // Column names, unlike table names above, are matched without regard to case. The query only
    // needs to be prepared, not run.
    QCOMPARE(SqliteUtils::columnIndex(&query, u"detail"_s), 1);
    QCOMPARE(SqliteUtils::columnIndex(&query, u"missing"_s), -1);

    // A query without rows gives an invalid QVariant.
    QVERIFY(!SqliteUtils::queryResultOneData(database, u"SELECT id FROM Documents"_s).isValid());
    QVERIFY(temporary.exec(u"INSERT INTO Documents (Detail) VALUES ('x'), ('y')"_s));
    QCOMPARE(SqliteUtils::countRows(database, u"Documents"_s), 2);
    // A missing table counts as 0, just like an empty one, so a count of 0 does not prove that the
    // table exists.
    QCOMPARE(SqliteUtils::countRows(database, u"Missing"_s), 0);
}

// One deletion: the keys to follow, the DELETE to run, the expected return value and the rows left
// afterwards.
struct CascadeCase
{
    QVector<SqlForeignKey> keys;
    QString statement;
    bool result;
    QString remaining; // "table:rows" for each table
};
// Lets QTest store the struct in a data column and fetch it again.
Q_DECLARE_METATYPE(CascadeCase)

void TestSqliteUtils::deleteAndCascade_data()
{
    QTest::addColumn<CascadeCase>("testCase");
    // The arguments are the dependent table and its column, then the table and column they refer
    // to. Here Rects.highlightId points at Highlights.id.
    const SqlForeignKey rects(u"Rects"_s, u"highlightId"_s, u"Highlights"_s, u"id"_s);
    const SqlForeignKey remote(u"Remote"_s, u"uuid"_s, u"Highlights"_s, u"uuid"_s);
    const SqlForeignKey points(u"Points"_s, u"rectId"_s, u"Rects"_s, u"id"_s);
    const QString deleteFirst = u"DELETE FROM Highlights WHERE id IN (1)"_s;

    // Deleting highlight 1 takes rect 10 and remote 'u1' with it. The point of rect 10 stays, as
    // no key for Points was given.
    QTest::newRow("two keys") << CascadeCase { { rects, remote }, deleteFirst, true,
        u"Highlights:1 Rects:1 Remote:1 Points:2"_s };
    // With the third key the deletion goes one level deeper: highlight 1, then rect 10, then the
    // point whose rectId is 10.
    QTest::newRow("chained keys") << CascadeCase { { rects, remote, points }, deleteFirst, true,
        u"Highlights:1 Rects:1 Remote:1 Points:1"_s };
    QTest::newRow("no keys: plain delete")
        << CascadeCase { {}, deleteFirst, true, u"Highlights:1 Rects:2 Remote:2 Points:2"_s };
    // The same key twice asks for the same trigger twice. The call must fail before a row is lost,
    // even though the DELETE itself is valid.
    QTest::newRow("clashing trigger names delete nothing") << CascadeCase { { rects, rects },
        deleteFirst, false, u"Highlights:2 Rects:2 Remote:2 Points:2"_s };
    // The keys are fine, but the DELETE names an unknown column, so the failure comes from the
    // statement itself.
    QTest::newRow("failing delete")
        << CascadeCase { { rects }, u"DELETE FROM Highlights WHERE nothing = 1"_s, false,
               u"Highlights:2 Rects:2 Remote:2 Points:2"_s };
}

void TestSqliteUtils::deleteAndCascade()
{
    QFETCH(CascadeCase, testCase);

    TemporaryDatabase temporary;
    SqliteDatabase *database = temporary.database();
    // The tables declare no foreign keys of their own, so any dependent row that disappears was
    // removed through the keys passed in.
    for (const QString &statement :
        { u"CREATE TABLE Highlights (id INTEGER PRIMARY KEY, uuid TEXT)"_s,
            u"CREATE TABLE Rects (id INTEGER PRIMARY KEY, highlightId INTEGER)"_s,
            u"CREATE TABLE Remote (uuid TEXT)"_s, u"CREATE TABLE Points (rectId INTEGER)"_s,
            u"INSERT INTO Highlights VALUES (1, 'u1'), (2, 'u2')"_s,
            u"INSERT INTO Rects VALUES (10, 1), (20, 2)"_s,
            u"INSERT INTO Remote VALUES ('u1'), ('u2')"_s,
            u"INSERT INTO Points VALUES (10), (20)"_s })
        QVERIFY(temporary.exec(statement));

    QCOMPARE(SqliteUtils::deleteAndCascade(database, testCase.keys, testCase.statement),
        testCase.result);
    QStringList remaining;
    for (const QString &table : { u"Highlights"_s, u"Rects"_s, u"Remote"_s, u"Points"_s })
        remaining.append(u"%1:%2"_s.arg(table).arg(SqliteUtils::countRows(database, table)));
    QCOMPARE(remaining.join(u' '), testCase.remaining);
    // The temporary schema must be empty after success and failure alike. A trigger left behind
    // would cascade on later deletes over this connection, or clash with the next call.
    QCOMPARE(SqliteUtils::queryResultOneData(database, u"SELECT COUNT(*) FROM sqlite_temp_master"_s)
                 .toInt(),
        0);
}

void TestSqliteUtils::lockedWriteHoldsUpNoCommit()
{
    TemporaryDatabase temporary;
    SqliteDatabase *holder = temporary.database();
    QVERIFY(temporary.exec(u"CREATE TABLE t (x)"_s));
    SqliteDatabase writer;
    QVERIFY(writer.open(temporary.filePath(), SqliteDatabase::ReadWrite));
    // Without a timeout the blocked write fails at once instead of waiting for the lock, which
    // this same thread would never release meanwhile.
    QVERIFY(SqliteUtils::exec(&writer, u"PRAGMA busy_timeout = 0"_s));
    // An error of the locked write must not come back later as if something else failed.
    QTest::failOnWarning(QRegularExpression(u"^Error in (finalize|reset) query"_s));

    // The holder keeps the write lock until its COMMIT below, so the writer's insert has to be
    // refused.
    QVERIFY(SqliteUtils::exec(holder, u"BEGIN EXCLUSIVE"_s));
    QVERIFY(SqliteUtils::exec(holder, u"INSERT INTO t VALUES (1)"_s));
    SqliteQuery blocked(&writer);
    QVERIFY(blocked.prepare(u"INSERT INTO t VALUES (2)"_s));
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(u"^Error in step query \"database is locked\" : \"INSERT INTO t"_s));
    // exec() already takes the first step, so the lock shows up here and not at a later next().
    QVERIFY(!blocked.exec());
    QVERIFY(blocked.stepFailed());

    // The refused statement is still prepared on the other connection and must not keep the holder
    // from committing.
    QVERIFY(SqliteUtils::exec(holder, u"COMMIT"_s));
    QCOMPARE(SqliteUtils::countRows(&writer, u"t"_s), 1);

    // The blocked statement, still prepared, keeps no transaction of its connection open.
    QVERIFY(SqliteUtils::exec(&writer, u"BEGIN EXCLUSIVE"_s));
    QVERIFY(SqliteUtils::exec(&writer, u"INSERT INTO t VALUES (3)"_s));
    QVERIFY(SqliteUtils::exec(&writer, u"COMMIT"_s));
    // The statement runs again without a new prepare() and now adds 2. The rows were inserted in
    // the order 1, 3, 2, which is why the check below sorts them first.
    QVERIFY(blocked.exec());
    QCOMPARE(SqliteUtils::queryResultOneData(
                 holder, u"SELECT group_concat(x, ',') FROM (SELECT x FROM t ORDER BY x)"_s),
        QVariant(u"1,2,3"_s));
}

// One refused statement: what has to happen before it, how it is run and a fragment of the warning
// it must cause.
struct RefusalCase
{
    QStringList before; // run first, each must succeed
    bool keepWriteRunning; // an UPDATE stopped on its first row stays open across the statement
    QString statement;
    QString warning;
    bool oneValue = false; // run through queryResultOneData() rather than exec()
};
Q_DECLARE_METATYPE(RefusalCase)

void TestSqliteUtils::refusedStatementReturnsFalse_data()
{
    QTest::addColumn<RefusalCase>("testCase");
    const QString begin = u"BEGIN"_s;
    const QString orphan = u"INSERT INTO child VALUES (7)"_s;
    QTest::newRow("commit without a transaction")
        << RefusalCase { {}, false, u"COMMIT"_s, u"no transaction is active"_s };
    // Inside a transaction the orphan row is accepted, because no parent 7 is looked for until
    // COMMIT.
    QTest::newRow("commit of a broken deferred key") << RefusalCase { { begin, orphan }, false,
        u"COMMIT"_s, u"FOREIGN KEY constraint failed"_s };
    // The transaction itself is sound; SQLite refuses the COMMIT only because another statement on
    // the connection is still writing.
    QTest::newRow("commit while a write is still running")
        << RefusalCase { { begin }, true, u"COMMIT"_s, u"SQL statements in progress"_s };
    // The insert's rows come on the first step; its key is checked only when it ends.
    QTest::newRow("write that fails when it ends") << RefusalCase { {}, false,
        u"INSERT INTO child VALUES (7) RETURNING parentId"_s, u"FOREIGN KEY constraint failed"_s };
    // The value 7 is already available after the first step, yet it must not be returned, since
    // the write behind it is undone.
    QTest::newRow("value of a write that fails when it ends")
        << RefusalCase { {}, false, u"INSERT INTO child VALUES (7) RETURNING parentId"_s,
               u"FOREIGN KEY constraint failed"_s, true };
}

void TestSqliteUtils::refusedStatementReturnsFalse()
{
    QFETCH(RefusalCase, testCase);

    TemporaryDatabase temporary;
    SqliteDatabase *database = temporary.database();
    QVERIFY(temporary.exec(u"CREATE TABLE parent (id INTEGER PRIMARY KEY)"_s));
    QVERIFY(temporary.exec(u"CREATE TABLE child (parentId INTEGER REFERENCES parent(id) "
                           "DEFERRABLE INITIALLY DEFERRED)"_s));
    QVERIFY(temporary.exec(u"INSERT INTO parent VALUES (1)"_s));
    QVERIFY(temporary.exec(u"INSERT INTO child VALUES (1)"_s));
    for (const QString &statement : std::as_const(testCase.before))
        QVERIFY(SqliteUtils::exec(database, statement));
    // Declared outside the condition so that the UPDATE stays open until the function returns.
    // Inside it, the query would be destroyed before the COMMIT is tried.
    SqliteQuery running(database);
    if (testCase.keepWriteRunning)
        QVERIFY(running.exec(u"UPDATE parent SET id = id RETURNING id"_s));

    // The fragment is escaped, so its characters are matched literally. The pattern accepts any
    // single word for the failing call, since the error may come from a step or from ending the
    // run.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(u"^Error in \\w+ query \".*%1.*\""_s.arg(
            QRegularExpression::escape(testCase.warning))));
    if (testCase.oneValue)
        QVERIFY(!SqliteUtils::queryResultOneData(database, testCase.statement).isValid());
    else
        QVERIFY(!SqliteUtils::exec(database, testCase.statement));

    // Nothing of the refused work reached the file.
    SqliteDatabase reader;
    // A separate connection sees only committed rows, here the single child from the setup. A
    // count over the first connection could include the orphan of a transaction that is still
    // open.
    QVERIFY(reader.open(temporary.filePath(), SqliteDatabase::ReadOnly));
    QCOMPARE(SqliteUtils::countRows(&reader, u"child"_s), 1);
}

QTEST_GUILESS_MAIN(TestSqliteUtils)
#include "tst_SqliteUtils.moc"
