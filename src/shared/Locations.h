#pragma once

#include <QHash>
#include <QRecursiveMutex>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Where things lie on disk. All paths use "/"; directory names that end in "/" keep it, so
// callers append file names directly. Any thread may call; directories are made on demand,
// and one that cannot be made is still returned (the caller fails when it writes there).
class Locations
{
public:
    // In portable mode every per-user directory lies beside the program.
    static bool portableMode();
    static void setPortableMode(bool portable);

    // The platform's writable location of that kind, cached per kind.
    static QString storageLocation(QStandardPaths::StandardLocation kind);
    static QString documentsLocation();
    static QString cacheLocation();

    // The per-user data directory, without a trailing "/"; the top-level key "dataDirectory"
    // of the global settings file moves it.
    static QString dataLocation();
    static QString logFilePath();
    static QString updateLogFilePath();
    // dataLocation() + "/" + name + "/", created when missing. name is one of our own.
    static QString makeAndReturnDataLocationDirectory(const QString &name);
    static QString downloadLocation();
    static QString userCitationStyles();
    static QString userCitationStylesParents();

    static QString lastDocumentsLocation();
    // In portable mode the path is stored relative to the program's directory.
    static void setLastDocumentsLocation(const QString &path);

    // "<directory>/<key>.sqlite"; a separator in key cannot lead outside directory.
    static QString localDatabaseFilePath(const QString &directory, const QString &key);
    // A new name "quillery-<uuid><suffix>" in the system's temporary directory.
    static QString temporaryFileName(const QString &suffix);
    // "<directory>/<baseName>.<suffix of sourceFileName>", in the download directory when
    // directory is empty. Both names may come from outside: they are made safe so that the
    // result always names a file directly inside the directory.
    static QString downloadedFilePath(const QString &baseName, const QString &sourceFileName,
        const QString &directory = QString());
    // name with every path separator and control character replaced by "_", and "." or ".."
    // replaced as a whole: the result is one plain file name.
    static QString safeFileName(const QString &name);

    // The installation's read-only data directories, in search order.
    static QStringList getDataLocations();
    // The first existing file name along getDataLocations() (also tried in each directory's
    // "doc/"); an empty text when there is none, or when name is absolute or climbs out
    // with "..". Never resolved against the working directory.
    static QString findReadOnlyDataFile(const QString &name);
    // The first existing directory name along getDataLocations(); empty as above.
    static QString findDirectory(const QString &name);

    // A folder the user or a setting gave, made absolute: a relative one lies below the
    // program's own folder (as a portable installation stores its folders), never below the
    // folder the program happened to be started from. Empty for an empty path.
    static QString absoluteFromApplicationDirectory(const QString &path);

private:
    static QString applicationDirectory();

    static bool m_portableMode;
    static QRecursiveMutex m_locationsMutex;
    static QHash<QStandardPaths::StandardLocation, QString> m_standardLocationCache;
    static QStringList m_dataLocations;
};
