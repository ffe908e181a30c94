#pragma once

#include "WorkerJobDestroyMutex.h"

#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QRecursiveMutex>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <atomic>

// A long operation that runs on any thread and that the GUI can follow: progress in steps, a
// progress message, warnings, cancellation and finished(). run() polls isCanceled() between
// steps and emits finished() exactly once, also after a cancel. A job that may run on a task
// thread calls destroyMutex()->lock() first thing in its most derived destructor.
class WorkerJob : public QObject
{
    Q_OBJECT
public:
    explicit WorkerJob(QObject *parent = nullptr);
    ~WorkerJob() override;

    int completedSteps() const;
    int totalSteps() const;
    virtual QString progressMessage() const;
    QStringList warnings() const;
    virtual bool isCanceled() const;

    // A translatable source text with static storage, "%n" standing for the count; shown by
    // the job tracker, which adds up the counts of jobs with the same text.
    void setSummary(const char *text, int count);
    const char *summary() const;
    int summaryCount() const;

    // -1 keeps background work out of the job tracker's sight while foreground jobs (0) run.
    void setPriority(int priority);
    int priority() const;
    void setReferrer(const QString &referrer);
    QString referrer() const;
    // Deletes the job through its thread's event loop after finished().
    void setAutoDelete(bool autoDelete);
    bool autoDelete() const;

    QSharedPointer<WorkerJobDestroyMutex> destroyMutex() const;

public Q_SLOTS:
    virtual void run() = 0;
    // Runs run() on the global thread pool. A job canceled before it started emits finished()
    // at once and returns a finished, canceled future.
    QFuture<void> asyncRun();
    void setProgress(int completedSteps, int totalSteps);
    // Percent: a total of 100.
    void setProgress(int completedSteps);
    void addWarning(const QString &text);
    void cancel();
    void setProgressMessage(const QString &message);

Q_SIGNALS:
    void progressChanged(int stepsComplete, int totalSteps);
    void priorityChanged(int priority);
    void canceled();
    void finished();

private:
    mutable QRecursiveMutex m_jobLock;
    QString m_progressMessage;
    QStringList m_warnings;
    std::atomic<int> m_totalSteps { 1 };
    std::atomic<int> m_completedSteps { 0 };
    std::atomic<bool> m_canceled { false };
    const char *m_summary = nullptr;
    int m_summaryCount = 0;
    int m_priority = 0;
    QString m_referrer;
    bool m_autoDelete = false;
    QMetaObject::Connection m_autoDeleteConnection;
    QSharedPointer<WorkerJobDestroyMutex> m_destroyMutex;
};

// Stands in the window's list of long work for work its owner does on the window's thread a
// slice at a time: there is nothing to run; the owner reports the progress and ends it.
class SlicedWorkJob final : public WorkerJob
{
public:
    using WorkerJob::WorkerJob;
    void run() override { }
};
