#include "ModifyDocumentsSyncAction.h"

#include <data/records/Group.h>
#include <data/store/MergeDataMapper.h>
#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>
#include <sync/SynchronizeJob.h>

#include <remote/RemoteDocumentsProxy.h>
#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>

ModifyDocumentsSyncAction::ModifyDocumentsSyncAction(RemoteDataStore *store, SyncDriver *driver)
    : SendDocumentsSyncAction(store, driver, SynchronizeJob::ModifyDocuments)
{
}

QList<QMetaObject::Connection> ModifyDocumentsSyncAction::connectDocumentsProxy(
    RemoteDocumentsProxy *proxy)
{
    return { connect(proxy, &RemoteDocumentsProxy::updated, this,
                 &ModifyDocumentsSyncAction::documentsModified),
        connect(proxy, &RemoteDocumentsProxy::updateFailed, this,
            &ModifyDocumentsSyncAction::documentsModifiedError) };
}

void ModifyDocumentsSyncAction::sendRecords(const QList<RemoteDocument> &records)
{
    m_documentsProxy->update(records);
}

void ModifyDocumentsSyncAction::start()
{
    resetSends();
    // A document whose conflict the user has not resolved keeps the server's value only as its
    // conflict value: sending the local one would overwrite it on the server, and the server's
    // acceptance would clear it here. It waits for a run that offers the resolution.
    const QSet<int> &modified = m_store->m_modifiedDocumentIds;
    const QList<int> conflicting = m_store->m_mergeDataMapper->documentsWithConflicts();
    for (int id : conflicting) {
        if (modified.contains(id))
            m_skippedIds.insert(id);
    }
    if (!m_skippedIds.isEmpty())
        LOG_STANDARD << m_skippedIds.size() << "documents with unresolved conflicts are not sent";
    sendModifiedDocumentsBatch();
}

void ModifyDocumentsSyncAction::sendModifiedDocumentsBatch()
{
    if (!inProgress())
        return;
    const QSet<int> &modified = m_store->m_modifiedDocumentIds;
    if (onlySkippedLeft(modified)) {
        m_driver->actionDone(this);
        return;
    }
    SynchronizeJob *job = m_driver->syncJob();
    if (job && job->currentActionCompleted() == 0)
        job->setCurrentActionProgress(0, int(modified.size()));
    m_store->m_dataTransferred = true;

    // A copy: the set may change while it is read.
    const QList<int> batch = nextBatch(QSet<int>(modified));
    if (batch.isEmpty()) {
        m_driver->actionDone(this);
        return;
    }
    LOG_ASSERT(m_documentsProxy, m_driver->actionFailed(this, ApiError()); return );
    sendBatch(batch);
}

void ModifyDocumentsSyncAction::applyModifiedDocuments(const QList<RemoteDocument> &documents)
{
    SqlTransaction transaction(m_store->database());
    for (const RemoteDocument &record : documents) {
        LOG_ASSERT(record.remoteId, continue);
        const int localId = m_store->m_localToRemoteIdMap.key(record.remoteId, 0);
        if (localId == 0)
            continue;
        // Edited after it went out: the server holds the version sent. The document stays
        // modified, merged against the version sent until the next push sends the edit.
        if (editedSinceSent(localId)) {
            m_store->m_mergeDataMapper->recordVersion(localId, record.version);
            rebaseOnSentCopy(localId);
            continue;
        }
        forgetSentCopy(localId);
        const Document::Pointer document = m_store->documentFromLocalId(localId);
        const QList<int> sentFolders = m_store->sentFolderIdList(document);
        m_store->m_mergeDataMapper->clearBaseValues(localId, MergeDataMapper::AllFieldsExceptFiles);
        m_store->m_mergeDataMapper->recordBaseFolders(localId, sentFolders);
        m_store->m_mergeDataMapper->recordVersion(localId, record.version);
        // Links to folders not yet on the server did not go out: they wait for the folders.
        if (!document || sentFolders.size() == document->folders().size())
            m_store->markDocumentAsUnmodified(localId);
    }
}

void ModifyDocumentsSyncAction::documentsModified(const QList<RemoteDocument> &documents)
{
    // A late answer still records what the server confirmed; only the running step goes on.
    applyModifiedDocuments(documents);
    if (!inProgress())
        return;
    SynchronizeJob *job = m_driver->syncJob();
    if (!m_driver->pendingCancel() && job) {
        const int completed = job->currentActionCompleted() + int(documents.size());
        job->setCurrentActionProgress(
            completed, completed + int(m_store->m_modifiedDocumentIds.size()));
    }
    sendModifiedDocumentsBatch();
}

void ModifyDocumentsSyncAction::documentsModifiedError(const ApiError &error)
{
    if (error.errorType() == ApiError::OUTOFDATE) {
        // The named documents changed on the server: the restarted run fetches and merges
        // them before they are sent again.
        unsendLastBatch();
        m_store->m_dataTransferred = false;
        const QList<quint64> ids = error.documentIdList();
        m_store->m_outOfDateRemoteIds = QSet<quint64>(ids.cbegin(), ids.cend());
        m_driver->restartSync(this);
        return;
    }
    m_driver->actionFailed(this, error);
}
