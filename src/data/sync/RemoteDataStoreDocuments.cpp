// The remote store's documents: sync status and server ids, applying server documents, server
// removals and folder links.
#include "RemoteDataStore.h"

#include <shared/DebugLog.h>

quint64 RemoteDataStore::remoteIdFromDocument(Document::Pointer document) const
{
    return m_localToRemoteIdMap.value(localIdFromDocument(document));
}

Document::Pointer RemoteDataStore::documentFromRemoteId(quint64 remoteId) const
{
    return documentFromId(m_localToRemoteIdMap.key(remoteId));
}

bool RemoteDataStore::isDocumentSynced(Document::Pointer document) const
{
    return m_localToRemoteIdMap.containsKey(localIdFromDocument(document));
}

int RemoteDataStore::localIdFromDocument(Document::Pointer document) const
{
    return idFromDocument(document);
}

Document::Pointer RemoteDataStore::documentFromLocalId(int localId) const
{
    return documentFromId(localId);
}

Document::Pointer RemoteDataStore::documentForRemoteDocument(const RemoteDocument &remoteDocument)
{
    if (remoteDocument.localId != 0)
        return documentFromId(remoteDocument.localId);
    if (remoteDocument.document)
        return remoteDocument.document;
    if (remoteDocument.remoteId != 0)
        return documentFromRemoteId(remoteDocument.remoteId);
    return Document::Pointer();
}

RemoteDocument RemoteDataStore::createRemoteDocument(int localId) const
{
    RemoteDocument result;
    result.localId = localId;
    return result;
}

void RemoteDataStore::markDocumentAsModified(int) { }

void RemoteDataStore::markDocumentAsModified(Document::Pointer document)
{
    markDocumentAsModified(localIdFromDocument(document));
}

bool RemoteDataStore::markDocumentAsUnmodified(int)
{
    return false;
}

bool RemoteDataStore::markDocumentAsUnmodified(Document::Pointer document)
{
    return markDocumentAsUnmodified(localIdFromDocument(document));
}

void RemoteDataStore::linkLocalServerDocumentIds(int, quint64) { }

void RemoteDataStore::loadDocumentsSyncStatus() { }

void RemoteDataStore::documentAboutToBeModified(
    Document::Pointer document, Document::Field field, const QVariant &oldValue)
{
    LocalDataStore::documentAboutToBeModified(document, field, oldValue);
}

void RemoteDataStore::documentModified(
    Document::Pointer document, Document::Field field, const QVariant &value)
{
    LocalDataStore::documentModified(document, field, value);
}

void RemoteDataStore::documentAddedToFolder(Document::Pointer document, Folder *folder)
{
    LocalDataStore::documentAddedToFolder(document, folder);
}

void RemoteDataStore::documentRemovedFromFolder(Document::Pointer document, Folder *folder)
{
    LocalDataStore::documentRemovedFromFolder(document, folder);
}

void RemoteDataStore::addDocuments(const QList<Document::Pointer> &documents)
{
    LocalDataStore::addDocuments(documents);
}

void RemoteDataStore::addDocuments(const QList<Document::Pointer> &documents, Group *)
{
    LocalDataStore::addDocuments(documents);
}

void RemoteDataStore::documentsAboutToBeRemoved(const QList<Document::Pointer> &documents)
{
    LocalDataStore::documentsAboutToBeRemoved(documents);
}

bool RemoteDataStore::processNewOrModifiedDocuments(const QList<RemoteDocument> &)
{
    return false;
}

void RemoteDataStore::processNewDocuments(const QList<RemoteDocument> &) { }

bool RemoteDataStore::mergeClientServerDocuments(Document::Pointer, Document::Pointer)
{
    return true;
}

bool RemoteDataStore::verifyDocumentUpdateRelationships(const QList<RemoteDocument> &)
{
    return false;
}

void RemoteDataStore::saveRemoteDocuments(const QList<RemoteDocument> &) { }

void RemoteDataStore::updateRemoteDocumentPayloads(QList<RemoteDocument> *) { }

void RemoteDataStore::fetchRemoteDocument(quint64) { }

void RemoteDataStore::fetchRemoteDocument(quint64, quint64) { }

void RemoteDataStore::fetchRemoteDocumentHelper(const QString &) { }

void RemoteDataStore::debugPrintDocuments(const QList<RemoteDocument> &) { }

void RemoteDataStore::getRemovedDocumentRemoteIds(const QList<RemoteDocument> &, QSet<quint64> *) {
}

void RemoteDataStore::processRemovedDocuments(const QSet<quint64> &) { }

void RemoteDataStore::processDocumentFolderLinks(const QList<RemoteDocument> &) { }

QList<int> RemoteDataStore::documentFolderIdList(Document::Pointer document)
{
    QList<int> result;
    if (!document)
        return result;
    const QList<Folder *> folders = document->folders();
    for (Folder *folder : folders)
        result.append(idFromFolder(folder));
    return result;
}
