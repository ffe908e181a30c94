/*
 * Sends one batch of groups per request and decides from the answer whether the step is done,
 * failed, sent again or started over with a new run. start() leads through sendGroups() to the
 * subclass's sendRecords(); the proxy's signals come back in groupsSent() or sendFailed(). Two
 * values steer the handling of UUID clashes: m_resends counts within one start, while
 * m_clashRestartListing outlives a restart of the run.
 */
#include "SendGroupsSyncAction.h"

#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>

#include <remote/RemoteGroupsProxy.h>
#include <shared/DebugLog.h>

SendGroupsSyncAction::SendGroupsSyncAction(
    RemoteDataStore *store, SyncDriver *driver, SynchronizeJob::Action action, const char *kind,
    const char *resending)
    : SyncAction(store, driver, action)
    , m_store(store)
    , m_kind(kind)
    , m_resending(resending)
{
}

void SendGroupsSyncAction::setGroupsProxy(RemoteGroupsProxy *proxy)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (proxy)
        m_connections = connectGroupsProxy(proxy);
    m_groupsProxy = proxy;
}

void SendGroupsSyncAction::start()
{
    // m_clashRestartListing is left alone here: after a restart, sendFailed() must still see that
    // one was made for the clash.
    m_resends = 0;
    sendGroups();
}

void SendGroupsSyncAction::sendGroups()
{
    const QList<RemoteGroup> groups = groupsToSend();
    // Asked before the proxy is needed, so a step with nothing to send is done even without one.
    if (groups.isEmpty()) {
        finish();
        return;
    }
    LOG_ASSERT(m_groupsProxy, m_driver->actionFailed(this, ApiError()); return );
    LOG_STANDARD << "sending" << groups.size() << m_kind << "groups";
    sendRecords(groups);
}

void SendGroupsSyncAction::finish()
{
    m_clashRestartListing = -1;
    m_driver->actionDone(this);
}

void SendGroupsSyncAction::fail(const ApiError &error)
{
    m_clashRestartListing = -1;
    m_driver->actionFailed(this, error);
}

void SendGroupsSyncAction::groupsSent(const QList<RemoteGroup> &groups)
{
    // A late answer still tells what the server now holds: applying it keeps the next
    // run from sending the same objects again. Only the running step reports.
    applySentGroups(groups);
    if (inProgress())
        finish();
}

void SendGroupsSyncAction::sendFailed(const ApiError &error)
{
    if (error.errorType() != ApiError::UUIDCLASH) {
        fail(error);
        return;
    }

    const QStringList uuids = error.uuidList();
    const int listings = m_store->groupListingCount();
    // With no restart noted and 7 listings so far, the first clash notes 7 and restarts. A clash
    // at 8 listings goes on to new UUIDs; one still at 7 restarts again, as no listing has come in
    // between.
    if (m_clashRestartListing < 0 || m_clashRestartListing == listings) {
        LOG_STANDARD << "UUID clash on" << uuids.size() << "objects of" << m_kind
                     << "groups; listing the groups again";
        m_clashRestartListing = listings;
        m_driver->restartSync(this);
        return;
    }

    bool resolved = false;
    for (const QString &uuid : uuids)
        resolved = m_store->generateNewUuidForFolder(uuid, false);
    if (resolved && m_resends < MaxResends) {
        ++m_resends;
        LOG_STANDARD << "Resolved" << uuids.size() << m_resending;
        // Calls sendGroups() and not start(), which would reset m_resends and lift the limit.
        sendGroups();
        return;
    }
    fail(error);
}
