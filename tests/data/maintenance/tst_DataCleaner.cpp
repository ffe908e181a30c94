/*
 * Runs DataCleaner against throwaway SQLite libraries that makeLibrary builds from a schema script
 * plus a row's own SQL. Some tests go through the whole decision and run, requiresUpgradeOrRepair
 * and upgradeAndRepair, and compare marks, notices and dumps; others call single passes directly
 * or just ask where the upgrade chain starts. A test that needs a database makes it in its own
 * temporary directory, so rows share no data.
 */
#include "UpgradeTestSupport.h"

#include <common/TestUtils.h>
#include <data/maintenance/DataCleaner.h>
#include <data/store/DocumentMapper.h>
#include <shared/GlobalSettings.h>
#include <shared/Notification.h>
#include <shared/Settings.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace UpgradeTestSupport;

// The version marks and the decision at every open, the run's failure path, the entry into the
// upgrade chain, and each repair pass and conversion on a small library.
class TestDataCleaner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void decision_data();
    void decision();
    void chainEntry_data();
    void chainEntry();
    void failedRunLeavesTheDatabaseAsItWas_data();
    void failedRunLeavesTheDatabaseAsItWas();
    void repairPassesAndConversions_data();
    void repairPassesAndConversions();
    void marksForRepairAndAsCurrent();
    void duplicatedDocumentUuidsLeaveDocumentsAsTheyWere();

private:
    // A library of the script's layout, with the store's columns added as at an open.
    bool makeLibrary(const QString &path, const QString &script, const QString &extraSql);

    QTemporaryDir m_home;
};

void TestDataCleaner::initTestCase()
{
    // Comes first, because standard paths asked for before test mode is on would be the user's
    // real ones.
    QStandardPaths::setTestModeEnabled(true);
    Settings::global()->store()->setValue(u"dataDirectory"_s, m_home.path() + u"/data"_s);
}

// Gives false when runSqlite returns any text or the database fails to open or close. extraSql
// runs after the script but before populateDocumentsTable, so it sees the script's own columns,
// and a trigger it creates is already in force when the store's columns are added.
bool TestDataCleaner::makeLibrary(
    const QString &path, const QString &script, const QString &extraSql)
{
    const QString text = QString::fromUtf8(TestUtils::readFile(QFINDTESTDATA(u"data/"_s + script)));
    if (!runSqlite(path, text + extraSql + u'\n').isEmpty())
        return false;
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadWrite))
        return false;
    DocumentMapper::populateDocumentsTable(&database);
    return database.close();
}

