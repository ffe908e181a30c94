/*
 * Brings a library database to the current schema and repairs its contents, keeping the version
 * marks in the database itself. A check first creates the marker tables, then reads the marks and
 * turns them into two answers, repair and upgrade; requiresUpgradeOrRepair stops there, while
 * upgradeAndRepair acts on them. The work runs inside one transaction: cleanups first, then the
 * schema steps, then the data steps, and last the new marks, so a failure rolls all of it back.
 * Databases that lost their marks are dated by the tables and columns they contain. Errors from
 * queries and table changes arrive as exceptions, which are logged and turned into a return value.
 */
#include "DataCleaner.h"

#include "DatabaseArchive.h"

#include <shared/DebugLog.h>
#include <shared/Notification.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>
#include <shared/StatusHandler.h>
#include <shared/StatusMessage.h>

#include <QCoreApplication>

#include <optional>

using namespace Qt::StringLiterals;

// These strings are stored as row keys in existing databases. With a changed schemaVersion key the
// old row would no longer be recognised, and getSchemaVersion would fall back to the DataCleaner
// table.
const QString DataCleaner::m_schemaVersionKey = u"schemaVersion"_s;
const QString DataCleaner::m_compatibleSchemaVersionKey = u"compatibleSchemaVersion"_s;
const QString DataCleaner::m_lastRunSchemaVersionKey = u"lastRunSchemaVersion"_s;
const QString DataCleaner::m_needsRepairKey = u"needsRepair"_s;

namespace {

// Gives the free functions and the methods here one translation context, "DataCleaner".
QString tr(const char *text)
{
    return QCoreApplication::translate("DataCleaner", text);
}

// The upgrade connection rebuilds tables under the file-reference view and copies rows that
// still break references: both only work with these switches, set outside any transaction.
class UpgradeConnectionSettings final
{
public:
    // Remembers the connection's current values before changing them, so that the destructor can
    // put back what the caller had rather than a fixed default.
    explicit UpgradeConnectionSettings(SqliteDatabase *database)
        : m_database(database)
    {
        // SQLite ignores a change of foreign_keys inside a transaction. Returning here leaves both
        // optionals empty, which tells the destructor that there is nothing to restore.
        if (m_database->hasActiveTransaction())
            return;
        m_foreignKeys
            = SqliteUtils::queryResultOneData(m_database, u"PRAGMA foreign_keys"_s).toInt();
        m_legacyAlterTable
            = SqliteUtils::queryResultOneData(m_database, u"PRAGMA legacy_alter_table"_s).toInt();
        SqliteUtils::exec(m_database, u"PRAGMA foreign_keys = OFF"_s);
        SqliteUtils::exec(m_database, u"PRAGMA legacy_alter_table = ON"_s);
    }
    // Has to run after the upgrade's transaction has ended, or the foreign_keys switch would not
    // take effect; the object must therefore be declared outside the transaction's scope.
    ~UpgradeConnectionSettings()
    {
        if (!m_foreignKeys.has_value() || m_database->hasActiveTransaction())
            return;
        SqliteUtils::exec(m_database, u"PRAGMA foreign_keys = %1"_s.arg(*m_foreignKeys));
        SqliteUtils::exec(m_database, u"PRAGMA legacy_alter_table = %1"_s.arg(*m_legacyAlterTable));
    }
    // A copy would restore the switches a second time, possibly while the first object still needs
    // them off.
    UpgradeConnectionSettings(const UpgradeConnectionSettings &) = delete;
    UpgradeConnectionSettings &operator=(const UpgradeConnectionSettings &) = delete;

private:
    SqliteDatabase *m_database;
    // Filled together with m_legacyAlterTable or not at all, so testing this one is enough.
    std::optional<int> m_foreignKeys;
    std::optional<int> m_legacyAlterTable;
};

} // namespace

