/*
 * Keeps the schema version of a library database in one row of SchemaVersion and compares it with
 * CurrentSchemaVersion. The check and the upgrade both create the tables first, so that a new
 * database reads as having no version instead of failing the query. The upgrade then records the
 * current version, after which a normal check finds nothing to do.
 */
#include "DataCleaner.h"

#include <shared/Notification.h>

#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteUtils.h>

bool DataCleaner::createTables(SqliteDatabase *database)
{
    return SqliteUtils::exec(database,
               QStringLiteral("CREATE TABLE IF NOT EXISTS SchemaVersion "
                              "(key VARCHAR PRIMARY KEY, value INTEGER NOT NULL)"))
        && SqliteUtils::exec(database,
            QStringLiteral("CREATE TABLE IF NOT EXISTS RunsSinceLastCleanup "
                           "(time DATETIME NOT NULL)"));
}

int DataCleaner::schemaVersion(SqliteDatabase *database)
{
    SqlQuery query(database);
    if (!query.prepare(QStringLiteral("SELECT value FROM SchemaVersion WHERE key = 'version'"))
        || !query.exec())
        return -1;
    // A new database has no row: 0 differs from CurrentSchemaVersion (1), so the check reports
    // that it needs work.
    if (!query.next())
        return 0;
    return query.value(0).toInt();
}

bool DataCleaner::requiresUpgradeOrRepair(SqliteDatabase *database, DataCleaner::RepairMode mode)
{
    if (!createTables(database))
        return true;
    if (mode == ForcedRepair)
        return true;
    return schemaVersion(database) != CurrentSchemaVersion;
}

DataCleaner::UpgradeError DataCleaner::upgradeAndRepair(
    SqliteDatabase *database, DataCleaner::RepairMode mode, Notification *notification)
{
    Q_UNUSED(mode);
    UpgradeError result = NoUpgradeError;
    if (!createTables(database)) {
        result = UpgradeFailedError;
    } else {
        const int version = schemaVersion(database);
        // With CurrentSchemaVersion 1, a recorded 0 or 1 is written as 1, while 2 gives
        // NewerSchemaError and keeps its row, so a newer database is not marked down.
        if (version < 0)
            result = UpgradeFailedError;
        else if (version > CurrentSchemaVersion)
            result = NewerSchemaError;
        else
            markAsUpToDate(database);
    }
    if (notification)
        notification->setBusy(false);
    return result;
}

void DataCleaner::markAsUpToDate(SqliteDatabase *database)
{
    SqlQuery query(database);
    // Creates the tables itself, since callers can come here directly. The key is the primary key,
    // so marking again replaces the row.
    const bool ok = createTables(database)
        && query.prepare(QStringLiteral(
            "INSERT OR REPLACE INTO SchemaVersion (key, value) VALUES ('version', :value)"));
    if (ok)
        query.bindValue(QStringLiteral(":value"), CurrentSchemaVersion);
    if (!ok || !query.exec())
        LOG_STANDARD << "Marking database schema as current";
}
