#include "BackupTask.h"

#include "BackupArchive.h"
#include "DataCleaner.h"
#include "DataRescue.h"
#include "LibraryIntegrityCheck.h"
#include <data/store/DataStoreSchema.h>
#include <data/store/DocumentMapper.h>

#include <shared/Account.h>
#include <shared/DebugLog.h>
#include <shared/LocalDatabaseHandler.h>
#include <shared/Locations.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>
#include <shared/SqliteUtils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString slotPrefix = u"backupSlot"_s;
const QString legacyBackupFolder = u"backups"_s;
const QString databaseSuffix = u".sqlite"_s;

// The share of a restore's preparation that the copy of the backup takes; the cleaning, most
// of it the repair of the library, takes the rest.
constexpr int CopiedPercent = 25;
constexpr int LoadedPercent = 30;
constexpr int RepairedPercent = 90;

// Stops a statement under way on the connection once a stop has been asked for: the statement
// then fails as interrupted.
void stopWith(SqliteDatabase *database, const std::atomic_bool *stop)
{
    if (!database || !database->sqliteDatabaseHandle())
        return;
    sqlite3_progress_handler(
        database->sqliteDatabaseHandle(), 10000,
        [](void *flag) -> int { return static_cast<const std::atomic_bool *>(flag)->load(); },
        const_cast<std::atomic_bool *>(stop));
}

// A connection to a database of the working folder: what it writes is flushed to the disk once,
// when the preparation is done, not at each of its commits; the passes over the whole library
// read its pages from the file's mapping instead of copying each one in again.
void setUpWorkingConnection(SqliteDatabase *database)
{
    if (!database || !database->isOpen())
        return;
    SqliteUtils::exec(database, u"PRAGMA synchronous = OFF"_s);
    SqliteUtils::exec(database, u"PRAGMA mmap_size = %1"_s.arg(qint64(4) << 30));
}

// Writes what the file holds to the disk, before it may take the place of a library.
bool flushFile(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool flushed = ::fdatasync(descriptor) == 0;
    ::close(descriptor);
    return flushed;
}

QString slotName(int number)
{
    return slotPrefix + QString::number(number);
}

bool removeFolder(const QString &path)
{
    QDir folder(path);
    return !folder.exists() || folder.removeRecursively();
}

// Puts the folder from in the place of the folder to: the name to holds the old folder or the
// whole new one at every moment, never a folder being removed. from is gone afterwards.
bool replaceFolder(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (QFileInfo::exists(to)) {
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE)
            == 0) {
            // from now holds the old folder.
            if (!removeFolder(from))
                LOG_STANDARD << "cannot remove the replaced" << from;
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return false;
        if (!removeFolder(to))
            return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

// The file's identity on its disk, which a rename keeps: it tells a database that was put in
// place from the one it replaced although both have held either name. Empty when not there.
QString fileIdentity(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return QString();
    return QString::number(quint64(status.st_dev)) + u':' + QString::number(quint64(status.st_ino));
}

// Moves those journal files of the database from that exist beside the database to, replacing
// any journal of the same name there.
bool moveJournals(const QString &from, const QString &to)
{
    bool ok = true;
    for (const QString &suffix : DataRescue::journalSuffixes()) {
        if (!QFileInfo::exists(from + suffix))
            continue;
        if (::rename(QFile::encodeName(from + suffix).constData(),
                QFile::encodeName(to + suffix).constData())
            != 0) {
            LOG_STANDARD << "could not move" << from + suffix << "to" << to + suffix
                         << std::strerror(errno);
            ok = false;
        }
    }
    return ok;
}

const QString planFileName = u"restore-plan.txt"_s;

} // namespace

const QString BackupTask::m_informationFile = BackupArchive::InformationFile;

BackupTask::BackupTask(const QString &directory, Clock clock)
    : m_directory(QDir(directory).absolutePath())
    , m_restoreFolderName(u"restore-temp"_s)
    , m_restoreFolderPath(QDir(m_directory).filePath(m_restoreFolderName))
    , m_restorableSlots({ slotName(1), slotName(3), slotName(5) })
    , m_databaseFile(currentDatabaseFile())
    , m_clock(std::move(clock))
{
}

BackupTask::~BackupTask() = default;

QDateTime BackupTask::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString BackupTask::slotPath(const QString &name) const
{
    return QDir(m_directory).filePath(name);
}

QStringList BackupTask::plainFiles(const QString &folder, const QStringList &filters) const
{
    return QDir(folder).entryList(filters, QDir::Files, QDir::NoSort);
}

bool BackupTask::isRelevantDatabaseFile(const QString &name) const
{
    return name == "online.sqlite"_L1 || name == "monitor.sqlite"_L1 || name == m_databaseFile;
}

void BackupTask::reportProgress(int percent) const
{
    if (m_progress)
        m_progress(percent);
}

bool BackupTask::exists(const QString &name) const
{
    return QFileInfo::exists(slotPath(name));
}

