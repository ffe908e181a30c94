#include "FindUnusedFilesJob.h"

#include "Organizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using EntryType = FindUnusedFilesJob::EntryType;
using FolderEntry = FindUnusedFilesJob::FolderEntry;

// The entries of a folder, "." and ".." left out, with the types the listing itself gives:
// no stat per entry except on file systems whose listing does not tell. Empty when the folder
// cannot be read.
QList<FolderEntry> listFolder(const QString &path)
{
    QList<FolderEntry> entries;
    DIR *dir = opendir(QFile::encodeName(path).constData());
    if (!dir)
        return entries;
    while (const dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat status;
            if (fstatat(dirfd(dir), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(status.st_mode) ? DT_DIR
                : S_ISREG(status.st_mode)  ? DT_REG
                : S_ISLNK(status.st_mode)  ? DT_LNK
                                           : DT_UNKNOWN;
        }
        const EntryType kind = type == DT_REG ? EntryType::File
            : type == DT_DIR                  ? EntryType::Folder
            : type == DT_LNK                  ? EntryType::Link
                                              : EntryType::Other;
        entries.append(FolderEntry { QFile::decodeName(name), kind });
    }
    closedir(dir);
    return entries;
}

} // namespace

FindUnusedFilesJob::FindUnusedFilesJob(const QString &folder, const QString &archivePath,
    const QSet<QString> &linkedFiles, QObject *parent)
    : ScanFolderJob(folder, ScanFolderJob::Recursive, parent)
    , m_archivePath(archivePath)
    , m_linkedFiles(linkedFiles)
{
}

FindUnusedFilesJob::~FindUnusedFilesJob()
{
    destroyMutex()->lock();
}

// As normalizePaths(), keeping the listings of the folders it read in listings and the real
// folders that hold the resolved files in holdingFolders, when given.
static QSet<QString> normalizePathsListing(const QSet<QString> &paths,
    FindUnusedFilesJob::FolderListings *listings, QSet<QString> *holdingFolders = nullptr)
{
    // The paths by folder: each folder is resolved once and listed once, and the listing tells
    // which names exist and which are symbolic links, so a library of 100,000 files costs a
    // few system calls per folder instead of a stat per file.
    QHash<QString, QStringList> namesByFolder;
    for (const QString &path : paths) {
        const qsizetype slash = path.lastIndexOf(u'/');
        if (slash > 0 && path.startsWith(u'/')) {
            namesByFolder[path.left(slash)].append(path.mid(slash + 1));
        } else {
            const QFileInfo info(path);
            namesByFolder[info.absolutePath()].append(info.fileName());
        }
    }
    QSet<QString> result;
    result.reserve(paths.size());
    for (auto it = namesByFolder.cbegin(); it != namesByFolder.cend(); ++it) {
        const QString canonicalFolder = Organizer::canonicalFolder(it.key());
        if (canonicalFolder.isEmpty())
            continue;
        // Every entry, hidden and special ones too.
        QHash<QString, bool> isLink;
        const QList<FolderEntry> entries = listFolder(it.key());
        isLink.reserve(entries.size());
        for (const FolderEntry &entry : entries)
            isLink.insert(entry.name, entry.type == EntryType::Link);
        if (listings)
            listings->insert(it.key(), entries);
        const QString prefix
            = canonicalFolder == u"/"_s ? canonicalFolder : canonicalFolder + u'/';
        bool holdsFile = false;
        for (const QString &name : it.value()) {
            const auto found = isLink.constFind(name);
            if (found == isLink.cend())
                continue;
            if (!found.value()) {
                result.insert(prefix + name);
                holdsFile = true;
                continue;
            }
            const QString canonical = QFileInfo(it.key() + u'/' + name).canonicalFilePath();
            if (canonical.isEmpty())
                continue;
            result.insert(canonical);
            if (holdingFolders) {
                const qsizetype slash = canonical.lastIndexOf(u'/');
                holdingFolders->insert(canonical.left(std::max<qsizetype>(slash, 1)));
            }
        }
        if (holdsFile && holdingFolders)
            holdingFolders->insert(canonicalFolder);
    }
    return result;
}

QSet<QString> normalizePaths(const QSet<QString> &paths)
{
    return normalizePathsListing(paths, nullptr);
}

