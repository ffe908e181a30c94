/*
 * Counts the finished signals of a fixed batch of jobs and reports each step until the count
 * reaches the batch size.
 */
#include "JobsBatchTracker.h"

#include "WorkerJob.h"

JobsBatchTracker::JobsBatchTracker(const QList<WorkerJob *> &jobs, QObject *parent)
    : QObject(parent)
{
    for (WorkerJob *job : jobs) {
        // The destructor deletes the jobs, so they must not delete themselves.
        job->setAutoDelete(false);
        m_jobs.append(job);
        connect(job, &WorkerJob::finished, this, &JobsBatchTracker::workerJobFinished);
    }
}

JobsBatchTracker::~JobsBatchTracker()
{
    for (WorkerJob *job : std::as_const(m_jobs))
        job->deleteLater();
}

QPair<int, int> JobsBatchTracker::progress() const
{
    return qMakePair(m_finished, static_cast<int>(m_jobs.size()));
}

QList<WorkerJob *> JobsBatchTracker::jobs() const
{
    return m_jobs;
}

void JobsBatchTracker::workerJobFinished()
{
    ++m_finished;
    Q_EMIT progress(m_finished, static_cast<int>(m_jobs.size()));
    // With three jobs, the last emits progress(3, 3) before finished(); an empty batch emits
    // neither.
    if (m_finished == m_jobs.size())
        Q_EMIT finished();
}
