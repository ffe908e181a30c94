#pragma once

#include "SearchEngine.h"
#include "SearchParameters.h"
#include "SearchResult.h"

#include <shared/WorkerJob.h>

#include <QList>
#include <QMutex>
#include <QSharedPointer>

#include <memory>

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
// grows (resultReady; resultGrew first with what changed, where the job publishes in parts) and
// emits finished() when its work ends, also after a cancel. A canceled job publishes nothing
// more.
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
    // The result published last itself, not a copy: it changes in place each time the job
    // publishes, so only the thread that publishes may read it. A receiver of the parts on
    // that thread reads the whole result here instead of making its own of the parts.
    std::shared_ptr<const SearchResult> sharedResult() const { return m_result; }
    // Stores and publishes the result, unless the job is canceled. Implementations call it
    // each time their result grows.
    void setResult(const SearchResult &result);
    // Takes the part into the result (SearchResult::merge) and publishes both, unless the job
    // is canceled: the part with the entries that are new or changed since the last part, and
    // the search's current suggestions and error text. A receiver that keeps the result as it
    // grows takes the parts in, which costs what changed instead of a copy of the whole
    // result each time. Each part is merged into the result as it comes; its listed entries
    // (SearchResult::listEntry) are those put into the result ahead of it (addResultAhead()).
    void addToResult(const SearchResult &part);

    // Begins the search.
    virtual void start() = 0;
    // Blocks until this job's search has finished.
    virtual void wait() = 0;

Q_SIGNALS:
    void resultReady(const SearchResult &result);
    // Sent by addToResult() before resultReady.
    void resultGrew(const SearchResult &part);

protected:
    // The result published last, without a copy: for the thread that publishes, the only one
    // that changes it. An implementation that publishes in parts keeps only what changed since
    // and looks up the rest here.
    const SearchResult &publishedResult() const { return *m_result; }
    // Makes room in the published result for this many entries (SearchResult::reserve).
    void reserveResult(int count);
    // Gives the key, which has no entry in the result as it stands, its entry in the published
    // result at once, ahead of the part that will tell of it: that part lists the entry
    // returned (SearchResult::listEntry) instead of holding a table of its own that a merge
    // would copy again. A result of most of a large library so takes one look-up an entry.
    // Those who read the whole result may see the entry before its part comes.
    const SearchResult::MatchInfo &addResultAhead(const QString &key, int score,
        const std::shared_ptr<const SearchResult::FieldMatcher> &matcher,
        const Document *document, bool documentIsKeys);

protected Q_SLOTS:
    // Stops the running query; reached through WorkerJob::cancel().
    virtual void cancelQuery() = 0;

private:
    QSharedPointer<SearchMonitor> m_monitor;
    const QList<SearchParameters> m_query;
    const SearchEngine::SearchFlags m_flags;
    // Written by the publishing thread under the lock; other threads read it under the lock.
    // Changed in place, also where receivers share it (sharedResult()): a copy for each
    // publication would copy all of a large result.
    mutable QMutex m_resultLock;
    std::shared_ptr<SearchResult> m_result;
};
