#include "PageSegmenter.h"

PageSegmentNode::PageSegmentNode(const QRectF &rect, const QVector<PageItem> &items)
    : m_rect(rect)
    , m_items(items)
{
}

PageSegmentNode::~PageSegmentNode()
{
    qDeleteAll(m_children);
}
