#pragma once

#include <data/records/RemoteGroup.h>

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// The group element "m:group" of the XML web API (the personal library or a shared group),
// written from a RemoteGroup and its local group, and read back into a record whose group comes
// from RemoteGroupPool. No state; GUI thread (reading makes groups and folders).
class XmlApiGroup
{
public:
    // An element made in document, not yet attached. idOnly leaves out the settings; allFolders
    // lists the unchanged folders under "m:folders" in place of the three lists of created,
    // modified and removed folders. A personal record needs its local group for the sync
    // attributes; without one they are left out.
    static QDomElement toDomElement(
        const RemoteGroup &group, QDomDocument document, bool idOnly, bool allFolders);
    // Never fails: anything but a personal or shared "m:group" gives the default record.
    static RemoteGroup fromDomElement(const QDomElement &element);
    // Appends to parent an element named elementName listing the group's folders: with idOnly
    // all of them by id, otherwise in full those whose status is status. Also when empty.
    static void addFolderList(const RemoteGroup &group, QDomDocument document, QDomElement parent,
        RemoteEnums::RemoteStatusType status, const QString &elementName, bool idOnly);
};