// Both overloads just log; the calling method decides what the failure means for its own result.
void DataCleaner::handleException(
    const QString &message, const ExceptionSqlQuery::Exception &exception)
{
    LOG_STANDARD << message << "\nQuery:" << exception.query
                 << "\nError Details:" << exception.errorMessage;
}

void DataCleaner::handleException(
    const QString &message, const SQLiteTableSchemaModifier::ModifyException &exception)
{
    LOG_STANDARD << message << "\nError Details:" << exception.message();
}

// True when the table has every listed column, hence also for an empty list. The modifier serves
// for looking only: the loop breaks instead of returning, so that begin is followed by abort on
// either outcome.
bool DataCleaner::tableHasColumns(
    SqliteDatabase *database, const QString &table, const QStringList &columns) const
{
    SQLiteTableSchemaModifier modifier;
    modifier.begin(database, table);
    bool all = true;
    for (const QString &column : columns) {
        if (!modifier.hasColumn(column)) {
            all = false;
            break;
        }
    }
    modifier.abort();
    return all;
}

bool DataCleaner::tableHasColumn(
    SqliteDatabase *database, const QString &table, const QString &column) const
{
    return tableHasColumns(database, table, QStringList { column });
}

// Creates whichever marker tables are missing and leaves existing ones alone, so it can be called
// repeatedly. A database without a DataCleaner table is taken as new and gets the current version
// marks.
void DataCleaner::createSchemaVersionTable(SqliteDatabase *database)
{
    const QStringList tables = SqliteUtils::tableList(database);
    ExceptionSqlQuery query(database);
    if (!tables.contains(u"SchemaVersion"_s))
        query.exec(
            u"CREATE TABLE SchemaVersion (key VARCHAR PRIMARY KEY, value INTEGER NOT NULL)"_s);
    if (!tables.contains(u"RunsSinceLastCleanup"_s))
        query.exec(u"CREATE TABLE RunsSinceLastCleanup (time DATETIME NOT NULL)"_s);
    if (!tables.contains(u"DataCleaner"_s)) {
        // The table must exist before setSchemaVersion runs, because that method calls this one
        // again; the second call finds the table and the recursion ends.
        query.exec(u"CREATE TABLE DataCleaner (version INT NOT NULL)"_s);
        setSchemaVersion(database, m_schemaVersion, m_compatibleSchemaVersion);
    }
}

// Writes the three version rows, replacing earlier ones since key is the primary key. The
// needsRepair row is not touched, so marking a version does not cancel a requested repair.
void DataCleaner::setSchemaVersion(
    SqliteDatabase *database, int schemaVersion, int compatibleVersion)
{
    createSchemaVersionTable(database);
    ExceptionSqlQuery query(database);
    query.prepare(u"INSERT OR REPLACE INTO SchemaVersion VALUES (:key,:value)"_s);
    const QList<QPair<QString, int>> rows { { m_schemaVersionKey, schemaVersion },
        { m_compatibleSchemaVersionKey, compatibleVersion },
        { m_lastRunSchemaVersionKey, schemaVersion } };
    for (const auto &[key, value] : rows) {
        query.bindValue(":key", key);
        query.bindValue(":value", value);
        query.exec();
    }
    // DataCleaner gains a row per call instead of being overwritten; its highest version is the
    // fallback when SchemaVersion has no schemaVersion row.
    query.prepare(u"INSERT INTO DataCleaner VALUES (:version)"_s);
    query.bindValue(":version", schemaVersion);
    query.exec();
}

// Changes the marks alone and runs no upgrade step, so the tables must already have the current
// layout. A failure is logged and not reported to the caller.
void DataCleaner::markAsUpToDate(SqliteDatabase *database)
{
    try {
        setSchemaVersion(database, m_schemaVersion, m_compatibleSchemaVersion);
    } catch (const ExceptionSqlQuery::Exception &exception) {
        handleException(u"Marking database schema as current"_s, exception);
    }
}

