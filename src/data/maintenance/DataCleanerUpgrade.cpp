// The schema upgrade chain and its steps.
#include "DataCleaner.h"

#include <quillery/Uuid.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <shared/SqliteUtils.h>

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

using Step = void (DataCleaner::*)(SqliteDatabase *);

// One step of the upgrade with the last version that still needs it. The rows of the chain must
// keep runsUpTo ascending, because firstUpgradeStep stops at the first row that matches and
// upgradeSchema then runs the rest without looking at versions again.
struct ChainRow
{
    // A member pointer, so it needs an object to be called on; upgradeSchema applies it to this.
    Step step;
    // Inclusive: a step with 13 here still runs for a database of version 13, and is skipped for
    // one of version 14.
    int runsUpTo;
    // Points at a string literal made by CHAIN_ROW, so it stays valid for the whole run and nobody
    // frees it.
    const char *name;
};

// Builds the member pointer and the name from the same token, so a reported name cannot drift from
// the function that runs. The macro is undefined after the table.
#define CHAIN_ROW(step, version)                                                                   \
    {                                                                                              \
        &DataCleaner::step, version, #step                                                         \
    }

// In order; a database of version v starts at the first row that runs up to v or later.
const ChainRow chain[] = {
    CHAIN_ROW(updateFolderTableDefinition, 4),
    CHAIN_ROW(updateFilesTableDefinition, 5),
    CHAIN_ROW(addDocumentFilesIndexes, 6),
    CHAIN_ROW(updateRemoteDocumentsPrimaryKey, 7),
    CHAIN_ROW(updateGroupMembersSchema, 10),
    CHAIN_ROW(addRemoteDocumentsIndexes, 11),
    CHAIN_ROW(addDocumentReferencesIndex, 12),
    CHAIN_ROW(addUnlinkedFileSupport, 13),
    CHAIN_ROW(fixDocumentContributorType, 18),
    CHAIN_ROW(copyConfirmedToRead, 19),
    CHAIN_ROW(addWebServiceFields, 20),
    CHAIN_ROW(addUploadDownloadColumns, 21),
    CHAIN_ROW(addZoteroTables, 22),
    CHAIN_ROW(addRemoteDocumentsIndexes, 23),
    CHAIN_ROW(addDocumentUrlsPosition, 24),
    CHAIN_ROW(fixSharedCollectionsSyncPolicy, 25),
    CHAIN_ROW(renameZoteroFolder, 26),
    CHAIN_ROW(addMergeDataTables, 27),
    CHAIN_ROW(addEventLogTable, 28),
    CHAIN_ROW(convertUrls, 31),
    CHAIN_ROW(convertDateTimeToUnixTimestamp, 32),
    CHAIN_ROW(addRemoteIdToMembersTable, 33),
    CHAIN_ROW(addSyncedWithWebToDocumentFiles, 34),
    CHAIN_ROW(createStatsDropEventLog, 35),
    CHAIN_ROW(addAnnotationRemoteData, 36),
    CHAIN_ROW(repairNegativeRemoteDocumentIds, 37),
    CHAIN_ROW(addAnnotationUniqueUuidConstraint, 38),
    CHAIN_ROW(addIsOwnerToGroupTable, 39),
    CHAIN_ROW(addDocumentFolderBaseTable, 40),
    CHAIN_ROW(enableFileSyncingForSharedCollections, 41),
    CHAIN_ROW(migrateFolderFileSyncPolicy, 41),
    CHAIN_ROW(addSettingsTable, 42),
    CHAIN_ROW(deleteSyncedWithWebToDocumentFiles, 43),
    CHAIN_ROW(deleteMembersTables, 44),
    CHAIN_ROW(addDownloadRestrictedColumn, 45),
    CHAIN_ROW(addGroupIconNameColumn, 47),
    CHAIN_ROW(addResourcesTable, 48),
    CHAIN_ROW(addCanonicalDocumentsTables, 49),
    CHAIN_ROW(addDocumentUuidUniqueConstraint, 50),
    CHAIN_ROW(addEventLoggingTables, 51),
    CHAIN_ROW(addFileViewStatesTable, 52),
    CHAIN_ROW(addUuidToFolders, 53),
    CHAIN_ROW(addAnnotationDocumentIdIndexes, 54),
    CHAIN_ROW(addAnnotationFileIndexes, 55),
    CHAIN_ROW(addNotDuplicatesTable, 56),
    CHAIN_ROW(addWebSettingsTable, 59),
    CHAIN_ROW(changeHtmlStorageTable, 60),
    CHAIN_ROW(addImportHistoryTable, 61),
    CHAIN_ROW(addOAuth1AccessTokensTable, 62),
    CHAIN_ROW(addAssortedMissingIndexes, 64),
};

#undef CHAIN_ROW

// Taken from the array itself, so adding a row needs no second edit.
constexpr int chainLength = int(sizeof(chain) / sizeof(chain[0]));

// Runs the statements in the order given. A failing one throws out of the loop, so the later ones
// do not run; earlier ones are not undone here, which is why steps that rebuild a table open a
// transaction first.
void execAll(SqliteDatabase *database, std::initializer_list<QString> statements)
{
    ExceptionSqlQuery query(database);
    for (const QString &statement : statements)
        query.exec(statement);
}

// For the steps whose failure (an index or table that exists already) is reported and passed.
void execReported(SqliteDatabase *database, std::initializer_list<QString> statements)
{
    // A plain SqlQuery instead of the throwing ExceptionSqlQuery: when one statement fails, the
    // loop still goes on to the next.
    SqlQuery query(database);
    query.setAssertOnErrors(false);
    for (const QString &statement : statements)
        query.exec(statement);
}

