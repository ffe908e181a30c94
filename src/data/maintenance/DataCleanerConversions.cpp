// Conversions of stored values, the split of the oldest files table, and the data updates for
// databases last stamped by an older client.
#include "DataCleaner.h"

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/FieldDescriptor.h>
#include <shared/DebugLog.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>
#include <shared/StatusMessage.h>
#include <shared/XmlUtils.h>

#include <QCoreApplication>
#include <QMap>
#include <QUrl>

#include <cmath>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The column of a single-valued text field: its enum key without "Field", first letter lower.
QString textColumn(Document::Field field)
{
    // A key such as FooField loses its last five characters, Foo, and then has its first letter
    // lowered, foo. cleanControlCharacters() pastes the result into its SQL as a column name, so
    // what is left of the key has to name a column of Documents.
    QString name = Document::nameFromField(field);
    name.chop(5);
    // A key of five characters or fewer leaves an empty string, and at(0) needs at least one
    // character.
    if (!name.isEmpty())
        name[0] = name.at(0).toLower();
    return name;
}

// What replaceIllegalChars() replaces, looked for without making a copy.
bool hasIllegalCharacter(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Line feed and carriage return are the control characters let through; a tab (0x09)
        // counts as illegal, and so does DEL (0x7f). sqlHasIllegalCharacter() applies the same
        // rule to bytes, and the two must change together: while the SQL filter is in use, a row
        // it passes over does not reach this test.
        if ((u < 0x20 && u != u'\n' && u != u'\r') || u == 0x7f)
            return true;
    }
    return false;
}

// hasIllegalCharacter() as an SQL function of any number of values, true when one of them holds
// such a character: the characters it looks for are single bytes in UTF-8, which no other
// character contains, so the stored bytes are scanned as they are and a large table is searched
// without reading every value out of SQLite, one call a row.
void sqlHasIllegalCharacter(sqlite3_context *context, int count, sqlite3_value **values)
{
    for (int value = 0; value < count; ++value) {
        // Numbers and NULL hold no text and are skipped. The type is asked for before the bytes,
        // because reading a value in another form can convert it, after which SQLite no longer
        // defines its type.
        const int type = sqlite3_value_type(values[value]);
        if (type != SQLITE_TEXT && type != SQLITE_BLOB)
            continue;
        const auto *bytes = static_cast<const unsigned char *>(sqlite3_value_blob(values[value]));
        // The length is asked for after the pointer, so that it belongs to the form just read. An
        // empty value can come with a null pointer, but its length is 0 and the loop does not run.
        const int size = sqlite3_value_bytes(values[value]);
        for (int i = 0; i < size; ++i) {
            const unsigned char c = bytes[i];
            if ((c < 0x20 && c != '\n' && c != '\r') || c == 0x7f) {
                sqlite3_result_int(context, 1);
                return;
            }
        }
    }
    sqlite3_result_int(context, 0);
}

// The tolerance is relative to the smaller magnitude: for 100 and 100.00000000001 it is 1e-10, so
// their difference of 1e-11 passes as equal. With 0 on one side the tolerance is 0, and then just
// another 0 is equal.
bool nearlyEqual(double a, double b)
{
    return std::fabs(a - b) <= 1e-12 * std::min(std::fabs(a), std::fabs(b));
}

} // namespace

