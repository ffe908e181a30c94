// The remote store's documents: their sync status and server ids, applying the server's
// documents to the library, and the server's removals and folder links.
#include "RemoteDataStore.h"

#include "AnnotationSyncEngine.h"
#include "DocumentMerger.h"
#include "SyncQueue.h"
#include "actions/FetchUnknownDocumentsSyncAction.h"

#include <data/records/DocumentFile.h>
#include <data/records/DocumentValueComparison.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/store/AnnotationService.h>
#include <data/store/DocumentMapper.h>
#include <data/store/FolderSyncMap.h>
#include <data/store/MergeDataMapper.h>
#include <quillery/Uuid.h>
#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>
#include <shared/UpdateTimer.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFuture>
#include <QMultiMap>
#include <QSignalBlocker>
#include <QtConcurrent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Raises the store's counter of server changes being applied for the scope: local-change
// hooks then store what changes but mark nothing for upload.
class ServerDocumentChangesScope final
{
public:
    explicit ServerDocumentChangesScope(int *counter)
        : m_counter(counter)
    {
        ++*m_counter;
    }
    ~ServerDocumentChangesScope() { --*m_counter; }
    ServerDocumentChangesScope(const ServerDocumentChangesScope &) = delete;
    ServerDocumentChangesScope &operator=(const ServerDocumentChangesScope &) = delete;

private:
    int *m_counter;
};

// The one form of a document's UUID that the creations sent are kept under.
QString creationKey(const QString &uuid)
{
    const Quillery::Uuid parsed = Quillery::Uuid::fromString(uuid);
    return parsed.isNull() ? QString() : parsed.toString();
}

} // namespace

// --- Lookups

int RemoteDataStore::localIdFromDocument(Document::Pointer document) const
{
    return idFromDocument(document);
}

Document::Pointer RemoteDataStore::documentFromLocalId(int localId) const
{
    return documentFromId(localId);
}

quint64 RemoteDataStore::remoteIdFromDocument(Document::Pointer document) const
{
    return m_localToRemoteIdMap.value(localIdFromDocument(document), 0);
}

Document::Pointer RemoteDataStore::documentFromRemoteId(quint64 remoteId) const
{
    return documentFromId(m_localToRemoteIdMap.key(remoteId, 0));
}

bool RemoteDataStore::isDocumentSynced(Document::Pointer document) const
{
    return m_localToRemoteIdMap.containsKey(localIdFromDocument(document));
}

Document::Pointer RemoteDataStore::documentForRemoteDocument(const RemoteDocument &remoteDocument)
{
    if (remoteDocument.localId != 0)
        return documentFromId(remoteDocument.localId);
    if (remoteDocument.document)
        return remoteDocument.document;
    if (remoteDocument.remoteId != 0)
        return documentFromRemoteId(remoteDocument.remoteId);
    return {};
}

RemoteDocument RemoteDataStore::createRemoteDocument(int localId) const
{
    RemoteDocument remoteDocument;
    remoteDocument.localId = localId;
    remoteDocument.remoteId = m_localToRemoteIdMap.value(localId, 0);
    remoteDocument.status = m_documentSyncStatus.value(localId, RemoteEnums::ObjectUnchanged);
    Group *group = m_groups.value(localGroupIdForDocument(localId), nullptr);
    const auto it = group ? m_remoteGroupMap.constFind(group) : m_remoteGroupMap.constEnd();
    remoteDocument.remoteGroupId
        = it != m_remoteGroupMap.constEnd() ? it->remoteId : RemoteDocument::UnsetId;
    return remoteDocument;
}

int RemoteDataStore::countDocumentsInLibrary(const QSet<quint64> &remoteIds, int *total) const
{
    const QSet<int> libraryIds = documentMapper()->allIds();
    if (total)
        *total = int(libraryIds.size());
    int count = 0;
    for (quint64 remoteId : remoteIds) {
        const int localId = m_localToRemoteIdMap.key(remoteId, 0);
        if (localId != 0 && libraryIds.contains(localId))
            ++count;
    }
    return count;
}

// --- Sync status

void RemoteDataStore::markDocumentAsModified(Document::Pointer document)
{
    markDocumentAsModified(localIdFromDocument(document));
}

void RemoteDataStore::markDocumentAsModified(int localId)
{
    ++m_documentEditCounts[localId];
    RemoteEnums::RemoteStatusType &status = m_documentSyncStatus[localId];
    const quint64 remoteId = m_localToRemoteIdMap.value(localId, 0);
    if (status != RemoteEnums::ObjectCreated && status != RemoteEnums::ObjectModified) {
        status = RemoteEnums::ObjectModified;
        (void)documentMapper()->updateSyncStatus(localId, RemoteEnums::ObjectModified);
        // Not on the server and not to be created: nothing to send.
        if (remoteId == 0)
            return;
    }
    if (status == RemoteEnums::ObjectCreated) {
        m_createdDocuments.insert(localId);
        m_pushSyncTimer->scheduleUpdate();
        return;
    }
    m_modifiedDocuments.insert(localId);
    LOG_ASSERT(remoteId, return );
    m_pushSyncTimer->scheduleUpdate();
}

bool RemoteDataStore::markDocumentAsUnmodified(Document::Pointer document)
{
    return markDocumentAsUnmodified(localIdFromDocument(document));
}

bool RemoteDataStore::markDocumentAsUnmodified(int localId)
{
    m_documentSyncStatus[localId] = RemoteEnums::ObjectUnchanged;
    m_modifiedDocuments.remove(localId);
    return documentMapper()->updateSyncStatus(localId, RemoteEnums::ObjectUnchanged);
}

void RemoteDataStore::linkLocalServerDocumentIds(int localId, quint64 remoteId)
{
    linkLocalServerDocumentIds(localId, remoteId, false);
}

void RemoteDataStore::linkLocalServerDocumentIds(
    int localId, quint64 remoteId, bool editedSinceSent)
{
    const auto current = m_documentSyncStatus.constFind(localId);
    // A document modified while its creation was under way stays modified: the server holds
    // the version that was sent, the next push sends the edit.
    RemoteEnums::RemoteStatusType status
        = current == m_documentSyncStatus.constEnd() || *current == RemoteEnums::ObjectCreated
        ? RemoteEnums::ObjectUnchanged
        : *current;
    if (editedSinceSent)
        status = RemoteEnums::ObjectModified;
    if (status == RemoteEnums::ObjectModified) {
        m_modifiedDocuments.insert(localId);
        m_pushSyncTimer->scheduleUpdate();
    }
    (void)documentMapper()->updateSyncStatus(localId, remoteId, status);
    m_localToRemoteIdMap.insert(localId, remoteId);
    m_documentSyncStatus.insert(localId, status);
    m_createdDocuments.remove(localId);
    m_createdDocumentOrder.removeOne(localId);
}

