#pragma once

#include <sync/SyncAction.h>

#include <data/records/Document.h>
#include <remote/RemoteFile.h>

#include <QList>
#include <QSet>

#include <memory>
#include <utility>

class RemoteDataStore;

// Decides, file by file, what the run does with the library's attachments: download a file
// only the server has, upload one only this computer has, or remove a file's server copy. It
// appends to the store's three work lists, which the download, upload and unlink steps empty;
// an entry stands in a list once. Sends nothing. A large library is gone through in slices of
// about 20 ms, with the event loop running in between; the step reports done after the last.
// GUI thread; the store is not owned.
class PrepareFileSyncQueueSyncAction : public SyncAction
{
    Q_OBJECT
public:
    PrepareFileSyncQueueSyncAction(RemoteDataStore *store, SyncDriver *driver);
    ~PrepareFileSyncQueueSyncAction() override;

    void start() override;
    void prepareFileSyncQueue(Document::Pointer document);

protected:
    RemoteDataStore *const m_remoteDataStore;

private:
    // The store's three lists, with what each holds, for the once-only check.
    struct Queues;

    void prepareNextSlice();
    void prepareFiles(const Document::Pointer &document, Queues *queues);

    // The documents with files still to go through in this start, and how many there were.
    QList<int> m_documentIds;
    qsizetype m_nextDocument = 0;
    std::unique_ptr<Queues> m_queues;
};
