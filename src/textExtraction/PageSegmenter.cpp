#include "PageSegmenter.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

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

// A node's projection profile on one axis with, for each point, the item of the node it
// belongs to. A child's profile is its points of the parent's, in the parent's order: the
// profile is sorted once for the whole page.
struct Profile
{
    QVector<ProjectionPoint> points;
    QVector<qsizetype> items;
};

// Each item's start and end on one axis, in the items' order.
QVector<ProjectionPoint> itemEdges(const QVector<PageItem> &items, Qt::Orientation orientation)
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
    return points;
}

Profile sortedProfile(const QVector<PageItem> &items, Qt::Orientation orientation)
{
    const QVector<ProjectionPoint> unsorted = itemEdges(items, orientation);
    QVector<qsizetype> order(unsorted.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&unsorted](qsizetype a, qsizetype b) { return unsorted.at(a).pos < unsorted.at(b).pos; });
    Profile profile;
    profile.points.reserve(order.size());
    profile.items.reserve(order.size());
    for (const qsizetype point : std::as_const(order)) {
        profile.points.append(unsorted.at(point));
        profile.items.append(point / 2);
    }
    return profile;
}

// The profiles of the two parts of a split: each point goes with its item, numbered as in
// its part.
std::pair<Profile, Profile> splitProfile(const Profile &profile, const QVector<bool> &low,
    const QVector<qsizetype> &place, qsizetype firstCount, qsizetype secondCount)
{
    std::pair<Profile, Profile> parts;
    parts.first.points.reserve(firstCount * 2);
    parts.first.items.reserve(firstCount * 2);
    parts.second.points.reserve(secondCount * 2);
    parts.second.items.reserve(secondCount * 2);
    for (qsizetype i = 0; i < profile.points.size(); ++i) {
        const qsizetype item = profile.items.at(i);
        Profile &part = low.at(item) ? parts.first : parts.second;
        part.points.append(profile.points.at(i));
        part.items.append(place.at(item));
    }
    return parts;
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
    // A tree may be as deep as its page has lines: it goes node by node, not call in call.
    QVector<PageSegmentNode *> doomed = std::exchange(m_children, {});
    while (!doomed.isEmpty()) {
        PageSegmentNode *node = doomed.takeLast();
        doomed += std::exchange(node->m_children, {});
        delete node;
    }
}

