/*
 * Each timer tick hands a new task to the pool, and the task itself decides whether a backup is
 * due. m_runningTask is both the busy flag and the owner of the object the pool thread works on.
 * It is therefore released only once m_future has finished, through the watcher's signal,
 * waitForBackup or the destructor.
 */
#include "BackupCoordinator.h"

#include "BackupTask.h"

#include <shared/DebugLog.h>

#include <QtConcurrent/QtConcurrentRun>

BackupCoordinator::BackupCoordinator(QObject *parent, const QString &dataLocation)
    : QObject(parent)
    , m_dataLocation(dataLocation)
    , m_timer(new QTimer)
    , m_watcher(new QFutureWatcher<void>)
{
    m_timer->setInterval(TimerIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &BackupCoordinator::startAutoBackup);
    connect(
        m_watcher, &QFutureWatcher<void>::finished, this, &BackupCoordinator::autoBackupFinished);
}

BackupCoordinator::~BackupCoordinator()
{
    if (m_runningTask)
        m_runningTask->requestStop();
    m_future.waitForFinished();
    m_timer->stop();
    m_watcher->disconnect(this);
    m_timer->deleteLater();
    m_watcher->deleteLater();
    m_runningTask.reset();
}

QSharedPointer<BackupTask> BackupCoordinator::createTask() const
{
    return QSharedPointer<BackupTask>::create(m_dataLocation);
}

void BackupCoordinator::startTimer()
{
    m_timer->start();
}

void BackupCoordinator::stopTimer()
{
    m_timer->stop();
}

void BackupCoordinator::cancelBackup()
{
    m_timer->stop();
    if (!m_runningTask)
        return;
    LOG_STANDARD << "automatic backup asked to stop";
    m_runningTask->requestStop();
}

void BackupCoordinator::waitForBackup()
{
    m_future.waitForFinished();
    // The watcher reports through the event loop, which a blocked caller has not returned to, so
    // the task is released here directly.
    if (m_runningTask)
        autoBackupFinished();
}

void BackupCoordinator::startAutoBackup()
{
    // The previous backup has not finished.
    if (m_runningTask)
        return;
    m_runningTask = createTask();
    // Ticks at 12:00:00 and 12:00:58 both reach createBackup in minute 0; the second makes
    // nothing, as 58 is below its 62 seconds.
    m_future = QtConcurrent::run(&BackupTask::createBackup, m_runningTask.data());
    m_watcher->setFuture(m_future);
}

void BackupCoordinator::autoBackupFinished()
{
    // A stale report of an earlier future while another runs would free the running task.
    if (!m_future.isFinished())
        return;
    m_runningTask.reset();
}
