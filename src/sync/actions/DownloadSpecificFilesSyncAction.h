#pragma once

#include "DownloadFilesSyncAction.h"

// The download step of a request about certain documents (by server id). It works through the
// whole download list, files queued for other documents included.
class DownloadSpecificFilesSyncAction final : public DownloadFilesSyncAction
{
    Q_OBJECT
public:
    DownloadSpecificFilesSyncAction(RemoteDataStore *store, SyncDriver *driver,
        const QList<unsigned long long> &remoteDocumentIds);
};
