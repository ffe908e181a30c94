#include "PrepareSpecificFilesSyncAction.h"

#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>

PrepareSpecificFilesSyncAction::PrepareSpecificFilesSyncAction(
    RemoteDataStore *store, SyncDriver *driver, const QList<unsigned long long> &remoteDocumentIds)
    : PrepareFileSyncQueueSyncAction(store, driver)
    , m_remoteDocumentIds(remoteDocumentIds)
{
}

void PrepareSpecificFilesSyncAction::start()
{
    for (const unsigned long long remoteId : m_remoteDocumentIds) {
        const Document::Pointer document = m_remoteDataStore->documentFromRemoteId(remoteId);
        if (document)
            prepareFileSyncQueue(document);
    }
    m_driver->actionDone(this);
}