QVector<PageItem> PageSegmentNode::items() const
{
    if (!m_itemsInChildren)
        return m_items;
    QVector<std::pair<qsizetype, PageItem>> gathered;
    QVector<const PageSegmentNode *> toVisit { this };
    while (!toVisit.isEmpty()) {
        const PageSegmentNode *node = toVisit.takeLast();
        if (node->m_itemsInChildren) {
            for (const PageSegmentNode *child : node->m_children)
                toVisit.append(child);
            continue;
        }
        for (qsizetype i = 0; i < node->m_items.size(); ++i)
            gathered.append({ node->m_positions.value(i), node->m_items.at(i) });
    }
    std::stable_sort(gathered.begin(), gathered.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    QVector<PageItem> items;
    items.reserve(gathered.size());
    for (const auto &[position, item] : std::as_const(gathered))
        items.append(item);
    return items;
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

// Splits nodes until none has a gap wider than the least one. The nodes waiting for their
// split are kept in a list, not on the call stack: a page of many thousand lines, split off
// one at a time, would need as many calls one inside the other. Each node's split depends on
// its items alone, so the tree is the same in whatever order the nodes are split. Points at
// one position may come in another order than a sort of the node's own points would give
// them, which changes gaps of no width only.
void PageSegmenter::segment(PageSegmentNode *root)
{
    struct Pending
    {
        PageSegmentNode *node;
        Profile vertical;
        Profile horizontal;
    };
    std::vector<Pending> pending;
    root->m_positions.resize(root->m_items.size());
    std::iota(root->m_positions.begin(), root->m_positions.end(), 0);
    pending.push_back(Pending { root, sortedProfile(root->m_items, Qt::Vertical),
        sortedProfile(root->m_items, Qt::Horizontal) });
    while (!pending.empty()) {
        Pending current = std::move(pending.back());
        pending.pop_back();
        PageSegmentNode *node = current.node;
        const QPair<double, double> yCut = selectCut(current.vertical.points);
        const QPair<double, double> xCut = selectCut(current.horizontal.points);
        const bool vertical = xCut.second > yCut.second;
        const QPair<double, double> cut = vertical ? xCut : yCut;
        if (cut.second <= minimumGap)
            continue;

        const QVector<PageItem> items = std::exchange(node->m_items, {});
        const QVector<qsizetype> positions = std::exchange(node->m_positions, {});
        node->m_itemsInChildren = true;
        QVector<PageItem> first;
        QVector<PageItem> second;
        QVector<qsizetype> firstPositions;
        QVector<qsizetype> secondPositions;
        QVector<bool> low(items.size());
        QVector<qsizetype> place(items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QRectF &rect = items.at(i).rect;
            low[i] = vertical ? verticalPartition(rect, cut.first)
                              : horizontalPartition(rect, cut.first);
            QVector<PageItem> &part = low.at(i) ? first : second;
            place[i] = part.size();
            part.append(items.at(i));
            (low.at(i) ? firstPositions : secondPositions).append(positions.value(i));
        }
        const QPair<QRectF, QRectF> rects = splitRect(node->boundingRect(), cut.first, vertical);
        auto *firstChild = new PageSegmentNode(rects.first, first); // owned by node
        firstChild->shrinkBoundingRect();
        firstChild->m_positions = std::move(firstPositions);
        node->addChild(firstChild);
        auto *secondChild = new PageSegmentNode(rects.second, second); // owned by node
        secondChild->shrinkBoundingRect();
        secondChild->m_positions = std::move(secondPositions);
        node->addChild(secondChild);

        const qsizetype firstCount = first.size();
        const qsizetype secondCount = second.size();
        first = {};
        second = {};
        auto [firstVertical, secondVertical]
            = splitProfile(current.vertical, low, place, firstCount, secondCount);
        auto [firstHorizontal, secondHorizontal]
            = splitProfile(current.horizontal, low, place, firstCount, secondCount);
        if (secondCount > 1) {
            pending.push_back(
                Pending { secondChild, std::move(secondVertical), std::move(secondHorizontal) });
        }
        if (firstCount > 1) {
            pending.push_back(
                Pending { firstChild, std::move(firstVertical), std::move(firstHorizontal) });
        }
    }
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
    // The point lies beside the node's children or between them: the answer is in the child it
    // comes before in reading order. Children side by side are columns, read left to right;
    // children that share any of their width are stacked, read from the top down.
    QVector<PageSegmentNode *> children = node->children();
    quickSort(children.begin(), children.end(), readingOrderLessThan);
    bool stacked = false;
    for (int i = 1; i < children.size() && !stacked; ++i) {
        const QPair<double, double> overlap
            = xOverlap(children.at(0)->boundingRect(), children.at(i)->boundingRect());
        stacked = overlap.second - overlap.first > 0;
    }
    for (PageSegmentNode *child : std::as_const(children)) {
        const QRectF r = child->boundingRect();
        if (stacked ? r.y() < point.y() : r.x() + r.width() > point.x()) {
            // Brought into the child, the point finds the line it stands beside there.
            const QPointF inside(std::clamp(point.x(), r.x(), r.x() + r.width()),
                std::clamp(point.y(), r.y(), r.y() + r.height()));
            const PageItem item = nextItemInReadingOrder(child, inside);
            if (item.index >= 0)
                return item;
            const QList<PageSegmentNode *> leaves = readingOrder(child);
            return leaves.isEmpty() ? PageItem() : firstInItemOrder(leaves.first()->items());
        }
    }
    return {};
}

namespace {

// The leftmost and rightmost edges of the boxes that are not null; false when they span nothing.
bool horizontalExtent(const QVector<QRectF> &boxes, double *left, double *right)
{
    *left = std::numeric_limits<double>::max();
    *right = std::numeric_limits<double>::lowest();
    for (const QRectF &box : boxes) {
        if (!box.isNull()) {
            *left = std::min(*left, box.left());
            *right = std::max(*right, box.right());
        }
    }
    return *left < *right;
}

enum class Column { Across, Left, Right };

struct ColumnPart
{
    LinePart part;
    Column column;
};

// Each line's place beside the middle of all lines' extent, a line across the middle whose
// words leave a gap over the gutter between the columns split there. The gutter: from the right
// edge of the lines wholly left of the middle to the left edge of those wholly right of it; on
// a page of one column the few lines on either side leave no gap that wide. Where the extent
// that two lines reach on each side puts more lines wholly on one side, that extent counts: an
// overfull line (a running head of many names run off the page's edge and over the gutter)
// moves the middle into a column. A line without words stands across. *split tells whether any
// line was split.
QVector<ColumnPart> columnParts(const QVector<QVector<QRectF>> &lines, bool *split)
{
    *split = false;
    QVector<QRectF> boxes;
    boxes.reserve(lines.size());
    QVector<double> lefts;
    QVector<double> rights;
    for (const QVector<QRectF> &words : lines) {
        QRectF box;
        for (const QRectF &word : words)
            box |= word;
        boxes.append(box);
        if (!box.isNull()) {
            lefts.append(box.left());
            rights.append(box.right());
        }
    }
    if (lefts.isEmpty())
        return {};
    std::sort(lefts.begin(), lefts.end());
    std::sort(rights.begin(), rights.end(), std::greater<>());
    if (lefts.first() >= rights.first())
        return {};
    // Columns set with no white space between them (a class whose gutter closed up) meet at
    // the middle: a line that ends there is the left column's, one that starts there the right
    // one's.
    constexpr double tolerance = 1.0;
    constexpr int minimumColumnLines = 2;
    // Columns hold lines of a column's width; a table's cells or a heading's word beside the
    // middle are no column of their own.
    constexpr double columnLineWidth = 0.3;
    // A blank this many times the widest other blank of its line parts two columns' lines.
    constexpr double overfullBlankRatio = 1.5;

    double columnsLeft = 0;
    double middle = 0;
    double gutterLeft = 0;
    double gutterRight = 0;
    bool twoColumns = false;
    const auto sides = [&](double left, double right) {
        columnsLeft = left;
        middle = (left + right) / 2;
        gutterLeft = std::numeric_limits<double>::lowest();
        gutterRight = std::numeric_limits<double>::max();
        int placedLines = 0;
        int leftLines = 0;
        int rightLines = 0;
        for (const QRectF &box : std::as_const(boxes)) {
            if (box.isNull())
                continue;
            // Only lines of a column's width bound the gutter: the sheet's number centred at
            // the foot stands inside it.
            const bool columnWide = box.width() >= columnLineWidth * (right - left);
            if (box.right() < middle + tolerance) {
                if (columnWide)
                    gutterLeft = std::max(gutterLeft, box.right());
                ++placedLines;
                leftLines += columnWide ? 1 : 0;
            } else if (box.left() > middle - tolerance) {
                if (columnWide)
                    gutterRight = std::min(gutterRight, box.left());
                ++placedLines;
                rightLines += columnWide ? 1 : 0;
            }
        }
        twoColumns = leftLines >= minimumColumnLines && rightLines >= minimumColumnLines;
        return placedLines;
    };
    const int placed = sides(lefts.first(), rights.first());
    if (lefts.size() > 2 && lefts.at(1) < rights.at(1)
        && sides(lefts.at(1), rights.at(1)) <= placed)
        sides(lefts.first(), rights.first());

    // The indent a column's lines go on from, a little right of its edge: three lines of the
    // right column at least start there, and three at the edge.
    constexpr int minimumIndentLines = 3;
    constexpr double maximumIndentHeights = 2.5;
    const auto rightIndent = [&](const QRectF &word) {
        if (word.left() <= gutterRight + tolerance
            || word.left() > gutterRight + maximumIndentHeights * word.height())
            return false;
        int starting = 0;
        int atEdge = 0;
        for (const QRectF &box : std::as_const(boxes)) {
            if (box.isNull() || box.left() <= middle - tolerance)
                continue;
            starting += std::abs(box.left() - word.left()) <= tolerance ? 1 : 0;
            atEdge += std::abs(box.left() - gutterRight) <= tolerance ? 1 : 0;
        }
        return starting >= minimumIndentLines && atEdge >= minimumIndentLines;
    };
    // Whether the right column's lines hang from its edge, as a list's entries do: three lines
    // at least start at its edge and three at one indent right of it. Told once, when asked.
    int rightHangs = -1;
    const auto rightColumnHangs = [&](double height) {
        if (rightHangs >= 0)
            return rightHangs == 1;
        QHash<int, int> indents;
        int atEdge = 0;
        for (const QRectF &box : std::as_const(boxes)) {
            if (box.isNull() || box.left() <= middle - tolerance)
                continue;
            const double indent = box.left() - gutterRight;
            if (std::abs(indent) <= tolerance)
                ++atEdge;
            else if (indent > tolerance && indent <= maximumIndentHeights * height)
                ++indents[qRound(box.left())];
        }
        rightHangs = atEdge >= minimumIndentLines
                && std::any_of(indents.cbegin(), indents.cend(),
                    [&](int count) { return count >= minimumIndentLines; })
            ? 1
            : 0;
        return rightHangs == 1;
    };
    // The widest blank of a line but the one before word w.
    const auto widestBlankBesides = [](const QVector<QRectF> &words, qsizetype w) {
        double widest = 0;
        for (qsizetype v = 1; v < words.size(); ++v) {
            if (v != w)
                widest = std::max(widest, words.at(v).left() - words.at(v - 1).right());
        }
        return widest;
    };
    // The widest blank of a line before word w.
    const auto widestBlankBefore = [](const QVector<QRectF> &words, qsizetype w) {
        double widest = 0;
        for (qsizetype v = 1; v < w; ++v)
            widest = std::max(widest, words.at(v).left() - words.at(v - 1).right());
        return widest;
    };
    // The right column's edge where every line of it that starts there was run into a line of
    // the left column (a list whose entries' first lines all met the body's lines): the lines
    // wholly right of the middle then start at the entries' indent, which the gutter is
    // measured to, and the edge is a place inside that gutter, left of the indent by an
    // indent's width, where a word set smaller than the left column's (the list's size)
    // starts after them on five lines at least, after a blank clearly wider than the line's
    // others. Told once, when asked.
    constexpr double smallerHeight = 0.5;
    constexpr int minimumHiddenEdgeLines = 5;
    QHash<int, int> gutterStarts;
    bool gutterStartsTold = false;
    const auto hiddenEdge = [&](double left) {
        if (!gutterStartsTold) {
            gutterStartsTold = true;
            for (const QVector<QRectF> &words : lines) {
                for (qsizetype w = 1; w < words.size(); ++w) {
                    const double start = words.at(w).left();
                    if (words.at(w - 1).right() <= gutterLeft + tolerance
                        && start > gutterLeft + tolerance && start < gutterRight - tolerance) {
                        if (start - words.at(w - 1).right()
                                > overfullBlankRatio * widestBlankBesides(words, w)
                            && words.at(w).height() < words.at(w - 1).height() - smallerHeight)
                            ++gutterStarts[qRound(start)];
                        break;
                    }
                }
            }
        }
        const int at = qRound(left);
        return gutterStarts.value(at - 1) + gutterStarts.value(at) + gutterStarts.value(at + 1)
            >= minimumHiddenEdgeLines;
    };
    // Whether the words from w on stand on one row, a quarter of a line's height at top or
    // bottom apart from the row of the word before w (a larger star before a heading may
    // stand before that word on its row).
    const auto partsOnRowsApart = [](const QVector<QRectF> &words, qsizetype w) {
        const QRectF &before = words.at(w - 1);
        const QRectF &row = words.at(w);
        for (qsizetype v = w + 1; v < words.size(); ++v) {
            const QRectF &word = words.at(v);
            if (std::abs(word.top() - row.top()) > 0.1 * row.height()
                || std::abs(word.bottom() - row.bottom()) > 0.1 * row.height())
                return false;
        }
        const double quarter = 0.25 * std::min(before.height(), row.height());
        return std::abs(before.top() - row.top()) > quarter
            || std::abs(before.bottom() - row.bottom()) > quarter;
    };

    QVector<ColumnPart> parts;
    parts.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QVector<QRectF> &words = lines.at(i);
        const QRectF &box = boxes.at(i);
        const LinePart whole { i, 0, words.size() };
        if (box.isNull()) {
            parts.append({ whole, Column::Across });
        } else if (box.right() < middle + tolerance) {
            parts.append({ whole, Column::Left });
        } else if (box.left() > middle - tolerance) {
            parts.append({ whole, Column::Right });
        } else {
            // A short line, narrower than a column's, whose blank between words (narrower than
            // half their height) falls over a narrow gap between the blocks below it stands
            // across: a centred name ("Sarah" "L. Yoon"). Columns whose gutter closed up part
            // lines of their width, where the left one's reaches its column's edge or leaves a
            // blank clearly wider than the line's others: a word space of a line across them
            // (names above the columns) may stand over the middle. So may a word space of a
            // justified line across a narrow gutter, narrower than the gutter and no wider than
            // the line's other blanks: two columns' lines leave the gutter's width between them,
            // each standing at its column's edge.
            constexpr double widestBlankHeights = 0.5;
            constexpr double edgeSlack = 0.1;
            const bool shortLine = box.width() < columnLineWidth * (rights.first() - lefts.first());
            const bool columnsMeet = gutterRight - gutterLeft < 2 * tolerance;
            qsizetype at = 0;
            for (qsizetype w = 1; twoColumns && w < words.size() && at == 0; ++w) {
                const QRectF &before = words.at(w - 1);
                const QRectF &after = words.at(w);
                const double blank = after.left() - before.right();
                if (before.right() <= gutterLeft + tolerance
                    && after.left() >= gutterRight - tolerance
                    && (!shortLine
                        || blank > widestBlankHeights * std::min(before.height(), after.height()))
                    && (!columnsMeet || before.right() >= gutterLeft - tolerance
                        || blank > overfullBlankRatio * widestBlankBesides(words, w))
                    && (columnsMeet || blank >= gutterRight - gutterLeft - edgeSlack
                        || blank > widestBlankBesides(words, w)))
                    at = w;
            }
            // A left column's line overfull into the gutter ("..., Wellington, New Zealand."),
            // run into the right column's line: the right one's first word stands at that
            // column's left edge, or at the indent where its lines go on (a list's entries
            // hanging from their numbers), after a blank clearly wider than the line's others;
            // or, the overfull word reaching that edge, or the right one's first word standing
            // at the edge of a column whose lines hang from it, the two parts stand on rows of
            // their own (the list set smaller, or a line lower). A line is overfull when it is
            // set to its column's measure: it starts in the left half of its column. A short
            // line centred across the middle ("Aroha Xu", an address under its name) is none.
            // A line of the column's measure is cut too where the right one's first word
            // stands at that column's edge hidden inside the gutter, or, set smaller, inside
            // the gutter on a row of its own after a left part that reaches its column's edge:
            // an entry's number hanging out into the gutter, a little lower than the left
            // column's line.
            const bool fromColumnsEdge
                = words.first().left() <= columnsLeft + 0.5 * (gutterLeft - columnsLeft);
            for (qsizetype w = 1; twoColumns && fromColumnsEdge && w < words.size() && at == 0;
                 ++w) {
                const QRectF &before = words.at(w - 1);
                const QRectF &after = words.at(w);
                const double blank = after.left() - before.right();
                const bool atEdge = std::abs(after.left() - gutterRight) <= tolerance;
                if (blank > 0 && before.right() <= gutterLeft + tolerance
                    && after.height() < before.height() - smallerHeight
                    && after.left() > gutterLeft + tolerance
                    && gutterRight - after.left() > 0.5 * after.height()
                    && gutterRight - after.left() <= maximumIndentHeights * after.height()
                    && blank > overfullBlankRatio * widestBlankBesides(words, w)
                    && (hiddenEdge(after.left())
                        || (before.right() >= gutterLeft - tolerance
                            && partsOnRowsApart(words, w)))) {
                    at = w;
                    continue;
                }
                if ((!atEdge && !rightIndent(after)) || before.left() >= gutterRight - tolerance
                    || blank <= -tolerance)
                    continue;
                // At the indent or a row apart, only a line overfull past its column's is cut.
                const bool overfull = before.right() > gutterLeft + tolerance;
                if (!atEdge && !overfull)
                    continue;
                // Short of that edge, a list's entry at its column's edge a row apart ("...
                // reported" over "Jones, R., ...").
                if (overfull
                    && (before.right() >= after.left() - tolerance
                        || (atEdge && blank > 0 && rightColumnHangs(after.height())))
                    && partsOnRowsApart(words, w)) {
                    at = w;
                    continue;
                }
                if (blank <= 0 || (atEdge && before.right() >= gutterRight - tolerance))
                    continue;
                // A line set in another size than the right column's line it was run into at
                // that column's edge (a title's line set larger, names set smaller, a little
                // overfull where the left column's other lines were all run into the right
                // one's): the blank is clearly wider than the line's own, though the right
                // line's justified blanks may be as wide.
                if (atEdge && std::abs(after.height() - before.height()) > smallerHeight
                    && blank > overfullBlankRatio * widestBlankBefore(words, w)) {
                    at = w;
                    continue;
                }
                if (blank > overfullBlankRatio * widestBlankBesides(words, w))
                    at = w;
            }
            // A left column's line of its measure overfull into the gutter past the middle, with
            // nothing of the right column run into it, ending short of that column's edge or
            // within a line's height past it ("... the effects reported" beside a cited entry's
            // indented line, "... under controlled" below the right column's end), is the left
            // column's: read across, it would cut the column's lines above it from those below.
            const bool overfullIntoGutter = twoColumns && fromColumnsEdge && !shortLine
                && !columnsMeet && box.right() < gutterRight + box.height();
            if (at == 0) {
                parts.append({ whole, overfullIntoGutter ? Column::Left : Column::Across });
            } else {
                parts.append({ { i, 0, at }, Column::Left });
                parts.append({ { i, at, words.size() - at }, Column::Right });
                *split = true;
            }
        }
    }
    return parts;
}

QRectF partBox(const QVector<QVector<QRectF>> &lines, const LinePart &part)
{
    QRectF box;
    for (qsizetype w = part.first; w < part.first + part.count; ++w)
        box |= lines.at(part.line).at(w);
    return box;
}

// Whether a line stands centred under the one over it, not flush left with it, as the lines of
// a name's block do; a paragraph's lines and a list's are flush left, or hang from its first.
bool centredUnder(const QRectF &box, const QRectF &over)
{
    constexpr double sameEdge = 0.5;
    constexpr double sameCentre = 1.0;
    return std::abs(box.center().x() - over.center().x()) <= sameCentre
        && std::abs(box.left() - over.left()) > sameEdge;
}

// Blocks side by side above a page's two columns (authors' names, each with its affiliation or
// grade lines below) stand in rows; a layout pass may give a row's blocks out of order, or one
// of them after lines below the row, even after the first column's text. A block is its first
// line, one with no line over it within half a line but a title or a line over two blocks, and
// the lines that follow it in the order each under the one before. A block's first line and a
// line before it in the order are of one row when both are narrow (less than two fifths of all
// lines' extent, three fifths for a line of a block of centred lines, which may reach across
// the middle), stand side by side, end on one baseline and have about one height. A block
// goes right after the block of the row that stands nearest left of it, or before the first
// block of its row that stands right of it, when a block of its row right of it or a line
// below the whole row comes between. Only rows above the columns' text move: lines of the
// columns' width, which paragraphs and lists are set in, start below them, and below the
// title. True when a block moved.
bool readRowsOfBlocksInOrder(const QVector<ColumnPart> &parts, const QVector<QRectF> &boxes,
    const QVector<qsizetype> &above, QVector<qsizetype> *order)
{
    double left = 0;
    double right = 0;
    if (!horizontalExtent(boxes, &left, &right))
        return false;
    const double extent = right - left;
    // The columns' text starts at the first line of a column's width below the first wide line
    // across both columns (a title): a running head in one column stands above the title and
    // the names. On a page with no such line, at its first line of a column's width.
    double acrossTop = std::numeric_limits<double>::max();
    for (qsizetype k = 0; k < parts.size(); ++k) {
        if (parts.at(k).column == Column::Across && !boxes.at(k).isNull()
            && boxes.at(k).width() >= 0.4 * extent)
            acrossTop = std::min(acrossTop, boxes.at(k).top());
    }
    // A line of the text is as wide as a column. An address under a name may be as wide, but
    // the lines of a name's block stand centred, each under the one before.
    QVector<bool> inCentredBlock(parts.size(), false);
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const qsizetype a = above.at(k);
        if (a >= 0 && centredUnder(boxes.at(k), boxes.at(a))) {
            inCentredBlock[k] = true;
            inCentredBlock[a] = true;
        }
    }
    // How many lines stand right under each. A block's first line may stand right under a line
    // of no block of the row: a title across both columns, or a line over two blocks (a
    // title's short last line over two names), which is over the first lines of both.
    QVector<int> under(parts.size(), 0);
    for (const qsizetype a : above) {
        if (a >= 0)
            ++under[a];
    }
    // A name's e-mail address, set smaller and centred right below its block's last line, which
    // the layout gives before it, stands a little more than half its own height below that
    // line: it ends the block and, as wide as a column, is no line of the text. The lines of
    // an address set in that size stand as far apart, each centred under the one before: the
    // first of them ends no block.
    const auto centredBelow = [&](qsizetype k, qsizetype over, double mostGap) {
        const QRectF &box = boxes.at(k);
        const QRectF &overBox = boxes.at(over);
        const double gap = box.top() - overBox.bottom();
        return above.at(k) < 0 && !box.isNull() && !overBox.isNull() && gap >= 0
            && gap <= mostGap * box.height() && centredUnder(box, overBox);
    };
    QVector<bool> endsBlock(parts.size(), false);
    for (qsizetype k = 1; k < parts.size(); ++k) {
        const double height = boxes.at(k).height();
        const double overHeight = boxes.at(k - 1).height();
        const bool linesBelow = k + 1 < parts.size()
            && std::abs(boxes.at(k + 1).height() - height) <= 0.05 * height
            && centredBelow(k + 1, k, 1.0);
        if (under.at(k) == 0 && height <= 0.95 * overHeight && height >= 0.7 * overHeight
            && centredBelow(k, k - 1, 0.8) && !linesBelow) {
            endsBlock[k] = true;
            inCentredBlock[k] = true;
            inCentredBlock[k - 1] = true;
        }
    }
    // A line of the page's head set in one column (a conference's dates and place) stands
    // above every block of centred lines, with no line of a paragraph right under it: it is no
    // line of the text.
    double centredTop = std::numeric_limits<double>::max();
    for (qsizetype k = 0; k < parts.size(); ++k) {
        if (inCentredBlock.at(k))
            centredTop = std::min(centredTop, boxes.at(k).top());
    }
    // An address set smaller and centred right below the last line of a narrow block of two
    // lines at least, a little more than half its height below it (an institution under the
    // last of a block's names), is no line of the text either, though as wide as a column's:
    // the layout may give it after lines of the block beside, so that it follows no line of
    // its own block. The wide lines are asked from the top down until the text's first, so
    // that a page of text asks for one line; at worst each line is held against every other.
    const auto addressBelowBlock = [&](qsizetype k) {
        const QRectF &box = boxes.at(k);
        for (qsizetype j = 0; j < parts.size(); ++j) {
            const QRectF &over = boxes.at(j);
            const double gap = box.top() - over.bottom();
            if (j != k && !over.isNull() && under.at(j) == 0 && above.at(j) >= 0
                && over.width() < 0.4 * extent && box.height() < over.height() && gap >= 0
                && gap <= 0.8 * over.height() && centredUnder(box, over))
                return true;
        }
        return false;
    };
    QVector<qsizetype> wideLines;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const QRectF &box = boxes.at(k);
        if (parts.at(k).column == Column::Across || box.isNull() || box.width() < 0.35 * extent
            || inCentredBlock.at(k)
            || (under.at(k) == 0 && centredTop < std::numeric_limits<double>::max()
                && box.bottom() < centredTop))
            continue;
        wideLines.append(k);
    }
    std::stable_sort(wideLines.begin(), wideLines.end(),
        [&boxes](qsizetype a, qsizetype b) { return boxes.at(a).top() < boxes.at(b).top(); });
    double columnsTop = std::numeric_limits<double>::max();
    double firstWideTop = std::numeric_limits<double>::max();
    for (const qsizetype k : std::as_const(wideLines)) {
        if (addressBelowBlock(k))
            continue;
        const QRectF &box = boxes.at(k);
        firstWideTop = std::min(firstWideTop, box.top());
        if (box.top() > acrossTop) {
            columnsTop = box.top();
            break;
        }
    }
    if (columnsTop == std::numeric_limits<double>::max())
        columnsTop = firstWideTop;
    // A page of one column: its text starts at the first wide line below the title that is
    // no centred line of a block (an abstract).
    for (qsizetype k = 0; k < parts.size() && columnsTop == std::numeric_limits<double>::max();
         ++k) {
        const QRectF &box = boxes.at(k);
        if (parts.at(k).column == Column::Across && !box.isNull() && box.width() >= 0.4 * extent
            && box.top() > acrossTop && !inCentredBlock.at(k))
            columnsTop = box.top();
    }
    if (columnsTop == std::numeric_limits<double>::max())
        return false;
    // A line centred over or under the next or last line of its block may be wider, up to
    // across the middle (two names joined by "and" over a short address).
    const auto inRowAboveColumns = [&](qsizetype k) {
        const QRectF &box = boxes.at(k);
        return !box.isNull() && box.bottom() < columnsTop
            && (box.width() < 0.4 * extent || (inCentredBlock.at(k) && box.width() < 0.6 * extent));
    };
    const auto sameRow = [&](qsizetype a, qsizetype b) {
        const QRectF &boxA = boxes.at(a);
        const QRectF &boxB = boxes.at(b);
        const double low = std::min(boxA.height(), boxB.height());
        const double high = std::max(boxA.height(), boxB.height());
        return (boxA.right() <= boxB.left() || boxB.right() <= boxA.left())
            && std::abs(boxA.bottom() - boxB.bottom()) <= 0.2 * low && high <= 1.5 * low;
    };
    const auto startsBlock = [&](qsizetype k) {
        const qsizetype a = above.at(k);
        return a < 0 || (parts.at(a).column == Column::Across && !inRowAboveColumns(a))
            || under.at(a) > 1;
    };
    // The end of the block that starts at position at: the position after its last line.
    const auto blockEnd = [&](qsizetype at) {
        qsizetype end = at + 1;
        while (end < order->size()
            && (above.at(order->at(end)) == order->at(end - 1)
                || (endsBlock.at(order->at(end)) && order->at(end) == order->at(end - 1) + 1))
            && boxes.at(order->at(end)).bottom() < columnsTop)
            ++end;
        return end;
    };
    const auto blockBottom = [&](qsizetype at, qsizetype end) {
        double bottom = std::numeric_limits<double>::lowest();
        for (qsizetype i = at; i < end; ++i)
            bottom = std::max(bottom, boxes.at(order->at(i)).bottom());
        return bottom;
    };

    bool moved = false;
    for (qsizetype at = 1; at < order->size(); ++at) {
        const qsizetype k = order->at(at);
        if (!startsBlock(k) || !inRowAboveColumns(k))
            continue;
        const QRectF &box = boxes.at(k);
        qsizetype end = blockEnd(at);
        double rowBottom = blockBottom(at, end);
        double othersBottom = std::numeric_limits<double>::lowest();
        qsizetype nearestLeft = -1;
        qsizetype firstRight = -1;
        for (qsizetype i = 0; i < at; ++i) {
            const qsizetype j = order->at(i);
            if (!startsBlock(j) || !inRowAboveColumns(j) || !sameRow(j, k))
                continue;
            othersBottom = std::max(othersBottom, blockBottom(i, blockEnd(i)));
            rowBottom = std::max(rowBottom, othersBottom);
            if (boxes.at(j).right() <= box.left()) {
                if (nearestLeft < 0 || boxes.at(j).right() > boxes.at(order->at(nearestLeft)).right())
                    nearestLeft = i;
            } else if (firstRight < 0) {
                firstRight = i;
            }
        }
        if (nearestLeft < 0 && firstRight < 0)
            continue;
        const qsizetype to = nearestLeft >= 0 ? blockEnd(nearestLeft) : firstRight;
        bool late = to < at && nearestLeft < 0;
        for (qsizetype i = to; i < at && !late; ++i) {
            const qsizetype j = order->at(i);
            late = boxes.at(j).top() > rowBottom
                || (startsBlock(j) && inRowAboveColumns(j) && sameRow(j, k)
                    && boxes.at(j).left() >= box.right());
        }
        if (!late)
            continue;
        // A column of a grid of blocks, given whole after the other columns' rows, goes on
        // below the row into the next one: only its block of this row moves; from the line
        // beside the next row's names on, the rest stays where it was given, after that row's
        // blocks. Where the text comes between, the column moves whole.
        const bool rowsBetween = std::all_of(order->cbegin() + to, order->cbegin() + at,
            [&](qsizetype j) { return inRowAboveColumns(j); });
        for (qsizetype i = at + 1; i < end && rowsBetween; ++i) {
            const qsizetype line = order->at(i);
            if (boxes.at(line).top() <= othersBottom)
                continue;
            if (std::any_of(order->cbegin() + to, order->cbegin() + at,
                    [&](qsizetype j) { return sameRow(j, line); }))
                end = i;
            break;
        }
        const QVector<qsizetype> block = order->mid(at, end - at);
        order->remove(at, end - at);
        for (qsizetype i = 0; i < block.size(); ++i)
            order->insert(to + i, block.at(i));
        moved = true;
        at = end - 1;
    }
    // A line set smaller right below a block's last line, centred under it (a name's e-mail
    // address), but given after the row's blocks beside it, goes on after its block. The gap
    // over it is a little more than half its own height, but less than the line's over it. The
    // block is one of a row, narrow, of two lines at least: a title's last line, as wide as the
    // names below it, is none.
    for (qsizetype at = 2; at < order->size(); ++at) {
        const qsizetype k = order->at(at);
        const QRectF &box = boxes.at(k);
        if (above.at(k) >= 0 || !inRowAboveColumns(k))
            continue;
        qsizetype last = -1;
        for (qsizetype i = at - 2; i >= 0 && last < 0; --i) {
            const qsizetype j = order->at(i);
            const QRectF &over = boxes.at(j);
            if (over.isNull() || over.top() >= box.top())
                break;
            const double gap = box.top() - over.bottom();
            if (under.at(j) == 0 && above.at(j) >= 0 && inRowAboveColumns(j)
                && over.width() < 0.4 * extent && box.height() < over.height()
                && gap >= 0 && gap <= 0.8 * over.height() && centredUnder(box, over))
                last = i;
        }
        if (last < 0)
            continue;
        order->remove(at);
        order->insert(last + 1, k);
        moved = true;
    }
    return moved;
}

