#pragma once

class Notification;
class SqliteDatabase;

// Checks, upgrades and repairs a library database. This client knows one schema version and
// has nothing to upgrade yet: a database is current once it carries that version.
class DataCleaner final
{
public:
    enum RepairMode {
        NormalRepair = 0,
        ForcedRepair = 1,
    };

    enum UpgradeError {
        NoUpgradeError = 0,
        NewerSchemaError = 1,
        UpgradeFailedError = 2,
    };

    static constexpr int CurrentSchemaVersion = 1;

    // True when the database needs work in this mode, is newer than this client, or cannot
    // be checked.
    static bool requiresUpgradeOrRepair(SqliteDatabase *database, DataCleaner::RepairMode mode);
    static DataCleaner::UpgradeError upgradeAndRepair(
        SqliteDatabase *database, DataCleaner::RepairMode mode, Notification *notification);
    static void markAsUpToDate(SqliteDatabase *database);

private:
    static bool createTables(SqliteDatabase *database);
    // -1 when it cannot be read, 0 when none is recorded.
    static int schemaVersion(SqliteDatabase *database);
};
