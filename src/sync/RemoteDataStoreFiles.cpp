// The remote store's attachment transfer bookkeeping.
#include "RemoteDataStore.h"

#include "SyncQueue.h"
#include "actions/DownloadSpecificFilesSyncAction.h"
#include "actions/PrepareSpecificFilesSyncAction.h"

#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>

using namespace Qt::StringLiterals;

namespace {

// Builds the key for a single attachment. Just the document id and hash are filled in, so records
// made here for the same attachment carry the same values, which the removeOne and contains
// lookups below depend on.
RemoteFile unlinkRecord(quint64 remoteDocumentId, const QString &hash)
{
    RemoteFile record;
    record.documentId = remoteDocumentId;
    record.hash = hash;
    return record;
}

} // namespace

// Combines group, folder and My Publications settings with OR: one source that allows the transfer
// is enough, and none can veto another. The exception is a frozen or read-only group, which blocks
// uploads outright but leaves downloads possible. A missing document or group gives false.
bool RemoteDataStore::shouldTransferFiles(
    Document::Pointer document, UploadDownloadAttachments direction) const
{
    LOG_ASSERT(document, return false);
    Group *group = document->group();
    LOG_ASSERT(group, return false);
    if (direction == UploadAttachments && (group->isFrozen() || group->isReadOnly()))
        return false;

    // The group settings are the starting values. With a group that does not sync all files and
    // two folders of which the second does, upload goes false, false, true.
    bool upload = group->syncPolicy() == SyncedFilter::SyncAllFiles;
    bool download = group->syncDownloadFiles();
    // Published documents take the My Publications settings in place of their folders' settings.
    // Without a library group or filter, the group values stand alone.
    if (document->privacy() == Document::PublishedDocument) {
        const QPointer<LibraryGroup> library = libraryGroup();
        if (library && library->myPublicationsFilter()) {
            const MyPublicationsFilter *filter = library->myPublicationsFilter();
            upload |= filter->syncPolicy() == SyncedFilter::SyncAllFiles;
            download |= filter->syncDownloadFiles();
        }
    } else {
        const QList<Folder *> folders = document->folders();
        for (const Folder *folder : folders) {
            if (!folder)
                continue;
            download |= folder->effectiveSyncDownloadFiles();
            upload |= folder->effectiveSyncPolicy() == SyncedFilter::SyncAllFiles;
            // Stops once the requested direction is settled. The other flag may then be
            // incomplete, which is harmless because the switch returns just the requested one.
            if ((direction == UploadAttachments && upload)
                || (direction == DownloadAttachments && download))
                break;
        }
    }

    switch (direction) {
    case UploadAttachments:
        return upload;
    case DownloadAttachments:
        return download;
    }
    return false;
}

// Answers true at once for a file already marked unlinked. Otherwise the sync policies decide, and
// file may be null to ask about the document as a whole.
bool RemoteDataStore::userWantsToRemoveFile(
    Document::Pointer document, const DocumentFile *file) const
{
    LOG_ASSERT(document, return false);
    Group *group = document->group();
    LOG_ASSERT(group, return false);
    if (file && file->isUnlinked())
        return true;
    const QList<Folder *> folders = document->folders();
    // This test comes before the published check, so a document in no folder is decided by its
    // group policy, published or not.
    if (folders.isEmpty())
        return group->syncPolicy() == SyncedFilter::SyncFilesInSelectedCollections;
    if (document->privacy() == Document::PublishedDocument) {
        const QPointer<LibraryGroup> library = libraryGroup();
        if (!library || !library->myPublicationsFilter())
            return false;
        return library->myPublicationsFilter()->syncPolicy()
            == SyncedFilter::SyncFilesInSelectedCollections;
    }
    // A single folder that syncs all files keeps the attachment. Null folder entries are skipped
    // and do not count as a reason to keep it.
    for (const Folder *folder : folders) {
        if (folder && folder->syncPolicy() == SyncedFilter::SyncAllFiles)
            return false;
    }
    return true;
}

void RemoteDataStore::addFileToRemoveFromWeb(Document::Pointer document, const DocumentFile &file)
{
    const RemoteFile record = unlinkRecord(remoteIdFromDocument(document), file.hash());
    // Removing before appending keeps repeated calls from piling up duplicates; a repeated entry
    // moves to the end of the list.
    m_filesToRemoveFromWeb.removeOne(record);
    m_filesToRemoveFromWeb.append(record);
}

void RemoteDataStore::removeFileToRemoveFromWeb(
    Document::Pointer document, const DocumentFile &file)
{
    m_filesToRemoveFromWeb.removeOne(unlinkRecord(remoteIdFromDocument(document), file.hash()));
}

