#include "IndexDocumentTask.h"

#include "DocumentSearchUtils.h"

#include <data/store/DocumentMapper.h>
#include <shared/DateUtils.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <textExtraction/SqliteSearchIndex.h>

#include <QFuture>
#include <QList>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

SqliteSearchEngine::IndexDocumentTask::IndexDocumentTask(SqliteSearchIndex *index,
    const QString &documentId, const QHash<Document::Field, QVariant> &fields, const QDateTime &)
    : IndexDocumentTask(index, { Entry { documentId, fields } })
{
}

SqliteSearchEngine::IndexDocumentTask::IndexDocumentTask(
    SqliteSearchIndex *index, QList<Entry> entries)
    : m_index(index)
    , m_entries(std::move(entries))
{
}

void SqliteSearchEngine::IndexDocumentTask::run()
{
    QList<SqliteSearchIndex::IndexDocument> documents;
    QStringList removed;
    documents.reserve(m_entries.size());
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.fields.isEmpty()) {
            removed.append(entry.documentId);
            continue;
        }
        SqliteSearchIndex::IndexDocument document;
        document.id = entry.documentId;
        DocumentSearchUtils::addFields(&document, entry.fields);
        documents.append(std::move(document));
    }
    m_index->index(documents, removed);
}

SqliteSearchEngine::IndexStoredDocumentsTask::IndexStoredDocumentsTask(
    SqliteSearchIndex *index, const QString &libraryPath, qint64 since)
    : m_index(index)
    , m_libraryPath(libraryPath)
    , m_since(since)
    , m_queuedAt(QDateTime::currentDateTimeUtc())
{
}

void SqliteSearchEngine::IndexStoredDocumentsTask::setDocumentIds(const QSet<QString> &documentIds)
{
    m_documentIds = documentIds;
    m_filtered = true;
}

void SqliteSearchEngine::IndexStoredDocumentsTask::run()
{
    m_complete = indexDocuments() && !isCanceled();
}