// A page whose every line stands in one of two columns (a journal's cover sheet: the title,
// the names and the notes in blocks down each column, no line across both) may be given by
// the layout block by block across the columns, a block of the one column, then one of the
// other beside it, and so on down the page. When the order changes column three times or more,
// a later block stands beside the other column's block given before it, no band of white space
// across both columns, wider than the gutter, parts the page into rows that each hold lines of
// both columns (two columns above a figure and two below it, read as the layout gives them) and
// the columns' top lines are no running head over each, the left column is read before the
// right one, each in the order given. Each column holds four lines at least. True when a part
// moved.
bool readWholeColumnsInOrder(
    const QVector<ColumnPart> &parts, const QVector<QRectF> &boxes, QVector<qsizetype> *order)
{
    constexpr int minimumChanges = 3;
    constexpr qsizetype minimumColumnLines = 4;
    double gutterLeft = std::numeric_limits<double>::lowest();
    double gutterRight = std::numeric_limits<double>::max();
    qsizetype leftLines = 0;
    qsizetype rightLines = 0;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const QRectF &box = boxes.at(k);
        if (parts.at(k).column == Column::Across || box.isNull())
            return false;
        if (parts.at(k).column == Column::Left) {
            gutterLeft = std::max(gutterLeft, box.right());
            ++leftLines;
        } else {
            gutterRight = std::min(gutterRight, box.left());
            ++rightLines;
        }
    }
    if (leftLines < minimumColumnLines || rightLines < minimumColumnLines)
        return false;
    // The runs of parts of one column in the order given, each with its extent down the page.
    struct Run
    {
        Column column;
        double top;
        double bottom;
    };
    QVector<Run> runs;
    for (const qsizetype k : std::as_const(*order)) {
        const QRectF &box = boxes.at(k);
        if (!runs.isEmpty() && runs.last().column == parts.at(k).column) {
            runs.last().top = std::min(runs.last().top, box.top());
            runs.last().bottom = std::max(runs.last().bottom, box.bottom());
        } else {
            runs.append({ parts.at(k).column, box.top(), box.bottom() });
        }
    }
    if (runs.size() <= minimumChanges)
        return false;
    // A column's first run may stand above the other one's text (a running head in each
    // column over the text given column by column); a later run goes on beside a run of the
    // other column given before it.
    bool interleaved = false;
    for (qsizetype r = 2; r < runs.size() && !interleaved; ++r)
        interleaved = runs.at(r).top < runs.at(r - 1).bottom;
    if (!interleaved)
        return false;
    // The bands of white space across both columns: the parts from the top down, each band
    // between the lowest bottom above it and the next top.
    QVector<qsizetype> byTop(parts.size());
    std::iota(byTop.begin(), byTop.end(), 0);
    std::stable_sort(byTop.begin(), byTop.end(),
        [&boxes](qsizetype a, qsizetype b) { return boxes.at(a).top() < boxes.at(b).top(); });
    const double gutter = gutterRight - gutterLeft;
    double bottom = std::numeric_limits<double>::lowest();
    qsizetype leftAbove = 0;
    qsizetype rightAbove = 0;
    for (const qsizetype k : std::as_const(byTop)) {
        const QRectF &box = boxes.at(k);
        if (leftAbove > 0 && rightAbove > 0 && leftAbove < leftLines && rightAbove < rightLines
            && box.top() - bottom > gutter)
            return false;
        bottom = std::max(bottom, box.bottom());
        ++(parts.at(k).column == Column::Left ? leftAbove : rightAbove);
    }
    // A running head over each column, the top lines of both on one baseline in one size: the
    // text below is given column by column.
    qsizetype topLeft = -1;
    qsizetype topRight = -1;
    for (const qsizetype k : std::as_const(byTop)) {
        qsizetype &top = parts.at(k).column == Column::Left ? topLeft : topRight;
        if (top < 0)
            top = k;
    }
    const QRectF &headLeft = boxes.at(topLeft);
    const QRectF &headRight = boxes.at(topRight);
    const double low = std::min(headLeft.height(), headRight.height());
    if (std::abs(headLeft.bottom() - headRight.bottom()) <= 0.2 * low
        && std::max(headLeft.height(), headRight.height()) <= 1.05 * low)
        return false;
    const QVector<qsizetype> before = *order;
    std::stable_partition(order->begin(), order->end(),
        [&parts](qsizetype k) { return parts.at(k).column == Column::Left; });
    return *order != before;
}

// Names set in rows below a title, a few to a row and each row centred ("Jane Doe *   John
// Smith"), may be given by the layout by where they stand across the page, a name of the next
// row before the rest of the row above. A run of such lines in the order (narrow, or a long
// name of a list set flush left as below; of one height, two words or more, on rows no farther
// apart than two and a half lines) that goes back up the page, or back left along a row, is
// read row by row, each row from left to right, when a row holds two lines or more that stand
// apart and no row's lines each stand right under one of the row above, aligned with it as the
// lines of authors' blocks side by side are (each address under its name), where either row
// holds two lines or more. True when a part moved.
bool readRowsOfNamesInOrder(
    const QVector<QRectF> &boxes, const QVector<qsizetype> &wordCounts, QVector<qsizetype> *order)
{
    double left = 0;
    double right = 0;
    if (!horizontalExtent(boxes, &left, &right))
        return false;
    const double extent = right - left;
    constexpr double narrow = 0.4;
    constexpr double rowsApart = 2.5;
    constexpr double sameRow = 0.2;
    constexpr double aligned = 2.0;
    // Names of a list set on one line stand no farther apart than this many heights.
    constexpr double listGap = 3.0;
    // A name's raised marks make its box higher than one without them.
    constexpr double sameHeight = 0.4;
    const auto ofHeight = [&](qsizetype k, qsizetype first) {
        const QRectF &box = boxes.at(k);
        const QRectF &start = boxes.at(first);
        return !box.isNull() && wordCounts.at(k) >= 2
            && std::abs(box.height() - start.height()) <= sameHeight * start.height();
    };
    const auto isNarrow = [&](qsizetype k) { return boxes.at(k).width() < narrow * extent; };
    // A list of long names set flush left holds wider lines: a line with a narrow name beside
    // it on its baseline, a few blanks apart (the row's first name, "JANE Q. DOE-SMITH 1     JOHN
    // ROE 2"), or a line set flush left under the first line that the next line goes back up
    // from (the wrapped row's name, given before the rest of the row above it).
    constexpr double wideName = 0.6;
    // Looked up by their bottoms, so that a page of many lines is not read once for each line.
    QVector<qsizetype> byBottom;
    const auto hasNameBeside = [&](qsizetype k) {
        if (byBottom.isEmpty()) {
            for (qsizetype j = 0; j < boxes.size(); ++j) {
                if (!boxes.at(j).isNull())
                    byBottom.append(j);
            }
            std::stable_sort(byBottom.begin(), byBottom.end(), [&boxes](qsizetype a, qsizetype b) {
                return boxes.at(a).bottom() < boxes.at(b).bottom();
            });
        }
        const QRectF &box = boxes.at(k);
        const double low = box.bottom() - sameRow * box.height();
        const auto from = std::lower_bound(byBottom.cbegin(), byBottom.cend(), low,
            [&boxes](qsizetype j, double y) { return boxes.at(j).bottom() < y; });
        for (auto it = from; it != byBottom.cend(); ++it) {
            const qsizetype j = *it;
            const QRectF &other = boxes.at(j);
            if (other.bottom() > box.bottom() + sameRow * box.height())
                break;
            if (j == k || !ofHeight(j, k) || !isNarrow(j))
                continue;
            const double gap = std::max(other.left() - box.right(), box.left() - other.right());
            if (gap > 0 && gap <= listGap * box.height())
                return true;
        }
        return false;
    };
    const auto fitsAt = [&](qsizetype at, qsizetype first) {
        const qsizetype k = order->at(at);
        if (!ofHeight(k, first))
            return false;
        if (isNarrow(k))
            return true;
        const QRectF &box = boxes.at(k);
        if (box.width() >= wideName * extent)
            return false;
        if (hasNameBeside(k))
            return true;
        if (at + 1 >= order->size() || k == first
            || std::abs(box.left() - boxes.at(first).left()) > aligned)
            return false;
        const qsizetype next = order->at(at + 1);
        return ofHeight(next, first) && isNarrow(next)
            && boxes.at(next).bottom() < box.bottom() - sameRow * box.height();
    };
    bool moved = false;
    qsizetype at = 0;
    while (at < order->size()) {
        const qsizetype first = order->at(at);
        if (!fitsAt(at, first)) {
            ++at;
            continue;
        }
        const double height = boxes.at(first).height();
        double top = boxes.at(first).bottom();
        double bottom = top;
        qsizetype end = at + 1;
        for (; end < order->size(); ++end) {
            const qsizetype k = order->at(end);
            const double base = boxes.at(k).bottom();
            if (!fitsAt(end, first) || base < top - rowsApart * height
                || base > bottom + rowsApart * height)
                break;
            top = std::min(top, base);
            bottom = std::max(bottom, base);
        }
        QVector<qsizetype> run = order->mid(at, end - at);
        // Back up the page, or back along a row: a line of the row left of the one before it.
        bool backUp = false;
        for (qsizetype i = 1; i < run.size() && !backUp; ++i) {
            const QRectF &box = boxes.at(run.at(i));
            const QRectF &before = boxes.at(run.at(i - 1));
            backUp = box.bottom() < before.bottom() - sameRow * height
                || (box.bottom() <= before.bottom() + sameRow * height
                    && box.right() <= before.left());
        }
        if (!backUp) {
            at = end;
            continue;
        }
        // The rows from the top down, each line's row the first one whose baseline it shares.
        std::stable_sort(run.begin(), run.end(), [&boxes](qsizetype a, qsizetype b) {
            return boxes.at(a).bottom() < boxes.at(b).bottom();
        });
        QVector<QVector<qsizetype>> rows;
        for (const qsizetype k : std::as_const(run)) {
            if (rows.isEmpty()
                || boxes.at(k).bottom() - boxes.at(rows.last().first()).bottom() > sameRow * height)
                rows.append(QVector<qsizetype>());
            rows.last().append(k);
        }
        bool sideBySide = false;
        bool apart = rows.size() > 1;
        for (qsizetype r = 0; r < rows.size() && apart; ++r) {
            QVector<qsizetype> &row = rows[r];
            std::stable_sort(row.begin(), row.end(), [&boxes](qsizetype a, qsizetype b) {
                return boxes.at(a).left() < boxes.at(b).left();
            });
            sideBySide = sideBySide || row.size() > 1;
            for (qsizetype i = 1; i < row.size() && apart; ++i)
                apart = boxes.at(row.at(i)).left() > boxes.at(row.at(i - 1)).right();
            // Blocks stand in rows of their lines, each line of a row right under one of the
            // row above (no more than half a line below it), aligned with it. A row's one line
            // centred under the one line of the row above (the date under the last row's one
            // name) is read after it either way.
            const auto alignedUnder = [&](qsizetype k) {
                const QRectF &box = boxes.at(k);
                return std::any_of(
                    rows.at(r - 1).cbegin(), rows.at(r - 1).cend(), [&](qsizetype j) {
                        const QRectF &over = boxes.at(j);
                        return box.top() - over.bottom()
                            <= 0.5 * std::min(box.height(), over.height())
                            && (std::abs(box.left() - over.left()) <= aligned
                                || std::abs(box.center().x() - over.center().x()) <= aligned);
                    });
            };
            // A row's one line flush left under the first of a row of several a few blanks
            // apart, not centred under it, is the next row's first name, as a list of names set
            // flush left wraps: a block's address stands under its own name, beside the others'
            // addresses, and blocks stand wider apart.
            const auto wrappedName = [&]() {
                const QVector<qsizetype> &over = rows.at(r - 1);
                if (r == 0 || row.size() != 1 || over.size() < 2)
                    return false;
                for (qsizetype i = 1; i < over.size(); ++i) {
                    if (boxes.at(over.at(i)).left() - boxes.at(over.at(i - 1)).right()
                        > listGap * height)
                        return false;
                }
                const QRectF &box = boxes.at(row.first());
                const QRectF &first = boxes.at(over.first());
                if (std::abs(box.left() - first.left()) <= aligned
                    && std::abs(box.center().x() - first.center().x()) > aligned)
                    return true;
                // Or centred under the middle one of an odd number of names, as a centred list
                // wraps.
                return over.size() % 2 == 1
                    && std::abs(box.center().x() - boxes.at(over.at(over.size() / 2)).center().x())
                    <= aligned;
            };
            // A line that reaches under two lines of the row above ("P. W. LO RUSSO" under
            // "S.-Y. PARK" and "J. IYER") is no block's: blocks side by side keep their lines
            // within their own width, where a list of names wrapped flush left does not.
            const auto underTwo = [&](qsizetype k) {
                const QRectF &box = boxes.at(k);
                return std::count_if(rows.at(r - 1).cbegin(), rows.at(r - 1).cend(),
                           [&](qsizetype j) {
                               const QRectF &over = boxes.at(j);
                               return std::max(box.left(), over.left())
                                   < std::min(box.right(), over.right());
                           })
                    >= 2;
            };
            if (r > 0 && (row.size() > 1 || rows.at(r - 1).size() > 1) && !wrappedName()
                && std::all_of(row.cbegin(), row.cend(), alignedUnder)
                && std::none_of(row.cbegin(), row.cend(), underTwo))
                apart = false;
        }
        if (sideBySide && apart) {
            QVector<qsizetype> byRows;
            for (const QVector<qsizetype> &row : std::as_const(rows))
                byRows += row;
            if (byRows != order->mid(at, end - at)) {
                std::copy(byRows.cbegin(), byRows.cend(), order->begin() + at);
                moved = true;
            }
        }
        at = end;
    }
    return moved;
}

