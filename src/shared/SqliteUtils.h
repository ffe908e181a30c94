#pragma once

#include "SqlForeignKey.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class SqliteDatabase;
class SqliteQuery;

// Small catalogue reads and statements that need no error handler. Each runs on a temporary
// query of the given connection, so a failure gives only that query's warnings.
namespace SqliteUtils {
// False also when the statement fails only as it ends, as a write does whose commit is refused.
bool exec(SqliteDatabase *database, const QString &text);
// The first column of the first row; an invalid variant without a row or on failure.
QVariant queryResultOneData(SqliteDatabase *database, const QString &text);
// The first result column whose name equals name, case ignored; -1 when none.
int columnIndex(SqliteQuery *query, const QString &name);
// 0 when the table cannot be read.
int countRows(SqliteDatabase *database, const QString &table);
// Exact, case-sensitive name.
bool containsTable(SqliteDatabase *database, const QString &name);
// In character-code order; empty on failure.
QStringList tableList(SqliteDatabase *database);
// For the rest of the connection's life: no sync to disk, temporary data in memory.
void disableFSync(SqliteDatabase *database);

// These go straight to SQLite, past the connection's nesting counter: never mix them with
// startTransaction()/endTransaction() on one connection.
bool beginTransaction(SqliteDatabase *database);
bool commitTransaction(SqliteDatabase *database);
bool rollbackTransaction(SqliteDatabase *database);

// Runs the delete statement with temporary triggers that also delete, along every key, the
// dependent rows of each deleted row. False when a trigger cannot be made or the delete
// fails; the triggers are dropped again in every case. Table and column names are the
// program's own, never outside input.
bool deleteAndCascade(
    SqliteDatabase *database, const QVector<SqlForeignKey> &keys, const QString &statement);
} // namespace SqliteUtils
