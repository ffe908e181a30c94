#include "SearchJob.h"

#include <QMetaMethod>
#include <QMutexLocker>

#include <utility>

SearchJob::SearchJob(const QList<SearchParameters> &query, SearchEngine::SearchFlags flags)
    : WorkerJob(nullptr)
    , m_query(query)
    , m_flags(flags)
{
    connect(this, &WorkerJob::canceled, this, &SearchJob::cancelQuery);
}

SearchJob::~SearchJob()
{
    SearchResult::release(std::move(m_result));
    for (SearchResult &part : m_unmergedParts)
        SearchResult::release(std::move(part));
}

SearchResult SearchJob::result() const
{
    QMutexLocker locker(&m_resultLock);
    for (const SearchResult &part : std::as_const(m_unmergedParts))
        m_result.merge(part);
    m_unmergedParts.clear();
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
        m_unmergedParts.clear();
        published = m_result;
    }
    Q_EMIT resultReady(published);
}

void SearchJob::addToResult(const SearchResult &part)
{
    if (isCanceled())
        return;
    {
        QMutexLocker locker(&m_resultLock);
        m_unmergedParts.append(part);
    }
    Q_EMIT resultGrew(part);
    // A receiver of the parts has no use for the whole result, which costs a merge of them.
    if (isSignalConnected(QMetaMethod::fromSignal(&SearchJob::resultReady)))
        Q_EMIT resultReady(result());
}