QDateTime BackupTask::backupCreationDate(const QString &folderPath) const
{
    QFile file(QDir(folderPath).filePath(m_informationFile));
    QString line;
    if (file.open(QIODevice::ReadOnly))
        line = QString::fromLocal8Bit(file.readLine()).trimmed();
    return QDateTime::fromString(line, Qt::TextDate);
}

qint64 BackupTask::writableBytes() const
{
    return BackupArchive::writableBytes(m_directory);
}

qint64 BackupTask::timeElapsed(const QString &slotName) const
{
    return backupCreationDate(slotPath(slotName)).secsTo(now());
}

bool BackupTask::copyFile(const QString &source, const QString &target) const
{
    // A database may be open for writing: its file alone may miss what its journal holds.
    if (source.endsWith(databaseSuffix)) {
        if (BackupArchive::snapshot(source, target))
            return true;
    } else {
        QFile::remove(target);
        QFile file(source);
        if (file.copy(target))
            return true;
        LOG_STANDARD << "Error number" << int(file.error()) << "copying file"
                     << QDir::toNativeSeparators(source) << "to"
                     << QDir::toNativeSeparators(target);
        return false;
    }
    LOG_STANDARD << "copying" << QDir::toNativeSeparators(source) << "to"
                 << QDir::toNativeSeparators(target) << "failed";
    return false;
}

bool BackupTask::copyClosedFile(
    const QString &source, const QString &target, qint64 *copied, qint64 total) const
{
    QFile from(source);
    QFile to(target);
    if (!from.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !to.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        LOG_STANDARD << "cannot copy" << QDir::toNativeSeparators(source) << "to"
                     << QDir::toNativeSeparators(target) << ":" << from.errorString()
                     << to.errorString();
        return false;
    }
    const qint64 size = from.size();
    // The kernel copies without passing the bytes through here; in pieces, so that a stop is
    // obeyed and the progress moves. Where it cannot, the bytes are read and written.
    constexpr qint64 piece = 32 * 1024 * 1024;
    QByteArray buffer;
    qint64 done = 0;
    while (done < size) {
        if (m_stopRequested)
            return false;
        ssize_t moved = ::copy_file_range(
            from.handle(), nullptr, to.handle(), nullptr, size_t(qMin(piece, size - done)), 0);
        if (moved <= 0) {
            if (buffer.isEmpty())
                buffer.resize(4 * 1024 * 1024);
            if (!from.seek(done) || !to.seek(done)) {
                moved = -1;
            } else {
                const qint64 read = from.read(buffer.data(), buffer.size());
                moved = read > 0 && to.write(buffer.constData(), read) == read ? read : -1;
            }
        }
        if (moved <= 0) {
            LOG_STANDARD << "copying" << QDir::toNativeSeparators(source)
                         << "failed:" << from.errorString() << to.errorString();
            return false;
        }
        done += moved;
        *copied += moved;
        reportProgress(int(CopiedPercent * qMin(*copied, total) / qMax<qint64>(total, 1)));
    }
    if (to.size() != size) {
        LOG_STANDARD << "copying" << QDir::toNativeSeparators(source)
                     << "failed:" << to.errorString();
        return false;
    }
    // The copy goes to the disk while the restore works on it; flushed only at the end, it
    // would be written then at once.
    ::sync_file_range(to.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    return true;
}

void BackupTask::copySlot(const QString &source, const QString &target) const
{
    // Made beside the slot and put in its place once filled: a stopped copy leaves no slot that
    // holds a part of the files.
    const QString to = slotPath(target + u".part"_s);
    removeFolder(to);
    QDir(m_directory).mkpath(to);
    const QString from = slotPath(source);
    for (const QString &name : plainFiles(from)) {
        const QString fromFile = QDir(from).filePath(name);
        const QString toFile = QDir(to).filePath(name);
        // A slot holds closed copies that nothing writes to, and a new backup is written beside
        // the slot it replaces: a second name for the file keeps the same bytes as a copy would,
        // without the time and the room of a copy of the library. Where the file system has no
        // second names, the file is copied.
        if (::link(QFile::encodeName(fromFile).constData(), QFile::encodeName(toFile).constData())
            == 0)
            continue;
        if (QFile::copy(fromFile, toFile))
            continue;
        // Put in place, a slot without this file would be dated all the same, and the rotation
        // would move it on over a good one. The target keeps what it held; a missing slot 2 or 4
        // is made by the next backup.
        LOG_STANDARD << "cannot copy" << name << "from" << source << "to" << target;
        removeFolder(to);
        return;
    }
    if (!replaceFolder(to, slotPath(target))) {
        LOG_STANDARD << "cannot put the copy of" << source << "in place of" << target;
        removeFolder(to);
    }
}

void BackupTask::moveSlot(const QString &source, const QString &target) const
{
    if (!replaceFolder(slotPath(source), slotPath(target)))
        LOG_STANDARD << "cannot move" << source << "to" << target;
}

bool BackupTask::createUncompressed(const QString &targetFolder)
{
    return createUncompressed(targetFolder, {});
}

bool BackupTask::createUncompressed(
    const QString &targetFolder, const QStringList &skipped, bool *librarySound)
{
    m_unreadableDatabases.clear();
    bool ok = true;
    for (const QString &name : plainFiles(m_directory)) {
        if (m_stopRequested)
            return false;
        if (!name.endsWith(databaseSuffix) || skipped.contains(name))
            continue;
        const QString target = QDir(targetFolder).filePath(name);
        const QString source = QDir(m_directory).filePath(name);
        if (librarySound && name == m_databaseFile) {
            if (BackupArchive::checkedSnapshot(
                    source, target, [this] { return m_stopRequested.load(); }, librarySound))
                continue;
            LOG_STANDARD << "copying" << QDir::toNativeSeparators(source) << "to"
                         << QDir::toNativeSeparators(target) << "failed";
        } else if (copyFile(source, target)) {
            continue;
        }
        if (isRelevantDatabaseFile(name)) {
            ok = false;
            continue;
        }
        LOG_STANDARD << "left" << name << "of another account out of the backup: it cannot be read";
        m_unreadableDatabases.append(name);
        if (!DataRescue::removeDatabase(target))
            ok = false;
    }
    QFile info(QDir(targetFolder).filePath(m_informationFile));
    if (!info.open(QIODevice::WriteOnly)
        || info.write(now().toString(Qt::TextDate).toLocal8Bit()) < 0 || !info.flush()) {
        LOG_STANDARD << "cannot date the backup in" << targetFolder;
        return false;
    }
    return ok;
}

void BackupTask::createBackup()
{
    const QString newest = slotName(1);
    // A slot 1 left undated by an interrupted backup is made again like a missing one.
    const bool due = (timeElapsed(newest) >= 62 && now().time().minute() == 0) || !exists(newest)
        || !backupCreationDate(slotPath(newest)).isValid();
    if (!due)
        return;
    // Written beside slot 1, which it replaces only once complete: an interrupted backup
    // leaves the previous one in place.
    const QString newestPath = slotPath(newest);
    const QString partial = newest + u".part"_s;
    removeFolder(slotPath(partial));
    QDir(m_directory).mkpath(partial);
    // A backup stopped or missing a database never takes the place of the last good one, nor
    // does the copy of a damaged library, which no restore takes: moved on by the rotation, it
    // would in a few days stand in every slot. A library that is not there passes.
    bool librarySound = true;
    if (!createUncompressed(slotPath(partial), {}, &librarySound) || !librarySound) {
        LOG_STANDARD << (m_stopRequested ? "automatic backup stopped" : "automatic backup failed");
        removeFolder(slotPath(partial));
        return;
    }
    if (!replaceFolder(slotPath(partial), newestPath)) {
        LOG_STANDARD << "cannot put the automatic backup in place of" << newest;
        removeFolder(slotPath(partial));
        return;
    }
    for (const QString &staging : { slotName(2), slotName(4) }) {
        if (!exists(staging))
            copySlot(newest, staging);
    }
    if (timeElapsed(slotName(2)) > 86400) {
        moveSlot(slotName(2), slotName(3));
        copySlot(newest, slotName(2));
    }
    if (timeElapsed(slotName(4)) > 259200) {
        moveSlot(slotName(4), slotName(5));
        copySlot(slotName(3), slotName(4));
    }
}

QString BackupTask::currentDatabaseFile()
{
    return Account::fromSettings().databaseKey() + databaseSuffix;
}

int BackupTask::countDocuments(const QString &folderPath) const
{
    const QString path = QDir(folderPath).filePath(m_databaseFile);
    if (!QFileInfo(path).isFile())
        return 0;
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadOnly))
        return 0;
    int count = 0;
    {
        SqliteQuery query(&database);
        if (query.exec(u"SELECT count(*) from Documents"_s) && query.next())
            count = query.value(0).toInt();
    }
    database.close();
    return count;
}

