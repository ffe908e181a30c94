#include "PdfPoint.h"

#include <QDebug>

#include <cmath>
#include <limits>

namespace {

// Truncates toward zero like a cast, but saturates instead of overflowing: a cast of a value
// outside the integer range is undefined.
qint32 truncatedToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (value <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

} // namespace

PdfPoint::PdfPoint(int page, const QPointF &point)
    : m_point(point)
    , m_pageNumber(page)
{
}

bool PdfPoint::operator<(const PdfPoint &other) const
{
    if (m_pageNumber != other.m_pageNumber)
        return m_pageNumber < other.m_pageNumber;
    if (m_point.y() != other.m_point.y())
        return m_point.y() > other.m_point.y();
    return m_point.x() < other.m_point.x();
}

size_t qHash(const PdfPoint &point, size_t seed)
{
    const quint32 sum = quint32(truncatedToInt(point.point().x()))
        + quint32(truncatedToInt(point.point().y())) + quint32(point.pageNumber());
    return size_t(sum) ^ seed;
}

QDebug operator<<(QDebug debug, const PdfPoint &point)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "PdfPoint(" << point.pageNumber() << ", (" << point.point().x() << ", "
                    << point.point().y() << "))";
    return debug;
}
