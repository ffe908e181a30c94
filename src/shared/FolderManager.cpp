#include "FolderManager.h"

#include "DebugLog.h"
#include "FolderMonitor.h"

#include <algorithm>

FolderManager::FolderManager(QObject *parent)
    : QObject(parent)
{
}

FolderManager::~FolderManager()
{
    // A derived manager removes its monitors while it still answers their questions; a
    // monitor left behind would call back into a destroyed manager.
    LOG_ASSERT(m_monitors.empty(), removeAllDirectories());
}

QMap<QString, QDateTime> FolderManager::getFileList(const QString &)
{
    return QMap<QString, QDateTime>();
}

void FolderManager::watcherUpdated(FolderMonitor *) { }

void FolderManager::fileAdded(const QString &) { }

void FolderManager::fileRemoved(const QString &) { }

void FolderManager::fileModified(const QString &) { }

void FolderManager::addDirectory(const QString &path)
{
    auto monitor = std::make_unique<FolderMonitor>(path, this);
    monitor->setStabilityDelay(m_stabilityDelay);
    LOG_VERBOSE << "Connecting signals for" << path << "with"
                << static_cast<const void *>(monitor.get());
    connect(monitor.get(), &FolderMonitor::fileAdded, this, &FolderManager::fileAdded,
        Qt::DirectConnection);
    connect(monitor.get(), &FolderMonitor::fileRemoved, this, &FolderManager::fileRemoved);
    connect(monitor.get(), &FolderMonitor::fileModified, this, &FolderManager::fileModified);
    if (m_started)
        monitor->start();
    m_monitors.push_back(std::move(monitor));
}

void FolderManager::removeDirectory(const QString &path)
{
    std::vector<std::unique_ptr<FolderMonitor>> removed;
    for (auto it = m_monitors.begin(); it != m_monitors.end();) {
        if ((*it)->directory() == path) {
            removed.push_back(std::move(*it));
            it = m_monitors.erase(it);
        } else {
            ++it;
        }
    }
    for (auto &monitor : removed)
        disconnectAndDelete(std::move(monitor));
}

void FolderManager::removeAllDirectories()
{
    std::vector<std::unique_ptr<FolderMonitor>> removed;
    removed.swap(m_monitors);
    for (auto &monitor : removed)
        disconnectAndDelete(std::move(monitor));
}

void FolderManager::verifyFile(const QString &path)
{
    // watcherUpdated() of a derived manager may add or remove monitors meanwhile.
    QList<FolderMonitor *> monitors;
    for (const auto &monitor : m_monitors) {
        if (path.startsWith(monitor->directory()))
            monitors.append(monitor.get());
    }
    for (FolderMonitor *monitor : std::as_const(monitors)) {
        const bool stillWatched = std::any_of(m_monitors.cbegin(), m_monitors.cend(),
            [monitor](const auto &owned) { return owned.get() == monitor; });
        if (stillWatched)
            monitor->verifyFile(path);
    }
}

void FolderManager::start()
{
    for (const auto &monitor : m_monitors)
        monitor->start();
    m_started = true;
}

void FolderManager::disconnectAndDelete(std::unique_ptr<FolderMonitor> monitor)
{
    disconnect(monitor.get(), nullptr, this, nullptr);
}
