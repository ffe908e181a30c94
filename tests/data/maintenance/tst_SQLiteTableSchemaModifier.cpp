/*
 * Takes SQLiteTableSchemaModifier through its sequence on a small SQLite file: begin() picks a
 * table, the edit calls change the list that columns() returns, and finish() makes the table
 * follow that list or abort() gives the edit up. init() builds the same two tables anew for each
 * test, so no test sees the edits of another. The static helpers that read and write flags are
 * tested on text alone. Outcomes are read back with plain queries on the rows and on SQLite's own
 * tables, not through the modifier.
 */
#include "UpgradeTestSupport.h"

#include <data/maintenance/SQLiteTableSchemaModifier.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;
using Modifier = SQLiteTableSchemaModifier;

// Rebuilding a table with an edited column list: flags read from the CREATE text, rows and the
// AUTOINCREMENT counter kept, the refusals.
class TestSQLiteTableSchemaModifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void extractExtraFlags_data();
    void extractExtraFlags();
    void flagWords();
    void rebuildKeepsRowsInTheEditedColumns();
    void counterSurvivesTheRebuild();
    void compositePrimaryKeyIsRefused();
    void missingColumnIsRefused_data();
    void missingColumnIsRefused();

private:
    // Gives the whole result as one string, with "," between columns, "|" between rows and NULL
    // spelled out, so that one comparison covers a table.
    QString rows(const QString &sql) { return UpgradeTestSupport::rows(m_database.get(), sql); }

    QTemporaryDir m_directory;
    // Declared after m_directory and so destroyed before it, which closes the file before its
    // directory is deleted.
    std::unique_ptr<SqliteDatabase> m_database;
};

void TestSQLiteTableSchemaModifier::init()
{
    m_database = std::make_unique<SqliteDatabase>();
    // The directory lasts for all tests. A file left by the test before would still hold both
    // tables, and the CREATE statements below would fail.
    QFile::remove(m_directory.path() + u"/t.sqlite"_s);
    QVERIFY(m_database->open(
        m_directory.path() + u"/t.sqlite"_s, SqliteDatabase::ReadWrite | SqliteDatabase::Create));
    for (const QString &statement : {
             // Folders brings a counter and a DEFAULT into the rebuild, DocumentUrls a primary key
             // over two columns.
             u"CREATE TABLE Folders (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR NOT NULL "
             u"DEFAULT 'x', parentId INTEGER NOT NULL)"_s,
             u"INSERT INTO Folders VALUES (1, 'a', 0), (2, 'b', 1), (3, 'c', 1)"_s,
             u"CREATE TABLE DocumentUrls (documentId INTEGER NOT NULL, position INTEGER NOT NULL, "
             u"url VARCHAR NOT NULL, PRIMARY KEY(documentId,position))"_s,
             u"INSERT INTO DocumentUrls VALUES (1, 0, 'u')"_s,
         })
        QVERIFY(SqliteUtils::exec(m_database.get(), statement));
}

void TestSQLiteTableSchemaModifier::cleanup()
{
    // Closes the file, which the next init() deletes; Windows does not delete a file that is still
    // open.
    m_database.reset();
}

void TestSQLiteTableSchemaModifier::extractExtraFlags_data()
{
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("flags");
    const QString folders = u"CREATE TABLE F (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid varchar "
                            u"unique, name VARCHAR Not Null, parentId INTEGER)"_s;
    QTest::newRow("primary key and counter")
        << folders << u"id"_s << int(Modifier::PrimaryKey | Modifier::AutoIncrement);
    QTest::newRow("lower case") << folders << u"uuid"_s << int(Modifier::Unique);
    QTest::newRow("mixed case") << folders << u"name"_s << int(Modifier::NotNull);
    QTest::newRow("no constraint") << folders << u"parentId"_s << 0;
    // Gives 0 just like a column without constraints, so a caller cannot tell the two apart by the
    // flags.
    QTest::newRow("missing column") << folders << u"other"_s << 0;
    // Only the column's own definition is read here. After begin(), columnFlags() does report
    // PrimaryKey for a column of such a key, as compositePrimaryKeyIsRefused shows.
    QTest::newRow("table constraint is not the column's")
        << u"CREATE TABLE U (documentId INTEGER NOT NULL, position INTEGER, PRIMARY "
           u"KEY(documentId,position))"_s
        << u"position"_s << 0;
    // The column list is never closed, so the UNIQUE in it is not reported.
    QTest::newRow("unbalanced parentheses")
        << u"CREATE TABLE B (id INTEGER UNIQUE"_s << u"id"_s << 0;
    QTest::newRow("no parenthesis") << u"CREATE TABLE"_s << u"id"_s << 0;
}

