#include "BackupHelper.h"

#include "BackupArchive.h"
#include "BackupCoordinator.h"
#include "DataRescue.h"

#include <shared/DebugLog.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

BackupHelper::BackupHelper(BackupCoordinator *coordinator, QObject *parent)
    : QObject(parent)
    , m_coordinator(coordinator)
{
}

BackupHelper::~BackupHelper() = default;

void BackupHelper::setRestoreBackupPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    m_staging.reset();
    m_databases.clear();
}

void BackupHelper::setServerReconciliation(ServerReconciliation reconcile)
{
    m_reconcile = std::move(reconcile);
}

void BackupHelper::restoreBackupFilesTestAndPrepare(bool *correctFile)
{
    LOG_ASSERT(correctFile, return );
    *correctFile = prepare();
}

bool BackupHelper::prepare()
{
    LOG_ASSERT(m_coordinator, return false);
    m_staging.reset();
    m_databases.clear();
    if (m_path.isEmpty() || !QFileInfo(m_path).isFile()) {
        LOG_STANDARD << "no backup file at" << m_path;
        return false;
    }
    // Inside the data directory, so that putting a database in place is a rename.
    auto staging = std::make_unique<QTemporaryDir>(
        QDir(m_coordinator->dataLocation()).filePath(u".restore-XXXXXX"_s));
    if (!staging->isValid()) {
        LOG_STANDARD << "cannot make a staging folder:" << staging->errorString();
        return false;
    }
    const std::optional<QStringList> databases
        = BackupArchive::extractVerified(m_path, staging->path());
    if (!databases) {
        LOG_STANDARD << "backup" << m_path << "failed its check";
        return false;
    }
    m_staging = std::move(staging);
    m_databases = *databases;
    LOG_STANDARD << "backup" << m_path << "checked:" << m_databases;
    return true;
}

void BackupHelper::restoreBackupFiles(bool *success)
{
    LOG_ASSERT(success, return );
    LOG_ASSERT(m_coordinator, *success = false; return );
    *success = false;
    if (!m_staging && !prepare())
        return;
    const bool timerWasActive = m_coordinator->isTimerActive();
    m_coordinator->stopTimer();
    const bool restored = putInPlace();
    m_staging.reset();
    m_databases.clear();
    if (timerWasActive)
        m_coordinator->startTimer();
    if (!restored)
        return;
    if (m_reconcile && !m_reconcile()) {
        LOG_STANDARD << "restored" << m_path << "locally; the server step failed";
        return;
    }
    *success = true;
}

bool BackupHelper::putInPlace()
{
    struct Move
    {
        QString from;
        QString to;
    };
    const QDir data(m_coordinator->dataLocation());
    const QDir staging(m_staging->path());
    QList<Move> done;
    QStringList asides;
    const auto rollBack = [this, &done] {
        for (auto it = done.crbegin(); it != done.crend(); ++it) {
            if (!moveDatabase(it->to, it->from))
                LOG_STANDARD << "could not put back" << it->from << "; it is at" << it->to;
        }
    };

    for (const QString &name : std::as_const(m_databases)) {
        const QString target = data.filePath(name);
        if (QFileInfo::exists(target)) {
            const QString aside = data.filePath(DataRescue::numberedBackupName(data.path(), name));
            if (!moveDatabase(target, aside)) {
                rollBack();
                return false;
            }
            done.append({ target, aside });
            asides.append(aside);
        } else if (!DataRescue::removeDatabase(target)) {
            // Journal files without their database would be replayed into the restored one.
            rollBack();
            return false;
        }
        if (!moveDatabase(staging.filePath(name), target)) {
            rollBack();
            LOG_STANDARD << "restore of" << m_path << "failed at" << name
                         << "; previous files kept";
            return false;
        }
        done.append({ staging.filePath(name), target });
    }
    for (const QString &aside : std::as_const(asides)) {
        if (!DataRescue::removeDatabase(aside))
            LOG_STANDARD << "the replaced database stays at" << aside;
    }
    LOG_STANDARD << "restored" << m_databases << "from" << m_path;
    return true;
}

bool BackupHelper::moveDatabase(const QString &from, const QString &to)
{
    return DataRescue::moveDatabase(from, to);
}