QList<BackupTask::BackupInformation> BackupTask::getBackupList() const
{
    QList<QPair<QDateTime, BackupInformation>> dated;
    const QStringList folders
        = QDir(m_directory).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &name : folders) {
        if (!name.startsWith("backup"_L1) || !m_restorableSlots.contains(name))
            continue;
        const QString path = slotPath(name);
        const int count = countDocuments(path);
        if (count < 1)
            continue;
        const QDateTime created = backupCreationDate(path);
        dated.append({ created,
            { created.toString(Qt::TextDate) + u" - Documents: "_s + QString::number(count),
                path } });
    }
    // Earlier versions kept daily zips in a folder of their own; they stay restorable.
    const QDir legacy(slotPath(legacyBackupFolder));
    const QFileInfoList zips
        = legacy.entryInfoList({ u"backup-*.zip"_s }, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QFileInfo &zip : zips) {
        const std::optional<BackupArchive::Summary> summary
            = BackupArchive::summary(zip.absoluteFilePath());
        if (!summary || summary->documentCount < 1)
            continue;
        const QDateTime created = summary->created.toLocalTime();
        dated.append({ created,
            { created.toString(Qt::TextDate) + u" - Documents: "_s
                    + QString::number(summary->documentCount),
                zip.absoluteFilePath() } });
    }
    // The newest first: the one a user usually wants. An undated slot goes last.
    std::stable_sort(
        dated.begin(), dated.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<BackupInformation> list;
    list.reserve(dated.size());
    for (const auto &entry : std::as_const(dated))
        list.append(entry.second);
    return list;
}

