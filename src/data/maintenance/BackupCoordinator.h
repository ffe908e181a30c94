#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

class BackupTask;

// Runs the automatic backups of the library: every 58 seconds its timer starts
// BackupTask::createBackup on the global thread pool, never more than one at a time. Also makes
// every BackupTask of the program. Lives on the GUI thread.
class BackupCoordinator : public QObject
{
    Q_OBJECT
public:
    static constexpr int TimerIntervalMs = 58000;

    // The timer is not started.
    BackupCoordinator(QObject *parent, const QString &dataLocation);
    // Waits for a backup under way, which is asked to stop after the file it copies.
    ~BackupCoordinator() override;

    QString dataLocation() const { return m_dataLocation; }
    QSharedPointer<BackupTask> createTask() const;

    // These hide QObject's timer functions of the same name on purpose: callers mean the
    // automatic-backup timer.
    void startTimer();
    void stopTimer();
    bool isTimerActive() const { return m_timer->isActive(); }
    // True from the start of an automatic backup until its thread has finished.
    bool isBackupRunning() const { return !m_runningTask.isNull(); }
    // Stops the timer and asks the backup under way to stop after the file it copies. The
    // backup counts as running until its thread has finished, so none starts beside it.
    void cancelBackup();
    // Returns once no automatic backup runs.
    void waitForBackup();
    // The automatic backup under way, or a finished future; another thread may wait for it.
    QFuture<void> runningBackup() const { return m_future; }

private Q_SLOTS:
    void startAutoBackup();
    void autoBackupFinished();

private:
    QString m_dataLocation;
    QTimer *m_timer;
    QSharedPointer<BackupTask> m_runningTask;
    QFuture<void> m_future;
    QFutureWatcher<void> *m_watcher;
};
