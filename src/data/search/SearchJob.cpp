#include "SearchJob.h"

SearchJob::SearchJob(SearchEngine *engine, const QList<SearchParameters> &parameters,
    SearchEngine::SearchFlags flags, QObject *parent)
    : WorkerJob(parent)
    , m_engine(engine)
    , m_parameters(parameters)
    , m_flags(flags)
{
    setPriority(-1);
}

SearchJob::~SearchJob()
{
    m_future.waitForFinished();
}

void SearchJob::start()
{
    m_future = asyncRun();
}

void SearchJob::wait()
{
    m_future.waitForFinished();
}

SearchResult SearchJob::result() const
{
    QMutexLocker locker(&m_resultLock);
    return m_result;
}

void SearchJob::run()
{
    if (!isCanceled() && m_engine) {
        const SearchResult found = m_engine->search(m_parameters, m_flags);
        QMutexLocker locker(&m_resultLock);
        m_result = found;
    }
    Q_EMIT finished();
}
