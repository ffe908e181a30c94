#include "SearchEngine.h"

#include "SearchJob.h"

#include <QPointer>

#include <utility>

SearchEngine::SearchEngine(QObject *parent)
    : QObject(parent)
{
}

SearchEngine::~SearchEngine() = default;

SearchJob *SearchEngine::asyncSearch(const QList<SearchParameters> &query, SearchFlags flags)
{
    if (m_canceled)
        return nullptr;
    SearchJob *job = createSearchJob(query, flags);
    if (!job)
        return nullptr;
    // Queued, so the list is only touched here; a job deleted before its finished() arrives
    // leaves the list when it goes.
    connect(
        job, &WorkerJob::finished, this,
        [this, guard = QPointer<SearchJob>(job)] { jobFinished(guard.data()); },
        Qt::QueuedConnection);
    connect(job, &QObject::destroyed, this, [this, job] { m_runningJobs.removeAll(job); });
    m_runningJobs.append(job);
    return job;
}

void SearchEngine::waitForFinished()
{
    if (m_runningJobs.isEmpty())
        return;
    const QList<SearchJob *> jobs = std::exchange(m_runningJobs, {});
    for (SearchJob *job : jobs)
        job->cancel();
    waitForJobWork();
}

void SearchEngine::waitForJobWork() { }

void SearchEngine::cancel()
{
    m_canceled = true;
}

void SearchEngine::setupQueryParser(DocumentSearchParser *) { }

Document::Pointer SearchEngine::documentForKey(const QString &) const
{
    return {};
}

bool SearchEngine::repairIndex()
{
    return false;
}

void SearchEngine::jobFinished(SearchJob *job)
{
    // Not for a job let go of by waitForFinished().
    if (!job || m_runningJobs.removeAll(job) == 0)
        return;
    Q_EMIT searchFinished(job);
}
