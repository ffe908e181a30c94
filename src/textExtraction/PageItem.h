#pragma once

#include <QRectF>

// One text element of a page: its position in the list the PDF backend built (-1 for the empty
// item) and its box in page units, y axis pointing up.
struct PageItem
{
    int index = -1;
    QRectF rect;

    bool isEmpty() const { return index == -1; }
};

// The box around both, as QRectF's operator| gives it, without its call for two boxes of
// positive width and height, which a page's words and lines nearly all are: the union of the
// boxes of a page's lines takes thousands a page.
inline QRectF unitedBoxes(const QRectF &a, const QRectF &b)
{
    if (!(a.width() > 0 && a.height() > 0 && b.width() > 0 && b.height() > 0))
        return a | b;
    const qreal left = qMin(a.x(), b.x());
    const qreal right = qMax(a.x() + a.width(), b.x() + b.width());
    const qreal top = qMin(a.y(), b.y());
    const qreal bottom = qMax(a.y() + a.height(), b.y() + b.height());
    return QRectF(left, top, right - left, bottom - top);
}