// Leaves a mark that getSchemaVersion reads as a repair request and that upgradeAndRepair sets
// back to 0 once the repair is done. The SchemaVersion table must exist already; otherwise the
// insert fails and is merely logged.
void DataCleaner::markForRepair(SqliteDatabase *database)
{
    try {
        ExceptionSqlQuery query(database);
        query.prepare(u"INSERT OR REPLACE INTO SchemaVersion VALUES (:key,:value)"_s);
        query.bindValue(":key", m_needsRepairKey);
        query.bindValue(":value", 1);
        query.exec();
    } catch (const ExceptionSqlQuery::Exception &exception) {
        handleException(u"Marking database for repair on next startup."_s, exception);
    }
}

// Returns a known version unchanged and examines the tables just for 0.
int DataCleaner::verifyLastVersion(SqliteDatabase *database, int version)
{
    if (version != 0)
        return version;
    const auto hasColumn = [database](const QString &table, const QString &column) {
        ExceptionSqlQuery query(database);
        query.exec(u"PRAGMA table_info(%1)"_s.arg(table));
        const int nameColumn = SqliteUtils::columnIndex(&query, u"name"_s);
        while (query.next()) {
            if (query.value(nameColumn).toString() == column)
                return true;
        }
        return false;
    };
    // The window between two steps: the Folders column is there, but DocumentUrls has not yet got
    // the position column by which versionFromLayout recognises 25.
    if (hasColumn(u"Folders"_s, u"downloadFilesPolicy"_s)
        && !hasColumn(u"DocumentUrls"_s, u"position"_s))
        return 24;
    return 0;
}

// Writes only the values it finds; everything else keeps what the caller put there, so callers
// must initialise version and needsRepair themselves.
void DataCleaner::getSchemaVersion(
    SqliteDatabase *database, DataCleaner::SchemaVersion *version, bool *needsRepair)
{
    const QStringList tables = SqliteUtils::tableList(database);
    bool sawSchemaVersion = false;
    if (tables.contains(u"SchemaVersion"_s)) {
        ExceptionSqlQuery query(database);
        query.exec(u"SELECT key,value FROM SchemaVersion"_s);
        while (query.next()) {
            const QString key = query.value(0).toString();
            const int value = query.value(1).toInt();
            if (key == m_schemaVersionKey) {
                version->schemaVersion = value;
                sawSchemaVersion = true;
            } else if (key == m_compatibleSchemaVersionKey) {
                version->compatibleSchemaVersion = value;
            } else if (key == m_needsRepairKey) {
                *needsRepair = value != 0;
            } else if (key == m_lastRunSchemaVersionKey) {
                version->lastRunSchemaVersion = value;
            }
        }
    }
    // Fallback for databases whose version is recorded solely in DataCleaner. That table has no
    // separate compatible version, so both fields get the same number.
    if (!sawSchemaVersion && tables.contains(u"DataCleaner"_s)) {
        SqlQuery query(database);
        // The added 0 keeps MAX and MIN from being null on an empty table. Rows 30, 40 and -1 give
        // 40 and -1: version 40, with the negative row asking for repair. Rows 30 and 40 alone
        // give a minimum of 0 and no repair.
        if (query.exec(u"SELECT MAX(version),MIN(version) FROM (SELECT version FROM DataCleaner "
                       u"UNION SELECT 0 AS version)"_s)
            && query.next()) {
            const int highest = verifyLastVersion(database, query.value(0).toInt());
            version->schemaVersion = highest;
            version->compatibleSchemaVersion = highest;
            *needsRepair = query.value(1).toInt() < 0;
        }
    }
}

