/*
 * Reads and writes two tables: one holds the entries, the other ties a document id to an entry's
 * row id with a timestamp. Readers get catalogue ids, which the joins find from the row ids.
 * Writing a link takes the row id itself, so an entry is saved first and the id that save returns
 * is passed to saveCanonicalLink. The methods share a pattern: get the statement by its SQL text,
 * bind, run, copy the values out, reset.
 */
#include "CanonicalDocumentMapper.h"

#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>

#include <QDateTime>
#include <QStringList>
#include <QUrl>

using namespace Qt::StringLiterals;

CanonicalDocumentMapper::CanonicalDocumentMapper(
    SqliteDatabase *database, SqlErrorHandler *errorHandler)
    : MapperBase(database, errorHandler)
{
}

bool CanonicalDocumentMapper::removeCanonicalLink(int documentId)
{
    // True means that the statement ran, not that a link existed: deleting nothing succeeds as
    // well.
    SqlQuery *query
        = cachedQuery(u"DELETE FROM DocumentCanonicalIds WHERE documentId = :documentId"_s);
    query->bindValue(":documentId", documentId);
    const bool ok = query->exec();
    query->reset();
    return ok;
}

void CanonicalDocumentMapper::saveCanonicalLink(int documentId, int canonicalRowId)
{
    saveCanonicalLink(documentId, canonicalRowId, uint(QDateTime::currentSecsSinceEpoch()));
}

void CanonicalDocumentMapper::saveCanonicalLink(int documentId, int canonicalRowId, uint timestamp)
{
    // With one link per document, a second one takes the place of the first, and its new timestamp
    // restarts the age.
    SqlQuery *query = cachedQuery(u"INSERT OR REPLACE INTO DocumentCanonicalIds "
                                  "(documentId,canonicalId,timestamp) "
                                  "VALUES (:documentId,:canonicalId,:timestamp)"_s);
    query->bindValue(":documentId", documentId);
    query->bindValue(":canonicalId", canonicalRowId);
    query->bindValue(":timestamp", timestamp);
    query->exec();
    query->reset();
}

QString CanonicalDocumentMapper::fetchCanonicalId(int documentId, uint *timestamp)
{
    SqlQuery *query = cachedQuery(
        u"SELECT uuid,timestamp FROM DocumentCanonicalIds JOIN CanonicalDocuments ON "
        "CanonicalDocuments.id = DocumentCanonicalIds.canonicalId WHERE documentId = :documentId"_s);
    query->bindValue(":documentId", documentId);
    QString catalogId;
    // The values are copied before the reset, which ends the row. The inner join makes a link
    // whose entry is gone look like no link.
    if (query->exec() && query->next()) {
        if (timestamp)
            *timestamp = uint(query->value(1).toLongLong());
        catalogId = query->value(0).toString();
    }
    query->reset();
    return catalogId;
}

QHash<int, QString> CanonicalDocumentMapper::fetchCanonicalIds(const QList<int> &documentIds)
{
    QHash<int, QString> catalogIds;
    if (documentIds.isEmpty())
        return catalogIds;
    // The ids travel as one bound JSON array, so that one prepared statement serves any count.
    QStringList numbers;
    numbers.reserve(documentIds.size());
    for (int documentId : documentIds)
        numbers.append(QString::number(documentId));
    SqlQuery *query = cachedQuery(
        u"SELECT documentId,uuid FROM DocumentCanonicalIds JOIN CanonicalDocuments ON "
        "CanonicalDocuments.id = DocumentCanonicalIds.canonicalId WHERE documentId IN "
        "(SELECT value FROM json_each(:documentIds))"_s);
    // For documents 3 and 7 the bound text is [3,7], and json_each turns it into one row per
    // number.
    query->bindValue(":documentIds", QString(u'[' + numbers.join(u',') + u']'));
    if (query->exec()) {
        while (query->next())
            catalogIds.insert(query->value(0).toInt(), query->value(1).toString());
    }
    query->reset();
    return catalogIds;
}

