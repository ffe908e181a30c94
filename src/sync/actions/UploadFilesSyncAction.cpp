/*
 * Works through the store's upload list with one request under way at a time. uploadNextFile()
 * drops entries that need no upload, sends the first that does and returns; fileUploaded() or
 * fileUploadFailed() then settles that entry and calls uploadNextFile() again, until the list is
 * empty and the step reports done. The entry being sent stays first in the list until its answer
 * is handled, and the helper methods rely on that to know which file the answer is about. Changes
 * to a document's files are bracketed by the store's m_applyingServerChanges counter.
 */
#include "UploadFilesSyncAction.h"

#include <data/records/DocumentFileUtils.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/MergeDataMapper.h>
#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>

#include <remote/RemoteFilesProxy.h>
#include <shared/DebugLog.h>

#include <algorithm>

using namespace Qt::StringLiterals;

UploadFilesSyncAction::UploadFilesSyncAction(RemoteDataStore *store, SyncDriver *driver)
    : TransferFilesSyncAction(store, driver, SynchronizeJob::UploadFiles)
{
}

QList<QMetaObject::Connection> UploadFilesSyncAction::connectFilesProxy(RemoteFilesProxy *proxy)
{
    return { connect(proxy, &RemoteFilesProxy::created, this, &UploadFilesSyncAction::fileUploaded),
        connect(proxy, &RemoteFilesProxy::createFailed, this,
            &UploadFilesSyncAction::fileUploadFailed) };
}

void UploadFilesSyncAction::start()
{
    uploadNextFile();
}

void UploadFilesSyncAction::uploadNextFile()
{
    QList<RemoteFile> &files = m_remoteDataStore->m_filesToUpload;
    // Runs once per call, before the loop: a cancelled run gets an empty list here and falls
    // through to actionDone().
    beginNextFile(&files);
    while (!files.isEmpty()) {
        if (!inProgress())
            return;
        // A copy: the group and document filled in below go into the request, while the entry in
        // the list stays as it was queued.
        RemoteFile entry = files.first();
        const Document::Pointer document
            = m_remoteDataStore->documentFromRemoteId(entry.documentId);
        // A document that no longer exists counts as one without files, so its entries fall
        // through to the removal at the end of the loop.
        const QList<DocumentFile> attached = document ? document->files() : QList<DocumentFile>();
        const bool stillAttached
            = std::any_of(attached.cbegin(), attached.cend(), [&entry](const DocumentFile &file) {
                  return file.hash().compare(entry.hash, Qt::CaseInsensitive) == 0
                      && !file.isUnlinked();
              });
        if (document && stillAttached
            && m_remoteDataStore->shouldTransferFiles(
                document, RemoteDataStore::UploadAttachments)) {
            if (entry.uri.isEmpty()) {
                LOG_STANDARD
                    << "ASSERT: (!m_remoteDataStore->m_filesToUpload.first().url.isEmpty())";
                files.removeFirst();
                continue;
            }
            LOG_ASSERT(m_filesProxy, m_driver->actionFailed(this, ApiError()); return );
            // The document may have moved to another group since the preparation. The files
            // service takes the personal library for the id of no group, not for its id 0.
            const auto group = m_remoteDataStore->m_remoteGroupMap.constFind(document->group());
            entry.groupId = group == m_remoteDataStore->m_remoteGroupMap.cend()
                    || qobject_cast<LibraryGroup *>(document->group())
                ? RemoteFile::NoGroup
                : group->remoteId;
            entry.document = document;
            m_remoteDataStore->m_dataTransferred = true;
            // Noted before the request goes out, so that an upload whose answer is never handled
            // remains on record. fileUploaded() takes the note back, as does fileUploadFailed()
            // for a file refused before its content went.
            m_remoteDataStore->rememberUploadSent(entry);
            m_filesProxy->create(entry);
            return;
        }
        // Taken off the list first: forgetRemovedBeforeSent() does nothing for an entry the list
        // still contains.
        files.removeFirst();
        forgetRemovedBeforeSent(entry);
    }
    m_driver->actionDone(this);
}

void UploadFilesSyncAction::fileUploaded(const RemoteFile &file)
{
    // An answer after the run stopped changes nothing: the entry stays in the list and the note of
    // the sent upload stays in the store.
    if (!inProgress())
        return;
    {
        const QList<RemoteFile> &files = m_remoteDataStore->m_filesToUpload;
        // Not the answer to the request under way (one of a run that was stopped): that
        // request still answers.
        if (files.isEmpty() || files.first().hash.compare(file.hash, Qt::CaseInsensitive) != 0
            || (file.documentId != 0 && file.documentId != files.first().documentId)) {
            LOG_STANDARD << "Uploaded file that was not sent now:" << file.hash;
            return;
        }
    }
    // Counted before the entry leaves the list, which keeps the total steady: after the first of 4
    // files, beginNextFile() finds 1 completed and 3 left, again 4.
    if (SynchronizeJob *job = m_driver->syncJob())
        job->incrementCurrentActionProgress(1);
    QList<RemoteFile> &files = m_remoteDataStore->m_filesToUpload;
    if (!files.isEmpty()) {
        // The order matters. The calls up to updateDocumentBaseValue() read the first entry, so it
        // is removed last. The address is taken before the merge base is updated, because the base
        // receives a copy of the attachment as the document holds it at that moment.
        m_remoteDataStore->forgetUploadSent(files.first());
        unlinkWhatWasRemovedMeanwhile(file);
        takeAddressFromAnswer(file);
        updateDocumentBaseValue();
        files.removeFirst();
    }
    uploadNextFile();
}

