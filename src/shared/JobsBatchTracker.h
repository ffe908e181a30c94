#pragma once

#include <QList>
#include <QObject>
#include <QPair>

class WorkerJob;

// Reports when every job of a batch has finished. Owns the jobs: deletes them later when it is
// destroyed.
class JobsBatchTracker : public QObject
{
    Q_OBJECT
public:
    explicit JobsBatchTracker(const QList<WorkerJob *> &jobs, QObject *parent = nullptr);
    ~JobsBatchTracker() override;

    // (finished jobs, jobs in the batch)
    QPair<int, int> progress() const;
    QList<WorkerJob *> jobs() const;

Q_SIGNALS:
    void progress(int doneTasks, int totalTasks);
    void finished();

private Q_SLOTS:
    void workerJobFinished();

private:
    QList<WorkerJob *> m_jobs;
    int m_finished = 0;
};
