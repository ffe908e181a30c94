#pragma once

#include <data/search/SearchEngine.h>
#include <data/search/SearchJob.h>

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QTimer>
#include <QtConcurrentRun>

#include <atomic>
#include <memory>

// A search engine whose searches can be held: while the gate is closed every search waits in it,
// so a test can show that its caller goes on without the answer. Subclasses say what is found,
// on a pool thread; the job publishes it and then finishes on its own thread.
// A search may still be queued on the pool or under way when the test is done with the engine
// (a window that shows every row again without waiting for the blank query's answer): the
// engine waits for its searches when it goes. Each subclass calls stopSearches() in its own
// destructor: by this class's, find() and what it reads are gone.
class GatedSearchEngine : public SearchEngine
{
public:
    ~GatedSearchEngine() override { stopSearches(); }

    SearchResult search(const QList<SearchParameters> &parameters)
    {
        ++started;
        if (m_closed)
            m_gate.acquire();
        SearchResult result = m_stopping ? SearchResult() : find(parameters);
        ++finished;
        return result;
    }
    // Lets every search out of the gate and waits for each one started; from here on they find
    // nothing. GUI thread.
    void stopSearches()
    {
        m_stopping = true;
        openGate();
        // A search still queued runs here, finding nothing.
        for (QFuture<SearchResult> &running : m_running)
            running.waitForFinished();
        m_running.clear();
    }
    // GUI thread, by the job that started the search.
    void addRunning(const QFuture<SearchResult> &search)
    {
        m_running.removeIf([](const QFuture<SearchResult> &done) { return done.isFinished(); });
        m_running.append(search);
    }
    void closeGate() { m_closed = true; }
    // One search waiting at the closed gate, or the next to come, goes on.
    void letOneThrough() { m_gate.release(1); }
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
    std::atomic<bool> m_stopping = false;
    QSemaphore m_gate;
    QList<QFuture<SearchResult>> m_running;
};

// The job of a GatedSearchEngine. The search keeps what it needs itself, so the job may be
// deleted while it runs; the engine waits for it when it goes first.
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
        // Taken now: the engine may be gone when the search's end arrives.
        const int endDelayMs = m_search->engine->endDelayMs;
        connect(m_watcher, &QFutureWatcherBase::finished, this, [this, endDelayMs] {
            setResult(m_watcher->result());
            if (endDelayMs > 0)
                QTimer::singleShot(endDelayMs, this, [this] { Q_EMIT finished(); });
            else
                Q_EMIT finished();
        });
        const QFuture<SearchResult> search
            = QtConcurrent::run([search = m_search] { return search->run(); });
        m_search->engine->addRunning(search);
        m_watcher->setFuture(search);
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
