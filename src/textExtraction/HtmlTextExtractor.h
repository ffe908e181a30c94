#pragma once

#include "TextExtractor.h"

// The visible text of an HTML file, as one page without format runs: tags dropped, entities of
// letters read as those letters and other entities as blanks, white space collapsed.
class HtmlTextExtractor final : public TextExtractor
{
public:
    int pageCount() const override { return 1; }
    bool extractText(QTextStream *out, int firstPage, int pageCount, ExtractFlags flags,
        FormatStream *formats) override;
    int extractorVersion() const override { return 1; }
    QString extractorName() const override;
};
