#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

// Zotero libraries for the tests, made from the SQL scripts in data/ (one per layout) beside a
// copy of data/storage.

inline bool runSqlScript(const QString &databasePath, const QByteArray &script)
{
    sqlite3 *database = nullptr;
    if (sqlite3_open(databasePath.toUtf8().constData(), &database) != SQLITE_OK) {
        sqlite3_close(database);
        return false;
    }
    char *error = nullptr;
    const int result = sqlite3_exec(database, script.constData(), nullptr, nullptr, &error);
    if (error) {
        qWarning("%s", error);
        sqlite3_free(error);
    }
    sqlite3_close(database);
    return result == SQLITE_OK;
}

inline bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

// <folder>/zotero.sqlite made by the script (a file name in the data folder, or SQL text when
// it holds a blank) and <folder>/storage; the database path, empty on failure. Tests elsewhere
// give the path of this folder's data/.
inline QString makeZoteroLibrary(const QString &folder, const QString &script,
    const QByteArray &extraSql = QByteArray(),
    const QString &data = QString::fromUtf8(QUILLERY_TEST_DATA_DIR))
{
    QByteArray sql;
    if (script.contains(QLatin1Char(' '))) {
        sql = script.toUtf8();
    } else {
        QFile file(data + QLatin1Char('/') + script);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        sql = file.readAll();
    }
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/zotero.sqlite");
    if (!copyFolder(data + QStringLiteral("/storage"), folder + QStringLiteral("/storage"))
        || !runSqlScript(path, sql + extraSql))
        return {};
    return path;
}
