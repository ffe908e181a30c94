/*
 * Checks a synchronised document's ids against its status, decides when two records mean the same
 * document, and prints a record for debugging. Status, group, version and dates take no part in
 * equality.
 */
#include "RemoteDocument.h"

#include <QDebug>
#include <QMetaEnum>

bool RemoteDocument::isValid() const
{
    switch (status) {
    case RemoteEnums::ObjectUnchanged:
    case RemoteEnums::ObjectModified:
        return localId != 0 && remoteId != 0;
    case RemoteEnums::ObjectCreated:
        return localId != 0 && remoteId == 0;
    case RemoteEnums::ObjectRemoved:
        return localId == 0 && remoteId != 0;
    }
    // Reached only by a status value outside the enumeration.
    return false;
}

// The remote id decides first, then this record's local id, so records with different remote ids
// but the same local id are equal.
bool RemoteDocument::operator==(const RemoteDocument &other) const
{
    if (remoteId != 0 && remoteId == other.remoteId)
        return true;
    if (localId != 0)
        return localId == other.localId;
    // Without a local id here, a remote id that did not match above settles it.
    if (remoteId != 0)
        return false;
    return other.localId == 0 && other.remoteId == 0;
}

QDebug operator<<(QDebug debug, const RemoteDocument &document)
{
    const QDebugStateSaver saver(debug);
    debug.nospace() << "RemoteDocument("
                    << ", isValid=" << document.isValid()
                    << ", groupIsValid=" << document.groupIsValid()
                    << ", localId=" << document.localId << ", remoteId=" << document.remoteId
                    << ", remoteGroupId=" << document.remoteGroupId << ", status="
                    << QMetaEnum::fromType<RemoteEnums::RemoteStatusType>().valueToKey(
                           document.status)
                    << ", lastModified=" << document.lastModified.toString(Qt::ISODate) << ")";
    return debug;
}
