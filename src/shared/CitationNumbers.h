#pragma once

#include <QString>

// Where a numbered citation style prints a document's number, the citation processor leaves a
// placeholder when it formats the document alone; the lists and copies put each document's own
// number there. The placeholder is markup the processor never makes of a document's text, which
// reaches its output escaped: no title or note can stand in for it.
class CitationNumbers
{
public:
    // The same text in data/citeproc-js/quillery-citeproc.js, which writes it.
    static QString placeholder();
    // Every placeholder replaced by the number.
    static QString withNumber(const QString &html, int number);
    // The placeholders replaced by the running numbers from 1, in the order of the text.
    static QString numberedInOrder(const QString &html);
};
