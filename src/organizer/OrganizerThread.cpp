#include "OrganizerThread.h"

#include "MoveJournal.h"
#include "Organizer.h"

#include <data/store/DataStore.h>

#include <shared/DebugLog.h>
#include <shared/RunWorkerJobTask.h>
#include <shared/TaskThread.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaType>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <algorithm>

OrganizerThread::OrganizerThread(
    Organizer *organizer, DataStore *dataStore, std::unique_ptr<UpdateTimer::Clock> clock)
    : m_updateTimer(new UpdateTimer(std::move(clock), this))
    , m_dataStore(dataStore)
    , m_taskThread(std::make_unique<TaskThread>())
    , m_organizer(organizer)
{
    qRegisterMetaType<QList<OrganizerJob::FilePathUpdate>>("QList<OrganizerJob::FilePathUpdate>");
    m_updateTimer->setMinimumDelay(200);
    m_updateTimer->setMaximumDelay(5000);
    connect(m_updateTimer, &UpdateTimer::update, this, &OrganizerThread::commitFileLinkUpdates);
    m_taskThread->setAutoStart(true);
    m_settling.setMaxThreadCount(1);
}

void OrganizerThread::setDataStore(DataStore *dataStore)
{
    m_settling.waitForDone();
    m_dataStore = dataStore;
}

OrganizerThread::~OrganizerThread()
{
    m_settling.waitForDone();
    // Documents hold their observers weakly: nothing to undo there.
    m_taskThread.reset();
    dropSettledJobs();
}

OrganizerThread::QueuedJob OrganizerThread::createJob(Organizer::OrganizeOperationType operation)
{
    auto *job = new OrganizerJob(m_organizer, nullptr); // deletes itself once finished
    job->setPriority(-1);
    job->setOperationType(operation);
    job->setAutoDelete(true);
    return QueuedJob { job, {} };
}

bool OrganizerThread::shouldEnqueue(const Document::Pointer &document) const
{
    return document && !document->files().isEmpty() && m_jobCounts.value(document, 0) < 2;
}

OrganizerJob *OrganizerThread::enqueue(const QList<Document::Pointer> &documents,
    Organizer::OrganizeOperationType operation,
    const Organizer::FilesToDocumentsMap &filesToDocuments)
{
    if (m_waitingForFinish)
        return nullptr;
    QueuedJob queued = createJob(operation);
    queued.job->setFilesToDocumentsMap(filesToDocuments);
    QSet<Document::Pointer> taken;
    taken.reserve(documents.size());
    for (const Document::Pointer &document : documents) {
        // One document given twice counts once: the job handles it once.
        if (taken.contains(document) || !shouldEnqueue(document))
            continue;
        taken.insert(document);
        ++m_jobCounts[document];
        queued.documents.append(document);
    }
    if (!tryRunJob(queued))
        m_pendingJobs.enqueue(queued);
    return queued.job;
}

OrganizerJob *OrganizerThread::enqueueArchiveJob(const QString &path, const QString &archiveDir)
{
    if (m_waitingForFinish)
        return nullptr;
    const QueuedJob queued = createJob(Organizer::ArchiveOperation);
    queued.job->setSourceFile(path);
    queued.job->setArchivePath(archiveDir);
    // Once the filing under way is kept, and then checked against the files in use: the file
    // may have been found unused before a document took it up.
    const QPointer<OrganizerJob> job = queued.job;
    enqueueWhenSettled(queued.job, [this, job] {
        if (job && m_organizer)
            job->setFilesInUse(m_organizer->filesInUse());
        return true;
    });
    return queued.job;
}

OrganizerJob *OrganizerThread::enqueueDeleteJob(const QString &path)
{
    if (m_waitingForFinish)
        return nullptr;
    const QueuedJob queued = createJob(Organizer::DeleteOperation);
    queued.job->setSourceFile(path);
    tryRunJob(queued);
    return queued.job;
}

void OrganizerThread::enqueueJob(WorkerJob *job)
{
    LOG_ASSERT(job, return );
    m_taskThread->enqueueLater(Task::Pointer(new RunWorkerJobTask(job, job->destroyMutex())));
}

void OrganizerThread::enqueueWhenSettled(WorkerJob *job, std::function<bool()> prepare)
{
    LOG_ASSERT(job, return );
    m_settledJobs.append({ job, std::move(prepare) });
    // Later, as enqueueJob() does: the caller connects to the job first.
    QTimer::singleShot(0, this, &OrganizerThread::startSettledJobs);
}

bool OrganizerThread::isSettled() const
{
    return m_pendingJobs.isEmpty() && m_busyDocuments.isEmpty() && m_pendingUpdates.isEmpty()
        && !(m_organizer && m_organizer->m_libraryPass);
}

