/*
 * Works out where the program keeps and finds its files. Per-user directories come from the
 * platform, or lie beside the program in portable mode, and are created as they are asked for; the
 * data directory can also be moved by a setting. Read-only files are looked up along a fixed list
 * of directories, mostly relative to the program. Platform locations and that list are computed
 * once and kept in static caches under one mutex, so portable mode has to be chosen before the
 * first lookup.
 */
#include "Locations.h"

#include "DebugLog.h"
#include "GlobalSettings.h"
#include "Platform.h"
#include "SettingStore.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

bool Locations::m_portableMode = false;
QRecursiveMutex Locations::m_locationsMutex;
QHash<QStandardPaths::StandardLocation, QString> Locations::m_standardLocationCache;
QStringList Locations::m_dataLocations;

namespace {

// Logs nothing: the log itself asks for the data directory when it opens its file.
QString madePath(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

bool climbsOut(const QString &name)
{
    // Compares whole path parts: "a/../b" is refused, while "a..b" is an ordinary name.
    const QStringList parts = QDir::fromNativeSeparators(name).split(u'/');
    return parts.contains(u".."_s);
}

} // namespace

bool Locations::portableMode()
{
    return m_portableMode;
}

void Locations::setPortableMode(bool portable)
{
    // The list of getDataLocations is not rebuilt, so a later switch would move the per-user
    // directories but leave the search order of the old mode.
    m_portableMode = portable;
}

QString Locations::applicationDirectory()
{
    return QCoreApplication::applicationDirPath();
}

QString Locations::absoluteFromApplicationDirectory(const QString &path)
{
    // Without this test an empty path would come back as the program's own folder. An absolute
    // path passes through absoluteFilePath unchanged.
    if (path.isEmpty())
        return QString();
    return QDir(applicationDirectory()).absoluteFilePath(path);
}

QString Locations::storageLocation(QStandardPaths::StandardLocation kind)
{
    // Held until the value is stored, so two threads cannot fill the cache at the same time.
    QMutexLocker locker(&m_locationsMutex);
    const auto cached = m_standardLocationCache.constFind(kind);
    if (cached != m_standardLocationCache.constEnd())
        return *cached;

    QString location = QDir::fromNativeSeparators(QStandardPaths::writableLocation(kind));
    const bool dataOrCache = kind == QStandardPaths::AppDataLocation
        || kind == QStandardPaths::AppLocalDataLocation || kind == QStandardPaths::CacheLocation;
    if (Platform::operatingSystem() == Platform::Mac && dataOrCache) {
        const QString application = QCoreApplication::applicationName();
        if (qstrcmp(qVersion(), "4.5.0") == 0)
            location.replace(application, u"/"_s + application);
        // Keep these directories out of a folder named after the organisation.
        location.replace(QCoreApplication::organizationName() + u'/' + application, application);
    }
    // Stored after the rewriting, so later calls get the same text as the first. An empty location
    // is cached too.
    m_standardLocationCache.insert(kind, location);
    return location;
}

QString Locations::documentsLocation()
{
    QString location;
    if (portableMode()) {
        location = applicationDirectory() + u"/documents/"_s;
    } else {
        location = storageLocation(QStandardPaths::DocumentsLocation);
        // The home directory stands in when the platform names no documents directory.
        if (location.isEmpty())
            location = storageLocation(QStandardPaths::HomeLocation);
    }
    return madePath(location);
}

QString Locations::cacheLocation()
{
    return madePath(portableMode() ? applicationDirectory() + u"/cache/"_s
                                   : storageLocation(QStandardPaths::CacheLocation));
}

QString Locations::dataLocation()
{
    QString location = portableMode() ? applicationDirectory() + u"/share/"_s
                                      : storageLocation(QStandardPaths::AppDataLocation);
    // The usual location is the default for a missing key. Nothing is cached here, so each call
    // asks the store again.
    const QString moved
        = Settings::global()->store()->value(u"dataDirectory"_s, location).toString();
    // A key that is present but empty does not move the directory; an empty path would otherwise
    // be returned.
    if (!moved.isEmpty())
        location = moved;
    return madePath(location);
}

QString Locations::logFilePath()
{
    // Asking for the path already creates the data directory, but not the log file.
    return dataLocation() + u"/log"_s;
}

QString Locations::updateLogFilePath()
{
    return dataLocation() + u"/update-log"_s;
}

QString Locations::makeAndReturnDataLocationDirectory(const QString &name)
{
    return madePath(dataLocation() + u'/' + name + u'/');
}

QString Locations::downloadLocation()
{
    return makeAndReturnDataLocationDirectory(u"Downloaded"_s);
}

QString Locations::userCitationStyles()
{
    return makeAndReturnDataLocationDirectory(u"citationStyles-1.0"_s);
}

QString Locations::userCitationStylesParents()
{
    return makeAndReturnDataLocationDirectory(u"citationStylesParents-1.0"_s);
}

QString Locations::lastDocumentsLocation()
{
    // Returns the text as stored. In portable mode that is a relative path, which
    // absoluteFromApplicationDirectory turns back into a full one.
    return Settings::global()->value(Settings::General_LastDocumentsLocation).toString();
}

void Locations::setLastDocumentsLocation(const QString &path)
{
    // A relative path stays right when the program and its documents move together: with the
    // program in "/a/app", "/a/docs" is stored as "../docs".
    const QString stored
        = portableMode() ? QDir(applicationDirectory()).relativeFilePath(path) : path;
    Settings::global()->setValue(
        Settings::General_LastDocumentsLocation, stored, Settings::Persistent);
}

QString Locations::localDatabaseFilePath(const QString &directory, const QString &key)
{
    // One arg call fills both places in a single pass, so a "%2" inside directory is not replaced.
    // Keys that differ only in replaced characters share a file: "a/b" and "a_b" both give
    // "a_b.sqlite".
    return u"%1/%2.sqlite"_s.arg(directory, safeFileName(key));
}

QString Locations::temporaryFileName(const QString &suffix)
{
    // Only a name is made; no file is created or reserved.
    return u"%1/%2"_s.arg(QDir::fromNativeSeparators(QDir::tempPath()),
        u"quillery-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix);
}

QString Locations::downloadedFilePath(
    const QString &baseName, const QString &sourceFileName, const QString &directory)
{
    // The download directory is created only when it is used; a directory passed in is not created
    // here.
    const QString folder
        = QDir(directory.isEmpty() ? downloadLocation() : directory).absolutePath();
    // Only the last part of the source name counts: a server may send a path.
    const QString sourceName = QDir::fromNativeSeparators(sourceFileName).section(u'/', -1);
    // Only the text after the last dot counts: "x.tar.gz" gives "gz".
    const qsizetype dot = sourceName.lastIndexOf(u'.');
    const QString suffix = dot < 0 ? QString() : sourceName.mid(dot + 1);
    return u"%1/%2.%3"_s.arg(folder, safeFileName(baseName), safeFileName(suffix));
}

QString Locations::safeFileName(const QString &name)
{
    QString safe = name;
    for (QChar &c : safe) {
        // Replaces one character by one, so the length stays: "a/b\c" becomes "a_b_c".
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'_';
    }
    // The loop leaves these two names alone, as they hold no separator, yet they name directories.
    // ".." becomes "__".
    if (safe == u"."_s || safe == u".."_s)
        safe.fill(u'_');
    return safe;
}

QStringList Locations::getDataLocations()
{
    QMutexLocker locker(&m_locationsMutex);
    // Built on the first call only. Each entry made here from the program's directory ends in "/",
    // because the lookups append the name directly.
    if (m_dataLocations.isEmpty()) {
        const QString a = applicationDirectory();
        if (portableMode()) {
            m_dataLocations = { a + u"/../../../share/"_s, a + u"/share/"_s, a + u"/"_s,
                a + u"/data/"_s, a + u"/../data/"_s };
        } else {
            m_dataLocations = {
                a + u"/../share/"_s,
                a + u"/../share/quillery/"_s,
                a + u"/../share/quillerydesktop/"_s,
                a + u"/../../../share/quillerydesktop/"_s,
                a + u"/../share/doc/quillerydesktop/"_s,
                a + u"/../../share/doc/quillerydesktop/"_s,
                a + u"/../../../share/doc/quillerydesktop/"_s,
                a + u"/../doc/quillerydesktop/"_s,
                a + u"/../../share/"_s,
                a + u"/share/"_s,
                a + u"/"_s,
                a + u"/../Resources/"_s,
                a + u"/../../../share/"_s,
            };
        }
#ifdef QUILLERY_SOURCE_DATA_DIR
        // Comes after the directories relative to the program, so files found there win over those
        // in this build-time directory.
        m_dataLocations.append(QString::fromUtf8(QUILLERY_SOURCE_DATA_DIR));
#endif
        if (!portableMode())
            m_dataLocations.append(u"/usr/share/quillery/"_s);
    }
    return m_dataLocations;
}

QString Locations::findReadOnlyDataFile(const QString &name)
{
    // The name is simply appended to each directory, so ".." parts could lead out of it.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || climbsOut(name)) {
        LOG_STANDARD << "refused data file name" << name;
        return QString();
    }
    const QStringList locations = getDataLocations();
    for (const QString &directory : locations) {
        // Both places of one directory are tried before the next, so a file in an early "doc/"
        // wins over a plain one further down the list. isFile() passes over a directory of that
        // name.
        if (QFileInfo(directory + name).isFile())
            return directory + name;
        if (QFileInfo(directory + u"doc/"_s + name).isFile())
            return directory + u"doc/"_s + name;
    }
    LOG_VERBOSE << "data file not found" << name;
    return QString();
}

QString Locations::findDirectory(const QString &name)
{
    // An empty name would otherwise match the first data directory that exists.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || climbsOut(name)) {
        LOG_STANDARD << "refused data directory name" << name;
        return QString();
    }
    const QStringList locations = getDataLocations();
    for (const QString &directory : locations) {
        // Returned as put together, so it ends in "/" only if name does.
        if (QFileInfo(directory + name).isDir())
            return directory + name;
    }
    LOG_VERBOSE << "data directory not found" << name;
    return QString();
}