// The synchronisation's tables exist only in libraries that were synchronised: a step skips
// what it would do to one that is missing.
void execOnSyncTable(
    SqliteDatabase *database, const QString &table, std::initializer_list<QString> statements)
{
    // The check covers the whole list, so the statements passed together should all work on this
    // one table.
    if (SqliteUtils::containsTable(database, table))
        execAll(database, statements);
}

// Tells whether a select yields a column of that name. The column names belong to the statement
// and not to its rows, so a select with LIMIT 0 is enough and an empty table gives the right
// answer too.
bool resultHasColumn(SqliteDatabase *database, const QString &select, const QString &column)
{
    ExceptionSqlQuery query(database);
    query.exec(select);
    return SqliteUtils::columnIndex(&query, column) >= 0;
}

} // namespace

// Returns a position counted from 1, not an array index. Version 8 gives 5, the row that runs up
// to 10, because the four rows before it end at 7. Version 41 gives the first of the two rows
// marked 41, so both run. Version 65 is past the last row and gives chainLength + 1, meaning
// nothing is left to do.
int DataCleaner::firstUpgradeStep(int version)
{
    for (int row = 0; row < chainLength; ++row) {
        if (chain[row].runsUpTo >= version)
            return row + 1;
    }
    return chainLength + 1;
}

// The names are in chain order, so the step that firstUpgradeStep numbers n is at index n - 1. A
// name does not identify a row: addRemoteDocumentsIndexes is listed twice.
QStringList DataCleaner::upgradeStepNames()
{
    QStringList names;
    for (const ChainRow &row : chain)
        names.append(QLatin1String(row.name));
    return names;
}

// Runs the first step due and then each one after it, since later steps rely on the tables and
// columns that earlier ones leave behind. It neither opens a transaction around the chain nor
// stores a new version number. An exception from a step ends the loop, and the steps after it do
// not run.
void DataCleaner::upgradeSchema(SqliteDatabase *database, int version)
{
    // Turns the position counted from 1 into an index. For a database that is up to date the index
    // equals chainLength and the loop body is never entered.
    for (int row = firstUpgradeStep(version) - 1; row < chainLength; ++row)
        (this->*chain[row].step)(database);
}

// Reads the counter from which SQLite numbers the rows of an AUTOINCREMENT table. Call it before
// the table is dropped, because SQLite deletes the counter's row together with the table. The
// result is 0 when the table has no counter row yet. The name is pasted into the SQL text, so it
// must not contain a quote.
int DataCleaner::saveAutoIncrementValue(SqliteDatabase *database, const QString &table)
{
    ExceptionSqlQuery query(database);
    query.exec(u"SELECT seq FROM SQLITE_SEQUENCE WHERE name = '%1'"_s.arg(table));
    return query.next() ? query.value(0).toInt() : 0;
}

// Puts back a counter taken by saveAutoIncrementValue once the rebuilt table has its final name.
// Without it the new table would count on from the highest id it holds, and ids of rows deleted
// earlier could be given out again.
void DataCleaner::restoreAutoIncrementValue(
    SqliteDatabase *database, const QString &table, int value)
{
    ExceptionSqlQuery query(database);
    // SQLITE_SEQUENCE has no unique key on name, so the OR REPLACE below would not replace an
    // existing row. This delete is what keeps the table at one counter row.
    query.prepare(u"DELETE FROM SQLITE_SEQUENCE WHERE name = :tableName"_s);
    query.bindValue(":tableName", table);
    query.exec();
    query.exec(u"INSERT OR REPLACE INTO SQLITE_SEQUENCE values ('%1',%2)"_s.arg(table).arg(value));
}

// Gives a uuid to the folders that RemoteFolders marks 'ObjectCreated' and that have none yet;
// folders in another state keep their NULL. It needs both the RemoteFolders table and the uuid
// column of Folders, so addUuidToFolders calls it only after adding the column and checking for
// the table.
void DataCleaner::createUuidsForNewFolders(SqliteDatabase *database)
{
    ExceptionSqlQuery select(database);
    ExceptionSqlQuery update(database);
    select.exec(u"SELECT folderId FROM RemoteFolders JOIN Folders ON RemoteFolders.folderId = "
                u"Folders.id WHERE status = 'ObjectCreated' AND uuid IS NULL"_s);
    // The ids are collected before the first update, because the updates change the uuid column
    // that the select filters on.
    QList<int> ids;
    while (select.next())
        ids.append(select.value(0).toInt());
    update.prepare(u"UPDATE Folders SET uuid = :uuid WHERE id = :id"_s);
    for (int id : std::as_const(ids)) {
        update.bindValue(":id", id);
        update.bindValue(":uuid", Quillery::Uuid::createUuid().toString());
        update.exec();
    }
}

