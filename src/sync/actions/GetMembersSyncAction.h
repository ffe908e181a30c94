#pragma once

#include <sync/SyncAction.h>

#include <data/records/ApiError.h>
#include <data/records/RemoteAction.h>
#include <data/records/RemoteMessage.h>
#include <remote/RemotePolicyLimits.h>
#include <remote/RemoteResource.h>

#include <QList>
#include <QString>

class RemoteMembersProxy;

// The first step of every full run: asks the web service for the account's information
// (policy limits, actions, messages and the images they use) and passes the answer on with
// gotInformation(). Without a signed-in account it asks anonymously through a proxy of its own.
class GetMembersSyncAction : public SyncAction
{
    Q_OBJECT
public:
    // server: the account's server ("host" or "host:port"), for a proxy of the step's own.
    GetMembersSyncAction(QObject *parent, SyncDriver *driver, const QString &server);

    void start() override;
    void getMembersInformation();
    // Moves the step's two result connections from the current proxy to this one (null: none).
    // The proxy is not owned unless the step made it.
    void setMembersProxy(RemoteMembersProxy *proxy);
    RemoteMembersProxy *membersProxy() const { return m_membersProxy; }

public Q_SLOTS:
    void processInformationMembers(RemotePolicyLimits remotePolicyLimits,
        QList<RemoteAction> remoteActions, QList<RemoteMessage> remoteMessages,
        HashRemoteResource remoteResources);
    void processInformationError(ApiError errorType);

Q_SIGNALS:
    void gotInformation(RemotePolicyLimits remotePolicyLimits, QList<RemoteAction> remoteActions,
        QList<RemoteMessage> remoteMessages, HashRemoteResource remoteResources);

private:
    RemoteMembersProxy *m_membersProxy = nullptr;
    QString m_server;
};
