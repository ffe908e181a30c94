/*
 * Runs the lookup loop for documents whose server ids are known but whose content is not. start()
 * picks the ids, the proxy's answer goes through the feeder, the store applies each piece, and the
 * feeder's finished signal sends the next request. The loop ends once the store's unknown set
 * holds no id that this run has not asked for. The sets of ids belong to the store, so they
 * outlast a run. Each handler checks inProgress() before it reports to the driver, because answers
 * may arrive after the run stopped.
 */
#include "FetchUnknownDocumentsSyncAction.h"

#include <sync/RemoteDataStore.h>
#include <sync/RemoteDataStoreDocumentFeeder.h>
#include <sync/SyncDriver.h>
#include <sync/SynchronizeJob.h>

#include <remote/RemoteDocumentsProxy.h>
#include <shared/DebugLog.h>
#include <shared/SqliteDatabase.h>

using namespace Qt::StringLiterals;

FetchUnknownDocumentsSyncAction::FetchUnknownDocumentsSyncAction(
    RemoteDataStore *store, SyncDriver *driver)
    : SyncAction(store, driver, SynchronizeJob::FetchUnknownDocuments)
    , m_store(store)
    , m_feeder(new RemoteDataStoreDocumentFeeder(this))
{
    // The feeder's hold condition is true only while the store has a database and that database is
    // checkpointing; a null database does not hold anything back.
    m_feeder->setHold([store] {
        const SqliteDatabase *database = store->database();
        return database && database->isCheckpointing();
    });
    connect(m_feeder, &RemoteDataStoreDocumentFeeder::gotDocumentsBatch, this,
        &FetchUnknownDocumentsSyncAction::applyLookedUpBatch);
    connect(m_feeder, &RemoteDataStoreDocumentFeeder::getDocumentsFinished, this,
        &FetchUnknownDocumentsSyncAction::lookedUpDocumentsApplied);
}

void FetchUnknownDocumentsSyncAction::setDocumentsProxy(RemoteDocumentsProxy *proxy)
{
    // Disconnecting by stored handle never touches the old proxy, so this also works when that
    // proxy has already been destroyed.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (proxy) {
        m_connections << connect(proxy,
            qOverload<QList<RemoteDocument>>(&RemoteDocumentsProxy::lookedUp), this,
            &FetchUnknownDocumentsSyncAction::processLookedUpDocuments);
        m_connections << connect(proxy, &RemoteDocumentsProxy::lookupFailed, this,
            &FetchUnknownDocumentsSyncAction::processLookupRemoteDocumentsError);
    }
    m_documentsProxy = proxy;
}

void FetchUnknownDocumentsSyncAction::setSpecificUrnsToLookup(
    const QMultiMap<QString, QString> &urns)
{
    // Takes effect at the next start() and stays set until replaced. An empty map selects the
    // unknown-id mode, and lookedUpDocumentsApplied() reads the map again to decide how the run
    // ends.
    m_specificUrns = urns;
}

void FetchUnknownDocumentsSyncAction::start()
{
    m_requested.clear();
    // What is left of an answer of a run that stopped half-way belongs to no run any more.
    m_feeder->abort();
    if (m_specificUrns.isEmpty())
        fetchUnknownDocuments();
    else
        sendLookup(m_specificUrns);
}

void FetchUnknownDocumentsSyncAction::sendLookup(const QMultiMap<QString, QString> &urns)
{
    LOG_ASSERT(m_documentsProxy, m_driver->actionFailed(this, ApiError()); return );
    m_documentsProxy->lookup(urns);
}

void FetchUnknownDocumentsSyncAction::fetchUnknownDocuments()
{
    // Both are references, so the merge changes the store's own sets. With unknown {1, 2} and
    // out-of-date {2, 3}, unknown becomes {1, 2, 3} and the other set is emptied.
    QSet<quint64> &outOfDate = m_store->m_outOfDateRemoteIds;
    QSet<quint64> &unknown = m_store->m_unknownRemoteIds;
    if (!outOfDate.isEmpty()) {
        LOG_STANDARD << "fetching " << outOfDate.size()
                     << " documents that have been updated on server but were not received"
                     << " in previous get() call";
        unknown.unite(outOfDate);
        outOfDate.clear();
    }
    if (unknown.isEmpty()) {
        m_driver->actionDone(this);
        return;
    }
    LOG_STANDARD << "fetching " << unknown.size() << " documents with unknown IDs from server";
    m_store->reserveServerDocuments(unknown.size());
    fetchUnknownDocumentsBatch();
}