bool RemoteDataStore::documentRowExists(int id)
{
    SqlQuery query(database(), this);
    return query.prepare(u"SELECT 1 FROM Documents WHERE id = :id"_s) && query.bindValue(":id", id)
        && query.exec() && query.next();
}

struct RemoteDataStore::EarlySyncRows
{
    SqliteDatabase::ChangeMark mark;
    QFuture<std::optional<QVector<DocumentMapper::SyncData>>> rows;
};

void RemoteDataStore::waitForEarlySyncRows()
{
    if (m_earlySyncRows)
        m_earlySyncRows->rows.waitForFinished();
}

void RemoteDataStore::libraryReadStarted()
{
    SqliteDatabase *connection = database();
    const QString path = connection ? connection->filePath() : QString();
    // Rows this connection has not committed are seen by it alone.
    if (path.isEmpty() || path == ":memory:"_L1 || connection->hasActiveTransaction())
        return;
    connection->commitAutoTransaction();
    waitForEarlySyncRows();
    // A library written before synchronisation, or by the local store alone, gets its sync
    // tables once its documents are in: its rows are read then, on this connection.
    if (SqliteUtils::queryResultOneData(connection,
            u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
            "'RemoteDocuments'"_s)
            .toInt()
        == 0)
        return;
    m_earlySyncRows = std::make_shared<EarlySyncRows>();
    m_earlySyncRows->mark = connection->changeMark();
    m_earlySyncRows->rows
        = QtConcurrent::run([path]() -> std::optional<QVector<DocumentMapper::SyncData>> {
              SqliteDatabase reading;
              if (!reading.open(path, SqliteDatabase::ReadOnly | SqliteDatabase::NoMutex))
                  return std::nullopt;
              DocumentMapper reader(&reading, nullptr);
              bool complete = false;
              QVector<DocumentMapper::SyncData> rows = reader.fetchSyncInfo({}, &complete);
              if (!complete)
                  return std::nullopt;
              return rows;
          });
}

void RemoteDataStore::loadDocumentsSyncStatus()
{
    struct Reading
    {
        qint64 nextRow = 0;
        qint64 lastRow = -1;
        // The rows read beside the documents, when they are taken; read here in slices else.
        std::optional<QVector<DocumentMapper::SyncData>> early;
        qsizetype nextEarly = 0;
        QHash<Group *, QList<Document::Pointer>> documentsByGroup;
        QList<int> pending;
        qsizetype nextPending = 0;
    };
    auto reading = std::make_shared<Reading>();
    addLoadingStep([this, reading] {
        // Taken when the database is as it was when they were asked for; a change since (the
        // sync tables made, a row written meanwhile) has them read again here.
        // Rows not taken stay with the store until their read ends, which its destructor waits
        // for: that read's connection must not outlive the library's files.
        if (const std::shared_ptr<EarlySyncRows> early = m_earlySyncRows) {
            if (database()->changeMark() == early->mark) {
                reading->early = early->rows.result();
                m_earlySyncRows.reset();
                if (reading->early && database()->changeMark() != early->mark)
                    reading->early.reset();
            }
            if (reading->early)
                return true;
        }
        SqlQuery bounds(database(), this);
        if (bounds.exec(u"SELECT min(rowid), max(rowid) FROM RemoteDocuments"_s) && bounds.next()
            && !bounds.value(0).isNull()) {
            reading->nextRow = bounds.value(0).toLongLong();
            reading->lastRow = bounds.value(1).toLongLong();
        }
        return true;
    });
    // The rows in slices of rowids, over as many turns as it takes.
    addLoadingStep([this, reading] {
        constexpr qint64 RowsPerSlice = 5000;
        const QDeadlineTimer deadline(LoadingSliceMs);
        const auto done = [&reading] {
            return reading->early ? reading->nextEarly >= reading->early->size()
                                  : reading->nextRow > reading->lastRow;
        };
        while (!done()) {
            QVector<DocumentMapper::SyncData> rows;
            if (reading->early) {
                rows = reading->early->mid(reading->nextEarly, RowsPerSlice);
                reading->nextEarly += rows.size();
            } else {
                const DocumentIdRange range { int(reading->nextRow),
                    int(std::min(reading->nextRow + RowsPerSlice - 1, reading->lastRow)) };
                reading->nextRow += RowsPerSlice;
                rows = documentMapper()->fetchSyncInfo(range);
            }
            for (const DocumentMapper::SyncData &syncData : rows) {
                if (syncData.status == RemoteEnums::ObjectRemoved) {
                    LOG_ASSERT(syncData.remoteId, continue);
                    m_removedDocuments.insert(syncData.remoteId, syncData.groupId);
                    continue;
                }
                // Every document of the table was read with the library: a row whose
                // document is not among them is looked for in the table alone.
                const Document::Pointer document = documentFromId(syncData.documentId);
                if (!document && !documentRowExists(syncData.documentId)) {
                    // The document went without its row: kept, the row would hide the
                    // server's copy of the document for good.
                    LOG_STANDARD << "dropping the sync row of a missing document"
                                 << syncData.documentId << syncData.remoteId;
                    (void)documentMapper()->removeSyncInfo(syncData.documentId);
                    continue;
                }
                Group *group = m_groups.value(syncData.groupId, nullptr);
                LOG_ASSERT(group, continue);
                if (document && document->group() != group)
                    reading->documentsByGroup[group].append(document);
                if (syncData.remoteId != 0)
                    m_localToRemoteIdMap.insert(syncData.documentId, syncData.remoteId);
                m_documentSyncStatus.insert(syncData.documentId, syncData.status);
                if (syncData.status == RemoteEnums::ObjectCreated
                    || syncData.status == RemoteEnums::ObjectModified)
                    reading->pending.append(syncData.documentId);
            }
            if (deadline.hasExpired())
                break;
        }
        if (!done())
            return false;
        reading->early.reset();
        return true;
    });
    addLoadingStep([reading] {
        // The library read every document into the personal library; those of other groups
        // move to their group. The personal library lets them go without a word, or the store
        // would take its announcement for their removal from the library.
        QHash<Group *, QList<Document::Pointer>> documentsByFormerGroup;
        for (auto it = reading->documentsByGroup.cbegin(); it != reading->documentsByGroup.cend();
             ++it) {
            for (const Document::Pointer &document : it.value()) {
                if (document->group())
                    documentsByFormerGroup[document->group()].append(document);
            }
        }
        for (auto it = documentsByFormerGroup.cbegin(); it != documentsByFormerGroup.cend(); ++it) {
            const QSignalBlocker quiet(it.key());
            it.key()->removeDocuments(it.value());
        }
        // One call per group: the group announces its new members once.
        for (auto it = reading->documentsByGroup.cbegin(); it != reading->documentsByGroup.cend();
             ++it)
            it.key()->addDocuments(it.value());
        reading->documentsByGroup.clear();
        return true;
    });
    addLoadingStep([this, reading] {
        constexpr qsizetype DocumentsBetweenLooks = 256;
        const QDeadlineTimer deadline(LoadingSliceMs);
        const QList<int> &pending = reading->pending;
        qsizetype &index = reading->nextPending;
        while (index < pending.size()) {
            const qsizetype end = std::min(index + DocumentsBetweenLooks, pending.size());
            for (; index < end; ++index) {
                const int localId = pending.at(index);
                if (m_documentSyncStatus.value(localId) == RemoteEnums::ObjectCreated) {
                    m_createdDocuments.insert(localId);
                    markDocumentAsModified(localId);
                } else {
                    LOG_ASSERT(m_localToRemoteIdMap.value(localId) != 0, continue);
                    markDocumentAsModified(localId);
                }
            }
            if (deadline.hasExpired())
                break;
        }
        return index == pending.size();
    });
    addLoadingStep([this] {
        // The engine needs the annotations read with the library, so it comes with the library
        // rather than with the store; the proxy and the queue made earlier are handed over here.
        m_annotationSyncEngine
            = new AnnotationSyncEngine(annotationMapper(), m_annotationsProxy, this, this);
        if (m_syncQueue)
            m_annotationSyncEngine->setSyncDriver(m_syncQueue);
        annotationService()->setSyncEngine(m_annotationSyncEngine);
        connect(m_annotationSyncEngine, &AnnotationSyncEngine::requestPushSync, m_pushSyncTimer,
            &UpdateTimer::scheduleUpdate);
        return true;
    });
}

