#pragma once

#include <data/sync/SyncAction.h>

#include <data/records/Document.h>

class RemoteDataStore;

// Decides, file by file, what the run does with the library's attachments: download a file
// only the server has, upload one only this computer has, or remove a file's server copy. It
// appends to the store's three work lists, which the download, upload and unlink steps empty.
// Sends nothing and reports done at once. GUI thread; the store is not owned.
class PrepareFileSyncQueueSyncAction : public SyncAction
{
    Q_OBJECT
public:
    PrepareFileSyncQueueSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void start() override;
    // Every document with an attached file; nothing unless the step is in progress.
    void prepareFileSyncQueue();
    void prepareFileSyncQueue(Document::Pointer document);

protected:
    RemoteDataStore *const m_remoteDataStore;
};
