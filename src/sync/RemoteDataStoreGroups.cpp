// The groups of the remote store: applying the server's listing, the sync state of each group,
// the local changes that must reach the server and the server's answers to them.
#include "RemoteDataStore.h"

#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/SimpleGroup.h>
#include <data/store/DocumentMapper.h>
#include <data/store/FolderSyncMap.h>
#include <data/store/GroupFolderMapper.h>

#include <quillery/Uuid.h>
#include <shared/DebugLog.h>
#include <shared/Settings.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/UpdateTimer.h>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Local and server texts of one UUID may differ in braces and case.
bool sameGroupUuid(const QString &a, const QString &b)
{
    // An empty UUID matches nothing, not even another empty one, so two groups that both lack a
    // UUID are not taken for the same group.
    if (a.isEmpty() || b.isEmpty())
        return false;
    const Quillery::Uuid left = Quillery::Uuid::fromString(a);
    // If the first text does not parse as a UUID, the two are compared letter for letter.
    // Otherwise "{ABCD…}" and "abcd…" count as equal when they parse to the same value.
    return left.isNull() ? a == b : left == Quillery::Uuid::fromString(b);
}

// A group's folders, each after the folder it lies in and otherwise in the group's order. A
// server may make and move the folders of an update one by one in the order sent: a folder sent
// before its new parent was made, or moved below a folder that is still below it there until a
// later move of the same update, would end elsewhere or have the update refused.
QList<Folder *> parentsFirst(const QList<Folder *> &folders)
{
    const QSet<Folder *> inGroup(folders.cbegin(), folders.cend());
    QSet<Folder *> placed;
    QList<Folder *> ordered;
    ordered.reserve(folders.size());
    for (Folder *folder : folders) {
        QList<Folder *> chain;
        // The walk climbs from the folder until it meets one outside the group or one already
        // placed. With C in B, B in A and the order C, A, B, the first pass places A, B, C and the
        // next two add nothing. Because a folder is marked as placed during the walk, a circle of
        // parents ends it too.
        for (Folder *above = folder; above && inGroup.contains(above) && !placed.contains(above);
            above = above->parentFolder()) {
            placed.insert(above);
            chain.prepend(above);
        }
        ordered += chain;
    }
    return ordered;
}

} // namespace

// Sorting by local id gives callers the same order on every call, whatever order the registry
// returns its keys in.
QList<Group *> RemoteDataStore::registeredGroupsInOrder() const
{
    QList<int> ids = m_groups.keys();
    std::sort(ids.begin(), ids.end());
    QList<Group *> groups;
    groups.reserve(ids.size());
    for (int id : std::as_const(ids))
        groups.append(m_groups.value(id));
    return groups;
}

// Applying the server's listing

void RemoteDataStore::processListedRemoteGroups(const QList<RemoteGroup> &serverGroups)
{
    SqlTransaction transaction(database());
    ++m_groupListingCount;

    // This is a snapshot from before the listing is applied: each record carries the sync status
    // its group had then, and processModifiedGroup decides by that status whose name and folders
    // count. The personal library is stored under the remote id 0.
    QHash<unsigned long long, RemoteGroup> localGroups;
    const QList<Group *> groups = registeredGroupsInOrder();
    for (Group *group : groups) {
        const RemoteGroup record = remoteGroupFromGroup(group);
        // A shared group never sent has no server id and is not the server's to judge; nor is
        // one missing from the sync registry, which reads as the largest id.
        const bool registered = record.remoteId != std::numeric_limits<unsigned long long>::max();
        if (registered && (record.type == RemoteEnums::PersonalGroupType || record.remoteId != 0))
            localGroups.insert(record.remoteId, record);
    }
    // Groups removed here have already left the registry, so they are added from the removal
    // queue. Without them processRemovedGroups could not notice that the server has dropped them,
    // and their records would keep waiting.
    for (const RemoteGroup &removed : std::as_const(m_removedGroups))
        localGroups.insert(removed.remoteId, removed);

    // groupModified and groupRenamed do not mark a group for sending while this is above zero, so
    // applied server data is not sent back as a local change. It is a counter because
    // processModifiedGroup raises it again inside this call, going from 1 to 2 and back to 1.
    ++m_applyingServerChanges;
    processNewOrModifiedGroups(localGroups, serverGroups);
    processRemovedGroups(localGroups, serverGroups);
    --m_applyingServerChanges;
}

void RemoteDataStore::processNewOrModifiedGroups(
    const QHash<unsigned long long, RemoteGroup> &localGroups,
    const QList<RemoteGroup> &serverGroups)
{
    for (const RemoteGroup &serverGroup : serverGroups) {
        RemoteGroup record = serverGroup;
        // A group of a kind this version does not know stands for no group here; read as the
        // default record, it would pass for the personal library and clear its owner.
        if (!record.group)
            continue;
        // A group whose removal still waits to be sent is not brought back by a listing that still
        // names it.
        if (groupRemovalPending(record.remoteId))
            continue;

        // The server's personal group arrives as a SimpleGroup with an id of its own. It is mapped
        // to 0, the key of the library in the snapshot and in m_groupsByRemoteId, so the lookup
        // below finds the library and the group is not handled as a new one. The change is made to
        // a copy; serverGroups keeps the server's id.
        if (auto *personal = qobject_cast<SimpleGroup *>(record.group.data())) {
            record.remoteId = 0;
            if (auto *library = qobject_cast<LibraryGroup *>(m_groupsByRemoteId.value(0)))
                library->setOwnerWebProfile(personal->ownerWebProfile());
        }
        // The owner is kept in the settings, and remoteGroupFromGroup reads it back from there
        // whenever it builds the library's record.
        if (record.type == RemoteEnums::PersonalGroupType)
            writeSetting(Settings::PersonalLibrary_OwnerId, QVariant::fromValue(record.owner));

        // The order of the cases matters. A known remote id comes first, then a group created here
        // whose answer was lost, then one removed here while it was being created. What is left is
        // new; testing for that earlier would make a second copy of a group that exists here
        // already.
        const auto local = localGroups.constFind(record.remoteId);
        if (local != localGroups.constEnd()) {
            processModifiedGroup(local->group.data(), record, local->status);
        } else if (Group *created = createdGroupWithUuid(record)) {
            linkCreatedGroup(created, record);
        } else if (qobject_cast<SharedGroup *>(record.group.data())
            && queueRemovalOfGroupMadeMeanwhile(record)) {
            // Made there from a request whose answer was lost, and removed here since.
        } else {
            processNewGroup(record);
        }
    }
}