void FindUnusedFilesJob::run()
{
    m_listings.clear();
    // The folders holding linked files and their parents, worked out once per folder rather
    // than once per file.
    QSet<QString> holdingFolders;
    m_linkedFiles = normalizePathsListing(m_linkedFiles, &m_listings, &holdingFolders);
    m_linkedFolders.clear();
    for (QString folder : std::as_const(holdingFolders)) {
        while (folder.size() > 1 && !m_linkedFolders.contains(folder)) {
            m_linkedFolders.insert(folder);
            const qsizetype slash = folder.lastIndexOf(u'/');
            if (slash <= 0)
                break;
            folder.truncate(slash);
        }
    }
    m_archivePath = Organizer::canonicalFolder(m_archivePath);
    m_canonicalFolders.clear();
    m_lastFolder.clear();
    ScanFolderJob::run();
    m_canonicalFolders.clear();
    m_listings.clear();
}

QString FindUnusedFilesJob::canonicalPath(const QFileInfo &entry) const
{
    if (entry.isSymLink())
        return entry.canonicalFilePath();
    // An entry that is no link resolves through its folder alone: one look-up per folder
    // instead of one per entry.
    const QString folder = entry.path();
    if (folder != m_lastFolder) {
        // The scan comes back to a folder after each of its subfolders: resolved once only.
        auto known = m_canonicalFolders.constFind(folder);
        if (known == m_canonicalFolders.cend())
            known = m_canonicalFolders.insert(folder, Organizer::canonicalFolder(folder));
        m_lastFolder = folder;
        m_lastCanonicalFolder = known.value();
    }
    if (m_lastCanonicalFolder.isEmpty())
        return QString();
    if (m_lastCanonicalFolder == u"/"_s)
        return m_lastCanonicalFolder + entry.fileName();
    return m_lastCanonicalFolder + u'/' + entry.fileName();
}

bool FindUnusedFilesJob::acceptFile(const QFileInfo &entry, QVariant *) const
{
    return isUnused(canonicalPath(entry), entry.isDir());
}

bool FindUnusedFilesJob::isUnused(const QString &canonical, bool isFolder) const
{
    if (canonical.isEmpty())
        return false;
    if (!m_archivePath.isEmpty()
        && (canonical == m_archivePath || Organizer::isInsideFolder(canonical, m_archivePath)))
        return false;
    if (isFolder)
        return !m_linkedFolders.contains(canonical);
    return !m_linkedFiles.contains(canonical);
}

ScanFolderJob::FileList FindUnusedFilesJob::importableContents(const QString &path, bool recursive)
{
    FileList files;
    scanFolder(path, Organizer::canonicalFolder(path), recursive, &files);
    return files;
}

void FindUnusedFilesJob::scanFolder(
    const QString &path, const QString &canonicalFolder, bool recursive, FileList *files)
{
    if (isCanceled() || canonicalFolder.isEmpty())
        return;
    folderScanStarted(path);
    // The same entries as the shared scan keeps: files, folders and links that resolve to
    // either, hidden ones left out; links to folders are listed but never followed.
    // Listed already when it holds a linked file; taken, since the scan comes here once.
    const QList<FolderEntry> entries
        = m_listings.contains(path) ? m_listings.take(path) : listFolder(path);
    const QString canonicalPrefix
        = canonicalFolder == u"/"_s ? canonicalFolder : canonicalFolder + u'/';
    const QString prefix = path.endsWith(u'/') ? path : path + u'/';
    for (const FolderEntry &entry : entries) {
        if (isCanceled())
            return;
        if (entry.type == EntryType::Other || entry.name.startsWith(u'.'))
            continue;
        const QString entryPath = prefix + entry.name;
        QString canonical;
        bool isFolder = entry.type == EntryType::Folder;
        if (entry.type == EntryType::Link) {
            const QFileInfo target(entryPath);
            if (!target.isFile() && !target.isDir())
                continue; // dangling, a loop, or a link to something special
            isFolder = target.isDir();
            canonical = target.canonicalFilePath();
        } else {
            canonical = canonicalPrefix + entry.name;
        }
        if (isUnused(canonical, isFolder))
            files->append(FileInfo { QFileInfo(entryPath), QVariant() });
        if (recursive && entry.type == EntryType::Folder)
            scanFolder(entryPath, canonical, true, files);
    }
}
