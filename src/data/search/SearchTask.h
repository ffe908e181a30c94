#pragma once

#include "SqliteSearchEngine.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <atomic>

class IndexTermIterator;
class SimilarTermFinder;
class SqliteSearchJob;

// One search of a SqliteSearchJob on the engine's task thread: documents, then pages, then,
// when nothing was found, spelling replacements. Everything reaches the job as queued calls,
// finish() last.
class SqliteSearchEngine::SearchTask final : public Task
{
public:
    SearchTask(SqliteSearchIndex *documentIndex, SqliteFullTextIndex *pageIndex,
        const QList<SearchParameters> &query, QFlags<SearchEngine::SearchFlag> flags,
        SqliteSearchJob *job);
    // A file read queued before the search. When one of them did not complete (and was not
    // canceled), the index misses documents that the engine's next pass takes from the store:
    // the search does not run, and its job queues it again behind that pass.
    void addStoredRead(const QSharedPointer<const IndexStoredDocumentsTask> &read);
    void run() override;
    void finish() override;

    // True once finish() has queued its call: the job may go away afterwards.
    bool isFinishSent() const { return m_finishSent; }

    void searchDocuments();
    void searchPages();
    void spellCheckQuery();
    static QHash<QString, QString> spellCheckTerms(
        SimilarTermFinder *finder, IndexTermIterator *terms, const QStringList &words);

private:
    SqliteSearchIndex *m_documentIndex;
    SqliteFullTextIndex *m_pageIndex;
    QList<SearchParameters> m_query;
    QFlags<SearchEngine::SearchFlag> m_flags;
    SqliteSearchJob *m_job; // waits in its destructor until finish() was sent
    QElapsedTimer m_deliveryClock;
    int m_deliveryInterval = 40;
    int m_matchCount = 0;
    QList<QSharedPointer<const IndexStoredDocumentsTask>> m_storedReads;
    bool m_restart = false;
    std::atomic<bool> m_finishSent { false };
};
