/*
 * Sends both run() and finish() through runOnce(), which does nothing if the job has run already
 * or its mutex cannot be locked.
 */
#include "RunWorkerJobTask.h"

#include "WorkerJob.h"

RunWorkerJobTask::RunWorkerJobTask(
    WorkerJob *job, const QSharedPointer<WorkerJobDestroyMutex> &mutex)
    : m_job(job)
    , m_mutex(mutex)
{
}

RunWorkerJobTask::~RunWorkerJobTask() = default;

void RunWorkerJobTask::run()
{
    runOnce();
}

void RunWorkerJobTask::finish()
{
    runOnce();
}

void RunWorkerJobTask::cancel()
{
    // A job being destroyed is not touched, not even to cancel it.
    if (m_mutex->tryLockShared()) {
        m_job->cancel();
        m_mutex->unlockShared();
    }
    Task::cancel();
}

void RunWorkerJobTask::runOnce()
{
    if (m_ran.load())
        return;
    if (!m_mutex->tryLock())
        return;
    // Set before the job starts, so a finish() that follows run() returns at the check above.
    m_ran.store(true);
    m_job->run();
    m_mutex->unlock();
}
