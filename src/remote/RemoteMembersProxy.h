#pragma once

#include "RemoteObjectsProxy.h"
#include "RemotePolicyLimits.h"
#include "RemoteResource.h"

#include <data/records/RemoteAction.h>
#include <data/records/RemoteMessage.h>

#include <QList>

// The proxy of the XML API's object "members": asks the web service what it tells this client
// about its account (policy limits, messages, the images they use, actions to take). GUI
// thread: reading the answer makes pixmaps.
class RemoteMembersProxy : public RemoteObjectsProxy
{
    Q_OBJECT
public:
    explicit RemoteMembersProxy(const Account &account, QObject *parent = nullptr);

public Q_SLOTS:
    // lastRunVersion: the program's version at its previous run; an empty one is not sent.
    void information(QString lastRunVersion);

Q_SIGNALS:
    // Parts the answer lacks are empty (limits of 0).
    void gotInformation(RemotePolicyLimits policyLimits, QList<RemoteAction> actions,
        QList<RemoteMessage> messages, HashRemoteResource resources);
    void informationFailed(ApiError error);

private Q_SLOTS:
    // Only answers of "information" are handled; others are dropped.
    void processMethodCallResult(
        const QString &urlString, const QDomDocument &reply, const QVariant &userData) override;
    void processMethodCallFailed(
        const QString &urlString, const ApiError &errorInfo, const QVariant &userData) override;
};
