#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Zip files of library databases. They are written from consistent snapshots and read back
// only after every entry has been checked, so a damaged or crafted file never reaches the data
// directory. Failures are logged with their detail; callers get the result. Any thread.
namespace BackupArchive {

struct Summary
{
    QDateTime created;
    int documentCount = -1; // -1: not recorded
};

// Asked now and then while a backup is written, on the writing thread; true stops the writing.
using CancelCheck = std::function<bool()>;

// Snapshots each database (so that one open for writing elsewhere is copied in one consistent
// state) and writes the snapshots to zipPath under their file names. An earlier file at
// zipPath is replaced only once the new one is complete; a cancelled write leaves no new file
// and returns false.
bool write(
    const QString &zipPath, const QStringList &databasePaths, const CancelCheck &cancelled = {});

// Extracts every entry into directory, an existing empty folder, and checks it: the archive is
// consistent, each entry is a plain "*.sqlite" file name, reads back whole with its checksum
// and passes SQLite's integrity check. The names of the databases, or nothing when any check
// fails (directory may then hold part of the entries).
std::optional<QStringList> extractVerified(const QString &zipPath, const QString &directory);

// What write() recorded in the archive; nothing when the file has no such record.
std::optional<Summary> summary(const QString &zipPath);

// A name that can only mean a database file directly inside a folder.
bool isPlainDatabaseName(const QString &name);

} // namespace BackupArchive