// Finds the affected rows with an SQL filter, works out the cleaned values in memory and then
// writes them back one value at a time. Columns without an illegal character are not written.
void DataCleaner::cleanControlCharacters(SqliteDatabase *database, ExceptionSqlQuery *query)
{
    SqlTransaction transaction(database);
    const StatusMessage status(QCoreApplication::translate("QObject", "Cleaning metadata..."));

    // The pairs of one table must stand next to each other, because the grouping below compares
    // with the last table it added. The two DocumentContributors columns come first and the
    // Documents columns follow, which gives two entries and so two selects.
    QList<QPair<QString, QString>> pairs { { u"DocumentContributors"_s, u"firstNames"_s },
        { u"DocumentContributors"_s, u"lastName"_s } };
    // The bounds are values of Document::Field, walked by number. Fields of another type than
    // StringData are left out, and a text field outside the bounds is not cleaned until they are
    // moved.
    for (int field = 7; field <= 86; ++field) {
        const auto documentField = static_cast<Document::Field>(field);
        if (FieldDescriptor::fieldDataType(documentField) == FieldDescriptor::StringData)
            pairs.append({ u"Documents"_s, textColumn(documentField) });
    }

    // One pass over each table reads all its columns: a large library is scanned twice, not
    // once per column.
    QList<QPair<QString, QStringList>> tables;
    for (const auto &[table, column] : std::as_const(pairs)) {
        if (tables.isEmpty() || tables.constLast().first != table)
            tables.append({ table, {} });
        tables.last().second.append(column);
    }

    // SQLITE_UTF8 makes SQLite pass text as UTF-8, which the byte scan relies on, and -1 lets the
    // number of arguments vary with the table. If the registration fails, the select runs without
    // a filter and hasIllegalCharacter() alone picks the values: slower, with the same result.
    const bool filtered
        = sqlite3_create_function(database->sqliteDatabaseHandle(), "quilleryHasIllegalCharacter",
              -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
              &sqlHasIllegalCharacter, nullptr, nullptr)
        == SQLITE_OK;
    ExceptionSqlQuery update(database);
    for (const auto &[table, columns] : std::as_const(tables)) {
        // Only the rows that need a look come out of SQLite.
        const QString where = filtered
            ? u" WHERE quilleryHasIllegalCharacter(%1)"_s.arg(columns.join(u", "_s))
            : QString();
        query->exec(u"SELECT id, %1 FROM %2%3"_s.arg(columns.join(u", "_s), table, where));
        struct Change
        {
            int id;
            int column;
            QString cleaned;
        };
        QList<Change> changes;
        while (query->next()) {
            for (int i = 0; i < columns.size(); ++i) {
                // Value 0 is the row id, so column i of the list is value i + 1. The filter only
                // tells that some column of the row is affected, hence the test of each one.
                const QString stored = query->value(i + 1).toString();
                if (!hasIllegalCharacter(stored))
                    continue;
                const QString cleaned = XmlUtils::replaceIllegalChars(stored);
                if (cleaned != stored)
                    changes.append({ query->value(0).toInt(), i, cleaned });
            }
        }
        // The select has been read to its end by now, so no update changes a table that is still
        // being scanned. Two affected columns in one row give two updates.
        for (const Change &change : std::as_const(changes)) {
            update.prepare(
                u"UPDATE %1 SET %2 = :value WHERE id = %3"_s.arg(table, columns.at(change.column))
                    .arg(change.id));
            update.bindValue(":value", change.cleaned);
            update.exec();
        }
    }
}

