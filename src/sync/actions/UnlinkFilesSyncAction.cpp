#include "UnlinkFilesSyncAction.h"

#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>

#include <remote/RemoteFilesProxy.h>
#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>

UnlinkFilesSyncAction::UnlinkFilesSyncAction(RemoteDataStore *store, SyncDriver *driver)
    : TransferFilesSyncAction(store, driver, SynchronizeJob::UnlinkFiles)
{
}

QList<QMetaObject::Connection> UnlinkFilesSyncAction::connectFilesProxy(RemoteFilesProxy *proxy)
{
    return { connect(proxy, &RemoteFilesProxy::unlinked, this,
                 &UnlinkFilesSyncAction::filesUnlinked),
        connect(proxy, &RemoteFilesProxy::unlinkFailed, this,
            &UnlinkFilesSyncAction::fileUnlinkFailed) };
}

void UnlinkFilesSyncAction::start()
{
    m_requestsSent = 0;
    m_sent.clear();
    unlinkFiles();
}

void UnlinkFilesSyncAction::unlinkFiles()
{
    const QList<RemoteFile> &files = m_remoteDataStore->m_filesToUnlink;
    if (files.isEmpty()) {
        m_driver->actionDone(this);
        return;
    }
    if (m_requestsSent >= MaxRequestsPerRun) {
        // Queued while the last request was on its way.
        LOG_STANDARD << "Not sending the removal of" << files.size()
                     << "more files; trying again in the next run";
        m_driver->actionDone(this);
        return;
    }
    LOG_ASSERT(m_filesProxy, m_driver->actionFailed(this, ApiError()); return );
    ++m_requestsSent;
    m_sent = files;
    m_filesProxy->unlink(files);
}

void UnlinkFilesSyncAction::filesUnlinked(const QList<RemoteFile> &files)
{
    QList<RemoteFile> removed = files;
    // Left out of every answer of this run, though the server took each request: it holds no
    // such link (an upload that never reached it, a file removed there meanwhile). Sending the
    // removal again in every later run would never change that.
    if (inProgress() && m_requestsSent >= MaxRequestsPerRun) {
        for (const RemoteFile &file : std::as_const(m_sent)) {
            if (!files.contains(file) && m_remoteDataStore->m_filesToUnlink.contains(file)) {
                LOG_STANDARD << "Server did not confirm the removal of file" << file.hash
                             << "of document" << file.documentId << "; it holds no such link";
                removed.append(file);
            }
        }
    }
    m_sent.clear();
    // A late answer still tells what the server removed, so it is applied; only the running
    // step goes on.
    {
        SqlTransaction transaction(m_remoteDataStore->database());
        ++m_remoteDataStore->m_applyingServerChanges;
        for (const RemoteFile &file : std::as_const(removed)) {
            // The confirmation covers every entry of that file, also one queued twice.
            m_remoteDataStore->m_filesToUnlink.removeAll(file);
            // Gone from the server, whether an unanswered upload had put it there or not.
            m_remoteDataStore->forgetUploadSent(file);
            const Document::Pointer document
                = m_remoteDataStore->documentFromRemoteId(file.documentId);
            LOG_ASSERT(document, continue);
            QList<DocumentFile> attachments = document->files();
            for (DocumentFile &attachment : attachments) {
                if (attachment.hash().compare(file.hash, Qt::CaseInsensitive) == 0) {
                    attachment.setRemoteFile(QUrl());
                    break;
                }
            }
            // Removed here, it goes from the document now: one whose upload was cut off had no
            // address to clear, the list stayed as it was, and the removal was sent again in
            // every run.
            attachments.removeIf([&file](const DocumentFile &attachment) {
                return attachment.isUnlinked()
                    && attachment.hash().compare(file.hash, Qt::CaseInsensitive) == 0;
            });
            document->setFiles(attachments);
        }
        --m_remoteDataStore->m_applyingServerChanges;
    }
    // Reported only once the changes are committed: the next step may start from the report.
    if (inProgress())
        unlinkFiles();
}

void UnlinkFilesSyncAction::fileUnlinkFailed(const ApiError &error)
{
    if (inProgress())
        m_driver->actionFailed(this, error);
}
