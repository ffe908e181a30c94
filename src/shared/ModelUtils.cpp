/*
 * Checks row and column numbers against a model's top level, not the children of its items, and
 * groups row numbers into runs.
 */
#include "ModelUtils.h"

#include <QAbstractItemModel>

#include <algorithm>

bool ModelUtils::isColumnValid(const QAbstractItemModel *model, int column)
{
    return model && column >= 0 && column < model->columnCount(QModelIndex());
}

bool ModelUtils::isRowValid(const QAbstractItemModel *model, int row)
{
    return model && row >= 0 && row < model->rowCount(QModelIndex());
}

// Sorted first: a range announced for removal must run from its first row to its last.
QList<ModelUtils::RowRange> ModelUtils::contiguousRows(const QList<int> &rows)
{
    QList<RowRange> ranges;
    if (rows.isEmpty())
        return ranges;
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());

    RowRange current { sorted.first(), sorted.first() };
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        const int row = sorted.at(i);
        // Rows 5, 3, 4, 4, 9 give 3–5 and 9–9; a repeated row changes nothing. In 64 bits the + 1
        // cannot overflow.
        if (qint64(row) > qint64(current.last) + 1) {
            ranges.append(current);
            current.first = row;
        }
        current.last = row;
    }
    // The loop stores a range only on meeting a gap, so the last one is still open.
    ranges.append(current);
    return ranges;
}
