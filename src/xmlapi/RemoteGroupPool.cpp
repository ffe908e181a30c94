#include "RemoteGroupPool.h"

#include <QCoreApplication>

RemoteGroupPool *RemoteGroupPool::m_instance = nullptr;

RemoteGroupPool *RemoteGroupPool::instance()
{
    if (!m_instance) {
        m_instance = new RemoteGroupPool; // deleted by deleteInstance
        qAddPostRoutine(&RemoteGroupPool::deleteInstance);
    }
    return m_instance;
}

void RemoteGroupPool::deleteInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

void RemoteGroupPool::insert(quint64 remoteId, Group *group)
{
    if (group)
        group->setParent(this);
    m_groupsByRemoteId.insert(remoteId, WeakPointer<Group>(group));
}

Group *RemoteGroupPool::group(quint64 remoteId) const
{
    Group *group = m_groupsByRemoteId.value(remoteId).data();
    return group && group->parent() == this ? group : nullptr;
}