void UploadFilesSyncAction::takeAddressFromAnswer(const RemoteFile &answer)
{
    const QList<RemoteFile> &files = m_remoteDataStore->m_filesToUpload;
    LOG_ASSERT(!files.isEmpty(), return );
    // Without a usable address in the answer the attachments stay as they are; the upload still
    // counts as done.
    if (answer.uri.isEmpty() || !answer.uri.isValid())
        return;
    const Document::Pointer document
        = m_remoteDataStore->documentFromRemoteId(files.first().documentId);
    if (!document)
        return;
    QList<DocumentFile> current = document->files();
    bool changed = false;
    // Goes through the whole list without stopping at a match, so a file attached twice gets the
    // address on both copies. Removed copies are left to unlinkWhatWasRemovedMeanwhile().
    for (DocumentFile &attachment : current) {
        if (attachment.hash().compare(files.first().hash, Qt::CaseInsensitive) != 0
            || attachment.isUnlinked() || attachment.remoteFileState() == 1)
            continue;
        attachment.setRemoteFile(answer.uri);
        changed = true;
    }
    // Spares the document a setFiles() call that would change nothing.
    if (!changed)
        return;
    // What the server holds is no local change of the document.
    ++m_remoteDataStore->m_applyingServerChanges;
    document->setFiles(current);
    --m_remoteDataStore->m_applyingServerChanges;
}

void UploadFilesSyncAction::unlinkWhatWasRemovedMeanwhile(const RemoteFile &answer)
{
    const QList<RemoteFile> &files = m_remoteDataStore->m_filesToUpload;
    LOG_ASSERT(!files.isEmpty(), return );
    const RemoteFile &sent = files.first();
    const Document::Pointer document = m_remoteDataStore->documentFromRemoteId(sent.documentId);
    if (!document)
        return; // its removal takes the server's copy along
    QList<DocumentFile> current = document->files();
    // Three outcomes: a copy still attached ends the method, a copy marked as removed gets the
    // address, and where the document holds no copy at all a removed one is built from the sent
    // entry.
    const auto held = std::find_if(current.begin(), current.end(), [&sent](const DocumentFile &f) {
        return f.hash().compare(sent.hash, Qt::CaseInsensitive) == 0;
    });
    if (held != current.end() && !held->isUnlinked())
        return;
    LOG_STANDARD << "file" << sent.hash << "was removed while it was uploaded; unlinking it";
    // Kept in the document as a file removed here whose server copy is still to go, as any
    // removal of a file the server has waits for the unlink step: a run that ends before that
    // step leaves the removal for the next one. The address only marks the copy there; without
    // one in the answer the file is named by its hash.
    QUrl address = answer.uri;
    // The hash is put in lower case, so a file sent with hash AB12 would be marked urn:sha1:ab12.
    if (address.isEmpty() || !address.isValid())
        address = QUrl(u"urn:sha1:"_s + sent.hash.toLower());
    if (held != current.end()) {
        held->setRemoteFile(address);
    } else {
        // Carries the hash and local address of the sent entry, since the document has nothing
        // left to take them from. UnlinkFilesSyncAction::filesUnlinked() removes this copy again
        // once the server's copy is gone.
        DocumentFile removed(sent.hash, sent.uri, address);
        removed.setUnlinked(true);
        current.append(removed);
    }
    {
        // What the server holds is no local change of the document.
        ++m_remoteDataStore->m_applyingServerChanges;
        document->setFiles(current);
        --m_remoteDataStore->m_applyingServerChanges;
    }
    RemoteFile entry;
    entry.documentId = sent.documentId;
    entry.document = document;
    const auto group = m_remoteDataStore->m_remoteGroupMap.constFind(document->group());
    entry.groupId = group == m_remoteDataStore->m_remoteGroupMap.cend() ? RemoteFile::NoGroup
                                                                        : group->remoteId;
    entry.hash = sent.hash;
    QList<RemoteFile> &unlink = m_remoteDataStore->m_filesToUnlink;
    // The removal may already be queued; a second equal entry would name the same file twice in
    // the unlink request.
    if (!unlink.contains(entry))
        unlink.append(entry);
}

