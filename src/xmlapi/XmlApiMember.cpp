/*
 * Builds records from the member information's XML elements and from annotation authors. Each
 * single reader starts with a fresh record and fills it from attributes and child elements, while
 * the list readers pass each matching child to the single reader. Statuses and actions both hand
 * their nested "m:message" to the message reader, and authors leave the splitting of names to
 * XmlApiObject. A missing attribute or child reads as an empty string, so an incomplete element
 * still gives a record.
 */
#include "XmlApiMember.h"

#include "DomUtils.h"
#include "XmlApiObject.h"

#include <QMetaEnum>
#include <QtDebug>

using namespace Qt::StringLiterals;

RemoteMessage XmlApiMessage::fromDomElement(const QDomElement &element)
{
    RemoteMessage message { QString() };
    // The match is exact and case-sensitive; with another id or none, id and isLimitMessage keep
    // their defaults.
    if (element.attribute(u"m:id"_s) == u"SHAREDCOLLECTIONSLIMIT"_s) {
        message.id = RemoteEnums::SharedCollectionsLimitMessage;
        message.isLimitMessage = true;
    }
    message.icon = element.attribute(u"m:icon"_s);
    message.text = element.text();
    return message;
}

QList<RemoteMessage> XmlApiMessage::fromDomElementList(const QDomElement &element)
{
    QList<RemoteMessage> messages;
    for (const QDomElement &child : DomUtils::getChildElementsByName(element, u"m:message"_s))
        messages.append(fromDomElement(child));
    return messages;
}

RemoteStatus XmlApiStatus::fromDomElement(const QDomElement &element)
{
    RemoteStatus status;
    status.status = RemoteStatus::statusFromId(element.attribute(u"m:id"_s));
    // Without an "m:message" child this reads a null element, which gives a message with empty
    // icon and text.
    status.message = XmlApiMessage::fromDomElement(element.firstChildElement(u"m:message"_s));
    return status;
}

QList<RemoteStatus> XmlApiStatus::fromDomElementList(const QDomElement &element)
{
    QList<RemoteStatus> statuses;
    for (const QDomElement &child : DomUtils::getChildElementsByName(element, u"m:status"_s)) {
        const RemoteStatus status = fromDomElement(child);
        if (status.status != RemoteEnums::UnknownStatus)
            statuses.append(status);
    }
    return statuses;
}

RemoteAction XmlApiAction::fromDomElement(const QDomElement &element)
{
    RemoteAction action;
    const QString id = element.attribute(u"m:id"_s);
    const QMetaEnum actions = QMetaEnum::fromType<RemoteEnums::RemoteActions>();
    for (int i = 0; i < actions.keyCount(); ++i) {
        // Ids are matched against the enum's own key names in any case, so "showwebpage" finds
        // ShowWebpage. Renaming an enum key therefore changes which ids are understood.
        if (id.compare(QLatin1StringView(actions.key(i)), Qt::CaseInsensitive) == 0) {
            action.action = static_cast<RemoteEnums::RemoteActions>(actions.value(i));
            break;
        }
    }
    if (action.action == RemoteEnums::UnknownAction) {
        qWarning() << "Unsupported action" << id;
        return action;
    }
    // "m:tag" wins when both attributes are there, even if it is empty, because presence is tested
    // and not content.
    if (element.hasAttribute(u"m:tag"_s))
        action.argument = element.attribute(u"m:tag"_s);
    else if (element.hasAttribute(u"m:send"_s))
        action.argument = element.attribute(u"m:send"_s);
    const QDomElement message = element.firstChildElement(u"m:message"_s);
    if (!message.isNull())
        action.message = XmlApiMessage::fromDomElement(message);
    if (action.action == RemoteEnums::ShowWebpage)
        action.url = QUrl(element.text());
    return action;
}

RemoteAuthor XmlApiAuthor::fromDomElement(const QDomElement &element)
{
    RemoteAuthor author;
    author.email = element.firstChildElement(u"m:email"_s).text();
    author.names = XmlApiObject::namesFromDomElement(element.firstChildElement(u"m:name"_s));
    author.uri = QUrl(element.firstChildElement(u"m:uri"_s).text());
    // Only the exact text "true" counts; "True" or "1" gives false.
    author.isCurrentUser = element.attribute(u"m:isCurrentUser"_s) == u"true"_s;
    return author;
}
