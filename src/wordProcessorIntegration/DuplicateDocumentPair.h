#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QMetaType>

// A cited document about to be imported or restored, and a library document that may be the
// same work. Either may be null; similarity grows with likeness (the duplicate finder's score).
struct DuplicateDocumentPair
{
    Document::Pointer existingDocument;
    Document::Pointer importedDocument;
    float similarity = 0;
};

Q_DECLARE_METATYPE(DuplicateDocumentPair)
