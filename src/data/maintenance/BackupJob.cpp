/*
 * Writes the archive, compares its entries with the live databases and stores the outcome before
 * finished() is emitted, so a receiver can read it at once.
 */
#include "BackupJob.h"

BackupJob::BackupJob(
    const QSharedPointer<BackupTask> &task, const QString &archivePath, QObject *parent)
    : WorkerJob(parent)
    , m_task(task)
    , m_archivePath(archivePath)
{
    // From the thread that cancels: the writing asks the task between its steps.
    connect(
        this, &WorkerJob::canceled, this, [task] { task->requestStop(); }, Qt::DirectConnection);
    m_task->setProgressHandler([this](int percent) { setProgress(percent); });
}

BackupJob::~BackupJob()
{
    destroyMutex()->lock();
}

void BackupJob::run()
{
    setProgress(0);
    const bool written = !isCanceled() && m_task->createCompressed(m_archivePath);
    // Only a failed write can count as canceled; a written archive is still checked, and a
    // database whose snapshot size changed meanwhile makes it Failed.
    if (!written && isCanceled())
        m_outcome = Outcome::Canceled;
    else if (written && m_task->verifyCompressedBackup(m_archivePath))
        m_outcome = Outcome::Verified;
    else
        m_outcome = Outcome::Failed;
    Q_EMIT finished();
}
