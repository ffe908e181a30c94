#include "BenchLibraryCopy.h"

#include <shared/SqliteDatabase.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The program turns SQLite's memory statistics, and the process-wide lock every allocation takes
// for them, off before its first connection; that only takes before SQLite starts. A connection
// object of the program's made before the benchmark's own calls turns them off here too, so that
// a run measures SQLite as the program runs it.
void startSqliteAsTheProgramDoes()
{
    const SqliteDatabase first;
}

} // namespace

namespace BenchUtils {

QString freshLibraryCopy(const QString &libraryFile, const QString &folder, QString *error)
{
    const QString copy = QDir(folder).filePath(QFileInfo(libraryFile).fileName());
    const QString log = u"-wal"_s;
    for (const QString &suffix : { QString(), log, u"-shm"_s })
        QFile::remove(copy + suffix);
    // The log holds what was written since the last checkpoint: without it the copy would lack
    // those changes.
    const bool withLog = QFileInfo(libraryFile + log).size() > 0;
    if (!QFile::copy(libraryFile, copy) || (withLog && !QFile::copy(libraryFile + log, copy + log))) {
        *error = u"could not copy %1 into %2"_s.arg(libraryFile, folder);
        return {};
    }
    // A copy keeps a read-only file's permissions, under which the store could not open it.
    for (const QString &file : withLog ? QStringList { copy, copy + log } : QStringList { copy })
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    startSqliteAsTheProgramDoes();
    sqlite3 *database = nullptr;
    bool cleared = sqlite3_open_v2(QFile::encodeName(copy).constData(), &database,
                       SQLITE_OPEN_READWRITE, nullptr)
        == SQLITE_OK;
    // A library of a layout before the count has no such table: nothing to clear then.
    bool counted = false;
    cleared = cleared
        && sqlite3_exec(database,
               "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = "
               "'RunsSinceLastCleanup'",
               [](void *found, int, char **, char **) {
                   *static_cast<bool *>(found) = true;
                   return 0;
               },
               &counted, nullptr)
            == SQLITE_OK;
    cleared = cleared
        && (!counted
            || sqlite3_exec(database, "DELETE FROM RunsSinceLastCleanup", nullptr, nullptr, nullptr)
                == SQLITE_OK);
    if (!cleared)
        *error = u"could not clear the counted starts of %1: %2"_s.arg(
            copy, database ? QString::fromUtf8(sqlite3_errmsg(database)) : u"no memory"_s);
    sqlite3_close(database);
    if (!cleared) {
        for (const QString &suffix : { QString(), log, u"-shm"_s })
            QFile::remove(copy + suffix);
        return {};
    }
    return copy;
}

} // namespace BenchUtils