Group *RemoteDataStore::createdGroupWithUuid(const RemoteGroup &serverGroup) const
{
    auto *shared = qobject_cast<SharedGroup *>(serverGroup.group.data());
    if (!shared || serverGroup.remoteId == 0)
        return nullptr;
    // Groups still waiting for their creation to be confirmed are the candidates, so a group
    // already linked to a server id cannot be linked a second time through its UUID.
    for (int localId : std::as_const(m_createdGroups)) {
        Group *group = m_groups.value(localId);
        if (group && sameGroupUuid(group->uuid(), shared->uuid()))
            return group;
    }
    return nullptr;
}

void RemoteDataStore::linkCreatedGroup(Group *group, const RemoteGroup &serverGroup)
{
    // The creation reached the server but its answer was lost: the server's group is this one.
    const int localId = m_groups.key(group, 0);
    LOG_STANDARD << "group" << localId << "found on the server as" << serverGroup.remoteId
                 << "by its UUID";
    // The id has to be set and the group taken out of m_createdGroups before processModifiedGroup
    // runs. That call saves the group, and saveRemoteGroup refuses a created group with a remote
    // id as well as any other shared group without one.
    m_remoteGroupMap[group].remoteId = serverGroup.remoteId;
    m_groupsByRemoteId.insert(serverGroup.remoteId, group);
    m_createdGroups.remove(localId);
    forgetCreatedGroupUuid(localId);
    // What changed after the lost request (its name, folders made since) is sent as an update.
    processModifiedGroup(group, serverGroup, RemoteEnums::ObjectModified);
    // processModifiedGroup may have saved the group as unchanged, since at that point it was in
    // neither set. It is queued here and saved once more, so that the stored row also says
    // modified.
    m_modifiedGroups.insert(localId);
    saveRemoteGroup(remoteGroupFromGroup(group));
    m_pushSyncTimer->scheduleUpdate();
}

void RemoteDataStore::processNewGroup(RemoteGroup remoteGroup)
{
    auto *serverGroup = qobject_cast<SharedGroup *>(remoteGroup.group.data());
    LOG_ASSERT(serverGroup, return );
    LOG_ASSERT(remoteGroup.remoteId, return );

    auto *library = qobject_cast<LibraryGroup *>(m_groupsByRemoteId.value(0));
    auto *group = new SharedGroup(serverGroup->name(), library, this, this);
    // The row is written first because the database supplies the local id under which everything
    // else is registered. An id below 1 means the insert failed; the group has not been registered
    // anywhere yet and can simply be deleted.
    const int localId = groupFolderMapper()->saveNewGroup(
        group, remoteGroup.remoteId, RemoteEnums::ObjectUnchanged, RemoteEnums::SharedGroupType);
    if (localId < 1) {
        LOG_STANDARD << "group" << remoteGroup.remoteId << "could not be stored";
        delete group;
        return;
    }

    // All three registrations come before processModifiedGroup. Saving needs the group in m_groups
    // and a remote id other than 0, and setFrozenByServer stores its mark under the local id found
    // there.
    m_groups.insert(localId, group);
    m_groupsByRemoteId.insert(remoteGroup.remoteId, group);
    m_remoteGroupMap.insert(group, GroupSyncData { remoteGroup.remoteId });
    connectGroup(group);
    processModifiedGroup(group, remoteGroup, RemoteEnums::ObjectUnchanged);
    // processModifiedGroup enters the UUID in this map when it differs from the one the group had.
    // This covers a group that already had its UUID; repeating the entry does no harm.
    if (!group->uuid().isEmpty())
        m_groupsByUuid.insert(group->uuid(), group);
    // The signal comes last, so that receivers see the group with its name, permissions and
    // folders in place and can find it in the lookups.
    Q_EMIT groupsAdded({ group });
}

