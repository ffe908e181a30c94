#pragma once

#include "SearchEngine.h"

#include <shared/Task.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVector>

#include <memory>

class DataStore;
class DocumentSearchParser;
class FullTextCache;
class IndexingQueue;
class SearchJob;
class SqliteSearchJob;
class SqliteFullTextIndex;
class SqliteSearchIndex;
class TaskThread;
class UpdateTimer;

// The library's search engine: two full-text indexes in the library's profile data directory,
// "search-index.sqlite" for the document fields and "pages-index.sqlite" for the text of
// attached files, kept in step with the data store. Index and search tasks run one at a time
// on the engine's task thread; a search runs after the document changes queued before it and
// ahead of waiting files.
class SqliteSearchEngine final : public SearchEngine
{
    Q_OBJECT
public:
    class IndexDocumentTask;
    class IndexFileTask;
    class IndexStoredDocumentsTask;
    class IndexTokenTask;
    class SearchTask;

    // From this many changed documents of a library file on, a pass reads them from the file
    // on the task thread instead of taking them from the store on this one.
    static constexpr int LargePassDocuments = 500;

    // Pages of files whose extraction gave way to a search, by content hash, so that the next
    // attempt goes on after them instead of starting over. Used by the file tasks only.
    class PartialTexts
    {
    public:
        QVector<QString> take(const QString &hash);
        void keep(const QString &hash, const QVector<QString> &pages);

    private:
        QMutex m_lock;
        QHash<QString, QVector<QString>> m_pages;
    };

    explicit SqliteSearchEngine(QObject *parent = nullptr);
    ~SqliteSearchEngine() override;

    // Attaches the engine to a library (or to none): stops the task thread, replaces queue,
    // indexes and cache, and starts the thread again.
    void setDataStore(DataStore *store);
    DataStore *dataStore() const { return m_dataStore; }
    TaskThread *taskThread() const { return m_taskThread; }

    void cancel() override;
    void setupQueryParser(DocumentSearchParser *parser) override;
    SearchJob *createSearchJob(
        const QList<SearchParameters> &query, QFlags<SearchEngine::SearchFlag> flags) override;
    // After cancel(): waits until the task thread has ended, having completed its tasks
    // without running them. A live engine's canceled searches stop at their next batch.
    void waitForJobWork() override;

    // Queues the search task of a job. A file being indexed gives way at its next page and is
    // queued again; the pages it has read are kept for the next attempt.
    Task::Pointer startSearch(SqliteSearchJob *job, const QList<SearchParameters> &query,
        QFlags<SearchEngine::SearchFlag> flags);

    // Cancels the task thread and waits for it to end.
    void stop();
    void clearIndex();
    // Detaches from the index files, deletes them and attaches again to new, empty ones: the
    // next update indexes the whole library anew. False when a file could not be deleted.
    [[nodiscard]] bool repairIndex() override;
    Document::Pointer documentForKey(const QString &key) const override;

    SqliteSearchIndex *documentIndex() const { return m_documentIndex.get(); }
    SqliteFullTextIndex *pageIndex() const { return m_pageIndex.get(); }
    IndexingQueue *indexingQueue() const { return m_indexingQueue; }
    // Whether changes wait in the queue or index tasks and file checks are still to run.
    bool isIndexing() const;
    // The directory of the page-text cache; by default below the cache location.
    void setCacheDirectory(const QString &path);
    // The time a pass the engine starts by itself may take on this thread to hand changed
    // documents to the index before it leaves the rest to the next turn; 0 hands over one.
    void setPassSliceMilliseconds(int milliseconds) { m_passSliceMilliseconds = milliseconds; }

public Q_SLOTS:
    // Hands every change to the index at once: what a search that asked for an index up to
    // date then finds includes them.
    void updateIndex();

private Q_SLOTS:
    void taskQueued(Task::Pointer task);
    void taskFinished(Task::Pointer task);

private:
    // A whole pass, or with bounded a pass that hands over the documents of one slice and puts
    // the rest back into the queue for the next turn.
    void update(bool bounded);
    void updateInSlices();
    // Hands the pass's batch of documents to the task thread.
    void queuePassBatch();
    void stopTaskThread();
    // The library's file when the store keeps it in one; empty otherwise.
    QString libraryFilePath() const;
    // Whether the pass's documents can be read from the library file; commits what the store
    // still holds in its open transaction.
    bool canReadLibraryFile();
    // ids: only these documents; all of those modified after since when empty.
    Task::Pointer queueStoredDocuments(qint64 since, const QSet<QString> &ids);
    void storedDocumentsFinished(const IndexStoredDocumentsTask *read);
    void storedDocumentsProgress(int written, int total);
    bool isStoredRead(const Task *task) const;
    void emitIndexingProgress();
    void attachIndexes();
    void detachIndexes();
    Task::Pointer createFileCheck() const;
    void queueFileCheck(const Task::Pointer &check);
    bool startCatchUp();
    static bool isIndexTask(const Task::Pointer &task);
    static int indexTaskDocuments(const Task::Pointer &task);
    static bool isSearchTask(const Task::Pointer &task);

    DataStore *m_dataStore = nullptr;
    std::unique_ptr<SqliteSearchIndex> m_documentIndex;
    std::unique_ptr<SqliteFullTextIndex> m_pageIndex;
    UpdateTimer *m_updateTimer = nullptr; // a child
    IndexingQueue *m_indexingQueue = nullptr; // a child, replaced with the store
    TaskThread *m_taskThread = nullptr; // a child
    std::unique_ptr<FullTextCache> m_cache;
    QString m_cacheDirectory;
    PartialTexts m_partialTexts;
    QDateTime m_lastIndexTime;
    // Counts the library's catch-up reads: one answering after a newer started, or after the
    // store was replaced, is dropped.
    int m_catchUpGeneration = 0;
    bool m_catchUpRunning = false;
    // Set when the library file could not be read beside the window: the documents then come
    // from the store until another library or index is attached.
    bool m_storedReadFailed = false;
    QList<Task::Pointer> m_storedReads; // the file reads queued and not yet finished
    int m_storedWritten = 0; // of the read that reported last
    int m_storedTotal = 0;
    bool m_fileCheckPending = false;
    Task::Pointer m_fileCheck; // the slice of the file check queued last; null when none is
    int m_pendingIndexTasks = 0;
    int m_completedIndexTasks = 0;
    int m_busyTasks = 0; // index tasks, token tasks and file checks not yet finished
    int m_passSliceMilliseconds = 8;
    bool m_passSliceScheduled = false;
    // The documents the slices of a pass handed over before its last, and the newest of them.
    int m_slicedPassDocuments = 0;
    QDateTime m_slicedPassNewest;
    // The documents of the pass taken from the store and not yet handed to the thread.
    struct PassBatch;
    std::unique_ptr<PassBatch> m_passBatch;
};
