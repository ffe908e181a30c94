#pragma once

#include "ScanFolderJob.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>

class FolderManager;
class QFileSystemWatcher;
class QThread;
class QTimer;

// The scan of a folder monitor: lists every folder entry and the files the manager monitors,
// and descends only into the root and the subfolders the manager monitors.
class FolderMonitorScanJob final : public ScanFolderJob
{
    Q_OBJECT
public:
    FolderMonitorScanJob(const QString &directory, FolderManager *manager);

protected:
    bool acceptFile(const QFileInfo &info, QVariant *data) const override;
    ScanFolderJob::FileList importableContents(const QString &path, bool recursive) override;

private:
    FolderManager *m_manager;
};

// Watches one folder tree and reports which files appeared, changed or disappeared since it
// last looked. Lives on the thread that created it; scans run on a thread of its own.
// A new file is reported only once its size and modification time have stayed the same for
// the stability delay, so a file still being written is never reported half done.
class FolderMonitor final : public QObject
{
    Q_OBJECT
public:
    FolderMonitor(const QString &directory, FolderManager *manager, QObject *parent = nullptr);
    // Returns only after the scan thread has stopped; results still queued are dropped.
    ~FolderMonitor() override;

    QString directory() const { return m_directory; }
    void setDirectory(const QString &directory);
    void start();
    // Confirms a file reported with fileAdded; it then belongs to getFileData().
    void verifyFile(const QString &path);
    // The known files without those reported and not yet confirmed.
    QMap<QString, QDateTime> getFileData() const;

    // How long a new file must keep its size and modification time before it is reported;
    // 0 reports it at the first scan that lists it.
    void setStabilityDelay(std::chrono::milliseconds delay);
    static constexpr std::chrono::milliseconds DefaultStabilityDelay { 2000 };
    std::chrono::milliseconds stabilityDelay() const { return m_stabilityDelay; }

public Q_SLOTS:
    void updateDirectory();

Q_SIGNALS:
    void fileAdded(const QString &path);
    void fileRemoved(const QString &path);
    void fileModified(const QString &path);

private Q_SLOTS:
    void scanCompleted(const ScanFolderJob::FileList &files);
    void scanJobFinished();

private:
    struct PendingFile
    {
        qint64 size = -1;
        QDateTime modified;
        QElapsedTimer unchangedSince;
        // How often it was found empty once the delay was over: each look waits longer.
        int emptyLooks = 0;
    };

    void disposeOfScanJob();
    // True when the file has looked the same since the stability delay; otherwise it is
    // remembered as pending and a scan is planned for when the delay is over.
    bool isStable(const QString &path, const QFileInfo &info);

    QFileSystemWatcher *m_watcher;
    QMap<QString, QDateTime> m_knownFiles;
    QStringList m_unverifiedFiles;
    QString m_directory;
    FolderManager *m_manager;
    QThread *m_scanThread;
    FolderMonitorScanJob *m_scanJob = nullptr;
    QSet<QString> m_watchedFolders;
    bool m_rescanRequested = false;
    bool m_started = false;
    bool m_rootMissing = false;
    QTimer *m_rescanTimer;
    QTimer *m_stabilityTimer;
    QHash<QString, PendingFile> m_pendingFiles;
    std::chrono::milliseconds m_stabilityDelay = DefaultStabilityDelay;
};
