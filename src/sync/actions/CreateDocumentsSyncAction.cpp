#include "CreateDocumentsSyncAction.h"

#include <data/records/DocumentFile.h>
#include <data/records/Group.h>
#include <data/store/MergeDataMapper.h>
#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>
#include <sync/SynchronizeJob.h>

#include <quillery/Uuid.h>
#include <remote/RemoteDocumentsProxy.h>
#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>

#include <QSet>

namespace {

// UUIDs as the server and the library may write them: with or without braces, any case.
QString comparableUuid(QString uuid)
{
    uuid = uuid.trimmed().toLower();
    if (uuid.startsWith(u'{') && uuid.endsWith(u'}'))
        uuid = uuid.mid(1, uuid.size() - 2);
    return uuid;
}

} // namespace

CreateDocumentsSyncAction::CreateDocumentsSyncAction(RemoteDataStore *store, SyncDriver *driver)
    : SendDocumentsSyncAction(store, driver, SynchronizeJob::CreateDocuments)
{
}

QList<QMetaObject::Connection> CreateDocumentsSyncAction::connectDocumentsProxy(
    RemoteDocumentsProxy *proxy)
{
    return { connect(proxy, &RemoteDocumentsProxy::created, this,
                 &CreateDocumentsSyncAction::documentsCreated),
        connect(proxy, &RemoteDocumentsProxy::createFailed, this,
            &CreateDocumentsSyncAction::documentsCreatedError) };
}

void CreateDocumentsSyncAction::sendRecords(const QList<RemoteDocument> &records)
{
    QHash<QString, int> uuidGroups;
    for (const RemoteDocument &record : records) {
        if (!record.document)
            continue;
        const QString uuid = record.document->fieldValue<QString>(Document::UuidField);
        const int groupId = m_store->localGroupIdForDocument(record.localId);
        m_sentByUuid.insert(comparableUuid(uuid), { record.localId, groupId });
        uuidGroups.insert(uuid, groupId);
    }
    m_store->rememberDocumentCreationsSent(uuidGroups);
    m_documentsProxy->create(records);
}

void CreateDocumentsSyncAction::setSpecificDocumentsToCreate(
    const QList<Document::Pointer> &documents)
{
    m_specificDocuments = documents;
}

void CreateDocumentsSyncAction::start()
{
    resetSends();
    m_sentByUuid.clear();
    m_clashResends = 0;
    if (m_specificDocuments.isEmpty()) {
        sendAddedDocuments();
        return;
    }
    QList<int> ids;
    for (const Document::Pointer &document : std::as_const(m_specificDocuments))
        ids.append(m_store->localIdFromDocument(document));
    sendAddedDocumentsBatch(ids);
}

void CreateDocumentsSyncAction::reportProgress(int completed, int total)
{
    if (SynchronizeJob *job = m_driver->syncJob())
        job->setCurrentActionProgress(completed, total);
}

void CreateDocumentsSyncAction::finish()
{
    m_clashRestartListing = -1;
    m_driver->actionDone(this);
}

void CreateDocumentsSyncAction::fail(const ApiError &error)
{
    m_clashRestartListing = -1;
    m_driver->actionFailed(this, error);
}

void CreateDocumentsSyncAction::sendAddedDocuments()
{
    if (!inProgress())
        return;
    m_store->m_documentsToCreate = m_store->m_addedDocumentIds.values();
    if (m_store->m_addedDocumentIds.isEmpty()) {
        finish();
        return;
    }
    m_store->m_dataTransferred = true;
    reportProgress(0, int(m_store->m_addedDocumentIds.size()));
    m_skippedIds.clear();
    sendAddedDocumentsBatch(QList<int>(m_store->m_documentsToCreate));
}

void CreateDocumentsSyncAction::sendAddedDocumentsBatch()
{
    sendAddedDocumentsBatch(QList<int>(m_store->m_documentsToCreate));
}

void CreateDocumentsSyncAction::sendAddedDocumentsBatch(const QList<int> &ids)
{
    if (!inProgress())
        return;
    const QList<int> batch = nextBatch(ids);
    if (batch.isEmpty()) {
        finish();
        return;
    }
    LOG_ASSERT(m_documentsProxy, fail(ApiError()); return );
    sendBatch(batch);
}

