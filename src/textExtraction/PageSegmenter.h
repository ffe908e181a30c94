#pragma once

#include "PageItem.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QVector>

// A block of a page in the tree that recursive XY-cut builds. A split node has two children:
// the part left of or below the cut, then the other. Owns its children.
class PageSegmentNode
{
public:
    PageSegmentNode(const QRectF &rect, const QVector<PageItem> &items);
    ~PageSegmentNode();
    PageSegmentNode(const PageSegmentNode &) = delete;
    PageSegmentNode &operator=(const PageSegmentNode &) = delete;

    QRectF boundingRect() const { return m_rect; }
    // In the order of the list the tree was built from.
    QVector<PageItem> items() const;
    QVector<PageSegmentNode *> children() const { return m_children; }
    // Takes ownership.
    void addChild(PageSegmentNode *child);
    // The union of the items' boxes; null without items.
    void shrinkBoundingRect();

private:
    friend class PageSegmenter;

    QRectF m_rect;
    QVector<PageItem> m_items;
    // A node that segmentation split keeps no items of its own: its leaves hold them, each
    // with its place in the list the tree was built from, and items() gathers them. A page
    // of many lines, split off one at a time, would otherwise hold each line once per node
    // above it.
    QVector<qsizetype> m_positions;
    bool m_itemsInChildren = false;
    QVector<PageSegmentNode *> m_children;
};

// Words first to first + count - 1 of text line line.
struct LinePart
{
    qsizetype line = 0;
    qsizetype first = 0;
    qsizetype count = 0;

    friend bool operator==(const LinePart &, const LinePart &) = default;
};

struct ProjectionPoint
{
    double pos = 0;
    int delta = 0; // +1 where an item's extent begins, -1 where it ends
};

class NodeVisitor
{
public:
    virtual ~NodeVisitor() = default;
    // False stops the walk.
    virtual bool visit(PageSegmentNode *node) = 0;
};

class LeafNodeCollector final : public NodeVisitor
{
public:
    bool visit(PageSegmentNode *node) override;
    QList<PageSegmentNode *> leaves;
};

