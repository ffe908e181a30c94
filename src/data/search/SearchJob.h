#pragma once

#include "SearchEngine.h"
#include "SearchParameters.h"
#include "SearchResult.h"

#include <shared/WorkerJob.h>

#include <QList>

#include <memory>

// One search of an engine. start() runs it on the thread pool and finished() follows on the
// job's own thread, with result() complete; nothing waits for it. The search keeps what it
// needs itself, so the job may be deleted at any time; the engine must outlive the searches it
// runs.
class SearchJob : public WorkerJob
{
    Q_OBJECT
public:
    SearchJob(SearchEngine *engine, const QList<SearchParameters> &parameters,
        SearchEngine::SearchFlags flags, QObject *parent = nullptr);
    ~SearchJob() override;

    // A job canceled before it starts finishes without searching.
    void start();
    SearchResult result() const;

    // Searches on the calling thread, then emits finished().
    void run() override;

private:
    struct Search;
    std::shared_ptr<Search> m_search;
};
