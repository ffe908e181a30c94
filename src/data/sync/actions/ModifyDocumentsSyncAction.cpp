/*
 * Pushes local document edits in a loop that the server's answers drive. start() sends one batch;
 * each confirmed batch is applied to the store and followed by the next, until no modified
 * document is left that may be sent. Two counters per document steer this: m_sendCounts keeps an
 * unconfirmed document from going round for ever, and m_sentEditCounts tells whether the user
 * edited a document while its answer was on the way. The set of modified ids belongs to the store,
 * and a document leaves it here only through a confirmation.
 */
#include "ModifyDocumentsSyncAction.h"

#include <data/records/Group.h>
#include <data/store/MergeDataMapper.h>
#include <data/sync/RemoteDataStore.h>
#include <data/sync/SyncDriver.h>
#include <data/sync/SynchronizeJob.h>

#include <remote/RemoteDocumentsProxy.h>
#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>

ModifyDocumentsSyncAction::ModifyDocumentsSyncAction(RemoteDataStore *store, SyncDriver *driver)
    : SyncAction(store, driver, SynchronizeJob::ModifyDocuments)
    , m_store(store)
{
}

void ModifyDocumentsSyncAction::setDocumentsProxy(RemoteDocumentsProxy *proxy)
{
    // The stored connections are cut before new ones are made, so a replaced proxy can no longer
    // report here and setting the same one twice does not deliver each answer twice. Null leaves
    // the step without a proxy.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (proxy) {
        m_connections << connect(proxy, &RemoteDocumentsProxy::updated, this,
            &ModifyDocumentsSyncAction::documentsModified);
        m_connections << connect(proxy, &RemoteDocumentsProxy::updateFailed, this,
            &ModifyDocumentsSyncAction::documentsModifiedError);
    }
    m_documentsProxy = proxy;
}

void ModifyDocumentsSyncAction::start()
{
    m_skippedCount = 0;
    // A document given up in an earlier run gets its full number of sends again. m_sentEditCounts
    // is left alone, because an answer that arrives late is still compared with it.
    m_sendCounts.clear();
    m_lastBatch.clear();
    sendModifiedDocumentsBatch();
}

void ModifyDocumentsSyncAction::sendModifiedDocumentsBatch()
{
    if (!inProgress())
        return;
    const QSet<int> &modified = m_store->m_modifiedDocumentIds;
    if (m_skippedCount == modified.size()) {
        m_driver->actionDone(this);
        return;
    }
    SynchronizeJob *job = m_driver->syncJob();
    // The total is set here only until something has been confirmed; from then on
    // documentsModified() keeps it up to date.
    if (job && job->currentActionCompleted() == 0)
        job->setCurrentActionProgress(0, int(modified.size()));
    m_store->m_dataTransferred = true;

    QList<int> batch;
    // The loop walks a copy, which is cheap through implicit sharing: if a store call changed the
    // set itself, iterators into it would become invalid.
    const QSet<int> ids = modified;
    for (int id : ids) {
        if (batch.size() >= RemoteDataStore::BATCH_SIZE)
            break;
        // Sent before in this step and never confirmed: it waits for the next run.
        if (m_sendCounts.value(id) >= MaxSendsPerDocument)
            continue;
        const Document::Pointer document = m_store->documentFromLocalId(id);
        if (!document)
            continue;
        if (m_store->canSyncChangesInGroup(document->group()))
            batch.append(id);
        else
            ++m_skippedCount;
    }
    // What remains has used up its sends, has no local document or may not be synchronised in its
    // group. That ends the step as done, not as failed, and those documents stay modified for a
    // later run.
    if (batch.isEmpty()) {
        m_driver->actionDone(this);
        return;
    }
    LOG_ASSERT(m_documentsProxy, m_driver->actionFailed(this, ApiError()); return );

    QList<RemoteDocument> records;
    records.reserve(batch.size());
    for (int id : std::as_const(batch))
        records.append(m_store->createRemoteDocument(id));
    m_store->updateRemoteDocumentPayloads(&records);
    // Both counts are recorded before update() is called, so they are in place whenever the answer
    // comes, and an edit made after this point shows as a different edit count.
    for (int id : std::as_const(batch)) {
        ++m_sendCounts[id];
        m_sentEditCounts.insert(id, m_store->documentEditCount(id));
    }
    m_lastBatch = batch;
    m_documentsProxy->update(records);
}

void ModifyDocumentsSyncAction::applyModifiedDocuments(const QList<RemoteDocument> &documents)
{
    SqlTransaction transaction(m_store->database());
    for (const RemoteDocument &record : documents) {
        LOG_ASSERT(record.remoteId, continue);
        // 0 stands for a server id that has no local document; such a record is passed over.
        const int localId = m_store->m_localToRemoteIdMap.key(record.remoteId, 0);
        if (localId == 0)
            continue;
        // Edited after it went out: the server holds the version sent. The document stays
        // modified and its merge base as it was, so the next push sends the edit.
        const auto sent = m_sentEditCounts.constFind(localId);
        // Sent at edit count 4 and still at 4, the document is confirmed in full below; at 5 by
        // now, only the version is recorded and it stays modified. A document without a recorded
        // count is taken as unedited.
        if (sent != m_sentEditCounts.constEnd() && *sent != m_store->documentEditCount(localId)) {
            m_store->m_mergeDataMapper->recordVersion(localId, record.version);
            continue;
        }
        m_store->m_mergeDataMapper->clearBaseValues(localId, MergeDataMapper::AllFieldsExceptFiles);
        m_store->m_mergeDataMapper->recordBaseFolders(
            localId, m_store->documentFolderIdList(m_store->documentFromLocalId(localId)));
        m_store->m_mergeDataMapper->recordVersion(localId, record.version);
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
        // With 120 modified documents and 50 confirmed first, completed is 50 and 70 remain in the
        // set, so the total stays 120. Documents edited meanwhile remain in the set and raise the
        // total.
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
        for (int id : std::as_const(m_lastBatch))
            --m_sendCounts[id];
        m_store->m_dataTransferred = false;
        const QList<quint64> ids = error.documentIdList();
        // Replaces the ids of an earlier refusal instead of adding to them.
        m_store->m_outOfDateRemoteIds = QSet<quint64>(ids.cbegin(), ids.cend());
        m_driver->restartSync(this);
        return;
    }
    // Nothing has been unmarked for the failed batch, so its documents are still modified and go
    // out again in a later run.
    m_driver->actionFailed(this, error);
}
