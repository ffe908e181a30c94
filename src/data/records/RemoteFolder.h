#pragma once

#include "Folder.h"
#include "RemoteEnums.h"

#include <QPointer>

// A folder as synchronisation exchanges it with the web service.
struct RemoteFolder
{
    QPointer<Folder> folder;
    int localId = 0;
    unsigned long long remoteId = 0;
    RemoteEnums::RemoteStatusType status = RemoteEnums::ObjectUnchanged;
    int localGroupId = 0;
    int version = 0;
};
