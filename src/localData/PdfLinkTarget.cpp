#include "PdfLinkTarget.h"

#include "PdfRect.h"

PdfLinkTarget::PdfLinkTarget(const QUrl &url)
    : m_type(UrlTarget)
    , m_url(url)
{
}

PdfLinkTarget::PdfLinkTarget(TargetType type, int page, const QRectF &rect)
    : m_type(type)
    , m_pageNumber(page)
    , m_rect(rect)
{
}

bool PdfLinkTarget::isValid() const
{
    switch (m_type) {
    case NoTarget:
        return false;
    case UrlTarget:
        return m_url.isValid();
    case PageTarget:
    case PointTarget:
    case RectTarget:
        return m_pageNumber > 0;
    }
    return false;
}

bool PdfLinkTarget::operator==(const PdfLinkTarget &other) const
{
    // On one page, so that only the rectangles' own tolerance decides.
    return m_type == other.m_type && m_url == other.m_url && m_pageNumber == other.m_pageNumber
        && PdfRect(1, m_rect) == PdfRect(1, other.m_rect);
}