// A part of one column that the layout gives after lines of that column below it, though it
// stands right between two parts of the column that the order gives one after the other (the
// first name of a letter's front matter, between the title and the name's affiliation, given
// after the column's text), goes right before the lower of the two: wholly below the upper one
// and above the lower one, within one and a half of its heights of each, and across the width
// of both. The lines given right after it that stand right below one another under it (a name
// broken over two lines) go with it where they fit there together. True when a part moved.
bool readPartsBetweenTheirLinesInOrder(
    const QVector<ColumnPart> &parts, const QVector<QRectF> &boxes, QVector<qsizetype> *order)
{
    constexpr double tolerance = 0.25;
    constexpr double maximumGap = 1.5;
    const auto across = [](const QRectF &a, const QRectF &b) {
        return std::max(a.left(), b.left()) < std::min(a.right(), b.right());
    };
    // The part stands far from its place in the order: the column's lines given before it go
    // on below the lower one, three at least, as a column's text does, not as the next row of
    // blocks side by side that the layout gives row by row.
    constexpr int minimumLinesBelow = 3;
    const auto givenAfterLinesBelow = [&](qsizetype p, Column column, const QRectF &lower) {
        int below = 0;
        for (qsizetype q = 0; q < p && below < minimumLinesBelow; ++q) {
            const qsizetype j = order->at(q);
            if (parts.at(j).column == column && !boxes.at(j).isNull()
                && boxes.at(j).top() >= lower.bottom())
                ++below;
        }
        return below >= minimumLinesBelow;
    };
    // Where the lines given next stand right below one another under the part (a name broken
    // over two lines), they go with it; where the run does not fit between two parts, the part
    // alone is placed.
    const auto runEnd = [&](qsizetype p, Column column) {
        qsizetype end = p + 1;
        while (end < order->size()) {
            const qsizetype j = order->at(end);
            const QRectF &over = boxes.at(order->at(end - 1));
            const QRectF &box = boxes.at(j);
            const double height = over.height();
            if (parts.at(j).column != column || box.isNull()
                || box.top() < over.bottom() - tolerance * height
                || box.top() - over.bottom() > maximumGap * height || !across(box, over))
                break;
            ++end;
        }
        return end;
    };
    bool moved = false;
    for (qsizetype p = 0; p < order->size(); ++p) {
        const qsizetype k = order->at(p);
        const Column column = parts.at(k).column;
        if (column == Column::Across || boxes.at(k).isNull())
            continue;
        const double height = boxes.at(k).height();
        const qsizetype end = runEnd(p, column);
        QRectF run;
        for (qsizetype r = p; r < end; ++r)
            run |= boxes.at(order->at(r));
        const auto fitsBetween = [&](const QRectF &box, const QRectF &upper, const QRectF &lower) {
            return upper.bottom() <= box.top() + tolerance * height
                && box.bottom() <= lower.top() + tolerance * height
                && box.top() - upper.bottom() <= maximumGap * height
                && lower.top() - box.bottom() <= maximumGap * height && across(box, upper)
                && across(box, lower);
        };
        qsizetype previous = -1; // where the column's last part before q stands in the order
        for (qsizetype q = 0; q < p; ++q) {
            const qsizetype j = order->at(q);
            if (parts.at(j).column != column || boxes.at(j).isNull())
                continue;
            if (previous >= 0) {
                const QRectF &upper = boxes.at(order->at(previous));
                const QRectF &lower = boxes.at(j);
                const qsizetype taken = end > p + 1 && fitsBetween(run, upper, lower) ? end - p
                    : fitsBetween(boxes.at(k), upper, lower)                          ? 1
                                                                                      : 0;
                // Looked at only where the part fits: it walks the order given before it.
                if (taken > 0 && givenAfterLinesBelow(p, column, lower)) {
                    const QVector<qsizetype> moving = order->mid(p, taken);
                    order->remove(p, taken);
                    for (qsizetype m = 0; m < taken; ++m)
                        order->insert(q + m, moving.at(m));
                    moved = true;
                    break;
                }
            }
            previous = q;
        }
    }
    return moved;
}

// The lines atop one column that the layout gives after that column's text (a letter's title
// over the names in its first column, given after the column's paragraphs), one right below the
// other, go right before the column's first part in the order, where the last of them stands
// right above that part: wholly above it, within one and a half of its heights, across its
// width. That part must be the top of its column's parts given before the lines, three of which
// at least stand below it, as a column's text does. Where the layout gave nothing but the right
// column's lines (three at least) before the left column's, the left column's lines, its head
// now first, go before them. True when lines moved.
bool readColumnHeadsInOrder(
    const QVector<ColumnPart> &parts, const QVector<QRectF> &boxes, QVector<qsizetype> *order)
{
    constexpr double tolerance = 0.25;
    constexpr double maximumGap = 1.5;
    constexpr int minimumLinesBelow = 3;
    const auto across = [](const QRectF &a, const QRectF &b) {
        return std::max(a.left(), b.left()) < std::min(a.right(), b.right());
    };
    const auto rightAbove = [&](const QRectF &upper, const QRectF &lower) {
        const double height = upper.height();
        return upper.bottom() <= lower.top() + tolerance * height
            && lower.top() - upper.bottom() <= maximumGap * height && across(upper, lower);
    };
    bool moved = false;
    for (qsizetype p = 1; p < order->size(); ++p) {
        const qsizetype k = order->at(p);
        const Column column = parts.at(k).column;
        if (column == Column::Across || boxes.at(k).isNull())
            continue;
        // The run goes on below this line: it is moved from its last line.
        if (p + 1 < order->size() && parts.at(order->at(p + 1)).column == column
            && !boxes.at(order->at(p + 1)).isNull()
            && rightAbove(boxes.at(k), boxes.at(order->at(p + 1))))
            continue;
        // The lines right above one another that end at this one, given one after the other.
        qsizetype start = p;
        while (start > 0) {
            const qsizetype j = order->at(start - 1);
            if (parts.at(j).column != column || boxes.at(j).isNull()
                || !rightAbove(boxes.at(j), boxes.at(order->at(start))))
                break;
            --start;
        }
        // The column's first part in the order before them, and whether it is the top of the
        // column's parts given before them.
        qsizetype first = -1;
        int below = 0;
        bool top = true;
        for (qsizetype q = 0; q < start && top; ++q) {
            const qsizetype j = order->at(q);
            if (parts.at(j).column != column || boxes.at(j).isNull())
                continue;
            if (first < 0) {
                first = q;
                continue;
            }
            const QRectF &firstBox = boxes.at(order->at(first));
            top = boxes.at(j).top() >= firstBox.top();
            if (boxes.at(j).top() >= firstBox.bottom())
                ++below;
        }
        if (first < 0 || !top || below < minimumLinesBelow
            || !rightAbove(boxes.at(k), boxes.at(order->at(first))))
            continue;
        const QVector<qsizetype> moving = order->mid(start, p + 1 - start);
        order->remove(start, p + 1 - start);
        for (qsizetype m = 0; m < moving.size(); ++m)
            order->insert(first + m, moving.at(m));
        // The right column given before the left one's lines, now one run from its head down:
        // that run is read first.
        if (column == Column::Left && first >= minimumLinesBelow) {
            bool rightBefore = true;
            for (qsizetype q = 0; q < first && rightBefore; ++q)
                rightBefore = parts.at(order->at(q)).column == Column::Right;
            qsizetype end = first;
            while (end < order->size() && parts.at(order->at(end)).column == Column::Left)
                ++end;
            if (rightBefore)
                std::rotate(order->begin(), order->begin() + first, order->begin() + end);
        }
        moved = true;
    }
    return moved;
}

// A title's first line justified to the measure, its widest blank over the middle of the page,
// that the layout cut there and gave as a line of each column, the title's next line, flush
// left under the first, given between them: both lines are in one size, a fourth taller than
// the page's usual line or more, the right half ends at the measure, the next line leaves the
// right half's place free, and what follows the right half starts below both lines, under the
// left half (the names below the title). Two columns of text in the page's usual size, or
// headings with their columns' text under them, never read so.
bool titleLineHalves(const QRectF &rest, const QRectF &below, const QRectF &tail, double right,
    double usualHeight, const QRectF &next)
{
    constexpr double aligned = 2.0;
    constexpr double sameHeight = 0.1;
    constexpr double larger = 1.25;
    const double height = rest.height();
    return !next.isNull() && height >= larger * usualHeight
        && std::abs(below.left() - rest.left()) <= aligned && below.right() < tail.left()
        && std::abs(below.height() - height) <= sameHeight * height
        && std::abs(tail.right() - right) <= aligned && next.top() >= below.bottom()
        && next.left() < rest.right();
}

// A line's last words set a few blanks apart from the rest (a list of names justified to the
// measure: "..., Chia-Hsuan B. Tsai 5,2      and H." over "C. Korhonen 4,5"), which the layout
// gives as a line of their own after the line below, go right after the rest of their line:
// a short part on that line's baseline, of its height, right of it within three heights, given
// right after the line that follows the rest, which stands below it within two and a half
// lines. The part after them may not stand right under them, flush with them, as a column's
// next line would, or centred under them, as the next line of a name's block (a name wrapped
// below it); nor may the rest stand in the other column. True when a part moved.
// A title's halves as titleLineHalves finds them stand in both columns, and may be of any width.
bool readRowTailsInOrder(
    const QVector<ColumnPart> &parts, const QVector<QRectF> &boxes, QVector<qsizetype> *order)
{
    double left = 0;
    double right = 0;
    if (!horizontalExtent(boxes, &left, &right))
        return false;
    constexpr double narrow = 0.4;
    constexpr double sameRow = 0.2;
    constexpr double sameHeight = 0.4;
    constexpr double tailGap = 3.0;
    constexpr double rowsApart = 2.5;
    constexpr double aligned = 2.0;
    QVector<double> heights;
    heights.reserve(boxes.size());
    for (const QRectF &box : boxes) {
        if (!box.isNull())
            heights.append(box.height());
    }
    if (heights.isEmpty())
        return false;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const double usualHeight = heights.at(heights.size() / 2);
    bool moved = false;
    for (qsizetype at = 2; at < order->size(); ++at) {
        const qsizetype rest = order->at(at - 2);
        const qsizetype below = order->at(at - 1);
        const qsizetype tail = order->at(at);
        const QRectF &restBox = boxes.at(rest);
        const QRectF &belowBox = boxes.at(below);
        const QRectF &tailBox = boxes.at(tail);
        if (restBox.isNull() || belowBox.isNull() || tailBox.isNull())
            continue;
        const double height = restBox.height();
        const double gap = tailBox.left() - restBox.right();
        const Column restColumn = parts.at(rest).column;
        const bool titleHalves = restColumn == Column::Left
            && parts.at(tail).column == Column::Right && at + 1 < order->size()
            && titleLineHalves(
                restBox, belowBox, tailBox, right, usualHeight, boxes.at(order->at(at + 1)));
        if (restColumn != Column::Across && restColumn != parts.at(tail).column && !titleHalves)
            continue;
        if ((tailBox.width() >= narrow * (right - left) && !titleHalves) || gap <= 0
            || gap > tailGap * height
            || std::abs(tailBox.bottom() - restBox.bottom()) > sameRow * height
            || std::abs(tailBox.height() - height) > sameHeight * height
            || belowBox.bottom() <= restBox.bottom() + sameRow * height
            || belowBox.bottom() > restBox.bottom() + rowsApart * height)
            continue;
        if (at + 1 < order->size()) {
            const QRectF &after = boxes.at(order->at(at + 1));
            if (!after.isNull() && after.top() >= tailBox.bottom() - sameRow * height
                && after.top() <= tailBox.bottom() + height
                && (std::abs(after.left() - tailBox.left()) <= aligned
                    || std::abs(after.center().x() - tailBox.center().x()) <= aligned))
                continue;
        }
        std::swap((*order)[at - 1], (*order)[at]);
        moved = true;
    }
    return moved;
}

} // namespace

