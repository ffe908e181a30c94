#pragma once

#include <sync/SyncAction.h>

#include <data/records/ApiError.h>
#include <data/records/RemoteGroup.h>

#include <QList>
#include <QMetaObject>

class RemoteDataStore;
class RemoteGroupsProxy;

// What the steps that send groups with their folders share. A UUID clash first restarts the
// run: a creation whose answer was lost is then found in the listing and joined by UUID instead
// of being made twice. Folders that still clash after a listing get new UUIDs and the groups are
// sent again, at most MaxResends times a start. An answer that comes after its run stopped
// still tells what the server now holds. GUI thread; the store and the proxy are not owned.
class SendGroupsSyncAction : public SyncAction
{
    Q_OBJECT
public:
    void setGroupsProxy(RemoteGroupsProxy *proxy);
    void start() override;

    // How often one start sends the groups again after renewing clashing folder UUIDs.
    static constexpr int MaxResends = 5;

protected:
    // kind names the groups sent in the log ("new", "modified"); resending ends the log entry of
    // a resend after renewed UUIDs.
    SendGroupsSyncAction(RemoteDataStore *store, SyncDriver *driver, SynchronizeJob::Action action,
        const char *kind, const char *resending);

    // Connects the proxy's answer and failure of the step's request to groupsSent() and
    // sendFailed().
    virtual QList<QMetaObject::Connection> connectGroupsProxy(RemoteGroupsProxy *proxy) = 0;
    // The records to send; each call starts a new request.
    virtual QList<RemoteGroup> groupsToSend() = 0;
    virtual void sendRecords(const QList<RemoteGroup> &groups) = 0;
    // Applies the server's answer to the store.
    virtual void applySentGroups(const QList<RemoteGroup> &groups) = 0;

    void groupsSent(const QList<RemoteGroup> &groups);
    virtual void sendFailed(const ApiError &error);
    void fail(const ApiError &error);

    RemoteDataStore *const m_store;
    RemoteGroupsProxy *m_groupsProxy = nullptr;

private:
    void sendGroups();
    void finish();

    const char *const m_kind;
    const char *const m_resending;
    QList<QMetaObject::Connection> m_connections;
    int m_resends = 0;
    // The store's listing count when a clash last restarted the run; -1 when none waits.
    int m_clashRestartListing = -1;
};
