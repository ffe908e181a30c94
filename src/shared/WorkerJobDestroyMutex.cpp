#include "WorkerJobDestroyMutex.h"

#include <QMutexLocker>

void WorkerJobDestroyMutex::lock()
{
    QMutexLocker locker(&m_mutex);
    while (m_running || m_sharedHolders > 0)
        m_released.wait(&m_mutex);
    m_destroying = true;
}

bool WorkerJobDestroyMutex::tryLock()
{
    QMutexLocker locker(&m_mutex);
    if (m_running || m_destroying)
        return false;
    m_running = true;
    return true;
}

void WorkerJobDestroyMutex::unlock()
{
    QMutexLocker locker(&m_mutex);
    m_running = false;
    m_released.wakeAll();
}

bool WorkerJobDestroyMutex::tryLockShared()
{
    QMutexLocker locker(&m_mutex);
    if (m_destroying)
        return false;
    ++m_sharedHolders;
    return true;
}

void WorkerJobDestroyMutex::unlockShared()
{
    QMutexLocker locker(&m_mutex);
    --m_sharedHolders;
    m_released.wakeAll();
}

bool WorkerJobDestroyMutex::isDestroying() const
{
    QMutexLocker locker(&m_mutex);
    return m_destroying;
}
