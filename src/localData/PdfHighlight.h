#pragma once

#include "Annotation.h"

// A highlighted area of a PDF file; its region is the highlighted rectangles.
class PdfHighlight final : public Annotation
{
public:
    // Unlinked, with a new UUID and the current time.
    PdfHighlight();
    PdfHighlight(const QList<PdfRect> &region, const QString &fileHash, const QString &author,
        const QDateTime &creationTime, LinkStatus status, const QString &uuid);

    Pointer clone(CloneFlags flags) const override;
};

// Hashes by UUID.
size_t qHash(const QSharedPointer<PdfHighlight> &highlight, size_t seed = 0);
