#include "SqliteUtils.h"

#include "SqliteDatabase.h"
#include "SqliteQuery.h"

using namespace Qt::StringLiterals;

namespace SqliteUtils {

bool exec(SqliteDatabase *database, const QString &text)
{
    SqliteQuery query(database);
    const bool executed = query.exec(text);
    // A statement stopped on its first row ends only here, and a write commits when it ends.
    return query.finish() && executed;
}

QVariant queryResultOneData(SqliteDatabase *database, const QString &text)
{
    SqliteQuery query(database);
    if (!query.exec(text) || !query.next())
        return QVariant();
    const QVariant value = query.value(0);
    return query.finish() ? value : QVariant();
}

int columnIndex(SqliteQuery *query, const QString &name)
{
    const int count = query->columnCount();
    for (int column = 0; column < count; ++column) {
        if (query->columnName(column).compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

int countRows(SqliteDatabase *database, const QString &table)
{
    return queryResultOneData(database, u"SELECT COUNT(*) FROM %1"_s.arg(table)).toInt();
}

bool containsTable(SqliteDatabase *database, const QString &name)
{
    SqliteQuery query(database);
    if (!query.prepare(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name = :name"_s)
        || !query.bindValue(":name", name) || !query.exec())
        return false;
    return query.next();
}

QStringList tableList(SqliteDatabase *database)
{
    QStringList tables;
    SqliteQuery query(database);
    if (!query.exec(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name ASC"_s))
        return tables;
    while (query.next())
        tables.append(query.value(0).toString());
    if (query.stepFailed())
        return {};
    return tables;
}

void disableFSync(SqliteDatabase *database)
{
    database->commitAutoTransaction();
    exec(database, u"PRAGMA synchronous = OFF"_s);
    exec(database, u"PRAGMA temp_store = MEMORY"_s);
}

bool beginTransaction(SqliteDatabase *database)
{
    return exec(database, u"BEGIN TRANSACTION"_s);
}

bool commitTransaction(SqliteDatabase *database)
{
    return exec(database, u"COMMIT"_s);
}

bool rollbackTransaction(SqliteDatabase *database)
{
    return exec(database, u"ROLLBACK"_s);
}

bool deleteAndCascade(
    SqliteDatabase *database, const QVector<SqlForeignKey> &keys, const QString &statement)
{
    QStringList triggers;
    triggers.reserve(keys.size());
    bool succeeded = true;
    for (const SqlForeignKey &key : keys) {
        const QString trigger
            = u"delete_trigger_%1_%2"_s.arg(key.table, key.column);
        const QString create
            = u"CREATE TEMPORARY TRIGGER %1 DELETE ON %2 BEGIN DELETE FROM %3 WHERE %4 = OLD.%5; END"_s
                  .arg(trigger, key.foreignTable, key.table, key.column,
                      key.foreignColumn);
        if (!exec(database, create)) {
            succeeded = false;
            break;
        }
        triggers.append(trigger);
    }
    if (succeeded)
        succeeded = exec(database, statement);
    // Left in place, a trigger would cascade this connection's later deletes.
    for (const QString &trigger : std::as_const(triggers)) {
        if (!exec(database, u"DROP TRIGGER %1"_s.arg(trigger)))
            succeeded = false;
    }
    return succeeded;
}

} // namespace SqliteUtils
