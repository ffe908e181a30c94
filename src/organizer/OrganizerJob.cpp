#include "OrganizerJob.h"

#include "FilesInUse.h"
#include "MoveJournal.h"

#include <shared/DebugLog.h>
#include <shared/FileNameGenerator.h>
#include <shared/SecureHash.h>

#include <quillery/FileSystemUtils.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A batch of copies is written through to the disk and reported once it holds this many
// copies or bytes, or has waited this long.
constexpr int reportCopies = 256;
constexpr qint64 reportBytes = 64 * 1024 * 1024;
constexpr int reportMilliseconds = 1000;

bool writeAll(int descriptor, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// In the kernel where it can (a shared extent on file systems that have them), by reading and
// writing where it cannot.
bool copyContents(int from, int to)
{
    for (;;) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (copied == 0)
            return true;
        if (copied > 0 || errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        break;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t read = ::read(from, buffer, sizeof buffer);
        if (read == 0)
            return true;
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0 || !writeAll(to, buffer, read))
            return false;
    }
}

// Renames without ever replacing a file that took the name meanwhile.
bool renameIntoPlace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat status;
    if (::lstat(to.constData(), &status) == 0)
        return false;
    return ::rename(from.constData(), to.constData()) == 0;
}

// Where an interrupted run would have put a file of these contents: its place, else the first
// of the numbered names that the clash of names led to. Empty when none holds them.
QString movedFilePath(const QString &place, const QString &hash)
{
    const auto holds = [&hash](const QString &path) {
        return SecureHash(QCryptographicHash::Sha1).fileHash(path) == hash;
    };
    if (!QFileInfo(place).isFile())
        return {};
    if (holds(place))
        return place;
    // The run took the first free number: the names before it were taken then.
    for (int n = 2; n <= FileNameGenerator::MaximumNumber; ++n) {
        const QString candidate = FileNameGenerator::numberedFilePath(place, n);
        if (candidate.isEmpty() || !QFileInfo(candidate).isFile())
            return {};
        if (holds(candidate))
            return candidate;
    }
    return {};
}

