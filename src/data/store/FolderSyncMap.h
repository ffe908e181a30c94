#pragma once

#include <data/records/FolderSyncData.h>
#include <data/records/RemoteEnums.h>
#include <data/records/RemoteFolder.h>

#include <QHash>
#include <QVector>

class GroupFolderMapper;

template <typename Key, typename Value>
void removeByValue(QHash<Key, Value> *hash, const Value &value)
{
    hash->removeIf([&value](const auto &entry) { return entry.value() == value; });
}

// The synchronisation state of the local folders, kept in memory and written through to the
// RemoteFolders table at every change. GUI thread only; the mapper is not owned.
class FolderSyncMap final
{
public:
    explicit FolderSyncMap(GroupFolderMapper *mapper);

    // Adds the stored rows to the tables (nothing is cleared first) and returns them.
    QVector<RemoteFolder> loadAll();

    void markAsCreated(int folderId, int groupId);
    void createCommitted(int folderId, unsigned long long remoteId, int version);
    void markAsModified(int folderId);
    void markAsUnchanged(int folderId);
    void modifyCommitted(int folderId, int version);
    void updateVersion(int folderId, int version);
    // A folder the server never had is forgotten at once; others wait for removeCommitted().
    void markAsRemoved(int folderId);
    void removeCommitted(unsigned long long remoteId);
    void groupRemoved(int groupId);

    void fillRemoteFolder(int folderId, RemoteFolder *folder);

    RemoteEnums::RemoteStatusType status(int folderId) const;
    bool isCreated(int folderId) const;
    bool isModified(int folderId) const;
    bool isSynced(int folderId) const;
    int clientVersion(int folderId) const;
    unsigned long long serverId(int folderId) const;

    // 0 when the server folder is unknown.
    int localId(unsigned long long remoteId) const;
    bool isRemoved(unsigned long long remoteId) const;
    QVector<unsigned long long> removedFolders(int groupId) const;
    bool hasRemovedFolders() const { return !m_removed.isEmpty(); }

private:
    GroupFolderMapper *m_mapper;
    QHash<int, FolderSyncData> m_folders;
    QHash<unsigned long long, int> m_serverToLocal;
    QHash<unsigned long long, int> m_removed;
};
