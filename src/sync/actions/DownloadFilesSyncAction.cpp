#include "DownloadFilesSyncAction.h"

#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>

#include <remote/RemoteFilesProxy.h>
#include <shared/DebugLog.h>
#include <shared/Locations.h>

#include <QDir>
#include <QFile>

DownloadFilesSyncAction::DownloadFilesSyncAction(RemoteDataStore *store, SyncDriver *driver)
    : DownloadFilesSyncAction(store, driver, {})
{
}

DownloadFilesSyncAction::DownloadFilesSyncAction(
    RemoteDataStore *store, SyncDriver *driver, const QList<unsigned long long> &remoteDocumentIds)
    : TransferFilesSyncAction(store, driver, SynchronizeJob::DownloadFiles)
    , m_remoteDocumentIds(remoteDocumentIds)
{
}

QList<QMetaObject::Connection> DownloadFilesSyncAction::connectFilesProxy(RemoteFilesProxy *proxy)
{
    return { connect(proxy, &RemoteFilesProxy::got, this, &DownloadFilesSyncAction::fileDownloaded),
        connect(proxy, &RemoteFilesProxy::getFailed, this,
            &DownloadFilesSyncAction::fileDownloadFailed) };
}

void DownloadFilesSyncAction::start()
{
    downloadNextFile();
}

void DownloadFilesSyncAction::downloadNextFile()
{
    QList<RemoteFile> &files = m_remoteDataStore->m_filesToDownload;
    beginNextFile(&files);
    while (!files.isEmpty()) {
        if (!inProgress())
            return;
        RemoteFile entry = files.first();
        const Document::Pointer document
            = m_remoteDataStore->documentFromRemoteId(entry.documentId);
        if (!document) {
            LOG_STANDARD << "Remote file to download has no document" << entry.documentId;
            files.removeFirst();
            continue;
        }
        if (!m_remoteDataStore->shouldTransferFiles(
                document, RemoteDataStore::DownloadAttachments)) {
            files.removeFirst();
            continue;
        }
        if (entry.uri.isEmpty()) {
            // Nothing to fetch from: the next preparation queues it again if it has a source.
            LOG_STANDARD << "ASSERT: (!m_remoteDataStore->m_filesToDownload.first().url.isEmpty())";
            files.removeFirst();
            continue;
        }
        LOG_ASSERT(m_filesProxy, files.clear(); break);
        m_remoteDataStore->m_dataTransferred = true;
        // The saved file is named after the document as it is now.
        entry.document = document;
        m_filesProxy->get(entry, QDir(Locations::downloadLocation()));
        return;
    }
    m_driver->actionDone(this);
}

QList<RemoteFile> DownloadFilesSyncAction::takeEntriesWithHash(const QString &hash)
{
    QList<RemoteFile> taken;
    QList<RemoteFile> &files = m_remoteDataStore->m_filesToDownload;
    for (qsizetype i = 0; i < files.size();) {
        if (files.at(i).hash.compare(hash, Qt::CaseInsensitive) == 0) {
            taken.append(files.takeAt(i));
            if (SynchronizeJob *job = m_driver->syncJob())
                job->incrementCurrentActionProgress(1);
        } else {
            ++i;
        }
    }
    return taken;
}

void DownloadFilesSyncAction::fileDownloaded(const RemoteFile &file)
{
    if (!inProgress())
        return;
    const QList<RemoteFile> &files = m_remoteDataStore->m_filesToDownload;
    if (files.isEmpty() || files.first().hash.compare(file.hash, Qt::CaseInsensitive) != 0) {
        // Not the answer to the request under way (one of a run that was stopped): that
        // request still answers.
        LOG_STANDARD << "Downloaded file that was not asked for now:" << file.hash;
        return;
    }
    // The content is on disk now: every entry that waits for it gets this copy, without
    // another download.
    const QList<RemoteFile> entries = takeEntriesWithHash(file.hash);
    bool attached = false;
    for (const RemoteFile &entry : entries)
        attached = attachDownloadedFile(entry, file.uri) || attached;
    // The attachments were removed here meanwhile: the copy belongs to no document.
    if (!attached && file.uri.isLocalFile())
        QFile::remove(file.uri.toLocalFile());
    downloadNextFile();
}

bool DownloadFilesSyncAction::attachDownloadedFile(const RemoteFile &entry, const QUrl &localFile)
{
    const Document::Pointer document = m_remoteDataStore->documentFromRemoteId(entry.documentId);
    if (!document)
        return false;
    QList<DocumentFile> attachments = document->files();
    DocumentFile attachment;
    bool found = false;
    for (qsizetype i = 0; i < attachments.size(); ++i) {
        if (attachments.at(i).hash().compare(entry.hash, Qt::CaseInsensitive) == 0) {
            attachment = attachments.takeAt(i);
            found = true;
            break;
        }
    }
    // Removed from the document while it was downloading: attaching it again would undo that.
    if (!found)
        return false;
    attachment.setLocalFile(localFile);
    attachments.append(attachment);
    ++m_remoteDataStore->m_applyingServerChanges;
    document->setFiles(attachments);
    --m_remoteDataStore->m_applyingServerChanges;
    return true;
}

void DownloadFilesSyncAction::fileDownloadFailed(const ApiError &error)
{
    if (!inProgress())
        return;
    QList<RemoteFile> &files = m_remoteDataStore->m_filesToDownload;
    if (error.errorType() == ApiError::SERVICEUNAVAILABLE) {
        if (SynchronizeJob *job = m_driver->syncJob())
            job->incrementCurrentActionProgress(1);
        m_remoteDataStore->reportNonFatalError(
            tr("There was a temporary problem downloading some of your files."));
        files.clear();
    } else if (!files.isEmpty()) {
        // No download is tried again within the run: entries of the same content go too, and
        // the next preparation queues them again.
        const RemoteFile failed = files.first();
        takeEntriesWithHash(failed.hash);
        QString title;
        if (const Document::Pointer document
            = m_remoteDataStore->documentFromRemoteId(failed.documentId))
            title = document->fieldValue<QString>(Document::TitleField);
        QString text = title.isEmpty() ? tr("A file could not be downloaded.")
                                       : tr("A file of \"%1\" could not be downloaded.").arg(title);
        if (!error.errorMessage().text.isEmpty())
            text += u' ' + error.errorMessage().text;
        m_remoteDataStore->reportNonFatalError(text);
    }
    downloadNextFile();
}
