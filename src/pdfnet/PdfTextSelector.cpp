/*
 * Keeps a selection as two page points and a mode, which selection() turns into text afresh on
 * each call; page segmentation uses none of that state.
 */
#include "PdfTextSelector.h"

#include <textExtraction/PageSegmenter.h>

void PdfTextSelector::start(const PdfPoint &point, SelectionMode mode)
{
    m_startPoint = point;
    m_endPoint = point;
    m_mode = mode;
}

void PdfTextSelector::extendTo(const PdfPoint &point)
{
    m_endPoint = point;
}

void PdfTextSelector::clear()
{
    // The mode stays as it was, since start() sets it again.
    m_startPoint = PdfPoint();
    m_endPoint = PdfPoint();
}

PdfTextSelector::Selection PdfTextSelector::selection() const
{
    return extractText(m_startPoint, m_endPoint, m_mode);
}

PageSegmentNode *PdfTextSelector::segmentPage(int pageNumber) const
{
    const QVector<LineBox> boxes = extractLineBoxes(pageNumber);
    if (boxes.isEmpty())
        return nullptr;
    QVector<PageItem> items;
    items.reserve(boxes.size());
    QRectF bounds;
    for (int i = 0; i < boxes.size(); ++i) {
        // A negative height is flipped: y 700, height -12 becomes y 688, height 12.
        const QRectF rect = boxes.at(i).rect.rect().normalized();
        // The index ties the item to its line box.
        items.append(PageItem { i, rect });
        bounds = bounds.isNull() ? rect : bounds.united(rect);
    }
    return PageSegmenter::segmentBlock(bounds, items);
}

QVector<PdfTextSelector::LineBox> PdfTextSelector::extractLineBoxes(int pageNumber) const
{
    Q_UNUSED(pageNumber)
    return {};
}