// Rebuilds Folders with an AUTOINCREMENT id by copying the rows into a new table that takes over
// the name. The counter is then set past the ids known locally and to the synchronisation, so that
// a new folder does not get an id that RemoteFolders still refers to.
void DataCleaner::updateFolderTableDefinition(SqliteDatabase *database)
{
    SqlTransaction transaction(database);
    // A folder deleted locally may still have its id in RemoteFolders. With 7 as the highest id in
    // Folders and 9 in RemoteFolders, seq becomes 10 and the next folder gets 11. Without the
    // table this arm of the UNION is left out, since naming a table that does not exist would fail
    // the statement.
    const QString remoteFolders = SqliteUtils::containsTable(database, u"RemoteFolders"_s)
        ? u"UNION SELECT MAX(folderId) AS id FROM RemoteFolders"_s
        : QString();
    execAll(database,
        { u"CREATE TABLE NewFolders (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR NOT NULL, "
          u"parentId INTEGER NOT NULL)"_s,
            u"INSERT INTO NewFolders SELECT id, name, parentId FROM Folders"_s,
            u"DROP TABLE Folders"_s, u"ALTER TABLE NewFolders RENAME TO Folders"_s,
            u"DELETE FROM SQLITE_SEQUENCE WHERE name = 'Folders'"_s,
            u"INSERT INTO SQLITE_SEQUENCE (name, seq) VALUES ('Folders',(SELECT MAX(id)+1 FROM "
            u"(SELECT MAX(id) AS id FROM Folders %1)))"_s.arg(remoteFolders) });
}

// IF NOT EXISTS lets this run more than once: it is a step of its own, and
// deleteSyncedWithWebToDocumentFiles calls it again.
void DataCleaner::addDocumentFilesIndexes(SqliteDatabase *database)
{
    execAll(database,
        { u"CREATE INDEX IF NOT EXISTS DocumentFiles_DocumentIdIndex ON DocumentFiles(documentId)"_s,
            u"CREATE INDEX IF NOT EXISTS DocumentFiles_HashIndex ON DocumentFiles(hash)"_s });
}

// Makes the pair of documentId and remoteId the key, so one document can have several rows with
// different remote ids. SELECT * copies by position, so the old table must have the same four
// columns in the same order. Dropping it also drops its indexes, which addRemoteDocumentsIndexes
// creates later in the chain.
void DataCleaner::updateRemoteDocumentsPrimaryKey(SqliteDatabase *database)
{
    if (!SqliteUtils::containsTable(database, u"RemoteDocuments"_s))
        return;
    SqlTransaction transaction(database);
    execAll(database,
        { u"CREATE TABLE NewRemoteDocuments (documentId INTEGER, remoteId INTEGER, groupId INTEGER "
          u"NOT NULL, status VARCHAR NOT NULL, PRIMARY KEY(documentId,remoteId))"_s,
            u"INSERT INTO NewRemoteDocuments SELECT * FROM RemoteDocuments"_s,
            u"DROP TABLE RemoteDocuments"_s,
            u"ALTER TABLE NewRemoteDocuments RENAME TO RemoteDocuments"_s });
}

void DataCleaner::updateGroupMembersSchema(SqliteDatabase *database)
{
    if (!SqliteUtils::containsTable(database, u"GroupMembers"_s))
        return;
    // A table that already has the message column is kept. Otherwise it is dropped and created
    // empty; its rows are not carried over.
    if (resultHasColumn(database, u"SELECT * FROM GroupMembers LIMIT 1"_s, u"message"_s))
        return;
    execAll(database,
        { u"DROP TABLE GroupMembers"_s,
            u"CREATE TABLE GroupMembers (groupId INTEGER NOT NULL,memberId INTEGER NOT "
            u"NULL,memberType CHAR[30] NOT NULL,message VARCHAR NOT NULL);"_s });
}

// Listed in the chain at 11 and again at 23, so an old database runs it twice. IF NOT EXISTS makes
// the second run do nothing when the indexes are there.
void DataCleaner::addRemoteDocumentsIndexes(SqliteDatabase *database)
{
    if (!SqliteUtils::containsTable(database, u"RemoteDocuments"_s))
        return;
    execAll(database,
        { u"CREATE INDEX IF NOT EXISTS RemoteDocuments_DocumentIdIndex ON "
          u"RemoteDocuments(documentId)"_s,
            u"CREATE INDEX IF NOT EXISTS RemoteDocuments_RemoteIdIndex ON "
            u"RemoteDocuments(remoteId)"_s });
}

void DataCleaner::addDocumentReferencesIndex(SqliteDatabase *database)
{
    execAll(database,
        { u"CREATE INDEX IF NOT EXISTS DocumentReferences_DocumentIdIndex ON "
          u"DocumentReferences(documentId)"_s,
            u"CREATE INDEX IF NOT EXISTS DocumentReferences_ReferencedDocumentIdIndex ON "
            u"DocumentReferences(referencedDocumentId)"_s });
}

// Rebuilds DocumentFiles with an unlinked column that must not be NULL, unless the column is there
// already. The indexes on documentId and hash go with the old table;
// deleteSyncedWithWebToDocumentFiles creates them again further down the chain.
void DataCleaner::addUnlinkedFileSupport(SqliteDatabase *database)
{
    SqlTransaction transaction(database);
    if (resultHasColumn(database, u"SELECT * FROM DocumentFiles LIMIT 0"_s, u"unlinked"_s))
        return;
    execAll(database,
        { u"CREATE TABLE NewDocumentFiles(documentId INTEGER NOT NULL,hash CHAR[40] NOT "
          u"NULL,remoteUrl VARCHAR NOT NULL,unlinked BOOLEAN NOT NULL)"_s,
            u"INSERT INTO NewDocumentFiles SELECT documentId, hash, remoteUrl, 'false' FROM "
            u"DocumentFiles"_s,
            u"DROP TABLE DocumentFiles"_s,
            u"ALTER TABLE NewDocumentFiles RENAME TO DocumentFiles"_s });
}

// Fills in only rows where read is still NULL, so a value that was set before is kept and a second
// run changes nothing further.
void DataCleaner::copyConfirmedToRead(SqliteDatabase *database)
{
    execAll(database, { u"UPDATE Documents SET read = confirmed WHERE read IS NULL"_s });
}

