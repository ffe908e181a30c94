#pragma once

#include <sync/SyncAction.h>

class RemoteDataStore;
class SyncDriver;

// Applies the removals the listing found, in slices with the event loop running between them,
// then saves the listing's token and offers the conflicts that the merge recorded. The offer
// comes after everything is committed, so the dialog never runs inside a transaction.
class GetDocumentsProcessSyncAction : public SyncAction
{
    Q_OBJECT
public:
    GetDocumentsProcessSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void start() override;

    // Removals applied per turn of the event loop.
    static constexpr int RemovalSliceSize = 1000;

private Q_SLOTS:
    void gotDocumentsFinishedStep();

private:
    void scheduleNextStep();
    // False when the run stopped because conflicts remain.
    bool offerConflictResolution();

    RemoteDataStore *m_remoteDataStore;
    int m_keptModifiedDocuments = 0;
};
