#pragma once

#include <localData/Annotation.h>
#include <localData/PdfPoint.h>
#include <localData/PdfRect.h>

#include <QList>
#include <QString>

// What the page widget asks of the one who owns it (the viewer tab): whether the user may
// annotate the open file, and the making and removing of highlights and notes, which the owner
// stores. The create calls return the stored annotation, or null when nothing was stored.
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
