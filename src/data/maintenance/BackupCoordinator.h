#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

class BackupTask;

// Makes the automatic backups of the library: its timer looks now and then whether the newest
// automatic backup is old enough to make another, which is then written on the thread pool.
// Lives on the GUI thread.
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

public Q_SLOTS:
    // Starts an automatic backup unless one runs or the newest is younger than the interval.
    void backUpWhenDue();

Q_SIGNALS:
    void automaticBackupFinished(bool ok);

private:
    QString m_dataLocation;
    QTimer m_timer;
    bool m_backupRunning = false;
};
