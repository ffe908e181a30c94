#pragma once

#include <data/sync/SyncAction.h>

#include <data/records/ApiError.h>
#include <data/records/RemoteGroup.h>

#include <QList>
#include <QMetaObject>

class RemoteDataStore;
class RemoteGroupsProxy;

// Sends the shared groups created locally, with their folders, in one request. A UUID clash
// first restarts the run: a creation whose answer was lost is then found in the listing and
// joined by UUID instead of being created twice. Folders that still clash after a listing get
// new UUIDs and the groups are sent again, a bounded number of times. GUI thread; the store
// and the proxy are not owned.
class CreateGroupsSyncAction final : public SyncAction
{
    Q_OBJECT
public:
    CreateGroupsSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void setGroupsProxy(RemoteGroupsProxy *proxy);
    void start() override;

    static constexpr int MaxResends = 5;

private Q_SLOTS:
    void groupsCreated(const QList<RemoteGroup> &groups);
    void groupsCreatedError(const ApiError &error);

private:
    void sendAddedGroups();
    void finish();

    RemoteDataStore *m_store;
    RemoteGroupsProxy *m_groupsProxy = nullptr;
    QList<QMetaObject::Connection> m_connections;
    int m_resends = 0;
    // The store's listing count when a clash last restarted the run; -1 when none waits.
    int m_clashRestartListing = -1;
};
