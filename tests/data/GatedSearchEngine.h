#pragma once

#include <data/search/SearchEngine.h>
#include <data/search/SearchJob.h>

#include <QFutureWatcher>
#include <QMutex>
#include <QSemaphore>
#include <QTimer>
#include <QtConcurrentRun>

#include <atomic>
#include <memory>

// A search engine whose searches can be held: while the gate is closed every search waits in it,
// so a test can show that its caller goes on without the answer. Subclasses say what is found,
// on a pool thread; the job publishes it and then finishes on its own thread.
class GatedSearchEngine : public SearchEngine
{
public:
    SearchResult search(const QList<SearchParameters> &parameters)
    {
        ++started;
        if (m_closed)
            m_gate.acquire();
        SearchResult result = find(parameters);
        ++finished;
        return result;
    }
    void closeGate() { m_closed = true; }
    void openGate()
    {
        m_closed = false;
        m_gate.release(1000);
    }

    std::atomic<int> started = 0;
    std::atomic<int> finished = 0;
    // When set, a job publishes its result at once and ends this long after, as a job whose
    // index delivers matches in parts does: the event loop turns between the two.
    int endDelayMs = 0;

protected:
    virtual SearchResult find(const QList<SearchParameters> &parameters) = 0;
    SearchJob *createSearchJob(const QList<SearchParameters> &query, SearchFlags flags) override;

private:
    std::atomic<bool> m_closed = false;
    QSemaphore m_gate;
};

// The job of a GatedSearchEngine. The search keeps what it needs itself, so the job may be
// deleted while it runs; the engine must outlive its searches.
class GatedSearchJob final : public SearchJob
{
public:
    GatedSearchJob(GatedSearchEngine *engine, const QList<SearchParameters> &query,
        SearchEngine::SearchFlags flags)
        : SearchJob(query, flags)
        , m_search(std::make_shared<Search>())
    {
        m_search->engine = engine;
        m_search->query = query;
    }
    ~GatedSearchJob() override { m_search->canceled = true; }

    void start() override
    {
        if (isCanceled()) {
            Q_EMIT finished();
            return;
        }
        m_watcher = new QFutureWatcher<SearchResult>(this); // a child of the job
        connect(m_watcher, &QFutureWatcherBase::finished, this, [this] {
            setResult(m_watcher->result());
            if (m_search->engine->endDelayMs > 0)
                QTimer::singleShot(
                    m_search->engine->endDelayMs, this, [this] { Q_EMIT finished(); });
            else
                Q_EMIT finished();
        });
        m_watcher->setFuture(QtConcurrent::run([search = m_search] { return search->run(); }));
    }
    void wait() override
    {
        if (m_watcher)
            m_watcher->waitForFinished();
    }
    void run() override
    {
        setResult(m_search->run());
        Q_EMIT finished();
    }

protected:
    void cancelQuery() override { m_search->canceled = true; }

private:
    struct Search
    {
        GatedSearchEngine *engine = nullptr;
        QList<SearchParameters> query;
        std::atomic<bool> canceled = false;

        SearchResult run() { return canceled ? SearchResult() : engine->search(query); }
    };
    std::shared_ptr<Search> m_search;
    QFutureWatcher<SearchResult> *m_watcher = nullptr;
};

inline SearchJob *GatedSearchEngine::createSearchJob(
    const QList<SearchParameters> &query, SearchFlags flags)
{
    return new GatedSearchJob(this, query, flags); // owned by the caller of asyncSearch
}
