#pragma once

#include "Extractor.h"

// Finds page ranges written after a page word, a colon, a comma or a closing parenthesis.
class PageNumbersExtractor final : public Extractor
{
public:
    // maxPageSpan: a range is accepted only when last − first is below it; -1 accepts any.
    explicit PageNumbersExtractor(int maxPageSpan);
    PageNumbersExtractor(const QVector<QString> &pageWords, int maxPageSpan);
    ~PageNumbersExtractor() override = default;

    // The accepted ranges as written, widest first; among equal spans the higher first page.
    QVector<QString> Extract(const QString &text) override;
    QVector<QString> Extract(const QVector<QString> &lines) override;

private:
    QVector<QString> m_PageWords;
    int m_MaxPageSpan;
};
