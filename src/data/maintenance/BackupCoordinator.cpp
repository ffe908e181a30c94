#include "BackupCoordinator.h"

#include "BackupTask.h"

#include <shared/DebugLog.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

BackupCoordinator::BackupCoordinator(QObject *parent, const QString &dataLocation)
    : QObject(parent)
    , m_dataLocation(dataLocation)
{
    m_timer.setInterval(TimerIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &BackupCoordinator::backUpWhenDue);
}

BackupCoordinator::~BackupCoordinator()
{
    cancelBackup();
}

void BackupCoordinator::cancelBackup()
{
    if (!m_backupRunning)
        return;
    LOG_STANDARD << "automatic backup cancelled";
    m_cancelled->store(true);
    m_backupRunning = false;
    // The watcher's news would come from a backup no longer wanted.
    for (auto *watcher : findChildren<QFutureWatcher<bool> *>(Qt::FindDirectChildrenOnly)) {
        watcher->disconnect(this);
        watcher->deleteLater();
    }
}

QSharedPointer<BackupTask> BackupCoordinator::createTask() const
{
    return QSharedPointer<BackupTask>::create(m_dataLocation);
}

void BackupCoordinator::startTimer()
{
    m_timer.start();
}

void BackupCoordinator::stopTimer()
{
    m_timer.stop();
}

void BackupCoordinator::backUpWhenDue()
{
    if (m_backupRunning)
        return;
    const QSharedPointer<BackupTask> task = createTask();
    if (QDir(m_dataLocation).entryList({ u"*.sqlite"_s }, QDir::Files).isEmpty())
        return;
    const QList<BackupTask::BackupInformation> backups = task->getBackupList();
    if (!backups.isEmpty()) {
        const QDateTime newest = QFileInfo(backups.constFirst().filePath).lastModified();
        if (newest.secsTo(QDateTime::currentDateTime()) < AutomaticBackupIntervalSecs)
            return;
    }
    m_backupRunning = true;
    LOG_STANDARD << "automatic backup of" << m_dataLocation;
    m_cancelled = std::make_shared<std::atomic_bool>(false);
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
        m_backupRunning = false;
        const bool ok = watcher->result();
        watcher->deleteLater();
        Q_EMIT automaticBackupFinished(ok);
    });
    // The task and the flag travel by value: they outlive this object when the window closes
    // meanwhile.
    watcher->setFuture(QtConcurrent::run([task, cancelled = m_cancelled] {
        return task->createAutomaticBackup(
            KeptAutomaticBackups, [cancelled] { return cancelled->load(); });
    }));
}
