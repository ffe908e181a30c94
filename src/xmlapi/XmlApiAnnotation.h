#pragma once

#include "XmlApiObject.h"

#include <data/records/RemoteAnnotation.h>

#include <QDomDocument>
#include <QDomElement>

// Highlights ("m:highlight") and sticky notes ("m:stickynote") of the XML web API. No state;
// any thread.
class XmlApiAnnotation
{
public:
    // The record must hold a PdfHighlight or a PdfNote. Times leave in UTC.
    static QDomElement toDomElement(const RemoteAnnotation &annotation, QDomDocument document,
        XmlApiObject::SerializationType type);
    // Another element name gives the default record, without an annotation.
    static RemoteAnnotation fromDomElement(const QDomElement &element);
    // A decimal comma reads as a point; a text that is no number gives 0.
    static double tolerantParseFloat(const QString &text);

private:
    static void addHighlightElements(const Annotation &annotation, QDomElement &element);
    static void addStickyNoteElements(const Annotation &annotation, QDomElement &element);
};
