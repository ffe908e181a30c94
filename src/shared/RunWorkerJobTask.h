#pragma once

#include "Task.h"
#include "WorkerJobDestroyMutex.h"

#include <QSharedPointer>

#include <atomic>

class WorkerJob;

// Runs a worker job on a task thread. The job is run exactly once, by run() or, when the
// thread was canceled first, by finish() after the job has been canceled, so that its
// finished() still reaches its followers. A job whose destruction has begun is never touched.
class RunWorkerJobTask final : public Task
{
public:
    // mutex: the job's destroyMutex(); holding it keeps it alive after the job is gone.
    RunWorkerJobTask(WorkerJob *job, const QSharedPointer<WorkerJobDestroyMutex> &mutex);
    ~RunWorkerJobTask() override;

    void run() override;
    void finish() override;
    void cancel() override;

private:
    void runOnce();

    std::atomic<bool> m_ran { false };
    WorkerJob *m_job;
    QSharedPointer<WorkerJobDestroyMutex> m_mutex;
};
