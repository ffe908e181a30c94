#pragma once

#include <data/records/RemoteAction.h>
#include <data/records/RemoteAuthor.h>
#include <data/records/RemoteMessage.h>
#include <data/records/RemoteStatus.h>

#include <QDomElement>
#include <QList>

// Readers of the member information's messages, statuses and actions and of annotation
// authors. The client never sends these elements. No state; any thread.
class XmlApiMessage
{
public:
    // "m:message": id, icon and the whole text.
    static RemoteMessage fromDomElement(const QDomElement &element);
    // Every direct "m:message" child.
    static QList<RemoteMessage> fromDomElementList(const QDomElement &element);
};

class XmlApiStatus
{
public:
    static RemoteStatus fromDomElement(const QDomElement &element);
    // The direct "m:status" children, unknown statuses left out.
    static QList<RemoteStatus> fromDomElementList(const QDomElement &element);
};

class XmlApiAction
{
public:
    // An id that names no action gives UnknownAction with a warning and nothing else read.
    static RemoteAction fromDomElement(const QDomElement &element);
};

class XmlApiAuthor
{
public:
    static RemoteAuthor fromDomElement(const QDomElement &element);
};
