/*
 * Copies live SQLite databases into standalone files, packs those copies into a zip, and unpacks
 * such a zip into files that have passed a check. A write sends each database through a snapshot
 * in a temporary folder and an integrity check before libzip compresses them all at zip_close. A
 * restore first goes over the names and sizes of all entries, then extracts them, and only then
 * opens the databases to check them. Scoped owners hold the zip and SQLite handles, so an early
 * return releases them. Long steps poll a cancel check, which makes the step fail; callers ask it
 * again to tell a cancel from damage.
 */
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
#include <QStorageInfo>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <thread>

#include <sqlite3.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

using ZipArchive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

QString zipErrorText(int code)
{
    // The text belongs to the error object, so it is copied into a QString before zip_error_fini
    // releases it.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Gives an empty pointer when the zip cannot be opened. The deleter discards instead of closing,
// so leaving a function early drops whatever was added to the archive; a writer has to call
// zip_close itself and then release the pointer.
ZipArchive openZip(const QString &path, int flags)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!archive)
        LOG_STANDARD << "cannot open" << path << ":" << zipErrorText(code);
    return ZipArchive(archive, &zip_discard);
}

// Closes its handle at the end of the scope. Closing null does nothing, and a handle that SQLite
// gave out for a failed open is closed too. Statements must be finalized before that, since
// sqlite3_close refuses a connection that still has some.
struct Connection
{
    sqlite3 *handle = nullptr;
    ~Connection() { sqlite3_close(handle); }
};

bool openConnection(Connection *connection, const QString &path, int flags)
{
    const int result
        = sqlite3_open_v2(QFile::encodeName(path).constData(), &connection->handle, flags, nullptr);
    if (result != SQLITE_OK) {
        LOG_STANDARD << "cannot open" << path << ":" << sqlite3_errstr(result);
        return false;
    }
    // A writer elsewhere holds its lock a moment at most.
    sqlite3_busy_timeout(connection->handle, 5000);
    return true;
}