// decision() casts mode to DataCleaner::RepairMode: 0 runs if the library asks for it, 1 forces a
// repair. texts lists the expected notices in order, and an empty list means no run was announced.
// marksAfter is SchemaVersion sorted by key, with a comma between columns and a bar between rows.
void TestDataCleaner::decision_data()
{
    QTest::addColumn<QString>("marks");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("required");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("marksAfter");
    QTest::addColumn<bool>("unchanged");

    // Each arg() fills the lowest place marker left, so stamp.arg(65).arg(54).arg(60) means
    // schemaVersion 65, compatibleSchemaVersion 54 and lastRunSchemaVersion 60. Both version
    // tables are emptied first, so no mark of the script survives.
    const QString stamp = u"DELETE FROM SchemaVersion; DELETE FROM DataCleaner; INSERT INTO "
                          u"SchemaVersion VALUES ('schemaVersion', %1), "
                          u"('compatibleSchemaVersion', %2), ('lastRunSchemaVersion', %3);"_s;
    const QString current
        = u"compatibleSchemaVersion,54|lastRunSchemaVersion,65|schemaVersion,65"_s;
    const QString upgrading = u"Upgrading local database... this may take a few moments"_s;
    // 66 is one above the client's 65: the run must refuse before it announces or writes anything.
    QTest::newRow("compatible version above the client's")
        << stamp.arg(66).arg(66).arg(66) << 0 << true << int(DataCleaner::SchemaTooNew)
        << QStringList()
        << u"compatibleSchemaVersion,66|"
           u"lastRunSchemaVersion,66|"
           u"schemaVersion,66"_s
        << true;
    // schemaVersion 64 is one behind, so the upgrading notice follows the checking one. In the
    // next row the schema is at 65 and just lastRunSchemaVersion lags, at 60: the mark is raised,
    // but no upgrading notice may appear.
    QTest::newRow("older schema: upgrade")
        << stamp.arg(64).arg(54).arg(64) << 0 << true << int(DataCleaner::NoError)
        << QStringList { u"Checking local database..."_s, upgrading }
        << u"compatibleSchemaVersion,54|lastRunSchemaVersion,65|schemaVersion,65"_s << false;
    QTest::newRow("older client last: no upgrade step")
        << stamp.arg(65).arg(54).arg(60) << 0 << true << int(DataCleaner::NoError)
        << QStringList { u"Checking local database..."_s }
        << u"compatibleSchemaVersion,54|lastRunSchemaVersion,65|schemaVersion,65"_s << false;
    QTest::newRow("repair mark") << stamp.arg(65).arg(54).arg(65)
            + u"INSERT INTO SchemaVersion VALUES ('needsRepair', 1);"_s
                                 << 0 << true << int(DataCleaner::NoError)
                                 << QStringList { u"Repairing local database..."_s }
                                 << u"compatibleSchemaVersion,54|lastRunSchemaVersion,65|"
                                    u"needsRepair,0|schemaVersion,65"_s
                                 << false;
    QTest::newRow("forced repair")
        << stamp.arg(65).arg(54).arg(65) << 1 << true << int(DataCleaner::NoError)
        << QStringList { u"Repairing local database..."_s } << current << false;
    // The row names count one open more than the SQL inserts: 100 inserted rows ask for a repair,
    // 99 in the next row do not. Together they hold the limit from both sides.
    QTest::newRow("101 opens since the last repair")
        << stamp.arg(65).arg(54).arg(65)
            + u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
              u"INSERT INTO RunsSinceLastCleanup SELECT '2012-01-01' FROM n;"_s
        << 0 << true << int(DataCleaner::NoError)
        << QStringList { u"Repairing local database..."_s } << current << false;
    QTest::newRow("100 opens since the last repair")
        << stamp.arg(65).arg(54).arg(65)
            + u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 99) "
              u"INSERT INTO RunsSinceLastCleanup SELECT '2012-01-01' FROM n;"_s
        << 0 << false << int(DataCleaner::NoError) << QStringList()
        << u"compatibleSchemaVersion,54|lastRunSchemaVersion,65|schemaVersion,65"_s << true;
    // The compatible version 60 is within the client's 65, so the library may be used although its
    // schema is newer. A run is reported as required, yet it announces nothing and must not lower
    // the marks to the client's.
    QTest::newRow("newer client, readable")
        << stamp.arg(70).arg(60).arg(70) << 0 << true << int(DataCleaner::NoError) << QStringList()
        << u"compatibleSchemaVersion,60|lastRunSchemaVersion,70|schemaVersion,70"_s << true;
    // With both version tables empty no run is asked for, and the current marks are written
    // without a notice. That write is why unchanged is false here.
    QTest::newRow("no version information")
        << u"DELETE FROM SchemaVersion; DELETE FROM DataCleaner;"_s << 0 << false
        << int(DataCleaner::NoError) << QStringList()
        << u"compatibleSchemaVersion,54|lastRunSchemaVersion,65|schemaVersion,65"_s << false;
    QTest::newRow("current") << stamp.arg(65).arg(54).arg(65) << 0 << false
                             << int(DataCleaner::NoError) << QStringList()
                             << u"compatibleSchemaVersion,54|lastRunSchemaVersion,65|"
                                u"schemaVersion,65"_s
                             << true;
    // Judged by its tables, which are current: stamped, not rebuilt into old forms.
    QTest::newRow("marks lost, repair forced")
        << u"DELETE FROM SchemaVersion; DELETE FROM DataCleaner;"_s << 1 << true
        << int(DataCleaner::NoError) << QStringList { u"Repairing local database..."_s } << current
        << false;
    // SchemaVersion is empty, so the version has to come from the DataCleaner table. If -1 were
    // taken for it, the chain would start at its first step, as chainEntry_data has it for -3 and
    // 0.
    QTest::newRow("negative stamp in the old list")
        << u"DELETE FROM SchemaVersion; DELETE FROM DataCleaner; INSERT INTO DataCleaner "
           u"VALUES (64), (-1);"_s
        << 0 << true << int(DataCleaner::NoError)
        << QStringList { u"Checking local database..."_s, upgrading } << current << false;
}

