#include "DuplicateFinderJob.h"

#include <QTimer>

DuplicateFinderJob::DuplicateFinderJob(SearchEngineDuplicateFinder *finder,
    const QList<Document::Pointer> &documents, QObject *parent)
    : WorkerJob(parent)
    , m_finder(finder)
    , m_documents(documents)
{
    setProgress(0, int(documents.size()));
}

DuplicateFinderJob::~DuplicateFinderJob()
{
    destroyMutex()->lock();
    if (m_finder)
        m_finder->searchFinished(this);
}

void DuplicateFinderJob::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_documents.isEmpty()) {
        run();
        return;
    }
    QTimer::singleShot(0, this, &DuplicateFinderJob::run);
}

void DuplicateFinderJob::run()
{
    m_results.clear();
    m_results.reserve(m_documents.size());
    for (qsizetype i = 0; i < m_documents.size() && !isCanceled(); ++i) {
        SearchEngineDuplicateFinder::DuplicateResult result;
        result.document = m_documents.at(i);
        if (m_finder)
            result.duplicates = m_finder->duplicatesOf(result.document);
        m_results.append(result);
        setProgress(int(i + 1), int(m_documents.size()));
    }
    if (m_finder)
        m_finder->searchFinished(this);
    Q_EMIT finished();
}