// The RunsSinceLastCleanup table must exist, so createSchemaVersionTable has to be called first.
// Repair is due on a stored request, on more than 100 recorded runs (100 is not enough, 101 is),
// or when the mode forces it.
void DataCleaner::getVersionAndNeedsRepair(SqliteDatabase *database,
    DataCleaner::SchemaVersion *version, bool *needsRepair, bool *needsUpgrade,
    DataCleaner::RepairMode mode)
{
    *needsRepair = false;
    getSchemaVersion(database, version, needsRepair);
    ExceptionSqlQuery query(database);
    query.exec(u"SELECT COUNT(*) FROM RunsSinceLastCleanup"_s);
    const int runs = query.next() ? query.value(0).toInt() : 0;
    *needsRepair = *needsRepair || runs > 100 || mode == ForceRepair;
    // 64 is old and 65 is not; 0, meaning no recorded version, does not count as old.
    const auto old = [](qint32 value) { return value != 0 && value <= 64; };
    *needsUpgrade = old(version->schemaVersion) || old(version->lastRunSchemaVersion);
}

// Creates no tables, unlike requiresUpgradeOrRepair, so it suits a database that must not be
// changed. With neither marker table present the fields stay -1 and the result is false.
bool DataCleaner::getDatabaseSchemaVersion(
    SqliteDatabase *database, DataCleaner::SchemaVersion *version)
{
    version->schemaVersion = -1;
    version->compatibleSchemaVersion = -1;
    version->lastRunSchemaVersion = -1;
    try {
        bool needsRepair = false;
        getSchemaVersion(database, version, &needsRepair);
    } catch (const ExceptionSqlQuery::Exception &exception) {
        LOG_STANDARD << "Unable to get database schema version."
                     << "\nQuery:" << exception.query
                     << "\nError Details:" << exception.errorMessage;
        return false;
    }
    return version->schemaVersion > 0 && version->compatibleSchemaVersion > 0;
}

// May write to the database, since missing marker tables are created before the marks are read.
bool DataCleaner::requiresUpgradeOrRepair(SqliteDatabase *database, DataCleaner::RepairMode mode)
{
    try {
        createSchemaVersionTable(database);
        SchemaVersion version;
        bool needsRepair = false;
        bool needsUpgrade = false;
        getVersionAndNeedsRepair(database, &version, &needsRepair, &needsUpgrade, mode);
        if (needsUpgrade || needsRepair)
            return true;
        // A version newer than this program's also answers true, which leads the caller to
        // upgradeAndRepair, where the compatible version decides whether the database can be used.
        return version.schemaVersion > m_schemaVersion;
    } catch (const ExceptionSqlQuery::Exception &exception) {
        handleException(
            u"Unable to check whether database requires repair or upgrade."_s, exception);
    } catch (const SQLiteTableSchemaModifier::ModifyException &exception) {
        handleException(
            u"Unable to check whether database requires repair or upgrade."_s, exception);
    }
    // After an error the state is unknown, so the answer is the cautious one.
    return true;
}

// Selects the data fixes by the version the database came from: 57 gets both removals, 60 just the
// empty highlights, 64 neither.
void DataCleaner::updateData(SqliteDatabase *database, int schemaVersion)
{
    if (schemaVersion <= 57) {
        removeReferenceDocuments(database);
        removeEmptyHighlights(database);
    } else if (schemaVersion <= 63) {
        removeEmptyHighlights(database);
    }
}

bool DataCleaner::archiveDatabase(SqliteDatabase *database)
{
    return DatabaseArchive::archiveDatabase(database);
}

