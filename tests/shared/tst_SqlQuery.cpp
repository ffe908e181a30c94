/*
 * Checks how a query wrapper reports SQLite failures: the error type it derives, the text it logs,
 * what it passes to an error handler, and the exception thrown by its throwing variant. Most tests
 * run against a temporary database with real statements that fail while being prepared, on the
 * first step or on a later one. The classification by message text is also tested alone, without a
 * database. Each expected warning is announced before the statement that causes it, since Qt Test
 * fails a test whose announced message doesn't come.
 */
#include <common/CountingSqlErrorHandler.h>
#include <common/TemporaryDatabase.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteUtils.h>

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Matches the start of a logged error report whatever its details. The report is logged in quotes,
// so the pattern begins with one.
const QRegularExpression anyReport(u"^\"SQL Error:"_s);
} // namespace

class TestSqlQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void classifiesFailures_data();
    void classifiesFailures();
    void failedStepIsReportedAndReleased_data();
    void failedStepIsReportedAndReleased();
    void classifiesMessages_data();
    void classifiesMessages();
    void successIsNoErrorWhateverTheLastMessage();
    void reportListsBoundValues_data();
    void reportListsBoundValues();
    void exceptionQueryThrows();
};

void TestSqlQuery::classifiesFailures_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<SqlQuery::ErrorType>("type");

    // These rows rely on the setup in classifiesFailures(): parent holds only the id 1, so 99
    // refers to no row, and inserting 1 again breaks the primary key.
    QTest::newRow("foreign key") << u"INSERT INTO child VALUES (99)"_s << SqlQuery::ConstraintError;
    QTest::newRow("unique") << u"INSERT INTO parent VALUES (1)"_s << SqlQuery::ConstraintError;
    QTest::newRow("syntax") << u"SELEKT 1"_s << SqlQuery::SyntaxError;
    QTest::newRow("missing table") << u"SELECT * FROM missing"_s << SqlQuery::MissingObjectError;
    QTest::newRow("missing column")
        << u"SELECT missing FROM parent"_s << SqlQuery::MissingObjectError;
    QTest::newRow("table exists") << u"CREATE TABLE parent (x)"_s << SqlQuery::AlreadyExistsError;
    // SQLite words this failure as a duplicate column name, unlike the "already exists" of the
    // table above, and the expected type is therefore UnknownError.
    QTest::newRow("column exists")
        << u"ALTER TABLE parent ADD COLUMN id"_s << SqlQuery::UnknownError;
}

void TestSqlQuery::classifiesFailures()
{
    QFETCH(QString, statement);
    QFETCH(SqlQuery::ErrorType, type);

    TemporaryDatabase temporary;
    QVERIFY(temporary.exec(u"CREATE TABLE parent (id INTEGER PRIMARY KEY)"_s));
    QVERIFY(temporary.exec(u"CREATE TABLE child (parentId INTEGER REFERENCES parent(id))"_s));
    QVERIFY(temporary.exec(u"INSERT INTO parent VALUES (1)"_s));

    CountingSqlErrorHandler handler;
    SqlQuery query(temporary.database(), &handler);
    // Makes a warning with this text fail the test: after a statement could not be prepared,
    // exec() must not go on to use it.
    QTest::failOnWarning(QRegularExpression(u"no statement prepared"_s));
    QTest::ignoreMessage(QtWarningMsg, anyReport);
    QVERIFY(!query.exec(statement));
    QVERIFY(query.hadError());
    // A list with one entry checks two things at once, the type and that the handler was told
    // exactly once.
    QCOMPARE(handler.types, QList<SqlQuery::ErrorType> { type });
    QCOMPARE(query.errorType(), type);
}

// One failing statement, with the circumstances in which it fails and the type it must be given.
struct StepCase
{
    QString statement;
    bool lockedByOther; // another connection holds the write lock while the statement runs
    bool failsInNext; // the first row comes; the step after it fails
    SqlQuery::ErrorType type;
};
Q_DECLARE_METATYPE(StepCase)

void TestSqlQuery::failedStepIsReportedAndReleased_data()
{
    QTest::addColumn<StepCase>("stepCase");
    // The values are fine here; the statement fails only because the second connection holds its
    // lock.
    QTest::newRow("write blocked by a lock")
        << StepCase { u"INSERT INTO t VALUES (3, NULL)"_s, true, false, SqlQuery::LockedError };
    QTest::newRow("constraint on the first step") << StepCase { u"INSERT INTO t VALUES (1, NULL)"_s,
        false, false, SqlQuery::ConstraintError };
    // Row 1 comes out normally. For row 2 the argument of abs() is the smallest 64-bit integer,
    // whose positive counterpart doesn't fit in 64 bits, so SQLite raises an error in the middle
    // of the result.
    QTest::newRow("error on a later row")
        << StepCase { u"SELECT CASE x WHEN 2 THEN abs(-9223372036854775807 - 1) ELSE x END "
                      "FROM t ORDER BY x"_s,
               false, true, SqlQuery::UnknownError };
    // No parent has the id 7, but the foreign key is deferred. The insert thus returns its row
    // first, and the violation comes up only when the next step ends the statement and its
    // implicit transaction.
    QTest::newRow("write failing when its rows end")
        << StepCase { u"INSERT INTO t VALUES (3, 7) RETURNING x"_s, false, true,
               SqlQuery::ConstraintError };
}

