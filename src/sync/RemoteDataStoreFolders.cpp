// The folders of the remote store: their sync state, the hooks that record local folder changes,
// and applying the server's folders, which travel inside their group's record.
#include "RemoteDataStore.h"

#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/SharedGroup.h>
#include <data/store/FolderSyncMap.h>
#include <data/store/GroupFolderMapper.h>
#include <data/store/MergeDataMapper.h>

#include <quillery/Uuid.h>
#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/UpdateTimer.h>

#include <QSignalBlocker>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

void RemoteDataStore::linkFoldersToGroups()
{
    m_folderSyncMap = std::make_unique<FolderSyncMap>(groupFolderMapper());
    const QVector<RemoteFolder> records = m_folderSyncMap->loadAll();
    for (const RemoteFolder &remoteFolder : records) {
        LOG_ASSERT(m_groups.containsKey(remoteFolder.localGroupId), continue);
        Group *group = m_groups.value(remoteFolder.localGroupId);
        LOG_ASSERT(group, continue);
        if (remoteFolder.status == RemoteEnums::ObjectRemoved) {
            // The folder is gone; its removal goes with the group's next update.
            m_modifiedGroups.insert(remoteFolder.localGroupId);
            continue;
        }
        Folder *folder = folderFromId(remoteFolder.localId);
        LOG_ASSERT(folder, continue);
        // A folder goes with its whole subtree, so that a child stays below its parent.
        Folder *top = folder;
        while (top->parentFolder())
            top = top->parentFolder();
        Group *current = top->ascendToGroup();
        if (current && current != group) {
            // Reading the library put every folder into the personal library. Leaving it must
            // not reach this store, which would take it for the user removing the folder.
            const QSignalBlocker blocker(current);
            current->removeFolder(top);
        }
        group->addFolder(top);
    }
    loadFolderCreationsSent();
}

void RemoteDataStore::loadFolderCreationsSent()
{
    m_folderCreationsSent.clear();
    SqlQuery query(database(), this);
    if (!query.exec(u"SELECT uuid, folderId, groupId FROM UnansweredFolderCreations"_s))
        return;
    QStringList stale;
    while (query.next()) {
        const Quillery::Uuid uuid = Quillery::Uuid::fromString(query.value(0).toString());
        const int folderId = query.value(1).toInt();
        Folder *folder = folderFromId(folderId);
        // Answered, or a row of no folder that could be on the server under this UUID.
        if (uuid.isNull() || !m_groups.containsKey(query.value(2).toInt())
            || (folder && (!m_folderSyncMap->isCreated(folderId) || folder->uuid() != uuid))) {
            stale.append(query.value(0).toString());
            continue;
        }
        m_folderCreationsSent.insert(uuid, { folderId, query.value(2).toInt() });
        if (!folder)
            m_foldersRemovedInFlight.insert(uuid, folderId);
    }
    for (const QString &uuid : std::as_const(stale)) {
        SqlQuery drop(database(), this);
        drop.prepare(u"DELETE FROM UnansweredFolderCreations WHERE uuid = :uuid"_s);
        drop.bindValue(":uuid", uuid);
        drop.exec();
    }
}

void RemoteDataStore::rememberFolderCreationSent(
    const Quillery::Uuid &uuid, int folderId, int groupId)
{
    const auto known = m_folderCreationsSent.constFind(uuid);
    if (uuid.isNull()
        || (known != m_folderCreationsSent.cend() && known->folderId == folderId
            && known->groupId == groupId))
        return;
    m_folderCreationsSent.insert(uuid, { folderId, groupId });
    // Written before the request goes: a run killed while the server makes the folder leaves
    // the row behind.
    SqlQuery query(database(), this);
    query.prepare(u"INSERT OR REPLACE INTO UnansweredFolderCreations (uuid, folderId, groupId) "
                  "VALUES (:uuid, :folderId, :groupId)"_s);
    query.bindValue(":uuid", uuid.toString());
    query.bindValue(":folderId", folderId);
    query.bindValue(":groupId", groupId);
    query.exec();
}