QVector<LinePart> PageSegmenter::linesByColumn(const QVector<QVector<QRectF>> &lines)
{
    bool split = false;
    const QVector<ColumnPart> parts = columnParts(lines, &split);
    const qsizetype count = parts.size();
    QVector<QRectF> boxes(count);
    for (qsizetype k = 0; k < count; ++k)
        boxes[k] = partBox(lines, parts.at(k).part);
    const auto overlapping = [](const QRectF &a, const QRectF &b) {
        const double overlap = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
        return overlap > 0.5 * std::min(a.width(), b.width());
    };
    // The part each part goes on from: the nearest one over it in its column, no farther than
    // half a line above it, as the lines of a paragraph or of an author's block stand.
    // Only parts whose bottom stands within a line of a part's top can be over it: they are
    // looked up by their bottoms, so that a page of many thousand lines is not read once for
    // each of its lines.
    QVector<qsizetype> byBottom;
    byBottom.reserve(count);
    for (qsizetype k = 0; k < count; ++k) {
        if (!boxes.at(k).isNull())
            byBottom.append(k);
    }
    std::stable_sort(byBottom.begin(), byBottom.end(),
        [&boxes](qsizetype a, qsizetype b) { return boxes.at(a).bottom() < boxes.at(b).bottom(); });
    QVector<qsizetype> above(count, -1);
    for (qsizetype k = 0; k < count; ++k) {
        const QRectF &box = boxes.at(k);
        if (box.isNull())
            continue;
        // The gap allowed below is at most half the part's height, the overlap a quarter: a
        // whole height either way holds every candidate.
        const auto first
            = std::lower_bound(byBottom.cbegin(), byBottom.cend(), box.top() - box.height(),
                [&boxes](qsizetype j, double y) { return boxes.at(j).bottom() < y; });
        for (auto it = first; it != byBottom.cend(); ++it) {
            const qsizetype j = *it;
            const QRectF &other = boxes.at(j);
            if (other.bottom() > box.top() + box.height())
                break;
            if (j == k || !overlapping(box, other))
                continue;
            const double height = std::min(box.height(), other.height());
            const double gap = box.top() - other.bottom();
            if (other.center().y() >= box.center().y() - 0.5 * height || gap > 0.5 * height
                || gap < -0.25 * height)
                continue;
            // Of parts with one bottom, the first in the text, as a walk in text order takes.
            const qsizetype current = above.at(k);
            if (current < 0 || other.bottom() > boxes.at(current).bottom()
                || (other.bottom() == boxes.at(current).bottom() && j < current))
                above[k] = j;
        }
    }
    // A part of one of two columns that the layout gave after lines of the other column goes
    // on right after the part over it, when that one ends a run of lines of its column (three
    // at least, none centred under the one over it: a paragraph, a list, not the short block
    // of an author's name and address, whose blocks side by side the layout gives row by row)
    // or goes on from a line cut at the gutter, and a part of the other column follows it.
    const auto goesOnFromColumn = [&](qsizetype k) {
        int depth = 0;
        for (qsizetype under = k, over = above.at(k); over >= 0 && depth < 3;
             under = over, over = above.at(over)) {
            if (parts.at(over).part.count < lines.at(parts.at(over).part.line).size())
                return true;
            if (centredUnder(boxes.at(under), boxes.at(over)))
                return false;
            ++depth;
        }
        return depth >= 3;
    };
    // The width the page's lines span.
    double leftmost = 0;
    double rightmost = 0;
    const double extent = horizontalExtent(boxes, &leftmost, &rightmost) ? rightmost - leftmost : 0;
    QVector<qsizetype> order;
    order.reserve(count);
    bool reordered = false;
    for (qsizetype k = 0; k < count; ++k) {
        const Column column = parts.at(k).column;
        const qsizetype over = above.at(k);
        const auto otherColumn = [&](qsizetype next) {
            const Column nextColumn = parts.at(next).column;
            return nextColumn != Column::Across && nextColumn != column;
        };
        // Lines of one size set clearly larger than the other column's line of text given
        // between them, a line of that column's measure (a title's lines centred over each
        // other beside the text's first lines), go on from each other, however short the run.
        constexpr double sameHeight = 0.1;
        constexpr double largerHeight = 1.2;
        constexpr double textLineWidth = 0.4;
        const auto largerThanBeside = [&](qsizetype at) {
            if (at < 0 || at + 1 >= order.size())
                return false;
            const double height = boxes.at(k).height();
            const double overHeight = boxes.at(over).height();
            const QRectF &beside = boxes.at(order.at(at + 1));
            return centredUnder(boxes.at(k), boxes.at(over))
                && std::abs(height - overHeight) <= sameHeight * height
                && std::min(height, overHeight) > largerHeight * beside.height()
                && beside.width() >= textLineWidth * extent;
        };
        qsizetype at = over < 0 || column == Column::Across ? -1 : order.indexOf(over);
        if (at >= 0 && !goesOnFromColumn(k) && !largerThanBeside(at))
            at = -1;
        if (at >= 0 && at + 1 < order.size() && otherColumn(order.at(at + 1))) {
            order.insert(at + 1, k);
            reordered = true;
        } else {
            order.append(k);
        }
    }

    reordered = readPartsBetweenTheirLinesInOrder(parts, boxes, &order) || reordered;

    // A column's footnote or its lines below a float, which the layout gives after the other
    // column's lines beside the column's text, follow that text: where a run of parts of one
    // column and a run of the other's beside it (of four lines at least) are followed by a
    // run of the first column that stands wholly below its first run and beside the other
    // column's run (a page's foot line, below both, stays where it is), the left column's
    // runs are read before the right one's. A left column's first run needs four lines too:
    // blocks of names and addresses side by side, which the layout may give block by block,
    // keep their order. A shorter one is the column's heading when its text, four lines at
    // least, goes on right below it, within a line and a half ("Introduction" over the first
    // column's paragraphs, beside the rest of the other column's list).
    constexpr qsizetype minimumRunLines = 4;
    struct Run
    {
        qsizetype start;
        qsizetype end;
        Column column;
        double top;
        double bottom;
    };
    const auto runsOf = [&]() {
        QVector<Run> runs;
        for (qsizetype i = 0; i < order.size(); ++i) {
            const Column column = parts.at(order.at(i)).column;
            const QRectF &box = boxes.at(order.at(i));
            if (!runs.isEmpty() && runs.last().column == column && runs.last().end == i
                && column != Column::Across) {
                Run &run = runs.last();
                run.end = i + 1;
                run.top = std::min(run.top, box.top());
                run.bottom = std::max(run.bottom, box.bottom());
            } else {
                runs.append({ i, i + 1, column, box.top(), box.bottom() });
            }
        }
        return runs;
    };
    bool moved = true;
    while (moved) {
        moved = false;
        const QVector<Run> runs = runsOf();
        for (qsizetype r = 2; r < runs.size() && !moved; ++r) {
            const Run &text = runs.at(r - 2);
            const Run &beside = runs.at(r - 1);
            const Run &foot = runs.at(r);
            const double headingHeight = boxes.at(order.at(text.end - 1)).height();
            const bool headingOverText = foot.end - foot.start >= minimumRunLines
                && foot.top - text.bottom <= 1.5 * headingHeight;
            if (foot.column == Column::Across || foot.column != text.column
                || beside.column == Column::Across || beside.column == text.column
                || (text.column == Column::Left && text.end - text.start < minimumRunLines
                    && !headingOverText)
                || beside.end - beside.start < minimumRunLines || foot.top < text.bottom
                || foot.top >= beside.bottom || beside.top >= text.bottom
                || beside.bottom <= text.top)
                continue;
            // Left column first: the foot joins its text, or the left column's run goes
            // before the right column's text and foot.
            const Run &move = text.column == Column::Left ? foot : beside;
            const qsizetype to = text.column == Column::Left ? text.end : text.start;
            const QVector<qsizetype> moving = order.mid(move.start, move.end - move.start);
            order.remove(move.start, move.end - move.start);
            for (qsizetype k = 0; k < moving.size(); ++k)
                order.insert(to + k, moving.at(k));
            moved = true;
            reordered = true;
        }
    }
    reordered = readRowsOfBlocksInOrder(parts, boxes, above, &order) || reordered;
    reordered = readWholeColumnsInOrder(parts, boxes, &order) || reordered;
    reordered = readColumnHeadsInOrder(parts, boxes, &order) || reordered;
    QVector<qsizetype> wordCounts(count);
    for (qsizetype k = 0; k < count; ++k)
        wordCounts[k] = parts.at(k).part.count;
    reordered = readRowsOfNamesInOrder(boxes, wordCounts, &order) || reordered;
    reordered = readRowTailsInOrder(parts, boxes, &order) || reordered;
    if (!split && !reordered)
        return {};
    QVector<LinePart> result;
    result.reserve(count);
    for (const qsizetype k : std::as_const(order))
        result.append(parts.at(k).part);
    return result;
}

QVector<LinePart> PageSegmenter::linesInColumnOrder(const QVector<QVector<QRectF>> &lines)
{
    bool split = false;
    QVector<ColumnPart> parts = columnParts(lines, &split);
    using enum Column;

    // Blocks of whole columns side by side, as a layout pass that finds the columns gives them,
    // change column seldom; rows taken across the columns change at nearly every line.
    constexpr int minimumChanges = 3;
    constexpr int maximumLinesPerChange = 4;
    bool reordered = false;
    qsizetype start = 0;
    while (start < parts.size()) {
        if (parts.at(start).column == Across) {
            ++start;
            continue;
        }
        qsizetype end = start + 1;
        int changes = 0;
        // Rows across the columns at the top of a column that goes on alone below them (a
        // list's last lines atop the other column, beside the first column's text and list):
        // the rows down to a change of column count apart.
        bool rowsAtTop = false;
        qsizetype changeAt[2] = { -1, -1 };
        for (; end < parts.size() && parts.at(end).column != Across; ++end) {
            if (parts.at(end).column != parts.at(end - 1).column) {
                if (changes < 2)
                    changeAt[changes] = end;
                ++changes;
                rowsAtTop = rowsAtTop
                    || (changes >= minimumChanges
                        && qsizetype(changes) * maximumLinesPerChange >= end - start);
            }
        }
        // The right column's few lines beside the top of the left one, given between the left
        // column's lines above them and those below (a list's last lines atop the other column,
        // the list below a heading under the text): the left column is read first.
        bool besideTop = false;
        if (!rowsAtTop && changes == 2 && parts.at(start).column == Left && changeAt[0] - start >= 2
            && end - changeAt[1] >= 2) {
            const auto extent = [&](qsizetype from, qsizetype to) {
                QRectF box;
                for (qsizetype k = from; k < to; ++k)
                    box |= partBox(lines, parts.at(k).part);
                return box;
            };
            const QRectF above = extent(start, changeAt[0]);
            const QRectF beside = extent(changeAt[0], changeAt[1]);
            const QRectF below = extent(changeAt[1], end);
            besideTop = beside.top() < above.bottom() && below.top() >= above.bottom()
                && below.top() >= beside.top();
        }
        if (rowsAtTop || besideTop) {
            auto rights = std::stable_partition(parts.begin() + start, parts.begin() + end,
                [](const ColumnPart &part) { return part.column == Left; });
            // The right part of a running head over both columns, which the layout may give
            // after the left column, goes before both, after the head's left part: an entry cut
            // at the left column's end then goes on atop the right one.
            if (rights != parts.begin() + end && rights - parts.begin() > start) {
                auto head = rights;
                for (auto it = rights + 1; it != parts.begin() + end; ++it) {
                    if (partBox(lines, it->part).top() < partBox(lines, head->part).top())
                        head = it;
                }
                const QRectF headBox = partBox(lines, head->part);
                qsizetype besideHead = 0;
                bool over = true;
                // The head stands apart: a line's height at least over the columns' text.
                double textTop = std::numeric_limits<double>::max();
                for (auto it = parts.begin() + start; it != parts.begin() + end && over; ++it) {
                    if (it == head)
                        continue;
                    const QRectF box = partBox(lines, it->part);
                    if (box.top() >= headBox.bottom()) {
                        textTop = std::min(textTop, box.top());
                        continue;
                    }
                    // Only the head's left part, the first of the left column, stands beside it.
                    over = it == parts.begin() + start
                        && box.bottom() <= headBox.bottom() + 0.5 * headBox.height();
                    besideHead = 1;
                }
                if (over && textTop - headBox.bottom() > headBox.height()) {
                    std::rotate(parts.begin() + start + besideHead, head, head + 1);
                    ++rights;
                }
            }
            // The left part of the page's foot (a line or two), below the right column and set
            // apart from the left column's last line, stays after the right column.
            double rightBottom = std::numeric_limits<double>::lowest();
            for (auto it = rights; it != parts.begin() + end; ++it)
                rightBottom = std::max(rightBottom, partBox(lines, it->part).bottom());
            if (rights != parts.begin() + end) {
                constexpr qsizetype footLines = 2;
                for (auto foot = rights - 1;
                     foot - parts.begin() > start && rights - foot <= footLines
                     && partBox(lines, foot->part).top() > rightBottom;
                     --foot) {
                    const QRectF box = partBox(lines, foot->part);
                    if (box.top() - partBox(lines, (foot - 1)->part).bottom()
                        > 1.5 * box.height()) {
                        std::rotate(foot, rights, parts.begin() + end);
                        break;
                    }
                }
            }
            reordered = true;
        } else {
            // Rows that stay as they are keep their lines whole.
            for (qsizetype k = start; k + 1 < end; ++k) {
                if (parts.at(k).part.line == parts.at(k + 1).part.line) {
                    parts[k].part.count += parts.at(k + 1).part.count;
                    parts.remove(k + 1);
                    --end;
                }
            }
        }
        start = end;
    }
    if (!reordered)
        return {};
    QVector<LinePart> order;
    order.reserve(parts.size());
    for (const ColumnPart &part : std::as_const(parts))
        order.append(part.part);
    return order;
}

QString PageSegmenter::treeToString(PageSegmentNode *root)
{
    return dumpNode(root, 0, QString());
}

bool visitInReadingOrder(PageSegmentNode *node, NodeVisitor *visitor)
{
    // Parents before their children, walked from a list of nodes to come: a tree may be as
    // deep as its page has lines.
    QVector<PageSegmentNode *> toVisit { node };
    while (!toVisit.isEmpty()) {
        PageSegmentNode *next = toVisit.takeLast();
        if (!visitor->visit(next))
            return false;
        QVector<PageSegmentNode *> children = next->children();
        quickSort(children.begin(), children.end(), readingOrderLessThan);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            toVisit.append(*it);
    }
    return true;
}

PageSegmentNode *nodeAtPoint(PageSegmentNode *node, QPointF point)
{
    if (!node->boundingRect().contains(point))
        return nullptr;
    // A child that holds the point gives at least itself: the first such child is the way.
    for (;;) {
        const QVector<PageSegmentNode *> children = node->children();
        const auto child = std::find_if(children.cbegin(), children.cend(),
            [&point](PageSegmentNode *c) { return c->boundingRect().contains(point); });
        if (child == children.cend())
            return node;
        node = *child;
    }
}

