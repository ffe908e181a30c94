/*
 * Keeps import counts and ignore flags by path in the table ImportHistory. The folder and file
 * methods forward to the path methods, so both kinds share rows. A setter opens a savepoint, makes
 * sure the row exists, updates it and commits; a reader runs one select, copies the value out and
 * resets the statement.
 */
#include "ImportHistoryMapper.h"

#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqlSavepoint.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

ImportHistoryMapper::ImportHistoryMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler)
    : MapperBase(database, errorHandler)
{
}

int ImportHistoryMapper::importsFromFolder(const QString &folderPath)
{
    return importsFromPath(folderPath);
}

void ImportHistoryMapper::setImportsFromFolder(const QString &folderPath, int count)
{
    setImportsFromPath(folderPath, count);
}

void ImportHistoryMapper::incrementImportsFromFolder(const QString &folderPath)
{
    // Replaces the inherited read followed by a write with a single UPDATE.
    incrementImportsFromPath(folderPath);
}

void ImportHistoryMapper::setIgnoreFolder(const QString &folderPath, bool ignore)
{
    setIgnorePath(folderPath, ignore);
}

bool ImportHistoryMapper::isFolderIgnored(const QString &folderPath)
{
    return isPathIgnored(folderPath);
}

bool ImportHistoryMapper::isFileIgnored(const QString &filePath)
{
    // Looks at the file's own row only: ignoring a folder does not make the files in it ignored
    // here.
    return isPathIgnored(filePath);
}

// One query for the whole list; the flag is read as isPathIgnored reads it.
QSet<QString> ImportHistoryMapper::ignoredFiles(const QStringList &filePaths)
{
    QSet<QString> ignored;
    if (filePaths.isEmpty())
        return ignored;
    SqlQuery *query = cachedQuery(u"SELECT path, ignore FROM ImportHistory "
                                  "WHERE path IN (SELECT value FROM json_each(:paths))"_s);
    // The list travels as one JSON array, such as ["/a","/b"], which json_each turns back into
    // rows. The statement text therefore stays the same for any number of paths and can be cached,
    // and the list needs just one bound value.
    query->bindValue(":paths",
        QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(filePaths)).toJson(QJsonDocument::Compact)));
    if (query->exec()) {
        while (query->next()) {
            // A path without a row does not show up in the result and so counts as not ignored.
            if (query->value(1).toBool())
                ignored.insert(query->value(0).toString());
        }
    }
    query->reset();
    return ignored;
}

void ImportHistoryMapper::setIgnoreFile(const QString &filePath, bool ignore)
{
    setIgnorePath(filePath, ignore);
}

void ImportHistoryMapper::clearHistory()
{
    // Takes the ignore flags along with the counts, so files and folders ignored before are no
    // longer so.
    cachedQuery(u"DELETE FROM ImportHistory"_s)->exec();
}

int ImportHistoryMapper::importsFromPath(const QString &path)
{
    SqlQuery *query = cachedQuery(u"SELECT importCount FROM ImportHistory WHERE path = :path"_s);
    query->bindValue(":path", path);
    int count = 0;
    if (query->exec() && query->next())
        count = query->value(0).toInt();
    query->reset();
    return count;
}

// Each setter adds the row and changes it in one transaction, so that a failure leaves no
// half-made row behind.
void ImportHistoryMapper::setImportsFromPath(const QString &path, int count)
{
    SqlSavepoint unit(database());
    SqlQuery *query
        = cachedQuery(u"UPDATE ImportHistory SET importCount = :importCount WHERE path = :path"_s);
    query->bindValue(":importCount", count);
    query->bindValue(":path", path);
    // The order of this chain matters. Without the row the UPDATE would match nothing and still
    // succeed, so ensurePathIsKnown() comes first; and since || stops at the first failure,
    // commit() is not reached after a failed step.
    if (!unit.isActive() || !ensurePathIsKnown(path) || !query->exec() || !unit.commit())
        LOG_STANDARD << "import history of" << path << "not saved";
}

void ImportHistoryMapper::incrementImportsFromPath(const QString &path)
{
    SqlSavepoint unit(database());
    SqlQuery *query
        = cachedQuery(u"UPDATE ImportHistory SET importCount = importCount+1 WHERE path = :path"_s);
    // The database does the addition: an unknown path gets its row with 0 and ends at 1, a stored
    // 4 becomes 5.
    query->bindValue(":path", path);
    if (!unit.isActive() || !ensurePathIsKnown(path) || !query->exec() || !unit.commit())
        LOG_STANDARD << "import history of" << path << "not saved";
}

void ImportHistoryMapper::setIgnorePath(const QString &path, bool ignore)
{
    SqlSavepoint unit(database());
    SqlQuery *query
        = cachedQuery(u"UPDATE ImportHistory SET ignore = :ignore WHERE path = :path"_s);
    // Only the flag changes. Ignoring a path that was never imported from creates its row with a
    // count of 0.
    query->bindValue(":ignore", ignore ? 1 : 0);
    query->bindValue(":path", path);
    if (!unit.isActive() || !ensurePathIsKnown(path) || !query->exec() || !unit.commit())
        LOG_STANDARD << "import history of" << path << "not saved";
}

bool ImportHistoryMapper::isPathIgnored(const QString &path)
{
    SqlQuery *query = cachedQuery(u"SELECT ignore FROM ImportHistory WHERE path = :path"_s);
    query->bindValue(":path", path);
    bool ignored = false;
    if (query->exec() && query->next())
        ignored = query->value(0).toBool();
    query->reset();
    return ignored;
}

bool ImportHistoryMapper::ensurePathIsKnown(const QString &path)
{
    // A path that already has its row is skipped without an error, so its count and flag survive
    // and the result is still true.
    SqlQuery *query = cachedQuery(u"INSERT OR IGNORE INTO ImportHistory(path, importCount, "
                                  "ignore) VALUES(:path, 0, 0)"_s);
    query->bindValue(":path", path);
    return query->exec();
}