bool BackupTask::createCompressed(const QString &archivePath) const
{
    QStringList databases;
    for (const QString &name : plainFiles(m_directory)) {
        if (isRelevantDatabaseFile(name))
            databases.append(QDir(m_directory).filePath(name));
    }
    return BackupArchive::write(
        archivePath, databases, now().toString(Qt::TextDate).toLocal8Bit(),
        [this] { return m_stopRequested.load(); },
        [this](int percent) { reportProgress(percent); });
}

bool BackupTask::verifyCompressedBackup(const QString &archivePath)
{
    m_restorePath = archivePath;
    const auto entries = BackupArchive::entries(archivePath);
    if (!entries)
        return false;
    const QString &current = m_databaseFile;
    bool sizesMatch = true;
    bool hasDatabase = false;
    for (const auto &[name, size] : *entries) {
        if (name == current)
            hasDatabase = true;
        if (name == m_informationFile)
            continue;
        // Entries are snapshots: compared with what a snapshot of the live file holds now.
        const QString path = QDir(m_directory).filePath(name);
        const qint64 expected = QFileInfo(path).isFile()
            ? (BackupArchive::isPlainDatabaseName(name) ? BackupArchive::snapshotSize(path)
                                                        : QFileInfo(path).size())
            : 0;
        if (size != expected)
            sizesMatch = false;
    }
    return sizesMatch && hasDatabase;
}

bool BackupTask::restoreTestAndPrepare(const QString &path)
{
    m_restoreFailure = RestoreFailure::None;
    // A restore that did not reach its end keeps in the working folder what it has not put in
    // place or set aside yet, maybe the only copy of a library: a start finishes it first.
    if (QFileInfo::exists(planPath())) {
        LOG_STANDARD << "a restore is unfinished:" << planPath() << "is there;" << path
                     << "is not prepared";
        m_restoreFailure = RestoreFailure::Unfinished;
        return false;
    }
    removeFolder(m_restoreFolderPath);
    if (!QDir().mkpath(m_restoreFolderPath)) {
        LOG_STANDARD << "cannot make" << m_restoreFolderPath;
        m_restoreFailure = RestoreFailure::NoSpace;
        return false;
    }
    reportProgress(0);
    const auto stopped = [this] { return m_stopRequested.load(); };
    const bool fromSlot = QFileInfo(path).isDir();
    bool filled = true;
    if (fromSlot) {
        // Only plain files of the slot; a database copy is checked below like a zip's.
        const QStringList names = plainFiles(path);
        qint64 total = 0;
        for (const QString &name : names)
            total += QFileInfo(QDir(path).filePath(name)).size();
        qint64 copied = 0;
        const QStringList journals = DataRescue::journalSuffixes();
        if (total > writableBytes()) {
            LOG_STANDARD << "the slot" << path << "needs" << total << "bytes;" << writableBytes()
                         << "may be written";
            m_restoreFailure = RestoreFailure::NoSpace;
            filled = false;
        }
        for (const QString &name : names) {
            if (m_stopRequested || !filled)
                break;
            // A database's journal is read with it by SQLite; a copy of one beside the copied
            // database would be replayed into it.
            if (std::any_of(journals.cbegin(), journals.cend(), [&](const QString &suffix) {
                    return name.endsWith(suffix) && names.contains(name.chopped(suffix.size()))
                        && name.chopped(suffix.size()).endsWith(databaseSuffix);
                }))
                continue;
            const QString from = QDir(path).filePath(name);
            const QString to = QDir(m_restoreFolderPath).filePath(name);
            // A slot holds closed copies that nothing writes to, so their bytes are the whole
            // database, copied much faster than page by page; unless SQLite left a journal
            // beside one, which only SQLite itself reads right.
            const bool closed = std::none_of(journals.cbegin(), journals.cend(),
                [&from](const QString &suffix) { return QFileInfo::exists(from + suffix); });
            if (closed && name.endsWith(databaseSuffix)) {
                filled = copyClosedFile(from, to, &copied, total) && filled;
            } else {
                filled = copyFile(from, to) && filled;
                copied += QFileInfo(from).size();
            }
        }
    } else {
        BackupArchive::Failure failure = BackupArchive::Failure::None;
        filled = BackupArchive::extractVerified(
            path, m_restoreFolderPath, writableBytes(), stopped, &failure)
                     .has_value();
        if (failure == BackupArchive::Failure::NoSpace)
            m_restoreFailure = RestoreFailure::NoSpace;
        else if (failure == BackupArchive::Failure::Damaged)
            m_restoreFailure = RestoreFailure::Damaged;
    }
    reportProgress(CopiedPercent);
    const QStringList files = plainFiles(m_restoreFolderPath);
    const bool hasInfo = files.contains(m_informationFile);
    const bool hasDatabase = files.contains(m_databaseFile);
    // A library that is not there or not sound would be emptied or half-filled by the repair
    // below and then take the place of the current one. A zip's databases have passed the
    // integrity check already. A slot's copy is checked while it is cleaned: the check reads the
    // copy as it was before the cleaning wrote to it, and a copy that fails it is refused however
    // its cleaning went.
    const QString library = QDir(m_restoreFolderPath).filePath(m_databaseFile);
    LibraryIntegrityCheck check(stopped);
    const bool isLibrary = filled && hasDatabase && !m_stopRequested
        && (fromSlot ? check.start(library)
                     : BackupArchive::isRestorableLibrary(library, false, stopped));
    const bool cleaned = isLibrary && hasInfo && !m_stopRequested && cleanAllFiles();
    const bool sound = isLibrary && (!fromSlot || check.passed());
    if (sound && cleaned && !m_stopRequested && flushPrepared()) {
        reportProgress(100);
        return true;
    }
    if (m_stopRequested) {
        LOG_STANDARD << "restore of" << path << "stopped before anything was replaced";
        m_restoreFailure = RestoreFailure::Stopped;
    } else {
        LOG_STANDARD << "backup" << path << "refused: complete" << filled << "dated" << hasInfo
                     << "of this account" << hasDatabase << "sound library" << sound << "cleaned"
                     << cleaned;
        if (m_restoreFailure == RestoreFailure::None) {
            if (!filled || !hasInfo || !hasDatabase)
                m_restoreFailure = RestoreFailure::NotABackup;
            else if (!sound)
                m_restoreFailure = RestoreFailure::NotALibrary;
            else
                m_restoreFailure = RestoreFailure::CleaningFailed;
        }
    }
    removeFolder(m_restoreFolderPath);
    return false;
}

