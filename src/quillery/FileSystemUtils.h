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
    // Writes the text as UTF-8 into the file at the path, replacing what it held; false when the
    // file cannot be written whole.
    static bool createFileWithText(const QString &path, const QString &text);
    // True when a file can be made in the folder, or, while the folder does not exist, in the
    // nearest existing folder above it, where it would be made. Tries it: the rights alone do
    // not tell for a read-only file system or for root.
    static bool canCreateFilesIn(const QString &folder);
    // A QTemporaryFile template in the system's temporary folder: "<base>-XXXXXX<suffix>".
    static QString tempFileTemplate(const QString &base, const QString &suffix);
    // Empties the folder, hidden entries included; the folder itself stays. False when the folder
    // does not exist or an entry could not be removed (the others are removed all the same).
    static bool removeDirContents(const QString &path);
};
