#pragma once

#include <data/records/Document.h>

#include <QString>

// Finds an arXiv reference ("arXiv:2103.01234v2", "arXiv:hep-th/9901001") in a document's text.
class ArxivIdExtractor
{
public:
    virtual ~ArxivIdExtractor();

    // Sets ArxivIdField, when it is empty, to the reference of arXiv's stamp on the page, else
    // the first new-style reference, else the first old-style one, as referenceOf writes it.
    virtual void extract(const QString &text, Document::Pointer document);
    // The reference a PDF's identifier is stored as: whole, with its label and version
    // ("arXiv:2103.01234v2"), however the page spaced it.
    static QString referenceOf(const QString &identifier);

    // The identifier of the stamp's reference, else of the first in the text, new style before
    // old style; empty when there is none.
    static QString findArxivId(const QString &text);
    // The identifier of arXiv's stamp ("arXiv:2103.01234v2 [cs.DS] 3 Mar 2021"); empty when
    // the text has none.
    static QString findStampedId(const QString &text);
    // True for an identifier alone, of today's form ("2103.01234", "2103.01234v2") or the
    // older one with its archive ("hep-th/9901001", "math.GT/0309136v1").
    static bool isArxivId(const QString &text);
};