// Sorts a document's attachments into the removal queue, out of it, or off the document. For
// example, with A unlinked in remote state 0 and no upload sent, and B linked, A leaves the upload
// queue and the document, B is withdrawn from the removal queue, and kept is [B].
void RemoteDataStore::handleUnlinkedFiles(Document::Pointer document)
{
    LOG_ASSERT(document, return );
    const QList<DocumentFile> files = document->files();
    QList<DocumentFile> kept;
    kept.reserve(files.size());
    for (const DocumentFile &file : files) {
        // Remote state 1 ends the wait for an answer, so the sent record is dropped before the
        // unlink checks. The empty test avoids building a record for each file when nothing is
        // outstanding.
        if (file.remoteFileState() == 1 && !m_uploadsSent.isEmpty())
            forgetUploadSent(unlinkRecord(remoteIdFromDocument(document), file.hash()));
        if (file.isUnlinked()) {
            if (file.remoteFileState() == 0) {
                // A file that never reached the server has nothing to remove there, and one
                // still waiting for its upload is not sent. One whose upload went out stays
                // marked removed: the upload may reach the server, and the removal must
                // follow it there, also when the run is stopped before the answer comes.
                const RemoteFile record = unlinkRecord(remoteIdFromDocument(document), file.hash());
                if (!m_uploadsSent.contains(record)) {
                    m_filesToUpload.removeOne(record);
                    continue;
                }
                kept.append(file);
                continue;
            }
            addFileToRemoveFromWeb(document, file);
        } else {
            // A file that is linked again must not be deleted from the server by an earlier queued
            // removal.
            removeFileToRemoveFromWeb(document, file);
        }
        kept.append(file);
    }
    if (kept.size() != files.size()) {
        // The document is written back just when a file was dropped. The counter is raised around
        // setFiles so the change counts as being applied by sync, and being a counter it survives
        // nesting.
        ++m_applyingServerChanges;
        document->setFiles(kept);
        --m_applyingServerChanges;
    }
}

void RemoteDataStore::loadUploadsSent()
{
    // Clearing comes first, so a missing database or a failed query leaves an empty list, not
    // stale entries.
    m_uploadsSent.clear();
    SqliteDatabase *db = database();
    if (!db)
        return;
    SqlQuery query(db, this);
    if (!query.exec(u"SELECT documentId, hash FROM UnansweredUploads"_s))
        return;
    while (query.next()) {
        const RemoteFile record
            = unlinkRecord(query.value(0).toULongLong(), query.value(1).toString());
        if (!m_uploadsSent.contains(record))
            m_uploadsSent.append(record);
    }
}

void RemoteDataStore::rememberUploadSent(const RemoteFile &file)
{
    const RemoteFile record = unlinkRecord(file.documentId, file.hash);
    // A record already in memory is taken to be in the table too, so no second write is made.
    if (m_uploadsSent.contains(record))
        return;
    m_uploadsSent.append(record);
    // Written before the request goes: a run killed while the server takes the file leaves
    // the record behind.
    SqlQuery query(database(), this);
    query.prepare(u"INSERT OR REPLACE INTO UnansweredUploads (documentId, hash) VALUES "
                  "(:documentId, :hash)"_s);
    query.bindValue(":documentId", file.documentId);
    query.bindValue(":hash", file.hash);
    query.exec();
}

void RemoteDataStore::forgetUploadSent(const RemoteFile &file)
{
    const RemoteFile record = unlinkRecord(file.documentId, file.hash);
    // The in-memory list decides whether the table is touched. A row that was never loaded stays
    // in the table, so loadUploadsSent has to run before this can clear rows from an earlier run.
    if (!m_uploadsSent.removeOne(record))
        return;
    SqlQuery query(database(), this);
    query.prepare(
        u"DELETE FROM UnansweredUploads WHERE documentId = :documentId AND hash = :hash"_s);
    query.bindValue(":documentId", file.documentId);
    query.bindValue(":hash", file.hash);
    query.exec();
}

// Edits the caller's list in place and drops every entry of the group, not just the first.
void RemoteDataStore::deleteRemoteFilesFromGroup(QList<RemoteFile> *files, quint64 remoteGroupId)
{
    LOG_ASSERT(files, return );
    files->removeIf(
        [remoteGroupId](const RemoteFile &file) { return file.groupId == remoteGroupId; });
}

void RemoteDataStore::removeFilesFromUploadQueue(Document::Pointer document)
{
    LOG_ASSERT(document, return );
    // Uploads queued for the document under its server id are dropped as well: the upload
    // step would find no document for them anyway.
    const quint64 remoteId = remoteIdFromDocument(document);
    const QList<DocumentFile> files = document->files();
    for (const DocumentFile &file : files) {
        // The first attempt leaves documentId unset, matching uploads queued before the document
        // had a server id. The second uses the server id and is skipped when that is 0, meaning
        // none is known.
        RemoteFile record;
        record.hash = file.hash();
        m_filesToUpload.removeOne(record);
        if (remoteId != 0) {
            record.documentId = remoteId;
            m_filesToUpload.removeOne(record);
        }
    }
}

