#include "PdfHighlight.h"

#include <QHashFunctions>

PdfHighlight::PdfHighlight()
    : PdfHighlight({}, QString(), QString(), QDateTime(), Unlinked, QString())
{
}

PdfHighlight::PdfHighlight(const QList<PdfRect> &region, const QString &fileHash,
    const QString &author, const QDateTime &creationTime, LinkStatus status, const QString &uuid)
    : Annotation(uuid, fileHash, author, creationTime, status, Highlight)
{
    setRegion(region);
}

Annotation::Pointer PdfHighlight::clone(CloneFlags flags) const
{
    QString uuid;
    QString author;
    getCloneAttributes(flags, &uuid, &author);
    return Pointer(
        new PdfHighlight(region(), fileHash(), author, creationTime(), linkStatus(), uuid));
}

size_t qHash(const QSharedPointer<PdfHighlight> &highlight, size_t seed)
{
    return qHash(highlight ? highlight->uuid() : QString(), seed);
}
