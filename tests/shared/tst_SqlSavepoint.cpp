/*
 * Checks a guard object that makes a group of writes one unit: it is kept on commit() and undone
 * on rollback() or when the guard goes out of scope. The unit may stand alone, lie inside an open
 * transaction or be nested in another unit. What counts is what a second, read-only connection
 * finds in the file afterwards, as the writing connection would also see its own uncommitted rows.
 * The remaining tests cover endings that go wrong: a refused commit, a transaction SQLite has
 * already ended, and a connection that was never opened.
 */
#include <common/CountingSqlErrorHandler.h>
#include <common/TemporaryDatabase.h>
#include <shared/SqlQuery.h>
#include <shared/SqlSavepoint.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The ways the data-driven test leaves a unit; ScopeEnd calls neither commit() nor rollback() and
// leaves the work to the destructor.
enum class Ending { Commit, Rollback, ScopeEnd, FailedStatement };

// The rows another connection sees, that is what was committed to the file.
QStringList committedRows(const QString &filePath)
{
    SqliteDatabase reader;
    // Failures return a marker text instead of an empty list, which would pass for "nothing was
    // committed".
    if (!reader.open(filePath, SqliteDatabase::ReadOnly))
        return { u"<not readable>"_s };
    SqliteQuery query(&reader);
    QStringList rows;
    // Sorting by rowid gives the rows in the order they were inserted, which the expected lists
    // rely on.
    if (!query.exec(u"SELECT x FROM t ORDER BY rowid"_s))
        return { u"<no table>"_s };
    while (query.next())
        rows.append(query.value(0).toString());
    return rows;
}

// Returns false when the statement can't be prepared or run. The value "bad" is refused by the
// trigger that init() creates, which gives the tests a failure on demand.
bool insert(SqliteDatabase *database, const QString &value, SqlErrorHandler *handler = nullptr)
{
    SqlQuery query(database, handler);
    if (!query.prepare(u"INSERT INTO t (x) VALUES (:x)"_s))
        return false;
    query.bindValue(":x", value);
    return query.exec();
}

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestSqlSavepoint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void unitKeepsOrUndoesOnlyItsWrites_data();
    void unitKeepsOrUndoesOnlyItsWrites();
    void nestedUnits();
    void failedCommitKeepsNothing();
    void transactionEndedBySqliteIsNotCommitted();
    void closedConnectionReportsFailure();

private:
    std::unique_ptr<TemporaryDatabase> m_library;
};

void TestSqlSavepoint::init()
{
    m_library = std::make_unique<TemporaryDatabase>();
    QVERIFY(m_library->exec(u"CREATE TABLE t (x TEXT)"_s));
    // A temporary trigger exists only for this connection. ABORT undoes just the refused statement
    // and leaves the transaction open with its earlier rows, so it takes the unit's rollback to
    // remove those.
    QVERIFY(m_library->exec(u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON t WHEN NEW.x = 'bad' "
                            "BEGIN SELECT RAISE(ABORT, 'injected'); END"_s));
}

void TestSqlSavepoint::cleanup()
{
    m_library.reset();
}

void TestSqlSavepoint::unitKeepsOrUndoesOnlyItsWrites_data()
{
    QTest::addColumn<bool>("enclosed");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QStringList>("committed");

    // Inside an outer transaction only the two unit rows depend on the ending; before and after
    // are expected in every enclosed case.
    const QStringList all { u"before"_s, u"unit 1"_s, u"unit 2"_s, u"after"_s };
    const QStringList outerOnly { u"before"_s, u"after"_s };
    QTest::newRow("alone, committed")
        << false << Ending::Commit << QStringList { u"unit 1"_s, u"unit 2"_s };
    QTest::newRow("alone, rolled back") << false << Ending::Rollback << QStringList();
    QTest::newRow("alone, left without commit") << false << Ending::ScopeEnd << QStringList();
    QTest::newRow("alone, failed statement") << false << Ending::FailedStatement << QStringList();
    QTest::newRow("enclosed, committed") << true << Ending::Commit << all;
    QTest::newRow("enclosed, rolled back") << true << Ending::Rollback << outerOnly;
    QTest::newRow("enclosed, left without commit") << true << Ending::ScopeEnd << outerOnly;
    QTest::newRow("enclosed, failed statement") << true << Ending::FailedStatement << outerOnly;
}

void TestSqlSavepoint::unitKeepsOrUndoesOnlyItsWrites()
{
    QFETCH(bool, enclosed);
    QFETCH(Ending, ending);
    QFETCH(QStringList, committed);

    SqliteDatabase *database = m_library->database();
    CountingSqlErrorHandler errors;
    // A transaction already open makes the unit an inner level, whose end must neither commit nor
    // undo the row written here.
    if (enclosed) {
        database->startTransaction();
        QVERIFY(insert(database, u"before"_s));
    }
    {
        // The block around the unit matters: its closing brace runs the destructor, which is the
        // whole ending in the ScopeEnd case and has to come before the outer transaction goes on.
        SqlSavepoint unit(database, &errors);
        QVERIFY(unit.isActive());
        QVERIFY(insert(database, u"unit 1"_s));
        QVERIFY(insert(database, u"unit 2"_s));
        switch (ending) {
        case Ending::Commit:
            QVERIFY(unit.commit());
            break;
        case Ending::Rollback:
            unit.rollback();
            break;
        case Ending::ScopeEnd:
            break;
        case Ending::FailedStatement:
            // Only this insert is given the handler, so the refused row is the one failure counted
            // at the end.
            QVERIFY(!insert(database, u"bad"_s, &errors));
            unit.rollback();
            break;
        }
    }
    if (enclosed) {
        // Succeeds and is committed only if the outer transaction is still open after the unit has
        // ended.
        QVERIFY(insert(database, u"after"_s));
        QVERIFY(database->endTransaction());
    }
    QVERIFY(!database->hasActiveTransaction());
    QCOMPARE(committedRows(m_library->filePath()), committed);
    // Rolling back, or leaving without a commit, is a normal ending and must not be reported as an
    // error.
    QCOMPARE(errors.failures, ending == Ending::FailedStatement ? 1 : 0);
}

