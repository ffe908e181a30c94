#pragma once

#include "SQLiteTableSchemaModifier.h"

#include <shared/SqlForeignKey.h>
#include <shared/SqlQuery.h>

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class Notification;
class SqliteDatabase;

// Keeps a library database at the schema this client writes: reads and writes its version
// marks, decides at every open whether it needs work, and runs the repair passes, the schema
// upgrade chain and the data updates in one transaction. Holds no state: make one for each call.
class DataCleaner
{
public:
    enum RepairMode {
        RepairIfNeeded = 0,
        ForceRepair = 1,
    };

    // Whether a run that changed anything compacts the file afterwards.
    enum Compaction {
        Compact = 0,
        // For a file that is copied anyway before it is used, such as a backup being restored.
        LeaveUncompacted = 1,
    };

    enum UpgradeError {
        NoError = 0,
        // The database requires a newer client.
        SchemaTooNew = 1,
        // A statement or a table rebuild failed; nothing of the run was committed.
        UpgradeFailed = 2,
    };

    struct SchemaVersion
    {
        qint32 schemaVersion = 0;
        qint32 compatibleSchemaVersion = 0;
        qint32 lastRunSchemaVersion = 0;
    };

    int clientSchemaVersion() const { return m_schemaVersion; }
    int clientCompatibleSchemaVersion() const { return m_compatibleSchemaVersion; }

    // Never throw.
    bool requiresUpgradeOrRepair(SqliteDatabase *database, DataCleaner::RepairMode mode);
    DataCleaner::UpgradeError upgradeAndRepair(SqliteDatabase *database,
        DataCleaner::RepairMode mode, Notification *notification,
        DataCleaner::Compaction compaction = Compact);
    void markForRepair(SqliteDatabase *database);
    void markAsUpToDate(SqliteDatabase *database);
    // True when both the schema and the compatible version are above 0.
    bool getDatabaseSchemaVersion(SqliteDatabase *database, DataCleaner::SchemaVersion *version);

    // These throw ExceptionSqlQuery::Exception.
    void getSchemaVersion(
        SqliteDatabase *database, DataCleaner::SchemaVersion *version, bool *needsRepair);
    void getVersionAndNeedsRepair(SqliteDatabase *database, DataCleaner::SchemaVersion *version,
        bool *needsRepair, bool *needsUpgrade, DataCleaner::RepairMode mode);
    int verifyLastVersion(SqliteDatabase *database, int version);
    void createSchemaVersionTable(SqliteDatabase *database);
    void setSchemaVersion(SqliteDatabase *database, int schemaVersion, int compatibleVersion);
    void updateData(SqliteDatabase *database, int schemaVersion);
    bool tableHasColumns(
        SqliteDatabase *database, const QString &table, const QStringList &columns) const;
    bool tableHasColumn(
        SqliteDatabase *database, const QString &table, const QString &column) const;

    void handleException(const QString &message, const ExceptionSqlQuery::Exception &exception);
    void handleException(
        const QString &message, const SQLiteTableSchemaModifier::ModifyException &exception);

    // Every row that belongs to a document, along the keys of the tables the database holds:
    // for SqliteUtils::deleteAndCascade on a delete from Documents.
    static QVector<SqlForeignKey> documentDependencies(SqliteDatabase *database);

    // Copies the database file into the archive folder of the data directory; throws nothing.
    bool archiveDatabase(SqliteDatabase *database);

    // Preparation steps and small repair passes.
    void addAnnotationTables(SqliteDatabase *database);
    void addFileReferenceCounts(SqliteDatabase *database);
    void cleanOrphanedFiles(ExceptionSqlQuery *query);
    void updateXmlNotesFormat(SqliteDatabase *database, ExceptionSqlQuery *query);
    void cleanNotesEntities(ExceptionSqlQuery *query);
    void fixInvalidDocumentStatus(SqliteDatabase *database, const QSet<QString> &tables);
    void removeHighlightsWithNoRegions(SqliteDatabase *database, const QSet<QString> &tables);
    QSet<QString> findAnnotationsMissingRemoteEntries(
        SqlQuery *query, const QString &table, const QString &remoteTable);

    // Referential repairs.
    void removeDocumentsWithMissingRemoteDocumentEntry(
        SqliteDatabase *database, const QSet<QString> &tables);
    void cleanDocumentForeignKeys(SqliteDatabase *database, const QSet<QString> &tables);
    void removeFoldersWithMissingRemoteFolderEntry(
        SqliteDatabase *database, const QSet<QString> &tables);
    void fixDifferentDocumentFolderGroupIds(SqliteDatabase *database, const QSet<QString> &tables);
    void addMissingRemoteAnnotationEntry(
        SqlQuery *query, const QString &remoteTable, const QSet<QString> &uuids);