void RemoteDataStore::processModifiedGroup(
    Group *group, RemoteGroup remoteGroup, RemoteEnums::RemoteStatusType localStatus)
{
    LOG_ASSERT(group, return );
    Group *serverGroup = remoteGroup.group.data();
    LOG_ASSERT(serverGroup, return );
    remoteGroup.status = localStatus;

    setFrozenByServer(group, serverGroup->isFrozen());
    group->setSpaceWarning(serverGroup->hasSpaceWarning());
    group->setStatuses(serverGroup->statuses());
    group->setRecentlyAddedDuration(serverGroup->recentlyAddedDuration());
    // An empty list of views is read as the listing saying nothing about them, so the group keeps
    // the views it has. The UUID and the sync policy below follow the same rule.
    if (!serverGroup->views().isEmpty())
        group->setViews(serverGroup->views());
    group->setPermissions(serverGroup->permissions());
    group->setIconName(serverGroup->iconName());
    group->setPrivacy(serverGroup->privacy());
    // A listing without the group's UUID leaves the one it has: it names the group in answers.
    if (!serverGroup->uuid().isEmpty() && serverGroup->uuid() != group->uuid()) {
        // The entry for the old UUID has to go before the UUID changes. Afterwards group->uuid()
        // would give the new key, and the old one would go on leading to this group.
        m_groupsByUuid.remove(group->uuid());
        group->setUuid(serverGroup->uuid());
        m_groupsByUuid.insert(group->uuid(), group);
    }
    if (serverGroup->syncPolicy() != SyncedFilter::SyncPolicyNotSet)
        group->setSyncPolicy(serverGroup->syncPolicy());

    // The sync policy of My Publications travels on the personal group but belongs to a filter of
    // the library, so it is passed on to that filter. A policy that is not set leaves the filter's
    // own in place.
    if (auto *personal = qobject_cast<SimpleGroup *>(serverGroup)) {
        auto *library = qobject_cast<LibraryGroup *>(m_groupsByRemoteId.value(0));
        if (library && library->myPublicationsFilter()
            && personal->myPublicationsSyncPolicy() != SyncedFilter::SyncPolicyNotSet)
            library->myPublicationsFilter()->setSyncPolicy(personal->myPublicationsSyncPolicy());
    }

    auto *shared = qobject_cast<SharedGroup *>(group);
    if (shared && localStatus != RemoteEnums::ObjectRemoved) {
        auto *sharedRemoteGroup = qobject_cast<SharedGroup *>(serverGroup);
        LOG_ASSERT(sharedRemoteGroup, return );
        ++m_applyingServerChanges;
        shared->setOwnerWebProfile(sharedRemoteGroup->ownerWebProfile());
        shared->setIsOwner(sharedRemoteGroup->isOwner());
        // An owner's rename waits to be sent; a member's never reaches the server. A group
        // changed here in another way takes the name given to it there meanwhile.
        const bool renamedHere = localStatus == RemoteEnums::ObjectModified
            && !m_groupsNamedByServer.contains(m_groups.key(group, 0));
        // The local name survives in one case: this account owns the group, the group has unsent
        // changes and its name is among them. An owner who only added a folder has the group
        // marked as named by the server and takes the server's name. Ownership was updated just
        // above, so the server's latest word on it counts.
        if (!(shared->isOwner() && renamedHere))
            shared->setName(sharedRemoteGroup->name());
        --m_applyingServerChanges;
    }

    // The result is acted on at the very end. For an unchanged group processUnchangedGroup takes
    // the group out of m_modifiedGroups, so marking it as modified before that would be undone and
    // the folders would not be sent.
    const bool foldersToSend = reconcileFolders(group, remoteGroup);

    if (localStatus == RemoteEnums::ObjectUnchanged) {
        processUnchangedGroup(remoteGroup, group);
    } else if (localStatus != RemoteEnums::ObjectRemoved && m_groups.containsValue(group)) {
        // A change of its own waits to be sent, but what only the server decides (whether this
        // account may change the group, its owner, privacy and icon) is kept for the next start.
        saveRemoteGroup(remoteGroupFromGroup(group));
    }
    // Folders the listing could not take as they are (unsent changes the server dropped, a move
    // below themselves) go back to the server.
    if (foldersToSend && localStatus != RemoteEnums::ObjectRemoved)
        markGroupAsModified(group);
}

void RemoteDataStore::processUnchangedGroup(RemoteGroup remoteGroup, Group *group)
{
    Q_UNUSED(remoteGroup);
    // The group leaves the set before its record is built, because remoteGroupFromGroup derives
    // the status from these sets. In the other order the row would be stored as modified.
    m_modifiedGroups.remove(m_groups.key(group, 0));
    setNamedByServer(m_groups.key(group, 0), false);
    saveRemoteGroup(remoteGroupFromGroup(group));
}

void RemoteDataStore::processRemovedGroups(
    const QHash<unsigned long long, RemoteGroup> &localGroups,
    const QList<RemoteGroup> &serverGroups)
{
    // What remains are the ids known here that the listing lacks: with 0, 5 and 9 here and 5
    // listed, 0 and 9 are left. An empty listing leaves every id in the set.
    QSet<unsigned long long> gone(localGroups.keyBegin(), localGroups.keyEnd());
    for (const RemoteGroup &serverGroup : serverGroups)
        gone.remove(serverGroup.remoteId);
    for (unsigned long long remoteId : std::as_const(gone))
        processRemovedGroup(localGroups.value(remoteId));
}

