#pragma once

#include <localData/Annotation.h>

#include <QMap>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

// The PDF annotations of one document in the JSON API's form: a map with the list of highlights
// under "highlights" and the list of sticky notes under "stickynotes", both always present.
// Reads the annotations only; any thread that owns them.
class OpenApiAnnotationsJson final
{
public:
    OpenApiAnnotationsJson() = default;

    // The lists follow the set's order; an annotation that is neither a highlight nor a
    // sticky note is left out.
    static QVariantMap toVariantMapJson(const QSet<QSharedPointer<Annotation>> &annotations);
    // "regions": one map per rectangle of the region ("page", "top", "left", "bottom",
    // "right"), in region order.
    static void addHighlightLocator(
        QMap<QString, QVariant> *map, const QSharedPointer<Annotation> &annotation);
    // "position": the note's point ("page", "left", "top").
    static void addStickyNoteLocator(
        QMap<QString, QVariant> *map, const QSharedPointer<Annotation> &annotation);
};
