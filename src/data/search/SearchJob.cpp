#include "SearchJob.h"

#include <QFutureWatcher>
#include <QMutex>
#include <QMutexLocker>
#include <QtConcurrentRun>

#include <atomic>

// Shared by the job and the pool task running it.
struct SearchJob::Search
{
    SearchEngine *engine;
    QList<SearchParameters> parameters;
    SearchEngine::SearchFlags flags;
    std::atomic<bool> canceled { false };
    mutable QMutex resultLock;
    SearchResult result;

    void run()
    {
        if (canceled || !engine)
            return;
        const SearchResult found = engine->search(parameters, flags);
        QMutexLocker locker(&resultLock);
        result = found;
    }
};

SearchJob::SearchJob(SearchEngine *engine, const QList<SearchParameters> &parameters,
    SearchEngine::SearchFlags flags, QObject *parent)
    : WorkerJob(parent)
    , m_search(std::make_shared<Search>())
{
    m_search->engine = engine;
    m_search->parameters = parameters;
    m_search->flags = flags;
    setPriority(-1);
    connect(this, &WorkerJob::canceled, this, [search = m_search] { search->canceled = true; });
}

SearchJob::~SearchJob()
{
    // A search still running finishes into its own state, unseen.
    m_search->canceled = true;
}

void SearchJob::start()
{
    if (isCanceled()) {
        Q_EMIT finished();
        return;
    }
    auto *watcher = new QFutureWatcher<void>(this); // deleted when the search has finished
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        Q_EMIT finished();
    });
    watcher->setFuture(QtConcurrent::run([search = m_search] { search->run(); }));
}

SearchResult SearchJob::result() const
{
    QMutexLocker locker(&m_search->resultLock);
    return m_search->result;
}

void SearchJob::run()
{
    m_search->run();
    Q_EMIT finished();
}
