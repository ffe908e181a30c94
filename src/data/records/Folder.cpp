#include "Folder.h"

#include "Group.h"

#include <shared/DebugLog.h>

#include <QVarLengthArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString zoteroPrefix = u"Zotero - "_s;

} // namespace

Folder::Folder(const QString &name, Filter *parentFilter, QObject *parent, DataStore *store)
    : SyncedFilter(u"Folder:"_s + name, parent, store)
    , m_name(name)
{
    registerMetaTypes();
    if (parentFilter)
        parentFilter->addChildFilter(this);
    connectTreeSignals();
}

Folder::Folder(QObject *parent, DataStore *store)
    : SyncedFilter(u"Folder"_s, parent, store)
{
    registerMetaTypes();
    connectTreeSignals();
}

Folder::~Folder()
{
    // The slots below must not run on a half-destroyed folder while the entry tree is taken
    // apart, and neither the parent nor the children may keep a pointer to it.
    disconnect(this, &Filter::childFilterAdded, this, nullptr);
    disconnect(this, &Filter::childFilterRemoved, this, nullptr);
    if (m_parentFolder) {
        m_parentFolder->m_childFolders.removeOne(this);
        m_parentFolder = nullptr;
    }
    const QList<Folder *> children = m_childFolders;
    for (Folder *child : children) {
        if (child->m_parentFolder == this)
            child->m_parentFolder = nullptr;
    }
    m_childFolders.clear();
}

void Folder::registerMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<Folder *>("Folder*");
        qRegisterMetaType<QList<Folder *>>("QList<Folder*>");
        return true;
    }();
    Q_UNUSED(registered);
}

void Folder::connectTreeSignals()
{
    connect(this, &Filter::childFilterAdded, this, &Folder::handleChildFilterAdded);
    connect(this, &Filter::childFilterRemoved, this, &Folder::handleChildFilterRemoved);
}

bool Folder::accepts(const Document::Pointer &document) const
{
    if (!document)
        return false;
    // The document's own folder list first: it is empty for most documents, and the
    // group's look-up is the costly part when a whole library is counted.
    const QList<Folder *> folders = document->folders();
    const bool filedHere = std::any_of(folders.cbegin(), folders.cend(),
        [this](Folder *folder) { return folder == this || isParentOf(folder); });
    if (!filedHere)
        return false;
    Group *group = ascendToGroup();
    return !group || group->accepts(document);
}

bool Folder::acceptanceDependsOn(Document::Field field) const
{
    // Filing is no field: it comes as documentAddedToFolder and documentRemovedFromFolder.
    // Every change of every document asks every folder: the field is looked at first.
    return Group::dependsOn(field) && ascendToGroup();
}

Folder::FiledDocuments::FiledDocuments(
    const QList<Document::Pointer> &documents, bool newToEntries)
    : m_documents(documents)
    , m_newToEntries(newToEntries)
{
    for (qsizetype i = 0; i < m_documents.size(); ++i) {
        const Document::Pointer &document = m_documents.at(i);
        if (!document)
            continue;
        const QList<Folder *> folders = document->folders();
        for (Folder *folder : folders) {
            // The folder and every entry above it, as far as accepts() looks; a damaged tree
            // that loops is walked once round.
            QVarLengthArray<const Filter *, 16> seen;
            for (const Filter *entry = folder; entry && !seen.contains(entry);
                 entry = entry->parentFilter()) {
                seen.append(entry);
                QList<qsizetype> &positions = m_filed[entry];
                if (positions.isEmpty() || positions.last() != i)
                    positions.append(i);
            }
        }
    }
}

qsizetype Folder::FiledDocuments::position(const Document::Pointer &document) const
{
    if (!m_positionsBuilt) {
        m_positions.reserve(m_documents.size());
        for (qsizetype i = m_documents.size() - 1; i >= 0; --i)
            m_positions.insert(m_documents.at(i).data(), i);
        m_positionsBuilt = true;
    }
    return m_positions.value(document.data(), -1);
}

void Folder::adjustCount(const QList<Document::Pointer> &documents)
{
    adjustFiledCount(FiledDocuments(documents));
}

void Folder::adjustFiledCount(const FiledDocuments &filed)
{
    const QList<Filter *> children = childFilters();
    for (Filter *child : children) {
        if (auto *folder = qobject_cast<Folder *>(child))
            folder->adjustFiledCount(filed);
        else
            child->adjustCount(filed.documents());
    }
    adjustOwnCount(documentsToCount(filed));
}

QList<Document::Pointer> Folder::documentsToCount(const FiledDocuments &filed) const
{
    // A document neither filed here nor a member is not accepted before or after, so only
    // these can change the counts; they are taken in the order of the list.
    // The smaller side is walked: filing one document must not cost a walk over every member
    // of a large folder. The members walk only finds members not filed here; with documents
    // that have none (newToEntries), a library taken in batch by batch costs each folder its
    // own documents, not its members once per batch.
    QList<qsizetype> positions = filed.filedIn(this);
    const QList<Document::Pointer> &documents = filed.documents();
    if (!m_acceptedDocuments.isEmpty() && !filed.newToEntries()) {
        if (documents.size() < m_acceptedDocuments.size()) {
            for (qsizetype i = 0; i < documents.size(); ++i) {
                const Document::Pointer &document = documents.at(i);
                if (m_acceptedDocuments.contains(document) && filed.position(document) == i)
                    positions.append(i);
            }
        } else {
            for (const Document::Pointer &member : std::as_const(m_acceptedDocuments)) {
                const qsizetype position = filed.position(member);
                if (position >= 0)
                    positions.append(position);
            }
        }
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    }
    QList<Document::Pointer> changing;
    changing.reserve(positions.size());
    for (qsizetype position : std::as_const(positions))
        changing.append(documents.at(position));
    return changing;
}

