#pragma once

#include <QMetaType>
#include <QPointF>

class QDebug;

// A point on a page of a PDF file, in the page's user space (y grows upwards). Page numbers
// start at 1; page 0 marks an invalid point.
class PdfPoint
{
public:
    PdfPoint() = default;
    PdfPoint(quint16 page, const QPointF &point);

    bool isValid() const { return m_pageNumber != 0; }
    quint16 pageNumber() const { return m_pageNumber; }
    void setPageNumber(quint16 page) { m_pageNumber = page; }
    QPointF point() const { return m_point; }

    // Reading order: earlier page, then higher on the page (greater y), then further left.
    bool operator<(const PdfPoint &other) const;

private:
    QPointF m_point;
    quint16 m_pageNumber = 0;
};

size_t qHash(const PdfPoint &point, size_t seed = 0);
QDebug operator<<(QDebug debug, const PdfPoint &point);

Q_DECLARE_METATYPE(PdfPoint)
