#pragma once

#include <sync/actions/SendGroupsSyncAction.h>

// Sends the groups changed locally, with the folders created, changed and removed in them.
// A folder UUID clash first restarts the run: its listing joins a folder whose creation reached
// the server before its answer was lost with the server's copy. Folders that still clash after
// a listing get new UUIDs and the groups are sent again, a bounded number of times. A clash
// that names no folder fails the step. An out-of-date answer restarts the run, which lists the
// groups afresh. GUI thread; the store and the proxy are not owned.
class ModifyGroupsSyncAction final : public SendGroupsSyncAction
{
    Q_OBJECT
public:
    ModifyGroupsSyncAction(RemoteDataStore *store, SyncDriver *driver);

protected:
    QList<QMetaObject::Connection> connectGroupsProxy(RemoteGroupsProxy *proxy) override;
    QList<RemoteGroup> groupsToSend() override;
    void sendRecords(const QList<RemoteGroup> &groups) override;
    void applySentGroups(const QList<RemoteGroup> &groups) override;
    void sendFailed(const ApiError &error) override;
};