QVector<ProjectionPoint> projectionProfile(
    const QVector<PageItem> &items, Qt::Orientation orientation)
{
    QVector<ProjectionPoint> points = itemEdges(items, orientation);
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

namespace {

// The box around each line's words.
QVector<QRectF> lineBoxes(const QVector<QVector<QRectF>> &lines)
{
    QVector<QRectF> boxes(lines.size());
    for (qsizetype k = 0; k < lines.size(); ++k) {
        for (const QRectF &word : lines.at(k))
            boxes[k] = unitedBoxes(boxes.at(k), word);
    }
    return boxes;
}

// Each line's box, the lines' horizontal extent and the top of the text below the lines at the
// head of the page: the text starts at the first line of nearly the page's width set in about
// the size most lines have (a wide title set larger stands above). textTop is the largest double
// where no such line is found; false where the lines have no extent.
bool linesAboveText(const QVector<QVector<QRectF>> &lines, QVector<QRectF> *boxesOut,
    double *extentOut, double *textTopOut)
{
    const qsizetype count = lines.size();
    QVector<QRectF> boxes = lineBoxes(lines);
    double left = 0;
    double right = 0;
    if (!horizontalExtent(boxes, &left, &right))
        return false;
    const double extent = right - left;
    QVector<double> heights;
    heights.reserve(count);
    for (const QRectF &box : boxes) {
        if (!box.isNull())
            heights.append(box.height());
    }
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const double usualHeight = heights.at(heights.size() / 2);
    double textTop = std::numeric_limits<double>::max();
    for (const QRectF &box : boxes) {
        if (!box.isNull() && box.width() >= 0.8 * extent && box.height() <= 1.25 * usualHeight)
            textTop = std::min(textTop, box.top());
    }
    *boxesOut = std::move(boxes);
    *extentOut = extent;
    *textTopOut = textTop;
    return true;
}

// Two lines on one baseline: their middles within a fourth of the shorter one's height.
bool levelLines(const QRectF &a, const QRectF &b)
{
    return std::abs(a.center().y() - b.center().y()) <= 0.25 * std::min(a.height(), b.height());
}

// A grid of author blocks that the lines from at on give, block column by block column or line
// by line across the rows: two to four columns side by side, clear of each other, their first
// lines level (names of two words or more, wide apart), each column's lines one below the
// other with a line's height of space at most between them (a block shorter than the others of
// its row), every line beside a line of another column on its baseline, and no column text
// (half its lines or more as wide as the column). A column's line that does not go on from the
// line above it (more space between them than within a block, or neither its middle nor its
// left edge under that line's) opens a block; where every other column has a line on its
// baseline, the next row starts there, each column's block with it, though the rows stand only
// a line's height apart, as close as a block's own lines. The first line that opens a block on
// no such row, and the lines given after it, stay out of the grid. With two rows or more, each
// block of two lines or more, writes the grid's lines to order from at on, each row's blocks
// whole from left to right, and returns the end of the grid's lines as given; else returns at.
// With shortRows, a line right below one set smaller than both it and the line over that (a
// block's e-mail) opens a block however close it stands, and a column whose lines all end
// above a row has no block in it (a last row of fewer blocks than the others).
qsizetype readGridOfBlocks(const QVector<QVector<QRectF>> &lines, const QVector<QRectF> &boxes,
    double extent, double textTop, qsizetype at, QVector<qsizetype> *order, bool shortRows)
{
    constexpr qsizetype mostColumns = 4;
    // Space between a column's lines: a block's own at most this many of its lines' heights,
    // an empty line's at most twice.
    constexpr double withinBlock = 0.8;
    constexpr double emptyLine = 2;
    // How far a block's next line may stand from its middle or its left edge, in heights.
    constexpr double aligned = 0.25;
    const auto overlapsAcross = [](const QRectF &a, const QRectF &b) {
        return a.left() < b.right() && b.left() < a.right();
    };
    const auto crossing = [](const QRectF &a, const QRectF &b) {
        return std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top())
            > 0.1 * std::min(a.height(), b.height());
    };
    // A name's e-mail address set smaller, centred right below its block's last line, stands
    // more than four fifths of its own height below that line: the space a block's lines keep
    // is measured on the larger line.
    constexpr double smallestMailbox = 0.7;
    // A line set smaller than this share of another's height.
    constexpr double smallerLine = 0.9;
    const auto goesOn = [&](const QRectF &box, const QRectF &over) {
        const bool smallerBelow
            = box.height() < over.height() && box.height() >= smallestMailbox * over.height();
        const double height = smallerBelow ? over.height() : std::min(box.height(), over.height());
        const double tolerance = aligned * std::max(box.height(), over.height());
        return box.top() - over.bottom() <= withinBlock * height
            && (std::abs(box.center().x() - over.center().x()) <= tolerance
                || std::abs(box.left() - over.left()) <= tolerance);
    };

    qsizetype limit = lines.size();
    while (true) {
        // Each column: its lines from top to bottom and its extent across the page.
        QVector<QVector<qsizetype>> columns;
        QVector<QRectF> spans;
        qsizetype end = at;
        for (; end < limit; ++end) {
            const QRectF &box = boxes.at(end);
            if (box.isNull() || box.bottom() >= textTop || box.width() >= 0.6 * extent)
                break;
            qsizetype column = -1;
            qsizetype overlapping = 0;
            for (qsizetype c = 0; c < columns.size(); ++c) {
                if (overlapsAcross(box, spans.at(c))) {
                    column = c;
                    ++overlapping;
                }
            }
            if (overlapping > 1)
                break;
            if (column < 0) {
                if (columns.size() == mostColumns || lines.at(end).size() < 2)
                    break;
                if (!columns.isEmpty()) {
                    const QRectF &first = boxes.at(columns.first().first());
                    const double gap
                        = std::max(box.left() - first.right(), first.left() - box.right());
                    if (!levelLines(box, first) || gap < 3 * std::min(box.height(), first.height()))
                        break;
                }
                columns.append(QVector<qsizetype> { end });
                spans.append(box);
                continue;
            }
            const QRectF &last = boxes.at(columns.at(column).last());
            if (box.top() < last.bottom()
                || box.top() - last.bottom() > emptyLine * std::min(box.height(), last.height())) {
                break;
            }
            const QRectF span = spans.at(column) | box;
            bool clear = true;
            for (qsizetype c = 0; c < columns.size() && clear; ++c)
                clear = c == column || !overlapsAcross(span, spans.at(c));
            if (!clear)
                break;
            columns[column].append(end);
            spans[column] = span;
        }
        if (columns.size() < 2)
            return at;

        // Lines of two columns beside each other stand on one baseline.
        for (qsizetype c = 0; c < columns.size(); ++c) {
            for (qsizetype d = c + 1; d < columns.size(); ++d) {
                for (const qsizetype i : columns.at(c)) {
                    for (const qsizetype j : columns.at(d)) {
                        if (crossing(boxes.at(i), boxes.at(j))
                            && !levelLines(boxes.at(i), boxes.at(j)))
                            return at;
                    }
                }
            }
        }
        // Text: half a column's lines or more reach across nearly all of it.
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const auto full = std::count_if(columns.at(c).cbegin(), columns.at(c).cend(),
                [&](qsizetype k) { return boxes.at(k).width() >= 0.9 * spans.at(c).width(); });
            if (2 * full >= columns.at(c).size())
                return at;
        }
        // Where each column's blocks start, as places in the column's lines.
        QVector<QVector<qsizetype>> starts(columns.size(), QVector<qsizetype> { 0 });
        qsizetype outside = limit;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QVector<qsizetype> &column = columns.at(c);
            for (qsizetype p = 1; p < column.size(); ++p) {
                const QRectF &box = boxes.at(column.at(p));
                // A line right below one set smaller than both it and the line over that (a
                // block's e-mail) opens a block, however close it stands.
                const bool afterSmaller = shortRows && p >= 2
                    && boxes.at(column.at(p - 1)).height() < smallerLine * box.height()
                    && boxes.at(column.at(p - 1)).height()
                        < smallerLine * boxes.at(column.at(p - 2)).height();
                if (!afterSmaller && goesOn(box, boxes.at(column.at(p - 1))))
                    continue;
                // The line on its baseline in each column.
                QVector<qsizetype> level(columns.size(), -1);
                for (qsizetype d = 0; d < columns.size(); ++d) {
                    for (qsizetype q = 0; q < columns.at(d).size() && level.at(d) < 0; ++q) {
                        if (levelLines(boxes.at(columns.at(d).at(q)), box))
                            level[d] = q;
                    }
                }
                // A column whose lines all end above the block's first line has no block in
                // this row (a last row of fewer blocks than the others): its place is past its
                // last line.
                bool ended = true;
                for (qsizetype d = 0; d < columns.size() && ended; ++d) {
                    if (shortRows && level.at(d) < 0
                        && boxes.at(columns.at(d).last()).bottom() <= box.top())
                        level[d] = columns.at(d).size();
                    ended = level.at(d) >= 0;
                }
                if (!ended) {
                    outside = std::min(outside, column.at(p));
                    continue;
                }
                for (qsizetype d = 0; d < columns.size(); ++d) {
                    if (!starts.at(d).contains(level.at(d)))
                        starts[d].append(level.at(d));
                }
            }
        }
        if (outside < limit) {
            limit = outside;
            continue;
        }
        for (QVector<qsizetype> &columnStarts : starts)
            std::sort(columnStarts.begin(), columnStarts.end());
        const qsizetype rows = starts.first().size();
        if (rows < 2)
            return at;
        // Each row's first line in the first column that has a block in it.
        const auto rowLine = [&](qsizetype r) {
            qsizetype c = 0;
            while (c + 1 < columns.size() && starts.at(c).at(r) == columns.at(c).size())
                ++c;
            return columns.at(c).at(starts.at(c).at(r));
        };
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (starts.at(c).size() != rows)
                return at;
        }
        for (qsizetype c = 0; c < columns.size(); ++c) {
            for (qsizetype r = 0; r < rows; ++r) {
                const qsizetype first = starts.at(c).at(r);
                const qsizetype next = r + 1 < rows ? starts.at(c).at(r + 1) : columns.at(c).size();
                // The last row may hold no block of this column.
                if (r > 0 && r + 1 == rows && first == columns.at(c).size())
                    continue;
                if (next - first < 2 || lines.at(columns.at(c).at(first)).size() < 2
                    || !levelLines(boxes.at(columns.at(c).at(first)), boxes.at(rowLine(r)))) {
                    return at;
                }
            }
        }
        QVector<qsizetype> byLeft(columns.size());
        std::iota(byLeft.begin(), byLeft.end(), qsizetype(0));
        std::sort(byLeft.begin(), byLeft.end(),
            [&](qsizetype a, qsizetype b) { return spans.at(a).left() < spans.at(b).left(); });
        qsizetype to = at;
        for (qsizetype r = 0; r < rows; ++r) {
            for (const qsizetype c : std::as_const(byLeft)) {
                const qsizetype first = starts.at(c).at(r);
                const qsizetype next = r + 1 < rows ? starts.at(c).at(r + 1) : columns.at(c).size();
                for (qsizetype p = first; p < next; ++p)
                    (*order)[to++] = columns.at(c).at(p);
            }
        }
        return end;
    }
}

// The grid as read above; where none is read so, the grid whose last row holds fewer blocks or
// whose rows stand right below the e-mails set smaller.
qsizetype readGridOfBlocks(const QVector<QVector<QRectF>> &lines, const QVector<QRectF> &boxes,
    double extent, double textTop, qsizetype at, QVector<qsizetype> *order)
{
    const qsizetype end = readGridOfBlocks(lines, boxes, extent, textTop, at, order, false);
    return end > at ? end : readGridOfBlocks(lines, boxes, extent, textTop, at, order, true);
}
} // namespace

bool itemReadingOrderLessThan(const PageItem &a, const PageItem &b)
{
    const QPair<double, double> overlap = yOverlap(a.rect, b.rect);
    if (overlap.second - overlap.first > minimumGap)
        return a.rect.x() < b.rect.x();
    return a.rect.y() > b.rect.y();
}