void OrganizerThread::startSettledJobs()
{
    if (m_waitingForFinish)
        return;
    while (!m_settledJobs.isEmpty() && isSettled()) {
        const SettledJob settled = m_settledJobs.takeFirst();
        if (!settled.job)
            continue;
        if (settled.prepare && !settled.prepare()) {
            settled.job->deleteLater();
            continue;
        }
        enqueueJob(settled.job);
    }
}

void OrganizerThread::dropSettledJobs()
{
    for (const SettledJob &settled : std::as_const(m_settledJobs)) {
        if (settled.job)
            settled.job->deleteLater();
    }
    m_settledJobs.clear();
}

bool OrganizerThread::tryRunJob(const QueuedJob &queued)
{
    for (const Document::Pointer &document : queued.documents) {
        if (m_busyDocuments.contains(document))
            return false;
    }
    queued.job->setDocuments(queued.documents);
    for (const Document::Pointer &document : queued.documents) {
        registerDocument(document);
        m_busyDocuments.insert(document);
    }
    connect(queued.job, &OrganizerJob::documentFilesChanged, this,
        &OrganizerThread::updateDocumentFiles);
    connect(queued.job, &OrganizerJob::organisationCanceled, this,
        &OrganizerThread::documentOrganisationCanceled);
    enqueueJob(queued.job);
    return true;
}

void OrganizerThread::registerDocument(const Document::Pointer &document)
{
    const QString uuid = document->uuid();
    if (m_registeredDocuments.contains(uuid))
        return;
    document->addObserver(this);
    m_registeredDocuments.insert(uuid, document);
}

void OrganizerThread::unregisterDocument(const Document::Pointer &document)
{
    const auto count = m_jobCounts.find(document);
    if (count == m_jobCounts.end())
        return;
    if (--count.value() > 0)
        return;
    m_jobCounts.erase(count);
    const QString uuid = document->uuid();
    if (m_registeredDocuments.remove(uuid) > 0) {
        // Tells this observer documentRemoved() once it is gone from the list; the entries
        // are already dropped, so that call finds nothing to do.
        document->removeObserver(this);
    }
}

void OrganizerThread::runPendingJob()
{
    while (!m_pendingJobs.isEmpty()) {
        if (!tryRunJob(m_pendingJobs.head()))
            return;
        m_pendingJobs.dequeue();
    }
    startSettledJobs();
}

void OrganizerThread::updateDocumentFiles(
    const QString &uuid, const QList<OrganizerJob::FilePathUpdate> &files)
{
    if (!m_registeredDocuments.contains(uuid)) {
        // The document is gone: nothing will name the moved files' old places.
        settleMoves(files);
        return;
    }
    m_pendingUpdates.enqueue(PendingFileUpdate { uuid, files });
    m_updateTimer->scheduleUpdate();
}

void OrganizerThread::commitFileLinkUpdates()
{
    commitPass(commitPassMilliseconds);
    // The rest in further passes, each its own transaction, with the event loop in between:
    // thousands of documents in one pass would stop the window for seconds.
    if (!m_pendingUpdates.isEmpty())
        QTimer::singleShot(0, this, &OrganizerThread::commitFileLinkUpdates);
}

void OrganizerThread::commitPass(int milliseconds)
{
    if (m_pendingUpdates.isEmpty())
        return;
    QElapsedTimer clock;
    clock.start();
    int taken = 0;
    QList<OrganizerJob::FilePathUpdate> committed;
    const int failedBefore = m_dataStore ? m_dataStore->failedCommits() : 0;
    {
        // Set until the transaction has ended: the store reports the changes up to then.
        const QPointer<Organizer> organizer = m_organizer;
        const bool wasCommitting = organizer && organizer->m_committingPaths;
        if (organizer)
            organizer->m_committingPaths = true;
        const auto restore = qScopeGuard([&] {
            if (organizer)
                organizer->m_committingPaths = wasCommitting;
        });
        DataStore::Transaction transaction(m_dataStore);
        if (m_dataStore)
            m_dataStore->startModificationBatch();
        // The store writes the changes when the batch ends, and that takes longer than
        // taking them in: the pass is also kept to as many documents as the last passes
        // managed in the time, writing included.
        do {
            const PendingFileUpdate update = m_pendingUpdates.dequeue();
            executeUpdate(update.uuid, update.files);
            committed.append(update.files);
            ++taken;
        } while (!m_pendingUpdates.isEmpty()
            && (milliseconds < 0 || (clock.elapsed() < milliseconds && taken < m_passDocuments)));
        if (m_dataStore)
            m_dataStore->endModificationBatch();
    }
    // A library that could not write (a full disk, a read-only file) has not saved the new
    // paths: the moves stay in the journal, and the next start leads the library to the files.
    if (m_dataStore && m_dataStore->failedCommits() != failedBefore) {
        LOG_STANDARD << "The organised file paths of" << taken << "documents were not saved:"
                     << "they stay in the journal until the next start";
        return;
    }
    // The new paths are saved with the transaction, and outlast a power cut once the store's
    // log is on the disk: only then may the journal forget the moves, or a power cut could
    // leave it empty, the files at their new places and the library naming the old ones.
    settleMovesOnDisk(committed);
    // One line per pass: a line per file would cost the window more than the commit itself.
    LOG_STANDARD << "Saved the organised file paths of" << taken << "documents";
    if (milliseconds >= 0) {
        const qint64 elapsed = std::max<qint64>(clock.elapsed(), 1);
        // The whole pass, its writing and the commit included, is held to the time: aiming at
        // twice that left passes of 20 ms on an idle machine and over 50 ms under load.
        m_passDocuments = int(std::clamp<qint64>(
            taken * milliseconds / elapsed, minimumPassDocuments, maximumPassDocuments));
    }
    runPendingJob();
}

