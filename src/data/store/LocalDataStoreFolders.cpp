#include "LocalDataStore.h"

#include "DocumentMapper.h"
#include "GroupFolderMapper.h"

#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/SyncedFilter.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/logging.h>

using namespace Qt::StringLiterals;

void LocalDataStore::insertFolder(Folder *folder, int id)
{
    m_folderIdMap.insert(folder, id);
}

void LocalDataStore::dropFolder(Folder *folder)
{
    m_folderIdMap.removeKey(folder);
}

void LocalDataStore::storeUnsavedFolder(Folder *folder)
{
    if (folder && m_unsavedFolders.contains(folder))
        addFolders({ folder });
}

QList<Folder *> LocalDataStore::allFolders() const
{
    // Ordered by id, which is the order the folders were stored in.
    QList<Folder *> folders = m_folderIdMap.keys();
    std::sort(folders.begin(), folders.end(), [this](Folder *a, Folder *b) {
        return m_folderIdMap.value(a) < m_folderIdMap.value(b);
    });
    return folders;
}

Folder *LocalDataStore::folderFromId(int id) const
{
    return m_folderIdMap.key(id, nullptr);
}

int LocalDataStore::idFromFolder(Folder *folder) const
{
    return m_folderIdMap.value(folder, 0);
}

Folder *LocalDataStore::folderFromUuid(Quillery::Uuid uuid) const
{
    if (uuid.isNull()) {
        qCWarning(lcShared) << "Folder *LocalDataStore::folderFromUuid(Quillery::Uuid) const"
                            << "UUID is null";
        return nullptr;
    }
    const QList<Folder *> folders = m_folderIdMap.keys();
    for (Folder *folder : folders) {
        if (folder->uuid() == uuid)
            return folder;
    }
    return nullptr;
}

QList<Folder *> LocalDataStore::readFolders()
{
    return m_groupFolderMapper->fetchAllFolders(&m_folderIdMap, this);
}

bool LocalDataStore::readDocumentFolderLinks(QList<QPair<int, int>> *links,
    std::optional<std::pair<int, int>> *span, const QDeadlineTimer &deadline)
{
    // Along the primary key, a range of documents at a time: a range of folders has no index
    // and would read the whole table each time. Each document's folders still come in order of
    // folder id.
    constexpr int DocumentsPerSlice = 8192;
    if (!span->has_value()) {
        SqlQuery bounds(m_database);
        if (!bounds.exec(u"SELECT (SELECT min(documentId) FROM DocumentFolders), "
                         "(SELECT max(documentId) FROM DocumentFolders)"_s)
            || !bounds.next() || bounds.value(0).isNull())
            return true;
        *span = std::pair { bounds.value(0).toInt(), bounds.value(1).toInt() };
    }
    auto &[next, lastId] = **span;
    SqlQuery query(m_database);
    if (!query.prepare(u"SELECT documentId, folderId FROM DocumentFolders WHERE documentId "
                       "BETWEEN :first AND :last ORDER BY documentId, folderId"_s))
        return true;
    for (;;) {
        const int last
            = next > lastId - DocumentsPerSlice + 1 ? lastId : next + DocumentsPerSlice - 1;
        query.bindValue(":first", next);
        query.bindValue(":last", last);
        if (query.exec()) {
            while (query.next())
                links->append({ query.value(0).toInt(), query.value(1).toInt() });
        }
        if (last == lastId)
            return true;
        next = last + 1;
        if (deadline.hasExpired())
            return false;
    }
}

bool LocalDataStore::fileDocumentsInFolders(
    const QList<QPair<int, int>> &links, qsizetype *next, const QDeadlineTimer &deadline)
{
    constexpr qsizetype LinksBetweenLooks = 256;
    qsizetype index = *next;
    while (index < links.size()) {
        const qsizetype end = std::min(index + LinksBetweenLooks, links.size());
        for (; index < end; ++index) {
            const Document::Pointer document = documentFromId(links.at(index).first);
            LOG_ASSERT(document, continue);
            Folder *folder = folderFromId(links.at(index).second);
            LOG_ASSERT(folder, continue);
            document->addToFolder(folder);
        }
        if (deadline.hasExpired())
            break;
    }
    *next = index;
    return index == links.size();
}

