#pragma once

#include <sync/SyncAction.h>

class RemoteDataStore;

// Near the end of a full run that sent documents or transferred files, puts the two document
// listing steps back at the head of the queue, so the run ends with the server's present state
// (versions raised by what it just sent). GUI thread; the store is not owned.
class RefetchDocumentsSyncAction final : public SyncAction
{
    Q_OBJECT
public:
    RefetchDocumentsSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void start() override;

private:
    RemoteDataStore *m_store;
};
