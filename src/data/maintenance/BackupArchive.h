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

// As snapshot, and SQLite's quick check of the state copied: every page well formed and each
// table's rows in step with its pages. It reads that state beside the copy, on a connection of
// its own, or the copy once made where the source's state cannot be held for both. *sound tells
// whether the check passed; cancelled ends it early, as failed.
bool checkedSnapshot(const QString &source, const QString &target, const CancelCheck &cancelled,
    bool *sound);

// The size in bytes that a snapshot of the database would have now; -1 when unreadable.
qint64 snapshotSize(const QString &databasePath);

// Told how far a backup's writing is, in percent; called on the writing thread.
using ProgressReport = std::function<void(int percent)>;

// Writes a zip of plain entries: a snapshot of each database under its file name, then
// InformationFile with info. An earlier file at zipPath is replaced only once the new one is
// complete; a cancelled write leaves no new file and returns false. cancelled is also asked
// while the snapshots are compressed, the longest part for a large library.
bool write(const QString &zipPath, const QStringList &databasePaths, const QByteArray &info,
    const CancelCheck &cancelled = {}, const ProgressReport &progress = {});

// Why extractVerified refused a zip.
enum class Failure {
    None,
    Unreadable, // no zip, or one that cannot be read
    Refused, // an entry that may not be restored: a folder, a path, an unknown kind of file
    Damaged, // an entry that differs from what the zip records of it, or a database that fails
             // its integrity check
    NoSpace, // the entries need more than the bytes allowed
    Cancelled,
};

// Names and sizes of a zip's entries; nothing when the file is no readable zip.
std::optional<QList<QPair<QString, qint64>>> entries(const QString &zipPath);

// Extracts every entry into directory, an existing empty folder, and checks it: the archive is
// consistent, each entry is a plain file name ("*.sqlite" or InformationFile), reads back whole
// with its checksum and exactly its recorded size, and each database passes SQLite's integrity
// check. Nothing is written unless the recorded sizes together fit in byteLimit, and no entry
// is written past its recorded size. Zips written by earlier versions carry their date in the
// archive comment instead of InformationFile: the file is then written from it. The names
// written, or nothing when any check fails or cancelled answers true (directory may then hold
// part of the entries, and failure says why).
std::optional<QStringList> extractVerified(const QString &zipPath, const QString &directory,
    qint64 byteLimit, const CancelCheck &cancelled = {}, Failure *failure = nullptr);

// The bytes a restore may write into directory: what its file system has free, less a margin
// that keeps the system and the library's own journal going; 0 when unknown.
qint64 writableBytes(const QString &directory);

// Whether the file is a library database a restore may put in place: it opens and holds the
// documents table (an empty file is a valid SQLite database, but no library), and, with
// checkIntegrity, passes SQLite's integrity check.
bool isRestorableLibrary(
    const QString &path, bool checkIntegrity, const CancelCheck &cancelled = {});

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