bool Folder::canRename() const
{
    return !isReadOnly();
}

bool Folder::canRemove() const
{
    return !isReadOnly();
}

bool Folder::canAddChildFolder() const
{
    return !isReadOnly();
}

bool Folder::canAddDocuments() const
{
    return !isReadOnly();
}

int Folder::documentRemovalType() const
{
    return isReadOnly() ? 0 : 1;
}

void Folder::accept(const QList<Document::Pointer> &documents)
{
    Group *group = ascendToGroup();
    if (group)
        group->accept(documents);
    m_accepting = true;
    QList<Document::Pointer> added;
    {
        // The entries are counted once the documents are filed, not after each of them.
        const Group::FilingBatch filing(group);
        for (const Document::Pointer &document : documents) {
            if (!document->folders().contains(this)) {
                document->addToFolder(this);
                added.append(document);
            }
            if (accessType() == PublicAccess)
                document->setFieldValue(Document::HideFromQuilleryWebIndexField, false);
        }
    }
    m_accepting = false;
    if (!added.isEmpty())
        Q_EMIT documentsAdded(added);
}

void Folder::stopAccepting(const QList<Document::Pointer> &documents)
{
    m_accepting = true;
    const QList<Folder *> children = m_childFolders;
    for (Folder *child : children)
        child->stopAccepting(documents);
    {
        // Each subfolder's counts are whole before it tells of its documents, and so are these.
        const Group::FilingBatch filing(ascendToGroup());
        for (const Document::Pointer &document : documents) {
            if (document->folders().contains(this))
                document->removeFromFolder(this);
        }
    }
    m_accepting = false;
    Q_EMIT documentsRemoved(documents);
}

QVariant Folder::data(int role) const
{
    switch (role) {
    case Qt::DecorationRole:
        switch (accessType()) {
        case SubscribedAccess:
            return subscribedIcon();
        case PublicAccess:
            return publicIcon();
        case PrivateAccess:
            return privateIcon();
        }
        return QVariant();
    case Qt::EditRole:
        return m_name;
    case Qt::DisplayRole:
        return m_name.startsWith(zoteroPrefix) ? m_name.mid(zoteroPrefix.size()) : m_name;
    default:
        return QVariant();
    }
}

bool Folder::rename(const QString &name)
{
    if (name.isEmpty())
        return false;
    setName(name);
    return true;
}

bool Folder::separateUploadDownloadPolicy() const
{
    const Group *group = ascendToGroup();
    return group && group->separateUploadDownloadPolicy();
}

void Folder::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT dataChanged();
    Q_EMIT renamed(name);
}

bool Folder::isReadOnly() const
{
    const Group *group = ascendToGroup();
    return group && group->isReadOnly();
}

bool Folder::setParentFolder(Folder *newParent)
{
    if (newParent == m_parentFolder)
        return true;
    if (newParent == this || isParentOf(newParent))
        return false;

    // The folders above count the documents filed below them: those of this folder leave the
    // old ones' counts and join the new ones'.
    const QList<Document::Pointer> moved(m_acceptedDocuments.cbegin(), m_acceptedDocuments.cend());
    QList<Folder *> recounted;
    for (Folder *above = m_parentFolder; above && !recounted.contains(above);
         above = above->m_parentFolder)
        recounted.append(above);
    for (Folder *above = newParent; above && !recounted.contains(above);
         above = above->m_parentFolder)
        recounted.append(above);

    if (Folder *oldParent = m_parentFolder) {
        oldParent->m_childFolders.removeOne(this);
        disconnect(this, &Filter::removalRequested, oldParent, nullptr);
        m_parentFolder = nullptr;
        Q_EMIT oldParent->childRemoved(this);
    }

    Filter *newParentEntry = nullptr;
    if (newParent) {
        newParent->m_childFolders.append(this);
        connect(this, &Filter::removalRequested, newParent,
            [newParent, this] { newParent->removeChildFilter(this); });
        m_parentFolder = newParent;
        Q_EMIT newParent->childAdded(this);
        newParentEntry = newParent;
    } else {
        newParentEntry = ascendToGroup();
    }
    setParentFilter(newParentEntry);
    if (!moved.isEmpty()) {
        for (Folder *above : std::as_const(recounted))
            above->adjustOwnCount(moved);
    }
    Q_EMIT parentChanged(newParent);
    return true;
}

void Folder::addChild(Folder *child)
{
    if (child)
        child->setParentFolder(this);
}

void Folder::removeChild(Folder *child)
{
    if (child && m_childFolders.contains(child))
        child->setParentFolder(nullptr);
}

void Folder::addDocument(Document::Pointer document)
{
    LOG_ASSERT(document, return );
    if (!document->folders().contains(this)) {
        document->addToFolder(this);
    } else if (!m_accepting) {
        const QList<Document::Pointer> documents { document };
        accept(documents);
        Q_EMIT documentsAdded(documents);
    }
}

void Folder::removeDocument(Document::Pointer document)
{
    LOG_ASSERT(document, return );
    if (document->folders().contains(this))
        document->removeFromFolder(this);
    else if (!m_accepting)
        Q_EMIT documentsRemoved({ document });
}

void Folder::handleChildFilterAdded(Filter *filter)
{
    auto *folder = qobject_cast<Folder *>(filter);
    if (folder && !m_childFolders.contains(folder))
        folder->setParentFolder(this);
}

void Folder::handleChildFilterRemoved(Filter *filter)
{
    auto *folder = qobject_cast<Folder *>(filter);
    if (folder && m_childFolders.contains(folder) && folder->m_parentFolder == this)
        folder->setParentFolder(nullptr);
}
