#include "SearchEngineDuplicateFinder.h"

#include "DuplicateFinderJob.h"

SearchEngineDuplicateFinder::SearchEngineDuplicateFinder(
    SearchEngine *engine, DataStore *store, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_store(store)
{
}

SearchEngineDuplicateFinder::~SearchEngineDuplicateFinder()
{
    waitForFinished();
}

DuplicateFinderJob *SearchEngineDuplicateFinder::findDuplicates(
    const QList<Document::Pointer> &documents)
{
    auto *job = new DuplicateFinderJob(this, documents, nullptr); // owned by the caller
    m_runningJobs.append(job);
    return job;
}

void SearchEngineDuplicateFinder::waitForFinished()
{
    const QList<QPointer<DuplicateFinderJob>> jobs = m_runningJobs;
    for (const QPointer<DuplicateFinderJob> &job : jobs) {
        if (job)
            job->cancel();
    }
}

QList<Document::Pointer> SearchEngineDuplicateFinder::duplicatesOf(const Document::Pointer &)
{
    return {};
}

void SearchEngineDuplicateFinder::searchFinished(DuplicateFinderJob *job)
{
    m_runningJobs.removeAll(job);
    m_runningJobs.removeAll(nullptr);
}
