#pragma once

#include <data/records/CanonicalDocument.h>
#include <data/records/Document.h>

#include <openapi/OApiAuthor.h>
#include <openapi/OApiCanonicalDocument.h>
#include <openapi/OApiDocumentSummaryList.h>

#include <QList>
#include <QString>
#include <QStringList>

// Turns the JSON API's catalogue records into the program's own: a catalogue document becomes a
// CanonicalDocument whose metadata is a fresh, unsaved Document, an author a person name (the
// forename words, then the surname). Keeps no state; reads only the account's server addresses.
class OpenApiToLocalTypes final
{
public:
    OpenApiToLocalTypes() = delete;

    static QStringList convertAuthor(const OApiAuthor &author);
    // One catalogue document per summary, in the list's order.
    static QList<CanonicalDocument> convertCanonicalDocuments(
        const OApiDocumentSummaryList &documents);
    static CanonicalDocument convertCanonicalDocument(const OApiCanonicalDocument &document);
    // The service's type text ("journal", "book_section") as a document type; Generic for
    // anything that names no type exactly.
    static Document::Type convertCanonicalDocumentRawType(const QString &rawType);
};