void TestSQLiteTableSchemaModifier::extractExtraFlags()
{
    QFETCH(QString, create);
    QFETCH(QString, column);
    QFETCH(int, flags);
    QCOMPARE(int(Modifier::extractExtraFlags(create, column)), flags);
}

void TestSQLiteTableSchemaModifier::flagWords()
{
    QCOMPARE(Modifier::attributesToString(Modifier::PrimaryKey | Modifier::AutoIncrement),
        u"PRIMARY KEY AUTOINCREMENT"_s);
    // The words come in a fixed order, whatever the order of the flags. For a key with a counter
    // this matters, as SQLite accepts AUTOINCREMENT only after PRIMARY KEY.
    QCOMPARE(
        Modifier::attributesToString(Modifier::NotNull | Modifier::Unique), u"UNIQUE NOT NULL"_s);
    QCOMPARE(Modifier::attributesToString({}), QString());
    // The words are matched in upper case only here, while extractExtraFlags finds the flag in
    // this same column text.
    QCOMPARE(int(Modifier::stringToAttributes(u"uuid varchar unique"_s)), 0);
    QCOMPARE(int(Modifier::stringToAttributes(u"PRIMARY KEY NOT NULL"_s)),
        int(Modifier::PrimaryKey | Modifier::NotNull));
}

void TestSQLiteTableSchemaModifier::rebuildKeepsRowsInTheEditedColumns()
{
    Modifier modifier;
    modifier.begin(m_database.get(), u"Folders"_s);
    QCOMPARE(
        int(modifier.columnFlags(u"id"_s)), int(Modifier::PrimaryKey | Modifier::AutoIncrement));
    // The last argument is an SQL expression that fills the rows already there, so text needs its
    // own quotes, as in the next call. It does not become a DEFAULT of the column.
    modifier.insertColumnAfter(u"id"_s, u"uuid"_s, u"VARCHAR"_s, Modifier::Unique, u"NULL"_s);
    // With uuid added the list is id, uuid, name, parentId, so index 4 is the place after the last
    // column.
    modifier.insertColumn(4, u"access"_s, u"VARCHAR"_s, Modifier::NotNull, u"'PrivateAccess'"_s);
    modifier.renameColumn(u"name"_s, u"title"_s);
    modifier.changeColumnType(u"parentId"_s, u"BIGINT"_s);
    QCOMPARE(Modifier::writeSchema(modifier.columns()),
        u"id INTEGER PRIMARY KEY AUTOINCREMENT, uuid VARCHAR UNIQUE, title VARCHAR NOT NULL, "
        u"parentId BIGINT NOT NULL, access VARCHAR NOT NULL"_s);
    modifier.finish();
    // An empty name shows that the edit is over; the same object can then begin() another, as it
    // does below.
    QVERIFY(modifier.tableName().isEmpty());

    // The DEFAULT of the old name column is not carried over.
    QCOMPARE(
        rows(u"SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info('Folders')"_s),
        u"id,INTEGER,0,NULL|uuid,VARCHAR,0,NULL|title,VARCHAR,1,NULL|parentId,BIGINT,1,NULL|"
        u"access,VARCHAR,1,NULL"_s);
    QCOMPARE(rows(u"SELECT * FROM Folders ORDER BY id"_s),
        u"1,NULL,a,0,PrivateAccess|2,NULL,b,1,PrivateAccess|3,NULL,c,1,PrivateAccess"_s);
    QCOMPARE(rows(u"SELECT COUNT(*) FROM sqlite_master WHERE name = 'NewFolders'"_s), u"0"_s);

    modifier.begin(m_database.get(), u"Folders"_s);
    modifier.removeColumn(u"access"_s);
    modifier.finish();
    QCOMPARE(rows(u"SELECT * FROM Folders WHERE id = 2"_s), u"2,NULL,b,1"_s);
}

