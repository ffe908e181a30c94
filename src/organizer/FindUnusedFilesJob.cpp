#include "FindUnusedFilesJob.h"

#include "Organizer.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using EntryType = FindUnusedFilesJob::EntryType;
using FolderListing = FindUnusedFilesJob::FolderListing;
using KnownNames = FindUnusedFilesJob::KnownNames;

bool isAscii(QByteArrayView bytes)
{
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    return true;
}

bool isAscii(QStringView text)
{
    for (const QChar character : text) {
        if (character.unicode() >= 0x80)
            return false;
    }
    return true;
}

QByteArrayView entryName(const FolderListing &listing, const FolderListing::Entry &entry)
{
    return QByteArrayView(listing.names.constData() + entry.offset, entry.size);
}

// Without a copy of the bytes: only for looking up.
QByteArray borrowedBytes(QByteArrayView bytes)
{
    return QByteArray::fromRawData(bytes.data(), bytes.size());
}

bool knowsName(const KnownNames &names, QByteArrayView raw)
{
    if (isAscii(raw))
        return names.ascii.contains(borrowedBytes(raw));
    return !names.decoded.isEmpty() && names.decoded.contains(QFile::decodeName(raw.toByteArray()));
}

bool knowsName(const KnownNames &names, QStringView name)
{
    if (isAscii(name))
        return names.ascii.contains(name.toLatin1());
    return names.decoded.contains(name.toString());
}

void addName(KnownNames *names, QStringView name)
{
    if (isAscii(name))
        names->ascii.insert(name.toLatin1());
    else
        names->decoded.insert(name.toString());
}

// The path of a listed entry: names in ASCII, nearly all of them, are widened without a
// decoding pass or a string of their own.
QString entryPath(const QString &prefix, QByteArrayView raw)
{
    if (!isAscii(raw))
        return prefix + QFile::decodeName(raw.toByteArray());
    QString path;
    path.reserve(prefix.size() + raw.size());
    path.append(prefix);
    path.append(QLatin1StringView(raw.data(), raw.size()));
    return path;
}

// The folder of a canonical path, "/" for an entry of the root, and the name in it.
std::pair<QString, QString> splitPath(const QString &canonical)
{
    const qsizetype slash = canonical.lastIndexOf(u'/');
    return { canonical.left(std::max<qsizetype>(slash, 1)), canonical.mid(slash + 1) };
}

// The entries of a folder, "." and ".." left out, with the types the listing itself gives:
// no stat per entry except on file systems whose listing does not tell. Empty when the folder
// cannot be read.
FolderListing listFolder(const QString &path)
{
    FolderListing listing;
    DIR *dir = opendir(QFile::encodeName(path).constData());
    if (!dir)
        return listing;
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
        const qsizetype size = qsizetype(strlen(name));
        listing.entries.append({ quint32(listing.names.size()), quint16(size), kind });
        listing.names.append(name, size);
    }
    closedir(dir);
    return listing;
}

} // namespace

FindUnusedFilesJob::FindUnusedFilesJob(const QString &folder, const QString &archivePath,
    const QSet<QString> &linkedFiles, QObject *parent)
    : ScanFolderJob(folder, ScanFolderJob::Recursive, parent)
    , m_archivePath(archivePath)
    , m_linkedPaths(linkedFiles)
{
}

FindUnusedFilesJob::~FindUnusedFilesJob()
{
    destroyMutex()->lock();
}

// The canonical forms of the paths by canonical folder, keeping the listings of the folders it
// read in listings and the real folders that hold the resolved files in holdingFolders, when
// given. A path that cannot be resolved gives none.
static FindUnusedFilesJob::KnownFiles resolvePaths(const QSet<QString> &paths,
    FindUnusedFilesJob::FolderListings *listings, QSet<QString> *holdingFolders = nullptr)
{
    // The paths by folder: each folder is resolved once and listed once, and the listing tells
    // which names exist and which are symbolic links, so a library of 100,000 files costs a
    // few system calls per folder instead of a stat per file.
    // Keyed by views into the paths, which the caller keeps: no string per path but the name.
    QHash<QStringView, KnownNames> namesByFolder;
    QStringList relativePaths;
    for (const QString &path : paths) {
        const qsizetype slash = path.lastIndexOf(u'/');
        if (slash > 0 && path.startsWith(u'/')) {
            addName(
                &namesByFolder[QStringView(path).left(slash)], QStringView(path).mid(slash + 1));
        } else {
            const QFileInfo info(path);
            relativePaths.append(info.absolutePath());
            addName(&namesByFolder[QStringView(relativePaths.constLast())], info.fileName());
        }
    }
    FindUnusedFilesJob::KnownFiles result;
    for (auto it = namesByFolder.cbegin(); it != namesByFolder.cend(); ++it) {
        const QString folderPath = it.key().toString();
        const QString canonicalFolder = Organizer::canonicalFolder(folderPath);
        if (canonicalFolder.isEmpty())
            continue;
        // Every entry, hidden and special ones too.
        FolderListing listing = listFolder(folderPath);
        const KnownNames &wanted = it.value();
        KnownNames found;
        // The ASCII names that are plain entries here: nearly always all of them, and then
        // the set is taken as it is instead of being built again.
        qsizetype plainAscii = 0;
        for (const FolderListing::Entry &entry : std::as_const(listing.entries)) {
            const QByteArrayView raw = entryName(listing, entry);
            if (!knowsName(wanted, raw))
                continue;
            if (entry.type != EntryType::Link) {
                if (isAscii(raw))
                    ++plainAscii;
                else
                    found.decoded.insert(QFile::decodeName(raw.toByteArray()));
                continue;
            }
            const QString canonical
                = QFileInfo(entryPath(folderPath + u'/', raw)).canonicalFilePath();
            if (canonical.isEmpty())
                continue;
            const auto [folder, name] = splitPath(canonical);
            addName(&result[folder], name);
            if (holdingFolders)
                holdingFolders->insert(folder);
        }
        if (plainAscii == wanted.ascii.size()) {
            found.ascii = wanted.ascii;
        } else if (plainAscii > 0) {
            found.ascii.reserve(plainAscii);
            for (const FolderListing::Entry &entry : std::as_const(listing.entries)) {
                const QByteArrayView raw = entryName(listing, entry);
                if (entry.type == EntryType::Link || !isAscii(raw))
                    continue;
                // The name the caller gave, not the listing's bytes, which the set outlives.
                const auto name = wanted.ascii.constFind(borrowedBytes(raw));
                if (name != wanted.ascii.cend())
                    found.ascii.insert(*name);
            }
        }
        if (listings)
            listings->insert(folderPath, std::move(listing));
        if (found.ascii.isEmpty() && found.decoded.isEmpty())
            continue;
        if (holdingFolders)
            holdingFolders->insert(canonicalFolder);
        KnownNames &known = result[canonicalFolder];
        if (known.ascii.isEmpty() && known.decoded.isEmpty()) {
            known = std::move(found);
        } else {
            known.ascii.unite(found.ascii);
            known.decoded.unite(found.decoded);
        }
    }
    return result;
}

