#include "PdfnetPageText.h"

#include <textExtraction/PageSegmenter.h>

#include <algorithm>
#include <memory>

QTransform PdfnetPageText::Line::toReadingFrame() const
{
    // (x, y) becomes (p . d, p . u) for the reading direction d and u, d turned a quarter
    // counter-clockwise.
    switch (((turns % 4) + 4) % 4) {
    case 1:
        return QTransform(0, -1, 1, 0, 0, 0);
    case 2:
        return QTransform(-1, 0, 0, -1, 0, 0);
    case 3:
        return QTransform(0, 1, -1, 0, 0, 0);
    default:
        return QTransform();
    }
}

QVector<int> PdfnetPageText::linesInReadingOrder(
    const QPointF &start, const QPointF &end, int *startLine, int *endLine) const
{
    QVector<int> order;
    if (lines.isEmpty())
        return order;
    QVector<PageItem> items;
    items.reserve(lines.size());
    QRectF bounds;
    for (int i = 0; i < lines.size(); ++i) {
        items.append(PageItem { i, lines.at(i).rect });
        bounds = bounds.isNull() ? lines.at(i).rect : bounds.united(lines.at(i).rect);
    }
    const std::unique_ptr<PageSegmentNode> root(PageSegmenter::segmentBlock(bounds, items));
    int startItem = -1;
    int endItem = -1;
    if (!start.isNull() || !end.isNull()) {
        // A point in the margin stands for the text beside it: brought onto the edge of the
        // text, it finds the line at its height, or the first line when it lies above them all.
        // One below all text stays outside: no line comes after it.
        const auto onText = [&bounds](const QPointF &point) {
            if (point.y() < bounds.top())
                return point;
            return QPointF(std::clamp(point.x(), bounds.left(), bounds.right()),
                std::clamp(point.y(), bounds.top(), bounds.bottom()));
        };
        startItem = PageSegmenter::nextItemInReadingOrder(root.get(), onText(start)).index;
        endItem = PageSegmenter::nextItemInReadingOrder(root.get(), onText(end)).index;
    }
    order.reserve(lines.size());
    const QList<PageSegmentNode *> leaves = PageSegmenter::readingOrder(root.get());
    for (PageSegmentNode *leaf : leaves) {
        const QVector<PageItem> sorted = PageSegmenter::itemsInReadingOrder(leaf->items());
        for (const PageItem &item : sorted) {
            if (item.index == startItem && startLine)
                *startLine = int(order.size());
            if (item.index == endItem && endLine)
                *endLine = int(order.size());
            order.append(item.index);
        }
    }
    return order;
}
