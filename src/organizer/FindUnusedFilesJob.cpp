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
using NameSet = FindUnusedFilesJob::NameSet;

bool isAscii(QByteArrayView bytes)
{
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    return true;
}

// FNV-1a over the name's UTF-16 code units. A name in ASCII hashes the same from its bytes.
constexpr quint64 hashStart = 14695981039346656037ULL;
constexpr quint64 hashFactor = 1099511628211ULL;

size_t nameHash(QStringView name)
{
    quint64 hash = hashStart;
    for (const QChar character : name)
        hash = (hash ^ character.unicode()) * hashFactor;
    return size_t(hash);
}

// The hash of a name in ASCII from its bytes; false, and no hash, when it is not ASCII.
bool asciiNameHash(QByteArrayView bytes, size_t *result)
{
    quint64 hash = hashStart;
    unsigned char all = 0;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        all |= value;
        hash = (hash ^ value) * hashFactor;
    }
    *result = size_t(hash);
    return all < 0x80;
}

// Whether the name is the text of the ASCII bytes: on a hash's hit, so nearly always.
bool equalsAscii(QStringView name, QByteArrayView ascii)
{
    if (name.size() != ascii.size())
        return false;
    const char16_t *characters = name.utf16();
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        if (characters[i] != static_cast<unsigned char>(ascii[i]))
            return false;
    }
    return true;
}

qsizetype lastSlash(QStringView path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (path[i] == u'/')
            return i;
    }
    return -1;
}

QByteArrayView entryName(const FolderListing &listing, const FolderListing::Entry &entry)
{
    return QByteArrayView(listing.names.constData() + entry.offset, entry.size);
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
    const qsizetype slash = lastSlash(canonical);
    return { canonical.left(std::max<qsizetype>(slash, 1)), canonical.mid(slash + 1) };
}

// The canonical form of a folder through its parent's, kept in parents, when the folder is a
// plain one: one lstat for the folder instead of a readlink for each level of its path.
QString canonicalFolderOf(const QString &folder, QHash<QString, QString> *parents)
{
    const qsizetype slash = lastSlash(folder);
    const QStringView name = QStringView(folder).mid(slash + 1);
    if (slash <= 0 || name.isEmpty() || name == u"." || name == u"..")
        return Organizer::canonicalFolder(folder);
    const QString parentPath = folder.left(slash);
    auto parent = parents->constFind(parentPath);
    if (parent == parents->cend())
        parent = parents->insert(parentPath, Organizer::canonicalFolder(parentPath));
    struct stat status;
    if (parent.value().isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &status) != 0
        || !S_ISDIR(status.st_mode))
        return Organizer::canonicalFolder(folder); // a symbolic link, or nothing there
    QString canonical = parent.value();
    if (canonical != u"/"_s)
        canonical += u'/';
    return canonical.append(name);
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

void NameSet::insert(QStringView name)
{
    const size_t hash = nameHash(name);
    if (!m_names.isEmpty() && hash < m_names.constLast().hash)
        m_sorted = false;
    m_names.append({ hash, name });
}

void NameSet::sort()
{
    if (m_sorted)
        return;
    std::sort(m_names.begin(), m_names.end(),
        [](const Name &a, const Name &b) { return a.hash < b.hash; });
    m_sorted = true;
}

template <typename Equals> qsizetype NameSet::find(size_t hash, const Equals &equals) const
{
    Q_ASSERT(m_sorted);
    auto it = std::lower_bound(m_names.cbegin(), m_names.cend(), hash,
        [](const Name &name, size_t value) { return name.hash < value; });
    for (; it != m_names.cend() && it->hash == hash; ++it) {
        if (equals(it->name))
            return it - m_names.cbegin();
    }
    return -1;
}

qsizetype NameSet::indexOf(QStringView name) const
{
    if (m_names.isEmpty())
        return -1;
    return find(nameHash(name), [name](QStringView known) { return known == name; });
}

qsizetype NameSet::indexOfListed(QByteArrayView raw) const
{
    if (m_names.isEmpty())
        return -1;
    size_t hash = 0;
    if (asciiNameHash(raw, &hash)) {
        return find(hash, [raw](QStringView known) { return equalsAscii(known, raw); });
    }
    return indexOf(QFile::decodeName(raw.toByteArray()));
}

