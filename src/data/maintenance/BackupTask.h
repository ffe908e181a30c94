#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Makes, lists, checks and restores backups of the library databases of one data directory:
// five rotating slot folders "backupSlot1" to "backupSlot5" beside the databases, and zip files
// at a path the user chooses. Every copy of a database is taken through SQLite from one
// committed state. A short-lived value: one task per backup, listing or restore step, made on
// the GUI thread. The automatic backup and both steps of a restore run on a pool thread, the
// listing and the zip the user asks for on the GUI thread.
class SqliteDatabase;

class BackupTask
{
public:
    // Why the last restoreTestAndPrepare refused its backup.
    enum class RestoreFailure {
        None,
        NotABackup, // no backup of this account: no zip, no date, another account's library
        Damaged, // a file of the backup differs from what the backup records of it
        NoSpace, // the backup needs more room than the data directory's disk has free
        NotALibrary, // this account's database in the backup is empty or damaged
        CleaningFailed, // the library could not be prepared for restoring
        Stopped,
        Unfinished, // an earlier restore is not finished and still needs the working folder
    };

    struct BackupInformation
    {
        QString description; // the text of the restore menu's entry
        QString filePath; // absolute path of the slot folder or zip
    };

    // The local date and time; tests give a clock of their own.
    using Clock = std::function<QDateTime()>;
    // How far the preparation of a restore has come, 0 to 100; called on its thread.
    using Progress = std::function<void(int percent)>;

    static const QString m_informationFile;

    explicit BackupTask(const QString &directory, Clock clock = {});
    virtual ~BackupTask();

    QDateTime now() const;
    bool exists(const QString &name) const;
    // Invalid when the folder has no readable "info.txt".
    QDateTime backupCreationDate(const QString &folderPath) const;
    // Seconds since the date in the slot's "info.txt".
    qint64 timeElapsed(const QString &slotName) const;
    // Replaces target with a copy of source; databases are copied as snapshots. Reported on
    // the GUI thread with a message box, logged elsewhere.
    bool copyFile(const QString &source, const QString &target) const;
    void copySlot(const QString &source, const QString &target) const;
    void moveSlot(const QString &source, const QString &target) const;
    // Snapshots every "*.sqlite" of the directory into the existing folder, then dates it.
    // Another account's database that cannot be read is left out and logged, and named by
    // unreadableDatabases(): it must not cost this account, nor the other ones, their backup.
    bool createUncompressed(const QString &targetFolder);
    // The file names of the databases that the last backup left out as unreadable.
    QStringList unreadableDatabases() const { return m_unreadableDatabases; }
    // One step of the hourly rotation of the slots; does nothing when no backup is due.
    void createBackup();
    // Stops a createBackup under way between two files, a createCompressed, or a
    // restoreTestAndPrepare under way at its next step, which then fails; from any thread.
    void requestStop() { m_stopRequested = true; }
    bool stopRequested() const { return m_stopRequested; }
    void setProgressHandler(Progress progress) { m_progress = std::move(progress); }

    static QString currentDatabaseFile();
    // "online.sqlite", "monitor.sqlite" and the current database file: what a zip backup holds
    // and a slot restore puts back. Names are compared exactly.
    bool isRelevantDatabaseFile(const QString &name) const;
    // Opens the slot's copy of the current database read-only; 0 when it has none or no
    // documents. Creates nothing in the folder.
    int countDocuments(const QString &folderPath) const;
    // Slots 1, 3 and 5 when they hold documents and the zips of earlier versions' automatic
    // backups, newest first.
    QList<BackupInformation> getBackupList() const;

    // Writes the zip a user asked for; requestStop() ends it with no new file, and the
    // progress handler is told how far it is.
    bool createCompressed(const QString &archivePath) const;
    // Whether the zip holds the current database and matches the directory's databases entry
    // for entry; records the path as the restore path.
    bool verifyCompressedBackup(const QString &archivePath);

    QString restorePath() const { return m_restorePath; }
    void setRestorePath(const QString &path) { m_restorePath = path; }
    QString restoreFolderPath() const { return m_restoreFolderPath; }

    // Copies or checks and unpacks the backup into "restore-temp", checks that this account's
    // library there opens and is sound, and cleans it of its synchronisation state and of the
    // shared groups. True when the backup may be restored; otherwise (also when stopped) the
    // working folder is gone, the directory unchanged and restoreFailure() says why. Nothing is
    // written when the backup needs more than writableBytes(), nor while an earlier restore is
    // unfinished: the working folder may then hold the only copy of a library.
    bool restoreTestAndPrepare(const QString &path);
    RestoreFailure restoreFailure() const { return m_restoreFailure; }
    bool cleanAllFiles();
    bool cleanDataBase(const QString &fileName);
    // Puts the prepared databases in place of the directory's, keeping the previous ones in a
    // "restore-yyyyMMddhhmmss" folder, followed by "-2", "-3"... when a restore of the same
    // second made it already: those replaced are moved there, the others copied.
    // Nobody may hold them open. On a failure every database replaced so far is put back and
    // the result is false; a restore stopped on the way is finished by finishInterruptedRestore,
    // and until then no other restore begins.
    bool restore();
    // Completes a restore that was stopped (the program killed, the power gone) while it put
    // the prepared databases in place, so that the library is the restored one in every
    // database, never a mix of the two. Run at start-up before any database is opened; does
    // nothing when no restore was under way. False when a database could not be put in place,
    // which is logged.
    bool finishInterruptedRestore();
    bool restoreUncompressed();
    bool restoreCompressed();
    bool makeBackupsBackup();

protected:
    // Moves a database with its journal files, never over an existing file.
    virtual bool moveDatabase(const QString &from, const QString &to);
    enum class Exchange { Done, Unsupported, Failed };
    // Swaps two database files, journals aside, in one step: neither name is ever without a
    // file. Unsupported where the file system cannot, and then nothing changed.
    virtual Exchange exchangeDatabases(const QString &first, const QString &second);
    // The bytes a restore may write into the directory.
    virtual qint64 writableBytes() const;

private:
    QString slotPath(const QString &name) const;
    QStringList plainFiles(const QString &folder, const QStringList &filters = {}) const;
    // librarySound, when given, tells whether this account's library copied passes SQLite's
    // quick check; it stays as it is when the directory holds no library.
    bool createUncompressed(
        const QString &targetFolder, const QStringList &skipped, bool *librarySound = nullptr);
    // The prepared databases that the restore puts in place.
    QStringList replacedDatabases() const;
    bool putInPlace(bool relevantOnly);
    // The record of the databases a restore is putting in place; a start-up that finds it
    // finishes the restore.
    QString planPath() const;
    bool writePlan(const QStringList &names) const;
    bool removePlan() const;
    bool removeSharedGroups(SqliteDatabase *database) const;
    bool copyClosedFile(
        const QString &source, const QString &target, qint64 *copied, qint64 total) const;
    bool flushPrepared() const;
    void reportProgress(int percent) const;

    QString m_directory;
    const QString m_restoreFolderName;
    QString m_restoreFolderPath;
    const QStringList m_restorableSlots;
    QString m_restorePath;
    QString m_safetyFolderPath;
    // Read from the settings when the task is made: its work may run on another thread.
    const QString m_databaseFile;
    Clock m_clock;
    Progress m_progress;
    std::atomic_bool m_stopRequested = false;
    RestoreFailure m_restoreFailure = RestoreFailure::None;
    QStringList m_unreadableDatabases;
};