void RemoteDataStore::forgetFolderCreationSent(const Quillery::Uuid &uuid)
{
    if (!m_folderCreationsSent.remove(uuid))
        return;
    SqlQuery query(database(), this);
    query.prepare(u"DELETE FROM UnansweredFolderCreations WHERE uuid = :uuid"_s);
    query.bindValue(":uuid", uuid.toString());
    query.exec();
}

bool RemoteDataStore::queueRemovalOfFolderMadeMeanwhile(
    Group *group, const RemoteFolder &serverFolder)
{
    const Quillery::Uuid uuid
        = serverFolder.folder ? serverFolder.folder->uuid() : Quillery::Uuid();
    const int goneId = uuid.isNull() ? 0 : m_foldersRemovedInFlight.take(uuid);
    if (goneId == 0)
        return false;
    forgetFolderCreationSent(uuid);
    if (m_folderSyncMap->isRemoved(serverFolder.remoteId))
        return false;
    LOG_STANDARD << "folder" << serverFolder.remoteId
                 << "was removed here while the server made it";
    const int groupId = m_groups.key(group, 0);
    m_folderSyncMap->markAsCreated(goneId, groupId);
    m_folderSyncMap->createCommitted(goneId, serverFolder.remoteId, serverFolder.version);
    m_folderSyncMap->markAsRemoved(goneId);
    return true;
}

// Local changes

void RemoteDataStore::addFolders(const QList<Folder *> &folders)
{
    if (folders.isEmpty())
        return;
    LOG_ASSERT(folders.first(), return );
    Group *group = folders.first()->ascendToGroup();
    if (!group)
        return;
    SqlTransaction transaction(database());
    LOG_ASSERT(m_remoteGroupMap.contains(group), return );
    const int groupId = m_groups.key(group, 0);
    LOG_ASSERT(groupId >= 0, return );

    QList<Folder *> added;
    for (Folder *folder : folders) {
        if (folder && idFromFolder(folder) == 0 && !added.contains(folder))
            added.append(folder);
    }
    if (added.isEmpty())
        return;
    LocalDataStore::addFolders(added);
    bool stored = false;
    for (Folder *folder : std::as_const(added)) {
        const int folderId = idFromFolder(folder);
        if (folderId == 0)
            continue; // the failure reached the error handler
        m_folderSyncMap->markAsCreated(folderId, groupId);
        stored = true;
    }
    if (stored && m_applyingServerChanges <= 0)
        markGroupAsModified(group);
}

void RemoteDataStore::removeFolder(Folder *folder)
{
    LOG_ASSERT(folder, return );
    const int folderId = idFromFolder(folder);
    LOG_ASSERT(idFromFolder(folder), return );
    // The folder has already left its group's tree; its sync state still names the group.
    RemoteFolder state;
    m_folderSyncMap->fillRemoteFolder(folderId, &state);
    Group *group = m_groups.value(state.localGroupId);
    if (!group) {
        LOG_STANDARD << "called with sender() which is not a Group*";
        return;
    }
    LOG_ASSERT(m_remoteGroupMap.contains(group), return );

    SqlTransaction transaction(database());
    m_mergeDataMapper->removeBaseFoldersByFolderId(folderId);
    // The server may make it all the same; its answer or the next listing then names the
    // folder by this UUID.
    if (m_foldersSentForCreation.value(state.localGroupId).contains(folderId)
        || (m_folderSyncMap->isCreated(folderId)
            && m_folderCreationsSent.value(folder->uuid()).folderId == folderId))
        m_foldersRemovedInFlight.insert(folder->uuid(), folderId);
    m_folderSyncMap->markAsRemoved(folderId);
    groupModified(group);
    LocalDataStore::removeFolder(folder);
}

void RemoteDataStore::folderRenamed()
{
    auto *folder = qobject_cast<Folder *>(sender());
    LOG_ASSERT(folder, return );
    LocalDataStore::folderRenamed();
    if (m_applyingServerChanges <= 0) {
        m_folderChangesHere[idFromFolder(folder)] |= FolderRenamed;
        markFolderAsModified(folder);
    }
}