bool LocalDataStore::fileReadDocuments(SqliteDatabase *connection,
    const QList<Document::Pointer> &documents, const QHash<int, Folder *> &folders)
{
    if (documents.isEmpty())
        return true;
    QHash<int, Document *> byId;
    byId.reserve(documents.size());
    int first = std::numeric_limits<int>::max();
    int last = std::numeric_limits<int>::min();
    for (const Document::Pointer &document : documents) {
        const int id = document->id();
        byId.insert(id, document.data());
        first = std::min(first, id);
        last = std::max(last, id);
    }
    // Each document's folders in order of folder id, as the whole library's filing has them.
    SqlQuery query(connection);
    if (!query.prepare(u"SELECT documentId, folderId FROM DocumentFolders WHERE documentId "
                       "BETWEEN :first AND :last ORDER BY documentId, folderId"_s)
        || !query.bindValue(":first", first) || !query.bindValue(":last", last) || !query.exec())
        return false;
    while (query.next()) {
        Document *document = byId.value(query.value(0).toInt());
        LOG_ASSERT(document, continue);
        Folder *folder = folders.value(query.value(1).toInt());
        LOG_ASSERT(folder, continue);
        document->fileAsRead(folder);
    }
    return true;
}

void LocalDataStore::showPubliclyFiledInIndex(
    const QList<Document::Pointer> &documents, const QList<Folder *> &folders)
{
    QSet<const Folder *> shown;
    for (const Folder *folder : folders) {
        if (folder->accessType() == Folder::PublicAccess)
            shown.insert(folder);
    }
    if (shown.isEmpty())
        return;
    for (const Document::Pointer &document : documents) {
        const QList<Folder *> filed = document->folders();
        if (std::any_of(filed.cbegin(), filed.cend(),
                [&shown](const Folder *folder) { return shown.contains(folder); }))
            document->setFieldValue(Document::HideFromQuilleryWebIndexField, false);
    }
}

void LocalDataStore::connectGroup(Group *group)
{
    LOG_ASSERT(group, return );
    // Unique: a store that reads groups of its own connects the library group once more.
    const auto unique = Qt::UniqueConnection;
    connect(group, &Group::documentsAdded, this, &LocalDataStore::addDocuments, unique);
    connect(group, &Group::documentsRemoved, this, &LocalDataStore::removeDocuments, unique);
    connect(group, &Group::foldersAdded, this, &LocalDataStore::addFolders, unique);
    connect(group, &Group::foldersRemoved, this, &LocalDataStore::removeFolders, unique);
    if (auto *shared = qobject_cast<SharedGroup *>(group))
        connect(shared, &SharedGroup::renamed, this, &LocalDataStore::senderGroupRenamed, unique);
}

void LocalDataStore::connectFolder(Folder *folder)
{
    LOG_ASSERT(folder, return );
    connect(folder, &Folder::renamed, this, &LocalDataStore::folderRenamed);
    connect(folder, &Folder::childAdded, this, &LocalDataStore::folderChildAdded);
    connect(folder, &Folder::parentChanged, this, &LocalDataStore::folderParentChanged);
    connect(folder, &Folder::documentsAdded, this, &LocalDataStore::handleDocumentsAddedToFolder);
    connect(
        folder, &Folder::documentsRemoved, this, &LocalDataStore::handleDocumentsRemovedFromFolder);
    connect(folder, &SyncedFilter::syncDataChanged, this, &LocalDataStore::folderSyncDataChanged);
    // A folder deleted by its owner must not stay behind as a dangling key.
    connect(folder, &QObject::destroyed, this, [this, folder] {
        dropFolder(folder);
        m_unsavedFolders.remove(folder);
        m_foldersStoredInTransaction.removeAll(folder);
    });
}

void LocalDataStore::addFolder(Folder *folder)
{
    addFolders({ folder });
}

