/*
 * Defaults built on the single-path virtuals; an implementation can override them to answer a list
 * at once or to increment in one step.
 */
#include "ImportHistoryManager.h"

QSet<QString> ImportHistoryManager::ignoredFiles(const QStringList &filePaths)
{
    QSet<QString> ignored;
    for (const QString &path : filePaths) {
        if (isFileIgnored(path))
            ignored.insert(path);
    }
    return ignored;
}

void ImportHistoryManager::incrementImportsFromFolder(const QString &folderPath)
{
    setImportsFromFolder(folderPath, importsFromFolder(folderPath) + 1);
}
