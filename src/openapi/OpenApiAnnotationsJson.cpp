#include "OpenApiAnnotationsJson.h"

#include <localData/PdfPoint.h>
#include <localData/PdfRect.h>

#include <QDateTime>
#include <QVariantList>

using namespace Qt::StringLiterals;

namespace {

QString withoutBraces(const QString &uuid)
{
    QString text = uuid;
    text.remove(u'{');
    text.remove(u'}');
    return text;
}

} // namespace

QVariantMap OpenApiAnnotationsJson::toVariantMapJson(
    const QSet<QSharedPointer<Annotation>> &annotations)
{
    QVariantList highlights;
    QVariantList stickyNotes;
    for (const QSharedPointer<Annotation> &annotation : annotations) {
        if (!annotation)
            continue;
        QVariantMap map;
        map.insert(u"uuid"_s, withoutBraces(annotation->uuid()));
        map.insert(u"hash"_s, annotation->fileHash());
        map.insert(u"created"_s, annotation->creationTime().toString(Qt::ISODate));
        switch (annotation->type()) {
        case Annotation::Highlight:
            addHighlightLocator(&map, annotation);
            highlights.append(map);
            break;
        case Annotation::Note:
            map.insert(u"modified"_s, annotation->modificationTime().toString(Qt::ISODate));
            map.insert(u"note"_s, annotation->note());
            addStickyNoteLocator(&map, annotation);
            stickyNotes.append(map);
            break;
        }
    }
    return { { u"highlights"_s, highlights }, { u"stickynotes"_s, stickyNotes } };
}

void OpenApiAnnotationsJson::addHighlightLocator(
    QMap<QString, QVariant> *map, const QSharedPointer<Annotation> &annotation)
{
    QVariantList regions;
    const QList<PdfRect> region = annotation->region();
    regions.reserve(region.size());
    for (const PdfRect &rect : region) {
        const QRectF area = rect.rect();
        regions.append(QVariantMap {
            { u"page"_s, int(rect.pageNumber()) },
            { u"top"_s, area.y() },
            { u"left"_s, area.x() },
            { u"bottom"_s, area.y() + area.height() },
            { u"right"_s, area.x() + area.width() },
        });
    }
    map->insert(u"regions"_s, regions);
}

void OpenApiAnnotationsJson::addStickyNoteLocator(
    QMap<QString, QVariant> *map, const QSharedPointer<Annotation> &annotation)
{
    const PdfPoint position = annotation->position();
    map->insert(u"position"_s,
        QVariantMap {
            { u"page"_s, int(position.pageNumber()) },
            { u"left"_s, position.point().x() },
            { u"top"_s, position.point().y() },
        });
}