void TestDataCleaner::decision()
{
    QFETCH(QString, marks);
    QFETCH(int, mode);
    QFETCH(bool, required);
    QFETCH(int, result);
    QFETCH(QStringList, texts);
    QFETCH(QString, marksAfter);
    QFETCH(bool, unchanged);

    QTemporaryDir directory;
    const QString path = directory.path() + u"/lib.sqlite"_s;
    QVERIFY(makeLibrary(path, u"schema-64.sql"_s, marks));
    const QString schemaQuery = u"SELECT type, name, sql FROM sqlite_master ORDER BY name;\n"_s;
    const QString schemaBefore = runSqlite(path, schemaQuery);
    const QString before = dump(path);

    SqliteDatabase database;
    QVERIFY(database.open(path, SqliteDatabase::ReadWrite));
    // Asked with RepairIfNeeded even for the forced rows. Their libraries need nothing by
    // themselves, so false is expected there whatever the required column says.
    QCOMPARE(DataCleaner().requiresUpgradeOrRepair(&database, DataCleaner::RepairIfNeeded),
        required && mode == 0);
    const QSharedPointer<Notification> notification = Notification::create(u"Opening"_s, false);
    // Connected after create(), so the starting text is not recorded and seen holds what the run
    // itself announced.
    QSignalSpy textSpy(notification.get(), &Notification::textChanged);
    const DataCleaner::UpgradeError error = DataCleaner().upgradeAndRepair(
        &database, static_cast<DataCleaner::RepairMode>(mode), notification.get());
    QCOMPARE(int(error), result);
    QStringList seen;
    for (const QList<QVariant> &signal : std::as_const(textSpy))
        seen.append(signal.at(0).toString());
    QCOMPARE(seen, texts);
    QVERIFY(!notification->isBusy());
    QCOMPARE(rows(&database, u"SELECT key, value FROM SchemaVersion ORDER BY key"_s), marksAfter);
    if (!texts.isEmpty())
        QCOMPARE(rows(&database, u"SELECT COUNT(*) FROM RunsSinceLastCleanup"_s), u"0"_s);
    QVERIFY(database.close());
    if (unchanged)
        QCOMPARE(dump(path), before);
    // No run turns the current tables into older forms.
    QCOMPARE(runSqlite(path, schemaQuery), schemaBefore);
}

// Maps a stored version to the first step still to run and the number of steps left, that one
// included. Versions -3, 0 and 4 take the whole chain. Neighbours can share an entry: 57 and 59
// both start at addWebSettingsTable with 5 steps left.
void TestDataCleaner::chainEntry_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("firstStep");
    QTest::addColumn<int>("steps");
    const QList<std::tuple<int, QString, int>> rows {
        { -3, u"updateFolderTableDefinition"_s, 50 },
        { 0, u"updateFolderTableDefinition"_s, 50 },
        { 4, u"updateFolderTableDefinition"_s, 50 },
        { 5, u"updateFilesTableDefinition"_s, 49 },
        { 8, u"updateGroupMembersSchema"_s, 46 },
        { 14, u"fixDocumentContributorType"_s, 42 },
        { 24, u"addDocumentUrlsPosition"_s, 36 },
        { 29, u"convertUrls"_s, 31 },
        { 40, u"addDocumentFolderBaseTable"_s, 22 },
        { 41, u"enableFileSyncingForSharedCollections"_s, 21 },
        { 46, u"addGroupIconNameColumn"_s, 15 },
        { 57, u"addWebSettingsTable"_s, 5 },
        { 59, u"addWebSettingsTable"_s, 5 },
        { 62, u"addOAuth1AccessTokensTable"_s, 2 },
        { 63, u"addAssortedMissingIndexes"_s, 1 },
        { 64, u"addAssortedMissingIndexes"_s, 1 },
        { 65, QString(), 0 },
    };
    for (const auto &[version, step, steps] : rows)
        QTest::newRow(qPrintable(QString::number(version))) << version << step << steps;
}

void TestDataCleaner::chainEntry()
{
    QFETCH(int, version);
    QFETCH(QString, firstStep);
    QFETCH(int, steps);
    const QStringList names = DataCleaner::upgradeStepNames();
    // Adding a step raises this number and the steps figure of every row that enters at or before
    // it.
    QCOMPARE(names.size(), 50);
    // One name stands at two places in the chain, so a name alone does not identify a step.
    QCOMPARE(names.count(u"addRemoteDocumentsIndexes"_s), 2);
    // Steps count from 1, the list from 0. Version 62 must give 49: 50 - 49 + 1 = 2 steps, and
    // names.at(48) is addOAuth1AccessTokensTable. Version 65 must give 51, one past the end: 0
    // steps and an empty name.
    const int first = DataCleaner::firstUpgradeStep(version);
    QCOMPARE(names.size() - first + 1, steps);
    QCOMPARE(first <= names.size() ? names.at(first - 1) : QString(), firstStep);
}

// Each row plants a trigger that aborts one kind of statement, so the run fails at a different
// stage. SQLite fires triggers per affected row: if the run found no row to change in that table,
// it would go through and the test would not get its UpgradeFailed.
void TestDataCleaner::failedRunLeavesTheDatabaseAsItWas_data()
{
    QTest::addColumn<QString>("trigger");
    const QString trigger
        = u"CREATE TRIGGER refuse BEFORE %1 BEGIN SELECT RAISE(ABORT, 'refused'); END;"_s;
    QTest::newRow("repair pass") << trigger.arg(u"DELETE ON DocumentTags"_s);
    QTest::newRow("upgrade step") << trigger.arg(u"UPDATE ON Groups"_s);
    QTest::newRow("data update") << trigger.arg(u"DELETE ON FileHighlightRects"_s);
    QTest::newRow("clearing the marks") << trigger.arg(u"DELETE ON RunsSinceLastCleanup"_s);
}

