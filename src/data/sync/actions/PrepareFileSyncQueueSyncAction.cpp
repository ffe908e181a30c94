/*
 * Sorts attachments into the store's upload, download and unlink lists by comparing where a copy
 * exists with what the transfer settings allow. start() runs the overload without arguments, which
 * hands each document with files to the other one, and then reports done. The overload for one
 * document does not check that the step is in progress. Entries identify documents by server id,
 * so a document the server does not know yet adds nothing.
 */
#include "PrepareFileSyncQueueSyncAction.h"

#include <data/sync/RemoteDataStore.h>
#include <data/sync/SyncDriver.h>

#include <shared/DebugLog.h>

namespace {

// A document lists a file once; a second preparation in the same run must not queue it again.
void appendOnce(QList<RemoteFile> *files, const RemoteFile &entry)
{
    // A linear search by RemoteFile's own equality; the list keeps the order in which files were
    // found.
    if (!files->contains(entry))
        files->append(entry);
}

} // namespace

PrepareFileSyncQueueSyncAction::PrepareFileSyncQueueSyncAction(
    RemoteDataStore *store, SyncDriver *driver)
    : SyncAction(store, driver, SynchronizeJob::PrepareFiles)
    , m_remoteDataStore(store)
{
}

void PrepareFileSyncQueueSyncAction::start()
{
    // The lists have to be filled before actionDone(), as the transfer steps work from them.
    prepareFileSyncQueue();
    m_driver->actionDone(this);
}

void PrepareFileSyncQueueSyncAction::prepareFileSyncQueue()
{
    if (!inProgress())
        return;
    const QList<int> documentIds = m_remoteDataStore->documentsWithFiles();
    for (int id : documentIds)
        prepareFileSyncQueue(m_remoteDataStore->documentFromLocalId(id));

    const RemoteDataStore *store = m_remoteDataStore;
    if (!store->m_filesToUpload.isEmpty() || !store->m_filesToDownload.isEmpty()
        || !store->m_filesToUnlink.isEmpty()) {
        LOG_STANDARD << "Uploading:" << store->m_filesToUpload.size()
                     << "Downloading:" << store->m_filesToDownload.size()
                     << "Removing:" << store->m_filesToUnlink.size()
                     << "Examined:" << documentIds.size() << "documents"
                     << "Total Synced:" << m_remoteDataStore->documentsWithSyncedFiles().size();
    }
}

void PrepareFileSyncQueueSyncAction::prepareFileSyncQueue(Document::Pointer document)
{
    LOG_ASSERT(document, return );
    RemoteDataStore *store = m_remoteDataStore;
    const QList<DocumentFile> files = document->files();
    // Taken by value because updateStatus() is called on it below, while the list is const.
    for (DocumentFile file : files) {
        const quint64 remoteId = store->remoteIdFromDocument(document);
        if (remoteId == 0) {
            // Waiting to be created on the server; its files follow once it is there.
            const RemoteEnums::RemoteStatusType status = store->m_documentSyncStatus.value(
                store->localIdFromDocument(document), RemoteEnums::RemoteStatusType(0));
            // An unexpected status is only reported; the file is skipped either way.
            LOG_ASSERT(status == RemoteEnums::ObjectCreated, );
            continue;
        }

        RemoteFile entry;
        entry.documentId = remoteId;
        entry.document = document;
        const auto group = store->m_remoteGroupMap.constFind(document->group());
        entry.groupId
            = group == store->m_remoteGroupMap.cend() ? RemoteFile::NoGroup : group->remoteId;
        entry.hash = file.hash();

        const bool onServer = file.remoteFileState() == 1;
        if (file.isUnlinked()) {
            // An earlier preparation may have queued this file for transfer. It is withdrawn
            // first, so that a file the user detached is not transferred and then removed.
            store->m_filesToDownload.removeOne(entry);
            store->m_filesToUpload.removeOne(entry);
            appendOnce(&store->m_filesToUnlink, entry);
            continue;
        }
        // Whether the local copy is there now, not when the document was read.
        file.updateStatus();
        // Local copy and no server copy: upload, if uploading is allowed. Both copies: nothing
        // while uploading is allowed, otherwise the server copy goes if the user wants that.
        // Server copy only: download, unless restricted or switched off. Neither: nothing.
        if (file.localFileState() == 1) {
            if (store->shouldTransferFiles(document, RemoteDataStore::UploadAttachments)) {
                if (!onServer) {
                    // For an upload the uri names the local file to read; for a download, further
                    // down, it is the file's remote address.
                    entry.uri = file.localFile();
                    appendOnce(&store->m_filesToUpload, entry);
                }
            } else if (onServer && store->userWantsToRemoveFile(document, &file)) {
                appendOnce(&store->m_filesToUnlink, entry);
            }
        } else if (onServer && !file.isDownloadRestricted()
            && store->shouldTransferFiles(document, RemoteDataStore::DownloadAttachments)) {
            entry.uri = file.remoteFile();
            appendOnce(&store->m_filesToDownload, entry);
        }
    }
}
