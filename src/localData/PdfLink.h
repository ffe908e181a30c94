#pragma once

#include "PdfLinkTarget.h"
#include "PdfRect.h"

#include <QMetaType>

// A clickable area of a PDF page and where it leads.
class PdfLink
{
public:
    PdfLink() = default;
    PdfLink(const PdfRect &source, const PdfLinkTarget &target);

    PdfRect source() const { return m_source; }
    PdfLinkTarget target() const { return m_target; }

    bool isValid() const { return m_source.isValid() && m_target.isValid(); }
    // Links with an invalid source or target are never equal, not even to themselves.
    bool operator==(const PdfLink &other) const;
    bool operator!=(const PdfLink &other) const { return !(*this == other); }

private:
    PdfRect m_source;
    PdfLinkTarget m_target;
};

Q_DECLARE_METATYPE(PdfLink)
