#include "BackupTask.h"

#include "BackupArchive.h"
#include "DataRescue.h"

#include "DataCleaner.h"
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
#include <QUuid>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString slotPrefix = u"backupSlot"_s;
const QString legacyBackupFolder = u"backups"_s;
const QString databaseSuffix = u".sqlite"_s;

QString slotName(int number)
{
    return slotPrefix + QString::number(number);
}

bool removeFolder(const QString &path)
{
    QDir folder(path);
    return !folder.exists() || folder.removeRecursively();
}

} // namespace

const QString BackupTask::m_informationFile = BackupArchive::InformationFile;

BackupTask::BackupTask(const QString &directory, Clock clock)
    : m_directory(QDir(directory).absolutePath())
    , m_restoreFolderName(u"restore-temp"_s)
    , m_restoreFolderPath(QDir(m_directory).filePath(m_restoreFolderName))
    , m_restorableSlots({ slotName(1), slotName(3), slotName(5) })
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

void BackupTask::copySlot(const QString &source, const QString &target) const
{
    const QString to = slotPath(target);
    removeFolder(to);
    QDir(m_directory).mkpath(target);
    const QString from = slotPath(source);
    for (const QString &name : plainFiles(from)) {
        // A slot holds closed copies; a plain file copy is a whole one.
        if (!QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)))
            LOG_STANDARD << "cannot copy" << name << "from" << source << "to" << target;
    }
}

void BackupTask::moveSlot(const QString &source, const QString &target) const
{
    removeFolder(slotPath(target));
    if (!QDir(m_directory).rename(source, target))
        LOG_STANDARD << "cannot move" << source << "to" << target;
}

bool BackupTask::createUncompressed(const QString &targetFolder) const
{
    bool ok = true;
    for (const QString &name : plainFiles(m_directory)) {
        if (m_stopRequested)
            return false;
        if (name.endsWith(databaseSuffix))
            ok = copyFile(QDir(m_directory).filePath(name), QDir(targetFolder).filePath(name))
                && ok;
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
    // A backup stopped or missing a database never takes the place of the last good one.
    if (!createUncompressed(slotPath(partial))) {
        LOG_STANDARD << (m_stopRequested ? "automatic backup stopped" : "automatic backup failed");
        removeFolder(slotPath(partial));
        return;
    }
    if (!removeFolder(newestPath) || !QDir(m_directory).rename(partial, newest)) {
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

bool BackupTask::isRelevantDatabaseFile(const QString &name)
{
    return name == "online.sqlite"_L1 || name == "monitor.sqlite"_L1
        || name == currentDatabaseFile();
}

int BackupTask::countDocuments(const QString &folderPath) const
{
    const QString path = QDir(folderPath).filePath(currentDatabaseFile());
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
    QList<BackupInformation> list;
    const QStringList folders
        = QDir(m_directory).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &name : folders) {
        if (!name.startsWith("backup"_L1) || !m_restorableSlots.contains(name))
            continue;
        const QString path = slotPath(name);
        const int count = countDocuments(path);
        if (count < 1)
            continue;
        list.append({ backupCreationDate(path).toString(Qt::TextDate) + u" - Documents: "_s
                + QString::number(count),
            path });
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
        list.append({ summary->created.toLocalTime().toString(Qt::TextDate) + u" - Documents: "_s
                + QString::number(summary->documentCount),
            zip.absoluteFilePath() });
    }
    return list;
}

bool BackupTask::createCompressed(const QString &archivePath) const
{
    QStringList databases;
    for (const QString &name : plainFiles(m_directory)) {
        if (isRelevantDatabaseFile(name))
            databases.append(QDir(m_directory).filePath(name));
    }
    return BackupArchive::write(archivePath, databases, now().toString(Qt::TextDate).toLocal8Bit());
}

bool BackupTask::verifyCompressedBackup(const QString &archivePath)
{
    m_restorePath = archivePath;
    const auto entries = BackupArchive::entries(archivePath);
    if (!entries)
        return false;
    const QString current = currentDatabaseFile();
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
    removeFolder(m_restoreFolderPath);
    if (!QDir().mkpath(m_restoreFolderPath)) {
        LOG_STANDARD << "cannot make" << m_restoreFolderPath;
        return false;
    }
    bool filled = true;
    if (QFileInfo(path).isDir()) {
        for (const QString &name : plainFiles(path)) {
            // Only plain files of the slot; a database copy is checked below like a zip's.
            filled = copyFile(QDir(path).filePath(name), QDir(m_restoreFolderPath).filePath(name))
                && filled;
        }
    } else {
        filled = BackupArchive::extractVerified(path, m_restoreFolderPath).has_value();
    }
    const QStringList files = plainFiles(m_restoreFolderPath);
    const bool hasInfo = files.contains(m_informationFile);
    const bool hasDatabase = files.contains(currentDatabaseFile());
    const bool cleaned = filled && cleanAllFiles();
    if (filled && hasInfo && hasDatabase && cleaned)
        return true;
    LOG_STANDARD << "backup" << path << "refused: complete" << filled << "dated" << hasInfo
                 << "of this account" << hasDatabase << "cleaned" << cleaned;
    removeFolder(m_restoreFolderPath);
    return false;
}

bool BackupTask::cleanAllFiles()
{
    bool result = false;
    for (const QString &name : plainFiles(m_restoreFolderPath, { u"*.sqlite"_s })) {
        if (name != currentDatabaseFile())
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
        // As an open does: the per-field columns a backup from before a new field lacks.
        if (error == LocalDatabaseHandler::NoError) {
            SqlTransaction transaction(library.get());
            DocumentMapper::populateDocumentsTable(library.get());
        }
        const DataCleaner::UpgradeError upgrade = error == LocalDatabaseHandler::NoError
            ? DataCleaner().upgradeAndRepair(library.get(), DataCleaner::ForceRepair, nullptr)
            : DataCleaner::UpgradeFailed;
        LocalDatabaseHandler::unloadDatabase(library.get());
        if (error != LocalDatabaseHandler::NoError || upgrade != DataCleaner::NoError) {
            LOG_STANDARD << "the backup's library does not open: error" << int(error) << "upgrade"
                         << int(upgrade);
            return false;
        }
    }

    const QString path = Locations::localDatabaseFilePath(m_restoreFolderPath, key);
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadWrite)) {
        LOG_STANDARD << "Cannot open the database" << path;
        return false;
    }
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
        run(u"Groups"_s, u"DELETE from Groups WHERE id != 0"_s);
        run(u"Groups"_s,
            u"UPDATE Groups SET status = '%1' WHERE id = 0"_s.arg(u"ObjectModified"_s));
        run(u"RemoteFolders"_s,
            u"UPDATE RemoteFolders SET status = '%1', RemoteId = 0 WHERE status != '%2'"_s.arg(
                created, removed));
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
            u"UPDATE RemoteDocuments SET status = '%1', RemoteId = 0 WHERE status != '%2'"_s.arg(
                created, removed));
        run(u"DocumentFiles"_s, u"UPDATE DocumentFiles SET remoteUrl = ''"_s);
        run(u"RemoteFileNotes"_s,
            u"UPDATE RemoteFileNotes SET status = '%1', revision = 0 WHERE status != '%2'"_s.arg(
                created, removed));
        run(u"RemoteFileHighlights"_s,
            u"UPDATE RemoteFileHighlights SET status = '%1', revision = 0 WHERE status != '%2'"_s
                .arg(created, removed));
    }
    return database.close() && ok;
}

