#pragma once

#include "PrepareFileSyncQueueSyncAction.h"

#include <QList>

// The file preparation for the documents of one request only (by server id), with the same
// rules as the whole-library pass.
class PrepareSpecificFilesSyncAction final : public PrepareFileSyncQueueSyncAction
{
    Q_OBJECT
public:
    PrepareSpecificFilesSyncAction(RemoteDataStore *store, SyncDriver *driver,
        const QList<unsigned long long> &remoteDocumentIds);

    void start() override;

private:
    const QList<unsigned long long> m_remoteDocumentIds;
};