namespace {

// The version whose layout the tables of a database without version marks show: the newest
// upgrade step whose trace is present tells which steps it has had; 65 for the current
// layout, 0 when no trace is found.
int versionFromLayout(DataCleaner *cleaner, SqliteDatabase *database)
{
    const QStringList tables = SqliteUtils::tableList(database);
    const auto has = [&tables](const char *table) { return tables.contains(QLatin1String(table)); };
    // Asks for the table first, so the column is looked up only in a table that exists.
    const auto hasColumn = [&](const char *table, const char *column) {
        return has(table)
            && cleaner->tableHasColumn(database, QLatin1String(table), QLatin1String(column));
    };
    const auto hasIndex = [database](const char *index) {
        return SqliteUtils::queryResultOneData(database,
                   u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '%1'"_s.arg(
                       QLatin1String(index)))
                   .toInt()
            > 0;
    };
    // The tests must stay ordered from newest to oldest, because an upgraded database also carries
    // traces of earlier steps. One with both ImportHistory and HtmlLocalStorage has to be reported
    // as 62, not 61. A new schema step needs its trace added at the top.
    if (has("OAuth1AccessTokens"))
        return 65;
    if (has("ImportHistory"))
        return 62;
    if (has("HtmlLocalStorage"))
        return 61;
    if (has("WebSettings"))
        return 59;
    if (has("NotDuplicates"))
        return 57;
    if (hasIndex("FileNotes_FileHashIndex"))
        return 56;
    if (hasIndex("FileNotes_DocumentIdIndex"))
        return 55;
    if (hasColumn("Folders", "uuid"))
        return 54;
    if (has("FileViewStates"))
        return 53;
    if (hasColumn("EventLog", "sent"))
        return 52;
    if (has("CanonicalDocuments"))
        return 50;
    if (has("Resources"))
        return 49;
    if (hasColumn("Groups", "isReadOnly"))
        return 48;
    if (hasColumn("DocumentFiles", "downloadRestricted"))
        return 46;
    // Here a missing column is the trace: Settings without syncedWithWeb means 44, Settings with
    // it means 43. The plain Settings test must therefore come second.
    if (has("Settings") && !hasColumn("DocumentFiles", "syncedWithWeb"))
        return 44;
    if (has("Settings"))
        return 43;
    if (has("DocumentFoldersBase"))
        return 41;
    if (hasColumn("Groups", "isOwner"))
        return 40;
    if (has("RemoteFileNotes"))
        return 37;
    if (has("Stats"))
        return 36;
    if (hasColumn("DocumentFiles", "syncedWithWeb"))
        return 35;
    if (hasColumn("DocumentUrls", "position"))
        return 25;
    return cleaner->verifyLastVersion(database, 0);
}

} // namespace

