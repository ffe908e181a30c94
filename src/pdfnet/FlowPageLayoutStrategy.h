#pragma once

#include "PageLayoutStrategy.h"

// Rows of a fixed number of pages, each row centred in the canvas width, pages aligned at their
// top edges.
class FlowPageLayoutStrategy final : public PageLayoutStrategy
{
public:
    FlowPageLayoutStrategy() = default;

    // A value below 1 is taken as 1.
    void setPagesPerRow(int pages);
    int pagesPerRow() const { return m_pagesPerRow; }
    void setHorizontalSpacing(double spacing) { m_horizontalSpacing = spacing; }
    double horizontalSpacing() const { return m_horizontalSpacing; }
    void setVerticalSpacing(double spacing) { m_verticalSpacing = spacing; }
    double verticalSpacing() const { return m_verticalSpacing; }

    void layoutPages(const QVector<QSizeF> &pageSizes, bool swapSides, QVector<QPointF> *positions,
        double *width, double *height) override;

private:
    int m_pagesPerRow = 1;
    double m_topMargin = 2.0;
    double m_horizontalSpacing = 5.0;
    double m_verticalSpacing = 5.0;
};
