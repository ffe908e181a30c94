#pragma once

#include <shared/ScanFolderJob.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// Lists the files and folders of the organiser folder that no document uses: every entry
// except the archive folder and what it holds, the linked files, and the folders on the way to
// a linked file. Paths are compared in their canonical forms, so a file linked through a
// symbolic link or "." and ".." is still found used. Made on the GUI thread, run on the
// organiser's task thread; the result arrives in foundFiles.
class FindUnusedFilesJob final : public ScanFolderJob
{
    Q_OBJECT
public:
    FindUnusedFilesJob(const QString &folder, const QString &archivePath,
        const QSet<QString> &linkedFiles, QObject *parent = nullptr);
    ~FindUnusedFilesJob() override;

    void run() override;

    enum class EntryType : quint8 { File, Folder, Link, Other };
    // A folder's entries as its listing gives them: the names are the raw bytes, one after
    // another in one buffer, so that listing a folder costs no allocation per entry.
    struct FolderListing
    {
        struct Entry
        {
            quint32 offset;
            quint16 size; // a name has at most 255 bytes
            EntryType type;
        };
        QByteArray names;
        QList<Entry> entries;
    };
    using FolderListings = QHash<QString, FolderListing>;
    // The names of the linked files in one canonical folder. A name in plain ASCII is kept as
    // bytes, so that a listed name is compared as it comes, without decoding; any other name
    // is kept decoded, and compares as the decoded listed name did.
    struct KnownNames
    {
        QSet<QByteArray> ascii;
        QSet<QString> decoded;
    };
    using KnownFiles = QHash<QString, KnownNames>;

protected:
    bool acceptFile(const QFileInfo &entry, QVariant *data) const override;
    // Lists through the folder listing's own entry types, with no stat per entry.
    ScanFolderJob::FileList importableContents(const QString &path, bool recursive) override;
    // The scan starts from the cleaned folder, so every path it makes is clean already.
    QString reportedPath(const QFileInfo &info) const override { return info.filePath(); }

private:
    QString canonicalPath(const QFileInfo &entry) const;
    bool isLinkedFile(const QString &canonical) const;
    bool isUnused(const QString &canonical, bool isFolder) const;
    void scanFolder(const QString &path, const QString &canonicalFolder, bool recursive,
        ScanFolderJob::FileList *files);

    QString m_archivePath;
    QSet<QString> m_linkedPaths;
    // The linked files in their canonical forms, by canonical folder.
    KnownFiles m_linkedFiles;
    // The canonical folders that hold a linked file at any depth.
    QSet<QString> m_linkedFolders;
    // The folder of the entry seen last and its canonical form; the scan runs on one thread.
    mutable QString m_lastFolder;
    mutable QString m_lastCanonicalFolder;
    // The canonical forms of the folders seen during the scan.
    mutable QHash<QString, QString> m_canonicalFolders;
    // The folders listed while the linked paths were resolved, by path: each is listed once.
    FolderListings m_listings;
};

// The canonical forms of the paths; a path that cannot be resolved gives none.
QSet<QString> normalizePaths(const QSet<QString> &paths);
