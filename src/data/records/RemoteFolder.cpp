/*
 * Compares folder records by their ids, checks the remote id against the status, and converts the
 * sync policy to and from its text form. Names, parents and versions take no part in equality.
 */
#include "RemoteFolder.h"

#include <QDebug>
#include <QMetaEnum>

using namespace Qt::StringLiterals;

bool RemoteFolder::operator==(const RemoteFolder &other) const
{
    if (remoteId != 0 && remoteId == other.remoteId)
        return true;
    if (localId != 0)
        return localId == other.localId;
    // This record has no local id here, so an id on either side that did not match above means two
    // different folders.
    if (remoteId != 0 || other.localId != 0)
        return false;
    return other.remoteId == 0;
}

bool RemoteFolder::isStatusValid() const
{
    if (status == RemoteEnums::ObjectCreated)
        return remoteId == 0;
    return remoteId != 0;
}

QString RemoteFolder::syncPolicyToString(SyncedFilter::SyncPolicy policy)
{
    switch (policy) {
    case SyncedFilter::SyncAllFiles:
        return u"true"_s;
    case SyncedFilter::SyncFilesInSelectedCollections:
        return u"false"_s;
    case SyncedFilter::SyncPolicyNotSet:
        // Leaves the switch, so that an unset policy and a value outside the enumeration both end
        // as "NOTSET".
        break;
    }
    return u"NOTSET"_s;
}

SyncedFilter::SyncPolicy RemoteFolder::syncPolicyFromString(const QString &text)
{
    if (text == u"true"_s)
        return SyncedFilter::SyncAllFiles;
    if (text == u"false"_s)
        return SyncedFilter::SyncFilesInSelectedCollections;
    return SyncedFilter::SyncPolicyNotSet;
}

QDebug operator<<(QDebug debug, const RemoteFolder &folder)
{
    debug.nospace() << "RemoteFolder(";
    // A QPointer turns null when its folder is deleted, so a record can outlive the folder it
    // points to.
    if (folder.folder)
        debug << "folder=" << folder.folder->uuid().toString(Quillery::Uuid::WithBraces);
    else
        debug << "folder=null";
    // QDebug puts the uuid texts between double quotes.
    debug << ", parentUuid=" << folder.parentUuid.toString(Quillery::Uuid::WithBraces)
          << ", localId=" << folder.localId << ", remoteId=" << folder.remoteId
          << ", localGroupId=" << folder.localGroupId
          << ", parentRemoteId=" << folder.parentRemoteId << ", status="
          << QMetaEnum::fromType<RemoteEnums::RemoteStatusType>().valueToKey(folder.status)
          << ", version=" << folder.version << ")";
    // Turns automatic spacing back on, which nospace() switched off, for whatever the caller
    // streams next.
    debug.space();
    return debug;
}