// Rebuilds Groups and Folders with the columns downloadFilesPolicy and uploadFilesPolicy and maps
// the old syncPolicy values to new ones. Each table is copied to one with the prefix New,
// converted there and then put in the place of the old one. A table the database lacks is passed
// over, and its counter stays 0.
void DataCleaner::addUploadDownloadColumns(SqliteDatabase *database)
{
    SqlTransaction transaction(database);
    ExceptionSqlQuery query(database);
    QStringList rebuilt;
    int groupsCounter = 0;
    int foldersCounter = 0;
    if (SqliteUtils::containsTable(database, u"Groups"_s)) {
        // Read before the rebuild, because SQLite discards the AUTOINCREMENT counter of a dropped
        // table. The copy would count on from the highest id it received: with a counter of 12 and
        // a highest remaining id of 9, the next group would get 10, which a deleted group may have
        // had.
        groupsCounter = saveAutoIncrementValue(database, u"Groups"_s);
        query.exec(u"CREATE TABLE NewGroups ( id INTEGER PRIMARY KEY AUTOINCREMENT,remoteId "
                   u"INTEGER,name VARCHAR,groupType VARCHAR NOT NULL,status VARCHAR NOT "
                   u"NULL,access VARCHAR NOT NULL,syncPolicy VARCHAR NOT NULL,downloadFilesPolicy "
                   u"INTEGER NOT NULL,uploadFilesPolicy INTEGER NOT NULL,publicUrl VARCHAR)"_s);
        // Values are matched by position, so the select must keep the column order of NewGroups;
        // the two constants fill the new policy columns. SQLite takes a double-quoted word that
        // names no column for a string.
        query.exec(u"INSERT INTO NewGroups SELECT id, remoteId, name, groupType, status, access, "
                   u"syncPolicy, \"false\", \"false\", publicUrl FROM Groups"_s);
        rebuilt.append(u"Groups"_s);
    }
    if (SqliteUtils::containsTable(database, u"Folders"_s)) {
        foldersCounter = saveAutoIncrementValue(database, u"Folders"_s);
        query.exec(u"CREATE TABLE NewFolders ( id INTEGER PRIMARY KEY AUTOINCREMENT,name VARCHAR "
                   u"NOT NULL,parentId INTEGER NULL,access VARCHAR NOT NULL,syncPolicy VARCHAR NOT "
                   u"NULL,downloadFilesPolicy INTEGER NOT NULL,uploadFilesPolicy INTEGER NOT "
                   u"NULL,publicUrl VARCHAR,description VARCHAR,creatorName "
                   u"VARCHAR,creatorProfileUrl VARCHAR)"_s);
        query.exec(u"INSERT INTO NewFolders SELECT id, name, parentId, access, syncPolicy, "
                   u"\"false\", \"false\", publicUrl, description, creatorName, creatorProfileUrl "
                   u"FROM Folders"_s);
        rebuilt.append(u"Folders"_s);
    }
    for (const QString &table : std::as_const(rebuilt)) {
        // Must run before the next update. It turns SyncMetadataAndFiles into SyncAllFiles with
        // both policies on; the next one sends all that is not SyncAllFiles to
        // SyncFilesInSelectedCollections. In the reverse order the SyncMetadataAndFiles rows would
        // be overwritten before they were recognised.
        query.exec(u"UPDATE New%1 SET downloadFilesPolicy = \"true\", uploadFilesPolicy = "
                   u"\"true\", syncPolicy = \"SyncAllFiles\" WHERE syncPolicy = "
                   u"\"SyncMetadataAndFiles\""_s.arg(table));
        query.exec(u"UPDATE New%1 SET syncPolicy = \"SyncFilesInSelectedCollections\" WHERE "
                   u"syncPolicy != \"SyncAllFiles\""_s.arg(table));
        query.exec(u"DROP TABLE %1"_s.arg(table));
        query.exec(u"ALTER TABLE New%1 RENAME TO %2"_s.arg(table, table));
    }
    // Comes after the rename, when the table has its final name again, since SQLite keeps these
    // counters by table name.
    if (groupsCounter != 0)
        restoreAutoIncrementValue(database, u"Groups"_s, groupsCounter);
    if (foldersCounter != 0)
        restoreAutoIncrementValue(database, u"Folders"_s, foldersCounter);
}

// Replaces roles stored as numbers by names: 1 becomes DocumentTranslator, 2 becomes
// DocumentEditor, and another number, such as 0 or 3, becomes DocumentAuthor. Rows that already
// hold one of the names are not selected, so a second run changes nothing.
void DataCleaner::fixDocumentContributorType(SqliteDatabase *database)
{
    SqlTransaction transaction(database);
    ExceptionSqlQuery select(database);
    ExceptionSqlQuery update(database);
    select.exec(u"SELECT id,contribution FROM DocumentContributors WHERE contribution NOT IN "
                u"('DocumentAuthor','DocumentEditor','DocumentTranslator')"_s);
    QList<QPair<int, QString>> changes;
    while (select.next()) {
        bool isNumber = false;
        const int role = select.value(1).toString().toInt(&isNumber);
        // A word that is neither a known role nor a number stays as it is. NULL does not get this
        // far, because NOT IN is not true for it.
        if (!isNumber)
            continue;
        const QString name = role == 1 ? u"DocumentTranslator"_s
            : role == 2                ? u"DocumentEditor"_s
                                       : u"DocumentAuthor"_s;
        changes.append({ select.value(0).toInt(), name });
    }
    update.prepare(
        u"UPDATE DocumentContributors SET contribution = :contribution WHERE id = :id"_s);
    for (const auto &[id, name] : std::as_const(changes)) {
        update.bindValue(":id", id);
        update.bindValue(":contribution", name);
        update.exec();
    }
}

// All three columns must exist, or the select fails. In a database without a Files table,
// updateFilesTableDefinition() is what creates localUrl and remoteUrl, so it has to run first.
void DataCleaner::convertUrls(SqliteDatabase *database)
{
    convertUrls(database, u"Files"_s, u"localUrl"_s);
    convertUrls(database, u"DocumentFiles"_s, u"remoteUrl"_s);
    convertUrls(database, u"DocumentUrls"_s, u"url"_s);
}

