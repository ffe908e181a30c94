#include "IndexDocumentTask.h"

#include "DocumentSearchUtils.h"

#include <shared/DateUtils.h>
#include <textExtraction/SqliteSearchIndex.h>

SqliteSearchEngine::IndexDocumentTask::IndexDocumentTask(SqliteSearchIndex *index,
    const QString &documentId, const QHash<Document::Field, QVariant> &fields,
    const QDateTime &modified)
    : m_index(index)
    , m_documentId(documentId)
    , m_fields(fields)
    , m_modified(modified)
{
}

void SqliteSearchEngine::IndexDocumentTask::run()
{
    if (m_fields.isEmpty()) {
        m_index->remove(m_documentId);
        return;
    }
    SqliteSearchIndex::IndexDocument document;
    document.id = m_documentId;
    DocumentSearchUtils::addFields(&document, m_fields);
    m_index->index(document);
}

SqliteSearchEngine::IndexTokenTask::IndexTokenTask(
    SqliteSearchIndex *index, const QDateTime &newestModified, int documentCount)
    : m_index(index)
    , m_newestModified(newestModified)
    , m_documentCount(documentCount)
{
}

void SqliteSearchEngine::IndexTokenTask::run()
{
    m_index->commitPendingChanges();
    if (!m_newestModified.isNull()) {
        const qint64 seconds = DateUtils::dateTimeToUnixTimestamp(m_newestModified);
        m_index->setLastIndexToken(QByteArray::number(seconds > 0 ? seconds : 0));
    }
    // After the token: a merge cut short is undone by SQLite and costs nothing but time.
    if (m_documentCount >= MergeAfterDocuments && !isCanceled())
        m_index->mergeSegments();
}