// Whether both paths reach one file: through a symbolic link, as another name of it, or by a
// name that differs only in letter case on a file system that ignores case. Paths would not
// tell the last apart from a second copy.
bool isSameFile(const QString &a, const QString &b)
{
    struct stat first;
    struct stat second;
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

bool syncFolder(const QString &folder)
{
    const int descriptor
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL;
    ::close(descriptor);
    return synced;
}

// Puts the entries of these folders on the disk: one flush of each file system they lie on,
// and where that fails, each folder on its own. The folders it could not are returned.
QSet<QString> syncFolders(const QSet<QString> &folders)
{
    QHash<dev_t, QStringList> byDevice;
    QSet<QString> unsynced;
    for (const QString &folder : folders) {
        struct stat status;
        if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
            unsynced.insert(folder);
        else
            byDevice[status.st_dev].append(folder);
    }
    for (auto it = byDevice.cbegin(); it != byDevice.cend(); ++it) {
        const int descriptor = ::open(
            QFile::encodeName(it.value().first()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flushed = -1;
        if (descriptor >= 0) {
            do
                flushed = ::syncfs(descriptor);
            while (flushed != 0 && errno == EINTR);
            ::close(descriptor);
        }
        if (flushed == 0)
            continue;
        for (const QString &folder : it.value()) {
            if (!syncFolder(folder))
                unsynced.insert(folder);
        }
    }
    return unsynced;
}

} // namespace

OrganizerJob::OrganizerJob(Organizer *organizer, QObject *parent)
    : WorkerJob(parent)
    , m_organizer(organizer)
{
    if (organizer) {
        m_settings = organizer->jobSettings();
        m_journal = organizer->moveJournal();
    }
}

OrganizerJob::~OrganizerJob()
{
    destroyMutex()->lock();
    freeFilesToDocumentsMap();
    for (const UnsyncedCopy &copy : std::as_const(m_unsyncedCopies))
        ::close(copy.descriptor);
}

void OrganizerJob::setDocuments(const QList<Document::Pointer> &documents)
{
    if (m_organizer)
        m_settings = m_organizer->jobSettings();
    m_documentFields.clear();
    for (const Document::Pointer &document : documents) {
        if (document)
            m_documentFields.insert(document->uuid(), document->heldFields());
    }
}

void OrganizerJob::setFilesToDocumentsMap(const Organizer::FilesToDocumentsMap &map)
{
    freeFilesToDocumentsMap();
    m_filesToDocumentsMap = map;
}

void OrganizerJob::freeFilesToDocumentsMap()
{
    m_filesToDocumentsMap.clear();
}

void OrganizerJob::setDocumentFiles(
    const Document::Pointer &document, const QList<FilePathUpdate> &files)
{
    Q_EMIT documentFilesChanged(document->uuid(), files);
}

QString OrganizerJob::untrimmedFolderPath(Organizer::OrganizeOperationType operation,
    const Document::Pointer &document, const QFileInfo &source) const
{
    QString folder;
    if (operation == Organizer::OrganizeOperation) {
        folder = m_settings.location;
        if (m_settings.subFoldersEnabled)
            folder += Organizer::parseFolderName(document, m_settings.folderFormat);
    }
    if (folder.isEmpty())
        folder = source.absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString OrganizerJob::untrimmedFileName(Organizer::OrganizeOperationType operation,
    const Document::Pointer &document, const QFileInfo &source) const
{
    QString pattern;
    if (operation != Organizer::OrganizeOperation)
        pattern = m_settings.renameFormat;
    else if (m_settings.renameEnabled)
        pattern = m_settings.fileFormat;

    // A pattern with '/' names folders before the file's own name; a level the cleaning
    // emptied names no folder.
    QStringList levels = pattern.isEmpty()
        ? QStringList()
        : Organizer::parseFileName(document, pattern).split(u'/', Qt::KeepEmptyParts);
    const QString own = levels.isEmpty() ? QString() : levels.takeLast();
    levels.removeAll(QString());
    // A last level whose fields the cleaning emptied would leave the suffix alone: a hidden
    // file with no name.
    levels.append(own.isEmpty() ? source.completeBaseName() : own);
    QString name = levels.join(u'/');
    const QString suffix = source.suffix();
    if (!suffix.isEmpty()) {
        if (!name.endsWith(u'.'))
            name += u'.';
        name += suffix;
    }
    return name;
}

QString OrganizerJob::trimmedSubFolderPath(const QString &base, const QString &folder)
{
    const QStringList pieces = folder.mid(base.size()).split(u'/', Qt::SkipEmptyParts);
    QString result = base;
    if (!result.endsWith(u'/'))
        result += u'/';
    for (const QString &piece : pieces)
        result += FileNameGenerator::trimFolderNameIfNeeded(piece, -1) + u'/';
    return result;
}

QString OrganizerJob::baseFolder(
    Organizer::OrganizeOperationType operation, const QFileInfo &source) const
{
    switch (operation) {
    case Organizer::OrganizeOperation:
        return m_settings.location;
    case Organizer::RenameOperation:
        return source.absolutePath();
    default:
        return QString();
    }
}

QString OrganizerJob::trimmedDestinationPath(Organizer::OrganizeOperationType operation,
    const Document::Pointer &document, const QFileInfo &source) const
{
    const QString base = baseFolder(operation, source);
    QString folder = trimmedSubFolderPath(base, untrimmedFolderPath(operation, document, source));
    QString name = untrimmedFileName(operation, document, source);
    // The folders a file pattern names before the file's own name are cut as folders, each
    // on its own: cut as one name with them, the name would lose them, or all but its suffix.
    const qsizetype slash = name.lastIndexOf(u'/');
    if (slash >= 0) {
        folder = trimmedSubFolderPath(folder, folder + name.left(slash));
        name.remove(0, slash + 1);
    }
    // Without a suffix of the file's own, a full stop in the name is a letter like any other:
    // cut as a file name's, the text after the last one would be kept as its suffix, and the
    // name before it could go ("Dr. Strangelove and ..." as ". Strangelove and ...").
    name = source.suffix().isEmpty() && name.contains(u'.')
        ? FileNameGenerator::trimFolderNameIfNeeded(name, -1)
        : FileNameGenerator::trimFileNameIfNeeded(name, -1);
    const QString root = base.endsWith(u'/') ? base : base + u'/';
    if (base.isEmpty() || !folder.startsWith(root))
        return FileNameGenerator::trimPathIfNeeded(folder + name);
    // The base folder is the user's and keeps its names as they are, blanks included: with
    // them simplified it would name another folder. The names made below it are simplified.
    QStringList made = QString(folder.mid(root.size()) + name).split(u'/');
    for (QString &part : made)
        part = part.simplified();
    const QString path = root + made.join(u'/');
    const int limit = FileNameGenerator::pathLengthLimit();
    return limit > 0 && path.size() > limit ? FileNameGenerator::trimPathIfNeeded(path) : path;
}

Document::Pointer OrganizerJob::preferredDocument(
    const Document::Pointer &a, const Document::Pointer &b)
{
    const bool aPending = a->fieldValue<bool>(Document::DeletionPendingField);
    const bool bPending = b->fieldValue<bool>(Document::DeletionPendingField);
    if (aPending != bPending)
        return aPending ? b : a;
    const bool aConfirmed = a->fieldValue<bool>(Document::ConfirmedField);
    const bool bConfirmed = b->fieldValue<bool>(Document::ConfirmedField);
    if (aConfirmed != bConfirmed)
        return aConfirmed ? a : b;
    const QDateTime aAdded = a->fieldValue<QDateTime>(Document::AddedField);
    const QDateTime bAdded = b->fieldValue<QDateTime>(Document::AddedField);
    if (aAdded.isValid() && (!bAdded.isValid() || aAdded < bAdded))
        return a;
    return b;
}

Document::Pointer OrganizerJob::findDocumentForFile(const DocumentFile &file) const
{
    const QList<Document::Pointer> documents = m_filesToDocumentsMap.value(file.hash());
    Document::Pointer owner;
    for (const Document::Pointer &document : documents) {
        if (!document)
            continue;
        owner = owner ? preferredDocument(owner, document) : document;
    }
    return owner;
}

int OrganizerJob::countFilesToOrganize() const
{
    int count = 0;
    const Document::Pointer document = Document::create();
    for (auto it = m_documentFields.cbegin(); it != m_documentFields.cend(); ++it) {
        document->setHeldFields(it.value());
        const QList<DocumentFile> files = document->files();
        for (const DocumentFile &file : files) {
            if (file.localFileState() == 1)
                ++count;
        }
    }
    return count;
}

bool OrganizerJob::checkForCancelation()
{
    if (!isCanceled())
        return false;
    for (auto it = m_documentFields.cbegin(); it != m_documentFields.cend(); ++it)
        Q_EMIT organisationCanceled(it.key());
    return true;
}

void OrganizerJob::run()
{
    if (checkForCancelation()) {
        Q_EMIT finished();
        return;
    }
    if (m_operationType == Organizer::ArchiveOperation) {
        // Found unused a while ago, or reported removed: a document may have taken it since.
        if (m_filesInUse && m_filesInUse->holds(m_sourceFile))
            LOG_STANDARD << "not archiving" << m_sourceFile << "because a document uses it";
        else if (!archiveFile(m_sourceFile, m_archivePath))
            LOG_STANDARD << "archiving failed for" << m_sourceFile;
        Q_EMIT finished();
        return;
    }
    if (m_operationType == Organizer::DeleteOperation) {
        if (!deleteFile(m_sourceFile))
            LOG_STANDARD << "deleting failed for" << m_sourceFile;
        Q_EMIT finished();
        return;
    }

    if (m_journal)
        m_journal->hold();
    const auto releaseJournal = qScopeGuard([this] {
        if (m_journal)
            m_journal->release();
    });
    const Document::Pointer document = Document::create();
    const int total = countFilesToOrganize();
    int processed = 0;
    const QStringList uuids = m_documentFields.keys();
    m_sinceReport.start();
    QSet<QString> placedHashes;
    for (const QString &uuid : uuids) {
        document->setHeldFields(m_documentFields.value(uuid));
        QList<FilePathUpdate> updates;
        organizeFiles(document, &updates, total, &processed);
        for (const FilePathUpdate &update : std::as_const(updates))
            placedHashes.insert(update.hash);
        m_pendingReports.append({ uuid, updates });
        m_documentFields.remove(uuid);
        const bool canceled = isCanceled();
        // The library keeps one place per file: a document left unhandled that shares a file
        // this run has placed would, once saved, give every holder of the file the old place.
        if (canceled)
            followPlacedFiles(document, placedHashes, total, &processed);
        if ((m_unsyncedCopies.isEmpty() && m_pendingMoves.isEmpty()) || reportsDue() || canceled)
            reportFiles();
        if (canceled) {
            checkForCancelation();
            LOG_STANDARD << "File organization canceled";
            break;
        }
    }
    reportFiles();
    Q_EMIT finished();
}

void OrganizerJob::followPlacedFiles(
    const Document::Pointer &document, const QSet<QString> &placedHashes, int total, int *processed)
{
    const QStringList uuids = m_documentFields.keys();
    for (const QString &uuid : uuids) {
        document->setHeldFields(m_documentFields.value(uuid));
        const QList<DocumentFile> files = document->files();
        const bool sharing = std::any_of(files.cbegin(), files.cend(),
            [&](const DocumentFile &file) { return placedHashes.contains(file.hash()); });
        if (!sharing)
            continue;
        QList<FilePathUpdate> updates;
        organizeFiles(document, &updates, total, processed, &placedHashes);
        m_pendingReports.append({ uuid, updates });
        m_documentFields.remove(uuid);
    }
}

void OrganizerJob::organizeFiles(const Document::Pointer &document, QList<FilePathUpdate> *updates,
    int total, int *processed, const QSet<QString> *onlyHashes)
{
    const QString uuid = document->uuid();
    const QList<DocumentFile> files = document->files();
    for (const DocumentFile &file : files) {
        if (onlyHashes && !onlyHashes->contains(file.hash()))
            continue;
        const int state = file.localFileState();
        if (state != 1 && state != 2)
            continue;
        Document::Pointer owner = findDocumentForFile(file);
        if (!owner)
            owner = document;
        QFileInfo source(file.localFilePath());
        const QString sourcePath = source.absoluteFilePath();
        const QString computed = trimmedDestinationPath(m_operationType, owner, source);
        if (pendingMoveTouches(sourcePath) || pendingMoveTouches(computed)) {
            makePendingMoves();
            source.refresh();
        }
        QString destination = computed;
        if (state == 2) {
            // Gone from where the library saw it last. An earlier run that stopped before the
            // new path was kept may have put it in its place, or under a numbered name beside
            // another file that had taken the name: the same contents there are it.
            if (!source.exists() || source.isDir()) {
                const QString found = movedFilePath(computed, file.hash());
                if (!found.isEmpty()) {
                    LOG_STANDARD << "Found the file of document" << uuid << "in its place" << found;
                    updates->append({ file.hash(), sourcePath, found });
                }
            }
            continue;
        }

        // Names made from fields are cleaned level by level; this keeps a fault in that from
        // ever writing outside the folder the operation works in.
        const QString base = QDir::cleanPath(baseFolder(m_operationType, source));
        if (base.isEmpty() || !QDir::cleanPath(destination).startsWith(base + u'/')) {
            LOG_STANDARD << "Refusing destination" << destination << "outside of" << base;
            Q_EMIT failedToOrganize(uuid);
            continue;
        }

        // A folder at the file's path (one a title made after the file had moved on) is no
        // file of the document: moved, it would take along whatever was filed in it. Nor is
        // another file this run put there after a document sharing the file had moved it on.
        const auto placed = m_placedHashes.constFind(sourcePath);
        const bool displaced = placed != m_placedHashes.cend() && *placed != file.hash();
        if (!source.exists() || source.isDir() || displaced || !source.isReadable()) {
            // Another document sharing the file has put it in its place already, or under a
            // numbered name when another file had the name: the contents tell which.
            const QString moved = m_filesToDocumentsMap.value(file.hash()).size() >= 2
                ? movedFilePath(computed, file.hash())
                : QString();
            if (!moved.isEmpty()) {
                updates->append({ file.hash(), sourcePath, moved });
            } else {
                LOG_STANDARD << "Failed to organize file" << sourcePath << "attached to document"
                             << uuid;
                Q_EMIT failedToOrganize(uuid);
            }
            continue;
        }

        const QString folder = QFileInfo(destination).absolutePath();
        if (!QFileInfo(folder).isDir()) {
            if (!QDir().mkpath(folder)) {
                LOG_STANDARD << "Failed to create new folder" << folder;
                Q_EMIT failedToOrganize(uuid);
                continue;
            }
            LOG_STANDARD << "Created new folder" << folder;
        }
        if (sourcePath == destination)
            continue;
        destination = FileNameGenerator::generateUniqueFilePath(destination, sourcePath);
        if (pendingMoveTouches(destination)) {
            makePendingMoves();
            destination = FileNameGenerator::generateUniqueFilePath(computed, sourcePath);
        }
        if (destination.isEmpty()) {
            LOG_STANDARD << "Tried to create a path or filename that was too long for source file"
                         << source.absolutePath();
            Q_EMIT failedToOrganize(uuid);
            continue;
        }
        if (sourcePath == destination)
            continue;
        const bool destinationExists = QFileInfo::exists(destination);
        // The same file reached by another name: it is in place, and removing the "second
        // copy" would remove the only one. Only a destination that exists can be the source
        // itself, so a free one is not looked at.
        if (destinationExists && isSameFile(destination, sourcePath))
            continue;

        setProgressMessage(tr("Organising files (%1 of %2 processed)").arg(*processed).arg(total));
        setProgress(*processed, total);
        ++*processed;

        Organizer::OrganizeOperationType mode = m_operationType;
        QString holdingFolder;
        if (m_operationType == Organizer::OrganizeOperation) {
            const QString canonical = source.canonicalFilePath();
            if (m_canonicalDownloadFolder.isEmpty())
                m_canonicalDownloadFolder = Organizer::canonicalFolder(m_settings.downloadLocation);
            if (m_canonicalOrganizerFolder.isEmpty())
                m_canonicalOrganizerFolder = Organizer::canonicalFolder(m_settings.location);
            for (const QString &canonicalFolder :
                { m_canonicalDownloadFolder, m_canonicalOrganizerFolder }) {
                if (Organizer::isInsideFolder(canonical, canonicalFolder)) {
                    holdingFolder = canonicalFolder;
                    break;
                }
            }
            // Already in the download or organiser folder: moved instead of copied.
            if (!holdingFolder.isEmpty()) {
                LOG_STANDARD << "Source file is already in download or organizer directory, "
                                "renaming instead of copying.";
                mode = Organizer::RenameOperation;
            }
        }

        QString action;
        bool succeeded;
        if (mode == Organizer::RenameOperation) {
            action = u"rename"_s;
            LOG_STANDARD << "Renaming from" << sourcePath << "to" << destination
                         << (holdingFolder.isEmpty() ? QString()
                                                     : u"(already in "_s + holdingFolder + u')');
            // Made with the batch, once the journal holds it: see makePendingMoves().
            m_pendingMoves.append(
                { uuid, file.hash(), sourcePath, destination, destinationExists, holdingFolder });
            m_pendingMovePaths.insert(sourcePath);
            m_pendingMovePaths.insert(destination);
            updates->append({ file.hash(), sourcePath, destination });
            continue;
        } else {
            action = u"copy"_s;
            if (destinationExists) {
                LOG_STANDARD << "Copying" << sourcePath << "to" << destination
                             << ": destination already exists";
                succeeded = true;
            } else {
                LOG_STANDARD << "Copying" << sourcePath << "to" << destination;
                succeeded = copyUnsynced(sourcePath, destination);
            }
        }
        if (!succeeded) {
            LOG_STANDARD << "Failed to" << action << sourcePath << "to" << destination;
            Q_EMIT failedToOrganize(uuid);
            continue;
        }
        updates->append({ file.hash(), sourcePath, destination });
        m_placedHashes.insert(destination, file.hash());
        if (!holdingFolder.isEmpty())
            removeEmptyFolders(QDir(source.absolutePath()), holdingFolder);
    }
}

bool OrganizerJob::copyUnsynced(const QString &source, const QString &destination)
{
    const int from = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return false;
    struct stat status;
    if (::fstat(from, &status) != 0) {
        ::close(from);
        return false;
    }
    // Named here rather than by mkostemp(): the journal learns the name before the file is
    // made, so a program stopped while writing it leaves nothing the next start misses.
    const QString folder = QFileInfo(destination).absolutePath();
    QString temporaryPath;
    QByteArray temporary;
    int to = -1;
    for (int attempt = 0; attempt < 100 && to < 0; ++attempt) {
        static constexpr char letters[]
            = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        QString name = u".quillery-copy-"_s;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
        temporaryPath = folder + u'/' + name;
        temporary = QFile::encodeName(temporaryPath);
        if (m_journal && !m_journal->noteTemporary(temporaryPath))
            break;
        to = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (to < 0 && m_journal)
            m_journal->temporaryGone(temporaryPath);
        if (to < 0 && errno != EEXIST)
            break;
    }
    if (to < 0) {
        ::close(from);
        return false;
    }
    const bool copied = copyContents(from, to) && ::fchmod(to, status.st_mode & 07777) == 0
        && renameIntoPlace(temporary, QFile::encodeName(destination));
    ::close(from);
    if (!copied)
        ::unlink(temporary.constData());
    if (m_journal)
        m_journal->temporaryGone(temporaryPath);
    if (!copied) {
        ::close(to);
        return false;
    }
    // The disk starts writing now; reportFiles() waits for it.
    ::sync_file_range(to, 0, 0, SYNC_FILE_RANGE_WRITE);
    m_unsyncedCopies.append({ to, destination });
    m_unsyncedBytes += status.st_size;
    return true;
}

// Renamed where both places are on one file system. Elsewhere copied beside the destination,
// put on the disk under its name, and only then removed from the source: a program stopped
// on the way leaves the file whole at the old place and no part of it under the new name, and
// a power loss never takes it from both.
bool OrganizerJob::moveFile(const QString &source, const QString &destination)
{
    const QByteArray from = QFile::encodeName(source);
    if (renameIntoPlace(from, QFile::encodeName(destination)))
        return true;
    if (errno != EXDEV || !copyUnsynced(source, destination))
        return false;
    const UnsyncedCopy copy = m_unsyncedCopies.takeLast();
    m_unsyncedBytes -= QFileInfo(destination).size();
    int synced;
    do
        synced = ::fdatasync(copy.descriptor);
    while (synced != 0 && errno == EINTR);
    ::close(copy.descriptor);
    if (synced == 0 && syncFolder(QFileInfo(destination).absolutePath())
        && ::unlink(from.constData()) == 0)
        return true;
    LOG_STANDARD << "Failed to move" << source << "to" << destination << std::strerror(errno);
    ::unlink(QFile::encodeName(destination).constData());
    return false;
}

bool OrganizerJob::pendingMoveTouches(const QString &path) const
{
    return !m_pendingMovePaths.isEmpty() && m_pendingMovePaths.contains(path);
}

void OrganizerJob::makePendingMoves()
{
    if (m_pendingMoves.isEmpty())
        return;
    const QList<PendingMove> moves = std::exchange(m_pendingMoves, {});
    m_pendingMovePaths.clear();
    // Written down first: stopped before their new paths are saved, the next start finds the
    // files where they went, and a move not yet made finds its file still in its place.
    bool noted = true;
    if (m_journal) {
        QList<MoveJournal::Move> notes;
        notes.reserve(moves.size());
        for (const PendingMove &move : moves)
            notes.append({ move.hash, move.source, move.destination });
        noted = m_journal->noteMoves(notes);
    }
    QList<const PendingMove *> made;
    for (const PendingMove &move : moves) {
        bool succeeded = false;
        if (noted) {
            if (move.destinationExists) {
                // The destination holds the same contents: the file is there already, and the
                // source is a second copy of it.
                succeeded = QFile::remove(move.source);
            } else {
                // An earlier move of the batch may have emptied and removed the folder.
                const QString folder = QFileInfo(move.destination).absolutePath();
                succeeded = (QFileInfo(folder).isDir() || QDir().mkpath(folder))
                    && moveFile(move.source, move.destination);
            }
            if (!succeeded && m_journal)
                m_journal->settle(move.hash, move.source, move.destination);
        }
        if (!succeeded) {
            LOG_STANDARD << "Failed to" << u"rename"_s << move.source << "to" << move.destination;
            m_failedMoves.insert(move.uuid + u'\n' + move.source + u'\n' + move.destination);
            Q_EMIT failedToOrganize(move.uuid);
            continue;
        }
        made.append(&move);
        m_placedHashes.insert(move.destination, move.hash);
    }
    if (made.isEmpty())
        return;
    // The new names on the disk before the library is given them: else a power cut can leave
    // the library naming the new place of a file the disk still holds at the old one.
    QSet<QString> folders;
    for (const PendingMove *move : std::as_const(made)) {
        folders.insert(QFileInfo(move->source).absolutePath());
        folders.insert(QFileInfo(move->destination).absolutePath());
    }
    const QSet<QString> unsynced = syncFolders(folders);
    for (const PendingMove *move : std::as_const(made)) {
        if (!unsynced.isEmpty()
            && (unsynced.contains(QFileInfo(move->source).absolutePath())
                || unsynced.contains(QFileInfo(move->destination).absolutePath()))) {
            LOG_STANDARD << "Failed to write the move of" << move->source << "to the disk";
            if (m_journal)
                m_journal->keepUntilNextStart({ move->hash, move->source, move->destination });
        }
        if (!move->holdingFolder.isEmpty()) {
            const QString sourceFolder = QFileInfo(move->source).absolutePath();
            LOG_STANDARD << "Removing source file from organizer folder" << sourceFolder;
            removeEmptyFolders(QDir(sourceFolder), move->holdingFolder);
        }
    }
}

bool OrganizerJob::reportsDue() const
{
    return m_unsyncedCopies.size() >= reportCopies || m_pendingMoves.size() >= reportCopies
        || m_unsyncedBytes >= reportBytes || m_sinceReport.elapsed() >= reportMilliseconds;
}

void OrganizerJob::reportFiles()
{
    makePendingMoves();
    // One flush of each file system holding copies writes all of them through, their new
    // names included, at the cost of one journal commit instead of one per file. Only where
    // that flush fails are the copies synced one by one, to find those the disk refused.
    QHash<dev_t, bool> flushedDevices;
    QList<dev_t> devices;
    devices.reserve(m_unsyncedCopies.size());
    for (const UnsyncedCopy &copy : std::as_const(m_unsyncedCopies)) {
        struct stat status;
        const dev_t device = ::fstat(copy.descriptor, &status) == 0 ? status.st_dev : dev_t(-1);
        devices.append(device);
        if (device == dev_t(-1) || flushedDevices.contains(device))
            continue;
        int flushed;
        do
            flushed = ::syncfs(copy.descriptor);
        while (flushed != 0 && errno == EINTR);
        flushedDevices.insert(device, flushed == 0);
    }
    QSet<QString> lostPaths;
    QHash<QString, QStringList> copiesByFolder;
    for (qsizetype i = 0; i < m_unsyncedCopies.size(); ++i) {
        const UnsyncedCopy &copy = m_unsyncedCopies.at(i);
        if (flushedDevices.value(devices.at(i), false)) {
            ::close(copy.descriptor);
            continue;
        }
        int synced;
        do
            synced = ::fdatasync(copy.descriptor);
        while (synced != 0 && errno == EINTR);
        ::close(copy.descriptor);
        if (synced != 0) {
            LOG_STANDARD << "Failed to write" << copy.path << "to the disk";
            lostPaths.insert(copy.path);
        } else {
            copiesByFolder[QFileInfo(copy.path).absolutePath()].append(copy.path);
        }
    }
    m_unsyncedCopies.clear();
    m_unsyncedBytes = 0;
    // The new names too, so that they outlast a crash.
    for (auto it = copiesByFolder.cbegin(); it != copiesByFolder.cend(); ++it) {
        if (!syncFolder(it.key())) {
            LOG_STANDARD << "Failed to write folder" << it.key() << "to the disk";
            for (const QString &path : it.value())
                lostPaths.insert(path);
        }
    }
    const QList<PendingReport> reports = std::exchange(m_pendingReports, {});
    const QSet<QString> failedMoves = std::exchange(m_failedMoves, {});
    for (PendingReport report : reports) {
        if (!failedMoves.isEmpty()) {
            report.files.removeIf([&](const FilePathUpdate &update) {
                return failedMoves.contains(
                    report.uuid + u'\n' + update.oldPath + u'\n' + update.newPath);
            });
        }
        if (!lostPaths.isEmpty()) {
            const qsizetype before = report.files.size();
            report.files.removeIf(
                [&](const FilePathUpdate &update) { return lostPaths.contains(update.newPath); });
            if (report.files.size() != before)
                Q_EMIT failedToOrganize(report.uuid);
        }
        Q_EMIT documentFilesChanged(report.uuid, report.files);
    }
    m_sinceReport.restart();
}

bool OrganizerJob::archiveFile(const QString &file, const QString &archiveDir) const
{
    const QFileInfo info(file);
    if (!info.exists()) {
        LOG_STANDARD << "unable to archive" << file << "because the file does not exist";
        return false;
    }
    if (!QFileInfo(archiveDir).isDir()) {
        if (!QDir().mkpath(archiveDir)) {
            LOG_STANDARD << "failed to create archive directory" << archiveDir;
            return false;
        }
        LOG_STANDARD << "created archive directory" << archiveDir;
    }
    const QString target = FileNameGenerator::generateUniqueFilePath(
        QDir(archiveDir).filePath(info.fileName()), info.absoluteFilePath());
    const QString organizerFolder = Organizer::canonicalFolder(m_settings.location);
    if (!target.isEmpty() && QFileInfo::exists(target)) {
        if (isSameFile(target, info.absoluteFilePath())) {
            // The file lies at its own archived path: it is the archive's only copy.
            LOG_STANDARD << "already archived" << file;
            return true;
        }
        if (!QFile::remove(info.absoluteFilePath())) {
            LOG_STANDARD << "unable to delete" << file;
            return false;
        }
        LOG_STANDARD << "deleted" << file;
        removeEmptyFolders(info.absoluteDir(), organizerFolder);
        return true;
    }
    if (target.isEmpty()) {
        LOG_STANDARD << "unable to generate a unique archived name for file" << file;
        return false;
    }
    if (!QFile::rename(info.absoluteFilePath(), target)) {
        LOG_STANDARD << "unable to move file" << file << "to" << target;
        return false;
    }
    LOG_STANDARD << "moved file" << file << "to" << target;
    removeEmptyFolders(info.absoluteDir(), organizerFolder);
    return true;
}

bool OrganizerJob::deleteFile(const QString &file) const
{
    if (!QFile::remove(file)) {
        LOG_STANDARD << "unable to remove file" << file;
        return false;
    }
    return true;
}

void OrganizerJob::removeEmptyFolders(const QDir &dir, const QString &stopFolder)
{
    if (stopFolder.isEmpty())
        return;
    QString folder = dir.canonicalPath();
    while (Organizer::isInsideFolder(folder, stopFolder)) {
        if (!QDir().rmdir(folder))
            return;
        folder = QFileInfo(folder).absolutePath();
    }
}