// Adds the access, policy and description columns to Folders and, where it exists, to Groups. Each
// table is rebuilt only if it lacks a column of the new layout: the copy writes fixed values for
// the new columns, so repeating it would overwrite access and syncPolicy and clear the
// descriptions.
void DataCleaner::addWebServiceFields(SqliteDatabase *database)
{
    SqlTransaction transaction(database);
    if (!resultHasColumn(database, u"SELECT * FROM Folders LIMIT 0"_s, u"creatorProfileUrl"_s)) {
        // Must be read before the rebuild, because DROP TABLE Folders removes the counter as well.
        const int counter = saveAutoIncrementValue(database, u"Folders"_s);
        execAll(database,
            { u"CREATE TABLE NewFolders (id INTEGER PRIMARY KEY AUTOINCREMENT,name VARCHAR NOT "
              u"NULL,parentId INTEGER NULL,access VARCHAR NOT NULL,syncPolicy VARCHAR NOT "
              u"NULL,publicUrl VARCHAR,description VARCHAR,creatorName VARCHAR,creatorProfileUrl "
              u"VARCHAR)"_s,
                u"INSERT INTO NewFolders SELECT id, name, parentId, '%1', '%2', "
                u"NULL,NULL,NULL,NULL FROM Folders"_s.arg(u"PrivateAccess"_s, u"SyncMetadata"_s),
                u"DROP TABLE Folders"_s, u"ALTER TABLE NewFolders RENAME TO Folders"_s });
        restoreAutoIncrementValue(database, u"Folders"_s, counter);
    }
    if (SqliteUtils::containsTable(database, u"Groups"_s)) {
        // Taken and restored outside the column check. When Groups needs no rebuild, the restore
        // simply writes back the value read here.
        const int counter = saveAutoIncrementValue(database, u"Groups"_s);
        if (!resultHasColumn(database, u"SELECT * FROM Groups LIMIT 0"_s, u"description"_s)) {
            execAll(database,
                { u"CREATE TABLE NewGroups (id INTEGER PRIMARY KEY AUTOINCREMENT,remoteId "
                  u"INTEGER,name VARCHAR,groupType VARCHAR NOT NULL,status VARCHAR NOT "
                  u"NULL,access VARCHAR NOT NULL,syncPolicy VARCHAR NOT NULL,publicUrl "
                  u"VARCHAR,description VARCHAR)"_s,
                    u"INSERT INTO NewGroups SELECT id, remoteId, name, groupType, status, '%1', "
                    u"'%2', NULL, NULL FROM Groups"_s.arg(u"PrivateAccess"_s, u"SyncMetadata"_s),
                    u"DROP TABLE Groups"_s, u"ALTER TABLE NewGroups RENAME TO Groups"_s });
        }
        restoreAutoIncrementValue(database, u"Groups"_s, counter);
    }
}

void DataCleaner::addZoteroTables(SqliteDatabase *database)
{
    // This one table stands for both: if it exists, DocumentZotero is taken to exist too.
    if (SqliteUtils::containsTable(database, u"ZoteroLastSync"_s))
        return;
    execAll(database,
        { u"CREATE TABLE ZoteroLastSync (time DATETIME NOT NULL)"_s,
            u"CREATE TABLE DocumentZotero (documentId INTEGER PRIMARY KEY,zoteroID INTEGER NOT "
            u"NULL,lastSync DATETIME NOT NULL)"_s });
}

// Copies DocumentUrls into a table where each URL has a position within its document, starting at
// 0. The rows (3, a), (3, b), (5, c) become (3, 0, a), (3, 1, b), (5, 0, c). Reading and inserting
// use separate queries, because the select stays open while rows are written.
void DataCleaner::addDocumentUrlsPosition(SqliteDatabase *database)
{
    ExceptionSqlQuery insert(database);
    ExceptionSqlQuery read(database);
    insert.exec(u"CREATE TABLE NewDocumentUrls (documentId INTEGER NOT NULL,position INTEGER NOT "
                u"NULL,url VARCHAR NOT NULL,PRIMARY KEY(documentId,position))"_s);
    // The order keeps the rows of a document together. If they were scattered, the count would
    // start again at 0 and a repeated pair of documentId and position would break the primary key.
    read.exec(u"SELECT documentId,url FROM DocumentUrls ORDER BY documentId"_s);
    int lastDocument = 0;
    int position = 0;
    // Keeps the start value of lastDocument from being taken for a real id: if the first row
    // belonged to document 0, its position would otherwise begin at 1.
    bool first = true;
    while (read.next()) {
        const int documentId = read.value(0).toInt();
        position = (!first && documentId == lastDocument) ? position + 1 : 0;
        first = false;
        lastDocument = documentId;
        insert.prepare(u"INSERT INTO NewDocumentUrls (documentId,position,url) "
                       u"VALUES(:documentId,:position,:url)"_s);
        insert.bindValue(":documentId", documentId);
        insert.bindValue(":position", position);
        insert.bindValue(":url", read.value(1));
        insert.exec();
    }
    // Ends the select before its table is dropped, since SQLite refuses to drop a table that a
    // statement is still reading.
    read.finish();
    insert.exec(u"DROP TABLE DocumentUrls"_s);
    insert.exec(u"ALTER TABLE NewDocumentUrls RENAME TO DocumentUrls"_s);
}

void DataCleaner::fixSharedCollectionsSyncPolicy(SqliteDatabase *database)
{
    execOnSyncTable(database, u"Groups"_s,
        { u"UPDATE Groups SET syncPolicy = 'SyncAllFiles' WHERE groupType = 'SharedGroupType'"_s });
}

