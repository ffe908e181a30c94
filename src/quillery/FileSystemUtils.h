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
};
