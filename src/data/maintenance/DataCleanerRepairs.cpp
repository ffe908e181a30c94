// The preparation steps and repair passes of a repair or upgrade run, and the repair of
// duplicated annotation UUIDs.
#include "DataCleaner.h"

#include <quillery/Uuid.h>
#include <shared/DebugLog.h>
#include <shared/NoteFormatter.h>
#include <shared/SqliteUtils.h>
#include <shared/StatusMessage.h>

#include <QCoreApplication>
#include <QHash>
#include <QMap>

using namespace Qt::StringLiterals;

namespace {

// The columns of a table as PRAGMA table_info names them.
QStringList columnNames(SqliteDatabase *database, const QString &table)
{
    ExceptionSqlQuery query(database);
    // Asked of the database instead of being listed in the code, because the columns of a table
    // depend on how far its schema has been upgraded. Callers build their SQL from the names.
    query.exec(u"PRAGMA table_info(%1)"_s.arg(table));
    const int nameColumn = SqliteUtils::columnIndex(&query, u"name"_s);
    QStringList names;
    while (query.next())
        names.append(query.value(nameColumn).toString());
    return names;
}

// Whether two rows of an annotation table hold the same annotation: every column but the row id
// and the UUID alike.
bool sameAnnotation(SqliteDatabase *database, const QString &table, int first, int other)
{
    QStringList alike;
    const QStringList columns = columnNames(database, table);
    for (const QString &column : columns) {
        // The comparison uses IS, for which two NULL authors are alike; with = the result would be
        // NULL and equal rows would pass for different ones.
        if (column != u"id"_s && column != u"uuid"_s)
            alike.append(u"a.\"%1\" IS b.\"%1\""_s.arg(column));
    }
    ExceptionSqlQuery query(database);
    // Both ids are primary keys, so the join yields one row when all the conditions hold and none
    // otherwise.
    query.prepare(u"SELECT COUNT(*) FROM %1 a, %1 b WHERE a.id = :first AND b.id = :other%2"_s.arg(
        table, alike.isEmpty() ? QString() : u" AND "_s + alike.join(u" AND "_s)));
    query.bindValue(":first", first);
    query.bindValue(":other", other);
    query.exec();
    return query.next() && query.value(0).toInt() > 0;
}

} // namespace

// FileNotes is the last of the three tables to be created, so its presence stands for all of them.
// These layouts lack createdTime and unlinked, which addAnnotationUniqueUuidConstraint() expects
// as the last columns of FileHighlights and FileNotes.
void DataCleaner::addAnnotationTables(SqliteDatabase *database)
{
    if (SqliteUtils::containsTable(database, u"FileNotes"_s))
        return;
    ExceptionSqlQuery query(database);
    query.exec(u"CREATE TABLE FileHighlights (id INTEGER PRIMARY KEY AUTOINCREMENT,author VARCHAR,"
               u"uuid CHAR[38] NOT NULL UNIQUE,documentId INTEGER NOT NULL,fileHash CHAR[40] NOT "
               u"NULL);"_s);
    query.exec(u"CREATE TABLE FileHighlightRects (id INTEGER PRIMARY KEY AUTOINCREMENT,highlightId "
               u"INTEGER NOT NULL,page INTEGER NOT NULL,x1 FLOAT NOT NULL,y1 FLOAT NOT NULL,x2 "
               u"FLOAT NOT NULL,y2 FLOAT NOT NULL);"_s);
    query.exec(u"CREATE TABLE FileNotes (id INTEGER PRIMARY KEY AUTOINCREMENT,author VARCHAR,uuid "
               u"CHAR[38] NOT NULL UNIQUE,documentId INTEGER NOT NULL,fileHash CHAR[40] NOT NULL,"
               u"page INTEGER NOT NULL,x FLOAT NOT NULL,y FLOAT NOT NULL,note VARCHAR NOT NULL,"
               u"modifiedTime VARCHAR NOT NULL);"_s);
}

