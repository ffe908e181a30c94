/*
 * Asks the server for the account's information and unpacks the XML answer into four values,
 * delivered together in one signal. The call goes out through the base class, which later brings
 * the answer or the failure to one of the two process slots. Both slots read the method's name
 * back from the URL, as nothing stored here links an answer to its call.
 */
#include "RemoteMembersProxy.h"

#include <xmlapi/DomUtils.h>
#include <xmlapi/XmlApiMember.h>

#include <QMetaType>

using namespace Qt::StringLiterals;

RemoteMembersProxy::RemoteMembersProxy(const Account &account, QObject *parent)
    : RemoteObjectsProxy(u"members"_s, account, parent)
{
    // Queued connections look argument types up by name, so each is registered as it is spelled in
    // the signal's signature.
    qRegisterMetaType<RemotePolicyLimits>("RemotePolicyLimits");
    qRegisterMetaType<QList<RemoteAction>>("QList<RemoteAction>");
    qRegisterMetaType<QList<RemoteMessage>>("QList<RemoteMessage>");
    qRegisterMetaType<HashRemoteResource>("HashRemoteResource");
}

void RemoteMembersProxy::information(QString lastRunVersion)
{
    QStringStringQMap query;
    if (!lastRunVersion.isEmpty())
        query.insert(u"lastRunVersion"_s, lastRunVersion);
    // With no body and no file name, sendRequest() of the base class sends this as a GET.
    methodCall(
        u"information"_s, QByteArray(), query, QString(), QVariant(), HttpMethods::HttpDefault);
}

void RemoteMembersProxy::processMethodCallResult(
    const QString &urlString, const QDomDocument &reply, const QVariant &)
{
    if (methodNameFromUrlString(urlString) != u"information"_s)
        return;
    // A missing child is a null element, and lookups on it give null elements or empty lists
    // again, so the chains below need no checks.
    const QDomElement root = reply.documentElement();

    const RemotePolicyLimits limits(RemotePolicyLimits::fromDomElement(
        root.firstChildElement(u"m:policy"_s).firstChildElement(u"m:limits"_s)));
    const QList<RemoteMessage> messages
        = XmlApiMessage::fromDomElementList(root.firstChildElement(u"m:messages"_s));

    HashRemoteResource resources;
    const QList<QDomElement> resourceElements = DomUtils::getChildElementsByName(
        root.firstChildElement(u"m:resources"_s), u"m:resource"_s);
    for (const QDomElement &element : resourceElements) {
        const RemoteResource resource(RemoteResource::fromDomElement(element));
        resources.insert(resource.id, resource);
    }

    QList<RemoteAction> actions;
    const QList<QDomElement> actionElements
        = DomUtils::getChildElementsByName(root.firstChildElement(u"m:actions"_s), u"m:action"_s);
    actions.reserve(actionElements.size());
    for (const QDomElement &element : actionElements)
        actions.append(XmlApiAction::fromDomElement(element));

    Q_EMIT gotInformation(limits, actions, messages, resources);
}

void RemoteMembersProxy::processMethodCallFailed(
    const QString &urlString, const ApiError &errorInfo, const QVariant &)
{
    if (methodNameFromUrlString(urlString) == u"information"_s)
        Q_EMIT informationFailed(errorInfo);
}
