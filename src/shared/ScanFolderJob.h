#pragma once

#include "WorkerJob.h"

#include <quillery/ReadableFiles.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <optional>

// Walks a folder tree depth first and collects the entries a derived job accepts. Runs once on
// whatever thread executes it; the result arrives as one pair of foundFiles signals at the end.
// Only folders and regular files are offered: devices, pipes and sockets (also behind a link)
// and the kernel's file systems (/proc, /sys, /dev) are passed by, since reading them can block
// for ever; a folder met twice is walked once.
class ScanFolderJob : public WorkerJob
{
    Q_OBJECT
public:
    enum RecursionMode {
        Recursive = 0,
        NonRecursive = 1,
    };

    struct FileInfo
    {
        QFileInfo fileInfo;
        QVariant data; // attached by acceptFile; null when nothing was attached
    };
    using FileList = QVector<FileInfo>;

    ScanFolderJob(
        const QString &directory, ScanFolderJob::RecursionMode mode, QObject *parent = nullptr);

    QString directory() const { return m_directory; }
    void setEmitResultsOnCancel(bool emitResults) { m_emitResultsOnCancel = emitResults; }
    bool emitResultsOnCancel() const { return m_emitResultsOnCancel; }

    QString progressMessage() const override;

public Q_SLOTS:
    void run() override;

Q_SIGNALS:
    void scanningDirectory(const QString &path);
    void foundFiles(const ScanFolderJob::FileList &files);
    void foundFiles(const QStringList &files);

protected:
    // Whether the entry, a folder or a regular file, is kept; may attach a value to it through
    // data. Runs on the job's thread.
    virtual bool acceptFile(const QFileInfo &info, QVariant *data) const = 0;
    // The kept entries of one folder and, when recursive, of its subfolders (symbolic links to
    // folders are never followed). Derived jobs override it to skip folders.
    virtual ScanFolderJob::FileList importableContents(const QString &path, bool recursive);
    // The path that foundFiles reports for a kept entry: its absolute, clean form. A derived
    // job whose entries are made from a clean absolute folder hands them on as they are, which
    // spares converting every path to its native form once more.
    virtual QString reportedPath(const QFileInfo &info) const { return info.absoluteFilePath(); }
    // Counts the folder and reports progress; an override of importableContents calls it once
    // for each folder it lists.
    void folderScanStarted(const QString &path);
    // For a derived job with a run() of its own, which lists its entries as paths: scanStarted()
    // before the scan, and reportFound() as its end, which emits the entries unless the job was
    // canceled, and then finished(). Such a job makes the entries' file information only when
    // foundFileInfosWanted() says a receiver takes it; making it for 100,000 entries costs more
    // than listing them.
    void scanStarted();
    void reportFound(const ScanFolderJob::FileList &files, const QStringList &paths);
    bool foundFileInfosWanted() const;
    // Made on the job's thread at its first use, since it reads the mount table.
    const ReadableFiles &readableFiles();

private:
    QString m_directory;
    bool m_recursive;
    std::atomic<int> m_foldersScanned { 0 }; // read by progressMessage() on other threads
    QElapsedTimer m_progressClock;
    bool m_emitResultsOnCancel = false;
    qint64 m_elapsedMilliseconds = 0;
    std::optional<ReadableFiles> m_readableFiles;
    QSet<ReadableFiles::Identity> m_foldersWalked;
};
