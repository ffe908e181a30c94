/*
 * Sends the changed groups in a single update and turns the answer into one of four outcomes:
 * done, a restarted run, another send with renewed folder UUIDs, or failure. m_clashRestartListing
 * outlives the restart it causes, which is how a second clash is told from a first; finishing or
 * failing clears it.
 */
#include "ModifyGroupsSyncAction.h"

#include <data/sync/RemoteDataStore.h>
#include <data/sync/SyncDriver.h>

#include <remote/RemoteGroupsProxy.h>
#include <shared/DebugLog.h>

ModifyGroupsSyncAction::ModifyGroupsSyncAction(RemoteDataStore *store, SyncDriver *driver)
    : SyncAction(store, driver, SynchronizeJob::ModifyGroups)
    , m_store(store)
{
}

void ModifyGroupsSyncAction::setGroupsProxy(RemoteGroupsProxy *proxy)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (proxy) {
        m_connections << connect(
            proxy, &RemoteGroupsProxy::updated, this, &ModifyGroupsSyncAction::groupsModified);
        m_connections << connect(proxy, &RemoteGroupsProxy::updateFailed, this,
            &ModifyGroupsSyncAction::groupsModifiedError);
    }
    m_groupsProxy = proxy;
}

void ModifyGroupsSyncAction::start()
{
    // Only the resend count starts afresh. Clearing m_clashRestartListing here as well would make
    // each clash look like the first and restart the run again and again.
    m_resends = 0;
    sendModifiedGroups();
}

void ModifyGroupsSyncAction::sendModifiedGroups()
{
    const QList<RemoteGroup> groups = m_store->unsyncedModifiedGroups();
    if (groups.isEmpty()) {
        finish();
        return;
    }
    LOG_ASSERT(m_groupsProxy, m_driver->actionFailed(this, ApiError()); return );
    LOG_STANDARD << "sending" << groups.size() << "modified groups";
    m_groupsProxy->update(groups);
}

void ModifyGroupsSyncAction::finish()
{
    m_clashRestartListing = -1;
    m_driver->actionDone(this);
}

void ModifyGroupsSyncAction::groupsModified(const QList<RemoteGroup> &groups)
{
    // A late answer still tells what the server now holds: applying it keeps the next
    // run from sending the same objects again. Only the running step reports.
    m_store->groupsModified(groups);
    if (inProgress())
        finish();
}

void ModifyGroupsSyncAction::groupsModifiedError(const ApiError &error)
{
    if (error.errorType() == ApiError::OUTOFDATE) {
        LOG_STANDARD << "Group update failed with OUTOFDATE error.  Re-fetching groups";
        m_driver->restartSync(this);
        return;
    }
    if (error.errorType() != ApiError::UUIDCLASH) {
        m_clashRestartListing = -1;
        m_driver->actionFailed(this, error);
        return;
    }

    // An error that names no UUID passes both the restart and the renewal and ends as a failure.
    const QStringList uuids = error.uuidList();
    const int listings = m_store->groupListingCount();
    // A first clash at listing count 7 stores 7 and restarts. If the next clash finds the count
    // still at 7, no listing has happened since and the run restarts again; at 8 the server's
    // folders have been seen, so the clash is real and the UUIDs are renewed.
    if (!uuids.isEmpty() && (m_clashRestartListing < 0 || m_clashRestartListing == listings)) {
        LOG_STANDARD << "UUID clash on" << uuids.size()
                     << "folders; listing the groups again before renewing them";
        m_clashRestartListing = listings;
        m_driver->restartSync(this);
        return;
    }

    bool resolved = false;
    for (const QString &uuid : uuids)
        resolved = m_store->generateNewUuidForFolder(uuid, false);
    // With MaxResends at 5, one start sends at most six times: the first send and five repeats.
    if (resolved && m_resends < MaxResends) {
        ++m_resends;
        LOG_STANDARD << "Resolved" << uuids.size() << "UUID clashes.  Re-sending group updates";
        sendModifiedGroups();
        return;
    }
    m_clashRestartListing = -1;
    m_driver->actionFailed(this, error);
}
