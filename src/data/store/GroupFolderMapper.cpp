/*
 * Moves folders, groups and their synchronisation state between objects and the Folders, Groups
 * and RemoteFolders tables. Enum values are stored as key names and read back through readKey;
 * values that several statements share are bound by bindPolicies and bindGroupOwnership. Saving a
 * folder or group returns the row id, which the caller must keep, since updating and removing find
 * the row by it. Simple statements go through run(), whose result the methods here do not pass on.
 */
#include "GroupFolderMapper.h"

#include "DataStore.h"

#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/SyncedFilter.h>
#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqlSavepoint.h>
#include <shared/SqliteDatabase.h>

#include <QHash>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Text that matches no key of the enum is logged and replaced by the fallback, so that one odd
// value does not cost the whole row. column serves only the log message.
template <typename Enum> Enum readKey(const QVariant &stored, Enum fallback, const char *column)
{
    const Option<Enum> value = MapperBase::enumFromKey<Enum>(stored.toString());
    if (value.isSet())
        return value.value();
    LOG_STANDARD << "unknown stored" << column << stored.toString() << "read as"
                 << MapperBase::enumToKey(fallback);
    return fallback;
}

// Binds the five policy columns common to folders and groups. A statement used with it must
// contain these placeholders under the same names.
void bindPolicies(SqlQuery *query, const SyncedFilter *filter)
{
    query->bindValue(":access", MapperBase::enumToKey(filter->accessType()));
    query->bindValue(":syncPolicy", MapperBase::enumToKey(filter->syncPolicy()));
    query->bindValue(":downloadFilesPolicy", filter->syncDownloadFiles());
    // Derived, not a setting of its own: true for SyncAllFiles, false for any other policy. The
    // fetch methods therefore do not load it into the object.
    query->bindValue(":uploadFilesPolicy", filter->syncPolicy() == SyncedFilter::SyncAllFiles);
    query->bindValue(":publicUrl", filter->publicUrl().toString());
}

// Takes a non-null group, which the callers check first. A group that is not a SharedGroup is
// saved with an empty name and as owned; the last three values apply to both kinds.
void bindGroupOwnership(SqlQuery *query, const Group *group)
{
    if (const auto *shared = qobject_cast<const SharedGroup *>(group)) {
        query->bindValue(":name", shared->name());
        query->bindValue(":isOwner", shared->isOwner());
    } else {
        query->bindValue(":name", u""_s);
        query->bindValue(":isOwner", true);
    }
    query->bindValue(":isReadOnly", group->isReadOnly());
    query->bindValue(":isPrivate", group->isPrivate());
    query->bindValue(":iconName", group->iconName());
}

} // namespace

GroupFolderMapper::GroupFolderMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler)
    : MapperBase(database, errorHandler)
{
}

// The names in values include the colon and must match the placeholders in sql.
bool GroupFolderMapper::run(const QString &sql, const QList<QPair<const char *, QVariant>> &values)
{
    const std::unique_ptr<SqlQuery> query(newQuery(sql));
    for (const auto &value : values)
        query->bindValue(value.first, value.second);
    return query->exec();
}

// The parent comes from the argument, not from the folder object, so the two have to agree or the
// tree differs after the next load. Returns the new row id, or -1 on failure.
int GroupFolderMapper::saveNewFolder(Folder *folder, int parentId)
{
    LOG_ASSERT(folder, return -1);
    // Set on the caller's object before the insert, so that the object and its row share the uuid.
    // It stays on the object even if the insert fails.
    if (folder->uuid().isNull())
        folder->setUuid(Quillery::Uuid::createUuid());
    const std::unique_ptr<SqlQuery> query(newQuery(
        u"INSERT INTO Folders (name, parentId, access, syncPolicy,downloadFilesPolicy, "
        "uploadFilesPolicy, publicUrl,description, creatorName, creatorProfileUrl, uuid) "
        "VALUES(:name, :parent, :access, :syncPolicy,:downloadFilesPolicy, "
        ":uploadFilesPolicy,:publicUrl,:description, :creatorName, :creatorProfileUrl,:uuid)"_s));
    query->bindValue(":name", folder->name());
    query->bindValue(":parent", parentId);
    bindPolicies(query.get(), folder);
    query->bindValue(":description", folder->description());
    query->bindValue(":creatorName", folder->creatorName());
    query->bindValue(":creatorProfileUrl", folder->creatorProfileUrl().toString());
    query->bindValue(":uuid", folder->uuid().toString());
    // The connection's last row id would name an earlier insert.
    if (!query->exec()) {
        LOG_STANDARD << "folder" << folder->uuid().toString() << "not saved";
        return -1;
    }
    return int(database()->lastInsertRowId());
}

