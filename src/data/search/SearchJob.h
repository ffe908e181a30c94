#pragma once

#include "SearchEngine.h"
#include "SearchParameters.h"
#include "SearchResult.h"

#include <shared/WorkerJob.h>

#include <QList>
#include <QMutex>
#include <QSharedPointer>

// A cancel flag that a search job hands to the work it starts.
class SearchMonitor
{
public:
    void cancel() { m_canceled = true; }
    bool isCanceled() const { return m_canceled; }

private:
    bool m_canceled = false;
};

// One search of an engine, made by SearchEngine::asyncSearch. It publishes its result as it
// grows (resultReady) and emits finished() when its work ends, also after a cancel. A canceled
// job publishes nothing more.
class SearchJob : public WorkerJob
{
    Q_OBJECT
public:
    SearchJob(const QList<SearchParameters> &query, SearchEngine::SearchFlags flags);
    ~SearchJob() override;

    QSharedPointer<SearchMonitor> monitor() const { return m_monitor; }
    QList<SearchParameters> query() const { return m_query; }
    SearchEngine::SearchFlags flags() const { return m_flags; }
    // The result published last.
    SearchResult result() const;
    // Stores and publishes the result, unless the job is canceled. Implementations call it
    // each time their result grows.
    void setResult(const SearchResult &result);

    // Begins the search.
    virtual void start() = 0;
    // Blocks until this job's search has finished.
    virtual void wait() = 0;

Q_SIGNALS:
    void resultReady(const SearchResult &result);

protected Q_SLOTS:
    // Stops the running query; reached through WorkerJob::cancel().
    virtual void cancelQuery() = 0;

private:
    QSharedPointer<SearchMonitor> m_monitor;
    const QList<SearchParameters> m_query;
    const SearchEngine::SearchFlags m_flags;
    mutable QMutex m_resultLock;
    SearchResult m_result;
};
