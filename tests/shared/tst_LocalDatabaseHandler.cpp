/*
 * Checks LocalDatabaseHandler on real SQLite files: where a database is placed, when the schema is
 * applied, which error is reported, and how libraries are removed or found by owner. Most tests go
 * through loadDatabase, take ownership of the result in a DatabasePointer, and then inspect its
 * tables or the files around it. initTestCase has to run first, because it moves the data
 * directory to a test location, empties it and writes the one-table schema. The library tests
 * share that directory and remove what they put there.
 */
#include <common/TestUtils.h>
#include <shared/Account.h>
#include <shared/DatabaseSettingStore.h>
#include <shared/LocalDatabaseHandler.h>
#include <shared/Locations.h>
#include <shared/SharedSchema.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
using DatabasePointer = std::unique_ptr<SqliteDatabase>;

// Lists directories as well as files, so a test also notices an unwanted folder. The name order
// keeps comparisons stable.
QStringList filesIn(const QString &directory)
{
    return QDir(directory).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// A library file in the data directory whose settings hold the owner id.
void createLibrary(const QString &key, quint64 ownerId)
{
    // Starts as a failure, so NoError proves that loadDatabase wrote it. A failed QCOMPARE leaves
    // only this helper, which is why the caller asks currentTestFailed().
    LocalDatabaseHandler::OpenError error = LocalDatabaseHandler::OpenFailed;
    DatabasePointer database(LocalDatabaseHandler::loadDatabase(
        Locations::dataLocation(), key, SharedSchema::resourcePath(), &error));
    QCOMPARE(error, LocalDatabaseHandler::NoError);
    DatabaseSettingStore store(database.get(), LocalDatabaseHandler::settingsTableName(), nullptr);
    store.setValue(Settings::keyName(Settings::PersonalLibrary_OwnerId), ownerId);
    store.sync();
}
} // namespace

struct SchemaCase
{
    QList<QByteArray> files; // an empty entry names a file that does not exist
    bool hasTable;
    LocalDatabaseHandler::OpenError error;
    QStringList tables;
};
// Lets QVariant carry a SchemaCase for addColumn and QFETCH. The macro must stand at global scope.
Q_DECLARE_METATYPE(SchemaCase)

class TestLocalDatabaseHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void placesFileInsideDirectory_data();
    void placesFileInsideDirectory();
    void inMemoryCreatesNothingOnDisk();
    void appliesSchemaToEmptyDatabase_data();
    void appliesSchemaToEmptyDatabase();
    void lockedDatabaseGetsNoSchema();
    void openFailureIsNotALock();
    void removesDatabaseWithSideFiles();
    void findsLibraryOfOwner_data();
    void findsLibraryOfOwner();

private:
    QString m_schema;
    QTemporaryDir m_schemaDirectory;
};

void TestLocalDatabaseHandler::initTestCase()
{
    // Must come before the recursive delete below, which would otherwise hit the user's real data
    // directory.
    QStandardPaths::setTestModeEnabled(true);
    SharedSchema::registerResources();
    QDir(Locations::dataLocation()).removeRecursively();
    m_schema = m_schemaDirectory.filePath(u"schema.sql"_s);
    QVERIFY(TestUtils::writeFile(m_schema, "CREATE TABLE Documents (id INTEGER PRIMARY KEY)\n"));
}

void TestLocalDatabaseHandler::placesFileInsideDirectory_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("account key") << u"user@example.org"_s << u"user@example.org.sqlite"_s;
    QTest::newRow("separator in key") << u"a/b@host"_s << u"a_b@host.sqlite"_s;
    // Each slash becomes an underscore and the dots stay, giving a plain file name. Taken as a
    // path from new/deeper, the key would end up directly in root.
    QTest::newRow("climbing key") << u"../../escape"_s << u".._.._escape.sqlite"_s;
}

void TestLocalDatabaseHandler::placesFileInsideDirectory()
{
    QFETCH(QString, key);
    QFETCH(QString, fileName);

    QTemporaryDir root;
    const QString directory = root.filePath(u"new/deeper"_s);
    LocalDatabaseHandler::OpenError error = LocalDatabaseHandler::DatabaseLocked;
    DatabasePointer database(LocalDatabaseHandler::loadDatabase(directory, key, m_schema, &error));
    QCOMPARE(error, LocalDatabaseHandler::NoError);
    QCOMPARE(database->filePath(), directory + u'/' + fileName);
    QCOMPARE(SqliteUtils::tableList(database.get()), QStringList { u"Documents"_s });
    QCOMPARE(filesIn(root.path()), QStringList { u"new"_s });
    QVERIFY(QFile::exists(directory + u'/' + fileName));
}

