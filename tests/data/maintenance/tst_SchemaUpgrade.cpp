/*
 * Opens libraries of many schema versions through the store, which upgrades them, and compares the
 * outcome with a library created from nothing. initTestCase records the layout of such a new
 * library in m_newLayout, and each old library is measured against that record instead of a list
 * written out here. Stores live in blocks of their own, so that they are destroyed before the file
 * is read by SqliteDatabase or runSqlite. Version numbers and seeded rows, in contrast, are
 * spelled out and depend on the scripts and on the current schema version.
 */
#include "UpgradeTestSupport.h"

#include <LibraryTestSupport.h>
#include <common/TestUtils.h>
#include <data/maintenance/DataCleaner.h>
#include <data/records/Document.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <shared/SqliteDatabase.h>

#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace UpgradeTestSupport;

// Old library databases, written by the scripts beside this test in the layout of their schema
// version, opened by the store: they come out in the layout of a new library, with their rows.
class TestSchemaUpgrade : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void oldSchemaOpensInTheNewLayout_data();
    void oldSchemaOpensInTheNewLayout();
    void libraryStampedByTheFormerCleanerIsCurrent();

private:
    QTemporaryDir m_home;
    // Maps each table of a new library to its description by describeTable. Filled once in
    // initTestCase and only read afterwards.
    QMap<QString, QStringList> m_newLayout;
};

void TestSchemaUpgrade::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The archive of old databases goes to the data directory.
    Settings::global()->store()->setValue(u"dataDirectory"_s, m_home.path() + u"/data"_s);

    QTemporaryDir directory;
    {
        std::unique_ptr<LocalDataStore> store = openLibraryStore(directory.path(), u"new"_s);
        QVERIFY(store->isOpen());
    }
    SqliteDatabase database;
    QVERIFY(database.open(directory.path() + u"/new.sqlite"_s, SqliteDatabase::ReadOnly));
    for (const QString &table : tables(&database))
        m_newLayout.insert(table, describeTable(&database, table));
    // With an empty map the comparison in the upgrade test would loop over nothing and pass.
    QVERIFY(m_newLayout.contains(u"Documents"_s));
}

void TestSchemaUpgrade::oldSchemaOpensInTheNewLayout_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("script");
    for (int version : { 4, 13, 20, 24, 27, 35, 36, 39, 40, 41, 46, 50, 53, 56, 59, 62, 64 }) {
        // Pads the version to two digits, so 4 gives schema-04.sql.
        const QString script = u"schema-%1.sql"_s.arg(version, 2, 10, QLatin1Char('0'));
        QTest::newRow(qPrintable(script)) << version << script;
    }
    // A second script for version 24, held to the same expectations as the first.
    QTest::newRow("schema-24-unstamped.sql") << 24 << u"schema-24-unstamped.sql"_s;
}