void LocalDataStore::addFolders(const QList<Folder *> &folders)
{
    QList<Folder *> added;
    for (Folder *folder : folders) {
        LOG_ASSERT(folder, continue);
        // Parents the library did not keep go first, so that the folder is stored in its place.
        QList<Folder *> unsavedAbove;
        for (Folder *above = folder->parentFolder();
             above && m_unsavedFolders.contains(above) && !unsavedAbove.contains(above);
             above = above->parentFolder())
            unsavedAbove.prepend(above);
        for (Folder *above : std::as_const(unsavedAbove)) {
            if (!added.contains(above))
                added.append(above);
        }
        if (!m_folderIdMap.containsKey(folder) && !added.contains(folder))
            added.append(folder);
    }
    if (added.isEmpty() || refuseEdit())
        return;

    SqlTransaction transaction(m_database);
    QList<Folder *> saved;
    QList<Folder *> awaitingParent;
    for (Folder *folder : std::as_const(added)) {
        Folder *parent = folder->parentFolder();
        const int parentId = parent ? m_folderIdMap.value(parent, 0) : -1;
        const int id = m_groupFolderMapper->saveNewFolder(folder, parentId);
        // The failure has reached the error handler; an id of another row must not be kept.
        if (id < 1)
            continue;
        insertFolder(folder, id);
        m_foldersStoredInTransaction.append(folder);
        // One the library did not keep before is connected still.
        if (!m_unsavedFolders.remove(folder))
            connectFolder(folder);
        saved.append(folder);
        if (parentId == 0)
            awaitingParent.append(folder);
    }
    // A child listed before its parent would otherwise be read back as a top-level folder.
    for (Folder *folder : std::as_const(awaitingParent)) {
        const int parentId = m_folderIdMap.value(folder->parentFolder(), 0);
        if (parentId > 0)
            m_groupFolderMapper->updateFolderParent(m_folderIdMap.value(folder), parentId);
    }
    for (Folder *folder : std::as_const(saved))
        folder->setDataStore(this);
}

void LocalDataStore::removeFolders(const QList<Folder *> &folders)
{
    for (Folder *folder : folders)
        removeFolder(folder);
}

void LocalDataStore::removeFolder(Folder *folder)
{
    LOG_ASSERT(folder, return );
    const int id = m_folderIdMap.value(folder, 0);
    if (id == -1)
        return;
    m_unsavedFolders.remove(folder);

    // One transaction for the whole removal: a library stopped half way, or one that does not
    // commit, keeps the folder with all its documents, not a folder that lost some of them.
    SqlTransaction transaction(m_database);
    // Still connected: the removal unlinks the rows and is announced to the listeners. The
    // documents leave together, so that the entries count them once and the links go in one
    // pass: one at a time, a folder of 10,000 held the window for a quarter of a second.
    // The library's documents are walked where they are kept, without a copy of each.
    QList<Document::Pointer> held;
    for (const DocumentKey &key : std::as_const(m_uuidToIdMap)) {
        const Document::Pointer *document = m_documentIdMap.findKey(key.id);
        if (document && *document && (*document)->folders().contains(folder))
            held.append(*document);
    }
    if (!held.isEmpty()) {
        // The folder has left its group already: the groups are held here, each taking the
        // documents into its entries' counts once they have all left.
        const Filter::CountBatch counts;
        std::vector<std::unique_ptr<Group::FilingBatch>> filings;
        const QList<Group *> holders = groups();
        for (Group *group : holders)
            filings.push_back(std::make_unique<Group::FilingBatch>(group));
        folder->stopAccepting(held);
    }

    m_groupFolderMapper->removeFolder(id);
    // Links left behind name no folder and are skipped on reading.
    if (!m_documentMapper->unlinkFolder(id))
        LOG_STANDARD << "documents of removed folder" << id << "keep their links in the library";
    disconnect(folder, nullptr, this, nullptr);
    dropFolder(folder);

    const QList<Folder *> children = folder->childFolders();
    for (Folder *child : children) {
        child->remove();
        // A child that no group held any more would keep its row, its links and its documents.
        if (m_folderIdMap.containsKey(child))
            removeFolder(child);
    }
}

void LocalDataStore::folderChildAdded(Folder *child)
{
    auto *folder = qobject_cast<Folder *>(sender());
    LOG_ASSERT(folder, return );
    storeUnsavedFolder(folder);
    addFolders({ child });
}

void LocalDataStore::folderRenamed()
{
    auto *folder = qobject_cast<Folder *>(sender());
    LOG_ASSERT(folder, return );
    storeUnsavedFolder(folder);
    m_groupFolderMapper->updateFolderName(idFromFolder(folder), folder);
    Q_EMIT folderNameChanged(folder);
}

void LocalDataStore::folderParentChanged(Folder *newParent)
{
    auto *folder = qobject_cast<Folder *>(sender());
    storeUnsavedFolder(newParent);
    storeUnsavedFolder(folder);
    const int parentId = newParent ? idFromFolder(newParent) : 0;
    m_groupFolderMapper->updateFolderParent(idFromFolder(folder), parentId);
}

void LocalDataStore::folderSyncDataChanged()
{
    auto *folder = qobject_cast<Folder *>(sender());
    LOG_ASSERT(folder, return );
    storeUnsavedFolder(folder);
    m_groupFolderMapper->updateSyncData(idFromFolder(folder), folder);
}