bool BackupTask::restore()
{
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

bool BackupTask::makeBackupsBackup()
{
    const QString name = u"restore-"_s + now().toString(u"yyyyMMddhhmmss"_s);
    if (!QDir(m_directory).mkpath(name)) {
        LOG_STANDARD << "cannot make the safety folder" << name;
        return false;
    }
    if (!createUncompressed(slotPath(name))) {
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
    };
    const QDir data(m_directory);
    const QDir prepared(m_restoreFolderPath);
    QList<Move> done;
    QStringList asides;
    const auto rollBack = [this, &done] {
        for (auto it = done.crbegin(); it != done.crend(); ++it) {
            if (!moveDatabase(it->to, it->from))
                LOG_STANDARD << "could not put back" << it->from << "; it is at" << it->to;
        }
    };
    for (const QString &name : plainFiles(m_restoreFolderPath, { u"*.sqlite"_s })) {
        if (relevantOnly && !isRelevantDatabaseFile(name))
            continue;
        const QString target = data.filePath(name);
        // The old database goes aside with its journal files: left behind, they would be
        // replayed into the restored one.
        const QString aside = prepared.filePath(name + u".replaced"_s);
        if (!DataRescue::removeDatabase(aside) || !moveDatabase(target, aside)) {
            rollBack();
            return false;
        }
        done.append({ target, aside });
        if (!moveDatabase(prepared.filePath(name), target)) {
            rollBack();
            LOG_STANDARD << "restore of" << name << "failed; the previous files are back";
            return false;
        }
        done.append({ prepared.filePath(name), target });
        asides.append(aside);
    }
    for (const QString &aside : std::as_const(asides)) {
        if (!DataRescue::removeDatabase(aside))
            LOG_STANDARD << "the replaced database stays at" << aside;
    }
    LOG_STANDARD << "restored the backup" << m_restorePath;
    return true;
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
