#pragma once

#include "Settings.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class Account;
class SqliteDatabase;

// Opens the program's own database files the same way: "<directory>/<key>.sqlite", opened for
// writing, write lock probed, and an empty database given its schema. Static; every call
// builds a connection of its own for the calling thread.
class LocalDatabaseHandler final
{
public:
    enum OpenError {
        NoError = 0,
        // Another connection holds the write lock.
        DatabaseLocked = 1,
        // The file could not be opened (no permission, not a database, no room).
        OpenFailed = 2,
        // A statement of the schema failed; none of the schema was kept.
        SchemaFailed = 3,
    };

    // Always returns a new database owned by the caller, also when it could not be opened,
    // locked or given its schema; error tells which (may be null). The key ":memory:" opens
    // an in-memory database; any other key is reduced to a plain file name.
    static SqliteDatabase *loadDatabase(const QString &directory, QString key,
        const QStringList &schemaFiles, LocalDatabaseHandler::OpenError *error);
    static SqliteDatabase *loadDatabase(const QString &directory, QString key,
        const QString &schemaFile, LocalDatabaseHandler::OpenError *error);
    // Closes the database; the caller deletes it.
    static bool unloadDatabase(SqliteDatabase *database);

    // The library database's table of library settings.
    static QString settingsTableName();

    static void setFileSyncDisabled(bool disabled) { m_fileSyncDisabled = disabled; }
    static bool fileSyncDisabled() { return m_fileSyncDisabled; }

    // One stored setting of a database file; invalid when missing or unreadable.
    static QVariant readSetting(
        const QString &directory, const QString &key, Settings::Key setting);
    // The key of the account's library file that belongs to ownerId; null when none.
    static QString findDatabaseFile(const Account &account, quint64 ownerId);
    // Removes the file of the key in the data directory with its -wal and -shm files, after
    // closing the given connection to it; false when that connection cannot be closed or a
    // file exists and stays. A missing file is no failure.
    static bool removeDatabase(const QString &key, SqliteDatabase *database = nullptr);

private:
    static bool m_fileSyncDisabled;
};