// Rows are thrown away, so a SELECT run through here serves only for the read it causes.
bool execute(sqlite3 *handle, const char *statement)
{
    return sqlite3_exec(handle, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The files SQLite keeps beside a database. One left from an older file must not stay next to a
// new database of the same name, because SQLite could take it for the new one's journal.
const QStringList journalSuffixes = { u"-wal"_s, u"-shm"_s, u"-journal"_s };

bool removeWithJournals(const QString &path)
{
    bool ok = true;
    // The empty suffix stands for the database file itself. A file that does not exist counts as
    // removed, and after a failure the loop goes on, so as much as possible is gone even when the
    // result is false.
    for (const QString &suffix : QStringList { QString() } + journalSuffixes) {
        QFile file(path + suffix);
        if (file.exists() && !file.remove()) {
            LOG_STANDARD << "cannot remove" << file.fileName() << ":" << file.errorString();
            ok = false;
        }
    }
    return ok;
}

bool isCancelled(const BackupArchive::CancelCheck &cancelled)
{
    // The check is optional: an empty function means that the work cannot be cancelled.
    return cancelled && cancelled();
}

// Writes the entry's bytes up to its recorded size; one byte more, which a crafted entry whose
// data inflates past the size it records would give, fails the entry before it is written.
bool extractEntry(zip_t *archive, zip_uint64_t index, const zip_stat_t &stat, const QString &path,
    const BackupArchive::CancelCheck &cancelled, BackupArchive::Failure *failure)
{
    zip_file_t *entry = zip_fopen_index(archive, index, 0);
    if (!entry) {
        LOG_STANDARD << "cannot read entry" << path << ":"
                     << QString::fromUtf8(zip_strerror(archive));
        *failure = BackupArchive::Failure::Damaged;
        return false;
    }
    QFile out(path);
    // NewOnly makes the open fail when the file already exists, so an extraction never overwrites
    // anything in the target folder.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        LOG_STANDARD << "cannot write" << path << ":" << out.errorString();
        *failure = BackupArchive::Failure::Unreadable;
        zip_fclose(entry);
        return false;
    }
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    const qint64 declared = qint64(stat.size);
    qint64 total = 0;
    bool ok = true;
    for (;;) {
        if (isCancelled(cancelled)) {
            *failure = BackupArchive::Failure::Cancelled;
            ok = false;
            break;
        }
        // For an entry recorded as 100000 bytes the first request is 65536, the next 34464 + 1 =
        // 34465. When 34464 bytes arrive, the last request is for 1 byte, and the answer 0 ends
        // the loop. That last read also takes libzip to the end of the data, where it compares the
        // checksum.
        const qint64 wanted = qMin<qint64>(buffer.size(), declared - total + 1);
        const zip_int64_t read = zip_fread(entry, buffer.data(), zip_uint64_t(wanted));
        if (read < 0) {
            // A checksum mismatch shows here, once the entry has been read to its end.
            LOG_STANDARD << "reading" << path
                         << "failed:" << QString::fromUtf8(zip_file_strerror(entry));
            *failure = BackupArchive::Failure::Damaged;
            ok = false;
            break;
        }
        if (read == 0)
            break;
        if (total + read > declared) {
            LOG_STANDARD << "entry" << path << "holds more than the" << declared
                         << "bytes it records";
            *failure = BackupArchive::Failure::Damaged;
            ok = false;
            break;
        }
        if (out.write(buffer.constData(), read) != read) {
            LOG_STANDARD << "writing" << path << "failed:" << out.errorString();
            *failure = BackupArchive::Failure::NoSpace;
            ok = false;
            break;
        }
        total += read;
    }
    const int closed = zip_fclose(entry);
    // The tests after the loop look at ok first, so the reason of an earlier failure is kept and
    // not replaced by a later one.
    if (ok && closed != 0) {
        LOG_STANDARD << "reading" << path << "failed:" << zipErrorText(closed);
        *failure = BackupArchive::Failure::Damaged;
        ok = false;
    }
    // The loop catches an entry that is too long; this catches one whose data ended before its
    // recorded size.
    if (ok && total != declared) {
        LOG_STANDARD << "entry" << path << "has" << total << "bytes instead of" << declared;
        *failure = BackupArchive::Failure::Damaged;
        ok = false;
    }
    // QFile buffers what is written, so a full disk may show only when the buffer is flushed.
    if (!out.flush() && ok) {
        LOG_STANDARD << "writing" << path << "failed:" << out.errorString();
        *failure = BackupArchive::Failure::NoSpace;
        ok = false;
    }
    return ok;
}

// libraryWanted: the file must hold the documents table too.
bool passesIntegrityCheck(const QString &path, const BackupArchive::CancelCheck &cancelled,
    bool libraryWanted = false, bool integrityWanted = true)
{
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadWrite)) {
        LOG_STANDARD << "cannot open" << path;
        return false;
    }
    // The table is looked for first because that is quick, while the integrity check grows with
    // the size of the file.
    if (libraryWanted && !SqliteUtils::containsTable(&database, u"Documents"_s)) {
        LOG_STANDARD << QFileInfo(path).fileName() << "of" << QFileInfo(path).size()
                     << "bytes holds no library";
        database.close();
        return false;
    }
    if (!integrityWanted)
        return database.close();
    // The check reads every page of the file: a cancel ends it early, as failed.
    if (cancelled) {
        // SQLite calls the handler about every 10000 steps of its virtual machine, and a result
        // other than 0 interrupts the query. The handler is a plain C function, so the cancel
        // check travels as a pointer; it stays valid because the database is closed before this
        // function returns.
        sqlite3_progress_handler(
            database.sqliteDatabaseHandle(), 10000,
            [](void *check) -> int {
                return (*static_cast<const BackupArchive::CancelCheck *>(check))();
            },
            const_cast<BackupArchive::CancelCheck *>(&cancelled));
    }
    // A sound database gives the single row "ok"; otherwise the first row describes a problem. An
    // interrupted query does not give "ok" either, so a cancel comes out as a failed check.
    const QString result
        = SqliteUtils::queryResultOneData(&database, u"PRAGMA integrity_check"_s).toString();
    // Closed before the result is judged, so that both outcomes leave the file closed. A failed
    // close also fails the check.
    const bool closed = database.close();
    if (result != "ok"_L1) {
        LOG_STANDARD << "integrity check of" << QFileInfo(path).fileName() << "failed:" << result;
        return false;
    }
    return closed;
}

} // namespace

