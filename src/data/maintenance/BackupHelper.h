#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class BackupCoordinator;
class QTemporaryDir;

// Restores the library databases from one backup file. The whole file is checked and unpacked
// into a staging folder of the data directory before anything of the library is touched; the
// current databases are moved aside while the backup's take their place, and come back when
// any step fails. Whoever holds the databases open closes them first. GUI thread.
class BackupHelper : public QObject
{
    Q_OBJECT
public:
    // The server's side of a restore, run once the local files are in place; true when done.
    using ServerReconciliation = std::function<bool()>;

    explicit BackupHelper(BackupCoordinator *coordinator, QObject *parent = nullptr);
    ~BackupHelper() override;

    void setRestoreBackupPath(const QString &path);
    // None by default: the local restore is then the whole restore.
    void setServerReconciliation(ServerReconciliation reconcile);

public Q_SLOTS:
    // Sets *correctFile to whether the backup passed every check and is staged for restoring.
    void restoreBackupFilesTestAndPrepare(bool *correctFile);
    // Sets *success to whether the backup's databases are in place; checks first when that has
    // not been done. After a failure the previous databases are where they were.
    void restoreBackupFiles(bool *success);

protected:
    // Every move of a database with its journal files goes through here.
    virtual bool moveDatabase(const QString &from, const QString &to);

private:
    bool prepare();
    bool putInPlace();

    BackupCoordinator *m_coordinator;
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_staging;
    QStringList m_databases;
    ServerReconciliation m_reconcile;
};
