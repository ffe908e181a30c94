#include "CreateGroupsSyncAction.h"

#include <data/sync/RemoteDataStore.h>
#include <data/sync/SyncDriver.h>

#include <remote/RemoteGroupsProxy.h>
#include <shared/DebugLog.h>

CreateGroupsSyncAction::CreateGroupsSyncAction(RemoteDataStore *store, SyncDriver *driver)
    : SyncAction(store, driver, SynchronizeJob::CreateGroups)
    , m_store(store)
{
}

void CreateGroupsSyncAction::setGroupsProxy(RemoteGroupsProxy *proxy)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (proxy) {
        m_connections << connect(
            proxy, &RemoteGroupsProxy::created, this, &CreateGroupsSyncAction::groupsCreated);
        m_connections << connect(proxy, &RemoteGroupsProxy::createFailed, this,
            &CreateGroupsSyncAction::groupsCreatedError);
    }
    m_groupsProxy = proxy;
}

void CreateGroupsSyncAction::start()
{
    m_resends = 0;
    sendAddedGroups();
}

void CreateGroupsSyncAction::sendAddedGroups()
{
    const QList<RemoteGroup> groups = m_store->unsyncedAddedGroups();
    if (groups.isEmpty()) {
        finish();
        return;
    }
    LOG_ASSERT(m_groupsProxy, m_driver->actionFailed(this, ApiError()); return );
    LOG_STANDARD << "sending" << groups.size() << "new groups";
    m_groupsProxy->create(groups);
}

void CreateGroupsSyncAction::finish()
{
    m_clashRestartListing = -1;
    m_driver->actionDone(this);
}

void CreateGroupsSyncAction::groupsCreated(const QList<RemoteGroup> &groups)
{
    // A late answer still tells what the server now holds: applying it keeps the next
    // run from sending the same objects again. Only the running step reports.
    m_store->groupsCreated(groups);
    if (inProgress())
        finish();
}

void CreateGroupsSyncAction::groupsCreatedError(const ApiError &error)
{
    if (error.errorType() != ApiError::UUIDCLASH) {
        m_clashRestartListing = -1;
        m_driver->actionFailed(this, error);
        return;
    }

    const QStringList uuids = error.uuidList();
    const int listings = m_store->groupListingCount();
    if (m_clashRestartListing < 0 || m_clashRestartListing == listings) {
        LOG_STANDARD << "UUID clash on" << uuids.size()
                     << "objects of new groups; listing the groups again";
        m_clashRestartListing = listings;
        m_driver->restartSync(this);
        return;
    }

    bool resolved = false;
    for (const QString &uuid : uuids)
        resolved = m_store->generateNewUuidForFolder(uuid, false);
    if (resolved && m_resends < MaxResends) {
        ++m_resends;
        LOG_STANDARD << "Resolved" << uuids.size() << "UUID clashes.  Re-sending new groups";
        sendAddedGroups();
        return;
    }
    m_clashRestartListing = -1;
    m_driver->actionFailed(this, error);
}
