/*
 * Supplies the parts of sending groups that are specific to creation: which groups go out, which
 * proxy call carries them and how the store takes in the answer.
 */
#include "CreateGroupsSyncAction.h"

#include <sync/RemoteDataStore.h>

#include <remote/RemoteGroupsProxy.h>

CreateGroupsSyncAction::CreateGroupsSyncAction(RemoteDataStore *store, SyncDriver *driver)
    : SendGroupsSyncAction(store, driver, SynchronizeJob::CreateGroups, "new",
          "UUID clashes.  Re-sending new groups")
{
}

QList<QMetaObject::Connection> CreateGroupsSyncAction::connectGroupsProxy(RemoteGroupsProxy *proxy)
{
    // Both handlers are inherited, so only the choice of signals ties the answers to creation.
    return { connect(proxy, &RemoteGroupsProxy::created, this, &CreateGroupsSyncAction::groupsSent),
        connect(
            proxy, &RemoteGroupsProxy::createFailed, this, &CreateGroupsSyncAction::sendFailed) };
}

QList<RemoteGroup> CreateGroupsSyncAction::groupsToSend()
{
    return m_store->unsyncedAddedGroups();
}

void CreateGroupsSyncAction::sendRecords(const QList<RemoteGroup> &groups)
{
    m_groupsProxy->create(groups);
}

void CreateGroupsSyncAction::applySentGroups(const QList<RemoteGroup> &groups)
{
    m_store->groupsCreated(groups);
}
