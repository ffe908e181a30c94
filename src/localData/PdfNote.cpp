#include "PdfNote.h"

PdfNote::PdfNote()
    : PdfNote(
        PdfPoint(), QString(), QString(), QDateTime(), QDateTime(), QString(), QString(), Unlinked)
{
}

PdfNote::PdfNote(const PdfPoint &position, const QString &fileHash, const QString &author,
    const QDateTime &creationTime, const QDateTime &modificationTime, const QString &uuid,
    const QString &note, LinkStatus status)
    : Annotation(uuid, fileHash, author, creationTime, status, Note)
{
    setNote(note);
    setModificationTime(modificationTime);
    setPosition(position);
}

Annotation::Pointer PdfNote::clone(CloneFlags flags) const
{
    QString uuid;
    QString author;
    getCloneAttributes(flags, &uuid, &author);
    return Pointer(new PdfNote(position(), fileHash(), author, creationTime(), modificationTime(),
        uuid, note(), linkStatus()));
}

void PdfNote::setPageNumber(int page)
{
    PdfPoint point = position();
    point.setPageNumber(page);
    setPosition(point);
}

void PdfNote::setX(double x)
{
    const PdfPoint point = position();
    setPosition(PdfPoint(point.pageNumber(), QPointF(x, point.point().y())));
}

void PdfNote::setY(double y)
{
    const PdfPoint point = position();
    setPosition(PdfPoint(point.pageNumber(), QPointF(point.point().x(), y)));
}
