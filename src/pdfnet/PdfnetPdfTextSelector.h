#pragma once

#include "PdfTextSelector.h"
#include "PdfnetPageText.h"

#include <memory>

class PdfnetDocument;

// Text selection and search over the engine's laid-out page text. Each operation holds the
// document's lock; the document stays alive as long as the selector.
class PdfnetPdfTextSelector final : public PdfTextSelector
{
public:
    explicit PdfnetPdfTextSelector(std::shared_ptr<PdfnetDocument> document);

    PdfnetDocument *pdfDocument() const { return m_document.get(); }

    QList<QList<PdfRect>> findText(const QString &text) const override;
    // Files of more pages than this whose words are not all read yet are searched on a thread.
    static constexpr int PagesSearchedInPlace = 1000;
    FindTask backgroundFind() const override;
    Selection extractText(PdfPoint start, PdfPoint end, SelectionMode mode) const override;
    QVector<LineBox> extractLineBoxes(int pageNumber) const override;

    // The first glyph whose x extent holds the point's x; false when none does.
    static bool findCharacterAt(
        const PdfnetPageText::Word &word, const QPointF &point, int *index, QRectF *glyphRect);

private:
    static QList<QList<PdfRect>> findTextIn(
        const PdfnetDocument &document, const QString &text, const std::atomic<bool> &stop);

    std::shared_ptr<PdfnetDocument> m_document;
};
