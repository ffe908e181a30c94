/*
 * Swaps the files proxy, cutting the old proxy's connections before the new one's are made, and
 * prepares each round of a file list.
 */
#include "TransferFilesSyncAction.h"

#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>

#include <remote/RemoteFilesProxy.h>

TransferFilesSyncAction::TransferFilesSyncAction(
    RemoteDataStore *store, SyncDriver *driver, SynchronizeJob::Action action)
    : SyncAction(store, driver, action)
    , m_remoteDataStore(store)
{
}

void TransferFilesSyncAction::setFilesProxy(RemoteFilesProxy *proxy)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (proxy)
        m_connections = connectFilesProxy(proxy);
    m_filesProxy = proxy;
}

void TransferFilesSyncAction::beginNextFile(QList<RemoteFile> *files)
{
    SynchronizeJob *job = m_driver->syncJob();
    if (!job || job->isCanceled())
        files->clear();
    if (job) {
        // With 3 files completed and 4 left the progress becomes 3 of 7; a list cleared by a
        // cancel gives 3 of 3.
        const int completed = job->currentActionCompleted();
        job->setCurrentActionProgress(completed, completed + int(files->size()));
    }
}
