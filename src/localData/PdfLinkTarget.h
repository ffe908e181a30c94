#pragma once

#include <QMetaType>
#include <QRectF>
#include <QUrl>

// Where a link in a PDF file leads: an address to open outside the program or a place in the
// file itself.
class PdfLinkTarget
{
public:
    enum TargetType {
        NoTarget = 0,
        UrlTarget = 1, // opened outside the program
        PageTarget = 2, // a whole page
        PointTarget = 3, // the top-left corner of rect
        RectTarget = 4, // rect on the page
    };

    PdfLinkTarget() = default;
    explicit PdfLinkTarget(const QUrl &url);
    PdfLinkTarget(TargetType type, int page, const QRectF &rect);

    TargetType type() const { return m_type; }
    QUrl url() const { return m_url; }
    int pageNumber() const { return m_pageNumber; }
    QRectF rect() const { return m_rect; }

    bool isValid() const;
    // The rectangles compare with a relative tolerance of 1e-12.
    bool operator==(const PdfLinkTarget &other) const;
    bool operator!=(const PdfLinkTarget &other) const { return !(*this == other); }

private:
    TargetType m_type = NoTarget;
    QUrl m_url;
    int m_pageNumber = 0;
    QRectF m_rect;
};

Q_DECLARE_METATYPE(PdfLinkTarget)