// Returns SchemaTooNew before any repair, UpgradeFailed after a rollback, and NoError otherwise,
// including when nothing needed doing. The notification may be null.
DataCleaner::UpgradeError DataCleaner::upgradeAndRepair(SqliteDatabase *database,
    DataCleaner::RepairMode mode, Notification *notification, DataCleaner::Compaction compaction)
{
    // Declared ahead of the inner block so that the switches are set before the transaction begins
    // and restored after it has ended.
    const UpgradeConnectionSettings connectionSettings(database);
    bool compact = false;
    bool failed = false;
    {
        ExceptionSqlQuery query(database);
        SqlTransaction transaction(database);
        try {
            createSchemaVersionTable(database);
            SchemaVersion version;
            bool needsRepair = false;
            bool needsUpgrade = false;
            getVersionAndNeedsRepair(database, &version, &needsRepair, &needsUpgrade, mode);
            // Compares the compatible version, not the schema version: a database from a newer
            // program is still accepted as long as its compatible version does not exceed this
            // program's.
            if (version.compatibleSchemaVersion > m_schemaVersion)
                return SchemaTooNew;

            if (needsUpgrade || needsRepair) {
                const QString status = needsUpgrade ? tr("Checking local database...")
                                                    : tr("Repairing local database...");
                if (notification) {
                    notification->setText(status);
                    notification->setBusy(true);
                }
                // Held in an optional so that the message can be ended explicitly once the work is
                // done; an exception ends it through unwinding.
                std::optional<StatusMessage> statusMessage(std::in_place, status);

                addAnnotationTables(database);
                addFileReferenceCounts(database);
                // The oldest layout has no Files table yet: give it one before anything that
                // reads it, so that such a database upgrades instead of failing at every open.
                if (!SqliteUtils::containsTable(database, u"Files"_s))
                    updateFilesTableDefinition(database);
                // Listed after the tables above were added, so the cleanups that receive this set
                // see those as well.
                const QStringList tableList = SqliteUtils::tableList(database);
                const QSet<QString> tables(tableList.cbegin(), tableList.cend());

                cleanOrphanedFiles(&query);
                cleanControlCharacters(database, &query);
                removeDocumentsWithMissingRemoteDocumentEntry(database, tables);
                cleanDocumentForeignKeys(database, tables);
                updateXmlNotesFormat(database, &query);
                cleanNotesEntities(&query);
                fixInvalidDocumentStatus(database, tables);
                removeHighlightsWithNoRegions(database, tables);
                removeFoldersWithMissingRemoteFolderEntry(database, tables);
                fixDifferentDocumentFolderGroupIds(database, tables);

                // A database that lost its marks is judged by its tables rather than run
                // through the whole chain, which would rebuild current tables in old forms.
                int schemaVersion = version.schemaVersion;
                int lastRunVersion = version.lastRunSchemaVersion;
                // Example: no marks, WebSettings present and no newer trace gives 59 for both
                // numbers. The schema steps then start from 59, and updateData removes just the
                // empty highlights. A result of 65 skips both.
                if (schemaVersion == 0) {
                    schemaVersion = versionFromLayout(this, database);
                    if (lastRunVersion == 0)
                        lastRunVersion = schemaVersion;
                }

                if (schemaVersion <= 64) {
                    const QString upgrading = tr("Upgrading local database...");
                    StatusHandler::replace(upgrading);
                    if (notification)
                        notification->setText(upgrading + tr(" this may take a few moments"));
                    if (schemaVersion <= 53) {
                        LOG_STANDARD << "Performing backwards-incompatible schema update.  "
                                        "Archiving existing database.";
                        // A library that cannot be archived is still upgraded: refusing would
                        // leave it unopenable until the archive folder can be written.
                        archiveDatabase(database);
                    }
                    upgradeSchema(database, schemaVersion);
                }
                if (lastRunVersion <= 64)
                    updateData(database, schemaVersion);

                // Clears all three stored reasons for a repair: the run count, negative
                // DataCleaner rows and the needsRepair mark. Any one left behind would make the
                // next check ask for a repair again.
                query.exec(u"DELETE FROM RunsSinceLastCleanup"_s);
                query.exec(u"DELETE FROM DataCleaner WHERE version < 0"_s);
                query.exec(
                    u"UPDATE SchemaVersion SET value = 0 WHERE key = '%1'"_s.arg(m_needsRepairKey));
                statusMessage.reset();
                compact = true;
            }
            // Tests the marks as read, not the version derived from the layout, so a database
            // recognised as 65 by its tables still gets its missing marks. Marks above 64 are left
            // alone, which keeps a newer program's higher version from being lowered.
            if (version.schemaVersion <= 64 || version.lastRunSchemaVersion <= 64)
                setSchemaVersion(database, m_schemaVersion, m_compatibleSchemaVersion);
        } catch (const ExceptionSqlQuery::Exception &exception) {
            // Takes back the version marks together with the half-done changes, so the database
            // still shows its old version and the next attempt starts from there.
            transaction.rollback();
            handleException(u"Unable to repair or upgrade database."_s, exception);
            failed = true;
        } catch (const SQLiteTableSchemaModifier::ModifyException &exception) {
            transaction.rollback();
            handleException(u"Unable to repair or upgrade database."_s, exception);
            failed = true;
        }
    }
    // A failed run leaves the notice as it stood, busy and with its last text: the caller that
    // gave it ends it (the store's open does).
    if (failed)
        return UpgradeFailed;
    // VACUUM cannot run inside a transaction, hence its place after the block. Its result is not
    // checked: the upgrade is complete without it.
    if (compact && compaction == Compact) {
        SqlQuery vacuum(database);
        vacuum.exec(u"VACUUM"_s);
    }
    if (notification)
        notification->setBusy(false);
    return NoError;
}