void RemoteDataStore::processRemovedGroup(RemoteGroup remoteGroup)
{
    // Removed here and now gone on the server too: the user has already seen it go.
    if (remoteGroup.status == RemoteEnums::ObjectRemoved) {
        LOG_STANDARD << "group" << remoteGroup.localId << "removed here is gone on server";
        forgetRemovedGroup(remoteGroup);
        return;
    }
    Group *group = remoteGroup.group.data();
    LOG_ASSERT(remoteGroup.group, return );
    // The library reaches this point in the ordinary course of a listing. Its id 0 stays in the
    // set of missing ids when the server lists the personal group under another id, so it has to
    // be turned away here.
    if (qobject_cast<LibraryGroup *>(group) || qobject_cast<SimpleGroup *>(group))
        return;
    LOG_STANDARD << "group" << remoteGroup.localId << "removed on server";

    const QList<Document::Pointer> documents = group->documents();
    for (const Document::Pointer &document : documents) {
        LOG_ASSERT(document, continue);
        const int documentId = idFromDocument(document);
        // The server id is read before the document is removed, because m_removedDocuments is
        // keyed by server id while the other two queues hold local ids. The queues are cleared
        // after remove(), so an entry made by the removal itself goes as well.
        const quint64 serverId = m_localToRemoteIdMap.value(documentId, 0);
        document->remove();
        // The group is gone on the server: nothing about its documents is sent there.
        m_createdDocuments.remove(documentId);
        m_modifiedDocuments.remove(documentId);
        m_removedDocuments.remove(serverId);
    }

    const QList<Folder *> folders = group->topLevelFolders();
    for (Folder *folder : folders) {
        LOG_ASSERT(folder, continue);
        folder->remove();
        folder->deleteLater();
    }

    SqlQuery query(database());
    // This deletes by group, so it also takes the rows of documents that group->documents() did
    // not return.
    query.prepare(u"DELETE FROM RemoteDocuments WHERE groupId = :groupId"_s);
    query.bindValue(u":groupId"_s, remoteGroup.localId);
    query.exec();

    // Receivers run while the group is still registered and can still look up its ids. The
    // registry and the lookups are cleared after they return.
    Q_EMIT groupsRemoved({ group });

    groupFolderMapper()->removeGroup(remoteGroup.localId);
    m_folderSyncMap->groupRemoved(remoteGroup.localId);
    forgetFrozenGroup(remoteGroup.localId);
    m_modifiedGroups.remove(remoteGroup.localId);
    m_removedGroups.removeAll(remoteGroup);

    m_remoteGroupMap.remove(group);
    m_groups.removeValue(group);
    forgetGroupLookups(group);
    // Receivers of groupsRemoved may still hold it until they return to the event loop.
    group->deleteLater();
}

void RemoteDataStore::forgetGroupLookups(Group *group)
{
    // Entries are matched by the group they lead to and not by key, so none is left behind if the
    // group's UUID text differs from the key it was stored under.
    m_groupsByRemoteId.removeIf([group](const auto &entry) { return entry.value() == group; });
    m_groupsByUuid.removeIf([group](const auto &entry) { return entry.value() == group; });
}

// Sync state of groups and local changes

RemoteGroup RemoteDataStore::remoteGroupFromGroup(Group *group) const
{
    RemoteGroup record;
    record.group = group;
    record.localId = m_groups.key(group, 0);
    const auto syncData = m_remoteGroupMap.constFind(group);
    // The remote id has three readings: the largest value for a group without sync data, 0 for the
    // library or a shared group the server has not confirmed, and otherwise the server's own id.
    record.remoteId = syncData != m_remoteGroupMap.constEnd()
        ? syncData->remoteId
        : std::numeric_limits<unsigned long long>::max();
    record.type = qobject_cast<LibraryGroup *>(group) ? RemoteEnums::PersonalGroupType
                                                      : RemoteEnums::SharedGroupType;
    if (record.type == RemoteEnums::PersonalGroupType)
        record.owner = const_cast<RemoteDataStore *>(this)
                           ->readSetting(Settings::PersonalLibrary_OwnerId)
                           .toULongLong();

    // The first match wins. A group listed as both created and modified is reported as created,
    // because the server has to make it before it can accept an update to it.
    if (m_createdGroups.contains(record.localId))
        record.status = RemoteEnums::ObjectCreated;
    else if (m_modifiedGroups.contains(record.localId))
        record.status = RemoteEnums::ObjectModified;
    else if (m_removedGroups.contains(record))
        record.status = RemoteEnums::ObjectRemoved;
    else
        record.status = RemoteEnums::ObjectUnchanged;

    if (group) {
        const QList<Folder *> folders = parentsFirst(group->allFolders());
        for (Folder *folder : folders) {
            RemoteFolder folderRecord = remoteFolderFromFolder(folder);
            // The writer names an unchanged folder by its id only.
            if (folderRecord.status == RemoteEnums::ObjectUnchanged)
                folderRecord.folder = nullptr;
            record.folders.append(folderRecord);
        }
    }
    // Removed folders have no Folder object any more, so their records hold a remote id and a
    // status and nothing else. They come after the existing folders, whose parents-first order is
    // kept.
    const QVector<unsigned long long> removedFolders
        = m_folderSyncMap->removedFolders(record.localId);
    for (unsigned long long remoteId : removedFolders) {
        RemoteFolder removed;
        removed.remoteId = remoteId;
        removed.status = RemoteEnums::ObjectRemoved;
        record.folders.append(removed);
    }
    return record;
}

QList<RemoteGroup> RemoteDataStore::remoteGroups() const
{
    QList<RemoteGroup> records;
    const QList<Group *> groups = registeredGroupsInOrder();
    for (Group *group : groups)
        records.append(remoteGroupFromGroup(group));
    return records;
}