// Reading order of a page's text items by recursive XY-cut. All rectangles have the y axis
// pointing up: a larger y is higher on the page. Runs on any thread; holds no data.
class PageSegmenter
{
public:
    // The caller owns the returned tree; pass the union of the items' boxes as rect.
    static PageSegmentNode *segmentBlock(const QRectF &rect, const QVector<PageItem> &items);
    static QVector<PageItem> itemsInReadingOrder(const QVector<PageItem> &items);
    // The leaves in reading order.
    static QList<PageSegmentNode *> readingOrder(PageSegmentNode *root);
    // The item at or after point in reading order; the empty item when there is none.
    static PageItem nextItemInReadingOrder(PageSegmentNode *root, QPointF point);
    static QString treeToString(PageSegmentNode *root);

private:
    static void segment(PageSegmentNode *root);

public:
    // The order in which to read a page's text lines, given by the boxes of each line's words,
    // for a layout pass that took two columns row by row, a line of one after a line of the
    // other, or both in one line (body text beside a reference list, two columns of reference
    // entries). A line stands in the left column when it ends left of the middle of all lines'
    // extent, in the right one when it starts right of it (within a unit, for columns that
    // meet at the middle with no white space between them); a line across the middle whose
    // words leave a gap over the gutter between the columns is split there, and so is a left
    // column's line overfull into the gutter where the right column's line it runs into starts
    // at that column's edge, after a blank clearly wider than the line's others. In a run of
    // such lines and parts with no line across the middle, where the column changes three
    // times or more and at least every fourth part, the left column's parts are read before
    // the right one's. A line without words ends a run. Every word of every line is in one
    // part; empty when no run is reordered, the lines being read as given.
    static QVector<LinePart> linesInColumnOrder(const QVector<QVector<QRectF>> &lines);
    // The lines of a page of two columns as they are to be read, given as a layout pass that
    // may join lines of both columns on one baseline gives them (boxes with the y axis
    // pointing down, as that pass has them). A line across the middle whose words leave a gap
    // over the gutter (as linesInColumnOrder finds it) is cut in two there, each part a line
    // of its column. A part of a column given after parts of the other column goes on right
    // after the part of its column that stands just over it (within half a line), when that
    // one ends a run of three lines or more, or goes on from a cut line, and a part of the
    // other column follows it: a paragraph or a reference list stays whole beside the other
    // column's footnote. Where a column's run, a run of the other column beside it (of four
    // parts or more) and a run of the first column below its first run but beside the second
    // (its footnote, or its list below its heading) follow each other, the left column's runs
    // go first; a left column's first run needs four parts too, but for a heading that its
    // column's text of four parts or more follows within a line and a half. Short blocks side
    // by side, such as authors' names and addresses, keep the layout's order, but for the rows
    // they stand in above the columns: a row's block given after a block of its row right of it,
    // or after lines below the row (the first column's text), goes right after the block left
    // of it in its row, or before the row's first block. A page with no line across its
    // columns, given block by block across them down the page (a journal's cover sheet), is
    // read column by column; names set in rows, a few to a row, given by where they stand
    // across the page, are read row by row. Every word of every line is in one part; empty
    // when no line is cut and none moves.
    static QVector<LinePart> linesByColumn(const QVector<QVector<QRectF>> &lines);
    // The order of a page's lines (word boxes as for linesByColumn) where a row of two to four
    // blocks side by side above the text (authors' names, each over its affiliation's lines) is
    // given with its lines taken across the blocks: each block whole, from left to right. A row
    // opens with its blocks' first lines, each of two words or more, all side by side with
    // overlapping heights, though not always on one baseline, and three lines' heights apart or
    // more, or one where the next line of one block stands beside the other's set a size
    // smaller (one may come after the next lines of the blocks before it, clear of them: a name on
    // one line beside a name wrapped to two); a block's next line stands right below its line
    // before (an address set smaller than the names may keep their spacing), centred under it, and
    // clear of the other blocks, unless the line after it stands beside it below none of the
    // blocks, or right below another block, both a fourth taller than those blocks' last lines (the
    // next row's first names); each block has two lines or more. The text starts at the
    // first line of nearly the lines' whole extent. Blocks given whole, one after the other,
    // where a block below a row's first block comes before the block beside that first one (its
    // first line side by side with the first block's, its lines clear of them, every line
    // between below its first), have that block moved up to follow the first one; only where
    // the text's first line is found. Rows of blocks a line's height apart, as close as a
    // block's own lines, given block column by block column or line by line across the rows,
    // are read row by row where the columns' lines stand on one set of baselines and a column's
    // line that starts a block (an empty line above it, or its middle and left edge away from
    // the line above's) stands level with a line of every other column: there the next row's
    // blocks start. Empty when no line moves.
    static QVector<qsizetype> rowsOfBlocksInOrder(const QVector<QVector<QRectF>> &lines);
    // The lines of a page (word boxes as for linesByColumn) where two blocks side by side above
    // the text, each centred lines (a name over its affiliation's), are given with their first
    // lines joined as one line: that line is cut at its widest gap between words (half a line's
    // height or more) when the lines after it, as given, each go on from the last line of the
    // part left or right of the gap (right below it, centred under it, clear of the other
    // block's lines), each part with one line below it at least, and the line right after it is
    // not centred under the whole line. Each block is then read whole, the left one first;
    // every other line stays where it is. Every word of every line is in one part; empty when
    // no line is cut.
    static QVector<LinePart> blocksJoinedAtTheirFirstLine(const QVector<QVector<QRectF>> &lines);
    // The order of a page's lines (word boxes as for linesByColumn) where the first line of a
    // block (an author's name over the lines of the affiliation) is given after the block's
    // other lines, maybe with lines of the text or of other blocks between: a line of two words
    // or more, as high as the line below it or higher, that stands right above a line given
    // before it (less than its own height between them), centred over it, both narrower than
    // half the lines' whole extent, goes right before that line, which no line given before it
    // stands right above. Empty when no line moves.
    static QVector<qsizetype> blockHeadsInOrder(const QVector<QVector<QRectF>> &lines);
    // The order of a page's lines (word boxes as for linesByColumn) where a line that the
    // layout cut at a wide blank is given right part first: a line given right after another,
    // in its size and on its baseline, wholly left of it, goes right before it, where the line
    // given before the two stands above them and spans both. Where several rows one below the
    // other are given left of their blanks first, then right of them, each row's right-hand run
    // goes after its left-hand one, if one of them starts left of another row's left-hand end
    // (no column beside the rows). Empty when no line moves.
    static QVector<qsizetype> rowPartsInOrder(const QVector<QVector<QRectF>> &lines);
    // The order of a page's lines (word boxes as for linesByColumn) where a column in the
    // margin (authors' blocks left of the title and the abstract) is given in parts, the text
    // beside it between them: the column's lines that the layout gave among or after the text's,
    // below the column's part given before, each right below the one before at about the
    // spacing of the column's own lines, follow that part. The part given before has three
    // lines or more, each left of the text's first line, which starts beside it; the text's
    // lines, none above the one before, all stand right of the column, which is narrower than
    // half the text; the lines that move are two or more. A column whose first line stands
    // beside the text's first line, that line no more than a fourth taller (no title), is the
    // first block of a row, the text the blocks beside and below it. Empty when no line moves.
    static QVector<qsizetype> marginColumnInOrder(const QVector<QVector<QRectF>> &lines);
    // The order of a page's lines (word boxes as for linesByColumn) where a narrow column beside
    // the text (a journal's side column of the citation, the dates and the licence beside the
    // abstract) is given row by row with the text, a line of one after a line of the other. A
    // run starts at two lines side by side, their heights overlapping, the first left of the
    // second; it goes on while each line stands wholly left or wholly right of the gutter
    // between them, which no line of the run crosses. Where each side has four lines or more,
    // the side changes three times or more and at every second line or more often, the two
    // sides stand beside each other, one is half as wide as the other or less and half the
    // wider side's lines or more reach across two thirds of it (text, not blocks side by side),
    // the left side's lines are read first, then the right side's, each in the order given.
    // Empty when no line moves.
    static QVector<qsizetype> sideColumnInOrder(const QVector<QVector<QRectF>> &lines);
};

