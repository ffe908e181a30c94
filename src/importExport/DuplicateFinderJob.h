#pragma once

#include "SearchEngineDuplicateFinder.h"

#include <shared/WorkerJob.h>

#include <QPointer>
#include <QVector>

class SearchJob;
class SearchResult;

// One duplicate search of a SearchEngineDuplicateFinder: one document after another, one
// engine search at a time. GUI thread: start() returns at once and finished() follows from the
// event loop, except for an empty list, which finishes inside start(). cancel() ends the job
// (finished() comes queued) with the results so far.
class DuplicateFinderJob : public WorkerJob
{
    Q_OBJECT
public:
    DuplicateFinderJob(SearchEngine *engine, DataStore *store,
        const QList<Document::Pointer> &documents, QObject *parent = nullptr);
    ~DuplicateFinderJob() override;

    void start();
    // One result per checked document, in the order of the list.
    QVector<SearchEngineDuplicateFinder::DuplicateResult> results() const { return m_results; }
    // The search's hits that pass the similarity test, and hold the document's citation key
    // when the search was by key; never the document itself.
    QList<Document::Pointer> filterCandidates(
        const Document::Pointer &document, const SearchResult &result) const;
    void addResult(const SearchEngineDuplicateFinder::DuplicateResult &result);

public Q_SLOTS:
    void run() override;

private:
    friend class SearchEngineDuplicateFinder;
    void candidateSearchFinished(SearchJob *search);
    void finish();

    QPointer<SearchEngine> m_engine;
    QPointer<DataStore> m_store;
    QPointer<SearchEngineDuplicateFinder> m_finder;
    QList<Document::Pointer> m_documents;
    QVector<SearchEngineDuplicateFinder::DuplicateResult> m_results;
    QPointer<SearchJob> m_search;
    bool m_started = false;
    bool m_finished = false;
};