// A hash with three rows in DocumentFiles shows a count of 3, but one without rows is absent from
// the view instead of showing 0. Because of IF NOT EXISTS a second run does no harm, but a changed
// definition would not replace a view that is already there.
void DataCleaner::addFileReferenceCounts(SqliteDatabase *database)
{
    ExceptionSqlQuery query(database);
    query.exec(u"CREATE VIEW IF NOT EXISTS FileReferenceCountsView AS SELECT hash, COUNT(hash) AS "
               u"referenceCount FROM DocumentFiles GROUP BY hash;"_s);
}

// Deletes the files that no row of DocumentFiles refers to. A reference held by a missing document
// still counts, so such a file goes only if cleanDocumentForeignKeys() has removed that reference
// before.
void DataCleaner::cleanOrphanedFiles(ExceptionSqlQuery *query)
{
    // Looked for first: a delete that finds nothing costs a large library several times what
    // the search alone does. The hashes are looked up in the index of DocumentFiles itself: the
    // same hashes as the view's groups, but through the view SQLite grouped every reference and
    // built a list of them first (300 ms instead of 70 at 300,000 documents).
    const QString orphaned = u"hash NOT IN (SELECT hash FROM DocumentFiles)"_s;
    query->exec(u"SELECT EXISTS (SELECT 1 FROM Files WHERE %1)"_s.arg(orphaned));
    const bool found = query->next() && query->value(0).toBool();
    // The answer is already in found, so the search can be closed here; the delete then does not
    // run against a table with a read still open on it.
    query->finish();
    if (found)
        query->exec(u"DELETE FROM Files WHERE %1"_s.arg(orphaned));
}

// Runs each note through NoteFormatter and stores the result. Two query objects are needed: the
// select is still open while rows are written, and running the update on the same object would
// discard the rows not read yet.
void DataCleaner::updateXmlNotesFormat(SqliteDatabase *database, ExceptionSqlQuery *query)
{
    SqlTransaction transaction(database);
    const StatusMessage status(QCoreApplication::translate("DataCleaner", "Repairing notes..."));
    SqlQuery update(database);
    update.prepare(u"UPDATE Documents SET note = :note WHERE id = :id"_s);
    // No note formats as no note.
    query->exec(u"SELECT id, note FROM Documents WHERE note IS NOT NULL AND note != ''"_s);
    while (query->next()) {
        // A note already in the current markup, or none, would be written back as it is.
        const QString note = query->value(1).toString();
        const QString formatted = NoteFormatter::format(note);
        if (formatted == note)
            continue;
        update.bindValue(":id", query->value(0).toInt());
        update.bindValue(":note", formatted);
        update.exec();
    }
}

// A note a&nbsp;b becomes a b. Both SQL functions compare case-sensitively, so just this spelling
// is replaced. A NULL note makes instr() NULL and is left alone.
void DataCleaner::cleanNotesEntities(ExceptionSqlQuery *query)
{
    // Only the notes that hold the entity: rewriting every row would cost a large library a
    // pass over all its documents for nothing.
    query->exec(u"UPDATE Documents SET note = REPLACE(note, '&nbsp;', ' ') "
                u"WHERE instr(note, '&nbsp;') > 0"_s);
}

// A remoteId of 0 is what removeDocumentsWithMissingRemoteDocumentEntry() writes for a document
// that was not sent yet, together with ObjectCreated. This brings all other rows with 0 to the
// same status, whatever they held; a row with remoteId 15 keeps its own.
void DataCleaner::fixInvalidDocumentStatus(SqliteDatabase *database, const QSet<QString> &tables)
{
    if (!tables.contains(u"RemoteDocuments"_s))
        return;
    ExceptionSqlQuery query(database);
    query.exec(u"UPDATE RemoteDocuments SET STATUS = 'ObjectCreated' WHERE remoteId = 0"_s);
}

