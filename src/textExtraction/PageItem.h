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