// Calling this is part of sending and not a mere query. It stores UUIDs and, through
// noteGroupsSent, marks the groups as under way, which changes how later edits and removals of
// them are handled until the answer comes.
QList<RemoteGroup> RemoteDataStore::unsyncedAddedGroups()
{
    QList<RemoteGroup> records;
    for (int localId : std::as_const(m_createdGroups)) {
        const RemoteGroup record = remoteGroupFromGroup(m_groups.value(localId));
        LOG_ASSERT(record.status == RemoteEnums::ObjectCreated, continue);
        records.append(record);
        // The UUID is stored before the request goes out, so that createdGroupUuids can still
        // supply it after a restart. If the answer is lost, the UUID is what links the server's
        // group to this one.
        if (record.group)
            saveCreatedGroupUuid(localId, record.group->uuid());
    }
    noteGroupsSent(records);
    return records;
}

QList<RemoteGroup> RemoteDataStore::unsyncedModifiedGroups()
{
    QList<RemoteGroup> records;
    for (int localId : std::as_const(m_modifiedGroups)) {
        Group *group = m_groups.value(localId);
        // Frozen and read-only groups are passed over but stay in m_modifiedGroups, so their
        // changes are offered again on a later call once the group may be changed.
        if (!group || group->isFrozen() || group->isReadOnly())
            continue;
        records.append(remoteGroupFromGroup(group));
    }
    noteGroupsSent(records);
    return records;
}

void RemoteDataStore::noteGroupsSent(const QList<RemoteGroup> &records)
{
    SqlTransaction transaction(database());
    for (const RemoteGroup &record : records) {
        // The records hold everything changed up to now, so the marks for changes during a request
        // start empty. Any mark found when the answer arrives stands for something this request
        // did not contain.
        m_groupsInFlight.insert(record.localId);
        m_groupsChangedInFlight.remove(record.localId);
        // This is a reference into the hash, so clearing and filling it replaces the folders noted
        // for the group's previous request.
        QSet<int> &sent = m_foldersSentForCreation[record.localId];
        sent.clear();
        for (const RemoteFolder &folder : record.folders) {
            m_foldersChangedInFlight.remove(folder.localId);
            if (folder.status == RemoteEnums::ObjectCreated) {
                sent.insert(folder.localId);
                if (folder.folder)
                    rememberFolderCreationSent(
                        folder.folder->uuid(), folder.localId, record.localId);
            }
        }
    }
}

QList<RemoteGroup> RemoteDataStore::removedGroups() const
{
    return m_removedGroups;
}

void RemoteDataStore::groupsCreated(const QList<RemoteGroup> &groups)
{
    SqlTransaction transaction(database());
    for (const RemoteGroup &remoteGroupFromServer : groups) {
        Group *serverGroup = remoteGroupFromServer.group.data();
        // The answer is matched by UUID, as its local id is not used here. The direct lookup needs
        // identical text; the scan after it also accepts a different case or braces.
        Group *known = serverGroup ? m_groupsByUuid.value(serverGroup->uuid()) : nullptr;
        if (!known && serverGroup) {
            for (auto it = m_groupsByUuid.cbegin(); it != m_groupsByUuid.cend(); ++it) {
                if (sameGroupUuid(it.key(), serverGroup->uuid())) {
                    known = it.value();
                    break;
                }
            }
        }
        if (!known && serverGroup && queueRemovalOfGroupMadeMeanwhile(remoteGroupFromServer))
            continue;
        // With no match the key lookup gives 0 and the entry is skipped. The personal library also
        // has local id 0, and it is not created through this path.
        const int localId = m_groups.key(known, 0);
        LOG_ASSERT(localId, continue);
        auto *group = qobject_cast<SharedGroup *>(m_groups.value(localId));
        LOG_ASSERT(group, continue);
        auto *remoteSharedGroup = qobject_cast<SharedGroup *>(serverGroup);
        LOG_ASSERT(remoteSharedGroup, continue);
        LOG_ASSERT(remoteGroupFromServer.remoteId != 0, continue);

        // The remote id is entered and the created mark dropped before the save, because
        // saveRemoteGroup accepts a created group only with id 0 and any other shared group only
        // with a different one.
        m_remoteGroupMap[group].remoteId = remoteGroupFromServer.remoteId;
        m_groupsByRemoteId.insert(remoteGroupFromServer.remoteId, group);
        m_createdGroups.remove(localId);
        m_groupsInFlight.remove(localId);
        forgetCreatedGroupUuid(localId);
        // A change made while the request was under way has not been sent yet.
        if (m_groupsChangedInFlight.remove(localId))
            m_modifiedGroups.insert(localId);
        else
            m_modifiedGroups.remove(localId);
        saveRemoteGroup(remoteGroupFromGroup(group));
        processFolderUpdates(remoteGroupFromServer, group);
    }
}

bool RemoteDataStore::queueRemovalOfGroupMadeMeanwhile(const RemoteGroup &serverGroup)
{
    const QString uuid = serverGroup.group->uuid();
    auto removed = m_groupsRemovedInFlight.find(uuid);
    // The loop runs only if the direct lookup failed, and it stops at the first UUID that matches
    // apart from case or braces.
    for (auto it = m_groupsRemovedInFlight.begin();
         removed == m_groupsRemovedInFlight.end() && it != m_groupsRemovedInFlight.end(); ++it) {
        if (sameGroupUuid(it.key(), uuid))
            removed = it;
    }
    if (removed == m_groupsRemovedInFlight.end())
        return false;
    // Without a server id there is nothing to remove on the server, so the entry is dropped. The
    // result is still true: the group is dealt with, and the caller must not treat it as an
    // unknown one.
    if (serverGroup.remoteId == 0) {
        m_groupsRemovedInFlight.erase(removed);
        return true;
    }
    // The record is copied out before the erase, which makes the iterator invalid. It still holds
    // the local id and gains the server id that the removal request needs.
    RemoteGroup record = *removed;
    m_groupsRemovedInFlight.erase(removed);
    LOG_STANDARD << "group" << record.localId << "was removed while the server made it as"
                 << serverGroup.remoteId;
    record.remoteId = serverGroup.remoteId;
    record.status = RemoteEnums::ObjectRemoved;
    m_removedGroups.append(record);
    m_pushSyncTimer->scheduleUpdate();
    return true;
}

