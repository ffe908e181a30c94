#pragma once

#include "Organizer.h"
#include "OrganizerJob.h"

#include <data/records/Document.h>
#include <data/records/DocumentObserver.h>
#include <data/store/DataStore.h>

#include <shared/UpdateTimer.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

class TaskThread;
class WorkerJob;

// The organiser's scheduler: runs its jobs one after another on a task thread of its own,
// never two at once on one document and at most two unfinished ones per document, and
// writes the paths the jobs report into the documents in batches (after 200 ms of quiet, at
// most 5 s after the first report), each batch in one store transaction and modification
// batch, a long batch split into short passes. Lives on the GUI thread; only the jobs run on the
// task thread.
class OrganizerThread final : public QObject, public DocumentObserver
{
    Q_OBJECT
public:
    struct QueuedJob
    {
        OrganizerJob *job = nullptr;
        QList<Document::Pointer> documents;
    };

    struct PendingFileUpdate
    {
        QString uuid;
        QList<OrganizerJob::FilePathUpdate> files;
    };

    // clock: the time the commits go by; null for the system's.
    OrganizerThread(Organizer *organizer, DataStore *dataStore,
        std::unique_ptr<UpdateTimer::Clock> clock = nullptr);
    // Ends the task thread first; the owner calls waitForFinished() before, so that waiting
    // jobs are deleted and reported paths are committed.
    ~OrganizerThread() override;

    // The job over the documents that pass the admission rule; null while finishing.
    OrganizerJob *enqueue(const QList<Document::Pointer> &documents,
        Organizer::OrganizeOperationType operation,
        const Organizer::FilesToDocumentsMap &filesToDocuments);
    // Started when the work has settled (enqueueWhenSettled), with the files in use then.
    OrganizerJob *enqueueArchiveJob(const QString &path, const QString &archiveDir);
    OrganizerJob *enqueueDeleteJob(const QString &path);
    // Runs any job on the task thread at once, outside the document rules.
    void enqueueJob(WorkerJob *job);
    // Runs the job once no filing or renaming is waiting, running or waiting for its paths to
    // be kept, and the organiser has no whole-library request left to queue: only then does
    // the library name every file where it lies. prepare runs on this thread just before; when
    // it answers false the job is dropped unrun. Dropped unrun too by waitForFinished().
    void enqueueWhenSettled(WorkerJob *job, std::function<bool()> prepare);
    bool isSettled() const;
    // Starts the jobs waiting for the work to settle, when it has.
    void startSettledJobs();
    void waitForFinished();

    // The journal of the store before settles what its commits saved first.
    void setDataStore(DataStore *dataStore);
    DataStore *dataStore() const { return m_dataStore; }
    UpdateTimer *updateTimer() const { return m_updateTimer; }

    void documentRemoved(Document::Pointer document) override;

private Q_SLOTS:
    void runPendingJob();
    void updateDocumentFiles(const QString &uuid, const QList<OrganizerJob::FilePathUpdate> &files);
    void commitFileLinkUpdates();
    void documentOrganisationCanceled(const QString &uuid);

private:
    QueuedJob createJob(Organizer::OrganizeOperationType operation);
    bool shouldEnqueue(const Document::Pointer &document) const;
    void registerDocument(const Document::Pointer &document);
    void unregisterDocument(const Document::Pointer &document);
    bool tryRunJob(const QueuedJob &queued);
    void executeUpdate(const QString &uuid, const QList<OrganizerJob::FilePathUpdate> &files);
    // Tells the organiser's journal that these moves need no recovery any more.
    void settleMoves(const QList<OrganizerJob::FilePathUpdate> &files) const;
    // Once the library's commit of their new paths is on the disk.
    void settleMovesOnDisk(const QList<OrganizerJob::FilePathUpdate> &files) const;
    // One transaction and modification batch over the reports that arrived, for about the
    // given time at most (less than 0: all of them).
    void commitPass(int milliseconds);
    void dropSettledJobs();

    static constexpr int commitPassMilliseconds = 10;
    static constexpr int minimumPassDocuments = 10;
    static constexpr int maximumPassDocuments = 2000;

    QHash<QString, Document::Pointer> m_registeredDocuments;
    QHash<Document::Pointer, int> m_jobCounts;
    QSet<Document::Pointer> m_busyDocuments;
    QQueue<QueuedJob> m_pendingJobs;
    QQueue<PendingFileUpdate> m_pendingUpdates;
    UpdateTimer *m_updateTimer = nullptr; // a child
    QPointer<DataStore> m_dataStore;
    // Syncs the store's commits and then settles the moves they saved, one batch at a time.
    mutable QThreadPool m_settling;
    std::unique_ptr<TaskThread> m_taskThread;
    bool m_waitingForFinish = false;
    // Documents a pass takes at most; set from the time the last pass took.
    int m_passDocuments = 100;
    QPointer<Organizer> m_organizer;
    struct SettledJob
    {
        QPointer<WorkerJob> job;
        std::function<bool()> prepare;
    };
    QList<SettledJob> m_settledJobs;
};
