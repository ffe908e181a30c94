/*
 * Keeps the growing result of one search behind a lock and tells receivers about it, whole or in
 * parts. Changes are made under the lock and signals go out after it is released; a cancel seen at
 * the start of a publication drops that publication.
 */
#include "SearchJob.h"

#include <QMetaMethod>
#include <QMutexLocker>

#include <utility>

SearchJob::SearchJob(const QList<SearchParameters> &query, SearchEngine::SearchFlags flags)
    : WorkerJob(nullptr)
    , m_query(query)
    , m_flags(flags)
    , m_result(std::make_shared<SearchResult>())
{
    connect(this, &WorkerJob::canceled, this, &SearchJob::cancelQuery);
}

SearchJob::~SearchJob()
{
    // Moving the job's reference leaves a use count of one when no receiver shares the result,
    // which lets release() leave a large one to a pool thread.
    SearchResult::release(std::shared_ptr<const SearchResult>(std::move(m_result)));
}

SearchResult SearchJob::result() const
{
    QMutexLocker locker(&m_resultLock);
    return *m_result;
}

void SearchJob::reserveResult(int count)
{
    QMutexLocker locker(&m_resultLock);
    m_result->reserve(count);
}

const SearchResult::MatchInfo &SearchJob::addResultAhead(const QString &key, int score,
    const std::shared_ptr<const SearchResult::FieldMatcher> &matcher, const Document *document,
    bool documentIsKeys)
{
    QMutexLocker locker(&m_resultLock);
    return m_result->addResultMatchedLater(key, score, matcher, document, documentIsKeys);
}

void SearchJob::setResult(const SearchResult &result)
{
    if (isCanceled())
        return;
    SearchResult published;
    {
        QMutexLocker locker(&m_resultLock);
        *m_result = result;
        published = *m_result;
    }
    // Sent without the lock: a receiver called directly may call result(), which takes the same
    // non-recursive mutex.
    Q_EMIT resultReady(published);
}

void SearchJob::addToResult(const SearchResult &part)
{
    if (isCanceled())
        return;
    {
        QMutexLocker locker(&m_resultLock);
        m_result->merge(part, SearchResult::ListedEntries::AlreadyHeld);
    }
    Q_EMIT resultGrew(part);
    // A receiver of the parts has no use for the whole result.
    if (isSignalConnected(QMetaMethod::fromSignal(&SearchJob::resultReady)))
        Q_EMIT resultReady(result());
}