void LocalDataStore::saveSyncData(const QString &name, int id, SyncedFilter *filter)
{
    Q_UNUSED(name);
    LOG_ASSERT(filter, return );
    m_groupFolderMapper->updateSyncData(id, filter);
}

void LocalDataStore::groupRenamed(Group *group)
{
    Q_UNUSED(group);
}

void LocalDataStore::senderGroupRenamed()
{
    auto *group = qobject_cast<Group *>(sender());
    LOG_ASSERT(group, return );
    groupRenamed(group);
}

namespace {

// Writes the links of the documents (each stored document's id with its place in the list) in
// the order of their key, and gives the documents whose link was written, in the list's order.
QList<Document::Pointer> writtenInKeyOrder(const QList<Document::Pointer> &documents,
    std::vector<std::pair<int, qsizetype>> ids, const std::function<bool(int, qsizetype)> &write)
{
    std::sort(ids.begin(), ids.end());
    std::vector<bool> done(size_t(documents.size()), false);
    for (const auto &[documentId, index] : ids)
        done[size_t(index)] = write(documentId, index);
    QList<Document::Pointer> written;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        if (done[size_t(i)])
            written.append(documents.at(i));
    }
    return written;
}

} // namespace

void LocalDataStore::handleDocumentsAddedToFolder(const QList<Document::Pointer> &documents)
{
    auto *folder = qobject_cast<Folder *>(sender());
    LOG_ASSERT(folder, return );
    storeUnsavedFolder(folder);
    SqlTransaction transaction(m_database);
    // Only the links the library holds are announced. They are written in the order of their
    // key, as they are taken out.
    std::vector<std::pair<int, qsizetype>> ids;
    ids.reserve(size_t(documents.size()));
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const Document::Pointer &document = documents.at(i);
        LOG_ASSERT(document, return );
        if (!m_folderIdMap.containsKey(folder)) {
            LOG_STANDARD << "ASSERT: (m_folderIdMap.contains(folder))";
            return;
        }
        addDocument(document);
        const int documentId = idFromDocument(document);
        // A document the store could not take has no row to link; storing it later links it.
        if (documentId >= 1)
            ids.emplace_back(documentId, i);
    }
    const int folderId = m_folderIdMap.value(folder);
    const QList<Document::Pointer> linked = writtenInKeyOrder(
        documents, std::move(ids), [&](int documentId, qsizetype index) {
            if (m_documentMapper->linkDocumentAndFolder(documentId, folderId))
                return true;
            LOG_STANDARD << "document" << documents.at(index)->uuid() << "not filed in folder"
                         << folderId << "in the library";
            return false;
        });
    // The folder is checked per document, so an empty list goes on as it came, from any folder.
    if (!linked.isEmpty() || documents.isEmpty())
        Q_EMIT documentsAddedToFolder(folder, linked);
}

void LocalDataStore::handleDocumentsRemovedFromFolder(const QList<Document::Pointer> &documents)
{
    auto *folder = qobject_cast<Folder *>(sender());
    storeUnsavedFolder(folder);
    SqlTransaction transaction(m_database);
    if (!folder || !m_folderIdMap.containsKey(folder)) {
        LOG_STANDARD << "ASSERT: (m_folderIdMap.contains(folder))";
        return;
    }
    // The links go in the order of their key, the document first: a long list then walks the
    // table's index once, where a list in the table's order sought a page of it for each
    // document, most of them read from the disk again in a large library.
    std::vector<std::pair<int, qsizetype>> ids;
    ids.reserve(size_t(documents.size()));
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const Document::Pointer &document = documents.at(i);
        LOG_ASSERT(document, continue);
        addDocument(document);
        const int documentId = idFromDocument(document);
        if (documentId >= 1)
            ids.emplace_back(documentId, i);
    }
    const int folderId = m_folderIdMap.value(folder);
    const QList<Document::Pointer> unlinked = writtenInKeyOrder(
        documents, std::move(ids), [&](int documentId, qsizetype index) {
            if (m_documentMapper->unlinkDocumentAndFolder(documentId, folderId))
                return true;
            LOG_STANDARD << "document" << documents.at(index)->uuid() << "still filed in folder"
                         << folderId << "in the library";
            return false;
        });
    if (!unlinked.isEmpty())
        Q_EMIT documentsRemovedFromFolder(folder, unlinked);
}