void TestDataCleaner::failedRunLeavesTheDatabaseAsItWas()
{
    QFETCH(QString, trigger);
    QTemporaryDir directory;
    const QString path = directory.path() + u"/lib.sqlite"_s;
    QVERIFY(makeLibrary(path, u"schema-40.sql"_s, trigger));
    const QString before = dump(path);

    SqliteDatabase database;
    QVERIFY(database.open(path, SqliteDatabase::ReadWrite));
    const QSharedPointer<Notification> notification = Notification::create(u"Opening"_s, false);
    QCOMPARE(
        DataCleaner().upgradeAndRepair(&database, DataCleaner::RepairIfNeeded, notification.get()),
        DataCleaner::UpgradeFailed);
    // The notice keeps its last text and stays busy: the caller that gave it ends it.
    QVERIFY(notification->isBusy());
    QVERIFY(notification->text() != u"Opening"_s);
    // The run has to end its transaction itself before it reports the failure, or half-done work
    // would stay pending on this connection.
    QVERIFY(!database.hasActiveTransaction());
    QVERIFY(database.close());
    QCOMPARE(dump(path), before);
}

// setup adds the damage that the script does not already contain, and expected is the result of
// check with commas between columns and bars between rows. group_concat uses commas too, so a list
// in one column reads like several. Ids that no setup mentions come from the script's own data.
void TestDataCleaner::repairPassesAndConversions_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");

    const QString a = QString(40, u'a');
    const QString b = QString(40, u'b');
    QTest::newRow("orphaned files") << QString() << u"cleanOrphanedFiles"_s
                                    << u"SELECT hash FROM Files ORDER BY hash"_s << a + u'|' + b;
    QTest::newRow("note entities")
        << u"UPDATE Documents SET note = 'x&nbsp;y' WHERE id = 2;"_s << u"cleanNotesEntities"_s
        << u"SELECT note FROM Documents WHERE id = 2"_s << u"x y"_s;
    // The line break becomes an element of its own, while an empty note stays empty and gets no
    // wrapper; quote() tells that empty text from NULL. The second run must not wrap the markup
    // again.
    QTest::newRow("notes in plain text")
        << u"UPDATE Documents SET note = 'one' || char(10) || 'two' WHERE id = 1; UPDATE "
           u"Documents SET note = '' WHERE id = 2;"_s
        << u"updateXmlNotesFormat"_s << u"SELECT quote(note) FROM Documents ORDER BY id"_s
        << u"'<m:note>one<m:linebreak/>two</m:note>'|''"_s;
    QTest::newRow("status of a document without remote id")
        << QString() << u"fixInvalidDocumentStatus"_s
        << u"SELECT documentId, status FROM RemoteDocuments ORDER BY documentId"_s
        << u"1,ObjectUnchanged|2,ObjectCreated"_s;
    QTest::newRow("highlight without regions")
        << u"INSERT INTO FileHighlights VALUES (12, 'ada', '{h-12}', 1, '%1', 'x', 'false');"_s.arg(
               a)
        << u"removeHighlightsWithNoRegions"_s << u"SELECT id FROM FileHighlights ORDER BY id"_s
        << u"4|9"_s;
    // Despite the pass's name the document stays: document 1 gets a new row with remoteId 0,
    // status ObjectCreated and group 5, taken from folder 1. Document 2 keeps the row it has.
    QTest::newRow("document without its sync row gets one in its folder's group")
        << u"DELETE FROM RemoteDocuments WHERE documentId = 1; UPDATE RemoteFolders SET groupId "
           u"= 5 WHERE folderId = 1;"_s
        << u"removeDocumentsWithMissingRemoteDocumentEntry"_s
        << u"SELECT d.id, r.remoteId, r.groupId, r.status FROM Documents d JOIN RemoteDocuments r "
           u"ON r.documentId = d.id ORDER BY d.id"_s
        << u"1,0,5,ObjectCreated|2,0,0,ObjectModified"_s;
    // 99, 77 and {n-gone} stand for targets that are missing, so the rows naming them go. The
    // reference from 1 to 2 has both ends and must survive: the pass may not simply empty the
    // tables.
    QTest::newRow("dangling links")
        << u"INSERT INTO DocumentReferences VALUES (1, 99), (1, 2); INSERT INTO DocumentKeywords "
           u"VALUES (99, 'gone'); INSERT INTO FileHighlightRects (highlightId, page, x1, y1, x2, "
           u"y2) VALUES (77, 1, 0, 0, 1, 1); INSERT INTO RemoteFileNotes VALUES ('{n-gone}', "
           u"'ObjectCreated', 0);"_s
        << u"cleanDocumentForeignKeys"_s
        << u"SELECT (SELECT group_concat(documentId || '>' || referencedDocumentId) FROM "
           u"DocumentReferences), (SELECT group_concat(tag) FROM DocumentTags), (SELECT COUNT(*) "
           u"FROM DocumentKeywords WHERE documentId = 99), (SELECT COUNT(*) FROM "
           u"FileHighlightRects WHERE highlightId = 77), (SELECT group_concat(uuid) FROM "
           u"RemoteFileNotes)"_s
        << u"1>2,engines,0,0,{n-1}"_s;
    // Group 5 of folder 1 has to reach folder 3 two levels down, by way of folder 2, whose sync
    // row is itself new. New rows start at version 0 and their folders get a UUID; folder 1 keeps
    // its version 3 and its missing UUID.
    QTest::newRow("folders without their sync rows get them; sub-folders keep their parent")
        << u"UPDATE RemoteFolders SET groupId = 5 WHERE folderId = 1; INSERT INTO Folders (id, "
           u"name, parentId, access, syncPolicy, downloadFilesPolicy, uploadFilesPolicy) VALUES "
           u"(3, 'Sub', 2, 'PrivateAccess', 'SyncAllFiles', 'false', 'false');"_s
        << u"removeFoldersWithMissingRemoteFolderEntry"_s
        << u"SELECT f.id, f.parentId, r.groupId, r.status, r.version, f.uuid IS NOT NULL FROM "
           u"Folders f JOIN RemoteFolders r ON r.folderId = f.id ORDER BY f.id"_s
        << u"1,0,5,ObjectUnchanged,3,0|2,1,5,ObjectCreated,0,1|3,2,5,ObjectCreated,0,1"_s;
    QTest::newRow("membership in a folder of another group")
        << u"UPDATE RemoteFolders SET groupId = 5 WHERE folderId = 1;"_s
        << u"fixDifferentDocumentFolderGroupIds"_s
        << u"SELECT documentId, folderId FROM DocumentFolders ORDER BY documentId"_s << u"2,2"_s;
    // FileHighlights is rebuilt without a unique constraint on uuid, so three highlights of
    // document 1 can share '{d}'. 4 and 7 have a region each, 9 has none, and no sync rows are
    // left; the rows below add what makes their case.
    const QString looseHighlights
        = u"DROP TABLE FileHighlights; CREATE TABLE FileHighlights (id INTEGER PRIMARY KEY "
          u"AUTOINCREMENT, author VARCHAR, uuid CHAR[38] NOT NULL, documentId INTEGER NOT NULL, "
          u"fileHash CHAR[40] NOT NULL, createdTime VARCHAR NOT NULL, unlinked BOOLEAN NOT "
          u"NULL); DELETE FROM RemoteFileHighlights; DELETE FROM FileHighlightRects; INSERT INTO "
          u"FileHighlights VALUES (4, 'a', '{d}', 1, 'h', 't', 'false'), (7, 'a', '{d}', 1, "
          u"'h', 't', 'false'), (9, 'a', '{d}', 1, 'h', 't', 'false'); INSERT INTO "
          u"FileHighlightRects (highlightId, page, x1, y1, x2, y2) VALUES (4, 1, 0, 0, 1, 1), "
          u"(7, 1, 0, 0, 1, 1);"_s;
    // Reads in order: id=1 where a highlight still has '{d}' and id=0 where it does not, the
    // number of distinct UUIDs, the sync status of '{d}', the number of ObjectCreated rows, and
    // the highlights with regions. In 4=1,7=0,9=0,3,ObjectCreated,3,4,7 highlight 4 kept '{d}', 7
    // and 9 got new UUIDs, and the regions of 4 and 7 survived.
    const QString uuidCheck
        = u"SELECT (SELECT group_concat(id || '=' || (uuid = '{d}')) FROM FileHighlights), "
          u"(SELECT COUNT(DISTINCT uuid) FROM FileHighlights), (SELECT group_concat(status) FROM "
          u"RemoteFileHighlights WHERE uuid = '{d}'), (SELECT COUNT(*) FROM RemoteFileHighlights "
          u"WHERE status = 'ObjectCreated'), (SELECT group_concat(highlightId) FROM "
          u"FileHighlightRects)"_s;
    QTest::newRow("duplicated UUIDs never sent get new ones")
        << looseHighlights << u"fixDuplicatedAnnotationUuids"_s << uuidCheck
        << u"4=1,7=0,9=0,3,ObjectCreated,3,4,7"_s;
    QTest::newRow("duplicated UUID not yet synced gets a new one")
        << looseHighlights
            + u"INSERT INTO RemoteFileHighlights VALUES ('{d}', 'ObjectCreated', 0);"_s
        << u"fixDuplicatedAnnotationUuids"_s << uuidCheck << u"4=1,7=0,9=0,3,ObjectCreated,3,4,7"_s;
    // The highlight that keeps the UUID keeps its sync row: it is the one the service knows.
    QTest::newRow("duplicated UUID already synced is deleted")
        << looseHighlights
            + u"INSERT INTO RemoteFileHighlights VALUES ('{d}', 'ObjectUnchanged', 4);"_s
        << u"fixDuplicatedAnnotationUuids"_s << uuidCheck << u"4=1,1,ObjectUnchanged,0,4"_s;
    // Highlight 7 now belongs to document 2, so it is not a mere repeat of 4: it gets a new UUID
    // and keeps its region. Highlight 9 is still in document 1 beside 4 and is deleted.
    QTest::newRow("duplicated UUID already synced, of another document, gets a new one")
        << looseHighlights
            + u"UPDATE FileHighlights SET documentId = 2 WHERE id = 7; INSERT INTO "
              u"RemoteFileHighlights VALUES ('{d}', 'ObjectUnchanged', 4);"_s
        << u"fixDuplicatedAnnotationUuids"_s << uuidCheck << u"4=1,7=0,2,ObjectUnchanged,1,4,7"_s;
    // The tab turns into a space but the line feed is kept, written as LF by the query to make it
    // visible. A NULL abstract must stay NULL.
    QTest::newRow("control characters")
        << u"UPDATE DocumentContributors SET firstNames = 'Ada' || char(9) || 'King' || "
           u"char(10) || 'B' WHERE id = 1;"_s
        << u"cleanControlCharacters"_s
        << u"SELECT (SELECT title || '/' || abstract FROM Documents WHERE id = 1), (SELECT "
           u"abstract IS NULL FROM Documents WHERE id = 2), (SELECT replace(firstNames, char(10), "
           u"'LF') FROM DocumentContributors WHERE id = 1)"_s
        << u"First paper/Bell here,1,Ada KingLFB"_s;
    // DEL has code 127, apart from the control characters below 32, so a range check on those
    // alone would miss it.
    QTest::newRow("control characters: DEL replaced, line ends kept")
        << u"UPDATE Documents SET title = 'A' || char(127) || 'B' WHERE id = 1; UPDATE Documents "
           u"SET title = 'C' || char(13) || char(10) || 'D' WHERE id = 2;"_s
        << u"cleanControlCharacters"_s
        << u"SELECT group_concat(replace(replace(title, char(13), 'CR'), char(10), 'LF'), '|') "
           u"FROM (SELECT title FROM Documents WHERE id IN (1, 2) ORDER BY id)"_s
        << u"A B|CCRLFD"_s;
    // 1 becomes DocumentTranslator, 2 DocumentEditor and 0 DocumentAuthor; 7 has no role and falls
    // back to DocumentAuthor. Text that is no number, such as Chair, is left alone, so a second
    // run finds nothing to convert.
    QTest::newRow("contributor roles")
        << u"DELETE FROM DocumentContributors; INSERT INTO DocumentContributors VALUES (1, 1, "
           u"'1', 'a', 'A'), (2, 1, '2', 'b', 'B'), (3, 1, '0', 'c', 'C'), (4, 1, '7', 'd', 'D'), "
           u"(5, 1, 'Chair', 'e', 'E');"_s
        << u"fixDocumentContributorType"_s
        << u"SELECT contribution FROM DocumentContributors ORDER BY id"_s
        << u"DocumentTranslator|DocumentEditor|DocumentAuthor|DocumentAuthor|Chair"_s;
    // In a file URL the space and the # belong to the name and become %20 and %23; in the web
    // address # starts the fragment and stays. A second run must not make %2520 of %20. Keep the
    // expected text out of arg(), which would take %20 for a place marker.
    QTest::newRow("URLs")
        << u"UPDATE Files SET localUrl = 'file:///home/ada/a b#2.pdf' WHERE hash = '%1'; "
           u"UPDATE DocumentUrls SET url = 'http://example.com/p#part' WHERE position = 0;"_s.arg(a)
        << u"convertUrls"_s
        << u"SELECT (SELECT typeof(localUrl) || ' ' || CAST(localUrl AS TEXT) FROM Files WHERE "
           u"hash = '%1'), (SELECT group_concat(CAST(url AS TEXT)) FROM DocumentUrls WHERE "
           u"position = 0)"_s.arg(a)
        << u"blob file:///home/ada/a%20b%232.pdf,http://example.com/p#part,http://example.com/p#part"_s;
    // Highlight 9 survives removeHighlightsWithNoRegions above but goes here, and its regions and
    // sync row must go with it.
    QTest::newRow("empty highlights") << QString() << u"removeEmptyHighlights"_s
                                      << u"SELECT (SELECT group_concat(id) FROM FileHighlights), "
                                         u"(SELECT group_concat(highlightId) FROM "
                                         u"FileHighlightRects), (SELECT group_concat(uuid) FROM "
                                         u"RemoteFileHighlights)"_s
                                      << u"4,4,{h-dup}"_s;
    // The script's layout has no onlyReference column, so the setup adds it and marks document 2.
    // Even the reference of document 1 to itself is gone afterwards, though document 1 stays.
    QTest::newRow("reference-only documents")
        << u"ALTER TABLE Documents ADD COLUMN onlyReference VARCHAR; UPDATE Documents SET "
           u"onlyReference = 'true' WHERE id = 2; INSERT INTO DocumentReferences VALUES (1, 1);"_s
        << u"removeReferenceDocuments"_s
        << u"SELECT (SELECT group_concat(id) FROM Documents), (SELECT COUNT(*) FROM "
           u"DocumentKeywords), (SELECT COUNT(*) FROM RemoteDocuments WHERE documentId = 2), "
           u"(SELECT COUNT(*) FROM DocumentReferences)"_s
        << u"1,0,0,0"_s;
    // One table is split in two. For (5, 'h') the file address goes to Files and the web address
    // becomes remoteUrl of a single link. Files holds a hash once, so for 'g' the later c.pdf wins
    // while links 7 and 8 both stay. Rows with document 0, an empty hash or an empty address are
    // dropped; 'broken:/e.pdf' is no web address and counts as local.
    QTest::newRow("oldest files table")
        << u"DROP VIEW FileReferenceCountsView; DROP TABLE Files; DROP TABLE DocumentFiles; "
           u"CREATE TABLE DocumentFiles (documentId INTEGER, hash CHAR[40], url VARCHAR); INSERT "
           u"INTO DocumentFiles VALUES (5, 'h', 'file:///a.pdf'), (5, 'h', 'http://w/h'), (7, "
           u"'g', 'file:///b.pdf'), (8, 'g', 'file:///c.pdf'), (0, 'k', 'http://w/k'), (9, '', "
           u"'file:///d.pdf'), (9, 'm', ''), (3, 'n', 'broken:/e.pdf');"_s
        << u"updateFilesTableDefinition"_s
        << u"SELECT (SELECT group_concat(hash || '=' || localUrl) FROM (SELECT * FROM Files "
           u"ORDER BY hash)), (SELECT group_concat(documentId || ':' || hash || ':' || "
           u"remoteUrl, ' ') FROM DocumentFiles)"_s
        << u"g=file:///c.pdf,h=file:///a.pdf,n=broken:/e.pdf,3:n: 5:h:http://w/h 7:g: 8:g:"_s;
}

