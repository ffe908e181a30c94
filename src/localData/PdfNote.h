#pragma once

#include "Annotation.h"

// A sticky note at one point of a PDF page; the point is kept as a zero-size region rectangle.
class PdfNote final : public Annotation
{
public:
    // Unlinked, with a new UUID and the current time.
    PdfNote();
    PdfNote(const PdfPoint &position, const QString &fileHash, const QString &author,
        const QDateTime &creationTime, const QDateTime &modificationTime, const QString &uuid,
        const QString &note, LinkStatus status);

    Pointer clone(CloneFlags flags) const override;

    void setPageNumber(int page);
    void setX(double x);
    void setY(double y);
};