// Complements removeEmptyHighlights(), which finds its highlights through their rectangles and so
// cannot see these. Just the highlight row goes here; a row in RemoteFileHighlights that it leaves
// behind is removed by cleanDocumentForeignKeys().
void DataCleaner::removeHighlightsWithNoRegions(
    SqliteDatabase *database, const QSet<QString> &tables)
{
    if (!tables.contains(u"FileHighlights"_s))
        return;
    ExceptionSqlQuery query(database);
    query.exec(u"DELETE FROM FileHighlights WHERE id NOT IN  (SELECT highlightId FROM "
               u"FileHighlightRects)"_s);
}

// Returns a set, so a UUID shared by several rows appears once. fixDuplicatedAnnotationUuids()
// relies on the result being taken before it changes any UUID.
QSet<QString> DataCleaner::findAnnotationsMissingRemoteEntries(
    SqlQuery *query, const QString &table, const QString &remoteTable)
{
    QSet<QString> uuids;
    query->exec(
        u"SELECT uuid FROM %1 WHERE uuid NOT IN (SELECT uuid FROM %2)"_s.arg(table, remoteTable));
    while (query->next())
        uuids.insert(query->value(0).toString());
    return uuids;
}

// A document without a sync row is given one rather than deleted: it is the user's data, and
// to the service it is simply a document created here and not sent yet.
void DataCleaner::removeDocumentsWithMissingRemoteDocumentEntry(
    SqliteDatabase *database, const QSet<QString> &tables)
{
    if (!tables.contains(u"RemoteDocuments"_s))
        return;
    ExceptionSqlQuery query(database);
    // For a document without a sync row the outer join fills the RemoteDocuments columns with
    // NULL, and the WHERE keeps exactly those. The ids are collected first, because the inserts go
    // into the table this select reads.
    query.exec(u"SELECT id FROM Documents LEFT JOIN RemoteDocuments ON Documents.id = "
               u"RemoteDocuments.documentId WHERE RemoteDocuments.documentId IS NULL"_s);
    QList<int> ids;
    while (query.next()) {
        const int id = query.value(0).toInt();
        LOG_STANDARD << "Document" << id << "has no RemoteDocument entry - adding one";
        ids.append(id);
    }
    if (ids.isEmpty())
        return;
    LOG_STANDARD << "adding " << ids.size() << " missing RemoteDocument entries";

    // The group of one of its folders when there is one, else the personal library.
    const bool folderGroups
        = tables.contains(u"RemoteFolders"_s) && tables.contains(u"DocumentFolders"_s);
    // A document in a folder of group 7 gets group 7; one in no folder, or in folders without a
    // group, gets 0. LIMIT 1 takes one folder when there are several. If another of them is in a
    // different group, fixDifferentDocumentFolderGroupIds() takes the document out of that one
    // when it runs after this.
    const QString group = folderGroups
        ? u"COALESCE((SELECT RemoteFolders.groupId FROM DocumentFolders JOIN RemoteFolders ON "
          u"DocumentFolders.folderId = RemoteFolders.folderId WHERE DocumentFolders.documentId "
          u"= :id AND RemoteFolders.groupId IS NOT NULL LIMIT 1), 0)"_s
        : u"0"_s;
    query.prepare(u"INSERT INTO RemoteDocuments (documentId, remoteId, groupId, status) VALUES "
                  u"(:id, 0, %1, 'ObjectCreated')"_s.arg(group));
    for (int id : std::as_const(ids)) {
        query.bindValue(":id", id);
        query.exec();
    }
}