QVector<qsizetype> PageSegmenter::rowsOfBlocksInOrder(const QVector<QVector<QRectF>> &lines)
{
    const qsizetype count = lines.size();
    QVector<QRectF> boxes;
    double extent = 0;
    double textTop = 0;
    if (!linesAboveText(lines, &boxes, &extent, &textTop))
        return {};
    // The next line of a block: right below the one before, centred under it.
    const auto nextInBlock = [&](const QRectF &box, const QRectF &over) {
        const double height = std::min(box.height(), over.height());
        return box.top() >= over.top() + 0.5 * height && box.top() - over.bottom() <= 0.8 * height
            && std::abs(box.center().x() - over.center().x()) <= height;
    };
    const auto apart = [](const QRectF &a, const QRectF &b) {
        return a.right() <= b.left() || b.right() <= a.left();
    };
    // Blocks stand wider apart than the names of a list set on one line, a few blanks between
    // them.
    const auto sideBySide = [&](const QRectF &a, const QRectF &b) {
        const double height = std::min(a.height(), b.height());
        const double gap = std::max(b.left() - a.right(), a.left() - b.right());
        return gap >= 3 * height
            && std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) >= 0.5 * height;
    };
    constexpr qsizetype mostBlocks = 4;
    // A name set larger than the address above it: a size or two up, beyond a mark raised over
    // a name of the address's size.
    constexpr double largerName = 1.25;
    // A block's address set smaller than its names may keep their spacing, which leaves more
    // white between its lines than their own size does: a line below the block's last at the
    // spacing of its first two lines goes on with it.
    const auto keepsSpacing = [&](const QRectF &box, const QVector<qsizetype> &block) {
        if (block.size() < 2)
            return false;
        const QRectF &head = boxes.at(block.first());
        const QRectF &over = boxes.at(block.last());
        const double spacing = boxes.at(block.at(1)).bottom() - head.bottom();
        const double height = std::min(box.height(), over.height());
        return box.height() < head.height() && box.top() >= over.top() + 0.5 * height
            && box.top() - over.bottom() <= 0.8 * head.height()
            && box.bottom() - over.bottom() <= spacing + 1.0
            && std::abs(box.center().x() - over.center().x()) <= height;
    };
    const auto goesOnFrom = [&](const QRectF &box, const QVector<qsizetype> &block) {
        return nextInBlock(box, boxes.at(block.last())) || keepsSpacing(box, block);
    };
    // The line given first after from that stands right below over, centred under it; -1 when
    // none does above the text.
    const auto nextBelow = [&](qsizetype from, const QRectF &over) {
        for (qsizetype k = from + 1; k < count; ++k) {
            const QRectF &box = boxes.at(k);
            if (box.isNull() || box.bottom() >= textTop)
                break;
            if (nextInBlock(box, over))
                return k;
        }
        return qsizetype(-1);
    };
    // Blocks whose long names fill their halves of the line stand closer than sideBySide asks,
    // a line's height apart or more: where the next line of the one stands beside the next line
    // of the other set a size smaller (a name beside an address), which no list of names on
    // two lines sets.
    const auto besideClose = [&](qsizetype k, qsizetype first) {
        const QRectF &box = boxes.at(k);
        const QRectF &other = boxes.at(first);
        const double height = std::min(box.height(), other.height());
        const double gap = std::max(other.left() - box.right(), box.left() - other.right());
        if (gap < height
            || std::min(box.bottom(), other.bottom()) - std::max(box.top(), other.top())
                < 0.5 * height)
            return false;
        const qsizetype below = nextBelow(k, box);
        const qsizetype otherBelow = nextBelow(std::min(k, first), other);
        if (below < 0 || otherBelow < 0)
            return false;
        const QRectF &a = boxes.at(below);
        const QRectF &b = boxes.at(otherBelow);
        const double lower = std::min(a.height(), b.height());
        return std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) >= 0.5 * lower
            && std::max(a.height(), b.height()) >= largerName * lower;
    };
    // Whether line k, above the text, may open a block: narrower than most of the page, of
    // more than one word.
    const auto mayOpen = [&](qsizetype k) {
        const QRectF &box = boxes.at(k);
        return !box.isNull() && box.bottom() < textTop && box.width() < 0.6 * extent
            && lines.at(k).size() >= 2;
    };
    // Where to look for a row after the lines from at to end gave none. A look that found one
    // block of them all, each line right below the one before, finds the same block again from
    // each of its later lines, and stops at end for the same reason, unless end may open a
    // block beside that later line (beside it, apart from the lines below it): only such a
    // line can start a row. A look from every line in turn took time of the square of a long
    // column's lines. A block begun at a later line taller than end measures from that line the
    // spacing an address keeps, and may take end in: the next look starts there at the latest.
    const auto nextRowStart
        = [&](qsizetype at, qsizetype end, const QVector<QVector<qsizetype>> &blocks) {
              if (blocks.size() != 1 || blocks.first().size() != end - at)
                  return at + 1;
              for (qsizetype k = at + 1; k < end; ++k) {
                  if (!nextInBlock(boxes.at(k), boxes.at(k - 1)))
                      return at + 1;
              }
              qsizetype taller = end;
              if (end < count && !boxes.at(end).isNull()) {
                  for (qsizetype k = at + 1; k < end && taller == end; ++k) {
                      if (boxes.at(end).height() < boxes.at(k).height())
                          taller = k;
                  }
              }
              if (end >= count || !mayOpen(end) || nextInBlock(boxes.at(end), boxes.at(end - 1)))
                  return taller;
              qsizetype start = taller;
              bool apartBelow = true;
              for (qsizetype k = end - 1; k > at; --k) {
                  if (apartBelow && mayOpen(k)
                      && (sideBySide(boxes.at(end), boxes.at(k)) || besideClose(end, k)))
                      start = std::min(start, k);
                  apartBelow = apartBelow && apart(boxes.at(end), boxes.at(k));
              }
              return start;
          };

    // A column's text beside a block (a letter's title over its names in the first column, the
    // paragraphs of the second beside it) is no block of a row: four of its lines at least
    // fill its measure, flush left and right, as no block of centred or ragged lines does.
    constexpr qsizetype leastFullLines = 4;
    const auto columnText = [&](const QVector<qsizetype> &block) {
        if (block.size() < leastFullLines)
            return false;
        QVector<double> rights;
        double left = std::numeric_limits<double>::max();
        for (const qsizetype k : block) {
            rights.append(boxes.at(k).right());
            left = std::min(left, boxes.at(k).left());
        }
        std::nth_element(rights.begin(), rights.begin() + rights.size() / 2, rights.end());
        const double measure = rights.at(rights.size() / 2);
        const qsizetype full = std::count_if(block.cbegin(), block.cend(), [&](qsizetype k) {
            const QRectF &box = boxes.at(k);
            const double tolerance = 0.25 * box.height();
            return box.left() - left <= tolerance && std::abs(box.right() - measure) <= tolerance;
        });
        return full >= leastFullLines;
    };
    QVector<qsizetype> order(count);
    std::iota(order.begin(), order.end(), qsizetype(0));
    bool moved = false;
    qsizetype at = 0;
    while (at < count) {
        // Rows of blocks standing a line's height apart, read row by row.
        if (const qsizetype gridEnd = readGridOfBlocks(lines, boxes, extent, textTop, at, &order);
            gridEnd > at) {
            for (qsizetype k = at; k < gridEnd && !moved; ++k)
                moved = order.at(k) != k;
            at = gridEnd;
            continue;
        }
        // A row's blocks, each its lines in the given order; the row's first lines come first.
        QVector<QVector<qsizetype>> blocks;
        bool opening = true;
        qsizetype end = at;
        for (; end < count; ++end) {
            const QRectF &box = boxes.at(end);
            if (box.isNull() || box.bottom() >= textTop)
                break;
            qsizetype block = -1;
            for (qsizetype b = 0; b < blocks.size() && block < 0; ++b) {
                if (goesOnFrom(box, blocks.at(b)))
                    block = b;
            }
            // Blocks given whole, each its lines in a run of its own: a line below one's last,
            // given after the blocks beside it and below all their lines, opens the next row (a
            // table of names, its rows set close). Not when a line given later goes on from
            // another of those blocks wholly above it: that block goes on beside it (a block of
            // several names beside a block of one or two names over a longer address).
            const auto goesOnAbove = [&](const QVector<qsizetype> &b) {
                for (qsizetype later = end + 1; later < count; ++later) {
                    const QRectF &next = boxes.at(later);
                    if (next.isNull() || next.bottom() >= textTop)
                        break;
                    if (next.bottom() <= box.top() && nextInBlock(next, boxes.at(b.last())))
                        return true;
                }
                return false;
            };
            const auto belowWholeBlocks = [&](qsizetype block) {
                return blocks.size() >= 2
                    && std::all_of(
                        blocks.cbegin(), blocks.cend(), [&](const QVector<qsizetype> &b) {
                            return b.size() >= 2 && b.last() - b.first() + 1 == b.size()
                                && (b == blocks.at(block)
                                    || (box.top() >= boxes.at(b.last()).bottom()
                                        && !goesOnAbove(b)));
                        });
            };
            if (block >= 0 && end != blocks.at(block).last() + 1 && belowWholeBlocks(block))
                break;
            if (block >= 0) {
                bool besideOthers = true;
                for (qsizetype b = 0; b < blocks.size() && besideOthers; ++b) {
                    if (b == block)
                        continue;
                    for (const qsizetype k : blocks.at(b)) {
                        if (!apart(box, boxes.at(k)))
                            besideOthers = false;
                    }
                }
                if (!besideOthers)
                    break;
                // A line right below a block that the next line stands beside, that line below
                // none of the blocks, opens the next row with it: the next row's first names.
                const qsizetype next = end + 1;
                if (next < count && !boxes.at(next).isNull() && sideBySide(box, boxes.at(next))
                    && std::none_of(
                        blocks.cbegin(), blocks.cend(), [&](const QVector<qsizetype> &other) {
                            return goesOnFrom(boxes.at(next), other);
                        })) {
                    break;
                }
                // So do two lines side by side, each right below another block and each set
                // larger than that block's last line: the next row's names over their smaller
                // addresses, set as close below the row as a block's own lines.
                const auto setLarger = [&](const QRectF &line, const QVector<qsizetype> &over) {
                    return line.height() >= largerName * boxes.at(over.last()).height();
                };
                if (next < count && !boxes.at(next).isNull() && sideBySide(box, boxes.at(next))
                    && setLarger(box, blocks.at(block))
                    && std::any_of(
                        blocks.cbegin(), blocks.cend(), [&](const QVector<qsizetype> &other) {
                            return &other != &blocks.at(block)
                                && nextInBlock(boxes.at(next), boxes.at(other.last()))
                                && setLarger(boxes.at(next), other);
                        })) {
                    break;
                }
                blocks[block].append(end);
                opening = false;
                continue;
            }
            // A block may also open after the next lines of the blocks beside it (its name on
            // one line beside a name wrapped to two): beside each block's first line, clear of
            // all their lines.
            bool opens = box.width() < 0.6 * extent && lines.at(end).size() >= 2
                && blocks.size() < mostBlocks;
            for (qsizetype b = 0; b < blocks.size() && opens; ++b) {
                opens = sideBySide(box, boxes.at(blocks.at(b).first()))
                    || besideClose(end, blocks.at(b).first());
                for (qsizetype i = 1; i < blocks.at(b).size() && opens && !opening; ++i)
                    opens = apart(box, boxes.at(blocks.at(b).at(i)));
            }
            if (!opens)
                break;
            blocks.append(QVector<qsizetype> { end });
        }
        const bool row = blocks.size() >= 2
            && std::all_of(blocks.cbegin(), blocks.cend(),
                [](const QVector<qsizetype> &block) { return block.size() >= 2; });
        if (!row) {
            at = nextRowStart(at, end, blocks);
            continue;
        }
        std::stable_sort(blocks.begin(), blocks.end(),
            [&](const QVector<qsizetype> &a, const QVector<qsizetype> &b) {
                return boxes.at(a.first()).left() < boxes.at(b.first()).left();
            });
        qsizetype to = at;
        for (const QVector<qsizetype> &block : blocks) {
            for (const qsizetype k : block) {
                moved = moved || order.at(to) != k;
                order[to++] = k;
            }
        }
        at = end;
    }
    // Blocks given whole, one after the other, where a block below a row's first block comes
    // before the block beside that one: the block beside moves up to follow it.
    const bool textBelow = textTop < std::numeric_limits<double>::max();
    for (qsizetype round = 0; textBelow && round < count; ++round) {
        // Runs of lines, each right below its line before, centred under it, as order gives them.
        QVector<std::pair<qsizetype, qsizetype>> runs;
        for (qsizetype p = 0; p < count;) {
            const QRectF &box = boxes.at(order.at(p));
            if (box.isNull() || box.bottom() >= textTop)
                break;
            qsizetype q = p + 1;
            while (q < count && !boxes.at(order.at(q)).isNull()
                && boxes.at(order.at(q)).bottom() < textTop
                && nextInBlock(boxes.at(order.at(q)), boxes.at(order.at(q - 1)))) {
                ++q;
            }
            runs.append({ p, q });
            p = q;
        }
        bool moves = false;
        for (qsizetype c = 1; c < runs.size() && !moves; ++c) {
            const auto [cFirst, cEnd] = runs.at(c);
            const QRectF &head = boxes.at(order.at(cFirst));
            if (cEnd - cFirst < 2 || head.width() >= 0.6 * extent
                || lines.at(order.at(cFirst)).size() < 2
                || columnText(order.mid(cFirst, cEnd - cFirst))) {
                continue;
            }
            // A block given right after the block of its row right of it goes before that one.
            const auto [bFirst, bEnd] = runs.at(c - 1);
            const QRectF &besideHead = boxes.at(order.at(bFirst));
            bool leftOfIt = bEnd - bFirst >= 2 && besideHead.width() < 0.6 * extent
                && head.right() <= besideHead.left() && sideBySide(besideHead, head);
            for (qsizetype i = cFirst; i < cEnd && leftOfIt; ++i) {
                for (qsizetype j = bFirst; j < bEnd && leftOfIt; ++j)
                    leftOfIt = apart(boxes.at(order.at(i)), boxes.at(order.at(j)));
            }
            if (leftOfIt) {
                std::rotate(order.begin() + bFirst, order.begin() + cFirst, order.begin() + cEnd);
                moved = moves = true;
                break;
            }
            for (qsizetype a = c - 2; a >= 0; --a) {
                const auto [aFirst, aEnd] = runs.at(a);
                if (aEnd - aFirst < 2 || !sideBySide(boxes.at(order.at(aFirst)), head))
                    continue;
                bool fits = true;
                for (qsizetype k = aEnd; k < cFirst && fits; ++k)
                    fits = boxes.at(order.at(k)).top() >= head.bottom();
                for (qsizetype i = cFirst; i < cEnd && fits; ++i) {
                    for (qsizetype j = aFirst; j < aEnd && fits; ++j)
                        fits = apart(boxes.at(order.at(i)), boxes.at(order.at(j)));
                }
                if (fits) {
                    std::rotate(order.begin() + aEnd, order.begin() + cFirst, order.begin() + cEnd);
                    moved = moves = true;
                }
                break;
            }
        }
        if (!moves)
            break;
    }
    return moved ? order : QVector<qsizetype>();
}

QVector<LinePart> PageSegmenter::blocksJoinedAtTheirFirstLine(const QVector<QVector<QRectF>> &lines)
{
    const qsizetype count = lines.size();
    QVector<QRectF> boxes;
    double extent = 0;
    double textTop = 0;
    if (!linesAboveText(lines, &boxes, &extent, &textTop))
        return {};
    // The next line of a block: right below the one before, centred under it. The lines of an
    // affiliation set smaller than the name keep the name's spacing.
    const auto nextInBlock = [&](const QRectF &box, const QRectF &over, double nameHeight) {
        const double height = std::min(box.height(), over.height());
        return box.top() >= over.top() + 0.5 * height
            && box.top() - over.bottom() <= 0.8 * std::max(height, nameHeight)
            && std::abs(box.center().x() - over.center().x()) <= height;
    };
    // Blanks between the words of a name are about a third of its height.
    constexpr double widestBlank = 0.6;

    QVector<LinePart> order;
    order.reserve(count + 1);
    bool cut = false;
    for (qsizetype k = 0; k < count;) {
        const QVector<QRectF> &words = lines.at(k);
        const QRectF &box = boxes.at(k);
        qsizetype at = 0;
        double widest = 0;
        for (qsizetype i = 1; i < words.size(); ++i) {
            const double gap = words.at(i).left() - words.at(i - 1).right();
            if (gap > widest) {
                widest = gap;
                at = i;
            }
        }
        if (box.isNull() || box.bottom() >= textTop || at == 0
            || widest < widestBlank * box.height()) {
            order.append({ k, 0, words.size() });
            ++k;
            continue;
        }
        QRectF leftPart;
        for (qsizetype i = 0; i < at; ++i)
            leftPart |= words.at(i);
        QRectF rightPart;
        for (qsizetype i = at; i < words.size(); ++i)
            rightPart |= words.at(i);
        QVector<qsizetype> leftBlock;
        QVector<qsizetype> rightBlock;
        QRectF leftLast = leftPart;
        QRectF rightLast = rightPart;
        double leftRight = leftPart.right();
        double rightLeft = rightPart.left();
        qsizetype end = k + 1;
        if (end < count && !boxes.at(end).isNull() && !nextInBlock(boxes.at(end), box, box.height())) {
            for (; end < count; ++end) {
                const QRectF &next = boxes.at(end);
                if (next.isNull() || next.bottom() >= textTop)
                    break;
                if (nextInBlock(next, leftLast, leftPart.height()) && next.right() <= rightLeft) {
                    leftBlock.append(end);
                    leftLast = next;
                    leftRight = std::max(leftRight, next.right());
                } else if (nextInBlock(next, rightLast, rightPart.height()) && next.left() >= leftRight) {
                    rightBlock.append(end);
                    rightLast = next;
                    rightLeft = std::min(rightLeft, next.left());
                } else {
                    break;
                }
            }
        }
        if (leftBlock.isEmpty() || rightBlock.isEmpty()) {
            order.append({ k, 0, words.size() });
            ++k;
            continue;
        }
        cut = true;
        order.append({ k, 0, at });
        for (const qsizetype j : std::as_const(leftBlock))
            order.append({ j, 0, lines.at(j).size() });
        order.append({ k, at, words.size() - at });
        for (const qsizetype j : std::as_const(rightBlock))
            order.append({ j, 0, lines.at(j).size() });
        k = end;
    }
    return cut ? order : QVector<LinePart>();
}

