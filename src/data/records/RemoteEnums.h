#pragma once

#include <QObject>

// Enumerations shared with the web service; their key names are stored in the library tables.
class RemoteEnums
{
    Q_GADGET
public:
    enum RemoteStatusType {
        ObjectUnchanged = 0,
        ObjectCreated = 1,
        ObjectModified = 2,
        ObjectRemoved = 3,
    };
    Q_ENUM(RemoteStatusType)

    enum RemoteStatus {
        NotInitializedStatus = 0,
        FrozenStatus = 1,
        SpaceWarningStatus = 2,
        UnknownStatus = 3,
    };
    Q_ENUM(RemoteStatus)

    enum RemoteGroupType {
        PersonalGroupType = 0,
        SharedGroupType = 1,
    };
    Q_ENUM(RemoteGroupType)
};
