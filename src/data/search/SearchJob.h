#pragma once

#include "SearchEngine.h"
#include "SearchParameters.h"
#include "SearchResult.h"

#include <shared/WorkerJob.h>

#include <QFuture>
#include <QList>
#include <QMutex>

// One search of an engine, run on the thread pool. result() is complete once finished() has
// been emitted (or wait() has returned). The engine must outlive the job.
class SearchJob : public WorkerJob
{
    Q_OBJECT
public:
    SearchJob(SearchEngine *engine, const QList<SearchParameters> &parameters,
        SearchEngine::SearchFlags flags, QObject *parent = nullptr);
    ~SearchJob() override;

    void start();
    // Returns once the job has finished; at once when it was never started.
    void wait();
    SearchResult result() const;

    void run() override;

private:
    SearchEngine *m_engine;
    QList<SearchParameters> m_parameters;
    SearchEngine::SearchFlags m_flags;
    QFuture<void> m_future;
    mutable QMutex m_resultLock;
    SearchResult m_result;
};
