/*
 * Asks the server what changed, applies the answer piece by piece, and works out which documents
 * were removed. Each proxy batch first reserves room in the store and then goes to the feeder,
 * whose pieces are applied and also collected in the data shared with the processing step. When
 * the feeder has finished, finishListing() turns the collected list into removal ids, asks the
 * user if there are many, and leaves ids, token and stage for GetDocumentsProcessSyncAction.
 * Nothing is removed and no token is saved here.
 */
#include "GetDocumentsDownloadSyncAction.h"

#include <sync/RemoteDataStoreDocumentFeeder.h>
#include <sync/SyncDriver.h>
#include <sync/SynchronizeJob.h>

#include <remote/RemoteDocumentsProxy.h>
#include <shared/DebugLog.h>
#include <shared/SqliteDatabase.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QDateTime>
#include <QTimer>

GetDocumentsDownloadSyncAction::GetDocumentsDownloadSyncAction(
    RemoteDataStore *store, SyncDriver *driver, RemoteDataStore::GetDocumentsData *data)
    : SyncAction(store, driver, SynchronizeJob::GetDocumentsDownload)
    , m_remoteDataStore(store)
    , m_feeder(new RemoteDataStoreDocumentFeeder(this))
    , m_getDocumentsData(data)
{
    // The feeder holds the job only between these two signals, so it is not left with the pointer
    // of a finished job. A null driver skips this.
    if (driver) {
        connect(driver, &SyncDriver::syncJobStarted, this,
            qOverload<SynchronizeJob *>(&GetDocumentsDownloadSyncAction::setSynchronizeJob));
        connect(driver, &SyncDriver::syncJobFinished, this,
            qOverload<>(&GetDocumentsDownloadSyncAction::setSynchronizeJob));
    }
    m_feeder->setHold([store] {
        const SqliteDatabase *database = store->database();
        return database && database->isCheckpointing();
    });
    connect(m_feeder, &RemoteDataStoreDocumentFeeder::gotDocumentsBatch, this,
        &GetDocumentsDownloadSyncAction::gotDocumentsBatch);
    connect(m_feeder, &RemoteDataStoreDocumentFeeder::getDocumentsFinished, this,
        &GetDocumentsDownloadSyncAction::gotDocumentsFinished);
}

void GetDocumentsDownloadSyncAction::setDocumentsProxy(RemoteDocumentsProxy *proxy)
{
    // A proxy that has been destroyed reads as null here, and Qt has already dropped its
    // connections.
    if (m_documentsProxy) {
        disconnect(m_documentsProxy, nullptr, m_feeder, nullptr);
        disconnect(m_documentsProxy, nullptr, this, nullptr);
    }
    m_documentsProxy = proxy;
    if (!proxy)
        return;
    connect(proxy, &RemoteDocumentsProxy::getProgressChanged, this,
        &GetDocumentsDownloadSyncAction::getDocumentsProgressChanged);
    // Before the feeder hands the first documents on.
    connect(proxy, &RemoteDocumentsProxy::gotBatch, this,
        &GetDocumentsDownloadSyncAction::reserveForListedDocuments);
    connect(proxy, &RemoteDocumentsProxy::gotBatch, m_feeder,
        &RemoteDataStoreDocumentFeeder::gotDocumentsFromServer);
    connect(proxy, &RemoteDocumentsProxy::getFinished, m_feeder,
        &RemoteDataStoreDocumentFeeder::getDocumentsFromServerFinished);
    connect(proxy, &RemoteDocumentsProxy::getFailed, this,
        &GetDocumentsDownloadSyncAction::processListedRemoteDocumentsError);
}

void GetDocumentsDownloadSyncAction::setSynchronizeJob(SynchronizeJob *syncJob)
{
    m_feeder->setSynchronizeJob(syncJob);
}

void GetDocumentsDownloadSyncAction::setSynchronizeJob()
{
    m_feeder->setSynchronizeJob(nullptr);
}

void GetDocumentsDownloadSyncAction::start()
{
    fetchDocumentsList();
}

void GetDocumentsDownloadSyncAction::fetchDocumentsList()
{
    *m_getDocumentsData = RemoteDataStore::GetDocumentsData();
    // The store's out-of-date ids are left alone; FetchUnknownDocumentsSyncAction merges them into
    // this set later.
    m_remoteDataStore->m_unknownRemoteIds.clear();
    // What is left of an earlier listing that stopped half-way belongs to no run any more.
    m_feeder->abort();

    // Without a proxy there is no server to list: nothing to apply, and nothing broke here.
    LOG_ASSERT(m_documentsProxy, m_driver->actionDone(this); return );
    // The setting wins over a saved token and lists from time 0. Otherwise a token lists the
    // changes since it, and without one the listing starts at the current time.
    const QString token = m_remoteDataStore->lastServerToken();
    if (Settings::global()->value(Settings::Feature_SpecialFirstSync).toBool())
        m_documentsProxy->getSince(0);
    else if (!token.isEmpty())
        m_documentsProxy->getRevision(token);
    else
        m_documentsProxy->getSince(int(QDateTime::currentSecsSinceEpoch()));
}