// --- Observer hooks

void RemoteDataStore::documentAboutToBeModified(
    Document::Pointer document, Document::Field field, const QVariant &oldValue)
{
    const int localId = localIdFromDocument(document);
    // Not stored yet, or never sent: the server has no copy to merge with.
    if (localId == 0
        || m_documentSyncStatus.value(localId, RemoteEnums::ObjectUnchanged)
            == RemoteEnums::ObjectCreated)
        return;
    if (m_applyingServerChanges == 0)
        m_mergeDataMapper->recordBaseValue(localId, field, oldValue);
}

void RemoteDataStore::documentModified(
    Document::Pointer document, Document::Field field, const QVariant &value)
{
    LOG_ASSERT(document, return );
    LocalDataStore::documentModified(document, field, value);
    if (m_applyingServerChanges > 0)
        return;
    const int localId = localIdFromDocument(document);
    if (localId != 0)
        markDocumentAsModified(localId);
}

void RemoteDataStore::documentAddedToFolder(Document::Pointer document, Folder *folder)
{
    Q_UNUSED(folder);
    // Before the sync state is read, links come from reading the library itself: no edit.
    if (m_applyingServerChanges > 0 || !m_syncStateLoaded)
        return;
    const int localId = localIdFromDocument(document);
    if (localId != 0)
        markDocumentAsModified(localId);
}

void RemoteDataStore::documentRemovedFromFolder(Document::Pointer document, Folder *folder)
{
    documentAddedToFolder(document, folder);
}

void RemoteDataStore::addDocuments(const QList<Document::Pointer> &documents)
{
    if (auto *group = qobject_cast<Group *>(sender())) {
        addDocuments(documents, group);
        return;
    }
    // Called directly, as when a document that could not be stored is stored again: each
    // document goes with its own group.
    QHash<Group *, QList<Document::Pointer>> documentsByGroup;
    for (const Document::Pointer &document : documents) {
        Group *group
            = document && document->group() ? document->group() : m_groups.value(0, nullptr);
        LOG_ASSERT(group, continue);
        documentsByGroup[group].append(document);
    }
    for (auto it = documentsByGroup.cbegin(); it != documentsByGroup.cend(); ++it)
        addDocuments(it.value(), it.key());
}

void RemoteDataStore::addDocuments(const QList<Document::Pointer> &documents, Group *group)
{
    SqlTransaction transaction(database());
    LocalDataStore::addDocuments(documents);
    LOG_ASSERT(m_remoteGroupMap.contains(group), return );

    QList<RemoteDocument> created;
    created.reserve(documents.size());
    const int groupId = m_groups.key(group, 0);
    for (const Document::Pointer &document : documents) {
        LOG_ASSERT(document, continue);
        const int localId = localIdFromDocument(document);
        // Stored before, or not stored at all.
        if (localId == 0 || m_localToRemoteIdMap.containsKey(localId))
            continue;
        document->setGroup(group);
        const quint64 remoteId = m_arrivingRemoteIds.value(document.data(), 0);
        if (remoteId != 0) {
            // A document of the server: its row is written once, linked and unchanged.
            DocumentMapper::SyncData syncData;
            syncData.documentId = localId;
            syncData.remoteId = remoteId;
            syncData.groupId = groupId;
            syncData.status = RemoteEnums::ObjectUnchanged;
            (void)documentMapper()->saveSyncInfo(syncData);
            m_localToRemoteIdMap.insert(localId, remoteId);
            m_documentSyncStatus.insert(localId, RemoteEnums::ObjectUnchanged);
            continue;
        }
        m_createdDocuments.insert(localId);
        m_documentSyncStatus.insert(localId, RemoteEnums::ObjectCreated);
        created.append(createRemoteDocument(localId));
    }
    if (!created.isEmpty())
        saveRemoteDocuments(created);
}

