#pragma once

#include <QMetaType>
#include <QPointF>

class QDebug;

// A point on a page of a PDF file, in the page's user space (y grows upwards). Page numbers
// start at 1; a page below 1 marks an invalid point.
class PdfPoint
{
public:
    PdfPoint() = default;
    PdfPoint(int page, const QPointF &point);

    bool isValid() const { return m_pageNumber > 0; }
    int pageNumber() const { return m_pageNumber; }
    void setPageNumber(int page) { m_pageNumber = page; }
    QPointF point() const { return m_point; }

    // Reading order: earlier page, then higher on the page (greater y), then further left.
    bool operator<(const PdfPoint &other) const;

private:
    QPointF m_point;
    int m_pageNumber = 0;
};

size_t qHash(const PdfPoint &point, size_t seed = 0);
QDebug operator<<(QDebug debug, const PdfPoint &point);

Q_DECLARE_METATYPE(PdfPoint)
