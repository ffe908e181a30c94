#include "ModifyGroupsSyncAction.h"

#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>

#include <remote/RemoteGroupsProxy.h>
#include <shared/DebugLog.h>

ModifyGroupsSyncAction::ModifyGroupsSyncAction(RemoteDataStore *store, SyncDriver *driver)
    : SendGroupsSyncAction(store, driver, SynchronizeJob::ModifyGroups, "modified",
          "UUID clashes.  Re-sending group updates")
{
}

QList<QMetaObject::Connection> ModifyGroupsSyncAction::connectGroupsProxy(RemoteGroupsProxy *proxy)
{
    return { connect(proxy, &RemoteGroupsProxy::updated, this, &ModifyGroupsSyncAction::groupsSent),
        connect(
            proxy, &RemoteGroupsProxy::updateFailed, this, &ModifyGroupsSyncAction::sendFailed) };
}

QList<RemoteGroup> ModifyGroupsSyncAction::groupsToSend()
{
    return m_store->unsyncedModifiedGroups();
}

void ModifyGroupsSyncAction::sendRecords(const QList<RemoteGroup> &groups)
{
    m_groupsProxy->update(groups);
}

void ModifyGroupsSyncAction::applySentGroups(const QList<RemoteGroup> &groups)
{
    m_store->groupsModified(groups);
}

void ModifyGroupsSyncAction::sendFailed(const ApiError &error)
{
    if (error.errorType() == ApiError::OUTOFDATE) {
        LOG_STANDARD << "Group update failed with OUTOFDATE error.  Re-fetching groups";
        m_driver->restartSync(this);
        return;
    }
    // A clash that names no folder may still be a creation of ours whose answer was lost: the
    // base lists the groups first, and fails a clash that stays with nothing named to renew.
    SendGroupsSyncAction::sendFailed(error);
}
