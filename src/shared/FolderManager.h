#pragma once

#include "FolderMonitor.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

// Owns one folder monitor per watched folder, starts them together, funnels their reports into
// three virtual slots and answers the questions the monitors ask. Lives on the GUI thread; a
// derived manager calls removeAllDirectories() in its destructor.
class FolderManager : public QObject
{
    Q_OBJECT
public:
    explicit FolderManager(QObject *parent = nullptr);
    ~FolderManager() override;

    // Called on the monitors' scan threads as well: answer from data safe to read there.
    virtual bool isMonitoredFile(const QFileInfo &info) = 0;
    virtual bool isMonitoredFolder(const QDir &dir) = 0;
    // The files recorded for a watched folder with their recorded modification times.
    virtual QMap<QString, QDateTime> getFileList(const QString &directory);
    // The monitor's known files changed; a manager that keeps records stores them now.
    virtual void watcherUpdated(FolderMonitor *monitor);

    void addDirectory(const QString &path);
    void removeDirectory(const QString &path);
    void removeAllDirectories();
    // Reaches every monitor whose folder path is a prefix of path.
    void verifyFile(const QString &path);
    void start();
    // For monitors added later; see FolderMonitor::setStabilityDelay().
    void setStabilityDelay(std::chrono::milliseconds delay) { m_stabilityDelay = delay; }

protected Q_SLOTS:
    // Connected directly: runs inside the monitor's comparison and may call verifyFile().
    virtual void fileAdded(const QString &path);
    virtual void fileRemoved(const QString &path);
    virtual void fileModified(const QString &path);

private:
    void disconnectAndDelete(std::unique_ptr<FolderMonitor> monitor);

    std::vector<std::unique_ptr<FolderMonitor>> m_monitors; // in the order they were added
    bool m_started = false;
    std::chrono::milliseconds m_stabilityDelay = FolderMonitor::DefaultStabilityDelay;
};
