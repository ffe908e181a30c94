#pragma once

#include <shared/ScanFolderJob.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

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

    // The paths of the files documents use; before the job runs.
    void setLinkedFiles(const QSet<QString> &linkedFiles) { m_linkedPaths = linkedFiles; }
    // The library could not tell which files its documents use: the job then lists nothing,
    // since any file could be one of them, and tells so in a warning.
    void setLinkedFilesUnknown() { m_linkedFilesUnknown = true; }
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
    // The names of the linked files in one folder, as views into texts that outlive the set:
    // filling it costs no string per name. A listed name in plain ASCII, nearly every one, is
    // looked up by its bytes as they come; any other is decoded first, and compares as the
    // decoded listed name did. The names are kept by their hashes, which make a look-up a
    // binary search: insert() them all, then sort() once before the first look-up.
    class NameSet
    {
    public:
        void insert(QStringView name);
        void sort();
        bool isEmpty() const { return m_names.isEmpty(); }
        qsizetype size() const { return m_names.size(); }
        QStringView at(qsizetype index) const { return m_names.at(index).name; }
        // The index of the name, or -1.
        qsizetype indexOf(QStringView name) const;
        qsizetype indexOfListed(QByteArrayView raw) const;
        bool contains(QStringView name) const { return indexOf(name) >= 0; }
        bool containsListed(QByteArrayView raw) const { return indexOfListed(raw) >= 0; }

    private:
        struct Name
        {
            size_t hash;
            QStringView name;
        };
        template <typename Equals> qsizetype find(size_t hash, const Equals &equals) const;
        QList<Name> m_names;
        bool m_sorted = true;
    };
    // The linked files in their canonical forms, by canonical folder; the names view into the
    // job's linked paths or into heldNames.
    struct KnownFiles
    {
        QHash<QString, NameSet> byFolder;
        // The names no given path holds as it stands: of files linked by a relative path or
        // through a symbolic link.
        QStringList heldNames;
    };

protected:
    bool acceptFile(const QFileInfo &entry, QVariant *data) const override;

private:
    QString canonicalPath(const QFileInfo &entry) const;
    bool isLinkedFile(const QString &canonical) const;
    bool isUnused(const QString &canonical, bool isFolder) const;
    // Lists the unused entries of the folder and, when recursive, of its subfolders as clean
    // absolute paths. The same entries as the shared scan keeps, made from the folder listing's
    // own entry types with no stat per entry.
    void scanFolder(
        const QString &path, const QString &canonicalFolder, bool recursive, QStringList *paths);

    QString m_archivePath;
    QSet<QString> m_linkedPaths;
    bool m_linkedFilesUnknown = false;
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
