#include "SearchResult.h"

SearchResult::SearchResult(const QList<Document::Pointer> &documents)
    : m_documents(documents)
{
}
