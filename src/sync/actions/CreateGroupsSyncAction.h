#pragma once

#include <sync/actions/SendGroupsSyncAction.h>

// Sends the shared groups created locally, with their folders, in one request. A UUID clash
// first restarts the run: a creation whose answer was lost is then found in the listing and
// joined by UUID instead of being created twice. Folders that still clash after a listing get
// new UUIDs and the groups are sent again, a bounded number of times. GUI thread; the store
// and the proxy are not owned.
class CreateGroupsSyncAction final : public SendGroupsSyncAction
{
    Q_OBJECT
public:
    CreateGroupsSyncAction(RemoteDataStore *store, SyncDriver *driver);

protected:
    QList<QMetaObject::Connection> connectGroupsProxy(RemoteGroupsProxy *proxy) override;
    QList<RemoteGroup> groupsToSend() override;
    void sendRecords(const QList<RemoteGroup> &groups) override;
    void applySentGroups(const QList<RemoteGroup> &groups) override;
};