// Deletes rows that point to a document that does not exist, and after that the rectangles and
// sync rows that belonged to deleted annotations. The tables are chosen by name from the set
// passed in, so tables of either an old or a new layout are covered.
void DataCleaner::cleanDocumentForeignKeys(SqliteDatabase *database, const QSet<QString> &tables)
{
    const QStringList tableList(tables.cbegin(), tables.cend());
    SqlTransaction transaction(database);
    const StatusMessage status(QCoreApplication::translate("QObject", "Cleaning links..."));

    QList<QPair<QString, QString>> pairs;
    for (const QString &table : tableList) {
        // A table whose name starts with Document is taken to have a documentId column. A new one
        // without that column needs an exception here like DocumentFields, or its DELETE fails.
        if ((table.startsWith(u"Document"_s) && table != u"Documents"_s
                && table != u"DocumentFields"_s)
            || table == u"FileHighlights"_s || table == u"FileNotes"_s)
            pairs.append({ table, u"documentId"_s });
    }
    // DocumentReferences is already in the list for documentId and comes a second time for its
    // other document column. RemoteDocuments lacks the prefix and is named by hand. Both are added
    // without a look at the database, which is why the loop checks that each table is present.
    pairs.append({ u"DocumentReferences"_s, u"referencedDocumentId"_s });
    pairs.append({ u"RemoteDocuments"_s, u"documentId"_s });

    ExceptionSqlQuery query(database);
    for (const auto &[table, column] : std::as_const(pairs)) {
        if (!tables.contains(table))
            continue;
        // Names from the database's own catalogue are quoted as identifiers.
        const QString quotedTable = u"\"%1\""_s.arg(QString(table).replace(u'"', u"\"\""_s));
        // With documents 1 and 2, a row for document 3 finds no partner in the join and is
        // deleted. A row whose column is NULL stays, because NULL IN (...) is not true.
        query.exec(u"DELETE FROM %1 WHERE %2 IN (SELECT DISTINCT %2 FROM %1 LEFT OUTER JOIN "
                   u"Documents ON %2 = Documents.id WHERE Documents.id IS NULL)"_s.arg(
                       quotedTable, column));
        // Rectangles know just their highlight and sync rows just the UUID, so neither can be
        // checked against Documents. They are cleaned after the annotation table, when the
        // annotations of missing documents are gone; the order of the two deletes matters.
        if (table == u"FileHighlights"_s) {
            query.exec(u"DELETE FROM FileHighlightRects WHERE highlightId NOT IN (SELECT id FROM "
                       u"FileHighlights)"_s);
            if (tables.contains(u"RemoteFileHighlights"_s))
                query.exec(u"DELETE FROM RemoteFileHighlights WHERE uuid NOT IN (SELECT uuid FROM "
                           u"FileHighlights)"_s);
        } else if (table == u"FileNotes"_s && tables.contains(u"RemoteFileNotes"_s)) {
            query.exec(
                u"DELETE FROM RemoteFileNotes WHERE uuid NOT IN (SELECT uuid FROM FileNotes)"_s);
        }
    }
}

// A folder without a sync row is given one rather than deleted, so that it, its documents and
// its sub-folders stay: to the service it is a folder created here and not sent yet.
void DataCleaner::removeFoldersWithMissingRemoteFolderEntry(
    SqliteDatabase *database, const QSet<QString> &tables)
{
    if (!tables.contains(u"RemoteFolders"_s))
        return;
    ExceptionSqlQuery query(database);
    // Sorted by id so that a folder made before its sub-folders gets its row before them. The
    // insert below reads the group from the row of the parent, which may have been added in this
    // same loop.
    query.exec(u"SELECT id FROM Folders WHERE id NOT IN (SELECT folderId FROM RemoteFolders) "
               u"ORDER BY id"_s);
    QList<int> ids;
    while (query.next()) {
        const int id = query.value(0).toInt();
        LOG_STANDARD << "Adding an entry for folder " << id << " because it does not have an entry"
                     << "in the RemoteFolders table";
        ids.append(id);
    }
    if (ids.isEmpty())
        return;

    // The layout of RemoteFolders varies, so the insert is put together from the columns that are
    // there: three that are required, and remoteId and version if the table has them.
    const QStringList columns = columnNames(database, u"RemoteFolders"_s);
    QStringList names { u"folderId"_s, u"groupId"_s, u"status"_s };
    // The group comes from the parent. If folder 5 is in group 7, and its child 8 and grandchild 9
    // have no rows, then 8 gets 7 from folder 5, and 9 gets 7 from the new row of 8. A folder
    // without a parent finds no row, and COALESCE makes that 0.
    QStringList values { u":folderId"_s,
        u"COALESCE((SELECT RemoteFolders.groupId FROM RemoteFolders JOIN Folders ON "
        u"RemoteFolders.folderId = Folders.parentId WHERE Folders.id = :folderId), 0)"_s,
        u"'ObjectCreated'"_s };
    for (const QString &counter : { u"remoteId"_s, u"version"_s }) {
        if (columns.contains(counter)) {
            names.append(counter);
            values.append(u"0"_s);
        }
    }
    query.prepare(u"INSERT INTO RemoteFolders (%1) VALUES (%2)"_s.arg(
        names.join(u", "_s), values.join(u", "_s)));
    for (int id : std::as_const(ids)) {
        query.bindValue(":folderId", id);
        query.exec();
    }
    // Older layouts of Folders have no uuid column, and there the call would have nothing to fill.
    if (columnNames(database, u"Folders"_s).contains(u"uuid"_s))
        createUuidsForNewFolders(database);
}