void RemoteDataStore::documentsAboutToBeRemoved(const QList<Document::Pointer> &documents)
{
    SqlTransaction transaction(database());
    m_removalUnderWay = { {}, m_filesToUpload, m_filesToRemoveFromWeb };
    for (const Document::Pointer &document : documents) {
        LOG_ASSERT(document, continue);
        const int localId = localIdFromDocument(document);
        // Not in the library (never stored, or already removed): it has no sync state, and
        // the rows of id 0 are those of removals still to be sent.
        if (localId == 0)
            continue;
        const quint64 remoteId = m_localToRemoteIdMap.value(localId, 0);
        const RemoteEnums::RemoteStatusType status
            = m_documentSyncStatus.value(localId, RemoteEnums::ObjectUnchanged);
        RemovalUnderWay::Entry &before = m_removalUnderWay.entries.emplace_back();
        before.localId = localId;
        before.remoteId = remoteId;
        if (const auto known = m_documentSyncStatus.constFind(localId);
            known != m_documentSyncStatus.constEnd())
            before.status = *known;
        before.created = m_createdDocuments.remove(localId);
        before.modified = m_modifiedDocuments.remove(localId);
        before.createOrder = m_createdDocumentOrder.indexOf(localId);
        if (before.createOrder >= 0)
            m_createdDocumentOrder.removeAt(before.createOrder);
        removeFilesFromUploadQueue(document);
        m_mergeDataMapper->deleteMergeData(localId);

        if (status == RemoteEnums::ObjectCreated || remoteId == 0) {
            // The server never had it: there is no removal to send.
            (void)documentMapper()->removeSyncInfo(localId);
        } else {
            (void)documentMapper()->markAsRemoved(localId);
            removeFilesFromUnlinkQueue(remoteId);
            m_removedDocuments.insert(remoteId, m_groups.key(document->group(), 0));
        }
        m_localToRemoteIdMap.removeKey(localId);
        m_documentSyncStatus.remove(localId);
    }
    m_pushSyncTimer->scheduleUpdate();
}

void RemoteDataStore::documentsRemovalEnded(const QList<Document::Pointer> &documents, bool kept)
{
    Q_UNUSED(documents);
    RemovalUnderWay before = std::exchange(m_removalUnderWay, {});
    if (kept)
        return;
    // The library still holds the documents, and its rows their sync state as it was.
    LOG_STANDARD << before.entries.size() << "documents keep their sync state";
    m_filesToUpload = std::move(before.filesToUpload);
    m_filesToRemoveFromWeb = std::move(before.filesToRemoveFromWeb);
    // In reverse, so that each document takes its place in the create queue again.
    for (auto it = before.entries.crbegin(); it != before.entries.crend(); ++it) {
        if (it->remoteId != 0) {
            m_removedDocuments.remove(it->remoteId);
            m_localToRemoteIdMap.insert(it->localId, it->remoteId);
        }
        if (it->status)
            m_documentSyncStatus.insert(it->localId, *it->status);
        if (it->created)
            m_createdDocuments.insert(it->localId);
        if (it->modified)
            m_modifiedDocuments.insert(it->localId);
        if (it->createOrder >= 0)
            m_createdDocumentOrder.insert(
                std::min(it->createOrder, m_createdDocumentOrder.size()), it->localId);
    }
}

void RemoteDataStore::removeServerCopy(quint64 remoteId, int groupId)
{
    LOG_ASSERT(remoteId != 0, return );
    if (m_localToRemoteIdMap.containsValue(remoteId) || m_removedDocuments.contains(remoteId))
        return;
    LOG_STANDARD << "document" << remoteId << "was removed here while the server made it";
    DocumentMapper::SyncData syncData;
    syncData.remoteId = remoteId;
    syncData.groupId = groupId;
    syncData.status = RemoteEnums::ObjectRemoved;
    (void)documentMapper()->saveSyncInfo(syncData);
    m_removedDocuments.insert(remoteId, groupId);
    m_pushSyncTimer->scheduleUpdate();
}

void RemoteDataStore::loadDocumentCreationsSent()
{
    m_documentCreationsSent.clear();
    SqlQuery query(database(), this);
    if (!query.exec(u"SELECT uuid, groupId FROM UnansweredDocumentCreations"_s))
        return;
    while (query.next())
        m_documentCreationsSent.insert(query.value(0).toString(), query.value(1).toInt());
}

void RemoteDataStore::rememberDocumentCreationsSent(const QHash<QString, int> &uuidGroups)
{
    // Written before the request goes: a run killed while the server makes the documents
    // leaves the rows behind.
    SqlTransaction transaction(database());
    SqlQuery query(database(), this);
    query.prepare(u"INSERT OR REPLACE INTO UnansweredDocumentCreations (uuid, groupId) VALUES "
                  "(:uuid, :groupId)"_s);
    for (auto it = uuidGroups.cbegin(); it != uuidGroups.cend(); ++it) {
        const QString key = creationKey(it.key());
        if (key.isEmpty() || m_documentCreationsSent.value(key, -1) == it.value())
            continue;
        m_documentCreationsSent.insert(key, it.value());
        query.bindValue(":uuid", key);
        query.bindValue(":groupId", it.value());
        query.exec();
    }
}

void RemoteDataStore::forgetDocumentCreationSent(const QString &uuid)
{
    const QString key = creationKey(uuid);
    if (key.isEmpty() || !m_documentCreationsSent.remove(key))
        return;
    SqlQuery query(database(), this);
    query.prepare(u"DELETE FROM UnansweredDocumentCreations WHERE uuid = :uuid"_s);
    query.bindValue(":uuid", key);
    query.exec();
}

void RemoteDataStore::forgetDocumentCreationsSent()
{
    if (m_documentCreationsSent.isEmpty())
        return;
    m_documentCreationsSent.clear();
    SqlQuery query(database(), this);
    query.exec(u"DELETE FROM UnansweredDocumentCreations"_s);
}

bool RemoteDataStore::queueRemovalOfDocumentMadeMeanwhile(const QString &uuid, quint64 remoteId)
{
    const QString key = creationKey(uuid);
    const auto sent = m_documentCreationsSent.constFind(key);
    if (key.isEmpty() || sent == m_documentCreationsSent.cend())
        return false;
    const int groupId = *sent;
    forgetDocumentCreationSent(key);
    removeServerCopy(remoteId, groupId);
    return true;
}

// --- Applying server documents

bool RemoteDataStore::groupRemovalPending(unsigned long long remoteGroupId) const
{
    return remoteGroupId != 0
        && std::any_of(m_removedGroups.cbegin(), m_removedGroups.cend(),
            [remoteGroupId](
                const RemoteGroup &removed) { return removed.remoteId == remoteGroupId; });
}

bool RemoteDataStore::verifyDocumentUpdateRelationships(const QList<RemoteDocument> &documents)
{
    for (const RemoteDocument &remoteDocument : documents) {
        if (!remoteDocument.document)
            continue;
        // A group removed here whose removal is still to be sent: its documents are passed
        // over, or no run would get as far as sending it.
        if (groupRemovalPending(remoteDocument.remoteGroupId))
            continue;
        if (!m_groupsByRemoteId.value(remoteDocument.remoteGroupId, nullptr))
            return false;
        for (quint64 remoteFolderId : remoteDocument.folderIds) {
            if (!m_folderSyncMap || m_folderSyncMap->localId(remoteFolderId) == 0)
                return false;
        }
    }
    return true;
}

