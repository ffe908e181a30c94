#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Per folder, how often the user imported files from it; per folder or file, whether its PDFs
// are no longer to be offered. Folders and files share one key space: the path as given.
class ImportHistoryManager
{
public:
    virtual ~ImportHistoryManager() = default;

    virtual int importsFromFolder(const QString &folderPath) = 0;
    virtual void setImportsFromFolder(const QString &folderPath, int count) = 0;
    virtual void incrementImportsFromFolder(const QString &folderPath);
    virtual void setIgnoreFolder(const QString &folderPath, bool ignore) = 0;
    virtual bool isFolderIgnored(const QString &folderPath) = 0;
    virtual bool isFileIgnored(const QString &filePath) = 0;
    // Those of the files that are no longer to be offered; the default asks file by file.
    virtual QSet<QString> ignoredFiles(const QStringList &filePaths);
    virtual void setIgnoreFile(const QString &filePath, bool ignore) = 0;
    virtual void clearHistory() = 0;
};
