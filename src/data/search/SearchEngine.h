#pragma once

#include "SearchParameters.h"

#include <data/records/Document.h>

#include <QFlags>
#include <QList>
#include <QObject>

class DocumentSearchParser;
class SearchJob;

// Runs library searches as jobs, without saying how. Implementations create the jobs; the
// engine keeps the ones whose finished() has not arrived yet, on the GUI thread.
class SearchEngine : public QObject
{
    Q_OBJECT
public:
    // 0x04, 0x08, 0x10 and 0x40 are reserved: callers may pass them, nothing reads them.
    enum SearchFlag {
        NoSearchFlags = 0x00,
        SearchDocuments = 0x01, // the index of document fields
        SearchPages = 0x02, // the index of the pages of attached files
        SpellCheck = 0x20, // when nothing was found, suggest replacement words
        UpdateIndexFirst = 0x80, // bring the index up to date before the job is created
        // The caller shows rows of its own until the full result comes: no whole-word matches
        // ahead of a short prefix's.
        NoEarlyMatches = 0x100,
    };
    Q_DECLARE_FLAGS(SearchFlags, SearchFlag)
    Q_FLAG(SearchFlags)

    explicit SearchEngine(QObject *parent = nullptr);
    ~SearchEngine() override;

    // A new job, not started: the caller connects to it, calls start() and deletes it
    // (deleteLater) when done. Null once the engine is canceled or when it makes no job.
    SearchJob *asyncSearch(const QList<SearchParameters> &query, SearchFlags flags);
    // Cancels the jobs whose finished() has not arrived yet and lets go of them, then waits,
    // without turning the event loop, for the work the engine still does for them
    // (waitForJobWork()). Their finished() still comes through the event loop, but no
    // searchFinished() follows for them. For shutdown; call on the GUI thread.
    void waitForFinished();
    // For good: later searches are refused. Implementations also stop their running work.
    virtual void cancel();
    bool isCanceled() const { return m_canceled; }
    // Adjusts a parser before it parses a query for this engine; this one leaves it as it is.
    virtual void setupQueryParser(DocumentSearchParser *parser);
    // Lets go of the indexes, deletes them and starts new, empty ones ("Repair" after a failed
    // search). False when that failed or the engine keeps no index; this one keeps none.
    [[nodiscard]] virtual bool repairIndex();
    // The library document that a result key names; null when the engine searches no library.
    virtual Document::Pointer documentForKey(const QString &key) const;

Q_SIGNALS:
    void indexingProgressChanged(int completedSteps, int totalSteps);
    void searchFinished(SearchJob *job);

protected:
    // A new job for the query, or null.
    virtual SearchJob *createSearchJob(const QList<SearchParameters> &query, SearchFlags flags) = 0;
    // Blocks until no work for the canceled jobs runs any more; this engine runs none itself.
    virtual void waitForJobWork();

private:
    void jobFinished(SearchJob *job);

    bool m_canceled = false;
    QList<SearchJob *> m_runningJobs;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SearchEngine::SearchFlags)