void UploadFilesSyncAction::forgetRemovedBeforeSent(const RemoteFile &entry)
{
    const Document::Pointer document = m_remoteDataStore->documentFromRemoteId(entry.documentId);
    // An equal entry still waiting in the list means the file may yet be sent, so the decision is
    // left to that entry.
    if (!document || m_remoteDataStore->m_filesToUpload.contains(entry))
        return;
    QList<DocumentFile> files = document->files();
    // All three conditions must hold: same file, marked as removed, and remote state 0. A copy
    // still attached stays in the document even though its upload was skipped.
    const qsizetype removed = files.removeIf([&entry](const DocumentFile &file) {
        return file.hash().compare(entry.hash, Qt::CaseInsensitive) == 0 && file.isUnlinked()
            && file.remoteFileState() == 0;
    });
    if (removed == 0)
        return;
    ++m_remoteDataStore->m_applyingServerChanges;
    document->setFiles(files);
    --m_remoteDataStore->m_applyingServerChanges;
}

void UploadFilesSyncAction::updateDocumentBaseValue()
{
    const QList<RemoteFile> &files = m_remoteDataStore->m_filesToUpload;
    LOG_ASSERT(!files.isEmpty(), return );
    MergeDataMapper *mapper = m_remoteDataStore->m_mergeDataMapper.get();
    LOG_ASSERT(mapper, return );
    const RemoteFile entry = files.first();
    const Document::Pointer document = m_remoteDataStore->documentFromRemoteId(entry.documentId);
    if (!document)
        return;
    const int localId = m_remoteDataStore->idFromDocument(document);

    const MergeDataMapper::Values values = mapper->fetchBaseValues(localId);
    const auto base = std::find_if(values.cbegin(), values.cend(),
        [](const auto &value) { return value.first == Document::FilesField; });
    // No base value is recorded for the attachments, so there is none to bring up to date.
    if (base == values.cend())
        return;
    // Stays empty when the recorded value is no list of files; the uploaded file is then its first
    // entry.
    QList<DocumentFile> baseFiles;
    if (base->second.canConvert<QList<DocumentFile>>())
        baseFiles = base->second.value<QList<DocumentFile>>();

    const QList<DocumentFile> current = document->files();
    // Looks by hash alone, so it also finds a copy that unlinkWhatWasRemovedMeanwhile() has just
    // kept as removed.
    const auto uploaded
        = std::find_if(current.cbegin(), current.cend(), [&entry](const DocumentFile &file) {
              return file.hash().compare(entry.hash, Qt::CaseInsensitive) == 0;
          });
    if (uploaded == current.cend())
        return;
    baseFiles.append(*uploaded);
    // With base A and current files A and B, the upload of B makes both lists equal and the base
    // value goes. With a further file C not yet uploaded, the base becomes A and B, and C remains
    // as the difference.
    const bool same = DocumentFileUtils::compareDocumentFileListsByHash(baseFiles, current);

    // Clearing and recording belong together: between the two the document has no base for its
    // attachments.
    DataStore::Transaction transaction(m_remoteDataStore);
    // A base value is never overwritten: it goes first.
    mapper->clearBaseValue(localId, Document::FilesField);
    if (!same)
        mapper->recordBaseValue(localId, Document::FilesField, QVariant::fromValue(baseFiles));
}

void UploadFilesSyncAction::fileUploadFailed(const ApiError &error)
{
    if (!inProgress())
        return;
    if (SynchronizeJob *job = m_driver->syncJob())
        job->incrementCurrentActionProgress(1);
    QList<RemoteFile> &files = m_remoteDataStore->m_filesToUpload;
    // Refused here, before the content went: the server has not linked the file.
    if (!files.isEmpty()
        && (error.errorType() == ApiError::CLIENTFILENOTFOUND
            || error.errorType() == ApiError::CLIENTFILECONTENTCHANGED))
        m_remoteDataStore->forgetUploadSent(files.first());
    // Cases that break let the step go on; the default case fails it and leaves the list
    // untouched, with the refused entry still first.
    switch (error.errorType()) {
    case ApiError::CLIENTFILENOTFOUND:
        break;
    case ApiError::CLIENTFILECONTENTCHANGED:
        // Needs the local address of the first entry, so it comes before that entry is taken off
        // below.
        if (!files.isEmpty())
            m_remoteDataStore->fileContentChanged(files.first().uri);
        break;
    case ApiError::FILESIZELIMITEXCEEDED:
        m_remoteDataStore->reportNonFatalError(error.errorMessage().text);
        break;
    case ApiError::SERVICEUNAVAILABLE:
        break;
    default:
        m_driver->actionFailed(this, error);
        return;
    }
    if (error.errorType() == ApiError::SERVICEUNAVAILABLE) {
        m_remoteDataStore->reportNonFatalError(
            tr("There was a temporary problem uploading some of your files."));
        // The list is copied and emptied before the loop, because forgetRemovedBeforeSent() skips
        // entries the list still contains. uploadNextFile() then finds nothing to send and the
        // step ends as done, not as failed.
        const QList<RemoteFile> dropped = files;
        files.clear();
        for (const RemoteFile &entry : dropped)
            forgetRemovedBeforeSent(entry);
    } else if (!files.isEmpty()) {
        forgetRemovedBeforeSent(files.takeFirst());
    }
    // Without a job the list is dropped and the step reports done.
    uploadNextFile();
}
