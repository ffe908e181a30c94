#pragma once

#include "RemoteEnums.h"
#include "RemoteMessage.h"

#include <QString>

// A status that the web service reports for the account or a group, with its message.
struct RemoteStatus
{
    RemoteEnums::RemoteStatus status = RemoteEnums::NotInitializedStatus;
    RemoteMessage message;

    // "FROZEN" and "SPACEWARNING"; any other id is UnknownStatus.
    static RemoteEnums::RemoteStatus statusFromId(const QString &id);
};