void OrganizerThread::settleMovesOnDisk(const QList<OrganizerJob::FilePathUpdate> &files) const
{
    const QStringList commitFiles = m_dataStore ? m_dataStore->commitFiles() : QStringList();
    const std::shared_ptr<MoveJournal> journal
        = m_organizer ? m_organizer->moveJournal() : std::shared_ptr<MoveJournal>();
    if (!journal || files.isEmpty())
        return;
    if (commitFiles.isEmpty()) {
        settleMoves(files);
        return;
    }
    // Synced away from the window, which would otherwise wait for the disk at each pass.
    m_settling.start([journal, commitFiles, files] {
        if (!Organizer::syncFiles(commitFiles)) {
            LOG_STANDARD << "The organised file paths stay in the journal until the next start:"
                         << "the library could not be written to the disk";
            return;
        }
        for (const OrganizerJob::FilePathUpdate &update : files)
            journal->settle(update.hash, update.oldPath, update.newPath);
    });
}

void OrganizerThread::settleMoves(const QList<OrganizerJob::FilePathUpdate> &files) const
{
    const std::shared_ptr<MoveJournal> journal
        = m_organizer ? m_organizer->moveJournal() : std::shared_ptr<MoveJournal>();
    if (!journal)
        return;
    for (const OrganizerJob::FilePathUpdate &update : files)
        journal->settle(update.hash, update.oldPath, update.newPath);
}

void OrganizerThread::executeUpdate(
    const QString &uuid, const QList<OrganizerJob::FilePathUpdate> &files)
{
    const Document::Pointer document = m_registeredDocuments.value(uuid);
    if (!document)
        return;
    QList<DocumentFile> attached = document->files();
    for (DocumentFile &file : attached) {
        for (const OrganizerJob::FilePathUpdate &update : files) {
            if (update.hash != file.hash())
                continue;
            LOG_STANDARD << "Saving updated file path for document" << uuid << "file" << update.hash
                         << "path" << update.newPath;
            const QString current = file.localFilePath();
            if (update.oldPath != current) {
                LOG_STANDARD << "Committing file organizer update, expected old file path"
                             << update.oldPath << "does not match actual old file path" << current;
            }
            file.setLocalFile(QUrl::fromLocalFile(update.newPath));
            break;
        }
    }
    document->setFiles(attached);
    m_busyDocuments.remove(document);
    unregisterDocument(document);
}

void OrganizerThread::documentOrganisationCanceled(const QString &uuid)
{
    const Document::Pointer document = m_registeredDocuments.value(uuid);
    if (!document)
        return;
    m_busyDocuments.remove(document);
    unregisterDocument(document);
    // The document no longer holds back the jobs waiting for it.
    QTimer::singleShot(0, this, &OrganizerThread::runPendingJob);
}

void OrganizerThread::documentRemoved(Document::Pointer document)
{
    if (!document)
        return;
    const auto registered = m_registeredDocuments.find(document->uuid());
    if (registered == m_registeredDocuments.end() || registered.value() != document)
        return;
    m_registeredDocuments.erase(registered);
    m_jobCounts.remove(document);
    m_busyDocuments.remove(document);
    for (QueuedJob &queued : m_pendingJobs)
        queued.documents.removeAll(document);
    QTimer::singleShot(0, this, &OrganizerThread::runPendingJob);
}

void OrganizerThread::waitForFinished()
{
    m_waitingForFinish = true;
    dropSettledJobs();
    while (!m_pendingJobs.isEmpty()) {
        const QueuedJob queued = m_pendingJobs.dequeue();
        for (const Document::Pointer &document : queued.documents)
            unregisterDocument(document);
        queued.job->deleteLater();
    }
    m_taskThread->cancel();
    m_taskThread->wait();
    // The reports the canceled jobs sent on their way out.
    QCoreApplication::sendPostedEvents(this);
    m_updateTimer->emitPendingUpdate();
    while (!m_pendingUpdates.isEmpty())
        commitPass(-1);
    m_waitingForFinish = false;
}
