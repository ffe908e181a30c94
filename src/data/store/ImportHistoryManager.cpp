#include "ImportHistoryManager.h"

void ImportHistoryManager::incrementImportsFromFolder(const QString &folderPath)
{
    setImportsFromFolder(folderPath, importsFromFolder(folderPath) + 1);
}
