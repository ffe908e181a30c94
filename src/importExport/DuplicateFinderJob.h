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
// (finished() comes queued) with the results so far. The engine answers a search once the
// documents queued for its index before it are in: until the first answer, the documents the
// index takes in count among the job's steps, so that a long wait behind the index shows.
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
    void indexingProgressed(int completed, int total);
    void reportProgress();
    void finish();

    QPointer<SearchEngine> m_engine;
    QPointer<DataStore> m_store;
    QPointer<SearchEngineDuplicateFinder> m_finder;
    QList<Document::Pointer> m_documents;
    QVector<SearchEngineDuplicateFinder::DuplicateResult> m_results;
    QPointer<SearchJob> m_search;
    // The documents the index took in, and was to take in, while the job waited for its first
    // answer; a pass that ends and another that begins count one after the other.
    int m_indexedBefore = 0;
    int m_passIndexed = 0;
    int m_passToIndex = 0;
    bool m_started = false;
    bool m_finished = false;
};
