/*
 * Turns the user's folder choices into monitors, and the files these report into import jobs.
 * setCheckedFolders() picks the folders that need a monitor of their own, and the monitors' scans
 * ask isMonitoredFile() and isMonitoredFolder() what to take in. A reported file reaches
 * fileAdded(), whose job joins the current batch or opens a new one. The batch hands its documents
 * back to notifyAutomaticallyImported(), which marks their files as seen. The folder map is shared
 * with the scans' threads, so it is read and replaced under its lock.
 */
#include "FolderManagerImport.h"

#include "FolderManagerImportJobCollection.h"
#include "ImportExportManager.h"

#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStore.h>
#include <shared/DebugLog.h>
#include <shared/MonitoredFiles.h>
#include <shared/MonitoredFolders.h>

#include <QDir>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString monitorDatabase = u"monitor"_s;

} // namespace

FolderManagerImport::FolderManagerImport(QMap<QString, QVariant> checkedFolders,
    ImportExportManager *manager, DataStore *store, DocumentCopyMovePolicy *policy, QObject *parent)
    : FolderManager(parent)
    , m_manager(manager)
    , m_knownFiles(new MonitoredFiles(monitorDatabase, this))
    , m_store(store)
    , m_policy(policy)
{
    setCheckedFolders(std::move(checkedFolders));
}

FolderManagerImport::~FolderManagerImport()
{
    // Done here because the monitors call overrides and use members of this class, which are gone
    // once the destructor has run.
    removeAllDirectories();
}

QMap<QString, QVariant> FolderManagerImport::checkedFolders() const
{
    QMutexLocker locker(&m_checkedFoldersLock);
    return m_checkedFolders;
}

void FolderManagerImport::setCheckedFolders(QMap<QString, QVariant> checkedFolders)
{
    removeAllDirectories();
    m_watchedFolders.clear();
    // A key may end in '/' or not, so both spellings are tried; a folder missing from the map does
    // not count as unchecked.
    const auto unchecked = [&checkedFolders](const QString &folder) {
        for (const QString &key : { folder, folder + u'/' }) {
            const auto it = checkedFolders.constFind(key);
            if (it != checkedFolders.cend() && it.value().toInt() == Qt::Unchecked)
                return true;
        }
        return false;
    };
    // The scan of the outer folder stops at an unchecked folder on the way.
    const auto reaches = [&unchecked](const QString &outer, const QString &path) {
        const QString top = QDir::cleanPath(outer);
        QString folder = QDir::cleanPath(path);
        // Climbs from the path towards the outer folder. For "/a" and "/a/b/c" it tests "/a/b/c",
        // then "/a/b", and stops at "/a"; if "/a/b" is unchecked, "/a/b/c" needs its own monitor.
        while (folder.size() > top.size()) {
            if (unchecked(folder))
                return false;
            const qsizetype slash = folder.lastIndexOf(u'/');
            if (slash <= 0)
                break;
            folder.truncate(slash);
        }
        return true;
    };
    QStringList watched;
    for (auto it = checkedFolders.cbegin(); it != checkedFolders.cend(); ++it) {
        // Partially checked folders get no monitor either.
        if (it.value().toInt() != Qt::Checked)
            continue;
        const QString &path = it.key();
        // Keys come in ascending order, so an enclosing folder is met first and covers it. A
        // sibling whose name only begins with the same text ("papers-old" after "papers") is
        // a folder of its own.
        const bool covered = std::any_of(watched.cbegin(), watched.cend(),
            [&path, &reaches](const QString &folder) {
                return (path == folder || path.startsWith(folder + u'/')
                           || (folder.endsWith(u'/') && path.startsWith(folder)))
                    && reaches(folder, path);
            });
        if (covered)
            continue;
        watched.append(path);
    }
    {
        // The lambdas above read the map by reference, so it is moved only after their last use.
        // It must be stored before addDirectory(), since the new monitors' scans consult it
        // through isMonitoredFolder().
        QMutexLocker locker(&m_checkedFoldersLock);
        m_checkedFolders = std::move(checkedFolders);
    }
    for (const QString &path : std::as_const(watched))
        addDirectory(path);
    m_watchedFolders = watched;
}

