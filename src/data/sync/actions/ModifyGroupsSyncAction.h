#pragma once

#include <data/sync/SyncAction.h>

#include <data/records/ApiError.h>
#include <data/records/RemoteGroup.h>

#include <QList>
#include <QMetaObject>

class RemoteDataStore;
class RemoteGroupsProxy;

// Sends the groups changed locally, with the folders created, changed and removed in them.
// A folder UUID clash first restarts the run: its listing joins a folder whose creation reached
// the server before its answer was lost with the server's copy. Folders that still clash after
// a listing get new UUIDs and the groups are sent again, a bounded number of times. An
// out-of-date answer restarts the run, which lists the groups afresh. GUI thread; the store and
// the proxy are not owned.
class ModifyGroupsSyncAction final : public SyncAction
{
    Q_OBJECT
public:
    ModifyGroupsSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void setGroupsProxy(RemoteGroupsProxy *proxy);
    void start() override;

    // How often one start sends the groups again after renewing clashing folder UUIDs.
    static constexpr int MaxResends = 5;

private Q_SLOTS:
    void groupsModified(const QList<RemoteGroup> &groups);
    void groupsModifiedError(const ApiError &error);

private:
    void sendModifiedGroups();
    void finish();

    RemoteDataStore *m_store;
    RemoteGroupsProxy *m_groupsProxy = nullptr;
    QList<QMetaObject::Connection> m_connections;
    int m_resends = 0;
    // The store's listing count when a clash last restarted the run; -1 when none waits.
    int m_clashRestartListing = -1;
};
