#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentObserver.h>
#include <data/records/Filter.h>
#include <shared/WorkerJob.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>

class AddImportedDocumentsJob;
class DataStore;
class DocumentCopyMovePolicy;
class DuplicateFinderJob;
class ImportJob;
class SearchEngineDuplicateFinder;

// The batch behind one import action: watches its import jobs, looks for library duplicates of
// their documents, links an imported file to the library document it duplicates and puts that
// document in the new one's place, hands the result to the target filter and tells when the
// whole batch is done. GUI thread.
class ImportJobCollection : public QObject, public DocumentObserver
{
    Q_OBJECT
public:
    // The input file of the job whose documents a duplicate search examines.
    struct ImportTask
    {
        QUrl url;
        // The documents the duplicate search was given.
        int documentCount = 0;
    };

    // Filter, policy and store are not owned.
    ImportJobCollection(const QList<ImportJob *> &jobs, Filter *filter,
        DocumentCopyMovePolicy *policy, DataStore *store, QObject *parent = nullptr);
    ~ImportJobCollection() override;

    void addJobs(const QList<ImportJob *> &jobs);
    // Takes ownership (becomes its parent). Set it before the first job completes; without one, documents go to the
    // filter as each job completes.
    void setDuplicateFinder(SearchEngineDuplicateFinder *finder);

    Filter *filter() const { return m_filter; }
    DocumentCopyMovePolicy *existingDocumentPolicy() const { return m_policy; }
    QList<ImportJob *> jobs() const { return m_jobs; }
    bool allTasksFinished() const;
    // Stores at once the documents still waiting for their turn, as when the window closes.
    void addWaitingDocuments();

    void documentRemoved(Document::Pointer document) override;

    static QString primaryFileHash(const Document::Pointer &document);
    // Points the document's attachments with the hash whose local copy is gone at the file;
    // returns whether any attachment has the hash.
    static bool relinkMissingFiles(
        const Document::Pointer &document, const QString &hash, const QUrl &url);
    // Attaches the imported file to the duplicates; keep becomes false when every duplicate
    // declined (it already carries other files).
    void linkFileToExistingDocuments(const Document::Pointer &imported,
        const QList<Document::Pointer> &existing, const QString &hash, const QUrl &url,
        bool *keep) const;
    // The duplicate that takes the imported document's place: one of the target's group wins,
    // else a confirmed one.
    Document::Pointer closestDocument(
        const Document::Pointer &imported, const QList<Document::Pointer> &candidates) const;
    // Whether known documents this import puts in its entry are reported
    // (documentsAlreadyInLibraryFiled): false where the entry may give them up again.
    virtual bool reportsKnownDocumentsPutIn() const { return true; }

public Q_SLOTS:
    // A null job or filter means the collection's own filter.
    virtual void addToFilter(
        const QList<Document::Pointer> &documents, WorkerJob *job, Filter *filter);
    virtual void finishImport(const QList<Document::Pointer> &documents);

Q_SIGNALS:
    void allJobsFinished(QList<Document::Pointer> documents);
    void duplicateSearchStarted(WorkerJob *job);
    // Documents that take more than one turn to add are added by a job that shows their
    // progress and answers a cancel; it goes when they are all added, or after the cancel.
    void addingStarted(WorkerJob *job);
    // Imported documents the library held already took the place of the new ones; the titles
    // of those library documents (the citation key of one without a title), one for each.
    void documentsAlreadyInLibrary(QStringList titles);
    // Of those, the ones the import put in its entry (a folder, the favourites), which did not
    // hold them before: the entry's name and their number.
    void documentsAlreadyInLibraryFiled(QString entryName, int count);
    // Documents read and not added: a cancelled duplicate search dropped those of its file, a
    // cancelled adding those it had not reached.
    void documentsNotImported(int count);

private Q_SLOTS:
    void filterRemovalRequested(Filter *filter);

private:
    void watchedJobImportCompleted(ImportJob *job, const QList<Document::Pointer> &documents);
    void watchedJobImportExisting(ImportJob *job, const QStringList &uuids);
    void watchedJobFinished(ImportJob *job);
    void finishedDuplicateSearch(DuplicateFinderJob *search);
    QList<Document::Pointer> processDuplicateSearchResults(
        DuplicateFinderJob *search, const QUrl &url);
    void startDuplicateSearch(const QList<Document::Pointer> &documents, const ImportTask &task);
    void watchParentOf(Filter *filter);
    void stopWatchingAncestors();
    void reportIfFinished();
    // Stores the first of the slices still to be added; the next one follows in a later turn.
    // Deferred, it reports the batch's end after the last slice.
    void addNextSlice(bool deferred);
    // The adding's progress after a slice; its end once no slice is left.
    void reportAdding();
    void endAdding();
    // Leaves the documents not added yet out of the library and of the batch.
    void cancelAdding();

    QList<ImportJob *> m_jobs;
    QSet<Document::Pointer> m_documents;
    QPointer<Filter> m_filter; // null once the target is gone without notice
    QList<QPointer<Filter>> m_watchedAncestors; // told when the target or one of them goes
    DocumentCopyMovePolicy *m_policy;
    QPointer<SearchEngineDuplicateFinder> m_duplicateFinder; // a child of the collection
    QHash<DuplicateFinderJob *, ImportTask> m_pendingSearches;
    // Documents of long lists still to be added to the target, a slice each, in order.
    QList<QList<Document::Pointer>> m_slicesToAdd;
    // While slices wait: the job the user follows, the documents it was given and those added.
    QPointer<AddImportedDocumentsJob> m_addingJob;
    int m_documentsToAdd = 0;
    int m_documentsAdded = 0;
    DataStore *m_store;
};