bool BackupTask::flushPrepared() const
{
    // The preparation's connections leave their writes to the system: they reach the disk
    // here, with the folder's names, before the prepared files can replace anything.
    bool flushed = true;
    for (const QString &name : plainFiles(m_restoreFolderPath)) {
        if (!flushFile(QDir(m_restoreFolderPath).filePath(name))) {
            LOG_STANDARD << "cannot write the prepared" << name
                         << "to the disk:" << std::strerror(errno);
            flushed = false;
        }
    }
    const int folder
        = ::open(QFile::encodeName(m_restoreFolderPath).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return flushed;
}

bool BackupTask::cleanAllFiles()
{
    bool result = false;
    for (const QString &name : plainFiles(m_restoreFolderPath, { u"*.sqlite"_s })) {
        if (name != m_databaseFile)
            continue;
        result = cleanDataBase(name);
        if (!result)
            return false;
    }
    return result;
}

bool BackupTask::cleanDataBase(const QString &fileName)
{
    QString key = fileName;
    key.remove(QRegularExpression(u"\\.sqlite$"_s));

    // What opening it in a store after a mark for repair does: the current schema and a forced
    // repair run, without reading every document into memory.
    {
        LocalDatabaseHandler::OpenError error = LocalDatabaseHandler::NoError;
        const std::unique_ptr<SqliteDatabase> library(LocalDatabaseHandler::loadDatabase(
            m_restoreFolderPath, key, DataStoreSchema::schemaFiles(), &error));
        stopWith(library.get(), &m_stopRequested);
        setUpWorkingConnection(library.get());
        reportProgress(LoadedPercent);
        // As an open does: the per-field columns a backup from before a new field lacks.
        if (error == LocalDatabaseHandler::NoError) {
            SqlTransaction transaction(library.get());
            DocumentMapper::populateDocumentsTable(library.get());
        }
        // No compaction: the file is moved into place, and it is a fresh copy already.
        const DataCleaner::UpgradeError upgrade = error == LocalDatabaseHandler::NoError
            ? DataCleaner().upgradeAndRepair(
                library.get(), DataCleaner::ForceRepair, nullptr, DataCleaner::LeaveUncompacted)
            : DataCleaner::UpgradeFailed;
        LocalDatabaseHandler::unloadDatabase(library.get());
        if (error != LocalDatabaseHandler::NoError || upgrade != DataCleaner::NoError) {
            LOG_STANDARD << "the backup's library does not open: error" << int(error) << "upgrade"
                         << int(upgrade);
            return false;
        }
    }
    reportProgress(RepairedPercent);

    const QString path = Locations::localDatabaseFilePath(m_restoreFolderPath, key);
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadWrite)) {
        LOG_STANDARD << "Cannot open the database" << path;
        return false;
    }
    stopWith(&database, &m_stopRequested);
    setUpWorkingConnection(&database);
    bool ok = true;
    {
        SqlTransaction transaction(&database);
        SqlQuery query(&database);
        query.setAssertOnErrors(false);
        // A library without synchronisation has none of these tables: nothing to clean there.
        const auto run = [&](const QString &table, const QString &statement) {
            if (!SqliteUtils::containsTable(&database, table))
                return;
            query.exec(statement);
            if (query.hadError()) {
                LOG_STANDARD << "cleaning the backup failed at" << statement;
                ok = false;
            }
        };
        const QString created = u"ObjectCreated"_s;
        const QString removed = u"ObjectRemoved"_s;
        ok = removeSharedGroups(&database) && ok;
        run(u"Groups"_s, u"DELETE from Groups WHERE id != 0"_s);
        run(u"Groups"_s,
            u"UPDATE Groups SET status = '%1' WHERE id = 0"_s.arg(u"ObjectModified"_s));
        run(u"RemoteFolders"_s,
            u"UPDATE RemoteFolders SET status = '%1', RemoteId = 0 WHERE status != '%2' AND "
            "(status != '%1' OR RemoteId IS NOT 0)"_s.arg(created, removed));
        // Folders waiting to be created on the web service need a UUID.
        if (SqliteUtils::containsTable(&database, u"RemoteFolders"_s)) {
            QList<qint64> folders;
            {
                SqliteQuery select(&database);
                if (select.exec(u"SELECT id FROM Folders WHERE uuid IS NULL"_s)) {
                    while (select.next())
                        folders.append(select.value(0).toLongLong());
                }
            }
            for (const qint64 id : std::as_const(folders)) {
                SqliteQuery update(&database);
                if (!update.prepare(u"UPDATE Folders SET uuid = ? WHERE id = ?"_s)
                    || !update.bindValue(0, QUuid::createUuid().toString(QUuid::WithBraces))
                    || !update.bindValue(1, id) || !update.exec())
                    LOG_STANDARD << "no UUID for folder" << id;
            }
        }
        run(u"RemoteDocuments"_s,
            u"UPDATE RemoteDocuments SET status = '%1', RemoteId = 0 WHERE status != '%2' AND "
            "(status != '%1' OR RemoteId IS NOT 0)"_s.arg(created, removed));
        run(u"DocumentFiles"_s,
            u"UPDATE DocumentFiles SET remoteUrl = '' WHERE remoteUrl IS NOT ''"_s);
        run(u"RemoteFileNotes"_s,
            u"UPDATE RemoteFileNotes SET status = '%1', revision = 0 WHERE status != '%2'"_s.arg(
                created, removed));
        run(u"RemoteFileHighlights"_s,
            u"UPDATE RemoteFileHighlights SET status = '%1', revision = 0 WHERE status != '%2'"_s
                .arg(created, removed));
    }
    return database.close() && ok;
}

