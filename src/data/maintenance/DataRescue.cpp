/*
 * Works on the data directory in two ways: setting databases aside under free backup names, and
 * deleting indexes that can be built again. A reset chains both: each top-level database goes
 * through numberedBackupName and moveDatabase, then the index directories and the search databases
 * further down are deleted, and the settings are cleared last. The numbering, moving and removing
 * helpers share journalSuffixes, so a database and its journal files are handled as one unit. They
 * hand error texts up to a caller that logs them with its own context.
 */
#include "DataRescue.h"

#include "BackupArchive.h"

#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The search engine keeps these in each library's profile directory below the data directory.
const QStringList searchIndexNames = { u"search-index.sqlite"_s, u"pages-index.sqlite"_s };

const QString metadataIndexName = u"MetadataIndex"_s;
const QString fullTextIndexName = u"FullTextIndex"_s;
const QString monitorDatabaseName = u"monitor.sqlite"_s;

Settings *settingsOrGlobal(Settings *settings)
{
    return settings ? settings : Settings::global();
}

// The caller logs a failure.
bool removeDirectory(const QString &path)
{
    QDir directory(path);
    return !directory.exists() || directory.removeRecursively();
}

// A failure of a step is logged once: given to the caller that names the step, or logged here.
void reportFailure(QString *error, const QString &text)
{
    // Texts add up, so a failed move whose undo also fails reaches the caller as one string,
    // "could not move … ; could not move … back …".
    if (error) {
        if (!error->isEmpty())
            error->append(u"; "_s);
        error->append(text);
    } else {
        LOG_STANDARD << text;
    }
}

} // namespace

DataRescue::DataRescue(const QString &dataDirectory, Settings *settings)
    : m_dataDirectory(dataDirectory)
    , m_settings(settingsOrGlobal(settings))
{
}

bool DataRescue::reset()
{
    LOG_STANDARD << "resetting" << m_dataDirectory;
    bool ok = backup(true);
    // The call stands left of && so that it runs even when the backup failed; "ok &&
    // removeSearchIndexes()" would skip it.
    ok = removeSearchIndexes() && ok;
    m_settings->clear();
    if (!ok)
        LOG_STANDARD << "reset of" << m_dataDirectory << "incomplete";
    return ok;
}

bool DataRescue::backup(bool move)
{
    const QDir directory(m_dataDirectory);
    // The names are listed before anything is renamed, so the loop does not walk a directory that
    // it is changing. Journal files do not end in ".sqlite" and are passed over here; moveDatabase
    // takes them along with their database.
    const QStringList databases = directory.entryList(QDir::Files | QDir::Hidden | QDir::System);
    bool ok = true;
    for (const QString &name : databases) {
        if (!name.endsWith(".sqlite"_L1))
            continue;
        const QString backupName = numberedBackupName(m_dataDirectory, name);
        const QString from = directory.filePath(name);
        const QString to = directory.filePath(backupName);
        QString error;
        // Only moveDatabase fills error; after a failed snapshot it stays empty, and the message
        // below then leaves out the colon.
        if (move ? moveDatabase(from, to, &error) : BackupArchive::snapshot(from, to)) {
            LOG_STANDARD << (move ? "renamed" : "copied") << name << "to" << backupName;
        } else {
            LOG_STANDARD << "could not set aside" << name << (error.isEmpty() ? u""_s : u":"_s)
                         << error;
            ok = false;
        }
    }
    return ok;
}

bool DataRescue::deleteLuceneIndexes(ResetIndex flags)
{
    bool ok = true;
    const QDir directory(m_dataDirectory);
    // A directory that does not exist counts as removed, so a second run still succeeds.
    if (flags.testFlag(FullTextIndex) && !removeDirectory(directory.filePath(fullTextIndexName))) {
        LOG_STANDARD << "Failed to remove full text index in"
                     << directory.filePath(fullTextIndexName);
        ok = false;
    }
    if (flags.testFlag(MetadataIndex) && !removeDirectory(directory.filePath(metadataIndexName))) {
        LOG_STANDARD << "Failed to remove metadata index in"
                     << directory.filePath(metadataIndexName);
        ok = false;
    }
    return ok;
}

