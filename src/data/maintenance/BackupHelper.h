#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <atomic>
#include <functional>

class BackupCoordinator;
class BackupTask;

// Carries one chosen backup through the two steps of a restore for the restore dialog: the
// check and preparation, then, once the library is closed, the swap of the databases. No
// automatic backup runs during the swap. Lives on the GUI thread; each step runs on a pool
// thread while the slot waits in a local event loop, so the windows keep painting and the
// preparation can be cancelled.
class BackupHelper : public QObject
{
    Q_OBJECT
public:
    // The web service's side of a restore (emptying the personal library there); it runs only
    // after the local databases are in place. True when done.
    using ServerReconciliation = std::function<bool()>;

    explicit BackupHelper(BackupCoordinator *coordinator, QObject *parent = nullptr);
    ~BackupHelper() override;

    void setRestoreBackupPath(const QString &path);
    // None by default: the local restore is then the whole restore.
    void setServerReconciliation(ServerReconciliation reconcile);
    // Whether cancel() stopped the last preparation.
    bool wasCancelled() const { return m_cancelled; }

public Q_SLOTS:
    // Sets *success to whether the backup belongs to the current account and is prepared.
    void restoreBackupFilesTestAndPrepare(bool *success);
    // Sets *success to whether the prepared databases are in place and the web service's side
    // succeeded. When the swap fails the previous databases are where they were and the web
    // service is not asked.
    void restoreBackupFiles(bool *success);
    // Stops the preparation under way, or the next one, before anything is replaced; its
    // result is then false. Does nothing to a swap.
    void cancel();

Q_SIGNALS:
    // How far the preparation has come, 0 to 100.
    void progressChanged(int percent);
    // The backup was refused; reason is one sentence for the user, which says that nothing
    // was changed. Not emitted for a cancelled preparation.
    void preparationFailed(const QString &reason);

private:
    // Runs work on the pool and returns its result once done; user input waits meanwhile
    // unless allowInput.
    bool runInBackground(
        const QSharedPointer<BackupTask> &task, std::function<bool()> work, bool allowInput);

    BackupCoordinator *m_coordinator;
    QString m_path;
    ServerReconciliation m_reconcile;
    QSharedPointer<BackupTask> m_running;
    std::atomic_bool m_cancelled = false;
    // The backup is being checked and prepared: the only part a cancel may stop.
    bool m_preparing = false;
};
