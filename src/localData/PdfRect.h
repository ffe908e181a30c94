#pragma once

#include "PdfPoint.h"

#include <QList>
#include <QMetaType>
#include <QRectF>

class QDebug;

// A rectangle on a page of a PDF file. (x, y) is the top-left corner in the page's user space,
// where y grows upwards, so a normalised rectangle has a negative height. A page below 1 marks an
// invalid rectangle.
class PdfRect
{
public:
    PdfRect() = default;
    PdfRect(int page, const QPointF &topLeft, const QSizeF &size);
    PdfRect(int page, const QPointF &topLeft, const QPointF &bottomRight);
    PdfRect(int page, const QRectF &rect);

    bool isValid() const { return m_pageNumber > 0; }
    int pageNumber() const { return m_pageNumber; }
    void setPageNumber(int page) { m_pageNumber = page; }
    QRectF rect() const { return m_rect; }

    double area() const;
    PdfPoint topLeftPoint() const;
    PdfPoint bottomRightPoint() const;
    // Edges included; a rectangle without width or height contains nothing.
    bool contains(const PdfPoint &point) const;

    // Reading order of the top-left corners.
    bool operator<(const PdfRect &other) const;
    // Coordinates compare with a relative tolerance of 1e-12.
    bool operator==(const PdfRect &other) const;
    bool operator!=(const PdfRect &other) const { return !(*this == other); }

    // The same area with its top edge at the greater y and a negative height.
    static QRectF pdfNormalized(const QRectF &rect);
    // The first corner of the rectangles in reading order; an invalid point for an empty list.
    static PdfPoint topLeftPoint(const QList<PdfRect> &rects);
    // Invalid for an empty list or rectangles on more than one page.
    static PdfRect boundingRect(const QList<PdfRect> &rects);

private:
    QRectF m_rect;
    int m_pageNumber = 0;
};

QDebug operator<<(QDebug debug, const PdfRect &rect);

Q_DECLARE_METATYPE(PdfRect)
