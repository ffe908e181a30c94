/*
 * Maps the service's status text to the enumeration by exact, case-sensitive comparison, so
 * "frozen" gives UnknownStatus.
 */
#include "RemoteStatus.h"

using namespace Qt::StringLiterals;

RemoteEnums::RemoteStatus RemoteStatus::statusFromId(const QString &id)
{
    if (id == u"FROZEN"_s)
        return RemoteEnums::FrozenStatus;
    if (id == u"SPACEWARNING"_s)
        return RemoteEnums::SpaceWarningStatus;
    return RemoteEnums::UnknownStatus;
}