QList<int> CanonicalDocumentMapper::fetchDocumentIds(const QString &catalogId)
{
    // Joining Documents also drops links whose document no longer exists. An unknown entry and a
    // failed query both give an empty list.
    SqlQuery *query = cachedQuery(
        u"SELECT documentId FROM DocumentCanonicalIds JOIN CanonicalDocuments ON "
        "DocumentCanonicalIds.canonicalId = CanonicalDocuments.id JOIN Documents ON "
        "DocumentCanonicalIds.documentId = Documents.id WHERE CanonicalDocuments.uuid = "
        ":canonicalId AND Documents.deletionPending = :deletionPending"_s);
    query->bindValue(":canonicalId", catalogId);
    query->bindValue(":deletionPending", false);
    QList<int> ids;
    if (query->exec()) {
        while (query->next())
            ids.append(query->value(0).toInt());
    }
    query->reset();
    return ids;
}

int CanonicalDocumentMapper::canonicalDocumentMapperUuidId(const QString &catalogId)
{
    SqlQuery *query = cachedQuery(u"SELECT id from CanonicalDocuments WHERE uuid = :uuid"_s);
    query->bindValue(":uuid", catalogId);
    // 0 can stand for a missing entry because the row ids SQLite assigns by itself start at 1.
    int row = 0;
    if (query->exec() && query->next())
        row = query->value(0).toInt();
    query->reset();
    return row;
}

int CanonicalDocumentMapper::save(const CanonicalDocument &document)
{
    // A known entry is updated in place, so its row id stays the same and the links holding it
    // stay valid. INSERT OR REPLACE could give the entry a new row id and leave those links
    // pointing nowhere.
    const int row = canonicalDocumentMapperUuidId(document.id());
    SqlQuery *query = cachedQuery(row != 0
            ? u"UPDATE CanonicalDocuments SET uuid = :uuid, catalogUrl = :catalogUrl, "
              "downloadUrl = :downloadUrl, lastModified = :lastModified WHERE uuid = :uuid"_s
            : u"INSERT INTO CanonicalDocuments (uuid, catalogUrl, downloadUrl, lastModified) "
              "VALUES (:uuid, :catalogUrl, :downloadUrl, :lastModified)"_s);
    // Both statements use the same four parameter names, so one binding routine serves either. In
    // the update :uuid occurs twice and is bound once.
    queryBindValues(query, document);
    const bool ok = query->exec();
    query->reset();
    if (row != 0)
        return row;
    // A failed insert leaves the last row id of some earlier insert: never hand that out.
    return ok ? int(database()->lastInsertRowId()) : 0;
}

void CanonicalDocumentMapper::queryBindValues(SqlQuery *query, const CanonicalDocument &document)
{
    // URLs are stored as text and parsed again in fetch. A parameter renamed here must be renamed
    // in both statements of save.
    query->bindValue(":uuid", document.id());
    query->bindValue(":catalogUrl", document.catalogUrl().toString());
    query->bindValue(":downloadUrl", document.downloadUrl().toString());
    query->bindValue(":lastModified", QVariant::fromValue<quint64>(document.lastModified()));
}

CanonicalDocument CanonicalDocumentMapper::fetch(const QString &catalogId)
{
    CanonicalDocument document;
    if (catalogId.isEmpty())
        return document;
    SqlQuery *query = cachedQuery(u"SELECT catalogUrl, downloadUrl, lastModified FROM "
                                  "CanonicalDocuments WHERE uuid = :canonicalId"_s);
    query->bindValue(":canonicalId", catalogId);
    if (query->exec() && query->next()) {
        // Set only once a row is found, since callers recognise a missing entry by its empty id.
        document.setId(catalogId);
        document.setCatalogUrl(QUrl(query->value(0).toString()));
        document.setDownloadUrl(QUrl(query->value(1).toString()));
        document.setLastModified(query->value(2).toULongLong());
    }
    query->reset();
    return document;
}
