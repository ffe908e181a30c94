#pragma once

#include <QString>

// One reference from a dependent table's column to a referenced table's column.
struct SqlForeignKey
{
    SqlForeignKey() = default;
    SqlForeignKey(const QString &table, const QString &column, const QString &foreignTable,
        const QString &foreignColumn)
        : table(table)
        , column(column)
        , foreignTable(foreignTable)
        , foreignColumn(foreignColumn)
    {
    }

    // The dependent table and its column that refers.
    QString table;
    QString column;
    // The table referred to and the column whose value the referring column holds.
    QString foreignTable;
    QString foreignColumn;
};
