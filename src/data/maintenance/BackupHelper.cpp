#include "BackupHelper.h"

#include "BackupCoordinator.h"
#include "BackupTask.h"

#include <shared/DebugLog.h>

#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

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

void BackupHelper::cancel()
{
    m_cancelled = true;
    // The swap, once begun, is seen through: stopped halfway it would report a confirmed restore
    // as failed.
    if (m_running && m_preparing)
        m_running->requestStop();
}

bool BackupHelper::runInBackground(
    const QSharedPointer<BackupTask> &task, std::function<bool()> work, bool allowInput)
{
    // Reports from the pool reach the GUI thread queued; once this helper is gone they are
    // dropped.
    const QPointer<BackupHelper> self(this);
    task->setProgressHandler([self](int percent) {
        QMetaObject::invokeMethod(
            self, [self, percent] { Q_EMIT self->progressChanged(percent); }, Qt::QueuedConnection);
    });
    // A rotation under way may be moving the very slot that is read, or copying the databases
    // that are replaced: the work begins once it has ended.
    QFuture<void> rotation = m_coordinator->runningBackup();
    m_running = task;
    QFutureWatcher<bool> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcher<bool>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([rotation, work = std::move(work)]() mutable {
        rotation.waitForFinished();
        return work();
    }));
    if (!watcher.isFinished())
        loop.exec(allowInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    m_running.reset();
    task->setProgressHandler({});
    // Releases the finished rotation's task on this thread.
    m_coordinator->waitForBackup();
    return watcher.future().result();
}

void BackupHelper::restoreBackupFilesTestAndPrepare(bool *success)
{
    LOG_ASSERT(success, return );
    LOG_ASSERT(m_coordinator, *success = false; return );
    *success = false;
    if (m_path.isEmpty() || m_cancelled)
        return;
    const QSharedPointer<BackupTask> task = m_coordinator->createTask();
    const QString path = m_path;
    m_preparing = true;
    *success = runInBackground(
        task, [task, path] { return task->restoreTestAndPrepare(path); }, true);
    m_preparing = false;
    // A cancel that came as the preparation ended: nothing of it is kept.
    if (m_cancelled && *success) {
        QDir(task->restoreFolderPath()).removeRecursively();
        *success = false;
    }
    if (*success || m_cancelled)
        return;
    switch (task->restoreFailure()) {
    case BackupTask::RestoreFailure::NoSpace:
        Q_EMIT preparationFailed(tr("There is not enough free disk space to unpack the backup. "
                                    "Nothing has been changed; free some space and try again."));
        break;
    case BackupTask::RestoreFailure::Damaged:
        Q_EMIT preparationFailed(tr("The backup file is damaged: its files are not what it says "
                                    "they are. Nothing has been changed."));
        break;
    case BackupTask::RestoreFailure::NotALibrary:
        Q_EMIT preparationFailed(tr("The library in the backup is empty or damaged and cannot be "
                                    "restored. Nothing has been changed."));
        break;
    case BackupTask::RestoreFailure::Unfinished:
        Q_EMIT preparationFailed(
            tr("An earlier restore was not finished, and the folder %1 still holds databases "
               "that it needs: do not remove it. Nothing has been changed. Quit Quillery and "
               "start it again to finish that restore, then try again.")
                .arg(QDir::toNativeSeparators(task->restoreFolderPath())));
        break;
    case BackupTask::RestoreFailure::None:
    case BackupTask::RestoreFailure::NotABackup:
    case BackupTask::RestoreFailure::CleaningFailed:
    case BackupTask::RestoreFailure::Stopped:
        break;
    }
}

void BackupHelper::restoreBackupFiles(bool *success)
{
    LOG_ASSERT(success, return );
    LOG_ASSERT(m_coordinator, *success = false; return );
    *success = false;
    // An automatic backup copying the databases while they are replaced would save a mix.
    const bool timerWasActive = m_coordinator->isTimerActive();
    m_coordinator->cancelBackup();
    const QSharedPointer<BackupTask> task = m_coordinator->createTask();
    task->setRestorePath(m_path);
    // The stores are closed meanwhile: no click may reach a window that expects them.
    const bool restored = runInBackground(
        task, [task] { return task->restore(); }, false);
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
