/*
 * Asks the web service for account information through the members proxy, passes a successful
 * answer on as a signal, and reports the outcome to the driver. The step creates an anonymous
 * proxy when none was set.
 */
#include "GetMembersSyncAction.h"

#include <sync/SyncDriver.h>
#include <remote/RemoteMembersProxy.h>
#include <shared/Account.h>

#include <QCoreApplication>

using namespace Qt::StringLiterals;

GetMembersSyncAction::GetMembersSyncAction(
    QObject *parent, SyncDriver *driver, const QString &server)
    : SyncAction(parent, driver, SynchronizeJob::GetInformation)
    , m_server(server)
{
}

void GetMembersSyncAction::start()
{
    getMembersInformation();
}

void GetMembersSyncAction::getMembersInformation()
{
    // The proxy made here is a child of the step and is kept for later runs until
    // setMembersProxy() replaces it.
    if (!m_membersProxy) {
        // No credentials: the service is asked anonymously.
        Account account;
        account.setServer(m_server);
        setMembersProxy(new RemoteMembersProxy(account, this));
    }
    // The program's application object carries the version of the previous run; this library
    // stays below the widgets, so it reads it as a property.
    QString lastRunVersion;
    // The class is tested by name, so no header of the application is needed. Under another
    // application object, or none, the version sent is empty.
    const QCoreApplication *application = QCoreApplication::instance();
    if (application && application->inherits("QuilleryApplication"))
        lastRunVersion = application->property("lastRunVersion").toString();
    m_membersProxy->information(lastRunVersion);
}

void GetMembersSyncAction::setMembersProxy(RemoteMembersProxy *proxy)
{
    // Dropping the old pair first means that setting the same proxy twice does not process each
    // answer twice. The old proxy must still exist at this point.
    if (m_membersProxy) {
        disconnect(m_membersProxy, &RemoteMembersProxy::gotInformation, this,
            &GetMembersSyncAction::processInformationMembers);
        disconnect(m_membersProxy, &RemoteMembersProxy::informationFailed, this,
            &GetMembersSyncAction::processInformationError);
    }
    if (proxy) {
        connect(proxy, &RemoteMembersProxy::gotInformation, this,
            &GetMembersSyncAction::processInformationMembers);
        connect(proxy, &RemoteMembersProxy::informationFailed, this,
            &GetMembersSyncAction::processInformationError);
    }
    m_membersProxy = proxy;
}

void GetMembersSyncAction::processInformationMembers(RemotePolicyLimits remotePolicyLimits,
    QList<RemoteAction> remoteActions, QList<RemoteMessage> remoteMessages,
    HashRemoteResource remoteResources)
{
    // Emitted before the step is reported done, so directly connected receivers have the
    // information before the driver moves on.
    Q_EMIT gotInformation(remotePolicyLimits, remoteActions, remoteMessages, remoteResources);
    m_driver->actionDone(this);
}

void GetMembersSyncAction::processInformationError(ApiError errorType)
{
    m_driver->actionFailed(this, errorType);
}