// Matches the exact name 'Zotero', so a second run finds nothing unless a folder was given that
// name again.
void DataCleaner::renameZoteroFolder(SqliteDatabase *database)
{
    execAll(database,
        { u"UPDATE Folders SET name = 'Zotero - Zotero Library' WHERE name = 'Zotero'"_s });
}

void DataCleaner::addMergeDataTables(SqliteDatabase *database)
{
    execAll(database,
        { u"CREATE TABLE IF NOT EXISTS DocumentDetailsBase (documentId INTEGER NOT NULL,fieldId "
          u"INTEGER NOT NULL,originalValue VARCHAR,conflictValue VARCHAR,PRIMARY KEY "
          u"(documentId,fieldId) )"_s,
            u"CREATE INDEX IF NOT EXISTS DocumentDetailsBase_DocumentIdIndex ON "
            u"DocumentDetailsBase(documentId)"_s,
            u"CREATE TABLE IF NOT EXISTS DocumentFields (fieldId INTEGER PRIMARY KEY "
            u"AUTOINCREMENT,name VARCHAR NOT NULL)"_s,
            u"CREATE TABLE IF NOT EXISTS DocumentVersion (documentId INTEGER PRIMARY KEY,version "
            u"VARCHAR)"_s });
}

// This table lives only until createStatsDropEventLog drops it; the EventLog that
// addEventLoggingTables creates later has other columns.
void DataCleaner::addEventLogTable(SqliteDatabase *database)
{
    execAll(database,
        { u"CREATE TABLE EventLog (id INTEGER PRIMARY KEY AUTOINCREMENT,type VARCHAR NOT "
          u"NULL,description VARCHAR,timestamp TIMESTAMP NOT NULL)"_s });
}

// An old database gets this column only for the rest of the chain, as deleteMembersTables drops
// the whole table later.
void DataCleaner::addRemoteIdToMembersTable(SqliteDatabase *database)
{
    execAll(database, { u"ALTER TABLE Members ADD COLUMN remoteId INTEGER"_s });
}

// The column is added without NOT NULL and existing rows are then filled by the update.
// deleteSyncedWithWebToDocumentFiles takes it out again.
void DataCleaner::addSyncedWithWebToDocumentFiles(SqliteDatabase *database)
{
    execAll(database,
        { u"ALTER TABLE DocumentFiles ADD COLUMN syncedWithWeb BOOLEAN"_s,
            u"UPDATE DocumentFiles set syncedWithWeb=\"true\""_s });
}

// The DROP has no IF EXISTS, so EventLog must be there. For versions up to 28 addEventLogTable has
// just created it.
void DataCleaner::createStatsDropEventLog(SqliteDatabase *database)
{
    execAll(database,
        { u"DROP TABLE EventLog"_s,
            u"CREATE TABLE Stats (Action CHAR(50) NOT NULL PRIMARY KEY, Counter INTEGER NOT "
            u"NULL)"_s });
}

// Rebuilds the highlights and notes tables with createdTime and unlinked, then gives each a
// companion table holding the state of its rows towards the server. The INSERT ... SELECT lists
// match the new columns by position, so a change to one of the column lists needs the same change
// in the other.
void DataCleaner::addAnnotationRemoteData(SqliteDatabase *database)
{
    SqlTransaction transaction(database);
    ExceptionSqlQuery query(database);
    query.exec(u"CREATE TABLE NewFileHighlights(id INTEGER PRIMARY KEY AUTOINCREMENT,author "
               u"VARCHAR,uuid CHAR[38] NOT NULL,documentId INTEGER NOT NULL,fileHash CHAR[40] NOT "
               u"NULL,createdTime VARCHAR NOT NULL,unlinked BOOLEAN NOT NULL);"_s);
    query.prepare(u"INSERT INTO NewFileHighlights SELECT id, author, uuid, documentId, fileHash, "
                  u":ctime, :false FROM FileHighlights"_s);
    // The old highlights have no time of their own, so they share one: the moment of the upgrade
    // in UTC, bound once for the whole insert.
    query.bindValue(":ctime", QDateTime::currentDateTimeUtc());
    query.bindValue(":false", false);
    query.exec();
    query.exec(u"DROP TABLE FileHighlights"_s);
    query.exec(u"ALTER TABLE NewFileHighlights RENAME TO FileHighlights"_s);
    // The rename carries the counter row of the new table along, so it is deleted before one is
    // inserted. With 12 as the highest id, seq becomes 13 and the next highlight gets 14.
    query.exec(u"DELETE FROM SQLITE_SEQUENCE WHERE name = 'FileHighlights'"_s);
    query.exec(u"INSERT INTO SQLITE_SEQUENCE (name, seq) VALUES ('FileHighlights', (SELECT "
               u"MAX(id) + 1 FROM FileHighlights))"_s);
    query.exec(u"CREATE TABLE RemoteFileHighlights (uuid CHAR[38] PRIMARY KEY,status VARCHAR NOT "
               u"NULL,revision INTEGER NOT NULL)"_s);
    // Existing highlights are entered as 'ObjectCreated' with revision 0. Here uuid is the primary
    // key, so two highlights with the same uuid would make this insert fail and throw.
    query.exec(u"INSERT INTO RemoteFileHighlights SELECT uuid, 'ObjectCreated', 0 FROM "
               u"FileHighlights"_s);

    query.exec(u"CREATE TABLE NewFileNotes (id INTEGER PRIMARY KEY AUTOINCREMENT,author "
               u"VARCHAR,uuid CHAR[38] NOT NULL,documentId INTEGER NOT NULL,fileHash CHAR[40] NOT "
               u"NULL,page INTEGER NOT NULL,x FLOAT NOT NULL,y FLOAT NOT NULL,note VARCHAR NOT "
               u"NULL,modifiedTime VARCHAR NOT NULL,createdTime VARCHAR NOT NULL,unlinked BOOLEAN "
               u"NOT NULL);"_s);
    // modifiedTime is selected twice on purpose: the second one fills createdTime, since the old
    // notes record no other time.
    query.prepare(u"INSERT INTO NewFileNotes SELECT id, author, uuid, documentId, fileHash, page, "
                  u"x, y, note, modifiedTime, modifiedTime, :false FROM FileNotes"_s);
    query.bindValue(":false", false);
    query.exec();
    query.exec(u"DROP TABLE FileNotes"_s);
    query.exec(u"ALTER TABLE NewFileNotes RENAME TO FileNotes"_s);
    query.exec(u"DELETE FROM SQLITE_SEQUENCE WHERE name = 'FileNotes'"_s);
    query.exec(u"INSERT INTO SQLITE_SEQUENCE (name, seq) VALUES ('FileNotes', (SELECT MAX(id) + 1 "
               u"FROM FileNotes))"_s);
    query.exec(u"CREATE TABLE RemoteFileNotes (uuid CHAR[38] PRIMARY KEY,status VARCHAR NOT "
               u"NULL,revision INTEGER NOT NULL)"_s);
    query.exec(u"INSERT INTO RemoteFileNotes SELECT uuid, 'ObjectCreated', 0 FROM FileNotes"_s);
}