void TestDataCleaner::repairPassesAndConversions()
{
    QFETCH(QString, setup);
    QFETCH(QString, pass);
    QFETCH(QString, check);
    QFETCH(QString, expected);

    QTemporaryDir directory;
    const QString path = directory.path() + u"/lib.sqlite"_s;
    QVERIFY(makeLibrary(path, u"schema-64.sql"_s, setup));
    SqliteDatabase database;
    QVERIFY(database.open(path, SqliteDatabase::ReadWrite));
    // With this on, SQLite renames a table without rewriting the views and triggers that mention
    // it, which matters when a conversion renames a new table into an old one's place.
    QVERIFY(SqliteUtils::exec(&database, u"PRAGMA legacy_alter_table = ON"_s));
    // Listed after the setup, so the passes are given the tables the row really has.
    const QStringList tableList = SqliteUtils::tableList(&database);
    const QSet<QString> tables(tableList.cbegin(), tableList.cend());

    DataCleaner cleaner;
    ExceptionSqlQuery query(&database);
    const QHash<QString, std::function<void()>> passes {
        { u"cleanOrphanedFiles"_s, [&] { cleaner.cleanOrphanedFiles(&query); } },
        { u"cleanNotesEntities"_s, [&] { cleaner.cleanNotesEntities(&query); } },
        { u"updateXmlNotesFormat"_s, [&] { cleaner.updateXmlNotesFormat(&database, &query); } },
        { u"fixInvalidDocumentStatus"_s,
            [&] { cleaner.fixInvalidDocumentStatus(&database, tables); } },
        { u"removeHighlightsWithNoRegions"_s,
            [&] { cleaner.removeHighlightsWithNoRegions(&database, tables); } },
        { u"removeDocumentsWithMissingRemoteDocumentEntry"_s,
            [&] { cleaner.removeDocumentsWithMissingRemoteDocumentEntry(&database, tables); } },
        { u"cleanDocumentForeignKeys"_s,
            [&] { cleaner.cleanDocumentForeignKeys(&database, tables); } },
        { u"removeFoldersWithMissingRemoteFolderEntry"_s,
            [&] { cleaner.removeFoldersWithMissingRemoteFolderEntry(&database, tables); } },
        { u"fixDifferentDocumentFolderGroupIds"_s,
            [&] { cleaner.fixDifferentDocumentFolderGroupIds(&database, tables); } },
        { u"fixDuplicatedAnnotationUuids"_s,
            [&] { cleaner.fixDuplicatedAnnotationUuids(&database); } },
        { u"cleanControlCharacters"_s, [&] { cleaner.cleanControlCharacters(&database, &query); } },
        { u"fixDocumentContributorType"_s, [&] { cleaner.fixDocumentContributorType(&database); } },
        { u"convertUrls"_s, [&] { cleaner.convertUrls(&database); } },
        { u"removeEmptyHighlights"_s, [&] { cleaner.removeEmptyHighlights(&database); } },
        { u"removeReferenceDocuments"_s, [&] { cleaner.removeReferenceDocuments(&database); } },
        { u"updateFilesTableDefinition"_s, [&] { cleaner.updateFilesTableDefinition(&database); } },
    };
    // For an unknown name value() would give an empty std::function, and calling that throws
    // std::bad_function_call.
    QVERIFY(passes.contains(pass));
    try {
        passes.value(pass)();
    } catch (const ExceptionSqlQuery::Exception &exception) {
        QFAIL(qPrintable(exception.query + u": "_s + exception.errorMessage));
    }
    QCOMPARE(rows(&database, check), expected);
    // A second run changes nothing more.
    if (pass != u"updateFilesTableDefinition"_s) {
        // The step left out replaces the very DocumentFiles layout it reads, so it cannot be
        // repeated like the others.
        passes.value(pass)();
        QCOMPARE(rows(&database, check), expected);
    }
}