void GroupFolderMapper::updateFolderName(int id, Folder *folder)
{
    LOG_ASSERT(folder, return );
    run(u"UPDATE Folders SET name = :name WHERE id = :id"_s,
        { { ":name", folder->name() }, { ":id", id } });
}

void GroupFolderMapper::updateFolderUuid(int id, Folder *folder)
{
    LOG_ASSERT(folder, return );
    run(u"UPDATE Folders SET uuid = :uuid WHERE id = :id"_s,
        { { ":uuid", folder->uuid().toString() }, { ":id", id } });
}

// A parentId of 0 or below makes the folder top-level, since fetchAllFolders links positive ids
// only.
void GroupFolderMapper::updateFolderParent(int id, int parentId)
{
    run(u"UPDATE Folders SET parentId = :parentId WHERE id = :id"_s,
        { { ":parentId", parentId }, { ":id", id } });
}

void GroupFolderMapper::removeFolder(int id)
{
    run(u"DELETE FROM Folders WHERE id = :id"_s, { { ":id", id } });
}

// Saves the policies of a folder or a group, and for a folder its description and creator as well.
// Name, uuid and parent are not touched; they have their own methods.
void GroupFolderMapper::updateSyncData(int id, SyncedFilter *filter)
{
    LOG_ASSERT(filter, return );
    Folder *folder = qobject_cast<Folder *>(filter);
    // The policy columns have the same names in both tables, so one statement text serves either.
    // A filter that is not a Folder is taken to be a group.
    const QString table = folder ? u"Folders"_s : u"Groups"_s;
    // Joins the two updates of a folder into one unit: the returns below leave before commit(), so
    // the policies are not committed without the description and creator.
    SqlSavepoint unit(database());
    if (!unit.isActive())
        return;
    const std::unique_ptr<SqlQuery> query(newQuery(
        u"UPDATE %1 SET access = :access, syncPolicy = :syncPolicy, downloadFilesPolicy = "
        ":downloadFilesPolicy, uploadFilesPolicy = :uploadFilesPolicy, publicUrl = :publicUrl "
        "WHERE id = :id"_s.arg(table)));
    bindPolicies(query.get(), filter);
    query->bindValue(":id", id);
    if (!query->exec())
        return;
    if (folder) {
        // The same query object is prepared again with new text, so the id has to be bound a
        // second time.
        if (!query->prepare(
                u"UPDATE %1 SET description = :description, creatorName = "
                ":creatorName,creatorProfileUrl = :creatorProfileUrl WHERE id = :id"_s.arg(table)))
            return;
        query->bindValue(":description", folder->description());
        query->bindValue(":creatorName", folder->creatorName());
        query->bindValue(":creatorProfileUrl", folder->creatorProfileUrl().toString());
        query->bindValue(":id", id);
        if (!query->exec())
            return;
    }
    if (!unit.commit())
        LOG_STANDARD << "sync data of" << table << "row" << id << "not saved";
}

// Works in two passes. The first creates the folders without a parent and enters their ids in the
// map; the second links them, because a child's row may come before its parent's. If folder 5 with
// parent 9 is read first, folder 9 does not exist yet, so the pair waits in parents. A failed
// query gives an empty list.
QList<Folder *> GroupFolderMapper::fetchAllFolders(
    TwoWayHash<Folder *, int> *folders, QObject *parent)
{
    LOG_ASSERT(folders, return {});
    QList<Folder *> result;
    const std::unique_ptr<SqlQuery> query(
        newQuery(u"SELECT name, parentId, id, access, syncPolicy, publicUrl,description, "
                 "creatorName, creatorProfileUrl, downloadFilesPolicy, uuid FROM Folders"_s));
    if (!query->exec())
        return result;
    QHash<int, int> parents;
    while (query->next()) {
        const int parentId = query->value(1).toInt();
        const int id = query->value(2).toInt();
        if (parentId > 0)
            parents.insert(id, parentId);
        auto *folder = new Folder(query->value(0).toString(), nullptr, parent, nullptr);
        folder->setAccessType(readKey(query->value(3), folder->accessType(), "access"));
        folder->setSyncPolicy(readKey(query->value(4), folder->syncPolicy(), "syncPolicy"));
        folder->setPublicUrl(QUrl(query->value(5).toString()));
        folder->setDescription(query->value(6).toString());
        folder->setCreatorName(query->value(7).toString());
        folder->setCreatorProfileUrl(QUrl(query->value(8).toString()));
        folder->setSyncDownloadFiles(query->value(9).toBool());
        folder->setUuid(Quillery::Uuid::fromString(query->value(10).toString()));
        folders->insert(folder, id);
        result.append(folder);
    }
    for (auto it = parents.constBegin(); it != parents.constEnd(); ++it) {
        Folder *child = folders->key(it.key(), nullptr);
        Folder *parentFolder = folders->key(it.value(), nullptr);
        // A folder whose parent row is missing stays without a parent and is still returned.
        if (child && parentFolder)
            child->setParentFolder(parentFolder);
    }
    return result;
}