// A shared group goes with its folders and documents, as when the web service reports it
// removed: left behind without its group, they would sit in the personal library as copies that
// never sync, beside the group that the next synchronisation brings back.
bool BackupTask::removeSharedGroups(SqliteDatabase *database) const
{
    const bool documents = SqliteUtils::containsTable(database, u"RemoteDocuments"_s);
    const bool folders = SqliteUtils::containsTable(database, u"RemoteFolders"_s);
    if (!documents && !folders)
        return true;
    SqlTransaction transaction(database);
    const sqlite3_int64 changesBefore = sqlite3_total_changes64(database->sqliteDatabaseHandle());
    bool ok = true;
    if (documents) {
        ok = SqliteUtils::deleteAndCascade(database, DataCleaner::documentDependencies(database),
            u"DELETE FROM Documents WHERE id IN (SELECT documentId FROM RemoteDocuments WHERE "
            "groupId != 0)"_s);
        // Removals waiting for the server, whose documents are gone already.
        ok = ok && SqliteUtils::exec(database, u"DELETE FROM RemoteDocuments WHERE groupId != 0"_s);
    }
    if (folders && ok) {
        QVector<SqlForeignKey> keys { { u"DocumentFolders"_s, u"folderId"_s, u"Folders"_s,
                                          u"id"_s },
            { u"RemoteFolders"_s, u"folderId"_s, u"Folders"_s, u"id"_s } };
        if (SqliteUtils::containsTable(database, u"DocumentFoldersBase"_s))
            keys.append({ u"DocumentFoldersBase"_s, u"folderId"_s, u"Folders"_s, u"id"_s });
        // Sub-folders follow their parent whatever group their own row names.
        ok = SqliteUtils::deleteAndCascade(database, keys,
            u"WITH RECURSIVE gone(id) AS (SELECT folderId FROM RemoteFolders WHERE groupId != 0 "
            "UNION SELECT Folders.id FROM Folders JOIN gone ON Folders.parentId = gone.id) "
            "DELETE FROM Folders WHERE id IN gone"_s);
    }
    // The files that only the removed documents referred to; with nothing removed, there are
    // none, and the search for them would read the whole library.
    if (ok && sqlite3_total_changes64(database->sqliteDatabaseHandle()) != changesBefore) {
        try {
            ExceptionSqlQuery query(database);
            DataCleaner().cleanOrphanedFiles(&query);
        } catch (const ExceptionSqlQuery::Exception &failure) {
            LOG_STANDARD << "failed at" << failure.query << ":" << failure.errorMessage;
            ok = false;
        }
    }
    if (!ok) {
        LOG_STANDARD << "removing the shared groups from the backup failed";
        transaction.rollback();
    }
    return ok;
}

