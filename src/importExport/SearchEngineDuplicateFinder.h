#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVector>

class DataStore;
class DuplicateFinderJob;
class SearchEngine;

// Finds library documents that duplicate given documents. This version knows no similarity
// measure yet and reports no duplicates; the import collections work with it unchanged.
class SearchEngineDuplicateFinder : public QObject
{
    Q_OBJECT
public:
    struct DuplicateResult
    {
        Document::Pointer document;
        QList<Document::Pointer> duplicates; // library documents; empty when none
    };

    // Engine and store are not owned and may be null.
    SearchEngineDuplicateFinder(
        SearchEngine *engine, DataStore *store, QObject *parent = nullptr);
    ~SearchEngineDuplicateFinder() override;

    // A new search over the documents, not started yet; the caller owns it.
    DuplicateFinderJob *findDuplicates(const QList<Document::Pointer> &documents);
    // Cancels every running search; does not wait.
    void waitForFinished();

protected:
    // The library documents judged duplicates of the document. Called on the GUI thread.
    virtual QList<Document::Pointer> duplicatesOf(const Document::Pointer &document);

private:
    friend class DuplicateFinderJob;
    void searchFinished(DuplicateFinderJob *job);

    SearchEngine *m_engine;
    DataStore *m_store;
    QList<QPointer<DuplicateFinderJob>> m_runningJobs;
};