// Returns -1 on failure. 0 is a valid result, the id of the personal group, so callers must test
// for a negative value and not for zero.
int GroupFolderMapper::saveNewGroup(const Group *group, unsigned long long remoteId,
    RemoteEnums::RemoteStatusType status, RemoteEnums::RemoteGroupType type)
{
    LOG_ASSERT(group, return -1);
    const std::unique_ptr<SqlQuery> query(newQuery(
        u"INSERT INTO Groups (id, remoteId, name, groupType, status, access, syncPolicy, "
        "publicUrl, downloadFilesPolicy, uploadFilesPolicy, isOwner,isReadOnly, isPrivate, "
        "iconName) VALUES (:id, :remoteId, :name, :groupType, :status, :access, :syncPolicy, "
        ":publicUrl, :downloadFilesPolicy, :uploadFilesPolicy, :isOwner,:isReadOnly, "
        ":isPrivate, :iconName)"_s));
    // A shared group takes the next id; the personal group is always row 0.
    const bool shared = qobject_cast<const SharedGroup *>(group) != nullptr;
    query->bindValue(":id", shared ? QVariant() : QVariant(0));
    query->bindValue(":remoteId", QVariant::fromValue<qulonglong>(remoteId));
    query->bindValue(":groupType", enumToKey(type));
    query->bindValue(":status", enumToKey(status));
    bindPolicies(query.get(), group);
    bindGroupOwnership(query.get(), group);
    // The connection's last row id would name an earlier insert.
    if (!query->exec()) {
        LOG_STANDARD << "group" << remoteId << "not saved";
        return -1;
    }
    return int(database()->lastInsertRowId());
}

// Leaves the group type and the policy columns alone: the type is written by saveNewGroup, and the
// policies go through updateSyncData.
void GroupFolderMapper::saveUpdatedGroup(
    const Group *group, unsigned long long remoteId, RemoteEnums::RemoteStatusType status, int id)
{
    LOG_ASSERT(group, return );
    const std::unique_ptr<SqlQuery> query(
        newQuery(u"UPDATE Groups SET remoteId = :remoteId,name = :name,status = :status,"
                 "isOwner = :isOwner,isReadOnly = :isReadOnly,isPrivate = :isPrivate,"
                 "iconName = :iconName WHERE id = :id"_s));
    query->bindValue(":id", id);
    query->bindValue(":remoteId", QVariant::fromValue<qulonglong>(remoteId));
    query->bindValue(":status", enumToKey(status));
    bindGroupOwnership(query.get(), group);
    query->exec();
}

