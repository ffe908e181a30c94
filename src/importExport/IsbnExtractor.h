#pragma once

#include <data/records/Document.h>

#include <QString>

// Finds the first ISBN with a valid check digit in a document's text: every ISBN-13 candidate
// is tried before any ISBN-10 candidate. A candidate is a number of its own, not the part of a
// longer one (an ORCID iD) nor a telephone number.
class IsbnExtractor
{
public:
    virtual ~IsbnExtractor();

    // Sets IsbnField, when it is empty, to the first valid ISBN without hyphens.
    virtual void extract(const QString &text, Document::Pointer document);

    // The check digit of a 10- or 13-character ISBN; hyphens are ignored.
    static bool isValidIsbn(const QString &isbn);
};
