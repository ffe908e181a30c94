#include <common/TemporaryDatabase.h>
#include <shared/SqliteQuery.h>
#include <shared/SqliteUtils.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestSqliteUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsCatalogue();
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

    QCOMPARE(SqliteUtils::tableList(database),
        (QStringList { u"Documents"_s, u"Zeta"_s, u"a_lower"_s }));
    QVERIFY(SqliteUtils::containsTable(database, u"Documents"_s));
    QVERIFY(!SqliteUtils::containsTable(database, u"documents"_s));

    SqliteQuery query(database);
    QVERIFY(query.prepare(u"SELECT id, Detail FROM Documents"_s));
    QCOMPARE(SqliteUtils::columnIndex(&query, u"detail"_s), 1);
    QCOMPARE(SqliteUtils::columnIndex(&query, u"missing"_s), -1);

    QVERIFY(!SqliteUtils::queryResultOneData(database, u"SELECT id FROM Documents"_s).isValid());
    QVERIFY(temporary.exec(u"INSERT INTO Documents (Detail) VALUES ('x'), ('y')"_s));
    QCOMPARE(SqliteUtils::countRows(database, u"Documents"_s), 2);
    QCOMPARE(SqliteUtils::countRows(database, u"Missing"_s), 0);
}

struct CascadeCase
{
    QVector<SqlForeignKey> keys;
    QString statement;
    bool result;
    QString remaining; // "table:rows" for each table
};
Q_DECLARE_METATYPE(CascadeCase)

void TestSqliteUtils::deleteAndCascade_data()
{
    QTest::addColumn<CascadeCase>("testCase");
    const SqlForeignKey rects(u"Rects"_s, u"highlightId"_s, u"Highlights"_s, u"id"_s);
    const SqlForeignKey remote(u"Remote"_s, u"uuid"_s, u"Highlights"_s, u"uuid"_s);
    const SqlForeignKey points(u"Points"_s, u"rectId"_s, u"Rects"_s, u"id"_s);
    const QString deleteFirst = u"DELETE FROM Highlights WHERE id IN (1)"_s;

    QTest::newRow("two keys") << CascadeCase { { rects, remote }, deleteFirst, true,
        u"Highlights:1 Rects:1 Remote:1 Points:2"_s };
    QTest::newRow("chained keys") << CascadeCase { { rects, remote, points }, deleteFirst, true,
        u"Highlights:1 Rects:1 Remote:1 Points:1"_s };
    QTest::newRow("no keys: plain delete")
        << CascadeCase { {}, deleteFirst, true, u"Highlights:1 Rects:2 Remote:2 Points:2"_s };
    QTest::newRow("clashing trigger names delete nothing") << CascadeCase { { rects, rects },
        deleteFirst, false, u"Highlights:2 Rects:2 Remote:2 Points:2"_s };
    QTest::newRow("failing delete")
        << CascadeCase { { rects }, u"DELETE FROM Highlights WHERE nothing = 1"_s, false,
               u"Highlights:2 Rects:2 Remote:2 Points:2"_s };
}

void TestSqliteUtils::deleteAndCascade()
{
    QFETCH(CascadeCase, testCase);

    TemporaryDatabase temporary;
    SqliteDatabase *database = temporary.database();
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
    QCOMPARE(SqliteUtils::queryResultOneData(database, u"SELECT COUNT(*) FROM sqlite_temp_master"_s)
                 .toInt(),
        0);
}

QTEST_GUILESS_MAIN(TestSqliteUtils)
#include "tst_SqliteUtils.moc"