bool DataRescue::removeSearchIndexes()
{
    bool ok = deleteLuceneIndexes(MetadataIndex | FullTextIndex);
    // Only below the top level: a database of the data directory itself is renamed, never lost.
    QStringList indexes;
    QDirIterator it(m_dataDirectory, searchIndexNames, QDir::Files | QDir::Hidden,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).absolutePath() != QFileInfo(m_dataDirectory).absoluteFilePath())
            indexes.append(path);
    }
    // Deletion waits until the iterator is done, so the tree does not change while it is being
    // walked.
    for (const QString &path : std::as_const(indexes)) {
        if (removeDatabase(path))
            LOG_VERBOSE << "removed search index" << path;
        else
            ok = false;
    }
    return ok;
}

bool DataRescue::resetFolderMonitoring(bool removeDatabase)
{
    // Switched off before the file is touched, so watching stays disabled even when the removal
    // below fails.
    m_settings->setValue(Settings::FolderMonitoring_Enabled, false);
    if (!removeDatabase)
        return true;
    const QString path = QDir(m_dataDirectory).filePath(monitorDatabaseName);
    QString error;
    // The class name is needed: the bool parameter removeDatabase hides the method of the same
    // name.
    if (DataRescue::removeDatabase(path, &error))
        return true;
    LOG_STANDARD << "Failed to remove watched folders settings in" << path << ":" << error;
    return false;
}

void DataRescue::resetZoteroImport(Settings *settings)
{
    Settings *registry = settingsOrGlobal(settings);
    registry->setValue(Settings::Zotero_SqliteFilePath, QString());
    registry->setValue(Settings::Zotero_SyncEnabled, false);
}

bool DataRescue::resetMetadataIndex()
{
    return deleteLuceneIndexes(MetadataIndex);
}

QStringList DataRescue::journalSuffixes()
{
    return { u"-wal"_s, u"-shm"_s, u"-journal"_s };
}

QString DataRescue::numberedBackupName(const QString &directory, const QString &fileName)
{
    const QDir dir(directory);
    const QStringList suffixes = journalSuffixes();
    // With "a.sqlite.backup" present and only "a.sqlite.2.backup-wal" left of a second one,
    // "a.sqlite" gets "a.sqlite.3.backup". A leftover journal blocks a name because SQLite would
    // take it as belonging to the database put beside it.
    for (int number = 1;; ++number) {
        const QString candidate = number == 1
            ? fileName + u".backup"_s
            : u"%1.%2.backup"_s.arg(fileName, QString::number(number));
        bool taken = QFileInfo::exists(dir.filePath(candidate));
        for (int i = 0; i < suffixes.size() && !taken; ++i)
            taken = QFileInfo::exists(dir.filePath(candidate + suffixes.at(i)));
        if (!taken)
            return candidate;
    }
}

bool DataRescue::moveDatabase(const QString &from, const QString &to, QString *error)
{
    QStringList moved;
    // Holds moved by reference, so it sees what the loop below appends later. A file that cannot
    // be moved back is reported and the others are still tried.
    const auto undo = [&moved, &from, &to, error] {
        for (const QString &suffix : std::as_const(moved)) {
            if (!QFile::rename(to + suffix, from + suffix))
                reportFailure(
                    error, u"could not move %1 back to %2"_s.arg(to + suffix, from + suffix));
        }
    };
    // The empty suffix stands for the database itself and comes first. It is not skipped when
    // missing, so a missing database makes the move fail, while a missing journal is normal.
    const QStringList suffixes = QStringList { QString() } + journalSuffixes();
    for (const QString &suffix : suffixes) {
        QFile file(from + suffix);
        if (!suffix.isEmpty() && !file.exists())
            continue;
        if (QFileInfo::exists(to + suffix) || !file.rename(to + suffix)) {
            reportFailure(error,
                u"could not move %1 to %2: %3"_s.arg(
                    from + suffix, to + suffix, file.errorString()));
            // If the database and "-wal" have moved and "-shm" fails, both go back, so that
            // committed data still in the "-wal" file is not parted from its database.
            undo();
            return false;
        }
        moved.append(suffix);
    }
    return true;
}

bool DataRescue::removeDatabase(const QString &path, QString *error)
{
    bool ok = true;
    const QStringList suffixes = QStringList { QString() } + journalSuffixes();
    for (const QString &suffix : suffixes) {
        QFile file(path + suffix);
        if (!file.exists())
            continue;
        // Unlike moveDatabase, a failure here neither stops the loop nor restores anything; the
        // remaining files are still removed.
        if (!file.remove()) {
            reportFailure(
                error, u"could not remove %1: %2"_s.arg(path + suffix, file.errorString()));
            ok = false;
        }
    }
    return ok;
}