bool RemoteDataStore::processNewOrModifiedDocuments(const QList<RemoteDocument> &listed)
{
    if (!verifyDocumentUpdateRelationships(listed))
        return false;
    // Nothing from the server lands in a group removed here.
    QList<RemoteDocument> documents = listed;
    documents.removeIf([this](const RemoteDocument &remoteDocument) {
        return groupRemovalPending(remoteDocument.remoteGroupId);
    });

    SqlTransaction transaction(database());
    QElapsedTimer timer;
    timer.start();

    QList<RemoteDocument> newDocuments;
    QList<int> localIds;
    QList<Document::Pointer> serverCopies;
    // Documents created here whose creation reached the server although its answer did not.
    QSet<int> createdHere;
    QSet<int> foldersMovedHere;
    for (const RemoteDocument &remoteDocument : documents) {
        int localId = m_localToRemoteIdMap.key(remoteDocument.remoteId, 0);
        if (localId == 0) {
            if (m_removedDocuments.contains(remoteDocument.remoteId))
                continue; // removed here; the removal is still to be sent
            if (remoteDocument.status == RemoteEnums::ObjectUnchanged) {
                m_unknownDocumentIds.insert(remoteDocument.remoteId);
                continue;
            }
            if (!remoteDocument.document)
                continue; // nothing to add and nothing to find it by
            const QString uuid = remoteDocument.document->fieldValue<QString>(Document::UuidField);
            const Document::Pointer local = documentFromUuid(uuid);
            if (local)
                localId = localIdFromDocument(local);
            if (localId == 0) {
                // Made from here, and removed here before the answer to its creation came.
                if (!local && queueRemovalOfDocumentMadeMeanwhile(uuid, remoteDocument.remoteId))
                    continue;
                newDocuments.append(remoteDocument);
            } else {
                if (m_documentSyncStatus.value(localId) == RemoteEnums::ObjectCreated) {
                    forgetDocumentCreationSent(uuid);
                    createdHere.insert(localId);
                    // The server's folders are those sent with the creation: every difference
                    // is a later local move, to be kept and sent.
                    if (keepLocalFolders(localId, local, remoteDocument.folderIds))
                        foldersMovedHere.insert(localId);
                }
                linkLocalServerDocumentIds(localId, remoteDocument.remoteId);
            }
        }
        if (remoteDocument.status != RemoteEnums::ObjectModified)
            continue;
        m_unknownDocumentIds.remove(remoteDocument.remoteId);
        if (localId == 0 || !remoteDocument.document)
            continue;
        m_outOfDateDocumentIds.remove(remoteDocument.remoteId);
        localIds.append(localId);
        m_mergeDataMapper->recordVersion(localId, remoteDocument.version);
        serverCopies.append(remoteDocument.document);
    }

    const QSet<int> arrived = processNewDocuments(newDocuments);
    LOG_VERBOSE << "processNewOrModifiedDocuments() - processing new and finding modified took"
                << timer.restart() << "ms";
    LOG_STANDARD << "Received" << localIds.size() << "updated documents from server";

    startModificationBatch();
    QList<int> keptLocal;
    for (qsizetype i = 0; i < localIds.size(); ++i) {
        const Document::Pointer local = documentFromId(localIds.at(i));
        if (!local)
            continue;
        if (createdHere.contains(localIds.at(i))
            && keepLocalValues(localIds.at(i), local, serverCopies.at(i)))
            keptLocal.append(localIds.at(i));
        ServerDocumentChangesScope applying(&m_applyingServerChanges);
        mergeClientServerDocuments(serverCopies.at(i), local);
    }
    endModificationBatch();
    // What was edited here after the creation went out is still to be sent.
    for (int localId : std::as_const(keptLocal))
        markDocumentAsModified(localId);
    for (int localId : std::as_const(foldersMovedHere))
        markDocumentAsModified(localId);

    processDocumentFolderLinks(documents, arrived);
    forgetChangesTheServerHolds(
        documents, QSet<int>(keptLocal.cbegin(), keptLocal.cend()) + foldersMovedHere);
    LOG_VERBOSE << "processNewOrModifiedDocuments() - modifying documents locally took"
                << timer.elapsed() << "ms";
    return true;
}

void RemoteDataStore::forgetChangesTheServerHolds(
    const QList<RemoteDocument> &documents, const QSet<int> &stillToSend)
{
    // A document modified here whose server copy now holds every local change (an update that
    // reached the server before a kill or a lost answer): sending it again would only raise
    // its version there.
    for (const RemoteDocument &remoteDocument : documents) {
        if (remoteDocument.status != RemoteEnums::ObjectModified || !remoteDocument.document)
            continue;
        const int localId = m_localToRemoteIdMap.key(remoteDocument.remoteId, 0);
        if (localId == 0 || stillToSend.contains(localId) || !m_modifiedDocuments.contains(localId)
            || m_documentSyncStatus.value(localId) != RemoteEnums::ObjectModified)
            continue;
        const Document::Pointer local = documentFromId(localId);
        if (!local)
            continue;
        // Every field changed here holds the server's value; the files go by their own steps.
        const MergeDataMapper::Values baseValues = m_mergeDataMapper->fetchBaseValues(localId);
        const QHash<Document::Field, QVariant> localFields = local->fields();
        const QHash<Document::Field, QVariant> serverFields = remoteDocument.document->fields();
        const bool held = std::all_of(baseValues.cbegin(), baseValues.cend(),
            [&localFields, &serverFields](const auto &base) {
                return base.first != Document::FilesField
                    && Quillery::valueEquals(
                        localFields.value(base.first), serverFields.value(base.first));
            });
        if (!held)
            continue;
        QSet<int> serverFolders;
        for (quint64 remoteFolderId : remoteDocument.folderIds) {
            const int folderId = m_folderSyncMap ? m_folderSyncMap->localId(remoteFolderId) : 0;
            if (folderId != 0)
                serverFolders.insert(folderId);
        }
        const QList<int> localFolders = documentFolderIdList(local);
        if (QSet<int>(localFolders.cbegin(), localFolders.cend()) != serverFolders)
            continue;
        LOG_STANDARD << "document" << localId << "holds no change the server lacks";
        for (const auto &base : baseValues)
            m_mergeDataMapper->clearBaseValue(localId, base.first);
        markDocumentAsUnmodified(localId);
    }
}