// A negative id is reset to 0 and the document counts as not yet uploaded: (5, -3,
// 'ObjectModified') becomes (5, 0, 'ObjectCreated'). Rows with a negative id in another state are
// left alone.
void DataCleaner::repairNegativeRemoteDocumentIds(SqliteDatabase *database)
{
    execOnSyncTable(database, u"RemoteDocuments"_s,
        { u"UPDATE RemoteDocuments SET remoteId = 0, status = 'ObjectCreated' WHERE remoteId < 0 "
          u"AND (status = 'ObjectUnchanged' OR status = 'ObjectModified')"_s });
}

void DataCleaner::addIsOwnerToGroupTable(SqliteDatabase *database)
{
    if (!SqliteUtils::containsTable(database, u"Groups"_s))
        return;
    SqlTransaction transaction(database);
    SQLiteTableSchemaModifier modifier;
    modifier.begin(database, u"Groups"_s);
    // The last argument is SQL text, so the quotes inside it are part of the value that existing
    // groups receive.
    modifier.insertColumnAfter(
        u"publicUrl"_s, u"isOwner"_s, u"BOOL"_s, SQLiteTableSchemaModifier::NotNull, u"'false'"_s);
    modifier.finish();
}

void DataCleaner::addDocumentFolderBaseTable(SqliteDatabase *database)
{
    execAll(database,
        { u"CREATE TABLE DocumentFoldersBase (documentId INTEGER NOT NULL,folderId INTEGER NOT "
          u"NULL,PRIMARY KEY(documentId,folderId))"_s,
            u"CREATE INDEX DocumentFoldersBase_DocumentIdIndex ON "
            u"DocumentFoldersBase(documentId)"_s });
}

// The same update as fixSharedCollectionsSyncPolicy. Databases of version 26 to 41 start after
// that row, so this one reaches them; for older ones it covers groups changed since.
void DataCleaner::enableFileSyncingForSharedCollections(SqliteDatabase *database)
{
    execOnSyncTable(database, u"Groups"_s,
        { u"UPDATE Groups SET syncPolicy = 'SyncAllFiles' WHERE groupType = 'SharedGroupType'"_s });
}

// Carries the old per-folder upload choice over to syncPolicy, then marks the personal group and
// its folders as modified.
void DataCleaner::migrateFolderFileSyncPolicy(SqliteDatabase *database)
{
    execAll(database,
        { u"UPDATE Folders SET syncPolicy = 'SyncAllFiles' WHERE uploadFilesPolicy = 'true'"_s });
    execOnSyncTable(database, u"Groups"_s,
        { u"UPDATE Groups SET status = 'ObjectModified' WHERE groupType = "
          u"'PersonalGroupType'"_s });
    // Limited to unchanged rows, so that a folder in another state, such as 'ObjectCreated', keeps
    // it.
    execOnSyncTable(database, u"RemoteFolders"_s,
        { u"UPDATE RemoteFolders SET status = 'ObjectModified' WHERE groupId = 0 AND status = "
          u"'ObjectUnchanged'"_s });
}

// Creates the Settings table inside the database and copies two switches into it from the
// application's global settings. The values go through toBool, so a setting without a value is
// stored as false.
void DataCleaner::addSettingsTable(SqliteDatabase *database)
{
    ExceptionSqlQuery query(database);
    query.exec(u"CREATE TABLE Settings (key VARCHAR NOT NULL PRIMARY KEY,value NULL)"_s);
    query.prepare(u"INSERT INTO Settings VALUES (:key,:value)"_s);
    for (Settings::Key key : { Settings::QuilleryWeb_MyPublicationsUpload,
             Settings::QuilleryWeb_MyPublicationsDownload }) {
        query.bindValue(":key", Settings::keyName(key));
        query.bindValue(":value", Settings::global()->value(key).toBool());
        query.exec();
    }
}