// Takes a document out of the folders whose group differs from its own; the document and the
// folder both stay. A document of group 0 in a folder of group 7 loses that membership and keeps
// its other ones. A NULL group on either side makes the comparison NULL, so such a pair is left
// alone.
void DataCleaner::fixDifferentDocumentFolderGroupIds(
    SqliteDatabase *database, const QSet<QString> &tables)
{
    if (!tables.contains(u"RemoteDocuments"_s))
        return;
    ExceptionSqlQuery query(database);
    query.exec(u"SELECT RemoteDocuments.groupId AS documentGroupId, RemoteFolders.groupId AS "
               u"folderGroupId, DocumentFolders.documentId, DocumentFolders.folderId FROM "
               u"DocumentFolders JOIN RemoteDocuments JOIN RemoteFolders ON "
               u"DocumentFolders.documentId = RemoteDocuments.documentId AND "
               u"DocumentFolders.folderId = RemoteFolders.folderId WHERE documentGroupId != "
               u"folderGroupId"_s);
    QList<QPair<int, int>> memberships;
    while (query.next()) {
        const int documentGroup = query.value(0).toInt();
        const int folderGroup = query.value(1).toInt();
        const int documentId = query.value(2).toInt();
        const int folderId = query.value(3).toInt();
        LOG_STANDARD << "Removing document " << documentId << " from folder " << folderId
                     << "because document group ID " << documentGroup
                     << " is different from folder group ID " << folderGroup;
        memberships.append({ documentId, folderId });
    }
    // The pairs are gathered before anything is deleted, since the select reads DocumentFolders as
    // well.
    if (memberships.isEmpty())
        return;
    query.prepare(
        u"DELETE FROM DocumentFolders WHERE documentId = :documentId AND folderId = :folderId"_s);
    for (const auto &[documentId, folderId] : std::as_const(memberships)) {
        query.bindValue(":documentId", documentId);
        query.bindValue(":folderId", folderId);
        query.exec();
    }
}

// Gives each UUID a sync row with the status ObjectCreated, which marks the annotation as not sent
// yet.
void DataCleaner::addMissingRemoteAnnotationEntry(
    SqlQuery *query, const QString &remoteTable, const QSet<QString> &uuids)
{
    // The values go in by position, so the remote table must have exactly three columns, with the
    // UUID first and the status second.
    query->prepare(u"INSERT INTO %1 VALUES (:uuid,'ObjectCreated',0)"_s.arg(remoteTable));
    for (const QString &uuid : uuids) {
        LOG_STANDARD << "Adding missing entry " << uuid << " to " << remoteTable << " table";
        query->bindValue(":uuid", uuid);
        query->exec();
    }
}