void GetDocumentsDownloadSyncAction::getDocumentsProgressChanged(int percentage)
{
    SynchronizeJob *job = m_driver->syncJob();
    if (!job || !inProgress())
        return;
    job->setDataFetched(0, 0);
    job->setCurrentActionPercentage(percentage);
}

void GetDocumentsDownloadSyncAction::reserveForListedDocuments(
    const QList<RemoteDocument> &documents)
{
    if (!inProgress())
        return;
    // Entries marked unchanged need no room: of 100 listed documents with 80 unchanged, 20 are
    // reserved.
    const auto listedInFull = std::count_if(documents.cbegin(), documents.cend(),
        [](const RemoteDocument &document) { return document.status != RemoteEnums::ObjectUnchanged; });
    m_remoteDataStore->reserveServerDocuments(listedInFull);
}

void GetDocumentsDownloadSyncAction::gotDocumentsBatch(QList<RemoteDocument> documents)
{
    // Pieces of a listing that outlived its run are not applied: the next run lists again.
    if (!inProgress()) {
        m_feeder->abort();
        return;
    }
    if (!m_remoteDataStore->processNewOrModifiedDocuments(documents)) {
        LOG_STANDARD << "listed documents do not fit the library's groups and folders; restarting";
        m_feeder->abort();
        m_driver->restartSync(this);
        return;
    }
    // Collected only after the store accepted the batch, and with unchanged entries included,
    // because finishListing() derives the removals from the whole list.
    m_getDocumentsData->documents.append(documents);
}

void GetDocumentsDownloadSyncAction::gotDocumentsFinished(QString token)
{
    if (!inProgress())
        return;
    // The user may be asked below, in a dialog of its own: not inside the proxy's and the
    // feeder's signals.
    QTimer::singleShot(0, this, [this, token] { finishListing(token); });
}

void GetDocumentsDownloadSyncAction::finishListing(const QString &token)
{
    // The run may have ended between the timer being set and this call.
    if (!inProgress())
        return;
    m_remoteDataStore->getRemovedDocumentRemoteIds(
        m_getDocumentsData->documents, &m_getDocumentsData->removedDocumentIds);
    // The listing is not needed any more; the removals are.
    m_getDocumentsData->documents.clear();
    // Stage 2 is what makes the processing step start on the removals; with the default data it
    // would find no completed listing and end at once.
    m_getDocumentsData->stage = 2;
    m_getDocumentsData->token = token;

    QPointer<GetDocumentsDownloadSyncAction> self(this);
    const bool stop = confirmMassDeletion();
    if (!self)
        return; // the store went while the user was asked
    if (stop) {
        // Nothing is removed and the token stays: the next run asks again.
        *m_getDocumentsData = RemoteDataStore::GetDocumentsData();
        m_driver->abortSync(this);
        return;
    }
    m_driver->actionDone(this);
}

bool GetDocumentsDownloadSyncAction::confirmMassDeletion()
{
    // Up to 20 removed ids never raise the question, and the library is not counted for them.
    const QSet<quint64> &removed = m_getDocumentsData->removedDocumentIds;
    if (removed.size() <= 20)
        return false;
    int total = 0;
    const int count = m_remoteDataStore->countDocumentsInLibrary(removed, &total);
    // The limit is a fifth of the library but at least 20. With 1000 documents, 199 go without a
    // question and 200 ask; with 60 documents a fifth is 12, so 20 applies.
    if (count < qMax(total / 5, 20))
        return false;
    LOG_STANDARD << "sync warning - removed " << count << " of " << total << " documents on server";
    // The receiver must set the flag before the emit returns, since it points into this stack
    // frame. With no receiver it stays false and the removals go ahead. After the emit only this
    // local is read, because the object itself may be gone by then.
    bool abort = false;
    Q_EMIT m_remoteDataStore->syncWarning(
        tr("%1 out of %2 documents have been deleted on Quillery Web.").arg(count).arg(total),
        &abort);
    return abort;
}

void GetDocumentsDownloadSyncAction::processListedRemoteDocumentsError(ApiError error)
{
    // Pieces not yet handed on are dropped, while batches already applied stay in the library.
    m_feeder->abort();
    if (!inProgress())
        return;
    m_driver->actionFailed(this, error);
}
