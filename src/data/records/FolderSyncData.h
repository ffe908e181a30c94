#pragma once

#include "RemoteEnums.h"

// The synchronisation state of one local folder; the default stands for an unknown folder.
struct FolderSyncData
{
    unsigned long long remoteId = 0;
    RemoteEnums::RemoteStatusType status = RemoteEnums::ObjectUnchanged;
    int groupId = -1;
    int version = 0;
};
