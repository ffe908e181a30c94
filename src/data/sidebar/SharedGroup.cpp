/*
 * Represents a group whose name, ownership and state decide whether it can be renamed and what its
 * row shows. The name and owner setters signal only real changes, and data() works out text and
 * icon on request.
 */
#include "SharedGroup.h"

#include "LibraryGroup.h"

using namespace Qt::StringLiterals;

SharedGroup::SharedGroup(
    const QString &name, LibraryGroup *libraryGroup, QObject *parent, DataStore *store)
    : Group(u"SharedGroup:"_s + name, parent, store)
    , m_name(name)
    , m_libraryGroup(libraryGroup)
{
    // This does not turn downloads on: with separateUploadDownloadPolicy() true they depend on the
    // download flag, which starts as false.
    setSyncPolicy(SyncAllFiles);
    qRegisterMetaType<SharedGroup *>("SharedGroup*");
}

void SharedGroup::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT dataChanged();
    Q_EMIT renamed(name);
}

void SharedGroup::setIsOwner(bool isOwner)
{
    if (isOwner == m_isOwner)
        return;
    m_isOwner = isOwner;
    Q_EMIT isOwnerChanged(isOwner);
}

bool SharedGroup::canRename() const
{
    return m_isOwner && !isFrozen();
}

bool SharedGroup::canRemove() const
{
    return true;
}

// Succeeds for an unchanged name too, although setName() then sends no signal.
bool SharedGroup::rename(const QString &name)
{
    setName(name);
    return true;
}

bool SharedGroup::separateUploadDownloadPolicy() const
{
    return true;
}

QVariant SharedGroup::data(int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_name;
    case Qt::DecorationRole:
        // Tested first, so a private group that is also read-only shows the private icon.
        if (isPrivate())
            return u":/icons/16x16/actions/private-group.png"_s;
        return isReadOnly() ? u":/icons/16x16/actions/follow-group.png"_s
                            : u":/icons/16x16/actions/join-group.png"_s;
    case Qt::ToolTipRole:
        if (isFrozen())
            return tr("This Group is full or has too many members");
        return m_isOwner ? tr("Group that you own") : tr("Group that you are a member of");
    default:
        return QVariant();
    }
}