void RemoteDataStore::folderSyncDataChanged()
{
    auto *folder = qobject_cast<Folder *>(sender());
    LocalDataStore::folderSyncDataChanged();
    if (folder && m_applyingServerChanges <= 0) {
        m_folderChangesHere[idFromFolder(folder)] |= FolderSettingsChanged;
        markFolderAsModified(folder);
    }
}

void RemoteDataStore::folderParentChanged(Folder *newParent)
{
    auto *folder = qobject_cast<Folder *>(sender());
    LocalDataStore::folderParentChanged(newParent);
    if (folder && m_applyingServerChanges <= 0 && folder->ascendToGroup()) {
        m_folderChangesHere[idFromFolder(folder)] |= FolderMoved;
        markFolderAsModified(folder);
    }
}

void RemoteDataStore::markFolderAsModified(Folder *folder)
{
    LOG_ASSERT(folder, return );
    const int folderId = idFromFolder(folder);
    if (m_folderSyncMap->isSynced(folderId)) {
        Group *group = folder->ascendToGroup();
        LOG_ASSERT(group, return );
        m_folderSyncMap->markAsModified(folderId);
        if (m_groupsInFlight.contains(m_groups.key(group, 0)))
            m_foldersChangedInFlight.insert(folderId);
        LOG_ASSERT(m_remoteGroupMap.contains(group), return );
        if (m_applyingServerChanges < 1)
            markGroupAsModified(group);
    } else if (Group *group = folder->ascendToGroup(); group && m_folderSyncMap->isCreated(folderId)
               && m_foldersSentForCreation.value(m_groups.key(group, 0)).contains(folderId)) {
        // Its creation under way carries the old state; the change follows the server's answer.
        m_foldersChangedInFlight.insert(folderId);
        if (m_applyingServerChanges < 1)
            markGroupAsModified(group);
    }
    m_pushSyncTimer->scheduleUpdate();
}

RemoteFolder RemoteDataStore::remoteFolderFromFolder(Folder *folder) const
{
    RemoteFolder record;
    record.folder = folder;
    record.localId = idFromFolder(folder);
    m_folderSyncMap->fillRemoteFolder(record.localId, &record);
    if (Folder *parent = folder ? folder->parentFolder() : nullptr) {
        record.parentRemoteId = m_folderSyncMap->serverId(idFromFolder(parent));
        if (record.parentRemoteId == 0)
            record.parentUuid = parent->uuid();
    }
    return record;
}

// The server's folders

