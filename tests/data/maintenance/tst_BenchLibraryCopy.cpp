/*
 * Builds a small SQLite library for each data row, has BenchUtils::freshLibraryCopy copy it into
 * an empty folder, and compares both sides: the source's dump must not change, and the copy must
 * hold as many documents. For the row with version tables the source is first shown to need a
 * repair, so that a copy needing none is a result of the copying.
 */
#include "UpgradeTestSupport.h"

#include <bench/BenchLibraryCopy.h>
#include <common/TestUtils.h>
#include <data/maintenance/DataCleaner.h>
#include <data/store/DocumentMapper.h>
#include <shared/SqliteDatabase.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace UpgradeTestSupport;

// The benchmarks' copy of the library a run is given: the file given is left as it was, and the
// copy opens as after a clean-up, whatever earlier runs counted on the file.
class TestBenchLibraryCopy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copy_data();
    void copy();
};

void TestBenchLibraryCopy::copy_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("extraSql");
    QTest::newRow("a library opened 101 times since its last repair")
        << u"schema-64.sql"_s
        << u"DELETE FROM SchemaVersion; DELETE FROM DataCleaner; INSERT INTO SchemaVersion "
           u"VALUES ('schemaVersion', 65), ('compatibleSchemaVersion', 54), "
           u"('lastRunSchemaVersion', 65); "
           u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 101) "
           u"INSERT INTO RunsSinceLastCleanup SELECT '2012-01-01' FROM n;"_s;
    // This row has no script, which is how copy() knows to skip the checks on version marks and
    // counted opens. The library is a bare Documents table with two rows, so both counts read 2.
    QTest::newRow("a layout that counts no opens")
        << QString() << u"CREATE TABLE Documents (id INTEGER PRIMARY KEY); INSERT INTO Documents "
                        u"VALUES (1), (2);"_s;
}

void TestBenchLibraryCopy::copy()
{
    QFETCH(QString, script);
    QFETCH(QString, extraSql);

    QTemporaryDir directory;
    const QString path = directory.path() + u"/lib.sqlite"_s;
    const QString text = script.isEmpty()
        ? QString()
        : QString::fromUtf8(TestUtils::readFile(QFINDTESTDATA(u"data/"_s + script)));
    QCOMPARE(runSqlite(path, text + extraSql + u'\n'), QString());
    const bool counted = !script.isEmpty();
    if (counted) {
        SqliteDatabase database;
        QVERIFY(database.open(path, SqliteDatabase::ReadWrite));
        DocumentMapper::populateDocumentsTable(&database);
        QVERIFY(DataCleaner().requiresUpgradeOrRepair(&database, DataCleaner::RepairIfNeeded));
        QVERIFY(database.close());
    }
    // Taken after the decision above, so anything the open or that call wrote belongs to the
    // baseline and only the copying can make the dumps differ.
    const QString before = dump(path);
    const QString documents = runSqlite(path, u"SELECT COUNT(*) FROM Documents;\n"_s);

    const QString folder = directory.path() + u"/run"_s;
    QVERIFY(QDir().mkpath(folder));
    QString error;
    const QString copy = BenchUtils::freshLibraryCopy(path, folder, &error);
    QVERIFY2(!copy.isEmpty(), qPrintable(error));
    QCOMPARE(copy, folder + u"/lib.sqlite"_s);
    QCOMPARE(dump(path), before);
    QCOMPARE(runSqlite(copy, u"SELECT COUNT(*) FROM Documents;\n"_s), documents);
    if (counted) {
        SqliteDatabase database;
        QVERIFY(database.open(copy, SqliteDatabase::ReadWrite));
        // Read before requiresUpgradeOrRepair is asked about the copy, so the count is the one the
        // copy came with and not one that call may have touched.
        QCOMPARE(rows(&database, u"SELECT COUNT(*) FROM RunsSinceLastCleanup"_s), u"0"_s);
        QVERIFY(!DataCleaner().requiresUpgradeOrRepair(&database, DataCleaner::RepairIfNeeded));
        QVERIFY(database.close());
    }
    // What the copy's connection left beside it is gone with it.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { u"lib.sqlite"_s });
}

QTEST_GUILESS_MAIN(TestBenchLibraryCopy)
#include "tst_BenchLibraryCopy.moc"