void TestLocalDatabaseHandler::inMemoryCreatesNothingOnDisk()
{
    QTemporaryDir root;
    const QString directory = root.filePath(u"unused"_s);
    LocalDatabaseHandler::OpenError error = LocalDatabaseHandler::DatabaseLocked;
    // :memory: is SQLite's name for a database without a file, so here the key must not be turned
    // into a file name and the directory is not even created.
    DatabasePointer database(
        LocalDatabaseHandler::loadDatabase(directory, u":memory:"_s, m_schema, &error));
    QCOMPARE(error, LocalDatabaseHandler::NoError);
    QCOMPARE(SqliteUtils::tableList(database.get()), QStringList { u"Documents"_s });
    QVERIFY(filesIn(root.path()).isEmpty());
}

void TestLocalDatabaseHandler::appliesSchemaToEmptyDatabase_data()
{
    QTest::addColumn<SchemaCase>("testCase");
    const QStringList both { u"A"_s, u"B"_s };

    // An empty line ends a statement; no semicolons are needed.
    QTest::newRow("statements separated by empty lines")
        << SchemaCase { { "CREATE TABLE A (x)\n\nCREATE TABLE B (x)\n" }, false,
               LocalDatabaseHandler::NoError, both };
    QTest::newRow("carriage returns")
        << SchemaCase { { "CREATE TABLE A (x)\r\n\r\nCREATE TABLE B (x)\r\n" }, false,
               LocalDatabaseHandler::NoError, both };
    // The index needs table A from the first file, so the files must run in the given order.
    // Surplus empty lines must not count as statements, and the last statement needs no line end.
    QTest::newRow("files in order, extra empty lines") << SchemaCase {
        { "CREATE TABLE A (x)\n\n\n\n", "CREATE INDEX AX ON A (x)\n\nCREATE TABLE B (x)" }, false,
        LocalDatabaseHandler::NoError, both
    };
    // The second A fails after the first A and B were created. Both are gone afterwards, so one
    // transaction spans all files.
    QTest::newRow("failing statement keeps nothing")
        << SchemaCase { { "CREATE TABLE A (x)", "CREATE TABLE B (x)\n\nCREATE TABLE A (y)" }, false,
               LocalDatabaseHandler::SchemaFailed, {} };
    // The split yields CREATE TABLE B (x, and y), neither of which is valid SQL.
    QTest::newRow("empty line inside a statement")
        << SchemaCase { { "CREATE TABLE A (x)\n\nCREATE TABLE B (x,\n\ny)" }, false,
               LocalDatabaseHandler::SchemaFailed, {} };
    QTest::newRow("missing schema file") << SchemaCase { { "CREATE TABLE A (x)", "" }, false,
        LocalDatabaseHandler::SchemaFailed, {} };
    // Every statement runs, and the commit is refused: nothing of the schema is kept.
    QTest::newRow("refused commit keeps nothing")
        << SchemaCase { { "CREATE TABLE A (id INTEGER PRIMARY KEY)\n\n"
                          "CREATE TABLE B (x REFERENCES A (id) DEFERRABLE INITIALLY DEFERRED)\n\n"
                          "INSERT INTO B VALUES (5)" },
               false, LocalDatabaseHandler::SchemaFailed, {} };
    QTest::newRow("a database with any table gets no schema")
        << SchemaCase { { "CREATE TABLE A (x)" }, true, LocalDatabaseHandler::NoError,
               { u"Other"_s } };
}

void TestLocalDatabaseHandler::appliesSchemaToEmptyDatabase()
{
    QFETCH(SchemaCase, testCase);

    QTemporaryDir directory;
    QStringList schemaFiles;
    for (int i = 0; i < testCase.files.size(); ++i) {
        // The path is listed even when no file is written for it, which gives the missing-file
        // case.
        schemaFiles.append(directory.filePath(u"schema%1.sql"_s.arg(i)));
        if (!testCase.files.at(i).isEmpty())
            QVERIFY(TestUtils::writeFile(schemaFiles.last(), testCase.files.at(i)));
    }
    if (testCase.hasTable) {
        SqliteDatabase existing;
        QVERIFY(existing.open(directory.filePath(u"key.sqlite"_s),
            SqliteDatabase::ReadWrite | SqliteDatabase::Create));
        QVERIFY(SqliteUtils::exec(&existing, u"CREATE TABLE Other (x)"_s));
    }

    LocalDatabaseHandler::OpenError error = LocalDatabaseHandler::NoError;
    DatabasePointer database(
        LocalDatabaseHandler::loadDatabase(directory.path(), u"key"_s, schemaFiles, &error));
    QCOMPARE(error, testCase.error);
    // The database is used after SchemaFailed too, so loadDatabase must return an object in that
    // case.
    QCOMPARE(SqliteUtils::tableList(database.get()), testCase.tables);
    // SQLite leaves the transaction open when a deferred foreign key refuses the COMMIT, so an
    // explicit rollback is needed to pass here.
    QVERIFY(!database->hasActiveTransaction());
}

