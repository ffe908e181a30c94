#pragma once

#include <data/records/RemoteFolder.h>

#include <QDomDocument>
#include <QDomElement>

// The folder element "m:folder" of the XML web API, written from a RemoteFolder and its local
// folder and read back into a record with a new local folder. No state; GUI thread (reading
// makes folders).
class XmlApiFolder
{
public:
    // An element made in document, not yet attached. With idOnly, or without a local folder,
    // it holds at most "m:id".
    static QDomElement toDomElement(const RemoteFolder &folder, QDomDocument document, bool idOnly);
    // Never fails. For an "m:folder" element the record points to a new folder without parent
    // or store, which the caller takes over; any other element gives the default record.
    static RemoteFolder fromDomElement(const QDomElement &element);
};