// Leaving out sub-folders is expressed by unchecking each direct one, where the scan then stops;
// deeper levels need no entry. With "/a/b" inside "/a", a recursive call drops the entry of "/a/b"
// so that it follows "/a", while a non-recursive call stores it as unchecked.
void FolderManagerImport::addCheckedFolder(const QString &path, bool recursive)
{
    QMap<QString, QVariant> folders = checkedFolders();
    folders.insert(path, int(Qt::Checked));
    const QFileInfoList entries
        = QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QString subFolder = entry.absoluteFilePath();
        if (recursive)
            folders.remove(subFolder);
        else
            folders.insert(subFolder, int(Qt::Unchecked));
    }
    // Watching starts before the states are saved, so a failed save is logged but does not stop
    // it.
    setCheckedFolders(folders);
    MonitoredFolders states(monitorDatabase);
    if (!states.setFolderStatusList(folders))
        LOG_STANDARD << "Failed to save the watched folders";
}

Group *FolderManagerImport::importGroup() const
{
    return m_store ? m_store->libraryGroup() : nullptr;
}

Folder *FolderManagerImport::automaticallyImportedFolder() const
{
    Group *group = importGroup();
    if (!group)
        return nullptr;
    // The name is compared in its translated form, and the first top-level folder that bears it is
    // taken.
    const QString name = tr("Automatically Imported");
    const QList<Folder *> folders = group->topLevelFolders();
    for (Folder *folder : folders) {
        if (folder->name() == name)
            return folder;
    }
    return nullptr;
}

void FolderManagerImport::notifyAutomaticallyImported(
    const QList<Document::Pointer> &documents, WorkerJob *job)
{
    if (job)
        job->setSummary(QT_TRANSLATE_NOOP("FolderManagerImport",
                            "%n document(s) imported from monitored folders"),
            int(documents.size()));
    for (const Document::Pointer &document : documents) {
        // Only a document's first file is marked; null documents and those without files are
        // passed over.
        const QList<DocumentFile> files = document ? document->files() : QList<DocumentFile>();
        if (!files.isEmpty())
            verifyFile(files.first().localFilePath());
    }
}

bool FolderManagerImport::isMonitoredFile(const QFileInfo &info)
{
    // The suffix is what follows the last dot: "Paper.PDF" is accepted, "paper.pdf.part" is not.
    return info.suffix().toLower() == u"pdf"_s;
}

bool FolderManagerImport::isMonitoredFolder(const QDir &dir)
{
    // Only a folder the user unchecked is skipped; the others follow their watched ancestor. The
    // preferences page names folders with a trailing '/', File › Watch Folder without.
    const QString path = QDir::cleanPath(dir.absolutePath());
    QMutexLocker locker(&m_checkedFoldersLock);
    for (const QString &key : { path, path + u'/' }) {
        const auto it = m_checkedFolders.constFind(key);
        if (it != m_checkedFolders.cend() && it.value().toInt() == Qt::Unchecked)
            return false;
    }
    return true;
}

QMap<QString, QDateTime> FolderManagerImport::getFileList(const QString &directory)
{
    return m_knownFiles->fileList(directory);
}

void FolderManagerImport::watcherUpdated(FolderMonitor *monitor)
{
    if (!monitor)
        return;
    // What is recorded here is what getFileList() later returns for the directory.
    if (!m_knownFiles->setFileList(monitor->getFileData(), monitor->directory()))
        LOG_STANDARD << "Failed to record the files of" << monitor->directory();
}

void FolderManagerImport::fileAdded(const QString &file)
{
    if (!m_manager)
        return;
    // Null comes back, among other cases, while an import of the same file is still queued or
    // running.
    ImportJob *job = m_manager->importFromFile(file, true);
    if (!job)
        return;
    connect(job, &ImportJob::importExistingDocuments, this,
        [this, job] { importExistingDocuments(job); });
    connect(job, &ImportJob::importError, this, &FolderManagerImport::importError);
    connect(job, &WorkerJob::finished, job, &QObject::deleteLater);
    Q_EMIT importJobsStarted({ job });

    // A batch that has reported is on its way out (its receiver deletes it later): a job joining
    // it would never be handed over.
    if (m_currentBatch && !m_currentBatch->allTasksFinished()) {
        m_currentBatch->addJobs({ job });
        return;
    }
    auto *batch = new FolderManagerImportJobCollection(
        this, { job }, importGroup(), m_policy, m_store, this); // deleted by the receiver
    // Files found close together share a batch: the next one joins this batch until all its jobs
    // have finished, then a new batch is opened.
    m_currentBatch = batch;
    Q_EMIT importCollectionCreated(batch);
}

void FolderManagerImport::importExistingDocuments(ImportJob *job)
{
    // A file reported through this signal joins no hand-over here, so it is marked as seen
    // directly.
    if (job)
        verifyFile(job->url(false).toLocalFile());
}

void FolderManagerImport::importError(ImportJob::Error) { }