void RemoteDataStore::removeFilesFromUnlinkQueue(quint64 remoteDocumentId)
{
    // Matches on the document id alone, so all pending removals of the document go, whatever their
    // hashes.
    m_filesToRemoveFromWeb.removeIf(
        [remoteDocumentId](const RemoteFile &file) { return file.documentId == remoteDocumentId; });
}

void RemoteDataStore::downloadFileForDocument(quint64 remoteDocumentId)
{
    // Without a queue, a loaded sync state or permission to run, the request is dropped silently;
    // nothing is remembered for later.
    if (!m_syncQueue || !m_syncStateLoaded || !canRun())
        return;
    const QList<unsigned long long> ids { remoteDocumentId };
    auto *download = new DownloadSpecificFilesSyncAction(this, m_syncQueue, ids);
    download->setFilesProxy(m_filesProxy);
    download->setDeleteOnSyncFinish(true);
    auto *prepare = new PrepareSpecificFilesSyncAction(this, m_syncQueue, ids);
    prepare->setDeleteOnSyncFinish(true);
    // The prepare action must be queued ahead of the download, although it is created second. Both
    // carry the same single id and are flagged for deletion when the sync finishes.
    m_syncQueue->enqueue(prepare);
    m_syncQueue->enqueue(download);
    m_syncQueue->startSync();
}

// Selects documents with an attachment to upload (group policy on, empty remoteUrl) or to remove
// (unlinked, remoteUrl set). Flags are compared with both 'true' and 1 to accept either stored
// form. Callers must replace $$ with a condition before running it. A document can appear once per
// matching attachment.
QString RemoteDataStore::changesInAttachmentsQuery()
{
    return u"SELECT RemoteDocuments.documentId from Groups LEFT JOIN RemoteDocuments ON "
           "Groups.id = RemoteDocuments.groupId LEFT JOIN DocumentFiles ON "
           "RemoteDocuments.documentId = DocumentFiles.documentId LEFT JOIN Files ON Files.hash "
           "= DocumentFiles.hash WHERE $$ AND (( (uploadFilesPolicy = 'true' OR "
           "uploadFilesPolicy = 1) AND DocumentFiles.remoteUrl = '') OR "
           "((DocumentFiles.unlinked = 'true' OR DocumentFiles.unlinked = 1) AND "
           "DocumentFiles.remoteUrl != ''))"_s;
}

bool RemoteDataStore::libraryHasAttachmentChanges()
{
    SqlQuery query(database(), this);
    // Replacing $$ with 1 makes the first condition always true, so all groups are searched.
    if (!query.exec(changesInAttachmentsQuery().replace(u"$$"_s, u"1"_s)))
        return false;
    return hasNonBrokenDocumentFile(&query);
}

bool RemoteDataStore::sharedGroupHasAttachmentChanges(quint64 remoteGroupId)
{
    SqlQuery query(database(), this);
    QString sql = changesInAttachmentsQuery();
    // Replaces the two placeholder characters with a bound condition, giving "WHERE
    // Groups.remoteId = :remoteId AND ...". This must happen before prepare, since the SQL is not
    // valid until then.
    sql.replace(sql.indexOf(u"$$"_s), 2, u"Groups.remoteId = :remoteId"_s);
    query.prepare(sql);
    query.bindValue(":remoteId", QVariant::fromValue<quint64>(remoteGroupId));
    if (!query.exec())
        return false;
    return hasNonBrokenDocumentFile(&query);
}

bool RemoteDataStore::personalLibraryHasAttachmentChanges()
{
    // The personal library is looked up as the group with remote id 0.
    return sharedGroupHasAttachmentChanges(0);
}

// Expects a query that has been executed but not yet stepped, with the document id in column 0. It
// stops at the first hit, so the query may be left partly read.
bool RemoteDataStore::hasNonBrokenDocumentFile(SqlQuery *query)
{
    LOG_ASSERT(query, return false);
    while (query->next()) {
        const Document::Pointer document = documentFromId(query->value(0).toInt());
        if (!document)
            continue;
        const QList<DocumentFile> files = document->files();
        // Iterates by value because updateStatus changes the file; the document's own list is
        // untouched. All of the document's files are examined, not just the one that matched, and
        // local state 2 does not count as a change.
        for (DocumentFile file : files) {
            file.updateStatus();
            if (file.localFileState() != 2)
                return true;
        }
    }
    return false;
}