// SQLite cannot add a UNIQUE constraint to an existing table, so both annotation tables are
// rebuilt with it. The row ids are copied unchanged, which keeps the highlightId values in
// FileHighlightRects valid. Counters are saved before the old tables are dropped and restored once
// the new ones have their final names.
void DataCleaner::addAnnotationUniqueUuidConstraint(SqliteDatabase *database)
{
    const int highlightCounter = saveAutoIncrementValue(database, u"FileHighlights"_s);
    const int noteCounter = saveAutoIncrementValue(database, u"FileNotes"_s);
    ExceptionSqlQuery query(database);
    query.exec(u"CREATE TABLE NewFileHighlights (id INTEGER PRIMARY KEY AUTOINCREMENT,author "
               u"VARCHAR,uuid CHAR[38] NOT NULL UNIQUE,documentId INTEGER NOT NULL,fileHash "
               u"CHAR[40] NOT NULL,createdTime VARCHAR NOT NULL,unlinked BOOLEAN NOT NULL)"_s);
    query.exec(u"CREATE TABLE NewFileNotes (id INTEGER PRIMARY KEY AUTOINCREMENT,author VARCHAR,"
               u"uuid CHAR[38] NOT NULL UNIQUE,documentId INTEGER NOT NULL,fileHash CHAR[40] NOT "
               u"NULL,page INTEGER NOT NULL,x FLOAT NOT NULL,y FLOAT NOT NULL,note VARCHAR NOT "
               u"NULL,modifiedTime VARCHAR NOT NULL,createdTime VARCHAR NOT NULL,unlinked BOOLEAN "
               u"NOT NULL)"_s);
    // Has to happen between creating and filling the new tables, at the latest: two rows with the
    // same UUID would break the new constraint and make the copy fail.
    fixDuplicatedAnnotationUuids(database);
    // SELECT * matches columns by position, so the old table must already have all seven columns
    // in this order, with createdTime and unlinked last. The same goes for FileNotes and its
    // twelve.
    query.exec(u"INSERT INTO NewFileHighlights SELECT * FROM FileHighlights"_s);
    query.exec(u"INSERT INTO NewFileNotes SELECT * FROM FileNotes"_s);
    query.exec(u"DROP TABLE FileHighlights"_s);
    query.exec(u"ALTER TABLE NewFileHighlights RENAME TO FileHighlights"_s);
    query.exec(u"DROP TABLE FileNotes"_s);
    query.exec(u"ALTER TABLE NewFileNotes RENAME TO FileNotes"_s);
    restoreAutoIncrementValue(database, u"FileNotes"_s, noteCounter);
    restoreAutoIncrementValue(database, u"FileHighlights"_s, highlightCounter);
}

// The order of the steps carries the result. First the UUIDs without a sync row are collected,
// then duplicates are replaced, which adds each new UUID to the same sets, and last all of them
// get a sync row. If rows 3 and 7 share A without a sync row, 3 keeps A, 7 gets B, and both A and
// B are added.
void DataCleaner::fixDuplicatedAnnotationUuids(SqliteDatabase *database)
{
    ExceptionSqlQuery query(database);
    QSet<QString> highlights = findAnnotationsMissingRemoteEntries(
        &query, u"FileHighlights"_s, u"RemoteFileHighlights"_s);
    QSet<QString> notes
        = findAnnotationsMissingRemoteEntries(&query, u"FileNotes"_s, u"RemoteFileNotes"_s);
    if (!highlights.isEmpty())
        LOG_STANDARD << "Found " << highlights.size()
                     << " highlights missing an entry in RemoteFileHighlights";
    if (!notes.isEmpty())
        LOG_STANDARD << "Found " << notes.size() << " notes missing an entry in RemoteFileNotes";
    findAndReplaceDuplicatedUuids(
        database, u"FileHighlights"_s, u"RemoteFileHighlights"_s, &highlights);
    findAndReplaceDuplicatedUuids(database, u"FileNotes"_s, u"RemoteFileNotes"_s, &notes);
    addMissingRemoteAnnotationEntry(&query, u"RemoteFileHighlights"_s, highlights);
    addMissingRemoteAnnotationEntry(&query, u"RemoteFileNotes"_s, notes);
}

