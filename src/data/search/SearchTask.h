#pragma once

#include "SqliteSearchEngine.h"

#include <shared/SearchParser.h>

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

class QSemaphore;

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
    // The pages of one MATCH text; a file already seen is not delivered again.
    void searchPagesMatching(const QString &match, QSet<int> *filesSeen, bool *delivered);
    // An index that could not be read: the job tells the user so, after the matches sent.
    void reportFailure(const QString &failure);
    void spellCheckQuery();
    // The query with each included word prefix of at most ShortPrefixLength letters searched
    // as the whole word ("de*" as "de"), which finds a part of the prefix's documents from one
    // list of the index where the prefix merges the lists of every word it begins. Empty when
    // the query has no such prefix, or keeps one that is excluded.
    static constexpr int ShortPrefixLength = 4;
    static std::optional<SearchParser::OrQuery> wholeWordQuery(const SearchParser::OrQuery &query);
    // Whether the index holds the word, in any letter case.
    static bool isIndexedTerm(IndexTermIterator *terms, const QString &word);
    static QHash<QString, QString> spellCheckTerms(
        SimilarTermFinder *finder, IndexTermIterator *terms, const QStringList &words);

private:
    // Waits until the job has taken all but one of the deliveries queued to it, or the task is
    // canceled, or a second has passed; true when the delivery that follows holds a slot.
    bool waitForDeliverySlot();
    // Queues the call on the job's thread, with the slot waitForDeliverySlot() gave it.
    template <typename F> void deliver(F &&call, bool holdsSlot);
    // Reads the matches of one query into the job. An early read hands over at most a few
    // matches, as a foretaste of the full query's that the job replaces when they come, and
    // leaves the match count alone.
    enum class DocumentRead { Early, Full };
    void readDocumentMatches(const SearchParser::OrQuery &query, DocumentRead read);

    SqliteSearchIndex *m_documentIndex;
    SqliteFullTextIndex *m_pageIndex;
    QList<SearchParameters> m_query;
    QFlags<SearchEngine::SearchFlag> m_flags;
    SqliteSearchJob *m_job; // waits in its destructor until finish() was sent
    QElapsedTimer m_deliveryClock;
    int m_deliveryInterval = 40;
    // Deliveries the job has not taken yet are few: the window takes each in a turn of its
    // event loop of its own, where many queued at once would all be taken in one long turn.
    // Shared with the deliveries on their way.
    std::shared_ptr<QSemaphore> m_deliverySlots;
    int m_matchCount = 0;
    QList<QSharedPointer<const IndexStoredDocumentsTask>> m_storedReads;
    bool m_restart = false;
    std::atomic<bool> m_finishSent { false };
};