void TestSqlQuery::failedStepIsReportedAndReleased()
{
    QFETCH(StepCase, stepCase);

    TemporaryDatabase temporary;
    SqliteDatabase *database = temporary.database();
    QVERIFY(temporary.exec(u"CREATE TABLE parent (id INTEGER PRIMARY KEY)"_s));
    QVERIFY(temporary.exec(u"CREATE TABLE t (x INTEGER UNIQUE, "
                           "p REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)"_s));
    QVERIFY(temporary.exec(u"INSERT INTO t VALUES (1, NULL), (2, NULL)"_s));
    // Without a waiting time a locked database is reported at once, so the lock case doesn't stall
    // the test.
    QVERIFY(temporary.exec(u"PRAGMA busy_timeout = 0"_s));
    SqliteDatabase other;
    // A second connection to the same file. It holds the lock in the first case and at the end
    // counts the rows that were really committed.
    QVERIFY(other.open(temporary.filePath(), SqliteDatabase::ReadWrite));
    if (stepCase.lockedByOther)
        QVERIFY(SqliteUtils::exec(&other, u"BEGIN EXCLUSIVE"_s));
    // The step's error is told once, when it happens.
    QTest::failOnWarning(QRegularExpression(u"^Error in (finalize|reset) query"_s));

    CountingSqlErrorHandler handler;
    SqlQuery query(database, &handler);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Error in step query"_s));
    QTest::ignoreMessage(QtWarningMsg, anyReport);
    // When the failure comes late, exec() and the first next() succeed, and the false of the
    // second next() means an error and not the end of the rows. hadError() tells the two apart.
    if (stepCase.failsInNext) {
        QVERIFY(query.exec(stepCase.statement));
        QVERIFY(query.next());
        QVERIFY(!query.next());
    } else {
        QVERIFY(!query.exec(stepCase.statement));
    }
    QVERIFY(query.hadError());
    QVERIFY(query.stepFailed());
    QCOMPARE(handler.types, QList<SqlQuery::ErrorType> { stepCase.type });
    QCOMPARE(handler.statements, QStringList { stepCase.statement });

    // The lock has to go before the writes below, which would otherwise fail as locked too.
    if (stepCase.lockedByOther)
        QVERIFY(SqliteUtils::exec(&other, u"COMMIT"_s));
    // The failed statement, still prepared, holds up no transaction of its connection.
    QVERIFY(SqliteUtils::exec(database, u"BEGIN"_s));
    QVERIFY(SqliteUtils::exec(database, u"INSERT INTO t VALUES (10, NULL)"_s));
    // SQLite refuses to commit while a write statement of the same connection is still in
    // progress, so this fails if the failed query was not reset.
    QVERIFY(SqliteUtils::exec(database, u"COMMIT"_s));
    // The rows 1 and 2 from the setup and the 10 just added make 3: none of the failed inserts
    // left a row behind.
    QCOMPARE(SqliteUtils::countRows(&other, u"t"_s), 3);
}

void TestSqlQuery::classifiesMessages_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<SqlQuery::ErrorType>("type");
    QTest::addColumn<QString>("userText");

    // These are SQLite's own message texts, each with the error type and the sentence for the user
    // that should come of it.
    QTest::newRow("locked") << u"database is locked"_s << SqlQuery::LockedError
                            << u"The database is already open in another program."_s;
    QTest::newRow("cannot open is not a lock")
        << u"unable to open database file"_s << SqlQuery::OpenError
        << u"The database file could not be opened."_s;
    QTest::newRow("read-only") << u"attempt to write a readonly database"_s
                               << SqlQuery::ReadOnlyError << u"The database file is read-only."_s;
    QTest::newRow("corrupt") << u"database disk image is malformed"_s << SqlQuery::CorruptError
                             << u"The database file is corrupt."_s;
    QTest::newRow("disk I/O") << u"disk I/O error"_s << SqlQuery::DiskIOError
                              << u"There was a problem writing to the disk."_s;
    QTest::newRow("full") << u"database or disk is full"_s << SqlQuery::DiskFullError
                          << u"The disk is full."_s;
    // This text fits two types, syntax error and constraint, so the order in which they are tried
    // decides. Constraint has to come first.
    QTest::newRow("constraint wins over the rest")
        << u"syntax error: constraint failed"_s << SqlQuery::ConstraintError
        << u"Database constraint problem."_s;
    QTest::newRow("case matters") << u"Database Is Locked"_s << SqlQuery::UnknownError
                                  << u"Unknown error."_s;
}

