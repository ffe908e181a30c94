#pragma once

#include "SqliteSearchEngine.h"

#include <data/records/Document.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>

// Writes documents' fields into the documents index, and removes those given no fields, as one
// batch: the documents a pass takes from the store, a full-text segment for them all instead of
// one each. The index token is left alone: IndexTokenTask moves it once the whole pass has been
// written.
class SqliteSearchEngine::IndexDocumentTask final : public Task
{
public:
    struct Entry
    {
        QString documentId;
        QHash<Document::Field, QVariant> fields; // none: the document is removed
    };

    IndexDocumentTask(SqliteSearchIndex *index, const QString &documentId,
        const QHash<Document::Field, QVariant> &fields, const QDateTime &modified);
    // Each document once.
    IndexDocumentTask(SqliteSearchIndex *index, QList<Entry> entries);
    void run() override;

    int documentCount() const { return int(m_entries.size()); }

private:
    SqliteSearchIndex *m_index;
    QList<Entry> m_entries;
};

// Writes the documents of a library file into the documents index, read on a connection of its
// own a slice at a time: a pass over many documents would hold the window for seconds if they
// were taken from the store one by one. Reads the documents modified after a time, or only
// those of a list of ids. A read that fails leaves the task incomplete; the engine then takes
// the pass's documents from the store instead.
class SqliteSearchEngine::IndexStoredDocumentsTask final : public Task
{
public:
    static constexpr int DocumentsPerSlice = 500;
    // Called on the task thread after each slice: the documents written so far and in all.
    using Progress = std::function<void(int written, int total)>;

    // since: seconds since the epoch; 0 reads every document. The task is queued when it is
    // made: the newest time it records stays below that second.
    IndexStoredDocumentsTask(SqliteSearchIndex *index, const QString &libraryPath, qint64 since);
    // Only these documents (by id), of those modified after the time; before it is queued.
    void setDocumentIds(const QSet<QString> &documentIds);
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void run() override;

    qint64 since() const { return m_since; }
    bool isFiltered() const { return m_filtered; }
    QSet<QString> documentIds() const { return m_documentIds; }
    // Valid once the task has finished.
    bool isComplete() const { return m_complete; }
    QDateTime newestModified() const { return m_newestModified; }
    int documentCount() const { return m_documentCount; }

private:
    bool indexDocuments();

    SqliteSearchIndex *m_index;
    QString m_libraryPath;
    qint64 m_since;
    QSet<QString> m_documentIds;
    bool m_filtered = false;
    QDateTime m_queuedAt;
    Progress m_progress;
    std::atomic<bool> m_complete { false };
    QDateTime m_newestModified;
    int m_documentCount = 0;
};

// The last task of an update pass: commits the documents written and then records the newest
// modification time of the pass as the index token. A pass cut short (the thread cancelled,
// the program ended) never gets here, so the next start reads its documents again. After a
// pass of at least MergeAfterDocuments documents (the first over a large library, a large
// import) it then merges the index's segments, which makes every later search faster.
class SqliteSearchEngine::IndexTokenTask final : public Task
{
public:
    static constexpr int MergeAfterDocuments = 2000;

    // documentCount: the documents written or removed by the pass.
    IndexTokenTask(
        SqliteSearchIndex *index, const QDateTime &newestModified, int documentCount = 0);
    // The pass's documents read from the library file, counted in once that task has run. The
    // token stays where it was when that read did not complete.
    void setStoredDocuments(const QSharedPointer<const IndexStoredDocumentsTask> &read);
    // A read of an earlier pass, queued before this task and not finished when it was queued.
    // The token stays where it was when that read did not complete either.
    void addEarlierRead(const QSharedPointer<const IndexStoredDocumentsTask> &read);
    void run() override;

private:
    SqliteSearchIndex *m_index;
    QSharedPointer<const IndexStoredDocumentsTask> m_storedDocuments;
    QList<QSharedPointer<const IndexStoredDocumentsTask>> m_earlierReads;
    QDateTime m_newestModified;
    int m_documentCount;
};