void TestDataCleaner::marksForRepairAndAsCurrent()
{
    QTemporaryDir directory;
    const QString path = directory.path() + u"/lib.sqlite"_s;
    QVERIFY(makeLibrary(path, u"schema-64.sql"_s, u"DELETE FROM SchemaVersion;"_s));
    SqliteDatabase database;
    QVERIFY(database.open(path, SqliteDatabase::ReadWrite));
    DataCleaner cleaner;
    cleaner.markAsUpToDate(&database);
    cleaner.markForRepair(&database);
    QCOMPARE(rows(&database, u"SELECT key, value FROM SchemaVersion ORDER BY key"_s),
        u"compatibleSchemaVersion,54|lastRunSchemaVersion,65|needsRepair,1|schemaVersion,65"_s);
    DataCleaner::SchemaVersion version;
    QVERIFY(cleaner.getDatabaseSchemaVersion(&database, &version));
    QCOMPARE(version.compatibleSchemaVersion, 54);
    // The version marks are all current, so needsRepair alone makes the answer yes.
    QVERIFY(cleaner.requiresUpgradeOrRepair(&database, DataCleaner::RepairIfNeeded));

    // Without SchemaVersion, marking for repair changes nothing and throws nothing.
    QVERIFY(SqliteUtils::exec(&database, u"DROP TABLE SchemaVersion"_s));
    const QString before = rows(&database, u"SELECT name FROM sqlite_master ORDER BY name"_s);
    cleaner.markForRepair(&database);
    QCOMPARE(rows(&database, u"SELECT name FROM sqlite_master ORDER BY name"_s), before);
}

