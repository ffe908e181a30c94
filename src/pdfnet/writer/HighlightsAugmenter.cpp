/*
 * Goes through the annotations in list order and draws each rectangle of the linked highlights on
 * its own page through the shared writer. The page is selected before its corners are mapped,
 * because the mapping depends on the selected page.
 */
#include "HighlightsAugmenter.h"

#include <localData/PdfHighlight.h>

namespace PdfAugmenter {

HighlightsAugmenter::HighlightsAugmenter(const QList<QSharedPointer<Annotation>> &annotations,
    PdfAugmenterSettingsTO settings, QSharedPointer<PdfWriterFacade> writer)
    : m_annotations(annotations)
    , m_writer(std::move(writer))
{
    Q_UNUSED(settings)
}

void HighlightsAugmenter::doAugumentation()
{
    for (const QSharedPointer<Annotation> &annotation : std::as_const(m_annotations)) {
        if (!annotation.dynamicCast<PdfHighlight>() || annotation->isUnlinked())
            continue;
        QColor color = annotation->color();
        // 100 of 255 is about 39 % opacity, replacing whatever alpha the annotation's colour had.
        color.setAlpha(100);
        const QList<PdfRect> region = annotation->region();
        for (const PdfRect &rect : region) {
            // Made on another version of the file: skipped, as notes on such pages are.
            if (rect.pageNumber() < 1 || rect.pageNumber() > m_writer->getPageCount())
                continue;
            m_writer->selectPage(rect.pageNumber());
            const QRectF r = rect.rect();
            const QPointF from = m_writer->mapUserSpaceToCropBox(r.topLeft());
            const QPointF to = m_writer->mapUserSpaceToCropBox(r.bottomRight());
            // The size is the difference of the mapped corners, so it turns negative along an axis
            // the mapping reverses.
            m_writer->drawRectangle(
                color, QRectF(from, QSizeF(to.x() - from.x(), to.y() - from.y())));
        }
    }
}

} // namespace PdfAugmenter
