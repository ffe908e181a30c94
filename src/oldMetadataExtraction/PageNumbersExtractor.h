#pragma once

#include "Extractor.h"

// Finds page ranges written after a page word, a colon, a comma, a closing parenthesis or the
// bar that parts the fields of a foot ("PNAS | March 3, 2020 | vol. 117 | no. 9 | 4567-4581").
class PageNumbersExtractor final : public Extractor
{
public:
    // maxPageSpan: a range is accepted only when last − first is below it; -1 accepts any.
    explicit PageNumbersExtractor(int maxPageSpan);
    // citedOnly: only ranges after a page word or after a volume or issue, "12:233-241",
    // "12(3):233-241", "12 (3), 233-241", count; for texts such as body text, where a bare comma
    // or parenthesis before a range proves nothing.
    PageNumbersExtractor(
        const QVector<QString> &pageWords, int maxPageSpan, bool citedOnly = false);
    ~PageNumbersExtractor() override = default;

    // The accepted ranges as written, widest first; among equal spans the higher first page.
    QVector<QString> Extract(const QString &text) override;
    QVector<QString> Extract(const QVector<QString> &lines) override;

private:
    QVector<QString> m_PageWords;
    int m_MaxPageSpan;
    bool m_CitedOnly = false;
};
