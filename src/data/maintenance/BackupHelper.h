#pragma once

#include <QObject>
#include <QString>

#include <functional>

class BackupCoordinator;

// Carries one chosen backup through the two steps of a restore for the restore dialog: the
// check and preparation, then, once the library is closed, the swap of the databases. No
// automatic backup runs during the swap. GUI thread.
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

public Q_SLOTS:
    // Sets *success to whether the backup belongs to the current account and is prepared.
    void restoreBackupFilesTestAndPrepare(bool *success);
    // Sets *success to whether the prepared databases are in place and the web service's side
    // succeeded. When the swap fails the previous databases are where they were and the web
    // service is not asked.
    void restoreBackupFiles(bool *success);

private:
    BackupCoordinator *m_coordinator;
    QString m_path;
    ServerReconciliation m_reconcile;
};
