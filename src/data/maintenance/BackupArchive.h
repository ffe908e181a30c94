#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Files of library backups. Databases are copied from one committed state through SQLite,
// never as the bytes that lie on disk, and zip files are read back only after every entry has
// been checked, so a damaged or crafted file never reaches the data directory. Failures are
// logged with their detail; callers get the result. Any thread.
namespace BackupArchive {

// The file that dates a backup, beside its databases or as the last entry of a zip.
inline const QString InformationFile = QStringLiteral("info.txt");

// Asked between two files while a backup is written; true stops the writing.
using CancelCheck = std::function<bool()>;

// Copies the database at source, which may be open elsewhere (also for writing in WAL mode),
// into target as one committed state, in rollback-journal mode so that readers of the copy
// create no files beside it. target and its journal files are replaced only once the copy is
// complete.
bool snapshot(const QString &source, const QString &target);

// The size in bytes that a snapshot of the database would have now; -1 when unreadable.
qint64 snapshotSize(const QString &databasePath);

// Writes a zip of plain entries: a snapshot of each database under its file name, then
// InformationFile with info. An earlier file at zipPath is replaced only once the new one is
// complete; a cancelled write leaves no new file and returns false.
bool write(const QString &zipPath, const QStringList &databasePaths, const QByteArray &info,
    const CancelCheck &cancelled = {});

// Names and sizes of a zip's entries; nothing when the file is no readable zip.
std::optional<QList<QPair<QString, qint64>>> entries(const QString &zipPath);

// Extracts every entry into directory, an existing empty folder, and checks it: the archive is
// consistent, each entry is a plain file name ("*.sqlite" or InformationFile), reads back whole
// with its checksum, and each database passes SQLite's integrity check. Zips written by earlier
// versions carry their date in the archive comment instead of InformationFile: the file is then
// written from it. The names written, or nothing when any check fails or cancelled answers true
// (directory may then hold part of the entries).
std::optional<QStringList> extractVerified(
    const QString &zipPath, const QString &directory, const CancelCheck &cancelled = {});

// The creation time and document count that earlier versions recorded in the comment of their
// zips; nothing when the file has no such record.
struct Summary
{
    QDateTime created;
    int documentCount = -1; // -1: not recorded
};
std::optional<Summary> summary(const QString &zipPath);

// A name that can only mean a database file directly inside a folder.
bool isPlainDatabaseName(const QString &name);

} // namespace BackupArchive
