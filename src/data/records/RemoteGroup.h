#pragma once

#include "Group.h"
#include "RemoteEnums.h"
#include "RemoteFolder.h"

#include <shared/WeakPointer.h>

#include <QList>
#include <QMetaType>

class QDebug;

// A group as synchronisation exchanges it with the web service.
struct RemoteGroup
{
    // Same remote or local id; two records without ids; any two personal libraries.
    bool operator==(const RemoteGroup &other) const;
    bool operator!=(const RemoteGroup &other) const { return !(*this == other); }

    WeakPointer<Group> group;
    int localId = 0;
    unsigned long long remoteId = 0;
    RemoteEnums::RemoteStatusType status = RemoteEnums::ObjectUnchanged;
    QList<RemoteFolder> folders;
    RemoteEnums::RemoteGroupType type = RemoteEnums::PersonalGroupType;
    unsigned long long owner = 0;
};

QDebug operator<<(QDebug debug, const RemoteGroup &group);

Q_DECLARE_METATYPE(RemoteGroup)
