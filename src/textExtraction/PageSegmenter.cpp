#include "PageSegmenter.h"

#include <QString>

#include <algorithm>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// Gaps no wider than this, in page units, never split a block; items whose vertical extents
// overlap by more stand on one line.
const double minimumGap = 5.0;

// The order of items and blocks comes from comparisons that are not transitive for every
// layout, so the result depends on the sorting algorithm: this is the quicksort the order was
// tuned with (median of three as pivot, no insertion-sort pass, not stable).
template <typename Iterator, typename LessThan>
void quickSort(Iterator start, Iterator end, LessThan lessThan)
{
    for (;;) {
        const auto span = end - start;
        if (span < 2)
            return;
        --end;
        Iterator low = start;
        Iterator high = end - 1;
        Iterator pivot = start + span / 2;

        if (lessThan(*end, *start))
            std::iter_swap(end, start);
        if (span == 2)
            return;
        if (lessThan(*pivot, *start))
            std::iter_swap(pivot, start);
        if (lessThan(*end, *pivot))
            std::iter_swap(end, pivot);
        if (span == 3)
            return;

        std::iter_swap(pivot, end);
        while (low < high) {
            while (low < high && lessThan(*low, *end))
                ++low;
            while (high > low && lessThan(*end, *high))
                --high;
            if (low < high) {
                std::iter_swap(low, high);
                ++low;
                --high;
            } else {
                break;
            }
        }
        if (lessThan(*low, *end))
            ++low;
        std::iter_swap(end, low);
        quickSort(start, low, lessThan);
        start = low + 1;
        ++end;
    }
}

void segment(PageSegmentNode *node)
{
    const QVector<PageItem> items = node->items();
    const QPair<double, double> yCut = selectCut(projectionProfile(items, Qt::Vertical));
    const QPair<double, double> xCut = selectCut(projectionProfile(items, Qt::Horizontal));
    const bool vertical = xCut.second > yCut.second;
    const QPair<double, double> cut = vertical ? xCut : yCut;
    if (cut.second <= minimumGap)
        return;

    QVector<PageItem> first;
    QVector<PageItem> second;
    partitionItems(items, first, second, cut.first, vertical);
    const QPair<QRectF, QRectF> rects = splitRect(node->boundingRect(), cut.first, vertical);
    for (const auto &[part, rect] :
        { std::pair { &first, rects.first }, { &second, rects.second } }) {
        auto *child = new PageSegmentNode(rect, *part); // owned by node
        child->shrinkBoundingRect();
        node->addChild(child);
        if (part->size() > 1)
            segment(child);
    }
}

QString dumpNode(PageSegmentNode *node, int indent, QString text)
{
    if (!text.isEmpty())
        text += u'\n';
    const QRectF r = node->boundingRect();
    text += QString(indent, u' ')
        + u"Node (%1, %2, %3, %4). Items: %5"_s.arg(r.x())
              .arg(r.y())
              .arg(r.x() + r.width())
              .arg(r.y() + r.height())
              .arg(node->children().size());
    const QVector<PageSegmentNode *> children = node->children();
    for (PageSegmentNode *child : children)
        text = dumpNode(child, indent + 1, text);
    return text;
}

PageItem firstInItemOrder(QVector<PageItem> items)
{
    if (items.isEmpty())
        return {};
    quickSort(items.begin(), items.end(), itemReadingOrderLessThan);
    return items.first();
}

} // namespace

PageSegmentNode::PageSegmentNode(const QRectF &rect, const QVector<PageItem> &items)
    : m_rect(rect)
    , m_items(items)
{
}

PageSegmentNode::~PageSegmentNode()
{
    qDeleteAll(m_children);
}

void PageSegmentNode::addChild(PageSegmentNode *child)
{
    m_children.append(child);
}

void PageSegmentNode::shrinkBoundingRect()
{
    QRectF rect;
    for (const PageItem &item : std::as_const(m_items))
        rect = rect | item.rect;
    m_rect = rect;
}

bool LeafNodeCollector::visit(PageSegmentNode *node)
{
    if (node->children().isEmpty())
        leaves.append(node);
    return true;
}

PageSegmentNode *PageSegmenter::segmentBlock(const QRectF &rect, const QVector<PageItem> &items)
{
    auto *root = new PageSegmentNode(rect, items); // owned by the caller
    segment(root);
    return root;
}

