#pragma once

#include "Folder.h"
#include "RemoteEnums.h"

#include <data/sidebar/SyncedFilter.h>

#include <quillery/Uuid.h>

#include <QPointer>
#include <QString>

class QDebug;

// A folder as synchronisation exchanges it with the web service. The folder's own settings
// live in the local folder it points to; the record carries the ids that tie the two together.
struct RemoteFolder
{
    // Same non-zero remote id; else same local id; two records without any id are equal.
    bool operator==(const RemoteFolder &other) const;
    bool operator!=(const RemoteFolder &other) const { return !(*this == other); }

    // A created folder has no remote id yet; every other status needs one.
    bool isStatusValid() const;
    bool hasParent() const { return parentRemoteId != 0 || !parentUuid.isNull(); }

    // "true", "false" and "NOTSET"; reading is exact and case-sensitive, and any other text
    // is SyncPolicyNotSet.
    static QString syncPolicyToString(SyncedFilter::SyncPolicy policy);
    static SyncedFilter::SyncPolicy syncPolicyFromString(const QString &text);

    QPointer<Folder> folder;
    int localId = 0;
    unsigned long long remoteId = 0;
    RemoteEnums::RemoteStatusType status = RemoteEnums::ObjectUnchanged;
    int localGroupId = 0;
    unsigned long long parentRemoteId = 0;
    Quillery::Uuid parentUuid;
    int version = 0;
};

QDebug operator<<(QDebug debug, const RemoteFolder &folder);