// Works on distinct values, not on rows: one update rewrites all the rows that share a URL. The
// values are collected before the first update, so the select does not meet a URL that was just
// rewritten.
void DataCleaner::convertUrls(SqliteDatabase *database, const QString &table, const QString &column)
{
    ExceptionSqlQuery select(database);
    ExceptionSqlQuery update(database);
    select.exec(u"SELECT DISTINCT %1 FROM %2"_s.arg(column, table));
    QStringList values;
    while (select.next()) {
        if (!select.value(0).isNull())
            values.append(select.value(0).toString());
    }
    update.prepare(u"UPDATE %1 SET %2 = :newValue WHERE %2 = :oldValue"_s.arg(table, column));
    for (const QString &value : std::as_const(values)) {
        update.bindValue(":oldValue", value);
        QUrl url(value);
        if (url.scheme() == u"file"_s && url.hasFragment()) {
            url.setPath(u"%1#%2"_s.arg(url.path(), url.fragment()));
            url.setFragment(QString());
        }
        update.bindValue(":newValue", url.toEncoded());
        update.exec();
    }
}

// Rebuilds three tables so that their times are integers, in seconds since 1970. The modifier
// 'utc' takes the stored text for local time, so the result depends on the time zone of the
// machine: at UTC+2, 1970-01-01 03:00:00 becomes 3600. It must not run on converted data, as
// SQLite would take the seconds for a Julian day number.
void DataCleaner::convertDateTimeToUnixTimestamp(SqliteDatabase *database)
{
    SqlTransaction transaction(database);
    ExceptionSqlQuery query(database);
    query.exec(u"PRAGMA table_info(Documents)"_s);
    const int nameColumn = SqliteUtils::columnIndex(&query, u"name"_s);
    const int typeColumn = SqliteUtils::columnIndex(&query, u"type"_s);
    QString create = u"CREATE TABLE NewDocuments (id INTEGER PRIMARY KEY AUTOINCREMENT"_s;
    bool first = true;
    while (query.next()) {
        // The first column is skipped because the id is already in the statement; repeating it
        // would make the CREATE fail.
        if (first) {
            first = false;
            continue;
        }
        const QString name = query.value(nameColumn).toString();
        const bool isTime = name == u"added"_s || name == u"modified"_s;
        create += u',' + name + u' ' + (isTime ? u"INT"_s : query.value(typeColumn).toString());
    }
    create += u')';
    query.exec(create);
    // Converted in the old table first, so that a plain SELECT * can copy the rows. That copy goes
    // by position, which fits because NewDocuments was built from the same column list in the same
    // order.
    query.exec(u"UPDATE Documents SET added = strftime('%s',added,'utc'), modified = "
               u"strftime('%s',modified,'utc')"_s);
    query.exec(u"INSERT INTO NewDocuments SELECT * FROM Documents"_s);
    query.exec(u"DROP TABLE Documents"_s);
    query.exec(u"ALTER TABLE NewDocuments RENAME TO Documents"_s);
    query.exec(u"CREATE TABLE NewZoteroLastSync (time INTEGER NOT NULL)"_s);
    query.exec(u"INSERT INTO NewZoteroLastSync SELECT strftime('%s',time,'utc') FROM "
               u"ZoteroLastSync"_s);
    query.exec(u"DROP TABLE ZoteroLastSync"_s);
    query.exec(u"ALTER TABLE NewZoteroLastSync RENAME TO ZoteroLastSync"_s);
    query.exec(u"CREATE TABLE NewDocumentZotero (documentId INTEGER PRIMARY KEY,zoteroID INTEGER "
               u"NOT NULL,lastSyncTime INTEGER NOT NULL)"_s);
    query.exec(u"INSERT INTO NewDocumentZotero SELECT "
               u"documentId,zoteroID,MAX(0,strftime('%s',lastSync,'utc')) FROM DocumentZotero"_s);
    query.exec(u"DROP TABLE DocumentZotero"_s);
    query.exec(u"ALTER TABLE NewDocumentZotero RENAME TO DocumentZotero"_s);
}

