/*
 * Presents the visible pages of a PDF text extractor through the reader interface of the
 * rule-based extraction. Each page call checks the 1-based number against the visible count, adds
 * the skipped pages and converts the answer; converted lines are cached under the visible number.
 * The file and format queries return fixed values, since the extractor arrives ready through the
 * constructor.
 */
#include "PdfTextExtractorAdapter.h"

#include <textExtraction/PageSegmenter.h>
#include <textExtraction/PdfTextExtractor.h>

#include <QTextStream>

#include <algorithm>

PdfTextExtractorAdapter::PdfTextExtractorAdapter(PdfTextExtractor *extractor, int skippedPages)
    : m_extractor(extractor)
    , m_skippedPages(std::max(0, skippedPages))
{
}

double PdfTextExtractorAdapter::EstimateNativeness(const QString &) const
{
    return 1.0;
}

QStringList PdfTextExtractorAdapter::GetExtensions() const
{
    return {};
}

void PdfTextExtractorAdapter::OpenFile(const QString &) { }

void PdfTextExtractorAdapter::CloseFile() { }

QString PdfTextExtractorAdapter::GetFile() const
{
    return {};
}

QVariantMap PdfTextExtractorAdapter::GetMetaInfo() const
{
    return {};
}

QVector<Line> PdfTextExtractorAdapter::GetLines(unsigned int page, int count, int start) const
{
    if (!m_extractor || page < 1 || page > unsigned(GetNumberOfPages()))
        return {};
    auto cached = m_pages.constFind(page);
    if (cached == m_pages.cend()) {
        cached = m_pages.insert(page,
            ConvertStyledLines(m_extractor->GetLines(int(page) + m_skippedPages, -1, 0, false)));
    }
    const QVector<Line> &lines = *cached;
    const qsizetype size = lines.size();
    if (size == 0 || count == -1)
        return lines;
    qsizetype from = start;
    if (start < 0) {
        if (-qsizetype(start) > size)
            return {};
        from = size + start;
    } else if (start >= size) {
        return {};
    }
    return lines.mid(from, count < 0 ? -1 : qsizetype(count));
}

QVector<OldClient::LinePart> PdfTextExtractorAdapter::GetColumnOrder(unsigned int page) const
{
    if (!m_extractor || page < 1 || page > unsigned(GetNumberOfPages()))
        return {};
    QVector<OldClient::LinePart> parts;
    const QVector<LinePart> order = m_extractor->GetColumnOrder(int(page) + m_skippedPages, false);
    parts.reserve(order.size());
    for (const LinePart &part : order)
        parts.append({ part.line, part.first, part.count });
    return parts;
}

int PdfTextExtractorAdapter::GetNumberOfPages() const
{
    // Twelve pages with one skipped count as 11. The floor of 0 matters to the page checks: their
    // cast to unsigned would turn a negative count into a huge one.
    return m_extractor ? std::max(0, m_extractor->pageCount() - m_skippedPages) : 0;
}

QString PdfTextExtractorAdapter::GetText(unsigned int pageCount, bool) const
{
    if (!m_extractor)
        return {};
    QString text;
    QTextStream out(&text);
    m_extractor->extractText(
        &out, m_skippedPages, int(pageCount), TextExtractor::NoExtractFlags, nullptr);
    out.flush();
    return text;
}
