#pragma once

#include <QString>

// One reference from a dependent table's column to a referenced table's column.
struct SqlForeignKey
{
    SqlForeignKey() = default;
    SqlForeignKey(const QString &dependentTable, const QString &dependentColumn,
        const QString &referencedTable, const QString &referencedColumn)
        : dependentTable(dependentTable)
        , dependentColumn(dependentColumn)
        , referencedTable(referencedTable)
        , referencedColumn(referencedColumn)
    {
    }

    QString dependentTable;
    QString dependentColumn;
    QString referencedTable;
    QString referencedColumn;
};
