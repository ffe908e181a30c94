#pragma once

#include "SearchEngine.h"

#include <shared/Task.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <memory>

class DataStore;
class DocumentSearchParser;
class FullTextCache;
class IndexTermIterator;
class IndexingQueue;
class QIODevice;
class SearchJob;
class SimilarTermFinder;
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
    class SearchTask;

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

    // Queues the search task of a job; an interrupted file task is queued again for later.
    Task::Pointer startSearch(
        SearchJob *job, const QList<SearchParameters> &query, QFlags<SearchEngine::SearchFlag> flags);

    // Cancels the task thread and waits for it to end.
    void stop();
    void clearIndex();
    // Detaches from the index files, deletes them and attaches again to new, empty ones: the
    // next update indexes the whole library anew.
    void repairIndex();

    SqliteSearchIndex *documentIndex() const { return m_documentIndex.get(); }
    SqliteFullTextIndex *pageIndex() const { return m_pageIndex.get(); }

public Q_SLOTS:
    void updateIndex();

private Q_SLOTS:
    void taskQueued(Task::Pointer task);
    void taskFinished(Task::Pointer task);

private:
    void stopTaskThread();
    void attachIndexes();
    void detachIndexes();
    static bool isIndexTask(const Task::Pointer &task);

    DataStore *m_dataStore = nullptr;
    std::unique_ptr<SqliteSearchIndex> m_documentIndex;
    std::unique_ptr<SqliteFullTextIndex> m_pageIndex;
    UpdateTimer *m_updateTimer = nullptr; // a child
    std::unique_ptr<IndexingQueue, void (*)(IndexingQueue *)> m_indexingQueue;
    TaskThread *m_taskThread = nullptr; // a child
    std::unique_ptr<FullTextCache> m_cache;
    QDateTime m_lastIndexTime;
    bool m_fileCheckPending = false;
    int m_pendingIndexTasks = 0;
    int m_completedIndexTasks = 0;
};

// Writes one document's fields into the documents index, or removes the document when no
// fields are given. A non-null time moves the index token once the document is written.
class SqliteSearchEngine::IndexDocumentTask final : public Task
{
public:
    IndexDocumentTask(SqliteSearchIndex *index, const QString &documentId,
        const QHash<Document::Field, QVariant> &fields, const QDateTime &modified);
    void run() override;

    QString documentId() const { return m_documentId; }
    QDateTime modified() const { return m_modified; }

private:
    SqliteSearchIndex *m_index;
    QString m_documentId;
    QHash<Document::Field, QVariant> m_fields;
    QDateTime m_modified;
};

// Indexes the text of every page of one attached file, from the page-text cache or freshly
// extracted. A cancelled extraction is neither cached nor indexed: the file keeps its old
// state and is queued again by the engine.
class SqliteSearchEngine::IndexFileTask final : public Task
{
public:
    IndexFileTask(SqliteFullTextIndex *index, const QString &path, FullTextCache *cache);
    void run() override;

    QString filePath() const { return m_path; }

private:
    // Empty when the file has no extractable text; nullopt when the extraction was cancelled.
    std::optional<QVector<QString>> extractText(QIODevice *file);

    SqliteFullTextIndex *m_index;
    QString m_path;
    FullTextCache *m_cache;
};

// Drops files that the library no longer has from the pages index and reports the known files
// whose index entry is older than the file.
class CheckFilesIndexedTask final : public QObject, public Task
{
    Q_OBJECT
public:
    CheckFilesIndexedTask(SqliteFullTextIndex *index, const QSet<QString> &files);
    void run() override;

Q_SIGNALS:
    void filesNeedIndexing(QStringList filePaths);

private:
    SqliteFullTextIndex *m_index;
    QSet<QString> m_files;
};

// One search of a SqliteSearchJob on the engine's task thread: documents, then pages, then,
// when nothing was found, spelling replacements. Everything reaches the job as queued calls.
class SqliteSearchEngine::SearchTask final : public Task
{
public:
    SearchTask(SqliteSearchIndex *documentIndex, SqliteFullTextIndex *pageIndex,
        const QList<SearchParameters> &query, QFlags<SearchEngine::SearchFlag> flags,
        SearchJob *job);
    void run() override;
    void finish() override;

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
    QPointer<SearchJob> m_job;
    QTime m_deliveryClock;
    int m_deliveryInterval = 40;
    int m_matchCount = 0;
};