QVector<PageItem> PageSegmenter::itemsInReadingOrder(const QVector<PageItem> &items)
{
    QVector<PageItem> sorted = items;
    quickSort(sorted.begin(), sorted.end(), itemReadingOrderLessThan);
    return sorted;
}

QList<PageSegmentNode *> PageSegmenter::readingOrder(PageSegmentNode *root)
{
    LeafNodeCollector collector;
    visitInReadingOrder(root, &collector);
    return collector.leaves;
}

PageItem PageSegmenter::nextItemInReadingOrder(PageSegmentNode *root, QPointF point)
{
    PageSegmentNode *node = nodeAtPoint(root, point);
    if (!node)
        return {};
    if (node->children().isEmpty()) {
        const QVector<PageItem> items = itemsInReadingOrder(node->items());
        for (const PageItem &item : items) {
            if (item.rect.contains(point))
                return item;
        }
        for (const PageItem &item : items) {
            if (item.rect.y() < point.y())
                return item;
        }
        return {};
    }
    const bool column = hasColumnLayout(node);
    const QVector<PageSegmentNode *> children = node->children();
    for (PageSegmentNode *child : children) {
        const QRectF r = child->boundingRect();
        if (column ? r.x() + r.width() > point.x() : r.y() + r.height() > point.y()) {
            const QList<PageSegmentNode *> leaves = readingOrder(child);
            return leaves.isEmpty() ? PageItem() : firstInItemOrder(leaves.first()->items());
        }
    }
    return {};
}

