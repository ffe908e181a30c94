/*
 * Lays pages out in two passes over the rows: the first finds the widest row, the second places
 * the pages and centres each row in that width. The width must therefore be final before any row
 * is shifted.
 */
#include "FlowPageLayoutStrategy.h"

#include <algorithm>

void FlowPageLayoutStrategy::setPagesPerRow(int pages)
{
    // Both row loops advance by this value, so 0 would keep them from ending.
    m_pagesPerRow = std::max(1, pages);
}

void FlowPageLayoutStrategy::layoutPages(const QVector<QSizeF> &pageSizes, bool swapSides,
    QVector<QPointF> *positions, double *width, double *height)
{
    *width = 0;
    *height = 0;
    if (pageSizes.isEmpty())
        return;
    QVector<QSizeF> sizes = pageSizes;
    if (swapSides) {
        for (QSizeF &size : sizes)
            size.transpose();
    }
    const qsizetype count = sizes.size();
    for (qsizetype row = 0; row < count; row += m_pagesPerRow) {
        double rowWidth = 0;
        for (qsizetype i = row; i < std::min(count, row + m_pagesPerRow); ++i)
            rowWidth += (i > row ? m_horizontalSpacing : 0) + sizes.at(i).width();
        *width = std::max(*width, rowWidth);
    }
    double y = m_topMargin;
    for (qsizetype row = 0; row < count; row += m_pagesPerRow) {
        double x = 0;
        double rowHeight = 0;
        // The list may already hold entries, so the row's start is remembered for the shift below.
        const qsizetype first = positions->size();
        for (qsizetype i = row; i < std::min(count, row + m_pagesPerRow); ++i) {
            if (i > row)
                x += m_horizontalSpacing;
            positions->append(QPointF(x, y));
            x += sizes.at(i).width();
            rowHeight = std::max(rowHeight, sizes.at(i).height());
        }
        // Here x is the row's full width: in a canvas 200 wide, a row of 100 shifts by 50.
        const double shift = (*width - x) * 0.5;
        for (qsizetype i = first; i < positions->size(); ++i)
            (*positions)[i].rx() += shift;
        y += rowHeight + m_verticalSpacing;
        *height = y;
    }
}
