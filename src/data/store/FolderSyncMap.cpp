/*
 * Tracks which local folders still have changes to send to the server. m_folders holds the state
 * by local id, m_serverToLocal leads back from server ids, and m_removed keeps the server ids
 * awaiting deletion with their group. A folder goes from markAsCreated to createCommitted, then
 * between markAsModified and modifyCommitted, and ends with markAsRemoved and removeCommitted.
 */
#include "FolderSyncMap.h"

#include "GroupFolderMapper.h"

FolderSyncMap::FolderSyncMap(GroupFolderMapper *mapper)
    : m_mapper(mapper)
{
}

QVector<RemoteFolder> FolderSyncMap::loadAll()
{
    const QVector<RemoteFolder> rows = m_mapper->fetchFolderSyncData();
    for (const RemoteFolder &row : rows) {
        // A removed row goes into m_removed alone, so lookups by local or server id do not find
        // the folder while its deletion is pending.
        if (row.status == RemoteEnums::ObjectRemoved) {
            m_removed.insert(row.remoteId, row.localGroupId);
        } else {
            m_folders.insert(row.localId,
                FolderSyncData { row.remoteId, row.status, row.localGroupId, row.version });
            m_serverToLocal.insert(row.remoteId, row.localId);
        }
    }
    return rows;
}

// Must come first for a new folder: it inserts the database row that the later steps only update.
// The server id and version stay 0 until createCommitted.
void FolderSyncMap::markAsCreated(int folderId, int groupId)
{
    const FolderSyncData data { 0, RemoteEnums::ObjectCreated, groupId, 0 };
    m_folders.insert(folderId, data);
    m_mapper->saveFolderSyncData(folderId, data);
}

void FolderSyncMap::createCommitted(int folderId, unsigned long long remoteId, int version)
{
    FolderSyncData &data = m_folders[folderId];
    data.status = RemoteEnums::ObjectUnchanged;
    data.remoteId = remoteId;
    data.version = version;
    m_serverToLocal.insert(remoteId, folderId);
    m_mapper->updateFolderSyncData(folderId, data);
}

void FolderSyncMap::markAsModified(int folderId)
{
    // A created folder stays created, since the server has yet to receive it; one already modified
    // needs no second write.
    const auto it = m_folders.constFind(folderId);
    if (it != m_folders.constEnd() && it->status != RemoteEnums::ObjectUnchanged)
        return;
    FolderSyncData &data = m_folders[folderId];
    data.status = RemoteEnums::ObjectModified;
    m_mapper->updateFolderSyncData(folderId, data);
}

void FolderSyncMap::markAsUnchanged(int folderId)
{
    if (isCreated(folderId))
        return;
    FolderSyncData &data = m_folders[folderId];
    data.status = RemoteEnums::ObjectUnchanged;
    m_mapper->updateFolderSyncData(folderId, data);
}

// A folder modified at version 4 and committed with 5 ends unchanged at version 5.
void FolderSyncMap::modifyCommitted(int folderId, int version)
{
    markAsUnchanged(folderId);
    updateVersion(folderId, version);
}

void FolderSyncMap::updateVersion(int folderId, int version)
{
    FolderSyncData &data = m_folders[folderId];
    data.version = version;
    m_mapper->updateFolderSyncData(folderId, data);
}

void FolderSyncMap::markAsRemoved(int folderId)
{
    // The row is deleted by local id because folders not yet committed share the server id 0.
    if (isCreated(folderId)) {
        m_mapper->removeFolderSyncDataByLocalId(folderId);
        m_folders.remove(folderId);
        return;
    }
    // A copy, because the entry is erased below while its server and group ids are still needed.
    // The row stays, marked removed, so that loadAll brings the pending deletion back after a
    // restart.
    FolderSyncData data = m_folders.value(folderId);
    data.status = RemoteEnums::ObjectRemoved;
    m_mapper->updateFolderSyncData(folderId, data);
    m_folders.remove(folderId);
    m_serverToLocal.remove(data.remoteId);
    m_removed.insert(data.remoteId, data.groupId);
}

void FolderSyncMap::removeCommitted(unsigned long long remoteId)
{
    m_removed.remove(remoteId);
    m_mapper->removeFolderSyncData(remoteId);
}

void FolderSyncMap::groupRemoved(int groupId)
{
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        if (it->groupId == groupId) {
            m_serverToLocal.remove(it->remoteId);
            it = m_folders.erase(it);
        } else {
            ++it;
        }
    }
    removeByValue(&m_removed, groupId);
    m_mapper->removeFolderSyncDataForGroup(groupId);
}

void FolderSyncMap::fillRemoteFolder(int folderId, RemoteFolder *folder)
{
    // An unknown folder gets server id 0, version 0 and group -1; the other members of folder are
    // left as they were.
    const auto it = m_folders.constFind(folderId);
    const bool known = it != m_folders.constEnd();
    folder->remoteId = known ? it->remoteId : 0;
    folder->status = known ? it->status : RemoteEnums::ObjectUnchanged;
    folder->version = known ? it->version : 0;
    folder->localGroupId = known ? it->groupId : -1;
}

RemoteEnums::RemoteStatusType FolderSyncMap::status(int folderId) const
{
    return m_folders.value(folderId).status;
}

bool FolderSyncMap::isCreated(int folderId) const
{
    return status(folderId) == RemoteEnums::ObjectCreated;
}

bool FolderSyncMap::isModified(int folderId) const
{
    return status(folderId) == RemoteEnums::ObjectModified;
}

// A folder with changes waiting to be sent counts as synced too; unknown and created ones do not.
bool FolderSyncMap::isSynced(int folderId) const
{
    return m_folders.contains(folderId) && !isCreated(folderId);
}

int FolderSyncMap::clientVersion(int folderId) const
{
    return m_folders.value(folderId).version;
}

unsigned long long FolderSyncMap::serverId(int folderId) const
{
    return m_folders.value(folderId).remoteId;
}

int FolderSyncMap::localId(unsigned long long remoteId) const
{
    return m_serverToLocal.value(remoteId, 0);
}

bool FolderSyncMap::isRemoved(unsigned long long remoteId) const
{
    return m_removed.contains(remoteId);
}

QVector<unsigned long long> FolderSyncMap::removedFolders(int groupId) const
{
    QVector<unsigned long long> result;
    for (auto it = m_removed.constBegin(); it != m_removed.constEnd(); ++it) {
        if (it.value() == groupId)
            result.append(it.key());
    }
    return result;
}