bool BackupTask::restore()
{
    // The working folder then holds what the unfinished restore left there, not a prepared
    // backup, and the plan of that restore would be lost.
    if (QFileInfo::exists(planPath())) {
        LOG_STANDARD << "a restore is unfinished:" << planPath() << "is there; nothing restored";
        return false;
    }
    if (!QFileInfo(m_restoreFolderPath).isDir()) {
        LOG_STANDARD << "no prepared backup to restore";
        return false;
    }
    return QFileInfo(m_restorePath).isDir() ? restoreUncompressed() : restoreCompressed();
}

bool BackupTask::restoreUncompressed()
{
    return makeBackupsBackup() && putInPlace(true);
}

bool BackupTask::restoreCompressed()
{
    return makeBackupsBackup() && putInPlace(false);
}

QStringList BackupTask::replacedDatabases() const
{
    // A slot holds every database the directory held; only this account's come back from it.
    const bool relevantOnly = QFileInfo(m_restorePath).isDir();
    QStringList names;
    for (const QString &name : plainFiles(m_restoreFolderPath, { u"*.sqlite"_s })) {
        if (!relevantOnly || isRelevantDatabaseFile(name))
            names.append(name);
    }
    return names;
}

bool BackupTask::makeBackupsBackup()
{
    // A folder of its own for every restore: a second restore within the same second would
    // otherwise put its library where the first one keeps the library from before both.
    const QString stamp = u"restore-"_s + now().toString(u"yyyyMMddhhmmss"_s);
    QString name = stamp;
    for (int number = 2; !QDir(m_directory).mkdir(name); ++number) {
        if (!QFileInfo::exists(slotPath(name)) || number > 999) {
            LOG_STANDARD << "cannot make the safety folder" << name;
            m_safetyFolderPath.clear();
            return false;
        }
        name = stamp + u'-' + QString::number(number);
    }
    m_safetyFolderPath = slotPath(name);
    // The databases that the restore replaces are moved into the folder as they are replaced,
    // which costs no copy of the library; the others are copied.
    if (!createUncompressed(m_safetyFolderPath, replacedDatabases())) {
        LOG_STANDARD << "the safety copy in" << name << "is incomplete; nothing restored";
        return false;
    }
    return true;
}

bool BackupTask::putInPlace(bool relevantOnly)
{
    struct Move
    {
        QString from;
        QString to;
        bool exchanged = false;
    };
    if (m_safetyFolderPath.isEmpty() || !QFileInfo(m_safetyFolderPath).isDir()) {
        LOG_STANDARD << "no safety folder for the replaced databases";
        return false;
    }
    const QDir data(m_directory);
    const QDir prepared(m_restoreFolderPath);
    const QDir safety(m_safetyFolderPath);
    QList<Move> done;
    const auto rollBack = [this, &done] {
        bool whole = true;
        for (auto it = done.crbegin(); it != done.crend(); ++it) {
            const bool back = it->exchanged ? exchangeDatabases(it->from, it->to) == Exchange::Done
                                            : moveDatabase(it->to, it->from);
            if (!back) {
                LOG_STANDARD << "could not put back" << it->from << "; it is at" << it->to;
                whole = false;
            }
        }
        return whole;
    };
    const auto hasJournal = [](const QString &path) {
        const QStringList suffixes = DataRescue::journalSuffixes();
        return std::any_of(suffixes.cbegin(), suffixes.cend(),
            [&path](const QString &suffix) { return QFileInfo::exists(path + suffix); });
    };
    QStringList names;
    for (const QString &name : plainFiles(m_restoreFolderPath, { u"*.sqlite"_s })) {
        if (relevantOnly && !isRelevantDatabaseFile(name))
            continue;
        if (!DataRescue::removeDatabase(safety.filePath(name)))
            return false;
        names.append(name);
    }
    // From here on a start-up finishes what a stopped restore began: the library is the
    // restored one in every database or, before the plan is written, the previous one in all.
    if (!writePlan(names))
        return false;
    // Put back only in part, the library would be a mix: the plan stays, and the next start
    // completes the restore instead.
    const auto failed = [this, &rollBack] {
        if (!rollBack() || !removePlan())
            LOG_STANDARD << "the next start finishes the restore";
        return false;
    };
    for (const QString &name : std::as_const(names)) {
        const QString target = data.filePath(name);
        const QString aside = safety.filePath(name);
        // The restored database takes the place of the current one in one step, and the
        // current one then goes into the safety folder: a program stopped in between leaves
        // one library or the other in place, never none.
        const QString preparedPath = prepared.filePath(name);
        if (QFileInfo::exists(target) && !hasJournal(target) && !hasJournal(preparedPath)) {
            const Exchange exchange = exchangeDatabases(preparedPath, target);
            if (exchange == Exchange::Failed)
                return failed();
            if (exchange == Exchange::Done) {
                done.append({ preparedPath, target, true });
                if (!moveDatabase(preparedPath, aside)) {
                    LOG_STANDARD << "restore of" << name << "failed; the previous files go back";
                    return failed();
                }
                done.append({ preparedPath, aside });
                continue;
            }
        }
        // The old database goes into the safety folder with its journal files: left behind,
        // they would be replayed into the restored one.
        if (!moveDatabase(target, aside))
            return failed();
        done.append({ target, aside });
        if (!moveDatabase(preparedPath, target)) {
            LOG_STANDARD << "restore of" << name << "failed; the previous files go back";
            return failed();
        }
        done.append({ preparedPath, target });
    }
    // The restore is whole however the plan's removal goes: a start-up that still finds it
    // finds every database in place and has nothing left to do.
    (void)removePlan();
    LOG_STANDARD << "restored the backup" << m_restorePath;
    return true;
}

