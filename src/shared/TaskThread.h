#pragma once

#include "Task.h"

#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QWaitCondition>

// A worker thread with a priority queue of tasks, run one at a time, highest priority first.
// enqueue() may be called from any thread; everything else from the owning thread.
// taskFinished is emitted on the thread that completed the task (normally the worker).
class TaskThread : public QThread
{
    Q_OBJECT
public:
    explicit TaskThread(QObject *parent = nullptr);
    // Cancels every task and waits for the worker to end.
    ~TaskThread() override;

    // When on, enqueue() starts the worker if it is not running.
    void setAutoStart(bool autoStart);
    void enqueue(Task::Pointer task);
    // Takes a queued task out before the worker reaches it: it is then neither run, canceled nor
    // finished. False when the task is not queued, or is the one the worker is about to take.
    [[nodiscard]] bool takeQueued(const Task::Pointer &task);
    // Queues the task on the next pass of the owning thread's event loop.
    void enqueueLater(Task::Pointer task);
    // Completes the running task and every queued and deferred one through Task::cancel();
    // also releases a paused worker. The worker then ends; start() begins a new one.
    void cancel();
    // Holds the worker before its next task; returns the task running now, or null.
    Task::Pointer pause();
    void resume();
    // Without a worker, completes the queued tasks on the calling thread; with one, waits
    // until it has worked off the queue (returns at once when nothing is queued).
    void waitForDone();
    bool isCanceled() const;

Q_SIGNALS:
    void taskQueued(Task::Pointer task);
    void taskFinished(Task::Pointer task);

protected:
    void run() override;

private Q_SLOTS:
    void enqueueNextTask();

private:
    void runTask(const Task::Pointer &task);
    void drainTaskQueue();

    mutable QMutex m_lock;
    bool m_canceled = false;
    bool m_paused = false;
    QList<Task::Pointer> m_queue;
    Task::Pointer m_currentTask;
    QSemaphore m_counter;
    QWaitCondition m_doneCondition;
    QWaitCondition m_resumedCondition;
    QList<Task::Pointer> m_deferred;
    bool m_autoStart = false;
};
