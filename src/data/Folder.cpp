/*
 * Keeps each folder's place in two structures at once: the folder links held here, m_parentFolder
 * and m_childFolders, and the entry tree of Filter. setParentFolder() makes the links; a change
 * that starts in the entry tree reaches it through the childFilterAdded and childFilterRemoved
 * slots, whose membership checks stop the two from calling each other in a circle. Which documents
 * belong is asked of the documents themselves through folders(). Whether the folder can be changed
 * comes from the group above it, and without a group it counts as writable.
 */
#include "Folder.h"

#include "Group.h"

#include <shared/DebugLog.h>

using namespace Qt::StringLiterals;

namespace {

const QString zoteroPrefix = u"Zotero - "_s;

} // namespace

Folder::Folder(const QString &name, Filter *parentFilter, QObject *parent, DataStore *store)
    : SyncedFilter(u"Folder:"_s + name, parent, store)
    , m_name(name)
{
    registerMetaTypes();
    // In this body the object is already a Folder to qobject_cast, so a parent folder's slot can
    // recognise the new child. From a base class constructor the cast would give null.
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
    // Children outlive the link: they lose their parent pointer here but are not deleted, and no
    // parentChanged() or childRemoved() is sent.
    const QList<Folder *> children = m_childFolders;
    for (Folder *child : children) {
        if (child->m_parentFolder == this)
            child->m_parentFolder = nullptr;
    }
    m_childFolders.clear();
}

void Folder::registerMetaTypes()
{
    // The initialiser of a local static runs once, even with several threads, however many folders
    // are built.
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

// The group's refusal wins over membership. A document also counts when it lies only in a folder
// that this one is a parent of.
bool Folder::accepts(Document::Pointer document) const
{
    if (!document)
        return false;
    if (Group *group = ascendToGroup(); group && !group->accepts(document))
        return false;
    const QList<Folder *> folders = document->folders();
    for (Folder *folder : folders) {
        if (folder == this || isParentOf(folder))
            return true;
    }
    return false;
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
    if (Group *group = ascendToGroup())
        group->accept(documents);
    // While the flag is set, an addDocument() for a document already in the folder does not start
    // another accept(), and the loop announces its additions together. With three documents, one
    // of them already here, documentsAdded() carries two.
    m_accepting = true;
    QList<Document::Pointer> added;
    for (const Document::Pointer &document : documents) {
        if (!document->folders().contains(this)) {
            document->addToFolder(this);
            added.append(document);
        }
        if (accessType() == PublicAccess)
            document->setFieldValue(Document::HideFromQuilleryWebIndexField, false);
    }
    m_accepting = false;
    if (!added.isEmpty())
        Q_EMIT documentsAdded(added);
}

// Child folders let go of the documents first, each with its own signal. Unlike accept(), the
// signal carries the whole list, including documents that were not in this folder.
void Folder::stopAccepting(const QList<Document::Pointer> &documents)
{
    m_accepting = true;
    const QList<Folder *> children = m_childFolders;
    for (Folder *child : children)
        child->stopAccepting(documents);
    for (const Document::Pointer &document : documents) {
        if (document->folders().contains(this))
            document->removeFromFolder(this);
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
    // The prefix is hidden only on display: the prefix followed by "Papers" shows as "Papers",
    // while EditRole gives the full name, so editing starts from what is stored.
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

// Null moves the folder to the top level of its group. False means the move would close a circle,
// under itself or under a folder below it, and nothing has changed then; the present parent counts
// as success.
bool Folder::setParentFolder(Folder *newParent)
{
    if (newParent == m_parentFolder)
        return true;
    if (newParent == this || isParentOf(newParent))
        return false;

    if (Folder *oldParent = m_parentFolder) {
        oldParent->m_childFolders.removeOne(this);
        // The lambda connected below has the parent as its context object, which is what lets this
        // call find it. Left connected, the old parent would still answer removal requests.
        disconnect(this, &Filter::removalRequested, oldParent, nullptr);
        m_parentFolder = nullptr;
        Q_EMIT oldParent->childRemoved(this);
    }

    Filter *newParentEntry = nullptr;
    if (newParent) {
        // The list is filled before setParentFilter() runs, so handleChildFilterAdded() finds the
        // folder there and does not start a second move.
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
        // accept() found the document already in the folder and so announced nothing; this is the
        // signal for that case.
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
    // During a move setParentFolder() has already taken the folder off the old parent's list, so
    // this test fails. Otherwise the slot would send the folder to the top level in the middle of
    // its move.
    if (folder && m_childFolders.contains(folder) && folder->m_parentFolder == this)
        folder->setParentFolder(nullptr);
}