// Decides which names may enter a backup and which may be written by a restore, so both sides keep
// to one rule. The suffix has 7 characters and something must precede it: "a.sqlite" passes,
// ".sqlite" does not. A name that safeFileName would change is refused, not corrected.
bool BackupArchive::isPlainDatabaseName(const QString &name)
{
    return name.endsWith(".sqlite"_L1, Qt::CaseInsensitive) && name.size() > 7
        && !name.startsWith(u'.') && !name.contains(u':') && Locations::safeFileName(name) == name;
}

namespace {

// SQLite's quick check on the connection, in the read transaction it may hold.
bool passesQuickCheck(sqlite3 *connection, const BackupArchive::CancelCheck &cancelled)
{
    if (cancelled) {
        sqlite3_progress_handler(
            connection, 10000,
            [](void *check) -> int {
                return (*static_cast<const BackupArchive::CancelCheck *>(check))();
            },
            const_cast<BackupArchive::CancelCheck *>(&cancelled));
    }
    sqlite3_stmt *statement = nullptr;
    bool passed = false;
    if (sqlite3_prepare_v2(connection, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW) {
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is compared
        // and logged before that.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        passed = text && qstrcmp(text, "ok") == 0;
        if (!passed)
            LOG_STANDARD << "quick check of" << sqlite3_db_filename(connection, "main")
                         << "failed:" << (text ? text : sqlite3_errmsg(connection));
    } else {
        // A cancel ends up here when it interrupts the first step: no row arrives and the check
        // counts as failed.
        LOG_STANDARD << "quick check of" << sqlite3_db_filename(connection, "main")
                     << "failed:" << sqlite3_errmsg(connection);
    }
    sqlite3_finalize(statement);
    // The connection belongs to the caller and outlives this call, so the handler is removed
    // before its pointer to the cancel check can go stale.
    sqlite3_progress_handler(connection, 0, nullptr, nullptr);
    return passed;
}

// The quick check of a closed copy, read from the file's mapping.
bool passesQuickCheck(const QString &path, const BackupArchive::CancelCheck &cancelled)
{
    Connection connection;
    if (!openConnection(&connection, path, SQLITE_OPEN_READONLY))
        return false;
    // The limit is 4 GiB. The result is ignored because the mapping changes only how pages are
    // read, not what the check finds.
    execute(connection.handle, "PRAGMA mmap_size = 4294967296");
    return passesQuickCheck(connection.handle, cancelled);
}

// Starts a read transaction on each connection, all of the same committed state: no writer can
// commit between their first reads while the write lock is held.
bool beginReadingTogether(const QString &source, std::initializer_list<sqlite3 *> connections)
{
    // BEGIN IMMEDIATE takes the write lock without changing anything. If another writer holds it
    // beyond the busy timeout, this fails and the caller has to do without a common state.
    Connection writer;
    if (!openConnection(&writer, source, SQLITE_OPEN_READWRITE)
        || !execute(writer.handle, "BEGIN IMMEDIATE"))
        return false;
    bool reading = true;
    for (sqlite3 *connection : connections) {
        // A plain BEGIN takes no lock yet; the transaction fixes its state at the first read,
        // which the SELECT brings about. Without it a commit could fall between the connections'
        // first reads and they would see different states.
        reading = reading && execute(connection, "BEGIN")
            && execute(connection, "SELECT count(*) FROM sqlite_master");
    }
    // Only the write lock is given up. The readers keep the state they have begun to read until
    // their own transactions end.
    execute(writer.handle, "ROLLBACK");
    return reading;
}

// The result tells whether the copy was made, and sound whether the database passed the quick
// check: a damaged database can give true with *sound false. Without sound nothing is checked;
// with it, cancelled must point to a check.
bool makeSnapshot(const QString &source, const QString &target,
    const BackupArchive::CancelCheck *cancelled, bool *sound)
{
    if (!QFileInfo(source).isFile()) {
        LOG_STANDARD << "no database at" << source;
        return false;
    }
    // The copy grows under a name of its own beside the target, so an existing target stays in
    // place until the copy is complete. What an interrupted run left there is removed first.
    const QString partial = target + u".part"_s;
    if (!removeWithJournals(partial))
        return false;
    bool ok = false;
    {
        // The inner scope closes all connections before the file is renamed or removed below.
        Connection from;
        Connection to;
        if (!openConnection(&from, source, SQLITE_OPEN_READWRITE)
            || !openConnection(&to, partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
            return false;
        // The check reads the state the copy takes, on a thread of its own meanwhile.
        Connection checking;
        bool checkedBeside = false;
        // Declared after the connection it uses, so that it would be joined before that connection
        // closes.
        std::jthread checker;
        if (sound) {
            *sound = false;
            if (openConnection(&checking, source, SQLITE_OPEN_READWRITE)
                && beginReadingTogether(source, { from.handle, checking.handle })) {
                checkedBeside = true;
                // The thread writes *sound and uses locals by reference, so nobody may read the
                // result before the join below.
                checker = std::jthread(
                    [&] { *sound = passesQuickCheck(checking.handle, *cancelled); });
            } else {
                // The start may have failed after this connection had begun its transaction. Where
                // none is open the statement just fails, which does no harm.
                execute(from.handle, "ROLLBACK");
                LOG_STANDARD << "the quick check of" << source << "waits for its copy";
            }
        }
        // One step for the whole file: the source stays read-locked meanwhile, so the copy is
        // one committed state even while another connection writes.
        sqlite3_backup *backup = sqlite3_backup_init(to.handle, "main", from.handle, "main");
        if (!backup) {
            LOG_STANDARD << "cannot copy" << source << ":" << sqlite3_errmsg(to.handle);
        } else {
            // Only SQLITE_DONE means that every page was copied; a busy or locked database gives
            // another code. The finish call frees the backup and reports errors of its own, so
            // both results count.
            const int stepped = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            ok = stepped == SQLITE_DONE && finished == SQLITE_OK;
            if (!ok)
                LOG_STANDARD << "copying" << source << "failed:" << sqlite3_errmsg(to.handle);
        }
        // Ends the read transaction begun together with the checker's. It had to stay open during
        // the copy, or the copy could hold a later state than the one being checked.
        if (checkedBeside)
            execute(from.handle, "COMMIT");
        // The journal mode is stored in the database header and so is copied with it. Switching a
        // copy from WAL to DELETE makes it one file that needs no -wal or -shm beside it.
        ok = ok && execute(to.handle, "PRAGMA journal_mode = DELETE");
        if (checker.joinable())
            checker.join();
        // The check could not run beside the copy, so it reads the finished copy instead.
        if (ok && sound && !checkedBeside)
            *sound = passesQuickCheck(partial, *cancelled);
    }
    // QFile::rename does not replace an existing file, so the old target has to go first, along
    // with journals that would not match the new one.
    if (ok && !removeWithJournals(target))
        ok = false;
    if (ok && !QFile::rename(partial, target)) {
        LOG_STANDARD << "cannot put the copy of" << source << "at" << target;
        ok = false;
    }
    if (!ok)
        removeWithJournals(partial);
    return ok;
}

} // namespace

bool BackupArchive::snapshot(const QString &source, const QString &target)
{
    return makeSnapshot(source, target, nullptr, nullptr);
}

// Like snapshot, but also tells through sound whether the copied state passes SQLite's quick
// check.
bool BackupArchive::checkedSnapshot(
    const QString &source, const QString &target, const CancelCheck &cancelled, bool *sound)
{
    return makeSnapshot(source, target, &cancelled, sound);
}

qint64 BackupArchive::snapshotSize(const QString &databasePath)
{
    if (!QFileInfo(databasePath).isFile())
        return -1;
    Connection connection;
    if (!openConnection(&connection, databasePath, SQLITE_OPEN_READONLY))
        return -1;
    qint64 size = -1;
    sqlite3_stmt *statement = nullptr;
    // Asks SQLite and not the file system, because committed pages may still be in the -wal file.
    // A database of 2560 pages of 4096 bytes gives 10485760. The size stays -1 when the query
    // fails.
    if (sqlite3_prepare_v2(connection.handle,
            "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size", -1,
            &statement, nullptr)
            == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        size = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return size;
}

bool BackupArchive::write(const QString &zipPath, const QStringList &databasePaths,
    const QByteArray &info, const CancelCheck &cancelled, const ProgressReport &progress)
{
    // The snapshots and their checks take the first part, the compression the rest.
    constexpr int SnapshotsPercent = 40;
    const auto report = [&progress](int percent) {
        if (progress)
            progress(percent);
    };
    const auto cancelledNow = [&cancelled, &zipPath] {
        if (!cancelled || !cancelled())
            return false;
        LOG_STANDARD << "backup to" << zipPath << "cancelled";
        return true;
    };
    // The folder and the snapshots in it are deleted when this object goes out of scope, on
    // failure as on success. It must outlive zip_close, which is when libzip reads the files.
    QTemporaryDir snapshots(QDir::temp().filePath(u"quillery-backup-XXXXXX"_s));
    if (!snapshots.isValid()) {
        LOG_STANDARD << "cannot make a folder for snapshots:" << snapshots.errorString();
        return false;
    }
    QStringList names;
    for (const QString &path : databasePaths) {
        const QString name = QFileInfo(path).fileName();
        // Databases from different folders meet in one snapshot folder and one zip, so two with
        // the same file name cannot both be stored. One refused name gives up the whole backup.
        if (!isPlainDatabaseName(name) || names.contains(name)) {
            LOG_STANDARD << "not backing up" << path;
            return false;
        }
        if (cancelledNow() || !snapshot(path, snapshots.filePath(name)))
            return false;
        // A restore checks every database of a zip and refuses one that fails: the copy of a
        // damaged database is no backup, and must not be reported as one.
        if (!passesIntegrityCheck(snapshots.filePath(name), cancelled)) {
            LOG_STANDARD << "not backing up the damaged database" << path;
            return false;
        }
        names.append(name);
        // With two databases this reports 40 * 1 / 2 = 20 and then 40. An empty list never gets
        // here, so there is no division by zero.
        report(SnapshotsPercent * int(names.size()) / int(databasePaths.size()));
    }
    if (cancelledNow())
        return false;

    // libzip writes to a file of its own beside zipPath and renames it over zipPath only when
    // complete.
    ZipArchive archive = openZip(zipPath, ZIP_CREATE | ZIP_TRUNCATE);
    if (!archive)
        return false;
    for (const QString &name : std::as_const(names)) {
        const QByteArray file = QFile::encodeName(snapshots.filePath(name));
        zip_source_t *source = zip_source_file(archive.get(), file.constData(), 0, -1);
        const zip_int64_t index = source
            ? zip_file_add(archive.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
            : -1;
        // The archive owns the source only once zip_file_add has succeeded; until then it has to
        // be freed here.
        if (index < 0) {
            LOG_STANDARD << "cannot add" << name << "to" << zipPath << ":"
                         << QString::fromUtf8(zip_strerror(archive.get()));
            if (source)
                zip_source_free(source);
            return false;
        }
        // The last argument, 0, leaves the compression level to libzip.
        zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    // libzip reads the buffer at zip_close, while info still holds it.
    zip_source_t *infoSource
        = zip_source_buffer(archive.get(), info.constData(), zip_uint64_t(info.size()), 0);
    if (!infoSource
        || zip_file_add(
               archive.get(), InformationFile.toUtf8().constData(), infoSource, ZIP_FL_ENC_UTF_8)
            < 0) {
        if (infoSource)
            zip_source_free(infoSource);
        LOG_STANDARD << "cannot add the date to" << zipPath;
        return false;
    }
    // Asked by libzip as it compresses the snapshots at zip_close.
    struct CloseState
    {
        // References to the caller's functions. libzip keeps only a pointer to closeState, so it
        // must stay in scope until zip_close has returned.
        const CancelCheck &cancelled;
        const ProgressReport &progress;
    } closeState { cancelled, progress };
    // libzip reports again only after progress of at least 0.01, so the caller is not called for
    // every block.
    zip_register_progress_callback_with_state(
        archive.get(), 0.01,
        [](zip_t *, double done, void *state) {
            const auto *close = static_cast<const CloseState *>(state);
            // Maps libzip's 0 to 1 onto the percentages left after the snapshots: 0.5 gives 40 +
            // 30 = 70, and 1 gives 100.
            if (close->progress)
                close->progress(SnapshotsPercent + int(done * (100 - SnapshotsPercent)));
        },
        nullptr, &closeState);
    zip_register_cancel_callback_with_state(
        archive.get(),
        [](zip_t *, void *state) {
            const auto *close = static_cast<const CloseState *>(state);
            // A result other than 0 makes zip_close stop and fail, which leads to the branch
            // below.
            return close->cancelled && close->cancelled() ? 1 : 0;
        },
        nullptr, &closeState);
    // The snapshots are read here, while their folder still exists.
    if (zip_close(archive.get()) != 0) {
        // A cancel and a write error both arrive as a failed zip_close, so the cancel check is
        // asked again to tell them apart. The archive is still open then and is discarded by its
        // owner.
        if (cancelledNow())
            return false;
        LOG_STANDARD << "cannot write" << zipPath << ":"
                     << QString::fromUtf8(zip_strerror(archive.get()));
        return false;
    }
    // A successful zip_close has already freed the handle; releasing it keeps the deleter from
    // discarding it a second time.
    archive.release();
    LOG_STANDARD << "backed up" << names << "to" << zipPath;
    return true;
}

std::optional<QList<QPair<QString, qint64>>> BackupArchive::entries(const QString &zipPath)
{
    ZipArchive archive = openZip(zipPath, ZIP_RDONLY | ZIP_CHECKCONS);
    if (!archive)
        return std::nullopt;
    QList<QPair<QString, qint64>> result;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // libzip marks in valid which fields it filled in. One entry without a name or a size
        // gives up the whole list, so a caller never gets a partial one.
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0
            || !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE))
            return std::nullopt;
        result.append({ QString::fromUtf8(stat.name), qint64(stat.size) });
    }
    return result;
}

std::optional<QStringList> BackupArchive::extractVerified(const QString &zipPath,
    const QString &directory, qint64 byteLimit, const CancelCheck &cancelled, Failure *failure)
{
    // Lets the code below set a reason without testing for null. Unreadable is the starting value
    // and stands for each early return that sets nothing more exact, such as a zip that cannot be
    // opened or has no entries.
    Failure ignored = Failure::None;
    Failure *why = failure ? failure : &ignored;
    *why = Failure::Unreadable;
    ZipArchive archive = openZip(zipPath, ZIP_RDONLY | ZIP_CHECKCONS);
    if (!archive)
        return std::nullopt;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count <= 0) {
        LOG_STANDARD << zipPath << "holds no databases";
        return std::nullopt;
    }
    const QString &information = InformationFile;
    // The name in each record points into the archive's own memory, so the records are usable only
    // while the archive stays open.
    QList<zip_stat_t> stats;
    stats.reserve(count);
    QSet<QString> seen;
    qint64 needed = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0
            || !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE)) {
            LOG_STANDARD << "entry" << i << "of" << zipPath << "cannot be read";
            return std::nullopt;
        }
        const QString name = QString::fromUtf8(stat.name);
        // Two names that differ only in case would land on one file on some file systems.
        if ((!isPlainDatabaseName(name) && name != information) || seen.contains(name.toLower())) {
            LOG_STANDARD << "entry" << name << "of" << zipPath << "refused";
            *why = Failure::Refused;
            return std::nullopt;
        }
        seen.insert(name.toLower());
        // Sizes past what any file system holds count as too large, not as negative.
        needed += qint64(qMin<zip_uint64_t>(stat.size, zip_uint64_t(1) << 62));
        needed = qMin(needed, qint64(1) << 62);
        stats.append(stat);
    }
    if (needed > byteLimit) {
        LOG_STANDARD << zipPath << "needs" << needed << "bytes;" << byteLimit << "may be written in"
                     << directory;
        *why = Failure::NoSpace;
        return std::nullopt;
    }
    // Writing starts only after the names of all entries were accepted, so a refused zip leaves
    // the directory as it was. A failure from here on can leave extracted files behind: nothing in
    // this function removes them.
    QStringList names;
    const QDir target(directory);
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_stat_t &stat = stats.at(i);
        const QString name = QString::fromUtf8(stat.name);
        if (!extractEntry(
                archive.get(), zip_uint64_t(i), stat, target.filePath(name), cancelled, why))
            return std::nullopt;
        names.append(name);
    }
    for (const QString &name : std::as_const(names)) {
        if (isCancelled(cancelled)) {
            *why = Failure::Cancelled;
            return std::nullopt;
        }
        // The information entry is no database and is not checked. A cancel makes the integrity
        // check fail as damage does, so the cancel check decides which reason is given.
        if (name != information && !passesIntegrityCheck(target.filePath(name), cancelled)) {
            *why = isCancelled(cancelled) ? Failure::Cancelled : Failure::Damaged;
            return std::nullopt;
        }
    }
    if (!names.contains(information)) {
        // The path is opened again by summary, so this handle is closed first. The records in
        // stats are not used after this; names holds copies.
        archive.reset();
        if (const std::optional<Summary> recorded = summary(zipPath)) {
            QFile file(target.filePath(information));
            // The date is an extra: if it cannot be written, the name is left out of the result
            // and the extraction still succeeds.
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
                && file.write(recorded->created.toLocalTime().toString(Qt::TextDate).toLocal8Bit())
                    > 0
                && file.flush())
                names.append(information);
        }
    }
    *why = Failure::None;
    return names;
}

