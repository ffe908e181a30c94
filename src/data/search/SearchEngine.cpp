#include "SearchEngine.h"

#include "SearchJob.h"

SearchEngine::SearchEngine(QObject *parent)
    : QObject(parent)
{
}

SearchEngine::~SearchEngine() = default;

SearchJob *SearchEngine::asyncSearch(const QList<SearchParameters> &parameters, SearchFlags flags)
{
    if (m_cancelled)
        return nullptr;
    return new SearchJob(this, parameters, flags); // the caller owns it
}

void SearchEngine::cancel()
{
    m_cancelled = true;
}
