#pragma once

#include <shared/FolderManager.h>
#include <shared/FolderMonitor.h>

#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QStringList>

#include <atomic>

// A folder manager for tests: PDF files count, every folder counts unless its name was
// excluded, recorded file lists live in memory, and reports are collected. With the gate
// closed, each scan stops at its first file question until the test releases it.
class RecordingFolderManager final : public FolderManager
{
public:
    ~RecordingFolderManager() override { removeAllDirectories(); }

    bool isMonitoredFile(const QFileInfo &info) override
    {
        ++fileQuestions;
        if (m_gateClosed.load())
            m_gate.acquire();
        return info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
    }
    bool isMonitoredFolder(const QDir &dir) override
    {
        QMutexLocker locker(&m_mutex);
        return !m_excludedFolders.contains(dir.dirName());
    }
    QMap<QString, QDateTime> getFileList(const QString &directory) override
    {
        return stored.value(directory);
    }
    void watcherUpdated(FolderMonitor *monitor) override
    {
        stored.insert(monitor->directory(), monitor->getFileData());
        ++updates[monitor->directory()];
    }

    void excludeFolder(const QString &name)
    {
        QMutexLocker locker(&m_mutex);
        m_excludedFolders.insert(name);
    }
    void closeGate()
    {
        m_gateClosed.store(true);
        m_gate.tryAcquire(m_gate.available());
    }
    void openGate()
    {
        m_gateClosed.store(false);
        m_gate.release(1000);
    }

    QHash<QString, QMap<QString, QDateTime>> stored;
    QHash<QString, int> updates;
    QStringList added;
    QStringList removed;
    std::atomic<int> fileQuestions { 0 };

protected:
    void fileAdded(const QString &path) override { added.append(path); }
    void fileRemoved(const QString &path) override { removed.append(path); }

private:
    QMutex m_mutex;
    QSet<QString> m_excludedFolders;
    std::atomic<bool> m_gateClosed { false };
    QSemaphore m_gate;
};
