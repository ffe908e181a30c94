#include "RemoteGroupsProxy.h"

#include <shared/DebugLog.h>
#include <xmlapi/DomUtils.h>
#include <xmlapi/XmlApiGroup.h>

#include <QMetaType>
#include <QPair>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Why a group of a listing cannot be taken as it is; empty when it can. A listed shared group
// without a readable id would read as id 0, the personal library's, and be applied to it; a
// listed folder without one would be made anew at every listing, since nothing here could
// stand for it. A group listed twice is read twice into the one object that stands for it, and
// a group or folder new here would be made twice.
QString listingFault(const RemoteGroup &group, QSet<QPair<int, quint64>> *listed)
{
    if (group.type == RemoteEnums::SharedGroupType && group.remoteId == 0)
        return u"A listed shared group has no id."_s;
    // A group of no known type is a record of its own that stands for no group here.
    if (!group.group)
        return {};
    const QPair<int, quint64> key(int(group.type), group.remoteId);
    if (listed->contains(key))
        return u"A group is listed twice."_s;
    listed->insert(key);
    QSet<quint64> folders;
    for (const RemoteFolder &folder : group.folders) {
        if (folder.remoteId == 0)
            return u"A listed folder has no id."_s;
        if (folders.contains(folder.remoteId))
            return u"A folder is listed twice."_s;
        folders.insert(folder.remoteId);
    }
    return QString();
}

} // namespace

RemoteGroupsProxy::RemoteGroupsProxy(const Account &account, QObject *parent)
    : RemoteObjectsProxy(u"groups"_s, account, parent)
{
    qRegisterMetaType<QList<RemoteGroup>>("QList<RemoteGroup>");
}

void RemoteGroupsProxy::get()
{
    methodCall(u"get"_s, QByteArray(), QStringStringQMap(), QString(), QVariant(),
        HttpMethods::HttpDefault);
}

void RemoteGroupsProxy::create(QList<RemoteGroup> groups)
{
    groupsMethodCall(u"create"_s, groups, false);
}

void RemoteGroupsProxy::update(QList<RemoteGroup> groups)
{
    groupsMethodCall(u"update"_s, groups, false);
}

void RemoteGroupsProxy::unlink(QList<RemoteGroup> groups)
{
    groupsMethodCall(u"unlink"_s, groups, true);
}

void RemoteGroupsProxy::clearPersonal()
{
    QDomDocument document;
    QDomElement root = document.createElementNS(apiLocation(), u"m:clearGroups"_s);
    document.appendChild(root);
    QDomElement list = document.createElement(u"m:groups"_s);
    QDomElement personal = document.createElement(u"m:group"_s);
    personal.setAttribute(u"m:type"_s, u"personal"_s);
    list.appendChild(personal);
    root.appendChild(list);
    methodCall(
        u"clear"_s, document, QStringStringQMap(), QString(), QVariant(), HttpMethods::HttpDefault);
}

void RemoteGroupsProxy::groupsMethodCall(
    const QString &method, const QList<RemoteGroup> &groups, bool idOnly)
{
    QDomDocument document;
    QDomElement root = document.createElementNS(apiLocation(), u"m:"_s + method + u"Groups"_s);
    document.appendChild(root);
    QDomElement list = document.createElement(u"m:groups"_s);
    for (const RemoteGroup &group : groups) {
        if (group.type == RemoteEnums::SharedGroupType)
            m_localIdByRemoteId.insert(group.remoteId, group.localId);
        list.appendChild(XmlApiGroup::toDomElement(group, document, idOnly, false));
    }
    root.appendChild(list);
    methodCall(
        method, document, QStringStringQMap(), QString(), QVariant(), HttpMethods::HttpDefault);
}

void RemoteGroupsProxy::processMethodCallResult(
    const QString &urlString, const QDomDocument &reply, const QVariant &)
{
    const QString method = methodNameFromUrlString(urlString);
    using Signal = void (RemoteGroupsProxy::*)(QList<RemoteGroup>);
    Signal signal = nullptr;
    if (method == u"get"_s)
        signal = &RemoteGroupsProxy::got;
    else if (method == u"create"_s)
        signal = &RemoteGroupsProxy::created;
    else if (method == u"update"_s)
        signal = &RemoteGroupsProxy::updated;
    else if (method == u"unlink"_s)
        signal = &RemoteGroupsProxy::unlinked;
    else if (method == u"clear"_s)
        signal = &RemoteGroupsProxy::clearedPersonal;
    else
        return;

    const QDomElement list = reply.documentElement().firstChildElement(u"m:groups"_s);
    if (method == u"get"_s && list.isNull()) {
        // A listing without its list is no listing: taken as one, every shared group would
        // read as removed on the server and be removed here too.
        ApiError error(ApiError::CLIENTPARSEFAILED, u"The answer holds no element m:groups."_s);
        error.setErrorMessage(RemoteMessage(
            tr("Quillery Desktop could not understand the response from Quillery Web.")));
        Q_EMIT getFailed(error);
        return;
    }

    QList<RemoteGroup> groups;
    const QList<QDomElement> elements = DomUtils::getChildElementsByName(list, u"m:group"_s);
    groups.reserve(elements.size());
    QSet<QPair<int, quint64>> listed;
    for (const QDomElement &element : elements) {
        RemoteGroup group = XmlApiGroup::fromDomElement(element);
        const QString fault = method == u"get"_s ? listingFault(group, &listed) : QString();
        if (!fault.isEmpty()) {
            LOG_STANDARD << "groups listing refused:" << fault << "group"
                         << element.firstChildElement(u"m:id"_s).text();
            ApiError error(ApiError::CLIENTPARSEFAILED, fault);
            error.setErrorMessage(RemoteMessage(
                tr("Quillery Desktop could not understand the response from Quillery Web.")));
            Q_EMIT getFailed(error);
            return;
        }
        if (group.type == RemoteEnums::SharedGroupType)
            group.localId = m_localIdByRemoteId.value(group.remoteId, 0);
        groups.append(group);
    }
    Q_EMIT(this->*signal)(groups);
}

void RemoteGroupsProxy::processMethodCallFailed(
    const QString &urlString, const ApiError &error, const QVariant &)
{
    const QString method = methodNameFromUrlString(urlString);
    if (method == u"get"_s)
        Q_EMIT getFailed(error);
    else if (method == u"create"_s)
        Q_EMIT createFailed(error);
    else if (method == u"update"_s)
        Q_EMIT updateFailed(error);
    else if (method == u"unlink"_s)
        Q_EMIT unlinkFailed(error);
    else if (method == u"clear"_s)
        Q_EMIT clearPersonalFailed(error);
}