bool RemoteDataStore::reconcileFolders(Group *group, const RemoteGroup &remoteGroup)
{
    QHash<unsigned long long, Folder *> knownFolders;
    const QList<Folder *> folders = group->allFolders();
    for (Folder *folder : folders) {
        const unsigned long long serverId = m_folderSyncMap->serverId(idFromFolder(folder));
        if (serverId != 0)
            knownFolders.insert(serverId, folder);
    }

    QList<RemoteFolder> newFolders;
    QList<RemoteFolder> existingFolders;
    // Each listed folder's parent by its server id, also where the listing names it by UUID.
    QHash<Quillery::Uuid, unsigned long long> listedIds;
    for (const RemoteFolder &remoteFolder : remoteGroup.folders) {
        if (remoteFolder.folder && !remoteFolder.folder->uuid().isNull())
            listedIds.insert(remoteFolder.folder->uuid(), remoteFolder.remoteId);
    }
    m_listedFolderParents.clear();
    for (const RemoteFolder &remoteFolder : remoteGroup.folders) {
        const unsigned long long parent = remoteFolder.parentRemoteId != 0
            ? remoteFolder.parentRemoteId
            : listedIds.value(remoteFolder.parentUuid, 0);
        m_listedFolderParents.insert(remoteFolder.remoteId, parent);
    }
    for (const RemoteFolder &remoteFolder : remoteGroup.folders) {
        if (m_folderSyncMap->isRemoved(remoteFolder.remoteId))
            continue;
        if (knownFolders.contains(remoteFolder.remoteId))
            existingFolders.append(remoteFolder);
        else
            newFolders.append(remoteFolder);
    }
    QList<RemoteFolder> madeThere;
    for (const RemoteFolder &remoteFolder : std::as_const(newFolders)) {
        if (processNewFolder(group, remoteFolder))
            madeThere.append(remoteFolder);
        knownFolders.remove(remoteFolder.remoteId);
    }
    // A folder that took the id of its copy sent again is no longer known by its old one.
    knownFolders.removeIf([this](const auto &entry) {
        return m_folderSyncMap->serverId(idFromFolder(entry.value())) != entry.key();
    });
    // Parents only once every new folder exists: a child may come before its parent. One made
    // here keeps where it is here.
    QList<RemoteFolder> belowItself;
    for (const RemoteFolder &remoteFolder : std::as_const(madeThere)) {
        if (!updateFolderParent(remoteFolder))
            belowItself.append(remoteFolder);
    }
    for (const RemoteFolder &remoteFolder : std::as_const(existingFolders)) {
        if (!processModifiedFolder(&knownFolders, remoteFolder))
            belowItself.append(remoteFolder);
        knownFolders.remove(remoteFolder.remoteId);
    }
    // A move of the listing that would put a folder below itself may only wait for another move
    // of the same listing (one folder went below the other there, the other comes out from
    // below it): it is tried again while others succeed. What stays refused is the local tree,
    // which goes back to the server.
    ++m_applyingServerChanges;
    for (bool moved = true; moved && !belowItself.isEmpty();) {
        moved = false;
        QList<RemoteFolder> refused;
        for (const RemoteFolder &remoteFolder : std::as_const(belowItself)) {
            if (updateFolderParent(remoteFolder))
                moved = true;
            else
                refused.append(remoteFolder);
        }
        belowItself = refused;
    }
    --m_applyingServerChanges;
    for (const RemoteFolder &remoteFolder : std::as_const(belowItself)) {
        if (Folder *folder = folderFromId(m_folderSyncMap->localId(remoteFolder.remoteId)))
            markFolderAsModified(folder);
        m_foldersToResend = true;
    }
    const bool kept = processRemovedFolders(group, knownFolders);

    // With no request of the group under way, a creation sent that the listing does not show
    // never reached the server: a folder removed here since has nothing to remove there.
    const int groupId = m_groups.key(group, 0);
    if (!m_groupsInFlight.contains(groupId) && !m_foldersSentForCreation.contains(groupId)) {
        QSet<Quillery::Uuid> listed;
        for (const RemoteFolder &remoteFolder : remoteGroup.folders) {
            if (remoteFolder.folder)
                listed.insert(remoteFolder.folder->uuid());
        }
        QList<Quillery::Uuid> unanswered;
        for (auto it = m_folderCreationsSent.cbegin(); it != m_folderCreationsSent.cend(); ++it) {
            if (it->groupId == groupId && !listed.contains(it.key()))
                unanswered.append(it.key());
        }
        for (const Quillery::Uuid &uuid : std::as_const(unanswered)) {
            m_foldersRemovedInFlight.remove(uuid);
            forgetFolderCreationSent(uuid);
        }
    }
    const bool resend = std::exchange(m_foldersToResend, false);
    return kept || resend;
}

