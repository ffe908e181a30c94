#pragma once

#include "ImportHistoryManager.h"

#include <localData/MapperBase.h>

class SqlErrorHandler;
class SqliteDatabase;

// The import history in the table ImportHistory of the library database. Readers answer 0 or
// false for an unknown path or a failure; a setter that fails leaves the table as it was.
// GUI thread.
class ImportHistoryMapper final : public MapperBase, public ImportHistoryManager
{
public:
    ImportHistoryMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler);

    int importsFromFolder(const QString &folderPath) override;
    void setImportsFromFolder(const QString &folderPath, int count) override;
    void incrementImportsFromFolder(const QString &folderPath) override;
    void setIgnoreFolder(const QString &folderPath, bool ignore) override;
    bool isFolderIgnored(const QString &folderPath) override;
    bool isFileIgnored(const QString &filePath) override;
    QSet<QString> ignoredFiles(const QStringList &filePaths) override;
    void setIgnoreFile(const QString &filePath, bool ignore) override;
    void clearHistory() override;

    // The operations above work on paths alone: folders and files share the key space.
    int importsFromPath(const QString &path);
    void setImportsFromPath(const QString &path, int count);
    void incrementImportsFromPath(const QString &path);
    void setIgnorePath(const QString &path, bool ignore);
    bool isPathIgnored(const QString &path);
    // Adds the path's row with 0 imports, not ignored, unless it exists; false on a failure.
    bool ensurePathIsKnown(const QString &path);
};
