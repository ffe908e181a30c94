#pragma once

#include "SearchEngineDuplicateFinder.h"

#include <shared/WorkerJob.h>

#include <QPointer>
#include <QVector>

// One duplicate search of a SearchEngineDuplicateFinder, one document after another. GUI
// thread: start() returns at once and finished() follows from the event loop, except for an
// empty list, which finishes before start() returns.
class DuplicateFinderJob : public WorkerJob
{
    Q_OBJECT
public:
    DuplicateFinderJob(SearchEngineDuplicateFinder *finder,
        const QList<Document::Pointer> &documents, QObject *parent = nullptr);
    ~DuplicateFinderJob() override;

    void start();
    // One result per searched document, in the order searched.
    QVector<SearchEngineDuplicateFinder::DuplicateResult> results() const { return m_results; }

public Q_SLOTS:
    void run() override;

private:
    QPointer<SearchEngineDuplicateFinder> m_finder;
    QList<Document::Pointer> m_documents;
    QVector<SearchEngineDuplicateFinder::DuplicateResult> m_results;
    bool m_started = false;
};