// Splits a DocumentFiles table with one URL in each row into Files, with the local URL of a hash,
// and a new DocumentFiles, with the remote URL for a document and hash. A Files table means that
// the split is done. Rows are merged in memory first: a file URL and an http URL for the same hash
// in document 4 become one row in each table.
void DataCleaner::updateFilesTableDefinition(SqliteDatabase *database)
{
    if (SqliteUtils::containsTable(database, u"Files"_s))
        return;
    SqlTransaction transaction(database);
    ExceptionSqlQuery query(database);
    query.exec(u"CREATE TABLE Files (hash CHAR[40] PRIMARY KEY,localUrl VARCHAR NOT NULL)"_s);
    query.exec(u"CREATE TABLE NewDocumentFiles (documentId INTEGER NOT NULL,hash CHAR[40] NOT "
               u"NULL,remoteUrl VARCHAR NOT NULL)"_s);

    // Per document, the record stored last comes first.
    QMap<int, QList<DocumentFile>> links;
    QList<DocumentFile> localFiles;
    query.exec(u"SELECT hash, url, documentId FROM DocumentFiles"_s);
    while (query.next()) {
        const QString hash = query.value(0).toString();
        const QUrl url(query.value(1).toString());
        const int documentId = query.value(2).toInt();
        LOG_ASSERT(!hash.isEmpty(), continue);
        LOG_ASSERT(!url.isEmpty(), continue);

        QList<DocumentFile> &records = links[documentId];
        DocumentFile record(hash, QUrl(), QUrl());
        for (const DocumentFile &stored : std::as_const(records)) {
            if (stored.hash() == hash) {
                // stored refers into the list that removeAll() changes, so the record is copied
                // before it is taken out. It goes back in at the front, with the URL of the
                // current row added.
                const DocumentFile found = stored;
                records.removeAll(found);
                record = found;
                break;
            }
        }
        // The scheme broken counts as local too. A local URL is kept for Files whatever its
        // document id, even 0, while a remote URL is stored with a document and needs a real id.
        if (url.scheme() == u"file"_s || url.scheme() == u"broken"_s) {
            localFiles.append(DocumentFile(hash, url, QUrl()));
            record.setLocalFile(url);
            records.prepend(record);
        } else {
            LOG_ASSERT(documentId != 0, continue);
            record.setRemoteFile(url);
            records.prepend(record);
        }
    }

    // hash is the primary key, so when several rows give a local URL for one hash, the one read
    // last replaces the others.
    query.prepare(u"INSERT OR REPLACE INTO Files (hash, localUrl) VALUES (:hash, :localUrl)"_s);
    for (const DocumentFile &file : std::as_const(localFiles)) {
        query.bindValue(":hash", file.hash());
        query.bindValue(":localUrl", file.localFile().toString());
        query.exec();
    }
    query.prepare(u"INSERT INTO NewDocumentFiles (documentId, hash, remoteUrl) VALUES "
                  u"(:documentId, :hash, :remoteUrl)"_s);
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        const int documentId = it.key();
        for (const DocumentFile &file : it.value()) {
            LOG_ASSERT(documentId != 0, continue);
            LOG_ASSERT(!file.hash().isEmpty(), continue);
            query.bindValue(":documentId", documentId);
            query.bindValue(":hash", file.hash());
            query.bindValue(":remoteUrl", file.remoteFile().toString());
            query.exec();
        }
    }
    query.exec(u"DROP TABLE DocumentFiles"_s);
    query.exec(u"ALTER TABLE NewDocumentFiles RENAME TO DocumentFiles"_s);
}

