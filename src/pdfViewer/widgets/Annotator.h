#pragma once

#include <localData/Annotation.h>
#include <localData/PdfPoint.h>
#include <localData/PdfRect.h>

#include <QList>
#include <QString>

// What the page widget and its tools call when the user creates or removes a highlight or a
// sticky note; the viewer tab implements it with undoable commands. The page widget stores
// nothing itself.
class Annotator
{
public:
    virtual ~Annotator() = default;
    // Asked each time: it may change while the file is open.
    virtual bool canAnnotateDocument() const = 0;
    // The stored highlight over the page rectangles; null when nothing was stored.
    virtual Annotation::Pointer createHighlight(const QList<PdfRect> &region) = 0;
    // The stored note whose icon has its bottom-left corner at the page point; null when
    // nothing was stored.
    virtual Annotation::Pointer createNote(const PdfPoint &position, const QString &text) = 0;
    virtual void removeAnnotation(const Annotation::Pointer &annotation) = 0;
};