bool RemoteDataStore::processRemovedFolders(
    Group *group, const QHash<unsigned long long, Folder *> &goneFolders)
{
    if (goneFolders.isEmpty())
        return false;
    const int groupId = m_groups.key(group, 0);

    // A folder with unsent changes outlives the server's removal and is sent again as new.
    QSet<Folder *> removing;
    QList<Folder *> kept;
    for (auto it = goneFolders.cbegin(); it != goneFolders.cend(); ++it) {
        const int folderId = idFromFolder(it.value());
        if (m_folderSyncMap->isModified(folderId)) {
            LOG_STANDARD << "folder" << it.key() << "removed on server"
                         << "with local changes; sending it again";
            m_folderSyncMap->markAsRemoved(folderId);
            m_folderSyncMap->removeCommitted(it.key());
            m_folderSyncMap->markAsCreated(folderId, groupId);
            // Its documents stay filed in it: the server dropped their links with the folder,
            // and against no base those links are changes made here, sent with the documents.
            m_mergeDataMapper->removeBaseFoldersByFolderId(folderId);
            kept.append(it.value());
        } else {
            removing.insert(it.value());
        }
    }

    // Folders that survive (kept ones, those made here and never sent, and those the server
    // still holds, moved here into a folder removed there) leave a parent that goes, for the
    // nearest ancestor that stays. A moved one goes back to the server with that parent.
    bool movedOut = false;
    const QList<Folder *> folders = group->allFolders();
    for (Folder *folder : folders) {
        Folder *parent = folder->parentFolder();
        if (!parent || !removing.contains(parent) || removing.contains(folder))
            continue;
        while (parent && removing.contains(parent))
            parent = parent->parentFolder();
        if (parent)
            folder->setParentFolder(parent);
        else
            folder->parentFolder()->removeChild(folder);
        if (m_folderSyncMap->isSynced(idFromFolder(folder))) {
            markFolderAsModified(folder);
            movedOut = true;
        }
    }

    for (auto it = goneFolders.cbegin(); it != goneFolders.cend(); ++it) {
        if (removing.contains(it.value()))
            processRemovedFolder(it.key());
    }
    // A folder removed with its parent was marked removed on the way; the server has it no more.
    for (auto it = goneFolders.cbegin(); it != goneFolders.cend(); ++it) {
        if (removing.contains(it.value()))
            m_folderSyncMap->removeCommitted(it.key());
    }

    if (!kept.isEmpty())
        reportNonFatalError(tr("%n folder(s) removed on Quillery Web held changes made here; "
                               "they are kept and will be uploaded again.",
            nullptr, int(kept.size())));
    return !kept.isEmpty() || movedOut;
}

bool RemoteDataStore::processNewFolder(Group *group, const RemoteFolder &remoteFolder)
{
    LOG_STANDARD << "folder" << remoteFolder.remoteId << "added on server";
    Folder *serverFolder = remoteFolder.folder.data();
    LOG_ASSERT(serverFolder, return false);

    Folder *local = serverFolder->uuid().isNull() ? nullptr : folderFromUuid(serverFolder->uuid());
    if (!local && queueRemovalOfFolderMadeMeanwhile(group, remoteFolder)) {
        m_foldersToResend = true;
        return false;
    }
    if (local) {
        const int localId = idFromFolder(local);
        if (m_folderSyncMap->isCreated(localId)) {
            // Made here, sent, and its answer lost: the server's folder is this one.
            processMergedFolder(group, local, remoteFolder);
            return false;
        }
        // Removed there and sent again by another computer that kept it for a change of its
        // own: the server's folder is this one too. It takes the server's name and place but
        // for what was changed here, which goes back to it.
        const unsigned long long was = m_folderSyncMap->serverId(localId);
        if (was != 0 && was != remoteFolder.remoteId && !m_listedFolderParents.contains(was)) {
            LOG_STANDARD << "folder" << remoteFolder.remoteId << "is folder" << was
                         << "sent again by another client";
            const int changedHere
                = m_folderChangesHere.value(localId, ~0) & (FolderRenamed | FolderMoved);
            m_mergeDataMapper->removeBaseFoldersByFolderId(localId);
            m_folderSyncMap->createCommitted(localId, remoteFolder.remoteId, remoteFolder.version);
            if (!(changedHere & FolderRenamed)) {
                ++m_applyingServerChanges;
                local->setName(serverFolder->name());
                --m_applyingServerChanges;
            }
            if (changedHere != 0) {
                m_folderSyncMap->markAsModified(localId);
                m_folderChangesHere[localId] |= changedHere;
                m_foldersToResend = true;
            }
            // Put where the server has it once every new folder is there.
            return !(changedHere & FolderMoved);
        }
        renewFolderUuid(local);
    }

    if (auto *otherGroup = qobject_cast<Group *>(serverFolder->parentFilter());
        otherGroup && otherGroup != group)
        otherGroup->removeFolder(serverFolder);
    serverFolder->setParent(group);
    group->addFolder(serverFolder);
    const int folderId = idFromFolder(serverFolder);
    LOG_ASSERT(folderId, return true);
    m_folderSyncMap->createCommitted(folderId, remoteFolder.remoteId, remoteFolder.version);
    return true;
}

