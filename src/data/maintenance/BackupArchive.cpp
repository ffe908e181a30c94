#include "BackupArchive.h"

#include <shared/DebugLog.h>
#include <shared/Locations.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>
#include <shared/SqliteUtils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

#include <sqlite3.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

using ZipArchive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

ZipArchive openZip(const QString &path, int flags)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!archive)
        LOG_STANDARD << "cannot open" << path << ":" << zipErrorText(code);
    return ZipArchive(archive, &zip_discard);
}

// Counts what a reader of the backup list wants to know; a database without documents adds 0.
int documentCount(SqliteDatabase *database)
{
    if (!SqliteUtils::containsTable(database, u"Documents"_s))
        return 0;
    return SqliteUtils::countRows(database, u"Documents"_s);
}

// SQLite and libzip call back with the check as their state; a non-zero answer stops them.
int cancelRequested(void *check)
{
    return (*static_cast<const BackupArchive::CancelCheck *>(check))() ? 1 : 0;
}

int zipCancelRequested(zip_t *, void *check)
{
    return cancelRequested(check);
}

// The number of virtual machine steps between two looks at the check: well under a
// millisecond of copying.
constexpr int CancelCheckSteps = 1000;

bool snapshot(const QString &source, const QString &target, int *documents,
    const BackupArchive::CancelCheck &cancelled)
{
    SqliteDatabase database;
    if (!QFileInfo(source).isFile() || !database.open(source, SqliteDatabase::ReadWrite)) {
        LOG_STANDARD << "cannot open" << source << "for backup";
        return false;
    }
    if (cancelled) {
        sqlite3_progress_handler(database.sqliteDatabaseHandle(), CancelCheckSteps,
            &cancelRequested, const_cast<BackupArchive::CancelCheck *>(&cancelled));
    }
    // VACUUM INTO reads in one transaction: the copy is one committed state of the database.
    bool ok = false;
    {
        SqliteQuery query(&database);
        ok = query.prepare(u"VACUUM INTO ?"_s) && query.bindValue(0, target) && query.exec()
            && !query.stepFailed();
        query.finish();
    }
    if (cancelled)
        sqlite3_progress_handler(database.sqliteDatabaseHandle(), 0, nullptr, nullptr);
    database.close();
    if (!ok) {
        if (cancelled && cancelled())
            return false;
        LOG_STANDARD << "snapshot of" << source << "failed";
        return false;
    }
    SqliteDatabase copy;
    if (!copy.open(target, SqliteDatabase::ReadOnly))
        return false;
    *documents += documentCount(&copy);
    return copy.close();
}

bool extractEntry(zip_t *archive, zip_uint64_t index, const zip_stat_t &stat, const QString &path)
{
    zip_file_t *entry = zip_fopen_index(archive, index, 0);
    if (!entry) {
        LOG_STANDARD << "cannot read entry" << path << ":"
                     << QString::fromUtf8(zip_strerror(archive));
        return false;
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        LOG_STANDARD << "cannot write" << path << ":" << out.errorString();
        zip_fclose(entry);
        return false;
    }
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t read = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
        if (read < 0) {
            // A checksum mismatch shows here, once the entry has been read to its end.
            LOG_STANDARD << "reading" << path
                         << "failed:" << QString::fromUtf8(zip_file_strerror(entry));
            ok = false;
            break;
        }
        if (read == 0)
            break;
        if (out.write(buffer.constData(), read) != read) {
            LOG_STANDARD << "writing" << path << "failed:" << out.errorString();
            ok = false;
            break;
        }
        total += read;
    }
    const int closed = zip_fclose(entry);
    if (ok && closed != 0) {
        LOG_STANDARD << "reading" << path << "failed:" << zipErrorText(closed);
        ok = false;
    }
    if (ok && (stat.valid & ZIP_STAT_SIZE) && zip_uint64_t(total) != stat.size) {
        LOG_STANDARD << "entry" << path << "has" << total << "bytes instead of" << stat.size;
        ok = false;
    }
    if (!out.flush()) {
        LOG_STANDARD << "writing" << path << "failed:" << out.errorString();
        ok = false;
    }
    return ok;
}

bool passesIntegrityCheck(const QString &path)
{
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadWrite)) {
        LOG_STANDARD << "cannot open" << path;
        return false;
    }
    const QString result
        = SqliteUtils::queryResultOneData(&database, u"PRAGMA integrity_check"_s).toString();
    const bool closed = database.close();
    if (result != "ok"_L1) {
        LOG_STANDARD << "integrity check of" << QFileInfo(path).fileName() << "failed:" << result;
        return false;
    }
    return closed;
}

} // namespace

bool BackupArchive::isPlainDatabaseName(const QString &name)
{
    return name.endsWith(".sqlite"_L1, Qt::CaseInsensitive) && name.size() > 7
        && !name.startsWith(u'.') && !name.contains(u':') && Locations::safeFileName(name) == name;
}