bool SqliteSearchEngine::IndexStoredDocumentsTask::indexDocuments()
{
    SqliteDatabase database;
    if (!database.open(m_libraryPath, SqliteDatabase::ReadOnly | SqliteDatabase::NoMutex))
        return false;
    // The documents to read, in the order of their row ids, so that each slice is one range.
    QList<std::pair<int, QString>> rows;
    {
        SqlQuery query(&database);
        if (!query.prepare(u"SELECT id, uuid FROM Documents WHERE :since = 0 OR modified > :since "
                           "ORDER BY id"_s))
            return false;
        query.bindValue(":since", m_since);
        if (!query.exec())
            return false;
        while (query.next()) {
            QString id = query.value(1).toString();
            if (!m_filtered || m_documentIds.contains(id))
                rows.append({ query.value(0).toInt(), std::move(id) });
        }
        // A step that failed part-way (a lock, an I/O error) ended the list early.
        if (query.stepFailed())
            return false;
    }
    // An edit made after the read was queued may wait for a pass of its own, which a quit can
    // cut short: the token must not pass it. Edits within the second of queueing may carry
    // that second, so the newest time stays below it.
    const QDateTime latest = QDateTime::fromSecsSinceEpoch(
        DateUtils::dateTimeToUnixTimestamp(m_queuedAt) - 1, Qt::UTC);

    // A slice is read and made into index documents on a worker while the slice before it is
    // written: reading takes less than half as long as writing, and the two would otherwise
    // take turns on this thread. Only one read runs at a time, so the connection is never used
    // by two threads.
    struct Slice
    {
        QList<SqliteSearchIndex::IndexDocument> documents;
        QDateTime newestModified;
        bool complete = false;
    };
    DocumentMapper reader(&database, nullptr);
    const auto readSlice = [&rows, &reader](qsizetype first) {
        Slice slice;
        const qsizetype end = std::min<qsizetype>(first + DocumentsPerSlice, rows.size());
        // The range may hold documents that the pass does not want: they are passed over.
        QSet<QString> wanted;
        for (qsizetype i = first; i < end; ++i)
            wanted.insert(rows.at(i).second);
        const QList<QSharedPointer<Document>> documents = reader.fetchDocuments(
            { rows.at(first).first, rows.at(end - 1).first }, &slice.complete);
        if (!slice.complete)
            return slice;
        slice.documents.reserve(wanted.size());
        for (const QSharedPointer<Document> &document : documents) {
            QString id = document->uuid();
            if (!wanted.contains(id))
                continue;
            SqliteSearchIndex::IndexDocument indexed;
            indexed.id = std::move(id);
            DocumentSearchUtils::addFields(&indexed, document->fields());
            slice.documents.append(std::move(indexed));
            const QDateTime modified = document->fieldValue<QDateTime>(Document::ModifiedField);
            if (modified.isValid()
                && (slice.newestModified.isNull() || modified > slice.newestModified))
                slice.newestModified = modified;
        }
        return slice;
    };
    // Destroyed first, so that it waits for a read still under way before what the read uses.
    QThreadPool readers;
    readers.setMaxThreadCount(1);
    const auto readLater = [&](qsizetype first) {
        return QtConcurrent::run(&readers, [&readSlice, first] { return readSlice(first); });
    };

    const int total = int(rows.size());
    QFuture<Slice> next;
    if (!rows.isEmpty())
        next = readLater(0);
    for (qsizetype first = 0; first < rows.size(); first += DocumentsPerSlice) {
        if (isCanceled())
            return false;
        const qsizetype end = std::min<qsizetype>(first + DocumentsPerSlice, rows.size());
        Slice slice = next.takeResult();
        if (!slice.complete)
            return false;
        if (end < rows.size())
            next = readLater(end);
        // A slice at a time: the documents the index holds cost no more than new ones then.
        m_index->index(slice.documents);
        m_documentCount += int(slice.documents.size());
        if (!slice.newestModified.isNull()) {
            const QDateTime modified = std::min(slice.newestModified, latest);
            if (m_newestModified.isNull() || modified > m_newestModified)
                m_newestModified = modified;
        }
        if (m_progress)
            m_progress(int(end), total);
    }
    return true;
}

SqliteSearchEngine::IndexTokenTask::IndexTokenTask(
    SqliteSearchIndex *index, const QDateTime &newestModified, int documentCount)
    : m_index(index)
    , m_newestModified(newestModified)
    , m_documentCount(documentCount)
{
}

void SqliteSearchEngine::IndexTokenTask::setStoredDocuments(
    const QSharedPointer<const IndexStoredDocumentsTask> &read)
{
    m_storedDocuments = read;
}

void SqliteSearchEngine::IndexTokenTask::addEarlierRead(
    const QSharedPointer<const IndexStoredDocumentsTask> &read)
{
    m_earlierReads.append(read);
}

void SqliteSearchEngine::IndexTokenTask::run()
{
    m_index->commitPendingChanges();
    // An earlier pass's read that failed is taken from the store by a pass still to come: until
    // that pass's token, the documents it missed are not in the index.
    for (const QSharedPointer<const IndexStoredDocumentsTask> &read :
        std::as_const(m_earlierReads)) {
        if (!read->isComplete())
            return;
    }
    QDateTime newest = m_newestModified;
    int documentCount = m_documentCount;
    if (m_storedDocuments) {
        // The pass is not whole: its documents are read again, and the token moves after them.
        if (!m_storedDocuments->isComplete())
            return;
        const QDateTime stored = m_storedDocuments->newestModified();
        if (!stored.isNull() && (newest.isNull() || stored > newest))
            newest = stored;
        documentCount += m_storedDocuments->documentCount();
    }
    if (!newest.isNull()) {
        const qint64 seconds = DateUtils::dateTimeToUnixTimestamp(newest);
        m_index->setLastIndexToken(QByteArray::number(seconds > 0 ? seconds : 0));
    }
    // After the token: a merge cut short is undone by SQLite and costs nothing but time.
    if (documentCount >= MergeAfterDocuments && !isCanceled())
        m_index->mergeSegments();
}