void RemoteDataStore::groupsModified(const QList<RemoteGroup> &groups)
{
    SqlTransaction transaction(database());
    for (RemoteGroup remoteGroup : groups) {
        LOG_ASSERT(remoteGroup.remoteId || qobject_cast<SimpleGroup *>(remoteGroup.group.data()),
            continue);
        // An answer about the personal group may carry the server's own ids. Both are set to 0,
        // the local and remote id of the library, so that the lookup below finds it.
        if (qobject_cast<SimpleGroup *>(remoteGroup.group.data())) {
            remoteGroup.localId = 0;
            remoteGroup.remoteId = 0;
        }
        Group *group = m_groups.value(remoteGroup.localId);
        LOG_ASSERT(group, continue);
        // A change made while the request was under way has not been sent yet.
        const bool changedInFlight = m_groupsChangedInFlight.remove(remoteGroup.localId);
        m_groupsInFlight.remove(remoteGroup.localId);
        processFolderUpdates(remoteGroup, group);
        // A removal the server did not carry out is sent again.
        const bool removalsPending
            = !m_folderSyncMap->removedFolders(remoteGroup.localId).isEmpty();
        // The group stops being modified only if nothing changed during the request and no folder
        // removal is left over. Otherwise it stays in the set, and the next call of
        // unsyncedModifiedGroups picks it up again.
        if (!changedInFlight && !removalsPending) {
            m_modifiedGroups.remove(remoteGroup.localId);
            setNamedByServer(remoteGroup.localId, false);
        }
        saveRemoteGroup(remoteGroupFromGroup(group));
    }
}

void RemoteDataStore::saveRemoteGroup(const RemoteGroup &group)
{
    // The library and groups not yet created are stored with remote id 0, every other group with
    // an id that is not 0. A record that breaks this is not written, which is why callers update
    // the sets and ids before they save.
    unsigned long long remoteId = 0;
    if (group.status == RemoteEnums::ObjectCreated) {
        LOG_ASSERT(group.remoteId == 0, return );
    } else if (group.type == RemoteEnums::PersonalGroupType) {
        LOG_ASSERT(group.remoteId == 0, return );
    } else {
        LOG_ASSERT(group.remoteId != 0, return );
        remoteId = group.remoteId;
    }
    saveUpdatedGroup(group.group.data(), remoteId, group.status, group.localId);
}

void RemoteDataStore::saveUpdatedGroup(const Group *group, unsigned long long remoteId,
    RemoteEnums::RemoteStatusType status, int localId)
{
    const bool isLoaded = m_groups.containsValue(const_cast<Group *>(group));
    if (isLoaded) {
        // For a registered group the registry's id replaces the one passed in. groupRenamed relies
        // on this when it passes -1.
        localId = m_groups.key(const_cast<Group *>(group));
    } else if (status != RemoteEnums::ObjectRemoved) {
        // Only a removed group has left the registry and is written under the given id.
        LOG_ASSERT(isLoaded, return );
    }
    groupFolderMapper()->saveUpdatedGroup(group, remoteId, status, localId);
}

void RemoteDataStore::markGroupAsModified(Group *group)
{
    LOG_ASSERT(group, return );
    LOG_ASSERT(
        !qobject_cast<SharedGroup *>(group) || !qobject_cast<SharedGroup *>(group)->isReadOnly(),
        return );
    SqlTransaction transaction(database());
    LOG_ASSERT(m_remoteGroupMap.contains(group), return );
    const int localId = m_groups.key(group, 0);
    // A change made while the group's request is under way is sent after its answer.
    if (m_groupsInFlight.contains(localId) && !m_groupsChangedInFlight.contains(localId)) {
        m_groupsChangedInFlight.insert(localId);
        m_pushSyncTimer->scheduleUpdate();
    }
    // A group already waiting needs no second mark, and returning here also leaves the record of
    // who named it untouched. The push for a change made during a request was scheduled above,
    // because this return would skip the one below.
    if (m_createdGroups.contains(localId) || m_modifiedGroups.contains(localId))
        return;
    m_modifiedGroups.insert(localId);
    // Its name is the server's until it is renamed here (groupRenamed).
    if (qobject_cast<SharedGroup *>(group))
        setNamedByServer(localId, true);
    saveRemoteGroup(remoteGroupFromGroup(group));
    m_pushSyncTimer->scheduleUpdate();
}

void RemoteDataStore::groupModified(Group *group)
{
    if (m_applyingServerChanges <= 0)
        markGroupAsModified(group);
}

void RemoteDataStore::groupRenamed(Group *group)
{
    if (!qobject_cast<SharedGroup *>(group))
        return;
    LOG_ASSERT(m_remoteGroupMap.contains(group), return );
    const RemoteGroup record = remoteGroupFromGroup(group);
    // The name is stored at once, also while server data is applied.
    saveUpdatedGroup(group, record.status == RemoteEnums::ObjectCreated ? 0 : record.remoteId,
        record.status, -1);
    if (m_applyingServerChanges <= 0) {
        // markGroupAsModified comes first because it may mark the name as the server's. Clearing
        // that mark afterwards makes the new name count as a local change, so an owner's rename
        // outlasts the next listing.
        markGroupAsModified(group);
        setNamedByServer(m_groups.key(group, 0), false);
    }
}

