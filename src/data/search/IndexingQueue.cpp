/*
 * Collects the ids of changed and removed documents and the paths of changed files, fed by the
 * store's signals or by direct calls. Entries gather until clearId() or clearQueue() takes them
 * out, and queueUpdated() tells listeners that there may be work.
 */
#include "IndexingQueue.h"

#include <data/records/Group.h>
#include <data/store/DataStore.h>

namespace {

QString documentId(const Document::Pointer &document)
{
    return document ? document->fieldValue<QString>(Document::UuidField) : QString();
}

} // namespace

IndexingQueue::IndexingQueue(DataStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // Without a store nothing is connected, and the queue fills by direct calls alone.
    if (!m_store)
        return;
    connect(m_store, &DataStore::documentsChanged, this, &IndexingQueue::storeDocumentsChanged);
    connect(m_store, &DataStore::documentsRemoved, this, &IndexingQueue::storeDocumentsRemoved);
    connect(m_store, &DataStore::groupsAdded, this, &IndexingQueue::storeGroupsAdded);
    connect(m_store, &DataStore::changedDocumentFiles, this, &IndexingQueue::storeFilesChanged);
}

IndexingQueue::~IndexingQueue() = default;

// Takes the id out of both the changed and the removed ids; queued file paths stay.
void IndexingQueue::clearId(const QString &documentId)
{
    m_changedDocumentIds.remove(documentId);
    m_removedDocumentIds.remove(documentId);
}

void IndexingQueue::clearQueue()
{
    m_changedDocumentIds.clear();
    m_removedDocumentIds.clear();
    m_changedDocumentFiles.clear();
}

void IndexingQueue::queueFiles(const QStringList &filePaths)
{
    for (const QString &path : filePaths)
        m_changedDocumentFiles.insert(path);
    Q_EMIT queueUpdated();
}

void IndexingQueue::queueDocumentIds(const QStringList &documentIds)
{
    // An empty list sends no signal here, whereas queueFiles() signals even then.
    if (documentIds.isEmpty())
        return;
    for (const QString &id : documentIds)
        m_changedDocumentIds.insert(id);
    Q_EMIT queueUpdated();
}

void IndexingQueue::storeDocumentsChanged(const QList<Document::Pointer> &documents)
{
    for (const Document::Pointer &document : documents)
        m_changedDocumentIds.insert(documentId(document));
    Q_EMIT queueUpdated();
}

void IndexingQueue::storeDocumentsRemoved(const QList<Document::Pointer> &documents)
{
    // The id is not taken out of the changed ids, so a document changed and then removed stands in
    // both until it is cleared.
    for (const Document::Pointer &document : documents)
        m_removedDocumentIds.insert(documentId(document));
    Q_EMIT queueUpdated();
}

void IndexingQueue::storeGroupsAdded(const QList<Group *> &groups)
{
    // Signals once per group: three groups give three queueUpdated(), a null or empty group
    // included.
    for (Group *group : groups)
        storeDocumentsChanged(group ? group->documents() : QList<Document::Pointer>());
}

void IndexingQueue::storeFilesChanged(const Document::Pointer &, const QList<DocumentFile> &files)
{
    for (const DocumentFile &file : files) {
        const QString path = file.localFilePath();
        // Files without a local path are passed over, but the signal below is still sent.
        if (!path.isEmpty())
            m_changedDocumentFiles.insert(path);
    }
    Q_EMIT queueUpdated();
}
