#pragma once

#include <oldMetadataExtraction/IFormatReader.h>

#include <QHash>

class PdfTextExtractor;

// The rule-based extractor's view of a PDF text extractor, which it does not own and which
// must not change its document while the adapter lives. Pages may be
// shifted, so that a cover sheet in front of a paper is not seen: page 1 is then the
// extractor's page 1 + skippedPages.
class PdfTextExtractorAdapter final : public OldClient::IFormatReader
{
public:
    explicit PdfTextExtractorAdapter(PdfTextExtractor *extractor, int skippedPages = 0);

    double EstimateNativeness(const QString &fileName) const override;
    QStringList GetExtensions() const override;
    void OpenFile(const QString &fileName) override;
    void CloseFile() override;
    QString GetFile() const override;
    QVariantMap GetMetaInfo() const override;
    // Words not at 0 degrees are left out.
    QVector<Line> GetLines(unsigned int page, int count, int start) const override;
    QVector<OldClient::LinePart> GetColumnOrder(unsigned int page) const override;
    int GetNumberOfPages() const override;
    QString GetText(unsigned int pageCount, bool flag) const override;

private:
    PdfTextExtractor *m_extractor;
    int m_skippedPages;
    // The driver reads the same pages for every field: each page is converted once.
    mutable QHash<unsigned int, QVector<Line>> m_pages;
};
