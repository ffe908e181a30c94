/*
 * Passes each call to the joined stores in the order they were added and merges the answers: lists
 * and keys are concatenated, hash sets united, failure counts summed. Calls that need a single
 * taker, such as documentFromUuid, fetchDocument and addGroup, stop at the first store that
 * delivers. Signals travel the other way, from a joined store straight to the union's own signal,
 * and joining or leaving announces that store's groups. The list of stores is the only state.
 */
#include "UnionDataStore.h"

UnionDataStore::UnionDataStore(QObject *parent)
    : DataStore(parent)
{
}

UnionDataStore::~UnionDataStore() = default;

void UnionDataStore::addDataStore(DataStore *store)
{
    // Signal is connected to signal, with no slot between. A store signal without a line here does
    // not reach the union's listeners.
    connect(store, &DataStore::groupsAdded, this, &DataStore::groupsAdded);
    connect(store, &DataStore::groupsRemoved, this, &DataStore::groupsRemoved);
    connect(store, &DataStore::changedDocumentFiles, this, &DataStore::changedDocumentFiles);
    connect(store, &DataStore::documentsChanged, this, &DataStore::documentsChanged);
    connect(store, &DataStore::documentsRemoved, this, &DataStore::documentsRemoved);
    connect(store, &DataStore::fileRemoved, this, &DataStore::fileRemoved);
    connect(store, &DataStore::documentsAddedToFolder, this, &DataStore::documentsAddedToFolder);
    connect(store, &DataStore::documentsRemovedFromFolder, this,
        &DataStore::documentsRemovedFromFolder);
    connect(store, &DataStore::folderNameChanged, this, &DataStore::folderNameChanged);
    // Listed before the announcement, so a receiver that asks the union for its groups already
    // finds the new ones.
    m_stores.append(store);
    Q_EMIT groupsAdded(store->groups());
}

// The store must still exist, because its groups are read for the announcement. The list holds
// plain pointers, so remove a store before destroying it.
void UnionDataStore::removeDataStore(DataStore *store)
{
    m_stores.removeOne(store);
    // The union connects nothing else from a joined store.
    disconnect(store, nullptr, this, nullptr);
    Q_EMIT groupsRemoved(store->groups());
}

// Each walk is over a copy: a signal during the walk may add or remove a store.

QList<Group *> UnionDataStore::groups() const
{
    QList<Group *> result;
    const QList<DataStore *> stores = m_stores;
    for (DataStore *store : stores)
        result += store->groups();
    return result;
}

QStringList UnionDataStore::documentsFromContentHash(const QString &hash) const
{
    QStringList result;
    const QList<DataStore *> stores = m_stores;
    // Duplicates stay: a document held by two stores is listed twice.
    for (DataStore *store : stores)
        result += store->documentsFromContentHash(hash);
    return result;
}

QSet<QString> UnionDataStore::contentHashesInStore(const QStringList &hashes) const
{
    QSet<QString> found;
    const QList<DataStore *> stores = m_stores;
    // Uniting sets reports a hash once, however many stores hold it.
    for (DataStore *store : stores)
        found.unite(store->contentHashesInStore(hashes));
    return found;
}

Document::Pointer UnionDataStore::documentFromUuid(const QString &uuid)
{
    const QList<DataStore *> stores = m_stores;
    for (DataStore *store : stores) {
        // The store added first wins when several know the UUID.
        if (Document::Pointer document = store->documentFromUuid(uuid))
            return document;
    }
    return {};
}

QStringList UnionDataStore::documentsModifiedSince(
    const QDateTime &since, QFlags<DataStore::QueryFlag> flags)
{
    QStringList result;
    const QList<DataStore *> stores = m_stores;
    for (DataStore *store : stores)
        result += store->documentsModifiedSince(since, flags);
    return result;
}

bool UnionDataStore::fetchDocument(const QString &uuid, Document::Pointer document)
{
    const QList<DataStore *> stores = m_stores;
    for (DataStore *store : stores) {
        // The same document object is offered to each store in turn until one returns true.
        if (store->fetchDocument(uuid, document))
            return true;
    }
    return false;
}

void UnionDataStore::startTransaction()
{
    const QList<DataStore *> stores = m_stores;
    // Start and end each go to the stores joined at that moment, so the calls pair up only if the
    // list stays the same in between.
    for (DataStore *store : stores)
        store->startTransaction();
}

void UnionDataStore::endTransaction()
{
    const QList<DataStore *> stores = m_stores;
    for (DataStore *store : stores)
        store->endTransaction();
}

QStringList UnionDataStore::commitFiles() const
{
    QStringList files;
    for (const DataStore *store : m_stores)
        files += store->commitFiles();
    return files;
}

int UnionDataStore::failedCommits() const
{
    int failed = 0;
    // Two stores with 1 and 2 failed commits give 3.
    for (const DataStore *store : m_stores)
        failed += store->failedCommits();
    return failed;
}

bool UnionDataStore::addGroup(Group *group)
{
    const QList<DataStore *> stores = m_stores;
    for (DataStore *store : stores) {
        // One store at most takes the group; the result is false when all refuse or none is
        // joined.
        if (store->addGroup(group))
            return true;
    }
    return false;
}

void UnionDataStore::startModificationBatch()
{
    const QList<DataStore *> stores = m_stores;
    for (DataStore *store : stores)
        store->startModificationBatch();
}

void UnionDataStore::endModificationBatch()
{
    const QList<DataStore *> stores = m_stores;
    for (DataStore *store : stores)
        store->endModificationBatch();
}

QString UnionDataStore::key() const
{
    QString result;
    const QList<DataStore *> stores = m_stores;
    for (DataStore *store : stores)
        result += store->key();
    // Joined in list order without a separator, so the union's key changes as stores come and go.
    return result;
}

QList<Document::Pointer> UnionDataStore::deleteRowsAhead(const QList<Document::Pointer> &documents)
{
    QList<Document::Pointer> deleted;
    // Each store is given the full list, not just what the earlier ones left over.
    for (DataStore *store : std::as_const(m_stores))
        deleted.append(store->deleteRowsAhead(documents));
    return deleted;
}