// Removes the column that addSyncedWithWebToDocumentFiles added. The modifier collects the changes
// between begin and finish, and finish carries them out.
void DataCleaner::deleteSyncedWithWebToDocumentFiles(SqliteDatabase *database)
{
    SqlTransaction transaction(database);
    SQLiteTableSchemaModifier modifier;
    modifier.begin(database, u"DocumentFiles"_s);
    modifier.removeColumn(u"syncedWithWeb"_s);
    modifier.finish();
    // Comes after finish so that the indexes are made on the final table. It also brings back
    // those that addUnlinkedFileSupport lost with the old one.
    addDocumentFilesIndexes(database);
}

// IF EXISTS is needed because a library that was never synchronised may have neither table.
void DataCleaner::deleteMembersTables(SqliteDatabase *database)
{
    execAll(
        database, { u"DROP TABLE IF EXISTS Members"_s, u"DROP TABLE IF EXISTS GroupMembers"_s });
}

// SQLite adds a NOT NULL column to a table with rows only if it has a default other than NULL;
// existing files get 0.
void DataCleaner::addDownloadRestrictedColumn(SqliteDatabase *database)
{
    execAll(database,
        { u"ALTER TABLE DocumentFiles ADD COLUMN downloadRestricted BOOLEAN NOT NULL DEFAULT 0"_s });
}

// Existing groups become private and not read-only, with no icon name.
void DataCleaner::addGroupIconNameColumn(SqliteDatabase *database)
{
    execOnSyncTable(database, u"Groups"_s,
        { u"ALTER TABLE Groups ADD COLUMN isReadOnly BOOLEAN NOT NULL DEFAULT 0"_s,
            u"ALTER TABLE Groups ADD COLUMN isPrivate BOOLEAN NOT NULL DEFAULT 1"_s,
            u"ALTER TABLE Groups ADD COLUMN iconName VARCHAR NULL"_s });
}

void DataCleaner::addResourcesTable(SqliteDatabase *database)
{
    execAll(database,
        { u"CREATE TABLE Resources (id VARCHAR PRIMARY KEY,type VARCHAR NOT NULL,iconData "
          u"BLOB)"_s });
}

// documentId is the key of DocumentCanonicalIds, so a document has at most one canonical id, while
// many documents can share one. The index serves the lookup from canonical id to documents.
void DataCleaner::addCanonicalDocumentsTables(SqliteDatabase *database)
{
    execAll(database,
        { u"CREATE TABLE CanonicalDocuments (id INTEGER PRIMARY KEY AUTOINCREMENT,uuid VARCHAR "
          u"NOT NULL UNIQUE,catalogUrl VARCHAR,downloadUrl VARCHAR,lastModified INTEGER NOT "
          u"NULL)"_s,
            u"CREATE TABLE DocumentCanonicalIds (documentId INTEGER PRIMARY KEY,canonicalId "
            u"INTEGER NOT NULL,timestamp INTEGER NOT NULL)"_s,
            u"CREATE INDEX DocumentCanonicalIds_CanonicalIdIndex ON "
            u"DocumentCanonicalIds(canonicalId)"_s });
}

// Tries to make Documents.uuid unique and not NULL. Repeated or NULL uuids make the rebuild fail;
// that is logged and the chain goes on, so later code cannot count on the constraint being there.
void DataCleaner::addDocumentUuidUniqueConstraint(SqliteDatabase *database)
{
    SQLiteTableSchemaModifier modifier;
    modifier.begin(database, u"Documents"_s);
    modifier.changeColumnFlags(
        u"uuid"_s, SQLiteTableSchemaModifier::NotNull | SQLiteTableSchemaModifier::Unique);
    // A failed rebuild must leave Documents as it was: a savepoint undoes what it had done.
    SqliteUtils::exec(database, u"SAVEPOINT documentUuidUnique"_s);
    // A savepoint, unlike BEGIN, also works inside a transaction that is already open. Only query
    // exceptions are handled here; others pass through.
    try {
        modifier.finish();
        SqliteUtils::exec(database, u"RELEASE documentUuidUnique"_s);
    } catch (const ExceptionSqlQuery::Exception &) {
        SqliteUtils::exec(database, u"ROLLBACK TO documentUuidUnique"_s);
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so it has to be released
        // as well.
        SqliteUtils::exec(database, u"RELEASE documentUuidUnique"_s);
        modifier.abort();
        LOG_STANDARD << "Failed to apply unique constraint to Documents.uuid column";
    }
}

// The name EventLog is free again because createStatsDropEventLog dropped the earlier table. The
// key of EventAttributes allows one value per attribute and event.
void DataCleaner::addEventLoggingTables(SqliteDatabase *database)
{
    execAll(database,
        { u"CREATE TABLE EventLog (id INTEGER PRIMARY KEY AUTOINCREMENT,type VARCHAR NOT "
          u"NULL,timestamp INTEGER NOT NULL,sent BOOLEAN NOT NULL)"_s,
            u"CREATE TABLE EventAttributes (eventId INTEGER,attribute VARCHAR NOT NULL,value "
            u"VARCHAR NOT NULL,PRIMARY KEY (eventId, attribute),FOREIGN KEY(eventId) REFERENCES "
            u"EventLog(id))"_s });
}

void DataCleaner::addFileViewStatesTable(SqliteDatabase *database)
{
    execAll(database,
        { u"CREATE TABLE FileViewStates (hash CHAR[40] PRIMARY KEY UNIQUE,positionx FLOAT NOT "
          u"NULL,positiony FLOAT NOT NULL,pagenumber INTEGER NOT NULL,zoommode INTEGER NOT "
          u"NULL,zoomfactor FLOAT NOT NULL,rotation FLOAT NOT NULL)"_s });
}