void RemoteDataStore::processMergedFolder(
    Group *group, Folder *folder, const RemoteFolder &remoteFolder)
{
    const int folderId = idFromFolder(folder);
    forgetFolderCreationSent(folder->uuid());
    m_folderSyncMap->createCommitted(folderId, remoteFolder.remoteId, remoteFolder.version);
    if (remoteFolder.folder)
        folder->setUuid(remoteFolder.folder->uuid());
    groupFolderMapper()->updateFolderUuid(folderId, folder);
    // The server holds the folder as it was sent; what was changed here since goes to it. A
    // parent not known on the server yet counts as a change: sent twice, it does no harm.
    int changed = 0;
    if (const Folder *sent = remoteFolder.folder.data()) {
        if (sent->name() != folder->name())
            changed |= FolderRenamed;
        if (sent->description() != folder->description()
            || sent->accessType() != folder->accessType()
            || (sent->syncPolicy() != SyncedFilter::SyncPolicyNotSet
                && sent->syncPolicy() != folder->syncPolicy()))
            changed |= FolderSettingsChanged;
    }
    Folder *parent = folder->parentFolder();
    const unsigned long long parentHere
        = parent ? m_folderSyncMap->serverId(idFromFolder(parent)) : 0;
    const bool sameParent = remoteFolder.parentRemoteId != 0
        ? parentHere == remoteFolder.parentRemoteId
        : (remoteFolder.parentUuid.isNull() ? !parent
                                            : parent && parent->uuid() == remoteFolder.parentUuid);
    if (!sameParent)
        changed |= FolderMoved;
    if (changed != 0) {
        LOG_STANDARD << "folder" << remoteFolder.remoteId << "was changed here since it was sent";
        m_folderSyncMap->markAsModified(folderId);
        m_folderChangesHere[folderId] |= changed;
        m_foldersToResend = true;
    }
    if (m_applyingServerChanges <= 0)
        markGroupAsModified(group);
}

bool RemoteDataStore::processModifiedFolder(
    QHash<unsigned long long, Folder *> *knownFolders, const RemoteFolder &remoteFolder)
{
    Folder *folder = knownFolders->value(remoteFolder.remoteId);
    LOG_ASSERT(folder, return true);
    const int folderId = idFromFolder(folder);
    if (remoteFolder.version == m_folderSyncMap->clientVersion(folderId))
        return true;

    LOG_STANDARD << "folder" << remoteFolder.remoteId << "was modified on server";
    m_folderSyncMap->updateVersion(folderId, remoteFolder.version);
    Folder *serverFolder = remoteFolder.folder.data();
    LOG_ASSERT(serverFolder, return true);

    ++m_applyingServerChanges;
    if (folder->uuid().isNull()) {
        folder->setUuid(serverFolder->uuid());
        groupFolderMapper()->updateFolderUuid(folderId, folder);
    }
    // The client's changes win. Those this session saw made leave the other properties to the
    // server: a folder renamed here and moved there keeps both. It stays modified, and the
    // merged folder goes with the next group update.
    int changedHere = ~0;
    if (m_folderSyncMap->isModified(folderId)) {
        changedHere = m_folderChangesHere.value(folderId, ~0);
        LOG_STANDARD << "conflicting local and remote updates to folder" << remoteFolder.remoteId
                     << "using client changes";
    } else {
        changedHere = 0;
    }
    if (!(changedHere & FolderRenamed))
        folder->setName(serverFolder->name());
    if (!(changedHere & FolderSettingsChanged)) {
        folder->cloneSynchronizedData(serverFolder);
        if (serverFolder->syncPolicy() != SyncedFilter::SyncPolicyNotSet)
            folder->setSyncPolicy(serverFolder->syncPolicy());
    }
    const bool placed = (changedHere & FolderMoved) || updateFolderParent(remoteFolder);
    --m_applyingServerChanges;
    return placed;
}