// Deletes the highlights whose rectangles all lack width or height. The ids come from
// FileHighlightRects, so a highlight without rectangles is not noticed here;
// removeHighlightsWithNoRegions() deletes those.
void DataCleaner::removeEmptyHighlights(SqliteDatabase *database)
{
    ExceptionSqlQuery query(database);
    query.exec(u"SELECT highlightId, x1, x2, y1, y2 FROM FileHighlightRects"_s);
    QSet<int> all;
    QSet<int> withArea;
    while (query.next()) {
        const int id = query.value(0).toInt();
        const double x1 = query.value(1).toDouble();
        const double x2 = query.value(2).toDouble();
        const double y1 = query.value(3).toDouble();
        const double y2 = query.value(4).toDouble();
        all.insert(id);
        if (nearlyEqual(x1, x2) || nearlyEqual(y1, y2))
            LOG_STANDARD << "Highlight" << id << "is empty:" << x1 << y1 << x2 << y2;
        else
            withArea.insert(id);
    }
    // A highlight with one flat rectangle and one of 10 by 2 is in both sets and stays; one with
    // flat rectangles alone is just in the first set and goes.
    const QSet<int> empty = all - withArea;
    LOG_STANDARD << "Removing" << empty.size() << "empty highlights";
    QStringList ids;
    for (int id : empty)
        ids.append(QString::number(id));
    const QVector<SqlForeignKey> keys {
        { u"FileHighlightRects"_s, u"highlightId"_s, u"FileHighlights"_s, u"id"_s },
        { u"RemoteFileHighlights"_s, u"uuid"_s, u"FileHighlights"_s, u"uuid"_s },
    };
    QVector<SqlForeignKey> present;
    for (const SqlForeignKey &key : keys) {
        if (SqliteUtils::containsTable(database, key.table))
            present.append(key);
    }
    // Without empty highlights the list is blank, and SQLite accepts IN () as matching nothing. A
    // false result becomes an exception, so that the failure reaches the caller as a failed
    // statement would.
    if (!SqliteUtils::deleteAndCascade(database, present,
            u"DELETE FROM FileHighlights WHERE id IN (%1)"_s.arg(ids.join(u','))))
        throw ExceptionSqlQuery::Exception { QString(), u"Unable to remove empty highlights"_s };
}

// The last three keys hang from an annotation, not from a document, so they are reached through
// FileHighlights and FileNotes. DocumentReferences has two keys because both of its columns hold a
// document id. A new table with rows that belong to a document needs a key here, or its rows stay
// behind.
QVector<SqlForeignKey> DataCleaner::documentDependencies(SqliteDatabase *database)
{
    const QString documents = u"Documents"_s;
    const QVector<SqlForeignKey> keys {
        { u"DocumentContributors"_s, u"documentId"_s, documents, u"id"_s },
        { u"DocumentFiles"_s, u"documentId"_s, documents, u"id"_s },
        { u"DocumentFolders"_s, u"documentId"_s, documents, u"id"_s },
        { u"DocumentKeywords"_s, u"documentId"_s, documents, u"id"_s },
        { u"DocumentReferences"_s, u"documentId"_s, documents, u"id"_s },
        { u"DocumentReferences"_s, u"referencedDocumentId"_s, documents, u"id"_s },
        { u"DocumentTags"_s, u"documentId"_s, documents, u"id"_s },
        { u"DocumentUrls"_s, u"documentId"_s, documents, u"id"_s },
        { u"FileHighlights"_s, u"documentId"_s, documents, u"id"_s },
        { u"FileNotes"_s, u"documentId"_s, documents, u"id"_s },
        { u"DocumentZotero"_s, u"documentId"_s, documents, u"id"_s },
        { u"RemoteDocuments"_s, u"documentId"_s, documents, u"id"_s },
        { u"DocumentDetailsBase"_s, u"documentId"_s, documents, u"id"_s },
        { u"DocumentVersion"_s, u"documentId"_s, documents, u"id"_s },
        { u"DocumentFoldersBase"_s, u"documentId"_s, documents, u"id"_s },
        { u"DocumentCanonicalIds"_s, u"documentId"_s, documents, u"id"_s },
        { u"FileHighlightRects"_s, u"highlightId"_s, u"FileHighlights"_s, u"id"_s },
        { u"RemoteFileHighlights"_s, u"uuid"_s, u"FileHighlights"_s, u"uuid"_s },
        { u"RemoteFileNotes"_s, u"uuid"_s, u"FileNotes"_s, u"uuid"_s },
    };
    // Tables an older layout lacks have no rows to follow.
    QVector<SqlForeignKey> present;
    for (const SqlForeignKey &key : keys) {
        if (SqliteUtils::containsTable(database, key.table))
            present.append(key);
    }
    return present;
}

void DataCleaner::removeReferenceDocuments(SqliteDatabase *database)
{
    const QString documents = u"Documents"_s;
    // Only a database that marks reference-only documents has any.
    if (tableHasColumn(database, documents, u"onlyReference"_s)) {
        if (!SqliteUtils::deleteAndCascade(database, documentDependencies(database),
                u"DELETE FROM Documents WHERE onlyReference = 'true'"_s))
            throw ExceptionSqlQuery::Exception { QString(), u"unable to remove references"_s };
    }
    ExceptionSqlQuery query(database);
    // Empties the whole table, not just the rows of the documents deleted above, and does so
    // without an onlyReference column too.
    query.exec(u"DELETE FROM DocumentReferences"_s);
}