// Adds uuid to Folders and, for synchronised libraries, version to RemoteFolders. The order
// matters: createUuidsForNewFolders writes to the column that the first finish has put in place.
void DataCleaner::addUuidToFolders(SqliteDatabase *database)
{
    SQLiteTableSchemaModifier modifier;
    modifier.begin(database, u"Folders"_s);
    // Existing folders start with NULL, which the unique constraint accepts because SQLite treats
    // NULLs as distinct from each other.
    modifier.insertColumnAfter(
        u"id"_s, u"uuid"_s, u"VARCHAR"_s, SQLiteTableSchemaModifier::Unique, u"NULL"_s);
    modifier.finish();
    if (!SqliteUtils::containsTable(database, u"RemoteFolders"_s))
        return;
    createUuidsForNewFolders(database);
    modifier.begin(database, u"RemoteFolders"_s);
    modifier.insertColumnAfter(
        u"status"_s, u"version"_s, u"INTEGER"_s, SQLiteTableSchemaModifier::NotNull, u"0"_s);
    modifier.finish();
}

// Without IF NOT EXISTS an index that is already there gives an error; execReported passes over it
// and still tries the second one.
void DataCleaner::addAnnotationDocumentIdIndexes(SqliteDatabase *database)
{
    execReported(database,
        { u"CREATE INDEX FileHighlights_DocumentIdIndex ON FileHighlights(documentId)"_s,
            u"CREATE INDEX FileNotes_DocumentIdIndex ON FileNotes(documentId)"_s });
}

void DataCleaner::addAnnotationFileIndexes(SqliteDatabase *database)
{
    execReported(database,
        { u"CREATE INDEX FileHighlights_FileHashIndex ON FileHighlights(fileHash)"_s,
            u"CREATE INDEX FileNotes_FileHashIndex ON FileNotes(fileHash)"_s });
}

// The key is the ordered pair, so to this table (a, b) and (b, a) are two different entries.
void DataCleaner::addNotDuplicatesTable(SqliteDatabase *database)
{
    execReported(database,
        { u"CREATE TABLE NotDuplicates (uuid1 CHAR[64] NOT NULL,uuid2 CHAR[64] NOT NULL,PRIMARY "
          u"KEY (uuid1, uuid2))"_s });
}

// Needed even though the next step drops the table: that DROP has no IF EXISTS and relies on
// WebSettings being there.
void DataCleaner::addWebSettingsTable(SqliteDatabase *database)
{
    execAll(database,
        { u"CREATE TABLE IF NOT EXISTS WebSettings (key VARCHAR NOT NULL PRIMARY KEY,value "
          u"VARCHAR NULL)"_s });
}

// Values are now stored per origin and key. The rows of WebSettings name no origin and are dropped
// with their table.
void DataCleaner::changeHtmlStorageTable(SqliteDatabase *database)
{
    execAll(database,
        { u"CREATE TABLE HtmlLocalStorage (origin VARCHAR NOT NULL,key VARCHAR NOT NULL,value "
          u"VARCHAR NULL,PRIMARY KEY (origin, key))"_s,
            u"DROP TABLE WebSettings"_s });
}

void DataCleaner::addImportHistoryTable(SqliteDatabase *database)
{
    execReported(database,
        { u"CREATE TABLE ImportHistory (path VARCHAR NOT NULL PRIMARY KEY,importCount INTEGER NOT "
          u"NULL,ignore BOOLEAN NOT NULL)"_s });
}

void DataCleaner::addOAuth1AccessTokensTable(SqliteDatabase *database)
{
    execAll(database,
        { u"CREATE TABLE OAuth1AccessTokens (token VARCHAR NOT NULL,tokenSecret VARCHAR NOT "
          u"NULL);"_s });
}

// Repeats index creation from earlier steps for databases that went through without getting them.
// Indexes already present are left as they are.
void DataCleaner::addAssortedMissingIndexes(SqliteDatabase *database)
{
    const QList<QPair<QString, QString>> indexes {
        { u"DocumentDetailsBase"_s,
            u"CREATE INDEX IF NOT EXISTS DocumentDetailsBase_DocumentIdIndex ON "
            u"DocumentDetailsBase(documentId);"_s },
        { u"DocumentFoldersBase"_s,
            u"CREATE INDEX IF NOT EXISTS DocumentFoldersBase_DocumentIdIndex ON "
            u"DocumentFoldersBase(documentId);"_s },
        { u"DocumentCanonicalIds"_s,
            u"CREATE INDEX IF NOT EXISTS DocumentCanonicalIds_CanonicalIdIndex ON "
            u"DocumentCanonicalIds(canonicalId);"_s },
        { u"FileHighlights"_s,
            u"CREATE INDEX IF NOT EXISTS FileHighlights_FileHashIndex ON FileHighlights(fileHash);"_s },
        { u"FileNotes"_s,
            u"CREATE INDEX IF NOT EXISTS FileNotes_FileHashIndex ON FileNotes(fileHash);"_s },
    };
    // Each table is checked by itself, because IF NOT EXISTS covers only the index: creating one
    // on a table that does not exist still fails.
    for (const auto &[table, statement] : indexes)
        execOnSyncTable(database, table, { statement });
}

// Not a row of the chain, so upgradeSchema does not run it. The table must exist, or the DROP
// throws.
void DataCleaner::removeOAuth1AccessTokensTable(SqliteDatabase *database)
{
    execAll(database, { u"DROP TABLE OAuth1AccessTokens"_s });
}
