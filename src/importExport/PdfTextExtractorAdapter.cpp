#include "PdfTextExtractorAdapter.h"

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
    return ConvertStyledLines(
        m_extractor->GetLines(int(page) + m_skippedPages, count, start, false));
}

int PdfTextExtractorAdapter::GetNumberOfPages() const
{
    return m_extractor ? std::max(0, m_extractor->pageCount() - m_skippedPages) : 0;
}

QString PdfTextExtractorAdapter::GetText(unsigned int pageCount, bool) const
{
    if (!m_extractor)
        return {};
    QString text;
    QTextStream out(&text);
    m_extractor->extractText(&out, m_skippedPages, int(pageCount), TextExtractor::NoExtractFlags,
        nullptr);
    out.flush();
    return text;
}
