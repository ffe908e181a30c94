#pragma once

#include <sync/SyncAction.h>

#include <data/records/ApiError.h>
#include <data/records/RemoteGroup.h>

#include <QList>
#include <QMetaObject>

class RemoteDataStore;
class RemoteGroupsProxy;

// Lists the account's groups on the web service and hands the list to the store, which brings
// the local groups and folders in step with it. GUI thread; the store and the proxy are not
// owned.
class GetGroupsSyncAction final : public SyncAction
{
    Q_OBJECT
public:
    GetGroupsSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void setGroupsProxy(RemoteGroupsProxy *proxy);
    void start() override;

private Q_SLOTS:
    void processListedRemoteGroups(const QList<RemoteGroup> &groups);
    void gotGroupsFailed(const ApiError &error);

private:
    RemoteDataStore *m_store;
    RemoteGroupsProxy *m_groupsProxy = nullptr;
    QList<QMetaObject::Connection> m_connections;
};
