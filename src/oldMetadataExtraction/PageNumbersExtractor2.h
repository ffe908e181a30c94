#pragma once

#include "Extractor.h"

// Finds an article's page range from the numbers printed on its consecutive pages: a run of
// numbers that grows by one (or two) from text to text, starting at the first page's text.
class PageNumbersExtractor2 final : public Extractor
{
public:
    explicit PageNumbersExtractor2(int pageCount);
    ~PageNumbersExtractor2() override = default;

    // A single text counts as a document of one page.
    QVector<QString> Extract(const QString &text) override;
    // One text per PDF page, in page order; the result is empty or "first-last".
    QVector<QString> Extract(const QVector<QString> &pageTexts) override;

private:
    int m_PageCount;
};
