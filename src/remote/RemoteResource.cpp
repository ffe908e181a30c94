#include "RemoteResource.h"

using namespace Qt::StringLiterals;

const QString RemoteResource::m_base64Starts = u"base64,"_s;

Resource RemoteResource::fromDomElement(const QDomElement &element)
{
    Resource resource;
    resource.id = element.attribute(u"m:id"_s);
    resource.type = RemoteEnums::ImageType;
    const QString text = element.text();
    const qsizetype marker = text.indexOf(m_base64Starts);
    // A text without the marker is taken as holding no image rather than guessed at.
    if (marker < 0)
        return resource;
    const QByteArray bytes
        = QByteArray::fromBase64(text.mid(marker + m_base64Starts.size()).toLatin1());
    resource.icon.loadFromData(bytes);
    return resource;
}