void TestSqlQuery::classifiesMessages()
{
    QFETCH(QString, message);
    QFETCH(SqlQuery::ErrorType, type);
    QFETCH(QString, userText);

    QCOMPARE(SqlQuery::errorTypeFromMessage(message), type);
    QCOMPARE(SqlQuery::errorString(type), userText);
}

void TestSqlQuery::successIsNoErrorWhateverTheLastMessage()
{
    TemporaryDatabase temporary;
    SqlQuery query(temporary.database());
    QTest::ignoreMessage(QtWarningMsg, anyReport);
    QVERIFY(!query.exec(u"SELECT * FROM missing"_s));
    QCOMPARE(query.errorType(), SqlQuery::MissingObjectError);
    // The same query object is used again after its failure; a success has to replace the earlier
    // MissingObjectError.
    QVERIFY(query.exec(u"SELECT 1"_s));
    QCOMPARE(query.errorType(), SqlQuery::NoError);
}

void TestSqlQuery::reportListsBoundValues_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("expected");

    // The invalid QVariant stands for a parameter left unbound, which SQLite treats as NULL. IS
    // matches the row whose y is NULL, where = would match none, so x is set to 5 and breaks the
    // foreign key. The report lists the unbound :b with nothing after the colon.
    QTest::newRow("bound and unbound values")
        << u"UPDATE t SET x = :a WHERE y IS :b"_s << QVariantList { 5, QVariant() }
        << u"SQL Error:\n\tFOREIGN KEY constraint failed\nQuery executed:\n\t"
           "UPDATE t SET x = :a WHERE y IS :b\nBound Values:\n\t':a':5\n\t':b':\n"_s;
    // The key is printed, but the value bound beside it is replaced by <hidden>, so a password
    // hash doesn't end up in the log.
    QTest::newRow("secret setting masked")
        << u"INSERT INTO Settings (key, value) VALUES (:key, :value)"_s
        << QVariantList { u"QuilleryWeb/passwordHash"_s, u"0123abcd"_s }
        << u"SQL Error:\n\tFOREIGN KEY constraint failed\nQuery executed:\n\t"
           "INSERT INTO Settings (key, value) VALUES (:key, :value)\nBound Values:\n\t"
           "':key':QuilleryWeb/passwordHash\n\t':value':<hidden>\n"_s;
}

void TestSqlQuery::reportListsBoundValues()
{
    QFETCH(QString, statement);
    QFETCH(QVariantList, values);
    QFETCH(QString, expected);

    TemporaryDatabase temporary;
    QVERIFY(temporary.exec(u"CREATE TABLE p (id INTEGER PRIMARY KEY)"_s));
    QVERIFY(temporary.exec(u"CREATE TABLE t (x REFERENCES p(id), y)"_s));
    QVERIFY(temporary.exec(u"INSERT INTO t VALUES (NULL, NULL)"_s));
    // The foreign key on value is there to make the insert fail: p is empty, so a value other than
    // NULL has no match, and a report is produced.
    QVERIFY(temporary.exec(u"CREATE TABLE Settings (key TEXT, value REFERENCES p(id))"_s));

    SqlQuery query(temporary.database());
    QVERIFY(query.prepare(statement));
    for (int i = 0; i < values.size(); ++i) {
        // Skips invalid values so that their parameters stay truly unbound.
        if (values.at(i).isValid())
            QVERIFY(query.bindValue(i, values.at(i)));
    }
    // Unlike the patterns elsewhere, this is the complete text, so a change in the report's layout
    // has to be made in the expected column too.
    QTest::ignoreMessage(QtWarningMsg, (u"\""_s + expected + u"\""_s).toUtf8().constData());
    QVERIFY(!query.exec());
    QCOMPARE(query.errorReport(), expected);
}

void TestSqlQuery::exceptionQueryThrows()
{
    TemporaryDatabase temporary;
    ExceptionSqlQuery query(temporary.database());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Error in prepare query"_s));
    try {
        query.exec(u"SELECT * FROM missing"_s);
        // Reached only if exec() returns instead of throwing; without it the test would pass with
        // no check made.
        QFAIL("exec returned");
    } catch (const ExceptionSqlQuery::Exception &exception) {
        QCOMPARE(exception.query, u"SELECT * FROM missing"_s);
        // The exception carries SQLite's bare message, without the heading and layout of the
        // logged report.
        QCOMPARE(exception.errorMessage, u"no such table: missing"_s);
    }
}

QTEST_GUILESS_MAIN(TestSqlQuery)
#include "tst_SqlQuery.moc"