void RemoteDataStore::reserveServerDocuments(qsizetype count)
{
    if (count <= 0)
        return;
    reserveDocuments(count);
    m_localToRemoteIdMap.reserve(m_localToRemoteIdMap.size() + count);
    m_documentSyncStatus.reserve(m_documentSyncStatus.size() + count);
    // The sets of the personal library and its entries would otherwise be rebuilt whenever
    // they double, each in one batch, several at once: hundreds of ms near 100,000 documents.
    // Other groups' documents are not known ahead; most documents are the library's.
    if (Group *library = m_groupsByRemoteId.value(0, nullptr))
        library->reserveDocuments(count);
}

bool RemoteDataStore::keepLocalValues(
    int localId, Document::Pointer local, Document::Pointer server)
{
    // The server's copy is the one this library sent; every difference is a later local edit.
    // Recording the server's value as the base makes the merge keep the local one.
    bool differs = false;
    const QHash<Document::Field, QVariant> localFields = local->fields();
    const QHash<Document::Field, QVariant> serverFields = server->fields();
    for (int f = Document::ConfirmedField; f <= Document::YearField; ++f) {
        const auto field = Document::Field(f);
        if (field == Document::ModifiedField || field == Document::FilesField)
            continue;
        const QVariant serverValue = serverFields.value(field);
        if (Quillery::valueEquals(localFields.value(field), serverValue))
            continue;
        m_mergeDataMapper->recordBaseValue(localId, field, serverValue);
        differs = true;
    }
    return differs;
}

bool RemoteDataStore::keepLocalFolders(
    int localId, Document::Pointer local, const QList<quint64> &serverFolderIds)
{
    QList<int> serverFolders;
    for (quint64 remoteFolderId : serverFolderIds) {
        const int folderId = m_folderSyncMap ? m_folderSyncMap->localId(remoteFolderId) : 0;
        if (folderId != 0)
            serverFolders.append(folderId);
    }
    m_mergeDataMapper->recordBaseFolders(localId, serverFolders);
    const QList<int> localFolders = documentFolderIdList(local);
    return QSet<int>(localFolders.cbegin(), localFolders.cend())
        != QSet<int>(serverFolders.cbegin(), serverFolders.cend());
}

QSet<int> RemoteDataStore::processNewDocuments(const QList<RemoteDocument> &documents)
{
    QSet<int> stored;
    if (documents.isEmpty())
        return stored;
    QHash<Group *, QList<Document::Pointer>> documentsByGroup;
    m_arrivingRemoteIds.reserve(documents.size());
    for (const RemoteDocument &remoteDocument : documents) {
        Group *group = m_groupsByRemoteId.value(remoteDocument.remoteGroupId, nullptr);
        LOG_ASSERT(group, continue);
        documentsByGroup[group].append(remoteDocument.document);
        m_arrivingRemoteIds.insert(remoteDocument.document.data(), remoteDocument.remoteId);
    }
    {
        // Storing them is no local edit.
        ServerDocumentChangesScope applying(&m_applyingServerChanges);
        for (auto it = documentsByGroup.cbegin(); it != documentsByGroup.cend(); ++it)
            it.key()->addDocuments(it.value());
    }
    m_arrivingRemoteIds.clear();

    stored.reserve(documents.size());
    for (const RemoteDocument &remoteDocument : documents) {
        const int localId = localIdFromDocument(remoteDocument.document);
        if (localId == 0) {
            LOG_STANDARD << "document" << remoteDocument.remoteId
                         << "from the server could not be stored";
            continue;
        }
        // Linked as it was stored; one stored otherwise (an earlier copy of the same
        // document in this batch) is linked here.
        if (remoteDocument.remoteId != 0
            && m_localToRemoteIdMap.value(localId, 0) == remoteDocument.remoteId)
            stored.insert(localId);
        else
            linkLocalServerDocumentIds(localId, remoteDocument.remoteId);
        m_mergeDataMapper->recordVersion(localId, remoteDocument.version);
    }
    return stored;
}

bool RemoteDataStore::mergeClientServerDocuments(Document::Pointer server, Document::Pointer local)
{
    DocumentMerger merger(m_mergeDataMapper.get());
    const int localId = localIdFromDocument(local);
    const bool mergeFiles = shouldTransferFiles(local, UploadAttachments);
    // The files removed here since the last synchronisation: in the base, no longer here.
    QSet<QString> removedHere;
    if (mergeFiles) {
        QSet<QString> here;
        for (const DocumentFile &file : local->files())
            here.insert(file.hash().toLower());
        for (const auto &base : m_mergeDataMapper->fetchBaseValues(localId)) {
            if (base.first != Document::FilesField)
                continue;
            for (const DocumentFile &file : base.second.value<QList<DocumentFile>>()) {
                if (!here.contains(file.hash().toLower()))
                    removedHere.insert(file.hash().toLower());
            }
        }
    }
    const DocumentMerger::MergeResult result = merger.merge(localId, local, server, mergeFiles);
    if (!removedHere.isEmpty()) {
        // A removal whose answer came from another copy of the document (one the web removed,
        // this one sent again from another computer) left this copy's file in place: marked
        // removed, it goes to this copy too; else the two would differ for good.
        QList<DocumentFile> files = local->files();
        QSet<QString> here;
        for (const DocumentFile &file : std::as_const(files))
            here.insert(file.hash().toLower());
        bool marked = false;
        for (DocumentFile file : server->files()) {
            const QString hash = file.hash().toLower();
            if (!removedHere.contains(hash) || here.contains(hash) || file.remoteFileState() != 1)
                continue;
            file.setUnlinked(true);
            files.append(file);
            here.insert(hash);
            marked = true;
        }
        if (marked)
            local->setFiles(files);
    }
    // Whether a file may be downloaded is the server's to say, and the comparison of file lists
    // leaves it out: a file on both sides takes the server's flag whatever the merge found, and
    // whether or not the files are merged here.
    local->takeDownloadRestrictions(server->files());
    return result.conflicts.isEmpty();
}

void RemoteDataStore::saveRemoteDocuments(const QList<RemoteDocument> &documents)
{
    for (const RemoteDocument &remoteDocument : documents) {
        LOG_ASSERT(remoteDocument.isValid(), return );
        LOG_ASSERT(remoteDocument.groupIsValid(), return );
        const Document::Pointer document = documentForRemoteDocument(remoteDocument);
        Group *group = document ? document->group() : nullptr;
        if (!group)
            group = m_groupsByRemoteId.value(remoteDocument.remoteGroupId, nullptr);
        if (!group) {
            LOG_STANDARD << "no group for document" << remoteDocument.localId
                         << remoteDocument.remoteId << "; no sync row written";
            continue;
        }
        DocumentMapper::SyncData syncData;
        syncData.documentId = remoteDocument.localId;
        syncData.remoteId = remoteDocument.remoteId;
        syncData.groupId = m_groups.key(group, 0);
        syncData.status = remoteDocument.status;
        (void)documentMapper()->saveSyncInfo(syncData);
    }
    m_pushSyncTimer->scheduleUpdate();
}

