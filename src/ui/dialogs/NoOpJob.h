#pragma once

#include <shared/WorkerJob.h>

// A job that does nothing, for writers that take a job but are run directly on this thread.
class NoOpJob final : public WorkerJob
{
    Q_OBJECT
public:
    using WorkerJob::WorkerJob;

public Q_SLOTS:
    void run() override { Q_EMIT finished(); }
};