void RemoteDataStore::groupSyncDataChanged()
{
    // sender() gives the group only while a signal is being delivered to this slot. A direct call
    // finds none and stores nothing.
    auto *group = qobject_cast<Group *>(sender());
    LOG_ASSERT(group, return );
    saveSyncData(u"Groups"_s, m_groups.key(group, 0), group);
}

void RemoteDataStore::groupRemovalRequested()
{
    SqlTransaction transaction(database());
    auto *group = qobject_cast<SharedGroup *>(sender());
    LOG_ASSERT(group, return );
    LOG_ASSERT(m_remoteGroupMap.contains(group), return );

    // Documents and folders are removed while the group is still registered, since a document's
    // local group id is looked up in m_groups and would come out as 0 afterwards.
    const QList<Document::Pointer> documents = group->documents();
    for (const Document::Pointer &document : documents) {
        if (document)
            document->remove();
    }
    const QList<Folder *> folders = group->allFolders();
    for (Folder *folder : folders) {
        if (folder)
            folder->remove();
    }

    const int localId = m_groups.key(group, 0);
    const unsigned long long remoteId = m_remoteGroupMap.value(group).remoteId;
    // The record is built before the group leaves the registry, because its ids are read from
    // there. Its status is replaced below where the record is kept.
    RemoteGroup record = remoteGroupFromGroup(group);

    m_createdGroups.remove(localId);
    m_modifiedGroups.remove(localId);
    m_groups.removeValue(group);
    m_remoteGroupMap.remove(group);
    // Nothing from the server may land in it any more.
    forgetGroupLookups(group);

    // A group without a server id whose creation request is under way is remembered by its UUID.
    // When the server reports it, in its answer or in a listing, queueRemovalOfGroupMadeMeanwhile
    // turns the entry into a removal request.
    if (remoteId == 0 && m_groupsInFlight.remove(localId)) {
        // The server may make it all the same; its answer then names the group by this UUID.
        record.status = RemoteEnums::ObjectRemoved;
        m_groupsRemovedInFlight.insert(group->uuid(), record);
    }
    // A group the server knows keeps its row, marked as removed, until the server confirms the
    // removal. One it does not know has its local rows deleted at once. The save works after the
    // group has left the registry because saveUpdatedGroup lets a removed group through under the
    // given id.
    if (remoteId != 0) {
        record.status = RemoteEnums::ObjectRemoved;
        m_removedGroups.append(record);
        saveRemoteGroup(record);
    } else {
        groupFolderMapper()->removeGroup(localId);
        m_folderSyncMap->groupRemoved(localId);
        if (!documentMapper()->removeSyncInfoByGroupId(localId))
            LOG_STANDARD << "documents of group" << localId << "keep their sync rows";
    }
    Q_EMIT groupsRemoved({ group });
}

void RemoteDataStore::remoteGroupsRemoved(const QList<RemoteGroup> &groups)
{
    SqlTransaction transaction(database());
    for (const RemoteGroup &reported : groups) {
        LOG_ASSERT(reported.remoteId, continue);
        const auto removed = std::find(m_removedGroups.cbegin(), m_removedGroups.cend(), reported);
        if (removed == m_removedGroups.cend()) {
            LOG_STANDARD << "server removed group" << reported.remoteId
                         << "which was not waiting for removal";
            continue;
        }
        // The queued record is passed on and not the reported one, since the cleanup works by the
        // local id stored with it.
        forgetRemovedGroup(*removed);
    }
}

// The record is taken by value because remoteGroupsRemoved passes an element of m_removedGroups,
// and removeAll below destroys that element while its remote id is still needed.
void RemoteDataStore::forgetRemovedGroup(RemoteGroup removed)
{
    const int localId = removed.localId;
    deleteGroupMetaData(localId);
    // The values in this queue are local group ids. Removals waiting for documents of this group
    // are dropped, as the group no longer exists on the server.
    m_removedDocuments.removeIf([localId](const auto &entry) { return entry.value() == localId; });
    m_removedGroups.removeAll(removed);
    for (auto it = m_remoteGroupMap.begin(); it != m_remoteGroupMap.end();) {
        if (it->remoteId == removed.remoteId)
            it = m_remoteGroupMap.erase(it);
        else
            ++it;
    }
    m_groupsByRemoteId.remove(removed.remoteId);
}

RemoteDataStore::PendingChanges RemoteDataStore::pendingChangesInGroup(
    unsigned long long remoteId) const
{
    PendingChanges changes;
    Group *group = m_groupsByRemoteId.value(remoteId);
    if (!group) {
        LOG_STANDARD << "no local group with ID" << remoteId;
        return changes;
    }
    const auto inGroup = [this, group](int documentId) {
        const Document::Pointer document = documentFromId(documentId);
        return document && document->group() == group;
    };
    if (std::any_of(m_createdDocuments.cbegin(), m_createdDocuments.cend(), inGroup))
        changes |= DocumentsAdded;
    if (std::any_of(m_modifiedDocuments.cbegin(), m_modifiedDocuments.cend(), inGroup))
        changes |= DocumentsModified;
    const int localId = m_groups.key(group, 0);
    // Documents waiting for removal are found by the local group id stored with them, not through
    // documentFromId as the created and modified ones are.
    for (auto it = m_removedDocuments.cbegin(); it != m_removedDocuments.cend(); ++it) {
        if (it.value() == localId) {
            changes |= DocumentsRemoved;
            break;
        }
    }
    return changes;
}