// The canonical forms of the paths by canonical folder, keeping the listings of the folders it
// read in listings and the real folders that hold the resolved files in holdingFolders, when
// given. A path that cannot be resolved gives none. The names view into the paths, which the
// caller keeps as long as the result.
static FindUnusedFilesJob::KnownFiles resolvePaths(const QSet<QString> &paths,
    FindUnusedFilesJob::FolderListings *listings, QSet<QString> *holdingFolders = nullptr)
{
    FindUnusedFilesJob::KnownFiles result;
    // The paths by folder: each folder is resolved once and listed once, and the listing tells
    // which names exist and which are symbolic links, so a library of 100,000 files costs a
    // few system calls per folder instead of a stat per file.
    // Keyed by views into the paths: no string per path.
    QHash<QStringView, NameSet> namesByFolder;
    QStringList relativeFolders;
    for (const QString &path : paths) {
        const qsizetype slash = lastSlash(path);
        if (slash > 0 && path.startsWith(u'/')) {
            namesByFolder[QStringView(path).left(slash)].insert(QStringView(path).mid(slash + 1));
        } else {
            const QFileInfo info(path);
            relativeFolders.append(info.absolutePath());
            result.heldNames.append(info.fileName());
            namesByFolder[QStringView(relativeFolders.constLast())].insert(
                result.heldNames.constLast());
        }
    }
    QHash<QString, QString> canonicalParents;
    for (auto it = namesByFolder.begin(); it != namesByFolder.end(); ++it) {
        const QString folderPath = it.key().toString();
        const QString canonicalFolder = canonicalFolderOf(folderPath, &canonicalParents);
        if (canonicalFolder.isEmpty())
            continue;
        // Every entry, hidden and special ones too.
        FolderListing listing = listFolder(folderPath);
        NameSet &wanted = it.value();
        wanted.sort();
        // The names that are plain entries here: nearly always all of them.
        QList<bool> present(wanted.size(), false);
        qsizetype presentCount = 0;
        for (const FolderListing::Entry &entry : std::as_const(listing.entries)) {
            const QByteArrayView raw = entryName(listing, entry);
            const qsizetype index = wanted.indexOfListed(raw);
            if (index < 0)
                continue;
            if (entry.type != EntryType::Link) {
                if (!present.at(index)) {
                    present[index] = true;
                    ++presentCount;
                }
                continue;
            }
            const QString canonical
                = QFileInfo(entryPath(folderPath + u'/', raw)).canonicalFilePath();
            if (canonical.isEmpty())
                continue;
            const auto [folder, name] = splitPath(canonical);
            result.heldNames.append(name);
            result.byFolder[folder].insert(result.heldNames.constLast());
            if (holdingFolders) {
                holdingFolders->insert(folder);
                // The link itself is what the library opens: its folder holds a linked file
                // too, and moving that folder away would take the document's file with it.
                holdingFolders->insert(canonicalFolder);
            }
        }
        if (listings)
            listings->insert(folderPath, std::move(listing));
        if (presentCount == 0)
            continue;
        if (holdingFolders)
            holdingFolders->insert(canonicalFolder);
        NameSet &known = result.byFolder[canonicalFolder];
        if (known.isEmpty() && presentCount == wanted.size()) {
            known = std::move(wanted);
            continue;
        }
        // In the sorted order of the wanted names, which keeps a new set sorted.
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            if (present.at(i))
                known.insert(wanted.at(i));
        }
    }
    for (NameSet &names : result.byFolder)
        names.sort();
    return result;
}

QSet<QString> normalizePaths(const QSet<QString> &paths)
{
    const FindUnusedFilesJob::KnownFiles known = resolvePaths(paths, nullptr);
    QSet<QString> result;
    for (auto it = known.byFolder.cbegin(); it != known.byFolder.cend(); ++it) {
        const QString prefix = it.key() == u"/"_s ? it.key() : it.key() + u'/';
        for (qsizetype i = 0; i < it.value().size(); ++i)
            result.insert(QString(prefix).append(it.value().at(i)));
    }
    return result;
}

void FindUnusedFilesJob::run()
{
    scanStarted();
    if (m_linkedFilesUnknown) {
        addWarning(tr("The library could not tell which files its documents use, so no file was "
                      "taken for unused. Try again later."));
        reportFound({}, {});
        return;
    }
    m_listings.clear();
    // The folders holding linked files and their parents, worked out once per folder rather
    // than once per file.
    QSet<QString> holdingFolders;
    m_linkedFiles = resolvePaths(m_linkedPaths, &m_listings, &holdingFolders);
    m_linkedFolders.clear();
    for (QString folder : std::as_const(holdingFolders)) {
        while (folder.size() > 1 && !m_linkedFolders.contains(folder)) {
            m_linkedFolders.insert(folder);
            const qsizetype slash = lastSlash(folder);
            if (slash <= 0)
                break;
            folder.truncate(slash);
        }
    }
    m_archivePath = Organizer::canonicalFolder(m_archivePath);
    m_canonicalFolders.clear();
    m_lastFolder.clear();

    QStringList paths;
    // Absolute and clean: the paths made from it need no cleaning when reported.
    const QString folder = QFileInfo(directory()).absoluteFilePath();
    scanFolder(folder, Organizer::canonicalFolder(folder), true, &paths);
    FileList files;
    if (foundFileInfosWanted()) {
        files.reserve(paths.size());
        for (const QString &path : std::as_const(paths))
            files.append(FileInfo { QFileInfo(path), QVariant() });
    }

    m_canonicalFolders.clear();
    m_listings.clear();
    m_linkedFiles = KnownFiles();
    reportFound(files, paths);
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
    const auto known = m_linkedFiles.byFolder.constFind(folder);
    return known != m_linkedFiles.byFolder.cend() && known.value().contains(name);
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

void FindUnusedFilesJob::scanFolder(
    const QString &path, const QString &canonicalFolder, bool recursive, QStringList *paths)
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
    static const NameSet noNames;
    const auto knownHere = m_linkedFiles.byFolder.constFind(canonicalFolder);
    const NameSet &linkedHere
        = knownHere == m_linkedFiles.byFolder.cend() ? noNames : knownHere.value();
    for (const FolderListing::Entry &entry : listing.entries) {
        if (isCanceled())
            return;
        const QByteArrayView raw = entryName(listing, entry);
        if (entry.type == EntryType::Other || raw.startsWith('.'))
            continue;
        if (entry.type == EntryType::File && !archiveNear) {
            // Only a file reported unused needs its path.
            if (!linkedHere.containsListed(raw))
                paths->append(entryPath(prefix, raw));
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
            paths->append(fullPath);
        if (recursive && entry.type == EntryType::Folder)
            scanFolder(fullPath, canonical, true, paths);
    }
}
