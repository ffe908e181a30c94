#pragma once

#include <sync/SyncAction.h>

#include <data/records/ApiError.h>
#include <data/records/RemoteGroup.h>

#include <QList>
#include <QMetaObject>

class RemoteDataStore;
class RemoteGroupsProxy;

// Sends the removals of shared groups the user removed locally; the store forgets each group
// the server confirms. Unconfirmed ones stay pending for the next run. GUI thread; the store
// and the proxy are not owned.
class RemoveGroupsSyncAction final : public SyncAction
{
    Q_OBJECT
public:
    RemoveGroupsSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void setGroupsProxy(RemoteGroupsProxy *proxy);
    void start() override;

private Q_SLOTS:
    void remoteGroupsRemoved(const QList<RemoteGroup> &groups);
    void remoteGroupsRemovedError(const ApiError &error);

private:
    void sendRemovedGroups();

    RemoteDataStore *m_store;
    RemoteGroupsProxy *m_groupsProxy = nullptr;
    QList<QMetaObject::Connection> m_connections;
};
