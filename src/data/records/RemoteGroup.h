#pragma once

#include "Group.h"
#include "RemoteEnums.h"
#include "RemoteFolder.h"

#include <shared/WeakPointer.h>

#include <QList>

// A group as synchronisation exchanges it with the web service.
struct RemoteGroup
{
    WeakPointer<Group> group;
    int localId = 0;
    unsigned long long remoteId = 0;
    RemoteEnums::RemoteStatusType status = RemoteEnums::ObjectUnchanged;
    QList<RemoteFolder> folders;
    RemoteEnums::RemoteGroupType type = RemoteEnums::PersonalGroupType;
    unsigned long long owner = 0;
};
