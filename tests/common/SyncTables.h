#pragma once

#include <shared/SqliteUtils.h>

#include <QStringList>

// The synchronising store's tables: sync rows of documents, folders and annotations, groups,
// and the base versions of the merge. That store's own schema file will create them; until it
// exists they are declared here once, for the tests of the mappers that write them.
inline bool createSyncTables(SqliteDatabase *database)
{
    static const QStringList tables = {
        QStringLiteral("CREATE TABLE RemoteDocuments (documentId INTEGER, remoteId INTEGER, "
                       "groupId INTEGER NOT NULL, status VARCHAR NOT NULL, "
                       "PRIMARY KEY(documentId,remoteId))"),
        QStringLiteral("CREATE TABLE Groups (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "remoteId INTEGER, name VARCHAR, groupType VARCHAR NOT NULL, "
                       "status VARCHAR NOT NULL, access VARCHAR NOT NULL, "
                       "syncPolicy VARCHAR NOT NULL, downloadFilesPolicy INTEGER NOT NULL, "
                       "uploadFilesPolicy INTEGER NOT NULL, publicUrl VARCHAR, "
                       "isOwner BOOL NOT NULL, isReadOnly BOOLEAN NOT NULL, "
                       "isPrivate BOOLEAN NOT NULL, iconName VARCHAR NULL)"),
        QStringLiteral("CREATE TABLE RemoteFolders (folderId INTEGER PRIMARY KEY, "
                       "remoteId INTEGER, parentRemoteId INTEGER, groupId INTEGER, "
                       "status VARCHAR NOT NULL, version INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE RemoteFileNotes (uuid CHAR[38] PRIMARY KEY, "
                       "status VARCHAR, revision INTEGER)"),
        QStringLiteral("CREATE TABLE RemoteFileHighlights (uuid CHAR[38] PRIMARY KEY, "
                       "status VARCHAR, revision INTEGER)"),
        QStringLiteral("CREATE TABLE DocumentDetailsBase (documentId INTEGER NOT NULL, "
                       "fieldId INTEGER NOT NULL, originalValue VARCHAR, conflictValue VARCHAR, "
                       "PRIMARY KEY (documentId, fieldId))"),
        QStringLiteral("CREATE TABLE DocumentFields (fieldId INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "name VARCHAR NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE DocumentVersion (documentId INTEGER PRIMARY KEY, version VARCHAR)"),
        QStringLiteral("CREATE TABLE DocumentFoldersBase (documentId INTEGER NOT NULL, "
                       "folderId INTEGER NOT NULL, PRIMARY KEY (documentId, folderId))"),
    };
    for (const QString &table : tables) {
        if (!SqliteUtils::exec(database, table))
            return false;
    }
    return true;
}
