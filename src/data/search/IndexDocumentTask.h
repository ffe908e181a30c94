#pragma once

#include "SqliteSearchEngine.h"

#include <data/records/Document.h>

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

// Writes one document's fields into the documents index, or removes the document when no
// fields are given. The index token is left alone: IndexTokenTask moves it once the whole
// pass has been written.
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
    void run() override;

private:
    SqliteSearchIndex *m_index;
    QDateTime m_newestModified;
    int m_documentCount;
};