bool RemoteDataStore::updateFolderParent(const RemoteFolder &remoteFolder)
{
    Folder *folder = folderFromId(m_folderSyncMap->localId(remoteFolder.remoteId));
    if (!folder)
        return true;
    if (!remoteFolder.hasParent()) {
        if (Folder *parent = folder->parentFolder())
            parent->removeChild(folder);
        return true;
    }
    // A parent named by its uuid comes with no server id: the id 0 would find a folder made
    // here that the server does not know yet.
    const bool parentById = remoteFolder.parentRemoteId != 0;
    Folder *parent = parentById
        ? folderFromId(m_folderSyncMap->localId(remoteFolder.parentRemoteId))
        : nullptr;
    if (!parent && !remoteFolder.parentUuid.isNull())
        parent = folderFromUuid(remoteFolder.parentUuid);
    // A parent gone here is known by the server id the listing gives it, whichever way the
    // folder names it.
    const unsigned long long parentServerId = parentById
        ? remoteFolder.parentRemoteId
        : m_listedFolderParents.value(remoteFolder.remoteId);
    if (!parent && parentServerId != 0 && m_folderSyncMap->isRemoved(parentServerId)) {
        // Moved there into a folder removed here whose removal is still to go: the folder
        // stays, under the nearest of the listing's ancestors that stays, and goes back to the
        // server with that parent before the removal takes the folder along.
        unsigned long long above = parentServerId;
        QSet<unsigned long long> seen;
        while (
            above != 0 && !seen.contains(above) && !folderFromId(m_folderSyncMap->localId(above))) {
            seen.insert(above);
            above = m_listedFolderParents.value(above);
        }
        Folder *kept = above != 0 ? folderFromId(m_folderSyncMap->localId(above)) : nullptr;
        LOG_STANDARD << "folder" << remoteFolder.remoteId
                     << "was moved into a folder removed here; it is kept";
        if (kept)
            folder->setParentFolder(kept);
        else if (Folder *current = folder->parentFolder())
            current->removeChild(folder);
        m_folderChangesHere[idFromFolder(folder)] |= FolderMoved;
        markFolderAsModified(folder);
        m_foldersToResend = true;
        return true;
    }
    if (!parent) {
        LOG_STANDARD << "parent of folder" << remoteFolder.remoteId << "no longer exists";
        folder->remove();
        return true;
    }
    // Refused for a move below itself.
    return folder->setParentFolder(parent);
}

void RemoteDataStore::processRemovedFolder(unsigned long long serverId)
{
    LOG_STANDARD << "folder" << serverId << "removed on server";
    Folder *folder = folderFromId(m_folderSyncMap->localId(serverId));
    if (!folder)
        return;
    folder->remove();
    m_folderSyncMap->removeCommitted(serverId);
}