// Parents before children, children in block order; false when the visitor stopped the walk.
bool visitInReadingOrder(PageSegmentNode *node, NodeVisitor *visitor);
// The deepest node, first child in stored order first, whose box contains point; null outside.
PageSegmentNode *nodeAtPoint(PageSegmentNode *node, QPointF point);

QVector<ProjectionPoint> projectionProfile(
    const QVector<PageItem> &items, Qt::Orientation orientation);
// The widest gap as (position of its middle, width); (-1, -1) when there is none.
QPair<double, double> selectCut(const QVector<ProjectionPoint> &points);
void partitionItems(const QVector<PageItem> &items, QVector<PageItem> &first,
    QVector<PageItem> &second, double position, bool vertical);
bool verticalPartition(const QRectF &r, double x);
bool horizontalPartition(const QRectF &r, double y);
QPair<QRectF, QRectF> splitRect(const QRectF &r, double position, bool vertical);
QPair<double, double> lineOverlap(double a1, double a2, double b1, double b2);
QPair<double, double> xOverlap(const QRectF &a, const QRectF &b);
QPair<double, double> yOverlap(const QRectF &a, const QRectF &b);
bool fuzzyContains(const QRectF &outer, const QRectF &inner);
bool rectContainsItems(const QRectF &r, const QVector<PageItem> &items);
bool hasColumnLayout(PageSegmentNode *node);
QString rectCoordStr(const QRectF &r);
bool readingOrderLessThan(const PageSegmentNode *a, const PageSegmentNode *b);
bool itemReadingOrderLessThan(const PageItem &a, const PageItem &b);