void CreateDocumentsSyncAction::applyCreatedDocuments(const QList<RemoteDocument> &documents)
{
    SqlTransaction transaction(m_store->database());
    for (const RemoteDocument &record : documents) {
        Document::Pointer document = m_store->documentForRemoteDocument(record);
        if (!document)
            document = record.document;
        if (!document)
            continue;
        const QString uuid = document->fieldValue<QString>(Document::UuidField);
        LOG_ASSERT(!uuid.isEmpty(), continue);
        m_store->forgetDocumentCreationSent(uuid);
        const Document::Pointer local = m_store->documentFromUuid(uuid);
        if (!local) {
            // Removed here while its creation was on its way: the server's copy goes as well,
            // or the next listing would bring the document back.
            const Sent sent = m_sentByUuid.value(comparableUuid(uuid));
            if (sent.localId != 0 && !m_store->documentFromLocalId(sent.localId)
                && record.remoteId != 0)
                m_store->removeServerCopy(record.remoteId, sent.groupId);
            continue;
        }
        const int localId = m_store->idFromDocument(local);
        if (localId == 0 || record.remoteId == 0)
            continue;
        // Edited after it went out: the server holds the version sent, not this one. Links to
        // folders not yet on the server did not go out either: they wait for the folders.
        const bool edited = editedSinceSent(localId);
        const QList<int> sentFolders = m_store->sentFolderIdList(local);
        const bool linksWait = sentFolders.size() != local->folders().size();
        m_store->linkLocalServerDocumentIds(localId, record.remoteId, edited || linksWait);
        // The next edit goes out against it; without one, a push run would have none to send.
        if (!record.version.isEmpty())
            m_store->m_mergeDataMapper->recordVersion(localId, record.version);
        // A new document records no base values: the edits made since it went out would
        // otherwise count as unchanged here, and the server's version would replace them.
        if (edited) {
            rebaseOnSentCopy(localId);
        } else {
            forgetSentCopy(localId);
            m_store->m_mergeDataMapper->recordBaseFolders(localId, sentFolders);
        }
        m_store->m_mergeDataMapper->recordBaseValue(
            localId, Document::FilesField, QVariant::fromValue(QList<DocumentFile>()));
    }
}

void CreateDocumentsSyncAction::documentsCreated(const QList<RemoteDocument> &documents)
{
    // A late answer still says which documents the server now holds: linking them keeps the
    // next run from sending them again. Only the running step goes on.
    applyCreatedDocuments(documents);
    if (!inProgress())
        return;
    if (onlySkippedLeft(m_store->m_documentsToCreate)) {
        finish();
        return;
    }
    if (SynchronizeJob *job = m_driver->syncJob()) {
        reportProgress(
            job->currentActionCompleted() + RemoteDataStore::BATCH_SIZE, job->currentActionTotal());
    }
    sendAddedDocumentsBatch();
}

int CreateDocumentsSyncAction::renewClashingUuids(const QStringList &clashingUuids)
{
    QSet<QString> clashing;
    for (const QString &uuid : clashingUuids)
        clashing.insert(comparableUuid(uuid));

    QList<int> renew;
    for (int id : std::as_const(m_store->m_documentsToCreate)) {
        const Document::Pointer document = m_store->documentFromLocalId(id);
        if (document
            && clashing.contains(
                comparableUuid(document->fieldValue<QString>(Document::UuidField))))
            renew.append(id);
    }
    // The server named none that is pending here: the documents of the refused batch.
    if (renew.isEmpty())
        renew = m_store->m_documentsToCreate.mid(0, RemoteDataStore::BATCH_SIZE);

    SqlTransaction transaction(m_store->database());
    int renewed = 0;
    for (int id : std::as_const(renew)) {
        const Document::Pointer document = m_store->documentFromLocalId(id);
        if (!document)
            continue;
        const QString oldUuid = document->fieldValue<QString>(Document::UuidField);
        // The server's document of that UUID is another one, not a creation of ours.
        m_store->forgetDocumentCreationSent(oldUuid);
        document->setFieldValue(Document::UuidField, Quillery::Uuid::createUuid().toString());
        const QString newUuid = document->fieldValue<QString>(Document::UuidField);
        LOG_STANDARD << "changed document UUID from" << oldUuid << "to" << newUuid;
        ++renewed;
    }
    return renewed;
}

void CreateDocumentsSyncAction::documentsCreatedError(const ApiError &error)
{
    if (!inProgress())
        return;
    if (error.errorType() != ApiError::UUIDCLASH) {
        fail(error);
        return;
    }
    // The refused request created nothing: its documents have not been sent.
    unsendLastBatch();

    // The clash may be a creation of ours whose answer was lost: a listing links it by UUID.
    const int listings = m_store->documentListingCount();
    if (m_clashRestartListing < 0 || m_clashRestartListing == listings) {
        LOG_STANDARD << "UUID clash on" << error.uuidList().size()
                     << "new documents; listing the documents again";
        m_clashRestartListing = listings;
        m_driver->restartSync(this);
        return;
    }
    if (m_clashResends >= MaxClashResends) {
        LOG_STANDARD << "UUID clashes remain after" << m_clashResends << "new UUIDs";
        fail(error);
        return;
    }
    ++m_clashResends;
    if (renewClashingUuids(error.uuidList()) == 0) {
        fail(error);
        return;
    }
    sendAddedDocumentsBatch();
}
