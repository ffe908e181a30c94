#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QMetaType>

// A cited document and a library document that may be the same work. The existing side is
// null when the library holds nothing similar.
struct DuplicateDocumentPair
{
    Document::Pointer existingDocument;
    Document::Pointer importedDocument;
    float similarity = 0;
};

Q_DECLARE_METATYPE(DuplicateDocumentPair)
