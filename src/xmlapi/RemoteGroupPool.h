#pragma once

#include <data/records/Group.h>

#include <shared/WeakPointer.h>

#include <QHash>
#include <QObject>

// Keeps the groups that reading the web service's group elements made, keyed by remote group
// id (0 for the personal library), so that reading a group again updates the same object. The
// pool owns each group as its QObject parent until a consumer gives the group another parent;
// from then on the pool no longer hands it out. GUI thread only; made on first use.
class RemoteGroupPool : public QObject
{
public:
    // Made on the first call; deleted with the groups it still owns when the application ends.
    static RemoteGroupPool *instance();
    static void deleteInstance();

    // Takes the group over and stores it under remoteId, replacing an earlier entry.
    void insert(quint64 remoteId, Group *group);
    // The group stored under remoteId while it lives and the pool still owns it; else null.
    Group *group(quint64 remoteId) const;

private:
    RemoteGroupPool() = default;

    static RemoteGroupPool *m_instance;
    QHash<unsigned long long, WeakPointer<Group>> m_groupsByRemoteId;
};