bool BackupArchive::write(
    const QString &zipPath, const QStringList &databasePaths, const CancelCheck &cancelled)
{
    const auto cancelledNow = [&cancelled, &zipPath] {
        if (!cancelled || !cancelled())
            return false;
        LOG_STANDARD << "backup to" << zipPath << "cancelled";
        return true;
    };
    if (databasePaths.isEmpty()) {
        LOG_STANDARD << "no databases to back up";
        return false;
    }
    QTemporaryDir snapshots(QDir::temp().filePath(u"quillery-backup-XXXXXX"_s));
    if (!snapshots.isValid()) {
        LOG_STANDARD << "cannot make a folder for snapshots:" << snapshots.errorString();
        return false;
    }
    int documents = 0;
    QStringList names;
    for (const QString &path : databasePaths) {
        const QString name = QFileInfo(path).fileName();
        if (!isPlainDatabaseName(name) || names.contains(name)) {
            LOG_STANDARD << "not backing up" << path;
            return false;
        }
        if (!snapshot(path, snapshots.filePath(name), &documents, cancelled)) {
            cancelledNow();
            return false;
        }
        names.append(name);
    }
    if (cancelledNow())
        return false;

    ZipArchive archive = openZip(zipPath, ZIP_CREATE | ZIP_TRUNCATE);
    if (!archive)
        return false;
    // The archive is written to a file of its own beside zipPath and renamed over it only when
    // complete; a cancel removes that file.
    if (cancelled) {
        zip_register_cancel_callback_with_state(
            archive.get(), &zipCancelRequested, nullptr, const_cast<CancelCheck *>(&cancelled));
    }
    for (const QString &name : std::as_const(names)) {
        const QByteArray file = QFile::encodeName(snapshots.filePath(name));
        zip_source_t *source = zip_source_file(archive.get(), file.constData(), 0, -1);
        const zip_int64_t index = source
            ? zip_file_add(archive.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
            : -1;
        if (index < 0) {
            LOG_STANDARD << "cannot add" << name << "to" << zipPath << ":"
                         << QString::fromUtf8(zip_strerror(archive.get()));
            if (source)
                zip_source_free(source);
            return false;
        }
        zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    const QByteArray comment
        = QJsonDocument(QJsonObject {
                            { u"created"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODate) },
                            { u"documents"_s, documents },
                        })
              .toJson(QJsonDocument::Compact);
    zip_set_archive_comment(archive.get(), comment.constData(), zip_uint16_t(comment.size()));
    // The snapshots are read here, while their folder still exists.
    if (zip_close(archive.get()) != 0) {
        if (!cancelledNow()) {
            LOG_STANDARD << "cannot write" << zipPath << ":"
                         << QString::fromUtf8(zip_strerror(archive.get()));
        }
        return false;
    }
    archive.release();
    LOG_STANDARD << "backed up" << names << "to" << zipPath;
    return true;
}

std::optional<QStringList> BackupArchive::extractVerified(
    const QString &zipPath, const QString &directory)
{
    ZipArchive archive = openZip(zipPath, ZIP_RDONLY | ZIP_CHECKCONS);
    if (!archive)
        return std::nullopt;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count <= 0) {
        LOG_STANDARD << zipPath << "holds no databases";
        return std::nullopt;
    }
    QStringList names;
    QSet<QString> seen;
    const QDir target(directory);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0
            || !(stat.valid & ZIP_STAT_NAME)) {
            LOG_STANDARD << "entry" << i << "of" << zipPath << "cannot be read";
            return std::nullopt;
        }
        const QString name = QString::fromUtf8(stat.name);
        // Two names that differ only in case would land on one file on some file systems.
        if (!isPlainDatabaseName(name) || seen.contains(name.toLower())) {
            LOG_STANDARD << "entry" << name << "of" << zipPath << "refused";
            return std::nullopt;
        }
        seen.insert(name.toLower());
        if (!extractEntry(archive.get(), zip_uint64_t(i), stat, target.filePath(name)))
            return std::nullopt;
        names.append(name);
    }
    for (const QString &name : std::as_const(names)) {
        if (!passesIntegrityCheck(target.filePath(name)))
            return std::nullopt;
    }
    return names;
}

std::optional<BackupArchive::Summary> BackupArchive::summary(const QString &zipPath)
{
    ZipArchive archive = openZip(zipPath, ZIP_RDONLY);
    if (!archive)
        return std::nullopt;
    int length = 0;
    const char *comment = zip_get_archive_comment(archive.get(), &length, ZIP_FL_ENC_RAW);
    if (!comment || length <= 0)
        return std::nullopt;
    const QJsonObject record = QJsonDocument::fromJson(QByteArray(comment, length)).object();
    Summary summary;
    summary.created = QDateTime::fromString(record.value(u"created"_s).toString(), Qt::ISODate);
    summary.documentCount = record.value(u"documents"_s).toInt(-1);
    if (!summary.created.isValid())
        return std::nullopt;
    return summary;
}
