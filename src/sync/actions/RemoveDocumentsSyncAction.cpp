#include "RemoveDocumentsSyncAction.h"

#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/SharedGroup.h>
#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>
#include <sync/SynchronizeJob.h>

#include <remote/RemoteDocumentsProxy.h>
#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>

using namespace Qt::StringLiterals;

RemoveDocumentsSyncAction::RemoveDocumentsSyncAction(RemoteDataStore *store, SyncDriver *driver)
    : SyncAction(store, driver, SynchronizeJob::RemoveDocuments)
    , m_store(store)
{
}

void RemoveDocumentsSyncAction::setDocumentsProxy(RemoteDocumentsProxy *proxy)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (proxy) {
        m_connections << connect(proxy, &RemoteDocumentsProxy::unlinked, this,
            &RemoveDocumentsSyncAction::documentsRemoved);
        m_connections << connect(proxy, &RemoteDocumentsProxy::unlinkFailed, this,
            &RemoveDocumentsSyncAction::documentsRemovedError);
    }
    m_documentsProxy = proxy;
}

void RemoveDocumentsSyncAction::start()
{
    m_sendCounts.clear();
    m_sent.clear();
    sendRemovedDocumentsBatch();
}

void RemoveDocumentsSyncAction::sendRemovedDocumentsBatch()
{
    if (!inProgress())
        return;
    // Each pass either sends a request or drops entries for good, so the step always ends.
    for (;;) {
        QHash<quint64, int> &pending = m_store->m_documentsToRemove;
        if (pending.isEmpty()) {
            m_driver->actionDone(this);
            return;
        }
        SynchronizeJob *job = m_driver->syncJob();
        if (job && job->currentActionCompleted() == 0)
            job->setCurrentActionProgress(0, int(pending.size()));

        QList<RemoteDocument> batch;
        int visited = 0;
        int dropped = 0;
        const QHash<quint64, int> entries = pending;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            if (visited >= RemoteDataStore::BATCH_SIZE)
                break;
            const quint64 remoteId = it.key();
            // Sent before in this step and never confirmed, or unsendable: for the next run.
            if (m_sendCounts.value(remoteId) >= MaxSendsPerRemoval)
                continue;
            Group *group = m_store->groupFromLocalId(it.value());
            // A frozen or read-only group keeps its removals until it may be changed again.
            if (group && !m_store->canSyncChangesInGroup(group))
                continue;
            ++visited;
            if (!group) {
                pending.remove(remoteId);
                ++dropped;
                continue;
            }
            RemoteDocument removed;
            removed.status = RemoteEnums::ObjectRemoved;
            removed.remoteId = remoteId;
            const auto sync = m_store->m_remoteGroupMap.constFind(group);
            removed.remoteGroupId = sync != m_store->m_remoteGroupMap.constEnd()
                ? sync->remoteId
                : RemoteDocument::UnsetId;
            if (remoteId == 0) {
                LOG_STANDARD << "ASSERT: (remoteId != 0)";
                m_sendCounts[remoteId] = MaxSendsPerRemoval;
                continue;
            }
            const bool kindAgrees
                = (qobject_cast<LibraryGroup *>(group) && removed.remoteGroupId == 0)
                || (qobject_cast<SharedGroup *>(group) && removed.remoteGroupId != 0);
            if (!kindAgrees) {
                LOG_STANDARD << "ASSERT: ((qobject_cast<LibraryGroup*>(localGroup) && "
                                "removed.remoteGroupId == 0) || "
                                "(qobject_cast<SharedGroup*>(localGroup) && "
                                "removed.remoteGroupId != 0))";
                m_sendCounts[remoteId] = MaxSendsPerRemoval;
                continue;
            }
            batch.append(removed);
        }
        if (!batch.isEmpty()) {
            LOG_ASSERT(m_documentsProxy, m_driver->actionFailed(this, ApiError()); return );
            m_sent.clear();
            for (const RemoteDocument &removed : std::as_const(batch)) {
                ++m_sendCounts[removed.remoteId];
                m_sent.append(removed.remoteId);
            }
            m_documentsProxy->unlink(batch);
            return;
        }
        // Nothing left that this step may send.
        if (visited == 0) {
            m_driver->actionDone(this);
            return;
        }
        if (job) {
            const int completed = job->currentActionCompleted() + dropped;
            job->setCurrentActionProgress(completed, completed + int(pending.size()));
        }
    }
}

void RemoveDocumentsSyncAction::documentsRemoved(const QList<RemoteDocument> &documents)
{
    QList<quint64> removed;
    for (const RemoteDocument &record : documents) {
        if (record.remoteId == 0)
            LOG_STANDARD << "ASSERT: (remoteDocument.remoteId)";
        else
            removed.append(record.remoteId);
    }
    // Sent as often as a step sends one, and left out of each answer though the server took
    // the request: it holds no such document (removed there too, or a removal whose answer was
    // lost). Sent again in every later run, it would never be confirmed.
    if (inProgress()) {
        for (const quint64 remoteId : std::as_const(m_sent)) {
            if (!removed.contains(remoteId) && m_sendCounts.value(remoteId) >= MaxSendsPerRemoval
                && m_store->m_documentsToRemove.contains(remoteId)) {
                LOG_STANDARD << "Server did not confirm the removal of document" << remoteId
                             << "; it holds no such document";
                removed.append(remoteId);
            }
        }
    }
    m_sent.clear();
    {
        SqlTransaction transaction(m_store->database());
        SqlQuery query(m_store->database());
        query.prepare(u"DELETE FROM RemoteDocuments WHERE remoteId = :remoteId"_s);
        for (const quint64 remoteId : std::as_const(removed)) {
            m_store->m_documentsToRemove.remove(remoteId);
            query.bindValue(":remoteId", remoteId);
            query.exec();
        }
    }
    if (SynchronizeJob *job = m_driver->syncJob(); job && inProgress()) {
        const int completed = job->currentActionCompleted() + int(documents.size());
        job->setCurrentActionProgress(
            completed, completed + int(m_store->m_documentsToRemove.size()));
    }
    sendRemovedDocumentsBatch();
}

void RemoveDocumentsSyncAction::documentsRemovedError(const ApiError &error)
{
    if (!inProgress())
        return;
    m_driver->actionFailed(this, error);
}