QString BackupTask::planPath() const
{
    return QDir(m_directory).filePath(planFileName);
}

bool BackupTask::writePlan(const QStringList &names) const
{
    // The safety folder on the first line, then one database a line: its name and the identity
    // of the prepared file that takes its place.
    QByteArray plan = QFileInfo(m_safetyFolderPath).fileName().toUtf8() + '\n';
    for (const QString &name : names) {
        const QString identity = fileIdentity(QDir(m_restoreFolderPath).filePath(name));
        if (identity.isEmpty()) {
            LOG_STANDARD << "the prepared" << name << "is gone; nothing restored";
            return false;
        }
        plan += name.toUtf8() + '\t' + identity.toLatin1() + '\n';
    }
    QSaveFile file(planPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(plan) != plan.size()
        || ::fsync(file.handle()) != 0 || !file.commit()) {
        LOG_STANDARD << "cannot write" << planPath() << file.errorString() << "; nothing restored";
        return false;
    }
    // The plan's name must be on the disk before the first database moves.
    const int folder = ::open(QFile::encodeName(m_directory).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool BackupTask::removePlan() const
{
    if (!QFile::exists(planPath()) || QFile::remove(planPath()))
        return true;
    LOG_STANDARD << "cannot remove" << planPath();
    return false;
}

bool BackupTask::finishInterruptedRestore()
{
    QFile file(planPath());
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_STANDARD << "cannot read" << planPath() << file.errorString();
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    const QString safetyName = QString::fromUtf8(lines.value(0));
    m_safetyFolderPath = slotPath(safetyName);
    if (safetyName.isEmpty() || safetyName.contains(u'/')
        || !QFileInfo(m_safetyFolderPath).isDir()) {
        LOG_STANDARD << "the plan" << planPath() << "names no safety folder; left as it is";
        return false;
    }
    LOG_STANDARD << "finishing the restore that was stopped; the previous databases are in"
                 << safetyName;
    const QDir data(m_directory);
    const QDir prepared(m_restoreFolderPath);
    const QDir safety(m_safetyFolderPath);
    bool ok = true;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split('\t');
        if (fields.size() != 2)
            continue;
        const QString name = QString::fromUtf8(fields.at(0));
        const QString identity = QString::fromLatin1(fields.at(1));
        if (name.contains(u'/') || !name.endsWith(databaseSuffix)) {
            ok = false;
            continue;
        }
        const QString target = data.filePath(name);
        const QString preparedPath = prepared.filePath(name);
        const QString aside = safety.filePath(name);
        if (fileIdentity(target) == identity) {
            // In place already. What the prepared name holds now is the database it replaced,
            // and journals left at it by a move are the restored database's.
            if (QFileInfo::exists(preparedPath)) {
                if (!DataRescue::moveDatabase(preparedPath, aside))
                    ok = false;
            } else if (!moveJournals(preparedPath, target)) {
                ok = false;
            }
            continue;
        }
        if (fileIdentity(preparedPath) != identity) {
            LOG_STANDARD << "the restored" << name << "is neither in place nor prepared";
            ok = false;
            continue;
        }
        // Not in place yet: the previous database, or the journals that a stopped move left
        // behind it, go aside first; left here, a journal would be replayed into the restored one.
        const bool setAside = QFileInfo::exists(target) ? DataRescue::moveDatabase(target, aside)
                                                        : moveJournals(target, aside);
        if (!setAside || !DataRescue::moveDatabase(preparedPath, target)) {
            LOG_STANDARD << "could not put the restored" << name << "in place";
            ok = false;
        }
    }
    if (ok)
        ok = removePlan();
    LOG_STANDARD << "the stopped restore" << (ok ? "is finished" : "could not be finished");
    return ok;
}

BackupTask::Exchange BackupTask::exchangeDatabases(const QString &first, const QString &second)
{
    if (::renameat2(AT_FDCWD, QFile::encodeName(first).constData(), AT_FDCWD,
            QFile::encodeName(second).constData(), RENAME_EXCHANGE)
        == 0)
        return Exchange::Done;
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)
        return Exchange::Unsupported;
    LOG_STANDARD << "could not exchange" << first << "and" << second << std::strerror(errno);
    return Exchange::Failed;
}

bool BackupTask::moveDatabase(const QString &from, const QString &to)
{
    // A database the backup holds and the directory lacks has nothing to move aside.
    if (!QFileInfo::exists(from)) {
        for (const QString &suffix : DataRescue::journalSuffixes()) {
            if (QFileInfo::exists(from + suffix))
                return DataRescue::removeDatabase(from);
        }
        return true;
    }
    return DataRescue::moveDatabase(from, to);
}