void RemoteDataStore::updateRemoteDocumentPayloads(QList<RemoteDocument> *documents)
{
    for (RemoteDocument &remoteDocument : *documents) {
        LOG_ASSERT(remoteDocument.localId != 0, continue);
        remoteDocument.document = documentFromId(remoteDocument.localId);
        LOG_ASSERT(remoteDocument.document, continue);
        LOG_ASSERT(m_remoteGroupMap.contains(remoteDocument.document->group()), continue);
        remoteDocument.remoteGroupId
            = m_remoteGroupMap.value(remoteDocument.document->group()).remoteId;
        remoteDocument.folderIds.clear();
        for (Folder *folder : remoteDocument.document->folders()) {
            const quint64 remoteFolderId
                = m_folderSyncMap ? m_folderSyncMap->serverId(idFromFolder(folder)) : 0;
            LOG_ASSERT(remoteFolderId, continue);
            remoteDocument.folderIds.append(remoteFolderId);
        }
        remoteDocument.version = m_mergeDataMapper->fetchVersion(remoteDocument.localId);
    }
}

void RemoteDataStore::fetchRemoteDocument(quint64 remoteId)
{
    fetchRemoteDocumentHelper(QString::number(remoteId));
}

void RemoteDataStore::fetchRemoteDocument(quint64 first, quint64 second)
{
    fetchRemoteDocumentHelper(QString::number(first) + u':' + QString::number(second));
}

void RemoteDataStore::fetchRemoteDocumentHelper(const QString &key)
{
    QMultiMap<QString, QString> urns;
    urns.insert(u"quillery-id"_s, key);
    auto *action = new FetchUnknownDocumentsSyncAction(this, m_syncQueue);
    action->setDocumentsProxy(m_documentsProxy);
    action->setSpecificUrnsToLookup(urns);
    action->setDeleteOnSyncFinish(true);
    m_syncQueue->enqueue(action);
    m_syncQueue->startSync();
}

void RemoteDataStore::debugPrintDocuments(const QList<RemoteDocument> &documents)
{
    const auto changed
        = std::count_if(documents.cbegin(), documents.cend(), [](const RemoteDocument &document) {
              return document.status != RemoteEnums::ObjectUnchanged;
          });
    LOG_STANDARD << "Retrieved" << documents.size() << "documents from server." << changed
                 << "changed since last sync";
}

// --- Server removals and folder links

void RemoteDataStore::getRemovedDocumentRemoteIds(
    const QList<RemoteDocument> &listed, QSet<quint64> *removed)
{
    removed->clear();
    // One pass over each side: with an account of many documents both hold them all.
    QSet<quint64> listedIds;
    listedIds.reserve(listed.size());
    for (const RemoteDocument &remoteDocument : listed) {
        listedIds.insert(remoteDocument.remoteId);
        LOG_ASSERT(remoteDocument.remoteId, continue);
    }
    const QHash<int, quint64> &linked = m_localToRemoteIdMap.pairs();
    for (auto it = linked.cbegin(); it != linked.cend(); ++it) {
        if (!listedIds.contains(it.value()))
            removed->insert(it.value());
    }
}

int RemoteDataStore::processRemovedDocuments(const QSet<quint64> &remoteIds)
{
    QElapsedTimer timer;
    timer.start();
    // Removals of several groups and the documents kept below share one commit.
    SqlTransaction transaction(database());

    QList<int> localIds;
    int kept = 0;
    // Notes go with their document: removing it locally would take their unsent edits along.
    const QSet<int> annotated = !remoteIds.isEmpty() && m_annotationSyncEngine
        ? m_annotationSyncEngine->documentsWithUnsentChanges()
        : QSet<int>();
    for (quint64 remoteId : remoteIds) {
        if (m_removedDocuments.contains(remoteId))
            continue; // removed here too; the remove step still sends it
        LOG_ASSERT(m_localToRemoteIdMap.containsValue(remoteId), continue);
        const int localId = m_localToRemoteIdMap.key(remoteId);
        const RemoteEnums::RemoteStatusType status
            = m_documentSyncStatus.value(localId, RemoteEnums::ObjectUnchanged);
        if (status == RemoteEnums::ObjectCreated)
            continue;
        const bool unsent = status == RemoteEnums::ObjectModified || annotated.contains(localId)
            || hasUnsentFiles(localId);
        if (unsent && keepRemovedDocument(localId, remoteId)) {
            ++kept;
            continue;
        }
        localIds.append(localId);
    }

    QHash<Group *, QList<Document::Pointer>> documentsByGroup;
    QList<quint64> forgotten;
    for (int localId : std::as_const(localIds)) {
        const Document::Pointer document = documentFromId(localId);
        LOG_ASSERT(document, continue);
        LOG_ASSERT(document->group(), continue);
        documentsByGroup[document->group()].append(document);
        LOG_ASSERT(m_localToRemoteIdMap.containsKey(localId), continue);
        forgotten.append(m_localToRemoteIdMap.value(localId));
    }
    LOG_VERBOSE << "marking for removal took" << timer.restart() << "ms";

    for (auto it = documentsByGroup.cbegin(); it != documentsByGroup.cend(); ++it)
        it.key()->removeDocuments(it.value());
    LOG_VERBOSE << "removing from groups took" << timer.restart() << "ms";

    for (quint64 remoteId : std::as_const(forgotten)) {
        m_removedDocuments.remove(remoteId);
        (void)documentMapper()->removeSyncInfoByRemoteId(remoteId);
    }
    LOG_VERBOSE << "removing remote id data took" << timer.elapsed() << "ms";
    return kept;
}

