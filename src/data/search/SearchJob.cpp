#include "SearchJob.h"

#include <QMutexLocker>

SearchJob::SearchJob(const QList<SearchParameters> &query, SearchEngine::SearchFlags flags)
    : WorkerJob(nullptr)
    , m_query(query)
    , m_flags(flags)
{
    connect(this, &WorkerJob::canceled, this, &SearchJob::cancelQuery);
}

SearchJob::~SearchJob() = default;

SearchResult SearchJob::result() const
{
    QMutexLocker locker(&m_resultLock);
    return m_result;
}

void SearchJob::setResult(const SearchResult &result)
{
    if (isCanceled())
        return;
    SearchResult published;
    {
        QMutexLocker locker(&m_resultLock);
        m_result = result;
        published = m_result;
    }
    Q_EMIT resultReady(published);
}

void SearchJob::addToResult(const SearchResult &part)
{
    if (isCanceled())
        return;
    SearchResult published;
    {
        QMutexLocker locker(&m_resultLock);
        m_result.merge(part);
        published = m_result;
    }
    Q_EMIT resultGrew(part);
    Q_EMIT resultReady(published);
}
