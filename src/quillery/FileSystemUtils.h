#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

class FileSystemUtils
{
public:
    static QDir createDir(const QString &path);
    // True when both files can be read and hold the same bytes. Sizes are compared first;
    // the contents are then compared in chunks, so large files are never read whole.
    static bool fileContentsEqual(const QFileInfo &a, const QFileInfo &b);
    // An absolute path of this system, or a path with a drive letter ("C:\x", "c:/x") on any.
    static bool isAbsolutePath(const QString &path);
    // The whole file as UTF-8 text (also a resource path); empty when it cannot be read.
    static QString readTextFile(const QString &path);
};
