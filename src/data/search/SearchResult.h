#pragma once

#include <data/records/Document.h>

#include <QList>

// The documents a search found.
class SearchResult
{
public:
    SearchResult() = default;
    explicit SearchResult(const QList<Document::Pointer> &documents);

    QList<Document::Pointer> documents() const { return m_documents; }
    int count() const { return int(m_documents.size()); }

private:
    QList<Document::Pointer> m_documents;
};
