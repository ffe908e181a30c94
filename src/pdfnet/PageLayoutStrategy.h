#pragma once

#include <QPointF>
#include <QSizeF>
#include <QVector>

// Places pages on one canvas: the top-left corner of every page and the canvas size, in points
// at zoom 1, y downward.
class PageLayoutStrategy
{
public:
    virtual ~PageLayoutStrategy() = default;
    // Appends one position per page to *positions; swapSides exchanges each page's sides.
    virtual void layoutPages(const QVector<QSizeF> &pageSizes, bool swapSides,
        QVector<QPointF> *positions, double *width, double *height)
        = 0;
};
