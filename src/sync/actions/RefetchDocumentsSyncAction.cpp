#include "RefetchDocumentsSyncAction.h"

#include "GetDocumentsDownloadSyncAction.h"
#include "GetDocumentsProcessSyncAction.h"

#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>

#include <QQueue>

RefetchDocumentsSyncAction::RefetchDocumentsSyncAction(RemoteDataStore *store, SyncDriver *driver)
    : SyncAction(store, driver, SynchronizeJob::RefetchDocuments)
    , m_store(store)
{
}

void RefetchDocumentsSyncAction::start()
{
    if (m_store->m_dataTransferred) {
        QQueue<SyncAction *> listing;
        listing << m_store->m_getDocumentsDownloadAction << m_store->m_getDocumentsProcessAction;
        m_driver->insertActionsAtTopOfQueue(listing);
    }
    m_driver->actionDone(this);
}
