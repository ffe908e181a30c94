#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>

class BackupTask;

// Makes the automatic backups of the library: its timer looks now and then whether the newest
// automatic backup is old enough to make another, which is then written on the thread pool.
// A backup still being written when the coordinator goes is cancelled, so that quitting never
// waits for it. Lives on the GUI thread.
class BackupCoordinator : public QObject
{
    Q_OBJECT
public:
    static constexpr int TimerIntervalMs = 58000;
    static constexpr qint64 AutomaticBackupIntervalSecs = 24 * 60 * 60;
    static constexpr int KeptAutomaticBackups = 5;

    BackupCoordinator(QObject *parent, const QString &dataLocation);
    ~BackupCoordinator() override;

    QString dataLocation() const { return m_dataLocation; }
    QSharedPointer<BackupTask> createTask() const;

    // These hide QObject's timer functions of the same name on purpose: callers mean the
    // automatic-backup timer.
    void startTimer();
    void stopTimer();
    bool isTimerActive() const { return m_timer.isActive(); }
    bool isBackupRunning() const { return m_backupRunning; }
    // Stops the backup being written, which then leaves no file and reports no result; the
    // older automatic backups stay as they were. Returns at once.
    void cancelBackup();

public Q_SLOTS:
    // Starts an automatic backup unless one runs or the newest is younger than the interval.
    void backUpWhenDue();

Q_SIGNALS:
    void automaticBackupFinished(bool ok);

private:
    QString m_dataLocation;
    QTimer m_timer;
    bool m_backupRunning = false;
    // Shared with the writing thread of the backup under way.
    std::shared_ptr<std::atomic_bool> m_cancelled;
};