// Builds a group object for each row and returns it with its server data; an empty list can also
// mean that the query failed. The numbers given to value() follow the column order of the SELECT,
// so a column added in the middle shifts those after it.
QList<RemoteGroup> GroupFolderMapper::fetchAllGroups(DataStore *store, LibraryGroup *existing)
{
    QList<RemoteGroup> result;
    const std::unique_ptr<SqlQuery> query(
        newQuery(u"SELECT id, remoteId, groupType,        name, status, access,        "
                 "syncPolicy, publicUrl, downloadFilesPolicy,        uploadFilesPolicy, "
                 "isOwner, isReadOnly,        isPrivate, iconName FROM Groups"_s));
    if (!query->exec())
        return result;
    LibraryGroup *libraryGroup = nullptr;
    // The given group serves the first personal row only.
    LibraryGroup *unused = existing;
    while (query->next()) {
        RemoteGroup record;
        record.localId = query->value(0).toInt();
        record.remoteId = query->value(1).toULongLong();
        // The personal group is always row 0, so the id settles a type that cannot be read.
        const RemoteEnums::RemoteGroupType typeFallback
            = record.localId == 0 ? RemoteEnums::PersonalGroupType : RemoteEnums::SharedGroupType;
        // With an unreadable type, row 0 becomes personal and row 7 shared.
        record.type = readKey(query->value(2), typeFallback, "groupType");
        const QString name = query->value(3).toString();
        record.status = readKey(query->value(4), RemoteEnums::ObjectUnchanged, "status");

        Group *group = nullptr;
        // A shared group receives the library group found so far, so the personal row has to be
        // read before the shared ones for them to get it.
        if (record.type == RemoteEnums::SharedGroupType) {
            auto *shared = new SharedGroup(name, libraryGroup, store, store);
            shared->setIsOwner(query->value(10).toBool());
            group = shared;
        } else {
            libraryGroup = unused ? unused : new LibraryGroup(store, store);
            unused = nullptr;
            group = libraryGroup;
        }
        record.group = group;
        group->setAccessType(readKey(query->value(5), group->accessType(), "access"));
        group->setSyncPolicy(readKey(query->value(6), group->syncPolicy(), "syncPolicy"));
        group->setSyncDownloadFiles(query->value(8).toBool());
        group->setPublicUrl(QUrl(query->value(7).toString()));
        group->setPermissions(query->value(11).toBool() ? Group::ReadOnly : Group::ReadWrite);
        group->setPrivacy(query->value(12).toBool() ? Group::Private : Group::Public);
        group->setIconName(query->value(13).toString());
        result.append(record);
    }
    return result;
}

void GroupFolderMapper::removeGroup(int id)
{
    run(u"DELETE From Groups WHERE id = :id"_s, { { ":id", id } });
}

// Inserts the row that the update methods below rely on; an UPDATE for a folder without one
// changes nothing. Those updates do not write groupId, so a folder keeps the group it was saved
// with here.
void GroupFolderMapper::saveFolderSyncData(int folderId, const FolderSyncData &data)
{
    run(u"INSERT INTO RemoteFolders (folderId, remoteId, parentRemoteId, groupId, status, "
        "version) VALUES (:folderId, :remoteId, NULL, :groupId, :status, :version)"_s,
        { { ":status", enumToKey(data.status) }, { ":remoteId", data.remoteId },
            { ":folderId", folderId }, { ":groupId", data.groupId },
            { ":version", data.version } });
}

void GroupFolderMapper::updateFolderSyncData(int folderId, const FolderSyncData &data)
{
    run(u"UPDATE RemoteFolders SET status = :status, remoteId = :remoteId, version = :version "
        "WHERE folderId = :id"_s,
        { { ":status", enumToKey(data.status) }, { ":remoteId", data.remoteId },
            { ":version", data.version }, { ":id", folderId } });
}

// For a change of status alone; the stored server id and version stay as they are.
void GroupFolderMapper::updateFolderSyncStatus(int folderId, RemoteEnums::RemoteStatusType status)
{
    run(u"UPDATE RemoteFolders SET status = :status WHERE folderId = :id"_s,
        { { ":status", enumToKey(status) }, { ":id", folderId } });
}

void GroupFolderMapper::removeFolderSyncDataByLocalId(int folderId)
{
    run(u"DELETE FROM RemoteFolders WHERE folderId = :id"_s, { { ":id", folderId } });
}

void GroupFolderMapper::removeFolderSyncData(unsigned long long remoteId)
{
    // Needs a real server id: 0 would match the rows of folders the server does not have yet.
    run(u"DELETE FROM RemoteFolders WHERE remoteId = :id"_s, { { ":id", remoteId } });
}

void GroupFolderMapper::removeFolderSyncDataForGroup(int groupId)
{
    run(u"DELETE FROM RemoteFolders WHERE groupId = :id"_s, { { ":id", groupId } });
}

// Rows marked removed are returned as well; the caller tells them apart by status.
QVector<RemoteFolder> GroupFolderMapper::fetchFolderSyncData()
{
    QVector<RemoteFolder> result;
    const std::unique_ptr<SqlQuery> query(
        newQuery(u"SELECT folderId, remoteId, groupId, status, version FROM RemoteFolders"_s));
    if (!query->exec())
        return result;
    while (query->next()) {
        RemoteFolder folder;
        folder.localId = query->value(0).toInt();
        folder.remoteId = query->value(1).toULongLong();
        folder.localGroupId = query->value(2).toInt();
        // An unreadable status counts as unchanged, so FolderSyncMap::loadAll keeps the folder as
        // a live one and does not take it for a pending deletion.
        folder.status = readKey(query->value(3), RemoteEnums::ObjectUnchanged, "status");
        folder.version = query->value(4).toInt();
        result.append(folder);
    }
    return result;
}