void TestLocalDatabaseHandler::lockedDatabaseGetsNoSchema()
{
    QTemporaryDir directory;
    SqliteDatabase other;
    QVERIFY(other.open(
        directory.filePath(u"key.sqlite"_s), SqliteDatabase::ReadWrite | SqliteDatabase::Create));
    // Takes the write lock at once, without waiting for a first write.
    QVERIFY(SqliteUtils::exec(&other, u"BEGIN IMMEDIATE"_s));

    LocalDatabaseHandler::OpenError error = LocalDatabaseHandler::NoError;
    DatabasePointer database(
        LocalDatabaseHandler::loadDatabase(directory.path(), u"key"_s, m_schema, &error));
    QCOMPARE(error, LocalDatabaseHandler::DatabaseLocked);
    QVERIFY(SqliteUtils::exec(&other, u"COMMIT"_s));
    QVERIFY(SqliteUtils::tableList(&other).isEmpty());
}

void TestLocalDatabaseHandler::openFailureIsNotALock()
{
    QTemporaryDir root;
    // A plain file stands where a directory is needed, so no database can be created below it.
    const QString notADirectory = root.filePath(u"file"_s);
    QVERIFY(TestUtils::writeFile(notADirectory, "x"));

    LocalDatabaseHandler::OpenError error = LocalDatabaseHandler::NoError;
    DatabasePointer database(
        LocalDatabaseHandler::loadDatabase(notADirectory, u"key"_s, m_schema, &error));
    QCOMPARE(error, LocalDatabaseHandler::OpenFailed);
}

void TestLocalDatabaseHandler::removesDatabaseWithSideFiles()
{
    const QString key = u"remove@example.org"_s;
    const QString path = Locations::localDatabaseFilePath(Locations::dataLocation(), key);
    DatabasePointer database(
        LocalDatabaseHandler::loadDatabase(Locations::dataLocation(), key, m_schema, nullptr));
    QVERIFY(SqliteUtils::exec(database.get(), u"INSERT INTO Documents VALUES (1)"_s));
    QVERIFY(QFile::exists(path + u"-wal"_s));

    // The open database is passed along so that it is closed before its files go. The object
    // itself still belongs to the DatabasePointer.
    QVERIFY(LocalDatabaseHandler::removeDatabase(key, database.get()));
    QVERIFY(!database->isOpen());
    for (const QString &suffix : { u""_s, u"-wal"_s, u"-shm"_s })
        QVERIFY2(!QFile::exists(path + suffix), qPrintable(suffix));
    // Removing a database that is already gone counts as success; findsLibraryOfOwner relies on
    // this before it creates its files.
    QVERIFY(LocalDatabaseHandler::removeDatabase(key));
}

void TestLocalDatabaseHandler::findsLibraryOfOwner_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<quint64>("ownerId");
    QTest::addColumn<QString>("key");

    // Owner 7 has b and c on this server; b wins although c was created first.
    QTest::newRow("first match in case-insensitive order")
        << u"host.test"_s << quint64(7) << u"b@host.test"_s;
    QTest::newRow("upper-case name sorted among the others")
        << u"host.test"_s << quint64(9) << u"A@host.test"_s;
    // Owner 9 has a library on host.test only, so the id alone is not enough.
    QTest::newRow("owner only on another server") << u"other.test"_s << quint64(9) << QString();
    QTest::newRow("server without libraries") << u"none.test"_s << quint64(7) << QString();
}

void TestLocalDatabaseHandler::findsLibraryOfOwner()
{
    QFETCH(QString, server);
    QFETCH(quint64, ownerId);
    QFETCH(QString, key);

    const QList<QPair<QString, quint64>> libraries { { u"c@host.test"_s, 7 },
        { u"b@host.test"_s, 7 }, { u"A@host.test"_s, 9 }, { u"d@other.test"_s, 7 } };
    for (const auto &library : libraries) {
        QVERIFY(LocalDatabaseHandler::removeDatabase(library.first));
        createLibrary(library.first, library.second);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(LocalDatabaseHandler::readSetting(
                 Locations::dataLocation(), u"b@host.test"_s, Settings::PersonalLibrary_OwnerId)
                 .toULongLong(),
        quint64(7));

    const QString found
        = LocalDatabaseHandler::findDatabaseFile(Account(u"x@y.z"_s, QString(), server), ownerId);
    QCOMPARE(found, key);
    // A null QString equals an empty one, so the QCOMPARE above cannot tell them apart.
    QCOMPARE(found.isNull(), key.isNull());
    for (const auto &library : libraries)
        QVERIFY(LocalDatabaseHandler::removeDatabase(library.first));
}

QTEST_GUILESS_MAIN(TestLocalDatabaseHandler)
#include "tst_LocalDatabaseHandler.moc"