QVector<qsizetype> PageSegmenter::rowPartsInOrder(const QVector<QVector<QRectF>> &lines)
{
    const QVector<QRectF> boxes = lineBoxes(lines);
    // Two parts of one line share its baseline and its size.
    constexpr double sameBaseline = 0.2;
    constexpr double lower = 0.8;
    constexpr double higher = 1.25;
    QVector<qsizetype> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    bool moved = false;
    const auto onBaselineOf = [&](const QRectF &run, const QRectF &line) {
        return !run.isNull() && !line.isNull() && run.height() >= lower * line.height()
            && run.height() <= higher * line.height()
            && std::abs(run.bottom() - line.bottom()) <= sameBaseline * line.height();
    };
    // Several rows one below the other, each cut at a wide blank, given left of their blanks
    // first, top down, then right of them: each row's right-hand run goes after its left-hand
    // one. A right-hand run that starts left of another row's left-hand end sets no column of
    // its own, as a column beside the rows would start right of them all.
    for (qsizetype k = 0; k + 3 < lines.size(); ++k) {
        qsizetype rowsEnd = k + 1;
        while (rowsEnd < lines.size() && !boxes.at(rowsEnd).isNull()
            && boxes.at(rowsEnd).top() >= boxes.at(rowsEnd - 1).bottom() - 1)
            ++rowsEnd;
        if (rowsEnd - k < 2 || boxes.at(k).isNull())
            continue;
        double rowsRight = 0;
        for (qsizetype r = k; r < rowsEnd; ++r)
            rowsRight = std::max(rowsRight, boxes.at(r).right());
        QVector<qsizetype> rowOf;
        bool crossesRows = false;
        for (qsizetype p = rowsEnd, row = k; p < lines.size(); ++p) {
            while (row < rowsEnd && !onBaselineOf(boxes.at(p), boxes.at(row)))
                ++row;
            if (row == rowsEnd || boxes.at(p).left() < boxes.at(row).right())
                break;
            rowOf.append(row);
            crossesRows = crossesRows || boxes.at(p).left() < rowsRight;
        }
        // Every row from the first to the last cut has its right-hand run: a heading of the
        // column beside the rows, above them, is none of them.
        if (!rowOf.isEmpty() && rowOf.first() > k) {
            k = rowOf.first() - 1;
            continue;
        }
        bool everyRowCut = !rowOf.isEmpty();
        for (qsizetype p = 1; p < rowOf.size() && everyRowCut; ++p)
            everyRowCut = rowOf.at(p) - rowOf.at(p - 1) <= 1;
        // A run opened further down holds fewer of these rows: it matches no more.
        if (!everyRowCut || rowOf.first() == rowOf.last() || !crossesRows) {
            k = rowsEnd - 1;
            continue;
        }
        QVector<qsizetype> rows;
        rows.reserve(rowsEnd - k + rowOf.size());
        for (qsizetype r = k, p = 0; r < rowsEnd; ++r) {
            rows.append(r);
            for (; p < rowOf.size() && rowOf.at(p) == r; ++p)
                rows.append(rowsEnd + p);
        }
        std::copy(rows.cbegin(), rows.cend(), order.begin() + k);
        moved = true;
        k += rows.size() - 1;
    }
    for (qsizetype k = 1; k + 1 < lines.size(); ++k) {
        const QRectF &above = boxes.at(order.at(k - 1));
        const QRectF &right = boxes.at(order.at(k));
        const QRectF &left = boxes.at(order.at(k + 1));
        if (right.isNull() || left.isNull() || left.height() < lower * right.height()
            || left.height() > higher * right.height()
            || std::abs(left.bottom() - right.bottom()) > sameBaseline * right.height()
            || left.right() > right.left())
            continue;
        // The line given before them spans both: no column of their own sets either part
        // (a note at the foot of the left column beside the right column's last lines).
        if (above.isNull() || above.bottom() > right.top() || above.left() >= left.right()
            || above.right() <= right.left())
            continue;
        std::swap(order[k], order[k + 1]);
        moved = true;
        ++k;
    }
    return moved ? order : QVector<qsizetype>();
}

QVector<qsizetype> PageSegmenter::blockHeadsInOrder(const QVector<QVector<QRectF>> &lines)
{
    const qsizetype count = lines.size();
    const QVector<QRectF> boxes = lineBoxes(lines);
    double left = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    for (const QRectF &box : boxes) {
        if (box.isNull())
            continue;
        left = std::min(left, box.left());
        right = std::max(right, box.right());
    }
    const double narrow = (right - left) / 2;
    constexpr double centring = 3.0;
    // A name is set in about its affiliation's size, a title or a heading much larger.
    constexpr double lower = 0.75;
    constexpr double higher = 1.35;
    const auto standsOver = [&](qsizetype head, qsizetype under) {
        const QRectF &a = boxes.at(head);
        const QRectF &b = boxes.at(under);
        return !a.isNull() && !b.isNull() && a.width() < narrow && b.width() < narrow
            && a.height() >= lower * b.height() && a.height() <= higher * b.height()
            && a.bottom() <= b.top() + centring && b.top() - a.bottom() < a.height()
            && std::abs(a.center().x() - b.center().x()) <= centring;
    };
    // The lines by their tops, for the lines right below a line to be found without a walk over
    // all of them: a page may hold many thousand lines.
    QVector<qsizetype> byTop;
    byTop.reserve(count);
    for (qsizetype k = 0; k < count; ++k) {
        if (!boxes.at(k).isNull())
            byTop.append(k);
    }
    std::sort(byTop.begin(), byTop.end(),
        [&boxes](qsizetype a, qsizetype b) { return boxes.at(a).top() < boxes.at(b).top(); });
    // Each line that moves -> the line it goes right before.
    QHash<qsizetype, qsizetype> before;
    for (qsizetype head = 1; head < count; ++head) {
        const QRectF &box = boxes.at(head);
        if (lines.at(head).size() < 2 || box.isNull() || box.width() >= narrow)
            continue;
        // The first line given that stands right below it.
        auto it = std::lower_bound(byTop.cbegin(), byTop.cend(), box.bottom() - centring,
            [&boxes](qsizetype k, double top) { return boxes.at(k).top() < top; });
        qsizetype under = head;
        for (; it != byTop.cend() && boxes.at(*it).top() < box.bottom() + box.height(); ++it) {
            if (*it < under && standsOver(head, *it))
                under = *it;
        }
        if (under < head) {
            bool first = true;
            for (qsizetype k = 0; k < under && first; ++k)
                first = !standsOver(k, under);
            // The block goes on below its first line as given; the line that moves opens a
            // block itself, no line standing right above it (a block's last line given late
            // stands below that block's other lines, over the next row's block).
            const bool block = under + 1 < head && standsOver(under, under + 1);
            bool opens = true;
            for (qsizetype k = 0; k < count && opens; ++k)
                opens = k == head || !standsOver(k, head);
            if (first && block && opens)
                before.insert(head, under);
        }
    }
    if (before.isEmpty())
        return {};
    QHash<qsizetype, QVector<qsizetype>> heads;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        heads[it.value()].append(it.key());
    QVector<qsizetype> order;
    order.reserve(count);
    const std::function<void(qsizetype)> place = [&](qsizetype k) {
        QVector<qsizetype> over = heads.value(k);
        std::sort(over.begin(), over.end());
        for (const qsizetype head : std::as_const(over))
            place(head);
        order.append(k);
    };
    for (qsizetype k = 0; k < count; ++k) {
        if (!before.contains(k))
            place(k);
    }
    return order;
}

QVector<qsizetype> PageSegmenter::marginColumnInOrder(const QVector<QVector<QRectF>> &lines)
{
    const qsizetype count = lines.size();
    QVector<QRectF> boxes = lineBoxes(lines);
    // A column narrower than half the text beside it: two columns of a page's text, of one
    // width, are no margin and its text.
    constexpr double widestColumn = 0.5;
    constexpr qsizetype fewestColumnLines = 3;
    constexpr qsizetype fewestLinesBelow = 2;
    // The column goes on below the text's first lines at about the spacing of its own blocks.
    constexpr double gapTolerance = 1.1;
    constexpr double tolerance = 1.0;
    // A title beside the column's first line is set a size or two larger than a name.
    constexpr double largerTitle = 1.25;

    QVector<qsizetype> order(count);
    std::iota(order.begin(), order.end(), qsizetype(0));
    bool moved = false;
    // A column and the text after it are looked at once: no line is walked over again for a
    // later text, so that a page of many thousand lines, each left of the next, takes one walk.
    qsizetype walked = 0;
    for (qsizetype textFirst = 1; textFirst < count; ++textFirst) {
        const QRectF &textHead = boxes.at(textFirst);
        if (textHead.isNull())
            continue;
        // The column: the lines given right before the text, each left of the text's first.
        qsizetype columnFirst = textFirst;
        double columnLeft = std::numeric_limits<double>::max();
        double columnRight = std::numeric_limits<double>::lowest();
        while (columnFirst > walked && !boxes.at(columnFirst - 1).isNull()
            && boxes.at(columnFirst - 1).right() < textHead.left()) {
            --columnFirst;
            columnLeft = std::min(columnLeft, boxes.at(columnFirst).left());
            columnRight = std::max(columnRight, boxes.at(columnFirst).right());
        }
        if (textFirst - columnFirst < fewestColumnLines)
            continue;
        walked = textFirst;
        const QRectF &columnLast = boxes.at(textFirst - 1);
        if (textHead.top() >= columnLast.bottom())
            continue;
        // A column and a text that open side by side on one line, the text's first line no
        // larger (no title), are two blocks of a row (names over their addresses), the next
        // row's blocks below them.
        const QRectF &columnHead = boxes.at(columnFirst);
        const double shorter = std::min(columnHead.height(), textHead.height());
        if (std::min(columnHead.bottom(), textHead.bottom())
                    - std::max(columnHead.top(), textHead.top())
                >= 0.5 * shorter
            && textHead.height() <= largerTitle * columnHead.height()) {
            continue;
        }
        double widestGap = 0;
        for (qsizetype k = columnFirst + 1; k < textFirst; ++k)
            widestGap = std::max(widestGap, boxes.at(k).top() - boxes.at(k - 1).bottom());
        // The text's lines, each wholly right of the column, and among them the column's lines
        // that go on below its part given, each right below the one before.
        QVector<qsizetype> below;
        QVector<qsizetype> text;
        QRectF textBox;
        QRectF over = columnLast;
        qsizetype end = textFirst;
        for (; end < count; ++end) {
            const QRectF &box = boxes.at(end);
            if (box.isNull())
                break;
            if (box.left() > columnRight) {
                // The text goes down the page: a line above the one before stands in a block
                // beside it (a row of author blocks, each over its address), no text.
                if (!text.isEmpty() && box.bottom() <= boxes.at(text.last()).top())
                    break;
                text.append(end);
                textBox |= box;
                continue;
            }
            // A name set larger and wrapped to a second line reaches a little into the first.
            const double overlap
                = std::max(tolerance, 0.25 * std::min(box.height(), over.height()));
            // A column set flush right may go on in a wider line, flush with its right edge.
            const bool flushRight = std::abs(box.right() - columnRight) <= tolerance;
            if (box.right() >= textBox.left()
                || (box.left() < columnLeft - tolerance && !flushRight)
                || box.top() < over.bottom() - overlap
                || box.top() - over.bottom() > gapTolerance * widestGap + tolerance) {
                break;
            }
            below.append(end);
            over = box;
        }
        if (below.size() < fewestLinesBelow
            || columnRight - columnLeft > widestColumn * textBox.width()) {
            textFirst = end - 1;
            continue;
        }
        const QVector<qsizetype> given = order.mid(textFirst, end - textFirst);
        const QVector<QRectF> givenBoxes = boxes.mid(textFirst, end - textFirst);
        qsizetype to = textFirst;
        for (const QVector<qsizetype> &part : { below, text }) {
            for (const qsizetype k : part) {
                order[to] = given.at(k - textFirst);
                boxes[to++] = givenBoxes.at(k - textFirst);
            }
        }
        moved = true;
        textFirst = end - 1;
    }
    return moved ? order : QVector<qsizetype>();
}

QVector<qsizetype> PageSegmenter::sideColumnInOrder(const QVector<QVector<QRectF>> &lines)
{
    const qsizetype count = lines.size();
    QVector<QRectF> boxes = lineBoxes(lines);
    constexpr qsizetype fewestSideLines = 4;
    constexpr int fewestChanges = 3;
    constexpr double widestColumn = 0.5;
    constexpr double fullLine = 2.0 / 3.0;

    QVector<qsizetype> order(count);
    std::iota(order.begin(), order.end(), qsizetype(0));
    bool moved = false;
    qsizetype k = 0;
    while (k + 1 < count) {
        const QRectF &first = boxes.at(k);
        const QRectF &second = boxes.at(k + 1);
        if (first.isNull() || second.isNull() || first.right() >= second.left()
            || first.bottom() <= second.top() || second.bottom() <= first.top()) {
            ++k;
            continue;
        }
        double gutterLeft = first.right();
        double gutterRight = second.left();
        QVector<qsizetype> left { k };
        QVector<qsizetype> right { k + 1 };
        QRectF leftBox = first;
        QRectF rightBox = second;
        int changes = 1;
        bool lastLeft = false;
        qsizetype end = k + 2;
        for (; end < count; ++end) {
            const QRectF &box = boxes.at(end);
            if (box.isNull())
                break;
            bool onLeft = false;
            if (box.right() < gutterRight) {
                onLeft = true;
                gutterLeft = std::max(gutterLeft, box.right());
                left.append(end);
                leftBox |= box;
            } else if (box.left() > gutterLeft) {
                gutterRight = std::min(gutterRight, box.left());
                right.append(end);
                rightBox |= box;
            } else {
                break;
            }
            changes += onLeft != lastLeft ? 1 : 0;
            lastLeft = onLeft;
        }
        const double narrower = std::min(leftBox.width(), rightBox.width());
        const double wider = std::max(leftBox.width(), rightBox.width());
        // The wider side is text, most of its lines across most of it and starting at its left
        // edge; blocks side by side (authors' names over their addresses, the second and third
        // of a row, or two rows of centred blocks, the second row's wider) are not.
        const bool leftIsText = leftBox.width() > rightBox.width();
        const QVector<qsizetype> &text = leftIsText ? left : right;
        const double textLeft = leftIsText ? leftBox.left() : rightBox.left();
        const auto full = std::count_if(text.cbegin(), text.cend(),
            [&](qsizetype line) { return boxes.at(line).width() >= fullLine * wider; });
        const auto flushLeft = std::count_if(text.cbegin(), text.cend(), [&](qsizetype line) {
            return boxes.at(line).left() - textLeft <= boxes.at(line).height();
        });
        if (left.size() >= fewestSideLines && right.size() >= fewestSideLines
            && changes >= fewestChanges && 2 * qsizetype(changes) >= end - k
            && narrower <= widestColumn * wider && 2 * full >= text.size()
            && 2 * flushLeft >= text.size() && leftBox.top() < rightBox.bottom()
            && rightBox.top() < leftBox.bottom()) {
            qsizetype to = k;
            for (const QVector<qsizetype> &side : { left, right }) {
                for (const qsizetype line : side)
                    order[to++] = line;
            }
            moved = true;
        }
        k = end;
    }
    return moved ? order : QVector<qsizetype>();
}