qint64 BackupArchive::writableBytes(const QString &directory)
{
    // Room for the system and for the journal of the restored library's repair.
    constexpr qint64 margin = 64 * 1024 * 1024;
    const QStorageInfo storage(directory);
    if (!storage.isValid() || !storage.isReady())
        return 0;
    // With 100 MiB free this gives 36 MiB; with 50 MiB free the difference is negative and becomes
    // 0.
    return qMax<qint64>(storage.bytesAvailable() - margin, 0);
}

// Without checkIntegrity the file only has to open as a database, hold the documents table and
// close without an error.
bool BackupArchive::isRestorableLibrary(
    const QString &path, bool checkIntegrity, const CancelCheck &cancelled)
{
    if (!QFileInfo(path).isFile())
        return false;
    return passesIntegrityCheck(path, cancelled, true, checkIntegrity);
}

std::optional<BackupArchive::Summary> BackupArchive::summary(const QString &zipPath)
{
    // Opened without the consistency check that a restore asks for, since only the archive comment
    // is read.
    ZipArchive archive = openZip(zipPath, ZIP_RDONLY);
    if (!archive)
        return std::nullopt;
    int length = 0;
    // The raw flag gives the bytes unconverted. They belong to the archive and are taken with
    // their length, not up to a terminating zero.
    const char *comment = zip_get_archive_comment(archive.get(), &length, ZIP_FL_ENC_RAW);
    if (!comment || length <= 0)
        return std::nullopt;
    // A comment that is not a JSON object gives an empty record, whose missing date ends in no
    // summary below.
    const QJsonObject record = QJsonDocument::fromJson(QByteArray(comment, length)).object();
    Summary summary;
    summary.created = QDateTime::fromString(record.value(u"created"_s).toString(), Qt::ISODate);
    // A count of -1 means that the record has no usable number. That does not void the summary,
    // while a missing or malformed date does.
    summary.documentCount = record.value(u"documents"_s).toInt(-1);
    if (!summary.created.isValid())
        return std::nullopt;
    return summary;
}