void RemoteDataStore::processFolderUpdates(const RemoteGroup &remoteGroup, Group *group)
{
    const int groupId = m_groups.key(group, 0);
    const QSet<int> sentForCreation = m_foldersSentForCreation.take(groupId);
    QSet<unsigned long long> confirmed;
    QHash<int, RemoteFolder> committed; // by local id: as the server answers for them
    bool removedInFlight = false;
    for (const RemoteFolder &remoteFolder : remoteGroup.folders) {
        LOG_ASSERT(remoteFolder.remoteId, continue);
        LOG_ASSERT(remoteFolder.folder, continue);
        confirmed.insert(remoteFolder.remoteId);

        Folder *folder = folderFromId(m_folderSyncMap->localId(remoteFolder.remoteId));
        if (!folder) {
            const Quillery::Uuid uuid = remoteFolder.folder->uuid();
            const QList<Folder *> folders = allFolders();
            const auto found = std::find_if(folders.cbegin(), folders.cend(),
                [&uuid](Folder *candidate) { return candidate->uuid() == uuid; });
            if (found == folders.cend()) {
                // Removed here while the server made it: the server's copy goes as well.
                if (queueRemovalOfFolderMadeMeanwhile(group, remoteFolder))
                    removedInFlight = true;
                continue;
            }
            folder = *found;
        }
        folder->setPublicUrl(remoteFolder.folder->publicUrl());
        const int folderId = idFromFolder(folder);
        if (m_folderSyncMap->isCreated(folderId)) {
            forgetFolderCreationSent(folder->uuid());
            m_folderSyncMap->createCommitted(folderId, remoteFolder.remoteId, remoteFolder.version);
            if (m_foldersChangedInFlight.remove(folderId)) {
                m_folderSyncMap->markAsModified(folderId);
            } else {
                m_folderChangesHere.remove(folderId);
                committed.insert(folderId, remoteFolder);
            }
        } else if (m_folderSyncMap->isModified(folderId)) {
            // A change made while the request was under way has not been sent yet.
            if (m_foldersChangedInFlight.remove(folderId)) {
                m_folderSyncMap->updateVersion(folderId, remoteFolder.version);
            } else {
                m_folderSyncMap->modifyCommitted(folderId, remoteFolder.version);
                m_folderChangesHere.remove(folderId);
                committed.insert(folderId, remoteFolder);
            }
        }
    }
    // A parent the server no longer has (removed there, unknown to a run without a listing)
    // was not taken: the folder stays moved here, to go again once the listing has told what
    // became of that parent. Its version is the server's, so the listing alone would not.
    for (auto it = committed.cbegin(); it != committed.cend(); ++it) {
        Folder *folder = folderFromId(it.key());
        Folder *parent = folder ? folder->parentFolder() : nullptr;
        const unsigned long long here
            = parent ? m_folderSyncMap->serverId(idFromFolder(parent)) : 0;
        const bool taken = it->parentRemoteId != 0
            ? it->parentRemoteId == here
            : (parent ? !it->parentUuid.isNull() && it->parentUuid == parent->uuid()
                      : it->parentUuid.isNull());
        if (!folder || taken)
            continue;
        LOG_STANDARD << "folder" << it.key() << "was not moved where it was sent by the server";
        m_folderSyncMap->markAsModified(it.key());
        m_folderChangesHere[it.key()] |= FolderMoved;
    }

    const QVector<unsigned long long> removed = m_folderSyncMap->removedFolders(groupId);
    for (unsigned long long serverId : removed) {
        if (!confirmed.contains(serverId))
            m_folderSyncMap->removeCommitted(serverId);
    }
    if (removedInFlight)
        markGroupAsModified(group);

    // Only folders the request carried can have been refused; one made while it was under way
    // is sent with the next update.
    const QList<Folder *> folders = group->allFolders();
    for (Folder *folder : folders) {
        const int folderId = idFromFolder(folder);
        if (m_folderSyncMap->isCreated(folderId) && sentForCreation.contains(folderId)) {
            LOG_STANDARD << "folder" << folderId << "was not created by the server";
            forgetFolderCreationSent(folder->uuid());
            folder->remove();
        }
    }
}

bool RemoteDataStore::generateNewUuidForFolder(const QString &uuid, bool allowSynced)
{
    Folder *folder = folderFromUuid(Quillery::Uuid::fromString(uuid));
    if (!folder) {
        LOG_STANDARD << "No local folder found for UUID clash" << uuid;
        return false;
    }
    if (!allowSynced && !m_folderSyncMap->isCreated(idFromFolder(folder))) {
        LOG_STANDARD << "Received a UUID clash error for a folder which is already synced" << uuid;
        return false;
    }
    renewFolderUuid(folder);
    return true;
}

void RemoteDataStore::renewFolderUuid(Folder *folder)
{
    const Quillery::Uuid oldUuid = folder->uuid();
    const Quillery::Uuid newUuid = Quillery::Uuid::createUuid();
    forgetFolderCreationSent(oldUuid);
    folder->setUuid(newUuid);
    LOG_STANDARD << "Generated new UUID" << newUuid.toString() << "with old UUID"
                 << oldUuid.toString();
    groupFolderMapper()->updateFolderUuid(idFromFolder(folder), folder);
}

Folder *RemoteDataStore::folderFromRemoteId(unsigned long long serverId) const
{
    const int folderId = m_folderSyncMap->localId(serverId);
    return folderId ? folderFromId(folderId) : nullptr;
}

unsigned long long RemoteDataStore::remoteIdFromFilter(Filter *filter) const
{
    if (auto *group = qobject_cast<Group *>(filter)) {
        const auto it = m_remoteGroupMap.constFind(group);
        if (it != m_remoteGroupMap.constEnd())
            return it->remoteId;
    }
    if (auto *folder = qobject_cast<Folder *>(filter)) {
        const int folderId = idFromFolder(folder);
        return folderId ? m_folderSyncMap->serverId(folderId) : 0;
    }
    return 0;
}
