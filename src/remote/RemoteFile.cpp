/*
 * Translates a RemoteFile to and from its "m:file" element and defines when two of them are equal.
 */
#include "RemoteFile.h"

#include <shared/XmlUtils.h>

using namespace Qt::StringLiterals;

bool RemoteFile::operator==(const RemoteFile &other) const
{
    // The address is left out, so a file still equals itself after a download has replaced its uri
    // with the local one.
    return hash == other.hash && documentId == other.documentId;
}

QDomElement RemoteFile::toDomElement(QDomDocument document, bool omitUri) const
{
    QDomElement element = document.createElement(u"m:file"_s);
    QDomElement id = document.createElement(u"m:id"_s);
    id.appendChild(document.createTextNode(hash));
    element.appendChild(id);
    if (!omitUri) {
        QDomElement uriElement = document.createElement(u"m:uri"_s);
        uriElement.appendChild(document.createTextNode(uri.toString()));
        element.appendChild(uriElement);
    }
    return element;
}

RemoteFile RemoteFile::fromDomElement(const QDomElement &element)
{
    RemoteFile file;
    if (element.isNull() || element.nodeName() != u"m:file"_s)
        return file;
    file.hash = element.firstChildElement(u"m:id"_s).text();
    file.uri = QUrl(element.firstChildElement(u"m:uri"_s).text());
    // The attribute grants what the field forbids, hence the negation: a value read as false gives
    // downloadRestricted true, and a missing attribute keeps the default, false.
    if (element.hasAttribute(u"m:canDownload"_s))
        file.downloadRestricted = !XmlUtils::stringToBool(element.attribute(u"m:canDownload"_s));
    return file;
}
