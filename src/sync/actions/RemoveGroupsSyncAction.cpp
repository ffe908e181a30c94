#include "RemoveGroupsSyncAction.h"

#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>

#include <remote/RemoteGroupsProxy.h>
#include <shared/DebugLog.h>

RemoveGroupsSyncAction::RemoveGroupsSyncAction(RemoteDataStore *store, SyncDriver *driver)
    : SyncAction(store, driver, SynchronizeJob::RemoveGroups)
    , m_store(store)
{
}

void RemoveGroupsSyncAction::setGroupsProxy(RemoteGroupsProxy *proxy)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (proxy) {
        m_connections << connect(proxy, &RemoteGroupsProxy::unlinked, this,
            &RemoveGroupsSyncAction::remoteGroupsRemoved);
        m_connections << connect(proxy, &RemoteGroupsProxy::unlinkFailed, this,
            &RemoveGroupsSyncAction::remoteGroupsRemovedError);
    }
    m_groupsProxy = proxy;
}

void RemoveGroupsSyncAction::start()
{
    sendRemovedGroups();
}

void RemoveGroupsSyncAction::sendRemovedGroups()
{
    const QList<RemoteGroup> groups = m_store->removedGroups();
    if (groups.isEmpty()) {
        m_driver->actionDone(this);
        return;
    }
    LOG_ASSERT(m_groupsProxy, m_driver->actionFailed(this, ApiError()); return );
    m_groupsProxy->unlink(groups);
}

void RemoveGroupsSyncAction::remoteGroupsRemoved(const QList<RemoteGroup> &groups)
{
    // A late answer still tells what the server removed: applying it keeps the next run
    // from unlinking groups the server no longer knows. Only the running step reports,
    // and the store has committed by then: the next step may run from actionDone().
    m_store->remoteGroupsRemoved(groups);
    if (inProgress())
        m_driver->actionDone(this);
}

void RemoveGroupsSyncAction::remoteGroupsRemovedError(const ApiError &error)
{
    m_driver->actionFailed(this, error);
}
