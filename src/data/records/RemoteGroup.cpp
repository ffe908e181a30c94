/*
 * Decides when two records mean the same group and prints a record for debugging; status, folders
 * and owner do not affect equality.
 */
#include "RemoteGroup.h"

#include <QDebug>
#include <QMetaEnum>

bool RemoteGroup::operator==(const RemoteGroup &other) const
{
    if (remoteId != 0 && remoteId == other.remoteId)
        return true;
    if (localId != 0 && localId == other.localId)
        return true;
    if (localId == 0 && remoteId == 0 && other.localId == 0 && other.remoteId == 0)
        return true;
    // The type starts as PersonalGroupType, so a shared group needs its type set before it is
    // compared; otherwise it equals every personal library, whatever the ids.
    return type == RemoteEnums::PersonalGroupType && other.type == RemoteEnums::PersonalGroupType;
}

QDebug operator<<(QDebug debug, const RemoteGroup &group)
{
    const QDebugStateSaver saver(debug);
    debug.nospace() << "RemoteGroup("
                    << ", localId=" << group.localId << ", remoteId=" << group.remoteId
                    << ", status="
                    << QMetaEnum::fromType<RemoteEnums::RemoteStatusType>().valueToKey(group.status)
                    << ", owner=" << group.owner << ")";
    return debug;
}