void TestDataCleaner::duplicatedDocumentUuidsLeaveDocumentsAsTheyWere()
{
    QTemporaryDir directory;
    const QString path = directory.path() + u"/lib.sqlite"_s;
    // Document 2 takes the UUID of document 1, so uniqueness cannot be imposed on the column. The
    // run must still end in NoError and reach version 65.
    QVERIFY(makeLibrary(path, u"schema-50.sql"_s,
        u"UPDATE Documents SET uuid = (SELECT uuid FROM Documents WHERE id = 1) WHERE id = 2;"_s));
    SqliteDatabase database;
    QVERIFY(database.open(path, SqliteDatabase::ReadWrite));
    QCOMPARE(DataCleaner().upgradeAndRepair(&database, DataCleaner::RepairIfNeeded, nullptr),
        DataCleaner::NoError);
    // The unique constraint is not applied; the rest of the upgrade is.
    QCOMPARE(rows(&database, u"SELECT COUNT(DISTINCT uuid), COUNT(*) FROM Documents"_s), u"1,2"_s);
    QCOMPARE(rows(&database, u"SELECT COUNT(*) FROM sqlite_master WHERE name = 'NewDocuments'"_s),
        u"0"_s);
    QCOMPARE(
        rows(&database, u"SELECT value FROM SchemaVersion WHERE key = 'schemaVersion'"_s), u"65"_s);
    // addOAuth1AccessTokensTable is the last step but one of the chain, so this table shows that
    // the run went on after the constraint was passed over.
    QVERIFY(SqliteUtils::containsTable(&database, u"OAuth1AccessTokens"_s));
}

QTEST_GUILESS_MAIN(TestDataCleaner)
#include "tst_DataCleaner.moc"
