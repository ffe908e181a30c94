#include "LocalDataStore.h"

#include <shared/DateUtils.h>
#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqlSavepoint.h>
#include <shared/SqliteDatabase.h>

#include <QThread>

using namespace Qt::StringLiterals;

namespace {

const QString zoteroDocumentsQuery
    = u"SELECT DocumentZotero.zoteroId,Documents.uuid,DocumentZotero.lastSyncTime FROM Documents "
      "LEFT JOIN DocumentZotero on Documents.id = DocumentZotero.documentId WHERE "
      "importer=:importer"_s;

QDateTime fromUnixSeconds(const QVariant &value)
{
    return QDateTime::fromSecsSinceEpoch(value.toLongLong());
}

} // namespace

SqliteDatabase *LocalDataStore::readerConnection(std::unique_ptr<SqliteDatabase> *own) const
{
    if (QThread::currentThread() == thread())
        return m_database;
    // The store's connection belongs to its thread; a pool thread reads through one of its own.
    if (m_filePath.isEmpty()) {
        LOG_STANDARD << "library of" << m_key << "is not a file; nothing to read on this thread";
        return nullptr;
    }
    *own = std::make_unique<SqliteDatabase>();
    if (!(*own)->open(m_filePath, SqliteDatabase::ReadOnly)) {
        LOG_STANDARD << "Unable to open" << m_filePath << "for reading";
        return nullptr;
    }
    return own->get();
}

QList<LocalDataStore::ZoteroQuillery> LocalDataStore::readZoteroDocuments(
    SqliteDatabase *database, bool notModifiedOnly) const
{
    QList<ZoteroQuillery> result;
    SqlQuery query(database);
    query.prepare(notModifiedOnly
            ? zoteroDocumentsQuery + u" and modified <= DocumentZotero.lastSyncTime"_s
            : zoteroDocumentsQuery);
    query.bindValue(":importer", u"ZoteroImporter"_s);
    if (!query.exec())
        return result;
    while (query.next())
        result.append(
            { query.value(0).toInt(), query.value(1).toString(), fromUnixSeconds(query.value(2)) });
    return result;
}

QDateTime LocalDataStore::getZoteroLastSync()
{
    QDateTime result(QDate(1970, 1, 1), QTime(0, 0));
    std::unique_ptr<SqliteDatabase> own;
    SqliteDatabase *database = readerConnection(&own);
    if (!database)
        return result;
    SqlQuery query(database);
    if (query.exec(u"SELECT time from ZoteroLastSync"_s) && query.next())
        result = fromUnixSeconds(query.value(0));
    return result;
}

void LocalDataStore::setZoteroLastSync(QDateTime time)
{
    // A savepoint: a failure here must not undo the other writes of an open transaction.
    SqlSavepoint unit(m_database, this);
    SqlQuery remove(m_database, this);
    SqlQuery insert(m_database, this);
    insert.prepare(u"INSERT INTO ZoteroLastSync VALUES (:time)"_s);
    insert.bindValue(":time", DateUtils::dateTimeToUnixTimestamp(time));
    if (unit.isActive() && remove.exec(u"DELETE FROM ZoteroLastSync"_s) && insert.exec()
        && unit.commit())
        return;
    LOG_STANDARD << "last Zotero sync time not saved";
}

void LocalDataStore::updateZoteroLastSync()
{
    setZoteroLastSync(QDateTime::currentDateTime());
}

void LocalDataStore::insertZoteroDocumentInformation(QString uuid, int zoteroId, QDateTime syncTime)
{
    const int documentId = m_uuidToIdMap.value(uuid).id;
    if (documentId < 1) {
        LOG_STANDARD << "no document" << uuid << "for Zotero item" << zoteroId;
        return;
    }
    SqlQuery query(m_database, this);
    query.prepare(u"INSERT OR REPLACE INTO DocumentZotero (documentId, zoteroId, lastSyncTime) "
                  "values (:documentId, :zoteroId, :lastSyncTime)"_s);
    query.bindValue(":documentId", documentId);
    query.bindValue(":zoteroId", zoteroId);
    query.bindValue(":lastSyncTime", DateUtils::dateTimeToUnixTimestamp(syncTime));
    query.exec();
}

void LocalDataStore::clearZoteroDocumentInformation()
{
    SqlQuery query(m_database, this);
    if (!query.exec(u"DELETE FROM DocumentZotero"_s))
        LOG_STANDARD << "the Zotero items of the documents could not be forgotten";
}

void LocalDataStore::setLastZoteroSync(QString uuid, QDateTime syncTime)
{
    SqlQuery query(m_database, this);
    query.prepare(u"UPDATE DocumentZotero SET lastSyncTime=:dateTime WHERE documentId = (SELECT "
                  "id FROM Documents WHERE uuid = :uuid)"_s);
    query.bindValue(":dateTime", DateUtils::dateTimeToUnixTimestamp(syncTime));
    query.bindValue(":uuid", uuid);
    query.exec();
}

QDateTime LocalDataStore::getZoteroSyncedTime(int documentId)
{
    SqlQuery query(m_database);
    query.prepare(u"SELECT lastSyncTime FROM DocumentZotero LEFT JOIN Documents on "
                  "Documents.id=DocumentZotero.documentId WHERE Documents.id = :documentId"_s);
    query.bindValue(":documentId", documentId);
    if (!query.exec() || !query.next())
        return QDateTime();
    return fromUnixSeconds(query.value(0));
}

bool LocalDataStore::hasChangedSinceZoteroSync(const QString &uuid)
{
    SqlQuery query(m_database);
    query.prepare(u"SELECT (modified != lastSyncTime) as hasBeenModified FROM DocumentZotero "
                  "LEFT JOIN Documents ON DocumentZotero.documentId = Documents.Id WHERE Uuid = "
                  ":uuid"_s);
    query.bindValue(":uuid", uuid);
    // A read that fails counts as an edit: the caller must not remove the document.
    if (!query.exec())
        return true;
    if (!query.next())
        return query.hadError();
    return query.value(0).toBool();
}

QHash<int, QString> LocalDataStore::getAllQuilleryZoteroIds()
{
    QHash<int, QString> result;
    std::unique_ptr<SqliteDatabase> own;
    SqliteDatabase *database = readerConnection(&own);
    if (!database)
        return result;
    SqlQuery query(database);
    if (!query.exec(u"SELECT zoteroId,Uuid FROM documentZotero LEFT JOIN documents on "
                    "documentZotero.documentId = Documents.id"_s))
        return result;
    while (query.next())
        result.insert(query.value(0).toInt(), query.value(1).toString());
    return result;
}

QList<LocalDataStore::ZoteroQuillery> LocalDataStore::getZoteroAll()
{
    return readZoteroDocuments(m_database, false);
}

QList<LocalDataStore::ZoteroQuillery> LocalDataStore::getZoteroNotModified()
{
    std::unique_ptr<SqliteDatabase> own;
    SqliteDatabase *database = readerConnection(&own);
    if (!database)
        return {};
    return readZoteroDocuments(database, true);
}

QSet<QString> LocalDataStore::listAllPublications() const
{
    QSet<QString> result;
    SqlQuery query(m_database);
    if (!query.exec(u"SELECT DISTINCT(publication) AS PUBLICATION FROM documents WHERE "
                    "PUBLICATION != ''"_s))
        return result;
    while (query.next())
        result.insert(query.value(0).toString());
    return result;
}