// Leaves each UUID on one row. Another row with it gets a new UUID if the shared one was not sent
// yet or if the row is a different annotation; it is deleted if it is a true copy of a synced one.
// missingEntries is read to decide and also extended for the caller.
void DataCleaner::findAndReplaceDuplicatedUuids(SqliteDatabase *database, const QString &table,
    const QString &remoteTable, QSet<QString> *missingEntries)
{
    ExceptionSqlQuery query(database);
    // The row that keeps each UUID: the first one read.
    QHash<QString, int> keeping;
    QMap<int, QString> duplicates;
    query.exec(u"SELECT id,uuid FROM %1"_s.arg(table));
    while (query.next()) {
        const int id = query.value(0).toInt();
        const QString uuid = query.value(1).toString();
        // Three rows with the same UUID give one keeper and two duplicates, each of which is
        // judged against the keeper.
        if (keeping.contains(uuid)) {
            LOG_STANDARD << "Found duplicated UUID in " << table << " table " << id << " " << uuid;
            duplicates.insert(id, uuid);
        } else {
            keeping.insert(uuid, id);
        }
    }

    QList<QPair<int, QString>> toDelete;
    for (auto it = duplicates.cbegin(); it != duplicates.cend(); ++it) {
        const int id = it.key();
        const QString &uuid = it.value();
        bool replace = false;
        if (missingEntries->contains(uuid)) {
            LOG_STANDARD << "Duplicate UUID has no entry in " << remoteTable;
            replace = true;
        } else {
            // The UUID comes from the database: bound, never pasted into the statement.
            ExceptionSqlQuery status(database);
            status.prepare(u"SELECT status FROM %1 WHERE uuid = :uuid"_s.arg(remoteTable));
            status.bindValue(":uuid", uuid);
            status.exec();
            // The comparison of the two rows below is reached just when the sync row has another
            // status. While the UUID is unsent, even an identical copy is kept and gets a UUID of
            // its own.
            if (status.next() && status.value(0).toString() == u"ObjectCreated"_s) {
                LOG_STANDARD << "Duplicate UUID " << uuid << " has entry in " << remoteTable
                             << " which is not yet synced";
                replace = true;
            } else if (!sameAnnotation(database, table, keeping.value(uuid), id)) {
                // Another annotation under a UUID the service knows (one copied to another
                // document, a note of other text): the service has only one of them, and the
                // other is sent as a new one rather than deleted.
                LOG_STANDARD << "Duplicate UUID " << uuid << " has entry in " << remoteTable
                             << " which is already synced, for another annotation";
                replace = true;
            } else {
                LOG_STANDARD << "Duplicate UUID " << uuid << " has entry in " << remoteTable
                             << " which is already synced";
                toDelete.append({ id, uuid });
            }
        }
        if (replace) {
            const QString newUuid = Quillery::Uuid::createUuid().toString();
            LOG_STANDARD << "Replaced UUID " << uuid << " with " << newUuid << " in " << table
                         << " table";
            ExceptionSqlQuery update(database);
            update.prepare(u"UPDATE %1 SET uuid = :uuid WHERE id = :id"_s.arg(table));
            update.bindValue(":uuid", newUuid);
            // Bound to the row id, because the old UUID would also match the row that keeps it.
            // The id itself does not change, so the rectangles of a highlight stay attached to it.
            update.bindValue(":id", id);
            update.exec();
            // Without this the row would have a UUID but no sync row, since the caller adds those
            // from this set.
            missingEntries->insert(newUuid);
        }
    }

    // The sync row of the UUID stays: it belongs to the row that keeps the UUID, which without
    // it would pass for an annotation never sent and go to the service again as a new one.
    ExceptionSqlQuery remove(database);
    for (const auto &[id, uuid] : std::as_const(toDelete)) {
        LOG_STANDARD << "Deleting already-synced item " << id << " with UUID " << uuid << " from "
                     << table;
        remove.exec(u"DELETE FROM %1 WHERE id = %2"_s.arg(table).arg(id));
        // Notes have no rectangles. For a highlight they are deleted by its id, so the rectangles
        // of the row that stays are not affected.
        if (table == u"FileHighlights"_s)
            remove.exec(u"DELETE FROM FileHighlightRects WHERE highlightId = %1"_s.arg(id));
    }
}
