#pragma once

#include <QMutex>
#include <QWaitCondition>

// Guards a worker job against being run and destroyed at the same time. The job's most derived
// destructor calls lock() first thing: it waits until a RunWorkerJobTask running the job has
// returned and from then on every tryLock() fails, so no task touches the job again. Unlike a
// plain mutex it may be destroyed while locked.
class WorkerJobDestroyMutex
{
public:
    WorkerJobDestroyMutex() = default;
    WorkerJobDestroyMutex(const WorkerJobDestroyMutex &) = delete;
    WorkerJobDestroyMutex &operator=(const WorkerJobDestroyMutex &) = delete;

    // Waits for a running holder, then bars every later one for good. May be called again.
    void lock();
    // Taken by a task before it runs the job; false while another holder runs it or once the
    // job is being destroyed.
    [[nodiscard]] bool tryLock();
    // Ends a run begun with tryLock().
    void unlock();
    // A short call on the job (such as cancel()) from another holder, also while the job runs;
    // false once the job is being destroyed, which waits until unlockShared().
    [[nodiscard]] bool tryLockShared();
    void unlockShared();
    bool isDestroying() const;

private:
    mutable QMutex m_mutex;
    QWaitCondition m_released;
    bool m_running = false;
    bool m_destroying = false;
    int m_sharedHolders = 0;
};
