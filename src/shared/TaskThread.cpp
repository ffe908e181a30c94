#include "TaskThread.h"

#include <QMutexLocker>
#include <QTimer>

#include <algorithm>

TaskThread::TaskThread(QObject *parent)
    : QThread(parent)
{
    qRegisterMetaType<Task::Pointer>("Task::Pointer");
}

TaskThread::~TaskThread()
{
    cancel();
    wait();
}

void TaskThread::setAutoStart(bool autoStart)
{
    QMutexLocker locker(&m_lock);
    m_autoStart = autoStart;
}

void TaskThread::enqueue(Task::Pointer task)
{
    task->setState(Task::Queued);
    QMutexLocker locker(&m_lock);
    // Behind every queued task of the same or a higher priority.
    const auto place
        = std::upper_bound(m_queue.begin(), m_queue.end(), task, &Task::taskPriorityGreaterThan);
    m_queue.insert(place, task);
    m_counter.release();
    Q_EMIT taskQueued(task);
    if (m_autoStart)
        start();
}

bool TaskThread::takeQueued(const Task::Pointer &task)
{
    QMutexLocker locker(&m_lock);
    const qsizetype index = m_queue.indexOf(task);
    // Every queued task added one count. None left means the worker holds the count of the last
    // queued task and takes it next: without it the worker would find the queue empty and end.
    if (index < 0 || !m_counter.tryAcquire())
        return false;
    m_queue.removeAt(index);
    if (m_queue.isEmpty() && !m_currentTask)
        m_doneCondition.wakeAll();
    return true;
}

void TaskThread::enqueueLater(Task::Pointer task)
{
    m_deferred.append(task);
    QTimer::singleShot(0, this, &TaskThread::enqueueNextTask);
}

void TaskThread::enqueueNextTask()
{
    if (m_deferred.isEmpty())
        return;
    enqueue(m_deferred.takeFirst());
}

void TaskThread::cancel()
{
    while (!m_deferred.isEmpty())
        enqueueNextTask();

    if (!isRunning()) {
        {
            QMutexLocker locker(&m_lock);
            m_canceled = true;
        }
        drainTaskQueue();
        QMutexLocker locker(&m_lock);
        m_canceled = false;
        return;
    }

    QMutexLocker locker(&m_lock);
    m_canceled = true;
    if (m_currentTask)
        m_currentTask->cancel();
    if (m_queue.isEmpty())
        m_counter.release();
    // A paused worker must not wait for a resume() that a canceled owner will never call.
    m_resumedCondition.wakeAll();
}

Task::Pointer TaskThread::pause()
{
    QMutexLocker locker(&m_lock);
    m_paused = true;
    return m_currentTask;
}

void TaskThread::resume()
{
    QMutexLocker locker(&m_lock);
    m_paused = false;
    m_resumedCondition.wakeAll();
}

void TaskThread::waitForDone()
{
    if (!isRunning()) {
        drainTaskQueue();
        return;
    }
    QMutexLocker locker(&m_lock);
    if (!m_queue.isEmpty())
        m_doneCondition.wait(&m_lock);
}

bool TaskThread::isCanceled() const
{
    QMutexLocker locker(&m_lock);
    return m_canceled;
}

void TaskThread::run()
{
    for (;;) {
        {
            QMutexLocker locker(&m_lock);
            if (m_canceled && m_counter.available() == 0)
                break;
        }
        m_counter.acquire();

        QMutexLocker locker(&m_lock);
        while (m_paused && !m_canceled)
            m_resumedCondition.wait(&m_lock);
        if (m_queue.isEmpty())
            break;
        m_currentTask = m_queue.takeFirst();
        const Task::Pointer task = m_currentTask;
        locker.unlock();

        runTask(task);

        locker.relock();
        m_currentTask.reset();
        if (m_queue.isEmpty())
            m_doneCondition.wakeAll();
    }

    QMutexLocker locker(&m_lock);
    m_canceled = false;
    // Nobody waiting for the queue may outlive the worker.
    m_doneCondition.wakeAll();
}

void TaskThread::runTask(const Task::Pointer &task)
{
    bool canceled;
    {
        QMutexLocker locker(&m_lock);
        canceled = m_canceled;
    }
    if (canceled)
        task->cancel();
    else
        task->run();
    task->setState(Task::Done);
    task->finish();
    Q_EMIT taskFinished(task);
}

void TaskThread::drainTaskQueue()
{
    for (;;) {
        Task::Pointer task;
        {
            QMutexLocker locker(&m_lock);
            if (m_queue.isEmpty())
                return;
            // Every queued task added one count; none may stay behind for a task gone.
            (void)m_counter.tryAcquire();
            task = m_queue.takeFirst();
        }
        runTask(task);
    }
}
