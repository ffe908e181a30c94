#pragma once

#include <data/records/FolderSyncData.h>
#include <data/records/RemoteEnums.h>
#include <data/records/RemoteFolder.h>
#include <data/records/RemoteGroup.h>
#include <data/records/TwoWayHash.h>

#include <localData/MapperBase.h>

#include <QList>
#include <QVector>

class DataStore;
class Folder;
class Group;
class LibraryGroup;
class QObject;
class SqlErrorHandler;
class SqliteDatabase;
class SyncedFilter;

// Keeps the folders (table Folders) and their synchronisation rows (RemoteFolders) of the library
// database. Used on the thread that owns the connection; opens transactions only where a change
// takes several statements. A failed write reaches the error handler.
class GroupFolderMapper final : public MapperBase
{
public:
    GroupFolderMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler);

    // Gives a folder without UUID a new one first. The new row id, or -1 when the insert failed.
    int saveNewFolder(Folder *folder, int parentId);
    void updateFolderName(int id, Folder *folder);
    void updateFolderUuid(int id, Folder *folder);
    // A parent id of 0 or less puts the folder at the top level.
    void updateFolderParent(int id, int parentId);
    void removeFolder(int id);
    // On Folders for a Folder, else on Groups; the filter is never null.
    void updateSyncData(int id, SyncedFilter *filter);
    // Folders are owned by parent; a stored key that names no value keeps the folder's default.
    QList<Folder *> fetchAllFolders(TwoWayHash<Folder *, int> *folders, QObject *parent);

    // The personal group is stored with id 0, a shared group under the next free id. The new
    // row id, or -1 when the insert failed.
    int saveNewGroup(const Group *group, unsigned long long remoteId,
        RemoteEnums::RemoteStatusType status, RemoteEnums::RemoteGroupType type);
    void saveUpdatedGroup(const Group *group, unsigned long long remoteId,
        RemoteEnums::RemoteStatusType status, int id);
    void removeGroup(int id);
    // Groups are owned by the store; a shared group belongs to the last personal group read
    // before it. A stored key that names no value is logged and read as its default. When
    // given, libraryGroup is the group object of the first personal row instead of a new one.
    QList<RemoteGroup> fetchAllGroups(DataStore *store, LibraryGroup *libraryGroup = nullptr);

    void saveFolderSyncData(int folderId, const FolderSyncData &data);
    // Writes status, remote id and version; the group id of the row stays.
    void updateFolderSyncData(int folderId, const FolderSyncData &data);
    void updateFolderSyncStatus(int folderId, RemoteEnums::RemoteStatusType status);
    void removeFolderSyncDataByLocalId(int folderId);
    void removeFolderSyncData(unsigned long long remoteId);
    void removeFolderSyncDataForGroup(int groupId);
    // A stored status that names no value reads as ObjectUnchanged.
    QVector<RemoteFolder> fetchFolderSyncData();

private:
    bool run(const QString &sql, const QList<QPair<const char *, QVariant>> &values);
};
