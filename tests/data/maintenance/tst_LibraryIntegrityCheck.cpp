#include "MaintenanceTestSupport.h"

#include <data/maintenance/LibraryIntegrityCheck.h>

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

bool execute(const QString &path, const char *statements)
{
    sqlite3 *database = nullptr;
    const bool done = sqlite3_open(QFile::encodeName(path).constData(), &database) == SQLITE_OK
        && sqlite3_exec(database, statements, nullptr, nullptr, nullptr) == SQLITE_OK;
    return sqlite3_close(database) == SQLITE_OK && done;
}

// A library of several tables, the last of them with notes on an index: more parts of the check
// than it has threads, so that the notes are checked after the start.
const char *const addTables = "CREATE TABLE Copy1 AS SELECT * FROM Documents; "
                              "CREATE TABLE Copy2 AS SELECT * FROM Documents; "
                              "CREATE TABLE Copy3 AS SELECT * FROM Documents; "
                              "CREATE TABLE Copy4 AS SELECT * FROM Documents; "
                              "CREATE TABLE Notes (id INTEGER PRIMARY KEY, text TEXT); "
                              "INSERT INTO Notes SELECT id, title FROM Documents WHERE id <= 100; "
                              "CREATE INDEX Notes_Text ON Notes (text)";
// Every page of the file reads well, but the index holds the notes under a definition that
// names another column.
const char *const putIndexOutOfStep = "PRAGMA writable_schema = ON; "
                                      "UPDATE sqlite_master SET sql = 'CREATE INDEX Notes_Text ON "
                                      "Notes (id)' WHERE name = 'Notes_Text'";

} // namespace

class TestLibraryIntegrityCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void judgesTheFileAsItWasAtItsStart_data();
    void judgesTheFileAsItWasAtItsStart();
    void fileWithoutLibraryIsNotChecked();
};

void TestLibraryIntegrityCheck::judgesTheFileAsItWasAtItsStart_data()
{
    QTest::addColumn<bool>("damagedAtStart");
    QTest::addColumn<bool>("rebuiltMeanwhile");
    QTest::addColumn<bool>("passed");

    QTest::newRow("sound") << false << false << true;
    QTest::newRow("damaged") << true << false << false;
    // A repair run beside the check, rebuilding the index, cannot hide what the file held.
    QTest::newRow("damaged, then rebuilt") << true << true << false;
}

void TestLibraryIntegrityCheck::judgesTheFileAsItWasAtItsStart()
{
    QFETCH(bool, damagedAtStart);
    QFETCH(bool, rebuiltMeanwhile);
    QFETCH(bool, passed);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = QDir(folder.path()).filePath(u"online.sqlite"_s);
    QVERIFY(MaintenanceTestSupport::makeLargeLibrary(path));
    QVERIFY(execute(path, addTables));
    if (damagedAtStart)
        QVERIFY(execute(path, putIndexOutOfStep));

    LibraryIntegrityCheck check;
    QVERIFY(check.start(path));
    if (rebuiltMeanwhile)
        QVERIFY(execute(path, "REINDEX Notes_Text"));
    QCOMPARE(check.passed(), passed);
}

void TestLibraryIntegrityCheck::fileWithoutLibraryIsNotChecked()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = QDir(folder.path()).filePath(u"online.sqlite"_s);
    QVERIFY(execute(path, "CREATE TABLE Other (id INTEGER PRIMARY KEY)"));
    LibraryIntegrityCheck check;
    QVERIFY(!check.start(path));
    QVERIFY(!check.passed());
}

QTEST_GUILESS_MAIN(TestLibraryIntegrityCheck)
#include "tst_LibraryIntegrityCheck.moc"
