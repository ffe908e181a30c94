#include "FolderMonitor.h"

#include "FolderManager.h"

#include <QFileSystemWatcher>
#include <QThread>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

FolderMonitorScanJob::FolderMonitorScanJob(const QString &directory, FolderManager *manager)
    : ScanFolderJob(directory, Recursive, nullptr)
    , m_manager(manager)
{
}

bool FolderMonitorScanJob::acceptFile(const QFileInfo &info, QVariant *) const
{
    if (info.isDir())
        return true;
    return m_manager && m_manager->isMonitoredFile(info);
}

ScanFolderJob::FileList FolderMonitorScanJob::importableContents(
    const QString &path, bool recursive)
{
    if (path == directory() || (m_manager && m_manager->isMonitoredFolder(QDir(path))))
        return ScanFolderJob::importableContents(path, recursive);
    return FileList();
}

FolderMonitor::FolderMonitor(const QString &directory, FolderManager *manager, QObject *parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
    , m_manager(manager)
    , m_scanThread(new QThread(this))
    , m_rescanTimer(new QTimer(this))
    , m_stabilityTimer(new QTimer(this))
{
    m_scanThread->setObjectName(u"FolderMonitorScan"_s);
    // Runs only while the root cannot be listed; otherwise scans follow the watcher.
    m_rescanTimer->setInterval(5000ms);
    m_stabilityTimer->setObjectName(u"stabilityTimer"_s);
    m_stabilityTimer->setSingleShot(true);
    connect(m_stabilityTimer, &QTimer::timeout, this, &FolderMonitor::updateDirectory);
    setDirectory(directory);
}

FolderMonitor::~FolderMonitor()
{
    m_stabilityTimer->stop();
    m_rescanRequested = false;
    if (m_scanJob) {
        // Results already queued die with the connection; the job itself is deleted on its
        // own thread when that thread finishes.
        m_scanJob->cancel();
        disposeOfScanJob();
    }
    if (m_scanThread->isRunning()) {
        m_scanThread->quit();
        m_scanThread->wait();
    }
}

void FolderMonitor::setDirectory(const QString &directory)
{
    m_directory = directory;

    const QStringList watched = m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    if (!directory.isEmpty())
        m_watcher->addPath(directory);
    m_watchedFolders.clear();
    m_watchedFolders.insert(directory);

    m_knownFiles = m_manager ? m_manager->getFileList(directory) : QMap<QString, QDateTime>();
    m_pendingFiles.clear();

    if (!m_started)
        return;
    if (m_scanJob) {
        m_scanJob->cancel();
        disposeOfScanJob();
    }
    updateDirectory();
}

void FolderMonitor::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(
        m_watcher, &QFileSystemWatcher::directoryChanged, this, &FolderMonitor::updateDirectory);
    connect(m_rescanTimer, &QTimer::timeout, this, &FolderMonitor::updateDirectory);
    updateDirectory();
}

void FolderMonitor::verifyFile(const QString &path)
{
    m_unverifiedFiles.removeAll(path);
    if (m_manager)
        m_manager->watcherUpdated(this);
}

QMap<QString, QDateTime> FolderMonitor::getFileData() const
{
    QMap<QString, QDateTime> files = m_knownFiles;
    for (const QString &path : m_unverifiedFiles)
        files.remove(path);
    return files;
}

void FolderMonitor::updateDirectory()
{
    if (m_scanJob) {
        m_rescanRequested = true;
        return;
    }
    m_rescanRequested = false;

    // Owned by this monitor: disposed of in scanJobFinished(), setDirectory() or the destructor.
    m_scanJob = new FolderMonitorScanJob(m_directory, m_manager);
    connect(m_scanJob, qOverload<const ScanFolderJob::FileList &>(&ScanFolderJob::foundFiles), this,
        &FolderMonitor::scanCompleted);
    connect(m_scanJob, &WorkerJob::finished, this, &FolderMonitor::scanJobFinished);
    m_scanThread->start(QThread::InheritPriority);
    m_scanJob->moveToThread(m_scanThread);
    QTimer::singleShot(0, m_scanJob, &ScanFolderJob::run);
}

void FolderMonitor::setStabilityDelay(std::chrono::milliseconds delay)
{
    m_stabilityDelay = delay;
    if (m_stabilityTimer->isActive())
        m_stabilityTimer->start(std::max(delay, 0ms));
}

