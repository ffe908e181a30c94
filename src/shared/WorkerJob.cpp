#include "WorkerJob.h"

#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

WorkerJob::WorkerJob(QObject *parent)
    : QObject(parent)
    , m_destroyMutex(QSharedPointer<WorkerJobDestroyMutex>::create())
{
}

WorkerJob::~WorkerJob()
{
    // Most derived destructors lock first; this catches jobs that did not, so that no task
    // starts the job from here on and a running one has returned.
    m_destroyMutex->lock();
}

int WorkerJob::completedSteps() const
{
    return m_completedSteps.load();
}

int WorkerJob::totalSteps() const
{
    return m_totalSteps.load();
}

QString WorkerJob::progressMessage() const
{
    QMutexLocker locker(&m_jobLock);
    return m_progressMessage;
}

QStringList WorkerJob::warnings() const
{
    QMutexLocker locker(&m_jobLock);
    return m_warnings;
}

bool WorkerJob::isCanceled() const
{
    return m_canceled.load();
}

void WorkerJob::setSummary(const char *text, int count)
{
    m_summary = text;
    m_summaryCount = count;
}

const char *WorkerJob::summary() const
{
    return m_summary;
}

int WorkerJob::summaryCount() const
{
    return m_summaryCount;
}

void WorkerJob::setPriority(int priority)
{
    if (priority == m_priority)
        return;
    m_priority = priority;
    Q_EMIT priorityChanged(priority);
}

int WorkerJob::priority() const
{
    return m_priority;
}

void WorkerJob::setReferrer(const QString &referrer)
{
    m_referrer = referrer;
}

QString WorkerJob::referrer() const
{
    return m_referrer;
}

void WorkerJob::setAutoDelete(bool autoDelete)
{
    if (autoDelete == m_autoDelete)
        return;
    m_autoDelete = autoDelete;
    if (autoDelete)
        m_autoDeleteConnection = connect(this, &WorkerJob::finished, this, &QObject::deleteLater);
    else
        disconnect(m_autoDeleteConnection);
}

bool WorkerJob::autoDelete() const
{
    return m_autoDelete;
}

QSharedPointer<WorkerJobDestroyMutex> WorkerJob::destroyMutex() const
{
    return m_destroyMutex;
}

QFuture<void> WorkerJob::asyncRun()
{
    if (isCanceled()) {
        Q_EMIT finished();
        return QFuture<void>();
    }
    return QtConcurrent::run(&WorkerJob::run, this);
}

void WorkerJob::setProgress(int completedSteps, int totalSteps)
{
    m_completedSteps.store(completedSteps);
    m_totalSteps.store(totalSteps);
    Q_EMIT progressChanged(completedSteps, totalSteps);
}

void WorkerJob::setProgress(int completedSteps)
{
    setProgress(completedSteps, 100);
}

void WorkerJob::addWarning(const QString &text)
{
    QMutexLocker locker(&m_jobLock);
    m_warnings.append(text);
}

void WorkerJob::cancel()
{
    m_canceled.store(true);
    Q_EMIT canceled();
}

void WorkerJob::setProgressMessage(const QString &message)
{
    {
        QMutexLocker locker(&m_jobLock);
        if (message == m_progressMessage)
            return;
        m_progressMessage = message;
    }
    Q_EMIT progressChanged(completedSteps(), totalSteps());
}
