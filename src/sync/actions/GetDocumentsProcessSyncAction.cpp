#include "GetDocumentsProcessSyncAction.h"

#include <sync/RemoteDataStore.h>
#include <sync/RemoteDataStoreDocumentConflictResolver.h>
#include <sync/SyncDriver.h>
#include <sync/SynchronizeJob.h>

#include <data/store/MergeDataMapper.h>
#include <shared/DebugLog.h>

#include <QPointer>
#include <QTimer>

namespace {
constexpr int ProcessStepIntervalMs = 20;
}

GetDocumentsProcessSyncAction::GetDocumentsProcessSyncAction(
    RemoteDataStore *store, SyncDriver *driver)
    : SyncAction(store, driver, SynchronizeJob::GetDocumentsProcess)
    , m_remoteDataStore(store)
{
}

void GetDocumentsProcessSyncAction::start()
{
    m_keptModifiedDocuments = 0;
    gotDocumentsFinishedStep();
}

void GetDocumentsProcessSyncAction::scheduleNextStep()
{
    QTimer::singleShot(
        ProcessStepIntervalMs, this, &GetDocumentsProcessSyncAction::gotDocumentsFinishedStep);
}

void GetDocumentsProcessSyncAction::gotDocumentsFinishedStep()
{
    // A timer of a run that has since stopped.
    if (!inProgress())
        return;
    RemoteDataStore::GetDocumentsData *data = &m_remoteDataStore->m_getDocumentsData;
    switch (data->stage) {
    case 2: {
        QSet<quint64> slice;
        slice.reserve(qMin<qsizetype>(RemovalSliceSize, data->removedDocumentIds.size()));
        auto it = data->removedDocumentIds.begin();
        while (it != data->removedDocumentIds.end() && slice.size() < RemovalSliceSize) {
            slice.insert(*it);
            it = data->removedDocumentIds.erase(it);
        }
        m_keptModifiedDocuments += m_remoteDataStore->processRemovedDocuments(slice);
        if (data->removedDocumentIds.isEmpty())
            data->stage = 3;
        scheduleNextStep();
        return;
    }
    case 3:
        break;
    default:
        // This step runs once the download step has reported; a listing that has not ended
        // by then failed, and a failure the run went on after leaves nothing to process.
        LOG_STANDARD << "no completed document listing to process";
        m_driver->actionDone(this);
        return;
    }

    // An empty token would make the next listing start from now and miss what changed since
    // the last one; the old token lists those changes again.
    if (!data->token.isEmpty()) {
        m_remoteDataStore->setServerToken(data->token);
        m_remoteDataStore->forgetDocumentCreationsSent();
    }
    *data = RemoteDataStore::GetDocumentsData();

    if (m_keptModifiedDocuments > 0) {
        m_remoteDataStore->reportNonFatalError(
            tr("%n document(s) deleted on Quillery Web had changes not yet sent from this "
               "computer. They were kept and will be uploaded again.",
                nullptr, m_keptModifiedDocuments));
        m_keptModifiedDocuments = 0;
    }

    if (!offerConflictResolution())
        return;
    m_driver->actionDone(this);
}

bool GetDocumentsProcessSyncAction::offerConflictResolution()
{
    if (m_remoteDataStore->m_dataTransferred)
        return true;
    MergeDataMapper *mapper = m_remoteDataStore->m_mergeDataMapper.get();
    const int count = mapper->countDocumentsWithConflicts();
    if (count <= 0)
        return true;
    LOG_STANDARD << count << " documents have conflicting changes on server and desktop";

    QPointer<GetDocumentsProcessSyncAction> self(this);
    {
        // Without a parent: it lives on this stack, which the store may outlive or not.
        RemoteDataStoreDocumentConflictResolver resolver(m_remoteDataStore, mapper, nullptr);
        Q_EMIT m_remoteDataStore->conflictResolutionRequested(&resolver);
        if (!self)
            return false; // the store went while the dialog was open
    }
    if (mapper->countDocumentsWithConflicts() > 0) {
        m_driver->reportConflictResolutionAbortedError();
        m_driver->abortSync(this);
        return false;
    }
    return true;
}