bool RemoteDataStore::keepRemovedDocument(int localId, quint64 remoteId)
{
    const Document::Pointer document = documentFromId(localId);
    if (!document || !document->group() || !canSyncChangesInGroup(document->group()))
        return false;
    // Changes not yet sent would go with the document: it goes back to the server as new.
    LOG_STANDARD << "document" << localId << "removed on the server as" << remoteId
                 << "has unsent changes; it is kept and created again";
    // Transfers queued under the old server id have no document on the server to go to.
    const auto ofRemovedCopy
        = [remoteId](const RemoteFile &file) { return file.documentId == remoteId; };
    m_filesToUpload.removeIf(ofRemovedCopy);
    m_filesToDownload.removeIf(ofRemovedCopy);
    m_filesToUnlink.removeIf(ofRemovedCopy);
    removeFilesFromUnlinkQueue(remoteId);

    m_localToRemoteIdMap.removeKey(localId);
    m_modifiedDocuments.remove(localId);
    m_documentSyncStatus.insert(localId, RemoteEnums::ObjectCreated);
    m_createdDocuments.insert(localId);
    (void)documentMapper()->updateSyncStatus(localId, 0, RemoteEnums::ObjectCreated);
    m_mergeDataMapper->deleteMergeData(localId);

    // The server's copies of the files went with its document: they are all sent again once
    // the document is back, and those removed here have nothing left to remove there. A file
    // that never came here went with them: nobody can fetch it any more.
    const QList<DocumentFile> files = document->files();
    QList<DocumentFile> local;
    local.reserve(files.size());
    for (DocumentFile file : files) {
        if (file.isUnlinked() || file.localFile().isEmpty())
            continue;
        file.setRemoteFile(QUrl());
        local.append(file);
    }
    if (local != files) {
        ServerDocumentChangesScope applying(&m_applyingServerChanges);
        document->setFiles(local);
    }
    if (m_annotationSyncEngine)
        m_annotationSyncEngine->documentRecreated(localId);
    m_pushSyncTimer->scheduleUpdate();
    return true;
}

bool RemoteDataStore::hasUnsentFiles(int localId) const
{
    const Document::Pointer document = documentFromId(localId);
    if (!document || !shouldTransferFiles(document, UploadAttachments))
        return false;
    QList<DocumentFile> candidates;
    const QList<DocumentFile> files = document->files();
    for (DocumentFile file : files) {
        if (file.isUnlinked() || file.remoteFileState() == 1)
            continue;
        file.updateStatus();
        if (file.localFileState() == 1)
            candidates.append(file);
    }
    if (candidates.isEmpty())
        return false;
    // A file stays out of the base of the attachments until its upload is confirmed; without a
    // base every file is on the server, waiting only for the listing that gives its address.
    const MergeDataMapper::Values values = m_mergeDataMapper->fetchBaseValues(localId);
    const auto base = std::find_if(values.cbegin(), values.cend(),
        [](const auto &value) { return value.first == Document::FilesField; });
    if (base == values.cend())
        return false;
    QSet<QString> sent;
    const QList<DocumentFile> baseFiles = base->second.value<QList<DocumentFile>>();
    for (const DocumentFile &file : baseFiles)
        sent.insert(file.hash().toLower());
    return std::any_of(candidates.cbegin(), candidates.cend(),
        [&sent](const DocumentFile &file) { return !sent.contains(file.hash().toLower()); });
}

void RemoteDataStore::processDocumentFolderLinks(
    const QList<RemoteDocument> &documents, const QSet<int> &arrived)
{
    DocumentMerger merger(m_mergeDataMapper.get());
    for (const RemoteDocument &remoteDocument : documents) {
        if (remoteDocument.status == RemoteEnums::ObjectUnchanged
            || m_removedDocuments.contains(remoteDocument.remoteId))
            continue;
        const Document::Pointer document = documentFromRemoteId(remoteDocument.remoteId);
        if (!document)
            continue; // never linked: an earlier step failed to store it
        ServerDocumentChangesScope applying(&m_applyingServerChanges);
        const int localId = localIdFromDocument(document);
        const bool deletionPending = document->fieldValue<bool>(Document::DeletionPendingField);

        const QList<Folder *> formerFolders = document->folders();
        QList<int> localFolderIds;
        for (Folder *folder : formerFolders) {
            const int folderId = idFromFolder(folder);
            LOG_ASSERT(folderId, continue);
            localFolderIds.append(folderId);
        }
        QList<int> serverFolderIds;
        for (quint64 remoteFolderId : remoteDocument.folderIds) {
            const int folderId = m_folderSyncMap ? m_folderSyncMap->localId(remoteFolderId) : 0;
            LOG_ASSERT(folderId, continue);
            serverFolderIds.append(folderId);
        }

        const bool isNew = arrived.contains(localId);
        const QList<int> merged = isNew
            ? mergeSets(QList<int>(), localFolderIds, serverFolderIds)
            : merger.mergeFolderLinks(localId, localFolderIds, serverFolderIds);
        QSet<Folder *> keep;
        for (int folderId : merged) {
            Folder *folder = folderFromId(folderId);
            LOG_ASSERT(folder, continue);
            keep.insert(folder);
            if (!document->folders().contains(folder))
                document->addToFolder(folder);
        }
        for (Folder *folder : formerFolders) {
            if (!keep.contains(folder))
                document->removeFromFolder(folder);
        }

        // Links the merge keeps against the server's are changes made here that the document
        // must carry there (those to a folder removed on the server and kept for changes of its
        // own): a document without other changes would keep them here only.
        if (!isNew && !m_modifiedDocuments.contains(localId)
            && QSet<int>(merged.cbegin(), merged.cend())
                != QSet<int>(serverFolderIds.cbegin(), serverFolderIds.cend())) {
            markDocumentAsModified(localId);
        }

        // A document stored just now has no base folders to replace. With local changes still
        // to be sent, the base is what the server holds now: the next merge then tells a later
        // server change from the local ones, which stay changes against it.
        if (m_modifiedDocuments.contains(localId))
            m_mergeDataMapper->recordBaseFolders(localId, serverFolderIds);
        else if (!(isNew && document->folders().isEmpty()))
            m_mergeDataMapper->recordBaseFolders(localId, documentFolderIdList(document));
        if (document->fieldValue<bool>(Document::DeletionPendingField) != deletionPending)
            document->setFieldValue(Document::DeletionPendingField, deletionPending);
    }
}

QList<int> RemoteDataStore::sentFolderIdList(Document::Pointer document)
{
    if (!document)
        return {};
    QList<int> folderIds = documentFolderIdList(document);
    folderIds.removeIf([this](int folderId) {
        return !m_folderSyncMap || m_folderSyncMap->serverId(folderId) == 0;
    });
    return folderIds;
}

QList<int> RemoteDataStore::documentFolderIdList(Document::Pointer document)
{
    QList<int> folderIds;
    const QList<Folder *> folders = document->folders();
    folderIds.reserve(folders.size());
    for (Folder *folder : folders)
        folderIds.append(idFromFolder(folder));
    return folderIds;
}
