#include "BackupHelper.h"

#include "BackupCoordinator.h"
#include "BackupTask.h"

#include <shared/DebugLog.h>

BackupHelper::BackupHelper(BackupCoordinator *coordinator, QObject *parent)
    : QObject(parent)
    , m_coordinator(coordinator)
{
}

BackupHelper::~BackupHelper() = default;

void BackupHelper::setRestoreBackupPath(const QString &path)
{
    m_path = path;
}

void BackupHelper::setServerReconciliation(ServerReconciliation reconcile)
{
    m_reconcile = std::move(reconcile);
}

void BackupHelper::restoreBackupFilesTestAndPrepare(bool *success)
{
    LOG_ASSERT(success, return );
    LOG_ASSERT(m_coordinator, *success = false; return );
    // A rotation under way may be moving the very slot that is read here: it ends first.
    m_coordinator->waitForBackup();
    *success = !m_path.isEmpty() && m_coordinator->createTask()->restoreTestAndPrepare(m_path);
}

void BackupHelper::restoreBackupFiles(bool *success)
{
    LOG_ASSERT(success, return );
    LOG_ASSERT(m_coordinator, *success = false; return );
    *success = false;
    // An automatic backup copying the databases while they are replaced would save a mix.
    const bool timerWasActive = m_coordinator->isTimerActive();
    m_coordinator->cancelBackup();
    m_coordinator->waitForBackup();
    const QSharedPointer<BackupTask> task = m_coordinator->createTask();
    task->setRestorePath(m_path);
    const bool restored = task->restore();
    if (timerWasActive)
        m_coordinator->startTimer();
    if (!restored)
        return;
    if (m_reconcile && !m_reconcile()) {
        LOG_STANDARD << "restored" << m_path << "locally; the web service's side failed";
        return;
    }
    *success = true;
}
