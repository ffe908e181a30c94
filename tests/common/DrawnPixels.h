#pragma once

#include <QAbstractItemView>
#include <QImage>
#include <QModelIndex>
#include <QPoint>
#include <QRect>

// Where an item's mark (a set's arrow) is drawn: the middle of the pixels of its cell that differ
// from the row's background, away from the line under the row; (-1, -1) when none do.
inline QPoint drawnMarkCentre(QAbstractItemView *view, const QModelIndex &index)
{
    const QRect cell = view->visualRect(index);
    const QImage image = view->viewport()->grab().toImage();
    const QRgb background = image.pixel(cell.left() + 1, cell.center().y());
    QPoint sum;
    int count = 0;
    for (int y = cell.top() + 2; y < cell.bottom() - 2; ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (image.pixel(x, y) != background) {
                sum += QPoint(x, y);
                ++count;
            }
        }
    }
    return count ? sum / count : QPoint(-1, -1);
}
