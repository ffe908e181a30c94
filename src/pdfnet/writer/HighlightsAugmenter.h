#pragma once

#include "PdfAugmenterSettingsTO.h"
#include "PdfWriterFacade.h"

#include <localData/Annotation.h>

#include <QList>
#include <QSharedPointer>

namespace PdfAugmenter {

// Draws the linked highlights of an annotation list as translucent rectangles in their colours.
// Rectangles on pages the document does not have are left out.
class HighlightsAugmenter
{
public:
    HighlightsAugmenter(const QList<QSharedPointer<Annotation>> &annotations,
        PdfAugmenterSettingsTO settings, QSharedPointer<PdfWriterFacade> writer);
    virtual ~HighlightsAugmenter() = default;

    void doAugumentation();

private:
    QList<QSharedPointer<Annotation>> m_annotations;
    QSharedPointer<PdfWriterFacade> m_writer;
};

} // namespace PdfAugmenter