bool FolderMonitor::isStable(const QString &path, const QFileInfo &info)
{
    if (m_stabilityDelay <= 0ms)
        return true;

    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    std::chrono::milliseconds nextLook = m_stabilityDelay;
    auto pending = m_pendingFiles.find(path);
    if (pending == m_pendingFiles.end() || pending->size != size || pending->modified != modified) {
        PendingFile seen { size, modified, QElapsedTimer() };
        seen.unchangedSince.start();
        m_pendingFiles.insert(path, seen);
    } else if (pending->unchangedSince.elapsed() >= m_stabilityDelay.count()) {
        // An empty file is no file yet: a browser makes one under the final name while the
        // download comes in under another, then renames the download over it. It is looked at
        // again now and then, as an unlisted root is, since writing into it tells no watcher.
        if (size > 0) {
            m_pendingFiles.erase(pending);
            return true;
        }
        // An empty file left for good (a download that failed) would otherwise have the whole
        // tree listed and its record written again every few seconds for as long as it lies
        // there: the looks thin out, up to one every two minutes.
        const std::chrono::milliseconds firstLook = std::max(
            m_stabilityDelay, std::chrono::milliseconds(m_rescanTimer->intervalAsDuration()));
        nextLook = std::min(firstLook * (1 << std::min(pending->emptyLooks, 6)),
            std::max(firstLook, std::chrono::milliseconds(2min)));
        ++pending->emptyLooks;
    }
    if (!m_stabilityTimer->isActive() || m_stabilityTimer->remainingTimeAsDuration() > nextLook)
        m_stabilityTimer->start(nextLook);
    return false;
}

void FolderMonitor::scanCompleted(const ScanFolderJob::FileList &files)
{
    // A root that cannot be listed (a drive not mounted, a share offline) says nothing about its
    // files: taking them for removed would drop them from the record, and import each of them
    // again when the folder is back.
    const QFileInfo root(m_directory);
    if (!root.isDir() || !root.isReadable()) {
        // The watcher drops a folder that goes and says nothing when it comes back: look again
        // now and then until it lists.
        m_rootMissing = true;
        if (m_started && !m_rescanTimer->isActive())
            m_rescanTimer->start();
        if (m_manager)
            m_manager->watcherUpdated(this);
        return;
    }
    if (m_rootMissing || !m_watcher->directories().contains(m_directory)) {
        // Back (also when it went and came back between two scans): watched again from its
        // root, its subfolders given anew as the scan finds them.
        m_rootMissing = false;
        m_rescanTimer->stop();
        const QStringList watched = m_watcher->directories();
        if (!watched.isEmpty())
            m_watcher->removePaths(watched);
        m_watcher->addPath(m_directory);
        m_watchedFolders.clear();
        m_watchedFolders.insert(m_directory);
    }
    // The watcher drops a subfolder that is removed or unmounted as well: made again, it must be
    // given anew, or files written into it are never seen.
    if (m_watchedFolders.size() > 1) {
        const QStringList watching = m_watcher->directories();
        QSet<QString> stillWatched(watching.cbegin(), watching.cend());
        stillWatched.insert(m_directory);
        m_watchedFolders.intersect(stillWatched);
    }

    QStringList foundPaths;
    foundPaths.reserve(files.size());
    for (const ScanFolderJob::FileInfo &file : files) {
        const QString path = file.fileInfo.absoluteFilePath();
        foundPaths.append(path);
        if (file.fileInfo.isDir() && !m_watchedFolders.contains(path) && m_manager
            && m_manager->isMonitoredFolder(QDir(path))) {
            m_watcher->addPath(path);
            m_watchedFolders.insert(path);
        }
    }

    for (qsizetype i = 0; i < files.size(); ++i) {
        const QFileInfo &info = files.at(i).fileInfo;
        if (info.isDir())
            continue;
        const QString &path = foundPaths.at(i);
        const auto known = m_knownFiles.find(path);
        if (known == m_knownFiles.end()) {
            if (!isStable(path, info))
                continue;
            m_knownFiles.insert(path, info.lastModified());
            m_unverifiedFiles.append(path);
            Q_EMIT fileAdded(path);
        } else {
            // Recording the new time reports a change once, not at every later scan.
            const QDateTime modified = QFileInfo(path).lastModified();
            if (known.value() < modified) {
                known.value() = modified;
                Q_EMIT fileModified(path);
            }
        }
    }

    const QSet<QString> found(foundPaths.cbegin(), foundPaths.cend());
    for (auto pending = m_pendingFiles.begin(); pending != m_pendingFiles.end();) {
        if (found.contains(pending.key()))
            ++pending;
        else
            pending = m_pendingFiles.erase(pending);
    }
    QStringList removed;
    for (auto known = m_knownFiles.cbegin(); known != m_knownFiles.cend(); ++known) {
        if (!found.contains(known.key()))
            removed.append(known.key());
    }
    for (const QString &path : std::as_const(removed)) {
        m_knownFiles.remove(path);
        Q_EMIT fileRemoved(path);
    }

    if (m_manager)
        m_manager->watcherUpdated(this);
}

void FolderMonitor::scanJobFinished()
{
    disposeOfScanJob();
    if (m_rescanRequested)
        updateDirectory();
}

void FolderMonitor::disposeOfScanJob()
{
    if (!m_scanJob)
        return;
    disconnect(m_scanJob, nullptr, this, nullptr);
    m_scanJob->deleteLater();
    m_scanJob = nullptr;
}