QSet<QString> normalizePaths(const QSet<QString> &paths)
{
    const FindUnusedFilesJob::KnownFiles known = resolvePaths(paths, nullptr);
    QSet<QString> result;
    for (auto it = known.cbegin(); it != known.cend(); ++it) {
        const QString prefix = it.key() == u"/"_s ? it.key() : it.key() + u'/';
        for (const QByteArray &name : it.value().ascii)
            result.insert(prefix + QString::fromLatin1(name));
        for (const QString &name : it.value().decoded)
            result.insert(prefix + name);
    }
    return result;
}

void FindUnusedFilesJob::run()
{
    m_listings.clear();
    // The folders holding linked files and their parents, worked out once per folder rather
    // than once per file.
    QSet<QString> holdingFolders;
    m_linkedFiles = resolvePaths(m_linkedPaths, &m_listings, &holdingFolders);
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
    m_linkedFiles.clear();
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

bool FindUnusedFilesJob::isLinkedFile(const QString &canonical) const
{
    const auto [folder, name] = splitPath(canonical);
    const auto known = m_linkedFiles.constFind(folder);
    return known != m_linkedFiles.cend() && knowsName(known.value(), name);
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
    return !isLinkedFile(canonical);
}

ScanFolderJob::FileList FindUnusedFilesJob::importableContents(const QString &path, bool recursive)
{
    FileList files;
    // Absolute and clean: the paths made from it need no cleaning when reported.
    const QString folder = QFileInfo(path).absoluteFilePath();
    scanFolder(folder, Organizer::canonicalFolder(folder), recursive, &files);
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
    const FolderListing listing
        = m_listings.contains(path) ? m_listings.take(path) : listFolder(path);
    const QString canonicalPrefix
        = canonicalFolder == u"/"_s ? canonicalFolder : canonicalFolder + u'/';
    const QString prefix = path.endsWith(u'/') ? path : path + u'/';
    // A plain file here is compared by its name alone, unless the folder holds the archive
    // or lies in it, where the whole path decides.
    const bool archiveNear = !m_archivePath.isEmpty()
        && (splitPath(m_archivePath).first == canonicalFolder || canonicalFolder == m_archivePath
            || Organizer::isInsideFolder(canonicalFolder, m_archivePath));
    static const KnownNames noNames;
    const auto knownHere = m_linkedFiles.constFind(canonicalFolder);
    const KnownNames &linkedHere = knownHere == m_linkedFiles.cend() ? noNames : knownHere.value();
    for (const FolderListing::Entry &entry : listing.entries) {
        if (isCanceled())
            return;
        const QByteArrayView raw = entryName(listing, entry);
        if (entry.type == EntryType::Other || raw.startsWith('.'))
            continue;
        if (entry.type == EntryType::File && !archiveNear) {
            // Only a file reported unused needs its path.
            if (!knowsName(linkedHere, raw))
                files->append(FileInfo { QFileInfo(entryPath(prefix, raw)), QVariant() });
            continue;
        }
        const QString name = QFile::decodeName(raw.toByteArray());
        const QString fullPath = prefix + name;
        QString canonical;
        bool isFolder = entry.type == EntryType::Folder;
        if (entry.type == EntryType::Link) {
            const QFileInfo target(fullPath);
            if (!target.isFile() && !target.isDir())
                continue; // dangling, a loop, or a link to something special
            isFolder = target.isDir();
            canonical = target.canonicalFilePath();
        } else {
            canonical = canonicalPrefix + name;
        }
        if (isUnused(canonical, isFolder))
            files->append(FileInfo { QFileInfo(fullPath), QVariant() });
        if (recursive && entry.type == EntryType::Folder)
            scanFolder(fullPath, canonical, true, files);
    }
}
