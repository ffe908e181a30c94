#pragma once

#include <common/TestUtils.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>
#include <shared/SqliteUtils.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QStringList>

#include <zip.h>

// Small library databases, crafted zip files and a picture of a folder, for the tests of the
// data directory's maintenance.
namespace MaintenanceTestSupport {

// A database with a Documents table holding the titles, in the program's journal mode.
inline bool makeLibrary(const QString &path, const QStringList &titles)
{
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadWrite | SqliteDatabase::Create))
        return false;
    bool ok = SqliteUtils::exec(
        &database, QStringLiteral("CREATE TABLE Documents (id INTEGER PRIMARY KEY, title TEXT)"));
    for (const QString &title : titles) {
        SqliteQuery insert(&database);
        ok = ok && insert.prepare(QStringLiteral("INSERT INTO Documents (title) VALUES (?)"))
            && insert.bindValue(0, title) && insert.exec();
    }
    return database.close() && ok;
}

// A library of a few megabytes, whose backup takes long enough to be stopped on its way.
inline bool makeLargeLibrary(const QString &path)
{
    if (!makeLibrary(path, { QStringLiteral("Kept") }))
        return false;
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadWrite))
        return false;
    const bool ok = SqliteUtils::exec(&database,
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "4000) INSERT INTO Documents (title) SELECT hex(randomblob(1000)) FROM n"));
    return database.close() && ok;
}

inline bool removeLibrary(const QString &path)
{
    for (const char *suffix : { "", "-wal", "-shm", "-journal" }) {
        QFile file(path + QLatin1String(suffix));
        if (file.exists() && !file.remove())
            return false;
    }
    return true;
}

// Empty when the file is no readable library.
inline QStringList titles(const QString &path)
{
    QStringList result;
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadOnly))
        return result;
    {
        SqliteQuery query(&database);
        if (query.exec(QStringLiteral("SELECT title FROM Documents ORDER BY id"))) {
            while (query.next())
                result.append(query.value(0).toString());
        }
    }
    database.close();
    return result;
}

// Every file below the folder by relative path, with a hash of its content.
inline QMap<QString, QByteArray> folderState(const QString &folder)
{
    QMap<QString, QByteArray> state;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        state.insert(QDir(folder).relativeFilePath(path),
            QCryptographicHash::hash(TestUtils::readFile(path), QCryptographicHash::Sha1));
    }
    return state;
}

// Writes the entries as given, names unchecked; a name ending in "/" is a directory entry.
inline bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries)
{
    int error = 0;
    zip_t *archive
        = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto &[name, bytes] : entries) {
        const QByteArray utf8 = name.toUtf8();
        if (name.endsWith(u'/')) {
            if (zip_dir_add(archive, utf8.constData(), ZIP_FL_ENC_UTF_8) < 0) {
                zip_discard(archive);
                return false;
            }
            continue;
        }
        // libzip reads the bytes at zip_close, while entries still holds them.
        zip_source_t *source
            = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source || zip_file_add(archive, utf8.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

} // namespace MaintenanceTestSupport
