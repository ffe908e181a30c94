#include "GetGroupsSyncAction.h"

#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>

#include <remote/RemoteGroupsProxy.h>
#include <shared/DebugLog.h>

GetGroupsSyncAction::GetGroupsSyncAction(RemoteDataStore *store, SyncDriver *driver)
    : SyncAction(store, driver, SynchronizeJob::GetGroups)
    , m_store(store)
{
}

void GetGroupsSyncAction::setGroupsProxy(RemoteGroupsProxy *proxy)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (proxy) {
        m_connections << connect(
            proxy, &RemoteGroupsProxy::got, this, &GetGroupsSyncAction::processListedRemoteGroups);
        m_connections << connect(
            proxy, &RemoteGroupsProxy::getFailed, this, &GetGroupsSyncAction::gotGroupsFailed);
    }
    m_groupsProxy = proxy;
}

void GetGroupsSyncAction::start()
{
    LOG_ASSERT(m_groupsProxy, m_driver->actionFailed(this, ApiError()); return );
    m_groupsProxy->get();
}

void GetGroupsSyncAction::processListedRemoteGroups(const QList<RemoteGroup> &groups)
{
    // An answer that arrives after its run was stopped belongs to no run: applying it would
    // change the library behind the user's back while nothing reports it.
    if (!inProgress())
        return;
    m_store->processListedRemoteGroups(groups);
    m_driver->actionDone(this);
}

void GetGroupsSyncAction::gotGroupsFailed(const ApiError &error)
{
    m_driver->actionFailed(this, error);
}
