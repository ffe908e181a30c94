// The remote store's groups and folders: applying server groups, folder synchronisation, group
// sync state and local group changes.
#include "RemoteDataStore.h"

#include <data/records/Folder.h>
#include <shared/DebugLog.h>

void RemoteDataStore::processListedRemoteGroups(const QList<RemoteGroup> &) { }

void RemoteDataStore::processNewOrModifiedGroups(
    const QHash<unsigned long long, RemoteGroup> &, const QList<RemoteGroup> &)
{
}

void RemoteDataStore::processNewGroup(RemoteGroup) { }

void RemoteDataStore::processModifiedGroup(Group *, RemoteGroup, RemoteEnums::RemoteStatusType) { }

void RemoteDataStore::processUnchangedGroup(RemoteGroup, Group *) { }

void RemoteDataStore::processRemovedGroups(
    const QHash<unsigned long long, RemoteGroup> &, const QList<RemoteGroup> &)
{
}

void RemoteDataStore::processRemovedGroup(RemoteGroup) { }

void RemoteDataStore::linkFoldersToGroups() { }

void RemoteDataStore::addFolders(const QList<Folder *> &folders)
{
    LocalDataStore::addFolders(folders);
}

void RemoteDataStore::removeFolder(Folder *folder)
{
    LocalDataStore::removeFolder(folder);
}

void RemoteDataStore::folderRenamed()
{
    LocalDataStore::folderRenamed();
}

void RemoteDataStore::folderSyncDataChanged()
{
    LocalDataStore::folderSyncDataChanged();
}

void RemoteDataStore::folderParentChanged(Folder *newParent)
{
    LocalDataStore::folderParentChanged(newParent);
}

void RemoteDataStore::markFolderAsModified(Folder *) { }

RemoteFolder RemoteDataStore::remoteFolderFromFolder(Folder *) const
{
    return RemoteFolder();
}

void RemoteDataStore::processNewFolder(Group *, const RemoteFolder &) { }

void RemoteDataStore::processMergedFolder(Group *, Folder *, const RemoteFolder &) { }

void RemoteDataStore::processModifiedFolder(
    QHash<unsigned long long, Folder *> *, const RemoteFolder &)
{
}

void RemoteDataStore::updateFolderParent(const RemoteFolder &) { }

void RemoteDataStore::processRemovedFolder(unsigned long long) { }

void RemoteDataStore::processFolderUpdates(const RemoteGroup &, Group *) { }

bool RemoteDataStore::generateNewUuidForFolder(const QString &, bool)
{
    return false;
}

Folder *RemoteDataStore::folderFromRemoteId(unsigned long long)
{
    return nullptr;
}

unsigned long long RemoteDataStore::remoteIdFromFilter(Filter *)
{
    return 0;
}

RemoteGroup RemoteDataStore::remoteGroupFromGroup(Group *group) const
{
    RemoteGroup result;
    result.group = group;
    result.localId = m_groups.key(group);
    result.remoteId = m_remoteGroupMap.value(group).remoteId;
    return result;
}

QList<RemoteGroup> RemoteDataStore::remoteGroups() const
{
    return QList<RemoteGroup>();
}

QList<RemoteGroup> RemoteDataStore::unsyncedAddedGroups() const
{
    return QList<RemoteGroup>();
}

QList<RemoteGroup> RemoteDataStore::unsyncedModifiedGroups() const
{
    return QList<RemoteGroup>();
}

void RemoteDataStore::groupsCreated(const QList<RemoteGroup> &) { }

void RemoteDataStore::groupsModified(const QList<RemoteGroup> &) { }

void RemoteDataStore::saveRemoteGroup(const RemoteGroup &) { }

void RemoteDataStore::saveUpdatedGroup(
    const Group *, unsigned long long, RemoteEnums::RemoteStatusType, int)
{
}

void RemoteDataStore::markGroupAsModified(Group *) { }

void RemoteDataStore::groupModified(Group *) { }

void RemoteDataStore::groupRenamed(Group *group)
{
    LocalDataStore::groupRenamed(group);
}

RemoteDataStore::PendingChanges RemoteDataStore::pendingChangesInGroup(unsigned long long) const
{
    return PendingChanges();
}

bool RemoteDataStore::canSyncChangesInGroup(Group *group) const
{
    return group && !group->isFrozen() && !group->isReadOnly();
}

void RemoteDataStore::deleteGroupMetaData(int) { }

Group *RemoteDataStore::groupFromRemoteId(unsigned long long remoteId)
{
    return m_groupsByRemoteId.value(remoteId);
}

int RemoteDataStore::localGroupIdForDocument(int) const
{
    return 0;
}

void RemoteDataStore::groupSyncDataChanged() { }

void RemoteDataStore::groupRemovalRequested() { }
