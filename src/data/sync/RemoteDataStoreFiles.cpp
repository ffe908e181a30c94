// The remote store's attachment transfer bookkeeping.
#include "RemoteDataStore.h"

#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>

bool RemoteDataStore::shouldTransferFiles(Document::Pointer, UploadDownloadAttachments) const
{
    return false;
}

bool RemoteDataStore::userWantsToRemoveFile(Document::Pointer, const DocumentFile *) const
{
    return false;
}

void RemoteDataStore::addFileToRemoveFromWeb(Document::Pointer, const DocumentFile &) { }

void RemoteDataStore::removeFileToRemoveFromWeb(Document::Pointer, const DocumentFile &) { }

void RemoteDataStore::handleUnlinkedFiles(Document::Pointer document)
{
    LocalDataStore::handleUnlinkedFiles(document);
}

void RemoteDataStore::deleteRemoteFilesFromGroup(QList<RemoteFile> *, quint64) { }

void RemoteDataStore::removeFilesFromUploadQueue(Document::Pointer) { }

void RemoteDataStore::removeFilesFromUnlinkQueue(quint64) { }

void RemoteDataStore::downloadFileForDocument(quint64) { }

QString RemoteDataStore::changesInAttachmentsQuery()
{
    return QString();
}

bool RemoteDataStore::libraryHasAttachmentChanges()
{
    return false;
}

bool RemoteDataStore::sharedGroupHasAttachmentChanges(quint64)
{
    return false;
}

bool RemoteDataStore::personalLibraryHasAttachmentChanges()
{
    return false;
}

bool RemoteDataStore::hasNonBrokenDocumentFile(SqlQuery *)
{
    return false;
}