void FetchUnknownDocumentsSyncAction::fetchUnknownDocumentsBatch()
{
    // Read in place: a copy would be copied in full by the next batch that takes ids off.
    const QSet<quint64> &unknown = m_store->m_unknownRemoteIds;
    // Only a job with nothing completed gets the starting total; later requests keep the count
    // that applyLookedUpBatch() has built up.
    SynchronizeJob *job = m_driver->syncJob();
    if (job && job->currentActionCompleted() == 0)
        job->setCurrentActionProgress(0, int(unknown.size()));

    QMultiMap<QString, QString> urns;
    QList<quint64> ids;
    for (quint64 id : unknown) {
        // The limit counts only ids not asked for yet. With 1200 such ids the requests carry 500,
        // 500 and 200.
        if (ids.size() >= MaxLookupSize)
            break;
        if (m_requested.contains(id))
            continue;
        ids.append(id);
        urns.insert(u"quillery-id"_s, QString::number(id));
    }
    // Ids the server did not return stay in the store's set, and the step still ends as done, not
    // failed.
    if (ids.isEmpty()) {
        const int unanswered = int(unknown.size());
        if (unanswered > 0)
            LOG_STANDARD << unanswered << "looked-up documents were not returned by the server";
        m_driver->actionDone(this);
        return;
    }
    // Each request adds at least one id here, so the loop ends even if the server answers with
    // nothing.
    m_requested.unite(QSet<quint64>(ids.cbegin(), ids.cend()));
    sendLookup(urns);
}

void FetchUnknownDocumentsSyncAction::processLookedUpDocuments(
    const QList<RemoteDocument> &documents)
{
    if (!inProgress())
        return;
    // An answer that does not fit the library's groups and folders is applied not even in
    // part: the restarted run lists them first.
    if (!m_store->verifyDocumentUpdateRelationships(documents)) {
        m_driver->restartSync(this);
        return;
    }
    // A lookup has no listing token, hence the empty string. The whole answer is handed over at
    // once, and the finish call leads to lookedUpDocumentsApplied().
    m_feeder->gotDocumentsFromServer(documents);
    m_feeder->getDocumentsFromServerFinished(QString());
}

void FetchUnknownDocumentsSyncAction::applyLookedUpBatch(const QList<RemoteDocument> &documents)
{
    if (!inProgress()) {
        m_feeder->abort();
        return;
    }
    // The store applies each batch in a transaction of its own, over before anything reports.
    if (!m_store->processNewOrModifiedDocuments(documents)) {
        // The rest of the answer is dropped before the restart, so that no piece of it reaches the
        // new run.
        m_feeder->abort();
        m_driver->restartSync(this);
        return;
    }
    if (SynchronizeJob *job = m_driver->syncJob()) {
        // The total is recomputed from what is still unknown: 100 completed, a batch of 50 and 350
        // ids left give 150 of 500.
        const int completed = job->currentActionCompleted() + int(documents.size());
        job->setCurrentActionProgress(
            completed, completed + int(m_store->m_unknownRemoteIds.size()));
    }
}

void FetchUnknownDocumentsSyncAction::lookedUpDocumentsApplied()
{
    if (!inProgress())
        return;
    if (m_specificUrns.isEmpty())
        fetchUnknownDocumentsBatch();
    else
        m_driver->actionDone(this);
}

void FetchUnknownDocumentsSyncAction::processLookupRemoteDocumentsError(const ApiError &error)
{
    // The feeder is emptied even when the run has already stopped; only a running step reports the
    // failure.
    m_feeder->abort();
    if (!inProgress())
        return;
    m_driver->actionFailed(this, error);
}