void TestSqlSavepoint::nestedUnits()
{
    SqliteDatabase *database = m_library->database();
    {
        SqlSavepoint outer(database);
        QVERIFY(insert(database, u"outer"_s));
        {
            SqlSavepoint inner(database);
            QVERIFY(insert(database, u"inner"_s));
            // Takes back the row "inner" only; "outer", written one level up, stays.
            inner.rollback();
        }
        {
            // A second unit at the same depth must work after the first was rolled back.
            SqlSavepoint inner(database);
            QVERIFY(insert(database, u"kept"_s));
            QVERIFY(inner.commit());
        }
        // Not in the file before the outermost level ends.
        QCOMPARE(committedRows(m_library->filePath()), QStringList());
        QVERIFY(outer.commit());
    }
    QCOMPARE(committedRows(m_library->filePath()), (QStringList { u"outer"_s, u"kept"_s }));

    {
        SqlSavepoint outer(database);
        SqlSavepoint inner(database);
        QVERIFY(insert(database, u"gone"_s));
        QVERIFY(inner.commit());
        // The inner commit only handed its row to the outer level, so this rollback removes "gone"
        // as well, and the file still has the two rows from before.
        outer.rollback();
    }
    QCOMPARE(committedRows(m_library->filePath()), (QStringList { u"outer"_s, u"kept"_s }));
}

void TestSqlSavepoint::failedCommitKeepsNothing()
{
    // A deferred foreign key is checked at COMMIT only, so the final commit is what fails.
    QVERIFY(m_library->exec(u"CREATE TABLE parent (id INTEGER PRIMARY KEY)"_s));
    QVERIFY(m_library->exec(u"CREATE TABLE child (parentId INTEGER REFERENCES parent(id) "
                            "DEFERRABLE INITIALLY DEFERRED)"_s));
    SqliteDatabase *database = m_library->database();
    {
        SqlSavepoint unit(database);
        QVERIFY(insert(database, u"orphan's sibling"_s));
        // Accepted for now although no parent 42 exists, as the check waits for the commit.
        QVERIFY(m_library->exec(u"INSERT INTO child VALUES (42)"_s));
        QVERIFY(!unit.commit());
    }
    // SQLite leaves the transaction open when a COMMIT fails on a deferred foreign key, so the
    // unit has to roll back itself for this to hold.
    QVERIFY(!database->hasActiveTransaction());
    QCOMPARE(committedRows(m_library->filePath()), QStringList());

    // The connection is usable again, outside any transaction.
    SqlSavepoint unit(database);
    QVERIFY(insert(database, u"later"_s));
    QVERIFY(unit.commit());
    QCOMPARE(committedRows(m_library->filePath()), QStringList { u"later"_s });
}

void TestSqlSavepoint::transactionEndedBySqliteIsNotCommitted()
{
    SqliteDatabase *database = m_library->database();
    CountingSqlErrorHandler errors;
    database->startTransaction();
    QVERIFY(insert(database, u"before"_s));
    {
        SqlSavepoint unit(database, &errors);
        QVERIFY(insert(database, u"unit"_s));
        // As after a full disk or an I/O error: SQLite itself has ended the whole transaction.
        QVERIFY(m_library->exec(u"ROLLBACK"_s));
        // Nothing is left to undo, since the ROLLBACK removed the savepoint with the transaction.
        // The handler must not hear of it, as the count of 0 below checks.
        unit.rollback();
    }
    // Returns true although the transaction is already gone, and the row "before" is lost with it:
    // success here doesn't mean that the rows were kept.
    QVERIFY(database->endTransaction());
    QCOMPARE(errors.failures, 0);
    QVERIFY(!database->hasActiveTransaction());
    QCOMPARE(committedRows(m_library->filePath()), QStringList());
}

void TestSqlSavepoint::closedConnectionReportsFailure()
{
    SqliteDatabase closed;
    CountingSqlErrorHandler errors;
    // The connection was never opened, so starting the unit fails. That is reported once, already
    // at construction, and leaves the unit inactive.
    SqlSavepoint unit(&closed, &errors);
    QVERIFY(!unit.isActive());
    QCOMPARE(errors.failures, 1);
    // A caller that checks only the result of commit() still learns that nothing was stored.
    QVERIFY(!unit.commit());
    QVERIFY(!closed.hasActiveTransaction());
}

QTEST_GUILESS_MAIN(TestSqlSavepoint)
#include "tst_SqlSavepoint.moc"
