/*
 * Collects accepted entries by a recursive walk and reports them once at the end. run() starts the
 * clock, importableContents() gathers a folder and its subfolders, and reportFound() emits the
 * lists and then finished(). Cancellation is checked before each folder and entry, and the walk
 * then hands back what it has so far.
 */
#include "ScanFolderJob.h"

#include "DebugLog.h"
#include "logging.h"

#include <quillery/FileSystemUtils.h>

#include <QDir>
#include <QMetaMethod>
#include <QMetaType>

using namespace Qt::StringLiterals;

ScanFolderJob::ScanFolderJob(
    const QString &directory, ScanFolderJob::RecursionMode mode, QObject *parent)
    : WorkerJob(parent)
    , m_directory(directory)
    , m_recursive(mode == Recursive)
{
    // Registered so that queued connections can carry the list to a receiver on another thread.
    qRegisterMetaType<ScanFolderJob::FileList>("ScanFolderJob::FileList");
    setProgress(0, 0);
}

QString ScanFolderJob::progressMessage() const
{
    return tr("Searching For Files to Import - Scanned %1 Folders").arg(m_foldersScanned);
}

void ScanFolderJob::run()
{
    scanStarted();
    const FileList files = importableContents(m_directory, m_recursive);

    QStringList paths;
    paths.reserve(files.size());
    for (const FileInfo &file : files)
        paths.append(reportedPath(file.fileInfo));
    reportFound(files, paths);
}

void ScanFolderJob::scanStarted()
{
    m_progressClock.start();
    m_foldersWalked.clear();
}

const ReadableFiles &ScanFolderJob::readableFiles()
{
    if (!m_readableFiles)
        m_readableFiles.emplace();
    return *m_readableFiles;
}

void ScanFolderJob::reportFound(const ScanFolderJob::FileList &files, const QStringList &paths)
{
    // Adds the time since the last restart in folderScanStarted(): after one restart at 600 ms and
    // 200 ms more, the total is 800.
    m_elapsedMilliseconds += m_progressClock.elapsed();

    if (!isCanceled() || m_emitResultsOnCancel) {
        Q_EMIT foundFiles(files);
        Q_EMIT foundFiles(paths);
    }
    if (isCanceled()) {
        qCWarning(lcShared) << "ScanFolderJob in" << m_directory << "canceled after"
                            << m_elapsedMilliseconds << "ms";
    }
    // Emitted after a cancel too, so followers are not left waiting.
    Q_EMIT finished();
}

bool ScanFolderJob::foundFileInfosWanted() const
{
    return isSignalConnected(
        QMetaMethod::fromSignal(qOverload<const FileList &>(&ScanFolderJob::foundFiles)));
}

void ScanFolderJob::folderScanStarted(const QString &path)
{
    ++m_foldersScanned;
    Q_EMIT scanningDirectory(path);
    // Limits progressChanged to one per half second or so, however quickly folders go by; the
    // interval is added to the total before the clock starts again.
    if (m_progressClock.elapsed() > 500) {
        Q_EMIT progressChanged(completedSteps(), totalSteps());
        m_elapsedMilliseconds += m_progressClock.restart();
    }
}

ScanFolderJob::FileList ScanFolderJob::importableContents(const QString &path, bool recursive)
{
    FileList files;
    if (isCanceled())
        return files;
    const std::optional<ReadableFiles::Identity> folder = readableFiles().ordinaryFolder(path);
    if (!folder || m_foldersWalked.contains(*folder)) {
        LOG_STANDARD << "passing by" << path << "(not an ordinary folder, or walked already)";
        return files;
    }
    // Recorded before the folder is listed, so meeting it again further down ends there.
    m_foldersWalked.insert(*folder);

    folderScanStarted(path);

    const QFileInfoList entries = FileSystemUtils::createDir(path).entryInfoList(
        QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (isCanceled())
            return files;
        // Folders skip this test; an entry that is neither a folder nor an ordinary file never
        // reaches acceptFile().
        if (!entry.isDir() && !readableFiles().isOrdinaryFile(entry.absoluteFilePath()))
            continue;
        FileInfo file { entry, QVariant() };
        if (acceptFile(entry, &file.data))
            files.append(file);
        // Does not depend on acceptFile(): a folder that is not kept is still searched. A link to
        // a folder may be kept but is not entered.
        if (recursive && entry.isDir() && !entry.isSymLink())
            files.append(importableContents(entry.absoluteFilePath(), true));
    }
    return files;
}
