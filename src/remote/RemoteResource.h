#pragma once

#include <data/records/Resource.h>

#include <QDomElement>
#include <QHash>
#include <QString>

// An image resource of the member information's answer.
class RemoteResource : public Resource
{
public:
    RemoteResource() = default;
    explicit RemoteResource(const Resource &resource)
        : Resource(resource)
    {
    }

    // Always an image resource with the element's "m:id"; its text is a data URI whose Base64
    // part, after "base64,", is the image. A text without that marker, or bytes no image reader
    // takes, give a null image. GUI thread: it makes a QPixmap.
    static Resource fromDomElement(const QDomElement &resource);

    static const QString m_base64Starts;
};

using HashRemoteResource = QHash<QString, RemoteResource>;
