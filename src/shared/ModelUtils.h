#pragma once

#include <QList>

class QAbstractItemModel;

// Small helpers for item models.
class ModelUtils
{
public:
    // Both rows inclusive.
    struct RowRange
    {
        qint32 first = 0;
        qint32 last = 0;

        bool operator==(const RowRange &other) const = default;
    };

    static bool isColumnValid(const QAbstractItemModel *model, int column);
    static bool isRowValid(const QAbstractItemModel *model, int row);
    // Ranges of consecutive rows, ascending; the rows may come in any order and repeat.
    static QList<RowRange> contiguousRows(const QList<int> &rows);

    // Each announcement of a run of rows that comes or goes costs the lists above a pass over
    // their rows (about 10 ns a row): past this many row passes, one layout change is cheaper.
    static constexpr qsizetype ManyRowPasses = 4000000;
};
