#pragma once

#include "SearchJob.h"
#include "SqliteSearchEngine.h"

#include <shared/Task.h>
#include <textExtraction/SqliteSearchIndex.h>

#include <QElapsedTimer>
#include <QHash>
#include <QMetaType>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>

// The search job of the SQLite engine. Lives on the GUI thread; its search task runs on the
// engine's task thread and hands back document matches, page matches and spelling
// replacements as queued calls, which grow the published result.
class SqliteSearchJob final : public SearchJob
{
    Q_OBJECT
public:
    struct PageMatch
    {
        QString fileHash;
        int pageNumber = 0;
        QString snippet;
    };

    SqliteSearchJob(SqliteSearchEngine *engine, const QList<SearchParameters> &query,
        QFlags<SearchEngine::SearchFlag> flags);
    ~SqliteSearchJob() override;

    void run() override;
    void start() override;
    // Blocks until this job's search task has run and finish() has arrived; other tasks of the
    // engine (file extractions) are not waited for.
    void wait() override;

    static int fieldScore(Document::Field field);
    // Whether the document holds the whole tag and keyword values that the alternative's quoted
    // terms of those fields ask for, as the job checks the index's matches; true where it asks
    // for none.
    static bool holdsWholeValues(const SearchParameters &parameters, const Document &document);
    // The most entries one part that the job publishes holds; tests set fewer. Returns the
    // number before.
    static int setMostEntriesPublishedAtOnce(int count);
    // The weights above 1 by index field name: the fields a document's score is looked for in.
    static QHash<QString, int> indexFieldWeights();

public Q_SLOTS:
    void finish();

protected Q_SLOTS:
    void cancelQuery() override;

private Q_SLOTS:
    void addPageResults(const QVector<SqliteSearchJob::PageMatch> &matches);
    void spellCheckResult(const QHash<QString, QString> &replacements);
    // The index could not be read: the result says why, so that it does not pass for a search
    // that found nothing.
    void fail(const QString &reason);

private:
    friend class SqliteSearchEngine::SearchTask;

    // Publishes the result at once the first time, then after 100 ms, and after twice the
    // last wait each time up to half a second, and at the end, as a part that holds the entries
    // changed since the last one: where a result is shown, each publication costs a pass over
    // the rows, so that a result that grows long is published seldom. A part is published
    // before its time once it holds 10,000 entries, and from then on twice as many as the
    // part before it, up to 40,000, so that the rows keep growing while a long result comes in.
    void publish();
    void publishNow();
    // Publishes the parts made ready, one in the turn and more while the turn is short, and
    // the rest in the next turns: a part's merge into a result of most of a large library
    // costs a look-up and often fresh memory for each of its entries. The calls deferred behind
    // them run in a later turn.
    void publishReadyParts();
    // Ends the current part where it holds the most entries one publication takes.
    void closePartIfFull();
    // The entries changed since the last publication, in every part not yet published.
    qsizetype unpublishedCount() const;
    // The entries of the result as it stands, published or not.
    qsizetype heldCount() const;
    // Makes room in the part being made for this many entries.
    void reserveUnpublished(int count);
    // Ends the current part where it lists entries: the entries they are then changed in come
    // in a later part.
    void closePartIfListing();
    // Queues document matches to be taken. Early ones are matches of a narrower query that
    // come before the full query's: published as they are, replaced by the full query's entry
    // of the same document when it comes, and taken out of the result when the full query's
    // matches have all come without it.
    void appendWaiting(const QVector<SqliteSearchIndex::DocumentMatch> &matches, bool early);
    // The task's search gives at most this many document matches: room is made for them where
    // they are many.
    void expectMatches(qsizetype count);
    // Makes room for all the matches expected once the entries to hold are many.
    void makeRoom(qsizetype entries);
    void dropUnconfirmedEarlyResults();
    // Takes the document matches handed over for a slice of time, and goes on in the next
    // turn: looking up the documents of a delivery of hundreds can take longer than the window
    // may stand still on a busy machine.
    void takeWaitingMatches();
    // The time a slice of taking matches takes at most.
    static constexpr int MatchSliceMs = 8;
    // Queues the call behind the document matches still waiting and the parts still to be
    // published, if any: page matches, spelling suggestions and the end come after them. False
    // when it may run now.
    bool deferBehindMatches(std::function<void()> call);
    // Runs the calls deferred, once no match waits and no part is left to publish.
    void runDeferredCalls();
    // Queues the search again, behind an update pass: called when a file read queued before it
    // failed and the engine takes the read's documents from the store instead.
    void restart();
    // The key's entry as the result stands now, published or not; null when there is none.
    const SearchResult::MatchInfo *currentMatch(const QString &id) const;
    // Copies the key's published entry into the unpublished part, where it is then changed;
    // nothing when the part holds the key already or took it back.
    void takeIntoUnpublished(const QString &id);

    // Gone when the window that owned the engine closed before this job was deleted.
    QPointer<SqliteSearchEngine> m_engine;
    Task::Pointer m_searchTask;
    QHash<QString, QString> m_suggestedReplacements;
    QString m_failure;
    // Makes the field matches of the entries when their rows are shown.
    std::shared_ptr<const SearchResult::FieldMatcher> m_fieldMatcher;
    // The entries that changed since the last publication, and the keys taken back: the
    // result as it stands is the published one with this part merged in. Only the published
    // result holds every entry, so that a result of most of a large library is not kept
    // twice, and a publication costs no pass over it.
    SearchResult m_unpublished;
    // The parts that came before m_unpublished, oldest first, each holding at most the entries
    // of one publication; the first m_readyParts of them are due and published turn by turn.
    QList<SearchResult> m_closedParts;
    qsizetype m_readyParts = 0;
    QTimer *m_partTimer; // a child
    bool m_finished = false;
    bool m_published = false;
    // The search runs again (restart()): its matches may have entries of the run before.
    bool m_runAgain = false;
    QElapsedTimer m_sincePublished;
    int m_publishInterval = 0; // ms; 0 until the first publication
    int m_mostEntriesPerPart = 10000;
    QTimer *m_publishTimer; // a child
    qsizetype m_expectedMatches = 0;
    QVector<SqliteSearchIndex::DocumentMatch> m_waitingMatches;
    qsizetype m_nextWaitingMatch = 0;
    // The waiting matches before this one are early ones: they all come before the first full.
    qsizetype m_earlyWaitingEnd = 0;
    // Documents published from early matches whose full entry has not come yet.
    QSet<QString> m_earlyIds;
    QList<std::function<void()>> m_callsBehindMatches;
    QTimer *m_matchTimer; // a child
    // Since the last slice of taking matches began.
    QElapsedTimer m_sliceClock;
};

Q_DECLARE_METATYPE(SqliteSearchJob::PageMatch)