bool RemoteDataStore::canSyncChangesInGroup(Group *group) const
{
    return group && !group->isFrozen() && !group->isReadOnly();
}

bool RemoteDataStore::groupKnownToServer(Group *group) const
{
    if (!group)
        return false;
    // The library is answered for first, because its remote id is 0 and the test below would
    // report it as unknown to the server.
    if (qobject_cast<LibraryGroup *>(group))
        return true;
    const auto found = m_remoteGroupMap.constFind(group);
    return found != m_remoteGroupMap.cend() && found->remoteId != 0;
}

void RemoteDataStore::saveCreatedGroupUuid(int localId, const QString &uuid)
{
    SqlQuery query(database(), this);
    query.prepare(
        u"INSERT OR REPLACE INTO CreatedGroupUuids (groupId, uuid) VALUES (:groupId, :uuid)"_s);
    query.bindValue(":groupId", localId);
    query.bindValue(":uuid", uuid);
    query.exec();
}

void RemoteDataStore::forgetCreatedGroupUuid(int localId)
{
    SqlQuery query(database(), this);
    query.prepare(u"DELETE FROM CreatedGroupUuids WHERE groupId = :groupId"_s);
    query.bindValue(":groupId", localId);
    query.exec();
}

QHash<int, QString> RemoteDataStore::createdGroupUuids()
{
    QHash<int, QString> uuids;
    SqlQuery query(database(), this);
    // A failed read gives an empty result, which callers cannot tell from there being no stored
    // UUIDs.
    if (!query.exec(u"SELECT groupId, uuid FROM CreatedGroupUuids"_s))
        return uuids;
    while (query.next())
        uuids.insert(query.value(0).toInt(), query.value(1).toString());
    return uuids;
}

void RemoteDataStore::setNamedByServer(int localId, bool named)
{
    // Local id 0 is ignored; it is what the key lookups give for the library and for a group that
    // is not registered. A mark that already has the wanted state costs no database write.
    if (localId == 0 || m_groupsNamedByServer.contains(localId) == named)
        return;
    if (named)
        m_groupsNamedByServer.insert(localId);
    else
        m_groupsNamedByServer.remove(localId);
    storeGroupMark(u"GroupsNamedByServer"_s, localId, named);
}

void RemoteDataStore::setFrozenByServer(Group *group, bool frozen)
{
    if (group->isFrozen() == frozen)
        return;
    group->setFrozen(frozen);
    // The fallback is -1 and not 0 here, because 0 is the library's own id and its frozen state is
    // stored too. A group that is not registered is changed in memory alone.
    const int localId = m_groups.key(group, -1);
    if (localId >= 0)
        storeGroupMark(u"FrozenGroups"_s, localId, frozen);
}

void RemoteDataStore::forgetFrozenGroup(int localId)
{
    storeGroupMark(u"FrozenGroups"_s, localId, false);
}

void RemoteDataStore::storeGroupMark(const QString &table, int localId, bool marked)
{
    SqlQuery query(database(), this);
    // A table name cannot be bound as a parameter, so it is put into the text, and the callers
    // here pass fixed names. The id is bound as usual.
    query.prepare(marked ? u"INSERT OR REPLACE INTO %1 (groupId) VALUES (:groupId)"_s.arg(table)
                         : u"DELETE FROM %1 WHERE groupId = :groupId"_s.arg(table));
    query.bindValue(":groupId", localId);
    query.exec();
}

void RemoteDataStore::deleteGroupMetaData(int localId)
{
    forgetCreatedGroupUuid(localId);
    forgetFrozenGroup(localId);
    setNamedByServer(localId, false);
    // The keys are collected first and handled in a second loop, so that forgetFolderCreationSent
    // can change m_folderCreationsSent without disturbing the walk over it.
    QList<Quillery::Uuid> folderCreations;
    for (auto it = m_folderCreationsSent.cbegin(); it != m_folderCreationsSent.cend(); ++it) {
        if (it->groupId == localId)
            folderCreations.append(it.key());
    }
    for (const Quillery::Uuid &uuid : std::as_const(folderCreations)) {
        m_foldersRemovedInFlight.remove(uuid);
        forgetFolderCreationSent(uuid);
    }
    groupFolderMapper()->removeGroup(localId);
    m_folderSyncMap->groupRemoved(localId);
}

Group *RemoteDataStore::groupFromRemoteId(unsigned long long remoteId) const
{
    // An id of 0 gives the personal library, and an id not known here gives null.
    return m_groupsByRemoteId.value(remoteId);
}

int RemoteDataStore::localGroupIdForDocument(int documentId) const
{
    // A loaded document is answered from memory, which reflects its present group; the table is
    // read for the others. When no group is found, or the query fails, the result is 0, which is
    // also the library's local id.
    if (isDocumentLoaded(documentId)) {
        const Document::Pointer document = documentFromId(documentId);
        return document && document->group() ? m_groups.key(document->group(), 0) : 0;
    }
    SqlQuery query(database());
    query.prepare(u"SELECT groupId FROM RemoteDocuments WHERE documentId = :documentId"_s);
    query.bindValue(u":documentId"_s, documentId);
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toInt();
}