    // Duplicated annotation UUIDs.
    void addAnnotationUniqueUuidConstraint(SqliteDatabase *database);
    void fixDuplicatedAnnotationUuids(SqliteDatabase *database);
    void findAndReplaceDuplicatedUuids(SqliteDatabase *database, const QString &table,
        const QString &remoteTable, QSet<QString> *missingEntries);

    // Value conversions.
    void cleanControlCharacters(SqliteDatabase *database, ExceptionSqlQuery *query);
    void addUploadDownloadColumns(SqliteDatabase *database);
    void fixDocumentContributorType(SqliteDatabase *database);
    void convertUrls(SqliteDatabase *database);
    void convertUrls(SqliteDatabase *database, const QString &table, const QString &column);
    void convertDateTimeToUnixTimestamp(SqliteDatabase *database);

    // Data updates for databases last stamped by an older client.
    void removeEmptyHighlights(SqliteDatabase *database);
    void removeReferenceDocuments(SqliteDatabase *database);

    // The schema upgrade chain and its steps.
    void upgradeSchema(SqliteDatabase *database, int version);
    void updateFolderTableDefinition(SqliteDatabase *database);
    void updateFilesTableDefinition(SqliteDatabase *database);
    void addDocumentFilesIndexes(SqliteDatabase *database);
    void updateRemoteDocumentsPrimaryKey(SqliteDatabase *database);
    void updateGroupMembersSchema(SqliteDatabase *database);
    void addRemoteDocumentsIndexes(SqliteDatabase *database);
    void addDocumentReferencesIndex(SqliteDatabase *database);
    void addUnlinkedFileSupport(SqliteDatabase *database);
    void copyConfirmedToRead(SqliteDatabase *database);
    void addWebServiceFields(SqliteDatabase *database);
    void addZoteroTables(SqliteDatabase *database);
    void addDocumentUrlsPosition(SqliteDatabase *database);
    void fixSharedCollectionsSyncPolicy(SqliteDatabase *database);
    void renameZoteroFolder(SqliteDatabase *database);
    void addMergeDataTables(SqliteDatabase *database);
    void addEventLogTable(SqliteDatabase *database);
    void addRemoteIdToMembersTable(SqliteDatabase *database);
    void addSyncedWithWebToDocumentFiles(SqliteDatabase *database);
    void createStatsDropEventLog(SqliteDatabase *database);
    void addAnnotationRemoteData(SqliteDatabase *database);
    void repairNegativeRemoteDocumentIds(SqliteDatabase *database);
    void addIsOwnerToGroupTable(SqliteDatabase *database);
    void addDocumentFolderBaseTable(SqliteDatabase *database);
    void enableFileSyncingForSharedCollections(SqliteDatabase *database);
    void migrateFolderFileSyncPolicy(SqliteDatabase *database);
    void addSettingsTable(SqliteDatabase *database);
    void deleteSyncedWithWebToDocumentFiles(SqliteDatabase *database);
    void deleteMembersTables(SqliteDatabase *database);
    void addDownloadRestrictedColumn(SqliteDatabase *database);
    void addGroupIconNameColumn(SqliteDatabase *database);
    void addResourcesTable(SqliteDatabase *database);
    void addCanonicalDocumentsTables(SqliteDatabase *database);
    void addDocumentUuidUniqueConstraint(SqliteDatabase *database);
    void addEventLoggingTables(SqliteDatabase *database);
    void addFileViewStatesTable(SqliteDatabase *database);
    void addUuidToFolders(SqliteDatabase *database);
    void addAnnotationDocumentIdIndexes(SqliteDatabase *database);
    void addAnnotationFileIndexes(SqliteDatabase *database);
    void addNotDuplicatesTable(SqliteDatabase *database);
    void addWebSettingsTable(SqliteDatabase *database);
    void changeHtmlStorageTable(SqliteDatabase *database);
    void addImportHistoryTable(SqliteDatabase *database);
    void addOAuth1AccessTokensTable(SqliteDatabase *database);
    void addAssortedMissingIndexes(SqliteDatabase *database);
    void removeOAuth1AccessTokensTable(SqliteDatabase *database);

    // The first row of the chain that a database of this version runs (1-based), and the
    // names of the steps in chain order.
    static int firstUpgradeStep(int version);
    static QStringList upgradeStepNames();

    // Counter helpers of the hand-made rebuilds.
    int saveAutoIncrementValue(SqliteDatabase *database, const QString &table);
    void restoreAutoIncrementValue(SqliteDatabase *database, const QString &table, int value);
    void createUuidsForNewFolders(SqliteDatabase *database);

    static const QString m_schemaVersionKey;
    static const QString m_compatibleSchemaVersionKey;
    static const QString m_lastRunSchemaVersionKey;
    static const QString m_needsRepairKey;

private:
    const int m_schemaVersion = 65;
    const int m_compatibleSchemaVersion = 54;
};
