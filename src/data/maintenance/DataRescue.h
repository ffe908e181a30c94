#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

class Settings;

// Maintenance on the files of the data directory: turns the program back into a fresh install,
// or switches single features off after a crash. Refuses nothing itself (whoever calls decides
// whether the directory may be touched now); every rename or removal that fails is logged and
// makes the result false, while the remaining steps still run.
class DataRescue
{
public:
    // settings is the registry cleared and changed, not owned; the global one when null.
    explicit DataRescue(const QString &dataDirectory, Settings *settings = nullptr);

    QString dataDirectory() const { return m_dataDirectory; }
    Settings *settings() const { return m_settings; }

    enum ResetIndexFlag {
        MetadataIndex = 1,
        FullTextIndex = 2,
    };
    Q_DECLARE_FLAGS(ResetIndex, ResetIndexFlag)

    // Sets every "*.sqlite" directly in the data directory aside under a backup name that no
    // earlier one holds: renamed with its journal files when move, else copied as a snapshot.
    [[nodiscard]] bool backup(bool move);
    // Sets the databases aside, deletes the search indexes and clears all settings, so that
    // the next start finds an empty library.
    [[nodiscard]] bool reset();
    [[nodiscard]] bool deleteLuceneIndexes(ResetIndex flags);
    // Switches watched folders off; removeDatabase also deletes "monitor.sqlite".
    [[nodiscard]] bool resetFolderMonitoring(bool removeDatabase);
    static void resetZoteroImport(Settings *settings = nullptr);
    // Deletes the metadata index, so that it is built again.
    [[nodiscard]] bool resetMetadataIndex();

    // "<fileName>.backup", or "<fileName>.<k>.backup" with the smallest k ≥ 2, for which
    // neither that name nor one of its journal names exists in directory.
    static QString numberedBackupName(const QString &directory, const QString &fileName);
    // The files SQLite may keep beside a database: "-wal", "-shm", "-journal".
    static QStringList journalSuffixes();
    // Moves a database and those of its journal files that exist, never over an existing
    // file; on a failure the moves already done are undone and the result is false.
    // What failed is logged, or given in error when the caller logs it with its own words.
    [[nodiscard]] static bool moveDatabase(
        const QString &from, const QString &to, QString *error = nullptr);
    // Removes a database with its journal files; a file that is not there is no failure.
    // What failed is logged, or given in error as for moveDatabase.
    [[nodiscard]] static bool removeDatabase(const QString &path, QString *error = nullptr);

private:
    bool removeSearchIndexes();

    QString m_dataDirectory;
    Settings *m_settings;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataRescue::ResetIndex)
