#pragma once

#include "Extractor.h"

// Finds Digital Object Identifiers written after the letters DOI or the label spelt out, as
// bare 10.… identifiers.
class DOIExtractor final : public Extractor
{
public:
    DOIExtractor() = default;
    ~DOIExtractor() override = default;

    // Every DOI in the text, shortest first; duplicates are kept.
    QVector<QString> Extract(const QString &text) override;
    // Joins the lines (a blank only after a letter or digit, so an identifier broken after
    // its slash or hyphen is whole again, and before a capitalised word, which no identifier
    // goes on with) and extracts from the joined text.
    QVector<QString> Extract(const QVector<QString> &lines) override;
};
