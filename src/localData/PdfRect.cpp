#include "PdfRect.h"

#include <QDebug>

#include <cmath>

namespace {

bool fuzzyEqual(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

} // namespace

PdfRect::PdfRect(int page, const QPointF &topLeft, const QSizeF &size)
    : m_rect(topLeft, size)
    , m_pageNumber(page)
{
}

PdfRect::PdfRect(int page, const QPointF &topLeft, const QPointF &bottomRight)
    : m_rect(topLeft.x(), topLeft.y(), bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())
    , m_pageNumber(page)
{
}

PdfRect::PdfRect(int page, const QRectF &rect)
    : m_rect(rect)
    , m_pageNumber(page)
{
}

double PdfRect::area() const
{
    return std::abs(m_rect.width()) * std::abs(m_rect.height());
}

PdfPoint PdfRect::topLeftPoint() const
{
    return PdfPoint(m_pageNumber, QPointF(m_rect.x(), m_rect.y()));
}

PdfPoint PdfRect::bottomRightPoint() const
{
    return PdfPoint(
        m_pageNumber, QPointF(m_rect.x() + m_rect.width(), m_rect.y() + m_rect.height()));
}

bool PdfRect::contains(const PdfPoint &point) const
{
    if (point.pageNumber() != m_pageNumber)
        return false;
    double left = m_rect.x();
    double right = left + m_rect.width();
    double bottom = m_rect.y();
    double top = bottom + m_rect.height();
    if (left == right || bottom == top)
        return false;
    if (left > right)
        std::swap(left, right);
    if (bottom > top)
        std::swap(bottom, top);
    const QPointF p = point.point();
    return p.x() >= left && p.x() <= right && p.y() >= bottom && p.y() <= top;
}

bool PdfRect::operator<(const PdfRect &other) const
{
    return topLeftPoint() < other.topLeftPoint();
}

bool PdfRect::operator==(const PdfRect &other) const
{
    return m_pageNumber == other.m_pageNumber && fuzzyEqual(m_rect.x(), other.m_rect.x())
        && fuzzyEqual(m_rect.y(), other.m_rect.y())
        && fuzzyEqual(m_rect.width(), other.m_rect.width())
        && fuzzyEqual(m_rect.height(), other.m_rect.height());
}

QRectF PdfRect::pdfNormalized(const QRectF &rect)
{
    const QRectF n = rect.normalized();
    return QRectF(n.x(), n.y() + n.height(), n.width(), -n.height());
}

PdfPoint PdfRect::topLeftPoint(const QList<PdfRect> &rects)
{
    // Seeded from the first rectangle rather than from a running point at (0, 0): a corner
    // that really lies at (0, 0) must not be mistaken for "nothing seen yet".
    if (rects.isEmpty())
        return PdfPoint();
    PdfPoint first = rects.first().topLeftPoint();
    for (const PdfRect &rect : rects) {
        const PdfPoint bottomRight = rect.bottomRightPoint();
        if (bottomRight < first)
            first = bottomRight;
        const PdfPoint topLeft = rect.topLeftPoint();
        if (topLeft < first)
            first = topLeft;
    }
    return first;
}

PdfRect PdfRect::boundingRect(const QList<PdfRect> &rects)
{
    if (rects.isEmpty())
        return PdfRect();
    const int page = rects.first().pageNumber();
    QRectF united;
    for (const PdfRect &rect : rects) {
        if (rect.pageNumber() != page)
            return PdfRect();
        united = united.united(rect.rect());
    }
    return PdfRect(page, pdfNormalized(united));
}

QDebug operator<<(QDebug debug, const PdfRect &rect)
{
    QDebugStateSaver saver(debug);
    const QRectF r = rect.rect();
    debug.nospace() << "PdfRect(" << rect.pageNumber() << ", (x1: " << r.x() << ", y1:" << r.y()
                    << ", x2:" << r.x() + r.width() << ", y2:" << r.y() + r.height() << "))";
    return debug;
}