void TestSQLiteTableSchemaModifier::counterSurvivesTheRebuild()
{
    // Leaves 2 as the highest id while the counter stays at 3. A rebuild that only copied the rows
    // would set the counter to 2 and hand out id 3 again; with the counter kept, the next row gets
    // 4.
    QVERIFY(SqliteUtils::exec(m_database.get(), u"DELETE FROM Folders WHERE id = 3"_s));
    Modifier modifier;
    modifier.begin(m_database.get(), u"Folders"_s);
    modifier.insertColumnAfter(u"id"_s, u"uuid"_s, u"VARCHAR"_s, Modifier::Unique, u"NULL"_s);
    modifier.finish();
    QCOMPARE(rows(u"SELECT seq FROM sqlite_sequence WHERE name = 'Folders'"_s), u"3"_s);
    QVERIFY(SqliteUtils::exec(
        m_database.get(), u"INSERT INTO Folders (name, parentId) VALUES ('d', 0)"_s));
    QCOMPARE(rows(u"SELECT MAX(id) FROM Folders"_s), u"4"_s);
}

void TestSQLiteTableSchemaModifier::compositePrimaryKeyIsRefused()
{
    const QString before = rows(u"SELECT name, sql FROM sqlite_master ORDER BY name"_s);
    Modifier modifier;
    modifier.begin(m_database.get(), u"DocumentUrls"_s);
    QCOMPARE(
        int(modifier.columnFlags(u"position"_s)), int(Modifier::PrimaryKey | Modifier::NotNull));
    modifier.insertColumnAfter(u"url"_s, u"title"_s, u"VARCHAR"_s, {}, u"NULL"_s);
    // The edits before are accepted and the refusal comes from SQLite at finish(). PRIMARY KEY
    // written beside more than one column is an error there.
    QVERIFY_THROWS_EXCEPTION(ExceptionSqlQuery::Exception, modifier.finish());
    // Called after the failed finish(), before the schema and the row are compared with their
    // state at the start.
    modifier.abort();
    QCOMPARE(rows(u"SELECT name, sql FROM sqlite_master ORDER BY name"_s), before);
    QCOMPARE(rows(u"SELECT * FROM DocumentUrls"_s), u"1,0,u"_s);
}

void TestSQLiteTableSchemaModifier::missingColumnIsRefused_data()
{
    // The lambdas are wrapped in exactly this type, because Qt Test checks each value of a row
    // against the type of its column.
    QTest::addColumn<std::function<void(Modifier &)>>("operation");
    QTest::addColumn<QString>("message");
    QTest::newRow("flags") << std::function<void(Modifier &)>([](Modifier &m) {
        m.columnFlags(u"x"_s);
    }) << u"Could not find column x to fetch flags"_s;
    QTest::newRow("insert after") << std::function<void(Modifier &)>([](Modifier &m) {
        m.insertColumnAfter(u"x"_s, u"y"_s, u"INT"_s, {}, u"0"_s);
    }) << u"Could not find column x to rename to y"_s;
    QTest::newRow("change flags") << std::function<void(Modifier &)>([](Modifier &m) {
        m.changeColumnFlags(u"x"_s, Modifier::NotNull);
    }) << u"Could not change column flags for non-existent column x"_s;
    QTest::newRow("change type") << std::function<void(Modifier &)>([](Modifier &m) {
        m.changeColumnType(u"x"_s, u"INT"_s);
    }) << u"Could not find column x to change type"_s;
    QTest::newRow("rename") << std::function<void(Modifier &)>([](Modifier &m) {
        m.renameColumn(u"x"_s, u"y"_s);
    }) << u"Could not find old column x to rename"_s;
    QTest::newRow("remove") << std::function<void(Modifier &)>([](Modifier &m) {
        m.removeColumn(u"x"_s);
    }) << u"Could not find column x to remove"_s;
}

void TestSQLiteTableSchemaModifier::missingColumnIsRefused()
{
    QFETCH(std::function<void(Modifier &)>, operation);
    QFETCH(QString, message);
    Modifier modifier;
    modifier.begin(m_database.get(), u"Folders"_s);
    const QString before = Modifier::writeSchema(modifier.columns());
    // The exception is caught by hand, since its message has to be compared and not just its type.
    try {
        operation(modifier);
        QFAIL("no exception");
    } catch (const Modifier::ModifyException &exception) {
        QCOMPARE(exception.message(), message);
    }
    // A refused edit must leave the column list as begin() read it, without a half-made change.
    QCOMPARE(Modifier::writeSchema(modifier.columns()), before);
    modifier.abort();
}

QTEST_GUILESS_MAIN(TestSQLiteTableSchemaModifier)
#include "tst_SQLiteTableSchemaModifier.moc"