QVector<qsizetype> PageSegmenter::linesInColumnOrder(const QVector<QRectF> &lines)
{
    QVector<qsizetype> order(lines.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    double left = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    for (const QRectF &line : lines) {
        if (!line.isNull()) {
            left = std::min(left, line.left());
            right = std::max(right, line.right());
        }
    }
    if (left >= right)
        return order;
    const double middle = (left + right) / 2;
    enum Column { Across, Left, Right };
    const auto columnOf = [&lines, middle](qsizetype i) {
        const QRectF &line = lines.at(i);
        if (line.isNull())
            return Across;
        return line.right() < middle ? Left : (line.left() > middle ? Right : Across);
    };
    // A layout pass that reads a column's block whole gives two changes of column, or one in a
    // few dozen lines: those are blocks side by side, not rows.
    constexpr int minimumChanges = 3;
    constexpr int maximumLinesPerChange = 4;
    qsizetype start = 0;
    while (start < lines.size()) {
        if (columnOf(start) == Across) {
            ++start;
            continue;
        }
        qsizetype end = start + 1;
        int changes = 0;
        for (; end < lines.size() && columnOf(end) != Across; ++end) {
            if (columnOf(end) != columnOf(end - 1))
                ++changes;
        }
        if (changes >= minimumChanges && qsizetype(changes) * maximumLinesPerChange >= end - start)
            std::stable_partition(order.begin() + start, order.begin() + end,
                [&columnOf](qsizetype i) { return columnOf(i) == Left; });
        start = end;
    }
    return order;
}

QString PageSegmenter::treeToString(PageSegmentNode *root)
{
    return dumpNode(root, 0, QString());
}

bool visitInReadingOrder(PageSegmentNode *node, NodeVisitor *visitor)
{
    if (!visitor->visit(node))
        return false;
    QVector<PageSegmentNode *> children = node->children();
    quickSort(children.begin(), children.end(), readingOrderLessThan);
    for (PageSegmentNode *child : std::as_const(children)) {
        if (!visitInReadingOrder(child, visitor))
            return false;
    }
    return true;
}

PageSegmentNode *nodeAtPoint(PageSegmentNode *node, QPointF point)
{
    if (!node->boundingRect().contains(point))
        return nullptr;
    const QVector<PageSegmentNode *> children = node->children();
    for (PageSegmentNode *child : children) {
        if (PageSegmentNode *found = nodeAtPoint(child, point))
            return found;
    }
    return node;
}

QVector<ProjectionPoint> projectionProfile(
    const QVector<PageItem> &items, Qt::Orientation orientation)
{
    QVector<ProjectionPoint> points;
    points.reserve(items.size() * 2);
    for (const PageItem &item : items) {
        if (orientation == Qt::Vertical) {
            points.append({ item.rect.y(), 1 });
            points.append({ item.rect.y() + item.rect.height(), -1 });
        } else {
            points.append({ item.rect.x(), 1 });
            points.append({ item.rect.x() + item.rect.width(), -1 });
        }
    }
    quickSort(points.begin(), points.end(),
        [](const ProjectionPoint &a, const ProjectionPoint &b) { return a.pos < b.pos; });
    return points;
}

QPair<double, double> selectCut(const QVector<ProjectionPoint> &points)
{
    QPair<double, double> best(-1, -1);
    if (points.isEmpty())
        return best;
    int depth = points.first().delta;
    int gapStartIndex = -1;
    double gapStart = 0;
    const qsizetype count = points.size();
    for (qsizetype i = 1; i < count; ++i) {
        const ProjectionPoint &point = points.at(i);
        depth += point.delta;
        if (i == count - 1)
            break;
        if (depth == 0) {
            gapStartIndex = int(i);
            gapStart = point.pos;
        } else if (gapStartIndex != -1) {
            const double width = point.pos - gapStart;
            gapStartIndex = -1;
            if (width > best.second)
                best = { (gapStart + point.pos) * 0.5, width };
        }
    }
    return best;
}

void partitionItems(const QVector<PageItem> &items, QVector<PageItem> &first,
    QVector<PageItem> &second, double position, bool vertical)
{
    for (const PageItem &item : items) {
        const bool low = vertical ? verticalPartition(item.rect, position)
                                  : horizontalPartition(item.rect, position);
        (low ? first : second).append(item);
    }
}

bool verticalPartition(const QRectF &r, double x)
{
    return x > r.x() + r.width();
}

bool horizontalPartition(const QRectF &r, double y)
{
    return y > r.y() + r.height();
}

QPair<QRectF, QRectF> splitRect(const QRectF &r, double position, bool vertical)
{
    if (vertical)
        return { QRectF(r.x(), r.y(), position - r.x(), r.height()),
            QRectF(position, r.y(), r.x() + r.width() - position, r.height()) };
    return { QRectF(r.x(), r.y(), r.width(), position - r.y()),
        QRectF(r.x(), position, r.width(), r.y() + r.height() - position) };
}

QPair<double, double> lineOverlap(double a1, double a2, double b1, double b2)
{
    const double low = std::max(std::min(a1, a2), std::min(b1, b2));
    const double high = std::min(std::max(a1, a2), std::max(b1, b2));
    if (low < high)
        return { low, high };
    return { 0, 0 };
}

QPair<double, double> xOverlap(const QRectF &a, const QRectF &b)
{
    return lineOverlap(a.x(), a.x() + a.width(), b.x(), b.x() + b.width());
}

QPair<double, double> yOverlap(const QRectF &a, const QRectF &b)
{
    return lineOverlap(a.y(), a.y() + a.height(), b.y(), b.y() + b.height());
}

bool fuzzyContains(const QRectF &outer, const QRectF &inner)
{
    const auto atLeast = [](double a, double b) { return a > b || qFuzzyCompare(a, b); };
    return atLeast(inner.x(), outer.x()) && atLeast(inner.y(), outer.y())
        && atLeast(outer.x() + outer.width(), inner.x() + inner.width())
        && atLeast(outer.y() + outer.height(), inner.y() + inner.height());
}

bool rectContainsItems(const QRectF &r, const QVector<PageItem> &items)
{
    return std::all_of(items.cbegin(), items.cend(),
        [&r](const PageItem &item) { return fuzzyContains(r, item.rect); });
}

bool hasColumnLayout(PageSegmentNode *node)
{
    const QVector<PageItem> items = node->items();
    return items.size() >= 2
        && items.at(0).rect.x() + items.at(0).rect.width() > items.at(1).rect.x();
}

QString rectCoordStr(const QRectF &r)
{
    return u"(%1, %2, %3, %4)"_s.arg(r.x())
        .arg(r.y())
        .arg(r.x() + r.width())
        .arg(r.y() + r.height());
}

bool readingOrderLessThan(const PageSegmentNode *a, const PageSegmentNode *b)
{
    const QRectF ra = a->boundingRect();
    const QRectF rb = b->boundingRect();
    const QPair<double, double> overlap = xOverlap(ra, rb);
    if (overlap.second - overlap.first > 0)
        return ra.y() > rb.y();
    return ra.x() < rb.x();
}

bool itemReadingOrderLessThan(const PageItem &a, const PageItem &b)
{
    const QPair<double, double> overlap = yOverlap(a.rect, b.rect);
    if (overlap.second - overlap.first > minimumGap)
        return a.rect.x() < b.rect.x();
    return a.rect.y() > b.rect.y();
}
