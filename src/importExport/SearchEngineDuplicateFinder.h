#pragma once

#include <data/records/Document.h>
#include <data/search/SearchParameters.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVector>

class DataStore;
class DuplicateFinderJob;
class SearchEngine;

// Finds, for each given document, the library documents that may be the same work: the
// full-text engine proposes the documents holding every significant title word, and those with
// a close title, a compatible year and shared author surnames are kept. GUI thread.
class SearchEngineDuplicateFinder : public QObject
{
    Q_OBJECT
public:
    struct DuplicateResult
    {
        Document::Pointer document;
        // Library documents, in the engine's ranking order; empty when none.
        QList<Document::Pointer> candidates;
    };

    // Engine and store are not owned and may be null or go away first: a document is then
    // checked without candidates.
    SearchEngineDuplicateFinder(SearchEngine *engine, DataStore *store, QObject *parent = nullptr);
    ~SearchEngineDuplicateFinder() override;

    SearchEngine *searchEngine() const;
    // A new search over the documents, not started yet; the caller owns it and deletes it after
    // its finished().
    DuplicateFinderJob *findDuplicates(const QList<Document::Pointer> &documents);
    // Cancels every running search; does not wait.
    void waitForFinished();

    // 1 when the titles are close, the years compatible and the author surnames shared, else 0.
    static double similarity(const Document::Pointer &first, const Document::Pointer &second);
    // One condition with every significant title word; for a title without two, one with all
    // its words in the title field; for a title without words, one with the words of the
    // citation key (searched in the key field); none without either.
    static QList<SearchParameters> duplicateCandidatesQuery(const Document::Pointer &document);
    // Candidates found by their citation key are duplicates only with the very same key, in
    // any letter case as for bibtex; false when the first has no key.
    static bool sameCitationKey(const Document::Pointer &first, const Document::Pointer &second);

protected:
    // The candidates of a document when there is no engine to ask: none here.
    virtual QList<Document::Pointer> duplicatesOf(const Document::Pointer &document);

private:
    friend class DuplicateFinderJob;
    // The letters and digits of the key, each run of others made one blank.
    static QString citationKeyWords(const Document::Pointer &document);
    void duplicateSearchFinished(DuplicateFinderJob *job);

    QPointer<SearchEngine> m_engine;
    QPointer<DataStore> m_store;
    QList<QPointer<DuplicateFinderJob>> m_runningJobs;
};
