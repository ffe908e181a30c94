#pragma once

#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QProcess>
#include <QStringList>
#include <QVariant>

// Library databases written by SQL scripts, read back through the sqlite3 command-line tool
// and described by PRAGMA, for the tests of the schema upgrade and the repairs.
namespace UpgradeTestSupport {

// Runs the sqlite3 tool on the file with the text as its standard input; its output, or a
// text starting "error:" when it failed.
inline QString runSqlite(const QString &path, const QString &input)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), { QStringLiteral("-batch"), path });
    if (!process.waitForStarted())
        return QStringLiteral("error: sqlite3 not started");
    process.write(input.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(60000);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    if (process.exitCode() != 0 || !errors.isEmpty())
        return QStringLiteral("error: ") + errors;
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString dump(const QString &path)
{
    return runSqlite(path, QStringLiteral(".dump\n"));
}

// The first column of every row the statement gives, joined by "|"; "error" on failure.
inline QString rows(SqliteDatabase *database, const QString &sql)
{
    SqliteQuery query(database);
    if (!query.exec(sql))
        return QStringLiteral("error");
    QStringList values;
    while (query.next()) {
        QStringList columns;
        for (int i = 0; i < query.columnCount(); ++i)
            columns.append(
                query.value(i).isNull() ? QStringLiteral("NULL") : query.value(i).toString());
        values.append(columns.join(u','));
    }
    return values.join(u'|');
}

// A table's columns (name, type, not null, default, primary key) and indexes (name, unique,
// origin, columns), each sorted: what a reader of the table relies on, not the CREATE text.
inline QStringList describeTable(SqliteDatabase *database, const QString &table)
{
    QStringList columns;
    SqliteQuery info(database);
    info.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (info.next())
        columns.append(
            QStringLiteral("column %1 %2 notnull=%3 default=%4 pk=%5")
                .arg(info.value(1).toString(), info.value(2).toString().toUpper(),
                    info.value(3).toString(), info.value(4).toString(), info.value(5).toString()));
    columns.sort();
    QStringList indexes;
    SqliteQuery list(database);
    list.exec(QStringLiteral("PRAGMA index_list(\"%1\")").arg(table));
    while (list.next()) {
        const QString name = list.value(1).toString();
        QStringList indexColumns;
        SqliteQuery indexInfo(database);
        indexInfo.exec(QStringLiteral("PRAGMA index_info(\"%1\")").arg(name));
        while (indexInfo.next())
            indexColumns.append(indexInfo.value(2).toString());
        // Automatic indexes are named by their order in the CREATE text: told by columns.
        const QString shownName
            = name.startsWith(QLatin1String("sqlite_autoindex_")) ? QStringLiteral("auto") : name;
        indexes.append(QStringLiteral("index %1 unique=%2 origin=%3 (%4)")
                           .arg(shownName, list.value(2).toString(), list.value(3).toString(),
                               indexColumns.join(u',')));
    }
    indexes.sort();
    return columns + indexes;
}

inline QStringList tables(SqliteDatabase *database)
{
    return rows(database,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name != "
                       "'sqlite_sequence' ORDER BY name"))
        .split(u'|');
}

} // namespace UpgradeTestSupport