void TestSchemaUpgrade::oldSchemaOpensInTheNewLayout()
{
    QFETCH(int, version);
    QFETCH(QString, script);
    QTemporaryDir directory;
    const QString path = directory.path() + u"/old.sqlite"_s;
    const QString scriptPath = QFINDTESTDATA(u"data/"_s + script);
    QCOMPARE(runSqlite(path, QString::fromUtf8(TestUtils::readFile(scriptPath))), QString());
    const QString archive = m_home.path() + u"/data/archive/old.sqlite"_s;
    // All rows open a library called old and share m_home. A copy left by an earlier row would
    // otherwise be taken for one made by this row, which matters above version 53, where none may
    // exist.
    QFile::remove(archive);

    {
        std::unique_ptr<LocalDataStore> store = openLibraryStore(directory.path(), u"old"_s);
        QVERIFY(store->isOpen());
        const Document::Pointer first = store->documentFromId(1);
        QVERIFY(first);
        QCOMPARE(first->fieldValue<QString>(Document::TitleField), u"First paper"_s);
        QCOMPARE(first->fieldValue<QString>(Document::AbstractField), u"Bell here"_s);
        QVERIFY(store->documentFromId(2));
    }

    // Up to 53 a copy of the database as it was before the run is kept in the archive: the
    // script's row of RunsSinceLastCleanup and the open's own, which the run later empties.
    QCOMPARE(QFileInfo::exists(archive), version <= 53);
    if (version <= 53)
        QCOMPARE(runSqlite(archive, u"SELECT COUNT(*) FROM RunsSinceLastCleanup;\n"_s), u"2\n"_s);

    SqliteDatabase database;
    QVERIFY(database.open(path, SqliteDatabase::ReadOnly));
    const QStringList upgradedTables = tables(&database);
    // Goes through the tables of the new layout, so a table missing or differing after the upgrade
    // fails, while an additional old table is accepted.
    for (auto it = m_newLayout.cbegin(); it != m_newLayout.cend(); ++it) {
        QVERIFY2(upgradedTables.contains(it.key()), qPrintable(it.key()));
        QCOMPARE(describeTable(&database, it.key()), it.value());
    }
    // The stamps are the same whatever the starting version. They have to be changed here when the
    // schema version goes up.
    QCOMPARE(rows(&database, u"SELECT key, value FROM SchemaVersion ORDER BY key"_s),
        u"compatibleSchemaVersion,54|lastRunSchemaVersion,65|schemaVersion,65"_s);
    QCOMPARE(rows(&database, u"SELECT COUNT(*) FROM RunsSinceLastCleanup"_s), u"0"_s);
    QCOMPARE(runSqlite(path, u"PRAGMA integrity_check;\n"_s), u"ok\n"_s);

    // The seeded rows in their new forms.
    QCOMPARE(rows(&database, u"SELECT contribution FROM DocumentContributors ORDER BY id"_s),
        u"DocumentAuthor|DocumentEditor|DocumentTranslator"_s);
    QCOMPARE(rows(&database,
                 u"SELECT documentId, position, CAST(url AS TEXT) FROM DocumentUrls ORDER BY "
                 u"documentId, position"_s),
        u"1,0,http://example.com/a|1,1,http://example.com/b|1,2,http://example.com/d|"
        u"2,0,http://example.com/c"_s);
    // Both documents must hold their times as integers, whatever form the old layout had.
    QCOMPARE(rows(&database, u"SELECT typeof(added), typeof(modified) FROM Documents"_s),
        u"integer,integer|integer,integer"_s);
    // The %23 in the file name also looks like a place marker. Both hashes are passed in one arg()
    // call, which fills the two lowest markers, %1 and %2, and leaves %23 alone; a later arg()
    // call would replace it.
    QCOMPARE(rows(&database, u"SELECT hash, CAST(localUrl AS TEXT) FROM Files ORDER BY hash"_s),
        u"%1,file:///home/ada/paper%231.pdf|%2,file:///home/ada/novel.pdf"_s.arg(
            QString(40, u'a'), QString(40, u'b')));
    QCOMPARE(rows(&database, u"SELECT documentId, tag FROM DocumentTags"_s), u"1,engines"_s);
    QCOMPARE(rows(&database, u"SELECT id, parentId FROM Folders ORDER BY id"_s), u"1,0|2,1"_s);
    // Up to 41 the folders of the personal library are sent again with their new sync policy.
    QCOMPARE(rows(&database, u"SELECT folderId, status FROM RemoteFolders ORDER BY folderId"_s),
        u"1,%1|2,ObjectCreated"_s.arg(version <= 41 ? u"ObjectModified"_s : u"ObjectUnchanged"_s));
    if (version >= 23)
        QCOMPARE(
            rows(&database, u"SELECT typeof(lastSyncTime) FROM DocumentZotero"_s), u"integer"_s);
    // No highlights are expected from the scripts below 27, number 4 from 27 to 62, and 4 and 9
    // from 64.
    const QString highlights = version < 27 ? QString() : version < 64 ? u"4"_s : u"4|9"_s;
    QCOMPARE(rows(&database, u"SELECT id FROM FileHighlights ORDER BY id"_s), highlights);
    // Counts highlights without a remote row of the same uuid. Below 27 there are no highlights,
    // so the count is 0 in any case.
    QCOMPARE(rows(&database,
                 u"SELECT COUNT(*) FROM FileHighlights WHERE uuid NOT IN (SELECT "
                 u"uuid FROM RemoteFileHighlights)"_s),
        u"0"_s);
}

void TestSchemaUpgrade::libraryStampedByTheFormerCleanerIsCurrent()
{
    QTemporaryDir directory;
    const QString path = directory.path() + u"/lib.sqlite"_s;
    {
        std::unique_ptr<LocalDataStore> store = openLibraryStore(directory.path(), u"lib"_s);
        QVERIFY(store->isOpen());
    }
    // Turns a current library into one with a lone 'version' row as its stamp and without the
    // DataCleaner table.
    QCOMPARE(runSqlite(path,
                 u"DROP TABLE DataCleaner; DELETE FROM SchemaVersion; INSERT INTO SchemaVersion "
                 u"VALUES ('version', 1);\n"_s),
        QString());
    // Taken after the table was dropped, so the comparison at the end shows exactly what the
    // second open adds. The command .schema belongs to the sqlite3 shell and is not SQL.
    const QString before = runSqlite(path, u".schema\n"_s);
    {
        std::unique_ptr<LocalDataStore> store = openLibraryStore(directory.path(), u"lib"_s);
        QVERIFY(store->isOpen());
    }
    SqliteDatabase database;
    QVERIFY(database.open(path, SqliteDatabase::ReadOnly));
    // The old 'version' row stays beside the new stamps.
    QCOMPARE(rows(&database, u"SELECT key, value FROM SchemaVersion ORDER BY key"_s),
        u"compatibleSchemaVersion,54|lastRunSchemaVersion,65|schemaVersion,65|version,1"_s);
    // One row for each of the two opens. An upgrade would have emptied the table, so the count of
    // 2 shows that none was run.
    QCOMPARE(rows(&database, u"SELECT COUNT(*) FROM RunsSinceLastCleanup"_s), u"2"_s);
    QCOMPARE(runSqlite(path, u".schema\n"_s),
        before + u"CREATE TABLE DataCleaner (version INT NOT NULL);\n"_s);
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_SchemaUpgrade.moc"
