/*
 * Hands the document ids to the base constructor, which stores them; downloading is inherited.
 */
#include "DownloadSpecificFilesSyncAction.h"

DownloadSpecificFilesSyncAction::DownloadSpecificFilesSyncAction(
    RemoteDataStore *store, SyncDriver *driver, const QList<unsigned long long> &remoteDocumentIds)
    : DownloadFilesSyncAction(store, driver, remoteDocumentIds)
{
}
