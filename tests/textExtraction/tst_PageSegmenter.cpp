#include <textExtraction/PageSegmenter.h>

#include <QTest>
#include <QThread>

#include <bit>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

QVector<PageItem> makeItems(const QList<QRectF> &rects)
{
    QVector<PageItem> items;
    for (int i = 0; i < rects.size(); ++i)
        items.append(PageItem { i, rects.at(i) });
    return items;
}

QRectF unite(const QVector<PageItem> &items)
{
    QRectF rect;
    for (const PageItem &item : items)
        rect |= item.rect;
    return rect;
}

// Leaves in reading order, each as the indexes of its items in reading order.
QList<QList<int>> leafOrder(PageSegmentNode *root)
{
    QList<QList<int>> result;
    const QList<PageSegmentNode *> leaves = PageSegmenter::readingOrder(root);
    for (PageSegmentNode *leaf : leaves) {
        QList<int> indexes;
        const QVector<PageItem> items = PageSegmenter::itemsInReadingOrder(leaf->items());
        for (const PageItem &item : items)
            indexes.append(item.index);
        result.append(indexes);
    }
    return result;
}

// Two columns of three lines, x 0-100 and 120-220, lines 12 high with 3 units between them;
// items are listed line by line across the columns, as a backend might give them.
QList<QRectF> twoColumns()
{
    QList<QRectF> rects;
    for (int line = 0; line < 3; ++line) {
        const double y = 100 - line * 15;
        rects << QRectF(0, y, 100, 12) << QRectF(120, y, 100, 12);
    }
    return rects;
}

// The word boxes of lines given by their columns, each line a row lower than the one before:
// L a line of the left column (x 0-100), R of the right one (x 120-220), S one across both
// with no gap over the gutter, B one of each column that the layout joined; two words each.
QVector<QVector<QRectF>> lineBoxes(const char *columns)
{
    QVector<QVector<QRectF>> lines;
    for (int row = 0; columns[row]; ++row) {
        const double y = row * 15;
        const auto words = [y](double left, double right) {
            const double middle = (left + right) / 2;
            return QVector<QRectF> { QRectF(QPointF(left, y), QPointF(middle - 3, y + 12)),
                QRectF(QPointF(middle + 3, y), QPointF(right, y + 12)) };
        };
        switch (columns[row]) {
        case 'L':
            lines.append(words(0, 100));
            break;
        case 'R':
            lines.append(words(120, 220));
            break;
        case 'B':
            lines.append(words(0, 100) + words(120, 220));
            break;
        default:
            lines.append(words(0, 220));
        }
    }
    return lines;
}

// Lines as a layout pass gives them, each by its column (as in lineBoxes) and its row: rows are
// 15 units apart, y pointing down, lines 12 high, so that a line stands within half a line
// under the one of the row before.
QVector<QVector<QRectF>> placedLines(std::initializer_list<std::pair<char, int>> lines)
{
    QVector<QVector<QRectF>> boxes;
    for (const auto &[column, row] : lines) {
        const char columns[] = { column, 0 };
        QVector<QRectF> words = lineBoxes(columns).first();
        for (QRectF &word : words)
            word.translate(0, row * 15);
        boxes.append(words);
    }
    return boxes;
}

// Lines of one column, rows first to last.
QList<std::pair<char, int>> column(char side, int first, int last)
{
    QList<std::pair<char, int>> lines;
    for (int row = first; row <= last; ++row)
        lines.append({ side, row });
    return lines;
}

QVector<QVector<QRectF>> placedLines(const QList<QList<std::pair<char, int>>> &runs)
{
    QVector<QVector<QRectF>> boxes;
    for (const auto &run : runs) {
        for (const auto &line : run)
            boxes += placedLines({ line });
    }
    return boxes;
}

QVector<LinePart> wholeLines(std::initializer_list<qsizetype> indexes)
{
    QVector<LinePart> parts;
    for (const qsizetype line : indexes)
        parts.append({ line, 0, 2 });
    return parts;
}

} // namespace

class TestPageSegmenter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unitedBoxesAsQRectF_data();
    void unitedBoxesAsQRectF();
    void readingOrder_data();
    void readingOrder();
    void pageOfManyLines();
    void cutNeedsMoreThanFiveUnits_data();
    void cutNeedsMoreThanFiveUnits();
    void itemOrder_data();
    void itemOrder();
    void nextItemInReadingOrder_data();
    void nextItemInReadingOrder();
    void treeToString();
    void linesInColumnOrder_data();
    void linesInColumnOrder();
    void linesByColumn_data();
    void linesByColumn();
    void linesByColumnOfATallPage();
    void rowsOfBlocksInOrder_data();
    void rowsOfBlocksInOrder();
    void blocksJoinedAtTheirFirstLine_data();
    void blocksJoinedAtTheirFirstLine();
    void blockHeadsInOrder_data();
    void blockHeadsInOrder();
    void marginColumnInOrder_data();
    void marginColumnInOrder();
    void sideColumnInOrder_data();
    void sideColumnInOrder();
    void rowPartsInOrder_data();
    void rowPartsInOrder();
};

void TestPageSegmenter::readingOrder_data()
{
    QTest::addColumn<QList<QRectF>>("rects");
    QTest::addColumn<QList<QList<int>>>("leaves");
    QTest::newRow("two columns, left column first, each top down")
        << twoColumns() << QList<QList<int>> { { 0, 2, 4 }, { 1, 3, 5 } };
    QList<QRectF> titled = twoColumns();
    titled << QRectF(0, 140, 220, 20);
    QTest::newRow("spanning title above two columns")
        << titled << QList<QList<int>> { { 6 }, { 0, 2, 4 }, { 1, 3, 5 } };
    QTest::newRow("single item") << QList<QRectF> { QRectF(5, 5, 10, 10) }
                                 << QList<QList<int>> { { 0 } };
    QTest::newRow("overlapping items stay one leaf") << QList<QRectF> { QRectF(0, 0, 50, 20),
        QRectF(40, 10, 50, 20) } << QList<QList<int>> { { 0, 1 } };
}

void TestPageSegmenter::readingOrder()
{
    QFETCH(QList<QRectF>, rects);
    QFETCH(QList<QList<int>>, leaves);
    const QVector<PageItem> items = makeItems(rects);
    const std::unique_ptr<PageSegmentNode> root(PageSegmenter::segmentBlock(unite(items), items));
    QCOMPARE(leafOrder(root.get()), leaves);
}

void TestPageSegmenter::pageOfManyLines()
{
    // Lines evenly spaced in one column are split off one at a time, the lowest first: the
    // tree is as deep as the page has lines. A poster, a map's index or a wide table has
    // thousands of them, and the viewer's region reader segments pages on a pool thread.
    constexpr int lines = 3000;
    QList<QRectF> rects;
    for (int i = 0; i < lines; ++i)
        rects.append(QRectF(10, 10 + (lines - i) * 12.0, 200, 6));
    const QVector<PageItem> items = makeItems(rects);
    QList<QList<int>> leaves;
    QVector<PageItem> rootItems;
    QList<int> firstLeafOfSecondLine;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        std::unique_ptr<PageSegmentNode> root(PageSegmenter::segmentBlock(unite(items), items));
        leaves = leafOrder(root.get());
        rootItems = root->items();
        firstLeafOfSecondLine.append(
            PageSegmenter::nextItemInReadingOrder(root.get(), rects.at(1).center()).index);
    }));
    thread->setStackSize(256 * 1024);
    thread->start();
    QVERIFY(thread->wait(60000));
    QCOMPARE(leaves.size(), lines);
    for (int i = 0; i < lines; ++i)
        QCOMPARE(leaves.at(i), QList<int> { i });
    QCOMPARE(rootItems.size(), lines);
    for (int i = 0; i < lines; ++i)
        QCOMPARE(rootItems.at(i).index, i);
    QCOMPARE(firstLeafOfSecondLine, QList<int> { 1 });
}

void TestPageSegmenter::cutNeedsMoreThanFiveUnits_data()
{
    QTest::addColumn<double>("gap");
    QTest::addColumn<int>("children");
    QTest::newRow("5 units") << 5.0 << 0;
    QTest::newRow("5.5 units") << 5.5 << 2;
}

void TestPageSegmenter::cutNeedsMoreThanFiveUnits()
{
    QFETCH(double, gap);
    QFETCH(int, children);
    const QVector<PageItem> items
        = makeItems({ QRectF(0, 0, 10, 10), QRectF(10 + gap, 0, 10, 10) });
    const std::unique_ptr<PageSegmentNode> root(PageSegmenter::segmentBlock(unite(items), items));
    QCOMPARE(root->children().size(), children);
}

void TestPageSegmenter::itemOrder_data()
{
    QTest::addColumn<QRectF>("first");
    QTest::addColumn<QRectF>("second");
    QTest::addColumn<bool>("firstBeforeSecond");
    // The second item stands left of the first and a little lower.
    QTest::newRow("overlap of 6 units: same line, left first")
        << QRectF(50, 4, 10, 10) << QRectF(0, 0, 10, 10) << false;
    QTest::newRow("overlap of 4 units: higher first")
        << QRectF(50, 6, 10, 10) << QRectF(0, 0, 10, 10) << true;
}

void TestPageSegmenter::itemOrder()
{
    QFETCH(QRectF, first);
    QFETCH(QRectF, second);
    QFETCH(bool, firstBeforeSecond);
    const QVector<PageItem> sorted
        = PageSegmenter::itemsInReadingOrder(makeItems({ first, second }));
    QCOMPARE(sorted.first().index == 0, firstBeforeSecond);
}

void TestPageSegmenter::nextItemInReadingOrder_data()
{
    // A title and an author line above a paragraph of wider lines, as on a paper's first page.
    QList<QRectF> titleAboveText { QRectF(124, 673, 363, 19), QRectF(235, 640, 141, 12) };
    for (int line = 0; line < 4; ++line)
        titleAboveText << QRectF(62, 600 - line * 12, 487, 10);

    QTest::addColumn<QList<QRectF>>("layout");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("index");
    QTest::newRow("on an item") << twoColumns() << QPointF(150, 90) << 3;
    QTest::newRow("outside the page") << twoColumns() << QPointF(500, 500) << -1;
    QTest::newRow("between two lines of a column") << twoColumns() << QPointF(50, 98.5) << 2;
    QTest::newRow("in the gutter, right column next") << twoColumns() << QPointF(110, 105) << 1;
    QTest::newRow("margin left of the title") << titleAboveText << QPointF(100, 681) << 0;
    QTest::newRow("margin left of the author line") << titleAboveText << QPointF(100, 645) << 1;
    QTest::newRow("margin above the paragraph") << titleAboveText << QPointF(100, 620) << 2;
}

void TestPageSegmenter::nextItemInReadingOrder()
{
    QFETCH(QList<QRectF>, layout);
    QFETCH(QPointF, point);
    QFETCH(int, index);
    const QVector<PageItem> items = makeItems(layout);
    const std::unique_ptr<PageSegmentNode> root(PageSegmenter::segmentBlock(unite(items), items));
    QCOMPARE(PageSegmenter::nextItemInReadingOrder(root.get(), point).index, index);
}

void TestPageSegmenter::treeToString()
{
    const QVector<PageItem> items = makeItems({ QRectF(0, 0, 10, 10), QRectF(30, 0, 10, 10) });
    const std::unique_ptr<PageSegmentNode> root(PageSegmenter::segmentBlock(unite(items), items));
    QCOMPARE(PageSegmenter::treeToString(root.get()),
        u"Node (0, 0, 40, 10). Items: 2\n Node (0, 0, 10, 10). Items: 0\n"
        " Node (30, 0, 40, 10). Items: 0"_s);
}

void TestPageSegmenter::linesInColumnOrder_data()
{
    QTest::addColumn<QVector<QVector<QRectF>>>("lines");
    QTest::addColumn<QVector<LinePart>>("order");
    QTest::newRow("rows of two columns") << lineBoxes("LRLRLR") << wholeLines({ 0, 2, 4, 1, 3, 5 });
    QTest::newRow("a line across the columns ends the rows")
        << lineBoxes("SLRLRS") << wholeLines({ 0, 1, 3, 2, 4, 5 });
    QTest::newRow("lines of both columns joined are split at the gutter")
        << lineBoxes("LRLRBRBR")
        << (wholeLines({ 0, 2 }) + QVector<LinePart> { { 4, 0, 2 }, { 6, 0, 2 } }
               + wholeLines({ 1, 3 }) + QVector<LinePart> { { 4, 2, 2 } } + wholeLines({ 5 })
               + QVector<LinePart> { { 6, 2, 2 } } + wholeLines({ 7 }));
    // Rows of both columns (0-9), the left column alone (9-35), the right one's foot (36).
    QVector<LinePart> leftRest = wholeLines({ 0, 3, 5, 7 });
    for (qsizetype line = 9; line < 36; ++line)
        leftRest.append({ line, 0, 2 });
    QTest::newRow("rows of two columns above the rest of one") << lineBoxes(
        "LRRLRLRLRLLLLLLLLLLLLLLLLLLLLLLLLLLLR") << (leftRest + wholeLines({ 1, 2, 4, 6, 8, 36 }));
    // The right column's short lines (120-180) and its foot's number, the widest line
    // (200-220): the middle stays where all lines' extent puts it.
    QVector<QVector<QRectF>> shortRight = lineBoxes("LRLRLRR");
    for (const qsizetype line : { 1, 3, 5 })
        shortRight[line] = { QRectF(120, line * 15, 25, 12), QRectF(150, line * 15, 30, 12) };
    shortRight[6] = { QRectF(200, 90, 8, 12), QRectF(212, 90, 8, 12) };
    QTest::newRow("rows beside a short column and its foot")
        << shortRight << wholeLines({ 0, 2, 4, 1, 3, 5, 6 });
    // The left column's text (0-5), the right one's two lines beside its top (6-7), the left
    // one's list below its text (8-14).
    QVector<LinePart> leftFirst;
    for (const qsizetype line : { 0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 6, 7 })
        leftFirst.append({ line, 0, 2 });
    QTest::newRow("a column's lines beside the other's top follow the other")
        << placedLines({ column('L', 0, 5), column('R', 0, 1), column('L', 6, 12) }) << leftFirst;
    // The same with the left part of the page's foot line (15) three rows below the columns.
    QVector<LinePart> footLast = leftFirst;
    footLast.append({ 15, 0, 2 });
    QTest::newRow("the left part of the page's foot stays after both columns") << placedLines(
        { column('L', 0, 5), column('R', 0, 1), column('L', 6, 12), column('L', 16, 16) })
                                                                               << footLast;
    // A running head (0, 17) over two columns given row by row at the top (1-6), its right
    // part (17) given after the left column, and the foot's left part (18): the head goes
    // before both columns, after its left part, the foot after both.
    QVector<LinePart> headFirst = wholeLines({ 0, 17, 1, 3, 5 });
    for (qsizetype line = 7; line < 17; ++line)
        headFirst.append({ line, 0, 2 });
    headFirst += wholeLines({ 2, 4, 6, 18 });
    QTest::newRow("a running head's right part goes before both columns") << placedLines(
        { column('L', -2, -2), { { 'L', 0 }, { 'R', 0 }, { 'L', 1 }, { 'R', 1 } },
            { { 'L', 2 }, { 'R', 2 } }, column('L', 3, 12), column('R', -2, -2),
            column('L', 16, 16) }) << headFirst;
    QTest::newRow("columns read one after the other")
        << lineBoxes("LLLLRRRR") << QVector<LinePart>();
    QTest::newRow("blocks of each column under each other")
        << lineBoxes("LLLLLRRRRRLLLLLRRRRR") << QVector<LinePart>();
    QTest::newRow("one column") << lineBoxes("SSSS") << QVector<LinePart>();
    // Without lines on both sides there is no gutter to split at.
    QTest::newRow("one column with short lines") << lineBoxes("SLSBSRSB") << QVector<LinePart>();
    QVector<QVector<QRectF>> unplaced = lineBoxes("LRLRLR");
    unplaced[2].clear();
    QTest::newRow("a line without words ends the rows") << unplaced << QVector<LinePart>();
}

void TestPageSegmenter::linesInColumnOrder()
{
    QFETCH(QVector<QVector<QRectF>>, lines);
    QFETCH(QVector<LinePart>, order);
    QCOMPARE(PageSegmenter::linesInColumnOrder(lines), order);
}

// An author's block above the columns: its name and an affiliation line below it, 40 units
// wide from left, two words each, in rows 0 and 1 (as placedLines sets them).
QVector<QVector<QRectF>> authorBlock(double left)
{
    QVector<QVector<QRectF>> lines;
    for (int row = 0; row < 2; ++row) {
        const double y = row * 15;
        lines.append({ QRectF(QPointF(left, y), QPointF(left + 18, y + 12)),
            QRectF(QPointF(left + 22, y), QPointF(left + 40, y + 12)) });
    }
    return lines;
}

QVector<LinePart> lineRange(qsizetype first, qsizetype last)
{
    QVector<LinePart> parts;
    for (qsizetype line = first; line <= last; ++line)
        parts.append({ line, 0, 2 });
    return parts;
}

void TestPageSegmenter::linesByColumn_data()
{
    QTest::addColumn<QVector<QVector<QRectF>>>("lines");
    QTest::addColumn<QVector<LinePart>>("order");
    // Lines 0-4 of the left column, 5-9 of the right one, then line 10 of both, joined.
    QVector<QVector<QRectF>> joined = placedLines({ column('L', 0, 4), column('R', 0, 4) });
    joined += lineBoxes("B");
    for (QRectF &word : joined.last())
        word.translate(0, 5 * 15);
    QTest::newRow("a line joined across the gutter is cut, each part in its column")
        << joined
        << (lineRange(0, 4) + QVector<LinePart> { { 10, 0, 2 } } + lineRange(5, 9)
               + QVector<LinePart> { { 10, 2, 2 } });
    // Columns that meet at the middle, with no white space between them (0-4 left, 5-9
    // right), and line 10 of both, joined.
    QVector<QVector<QRectF>> meeting;
    const auto meetingLine = [](int row, double left, double right) {
        const double middle = (left + right) / 2;
        return QVector<QRectF> { QRectF(
                                     QPointF(left, row * 15), QPointF(middle - 3, row * 15 + 12)),
            QRectF(QPointF(middle + 3, row * 15), QPointF(right, row * 15 + 12)) };
    };
    for (int row = 0; row < 5; ++row)
        meeting.append(meetingLine(row, 0, 110));
    for (int row = 0; row < 5; ++row)
        meeting.append(meetingLine(row, 110, 220));
    meeting.append(meetingLine(5, 0, 110) + meetingLine(5, 110, 220));
    QTest::newRow("columns that meet are cut apart where a line joins them")
        << meeting
        << (lineRange(0, 4) + QVector<LinePart> { { 10, 0, 2 } } + lineRange(5, 9)
               + QVector<LinePart> { { 10, 2, 2 } });
    // Above the same columns, a line of names across both (line 0), its blanks even, one of
    // them over the middle: a word space, not the place where two columns' lines meet.
    QVector<QVector<QRectF>> meetingBelowNames { { QRectF(QPointF(0, -15), QPointF(50, -3)),
        QRectF(QPointF(56, -15), QPointF(107, -3)), QRectF(QPointF(113, -15), QPointF(164, -3)),
        QRectF(QPointF(170, -15), QPointF(220, -3)) } };
    meetingBelowNames += meeting.mid(0, 10);
    QTest::newRow("a line across columns that meet stays whole at a word space over the middle")
        << meetingBelowNames << QVector<LinePart>();
    // Columns of a narrow gutter (104 to 110) below a justified line of names whose blanks are
    // all as wide, one of them over the gutter, a little narrower than it.
    QVector<QVector<QRectF>> narrowGutterBelowNames { { QRectF(QPointF(0, -15), QPointF(48.7, -3)),
        QRectF(QPointF(54, -15), QPointF(104.5, -3)), QRectF(QPointF(109.8, -15), QPointF(160, -3)),
        QRectF(QPointF(165.3, -15), QPointF(220, -3)) } };
    for (const auto &[left, right] : { std::pair { 0.0, 104.0 }, std::pair { 110.0, 220.0 } }) {
        for (int row = 0; row < 5; ++row) {
            const double y = row * 15;
            narrowGutterBelowNames.append({ QRectF(QPointF(left, y), QPointF(left + 47, y + 12)),
                QRectF(QPointF(left + 53, y), QPointF(right, y + 12)) });
        }
    }
    QTest::newRow("a justified line across a narrow gutter stays whole at a word space over it")
        << narrowGutterBelowNames << QVector<LinePart>();
    // The same columns (0-4 left, 5-9 right) and line 10 of both, joined, its blank at the
    // gutter narrower than the line's others: its right part starts a hair left of the right
    // column's edge, as a glyph's side may.
    QVector<QVector<QRectF>> narrowGutterJoined = narrowGutterBelowNames.mid(1);
    narrowGutterJoined.append({ QRectF(QPointF(0, 75), QPointF(30, 87)),
        QRectF(QPointF(43, 75), QPointF(104, 87)), QRectF(QPointF(109.95, 75), QPointF(150, 87)),
        QRectF(QPointF(154, 75), QPointF(220, 87)) });
    QTest::newRow("a line joined across a narrow gutter is cut at a blank as wide as the gutter")
        << narrowGutterJoined
        << (lineRange(0, 4) + QVector<LinePart> { { 10, 0, 2 } } + lineRange(5, 9)
               + QVector<LinePart> { { 10, 2, 2 } });
    // The left column's text (0-5), the right one's (6-15), the left one's footnote (16-17).
    QTest::newRow("a footnote given after the other column follows its column's text")
        << placedLines({ column('L', 0, 5), column('R', 0, 9), column('L', 8, 9) })
        << (lineRange(0, 5) + lineRange(16, 17) + lineRange(6, 15));
    // The left column's heading (0) given alone before the right column (1-10), its text
    // (11-16) after it: the text goes on under its heading. Four lines below the heading, the
    // text is not its own (a name over the other column's block of lines), and nothing moves.
    QTest::newRow("a column's heading given before the other column goes on with its text")
        << placedLines({ { { 'L', 0 } }, column('R', 0, 9), column('L', 1, 6) })
        << (lineRange(0, 0) + lineRange(11, 16) + lineRange(1, 10));
    QTest::newRow("a short line far above its column's text keeps the layout's order")
        << placedLines({ { { 'L', 0 } }, column('R', 0, 9), column('L', 4, 9) })
        << QVector<LinePart>();
    // The left column's title (0-1), the right column (2-11), the left column's front matter
    // and text (12-18) and last the line that stands between the title and them (19, the first
    // name): it goes on from the title, with the text below it.
    QTest::newRow("a line given after its column's text goes between its lines")
        << placedLines({ column('L', 0, 1), column('R', 0, 9), column('L', 3, 9), { { 'L', 2 } } })
        << (lineRange(0, 1) + lineRange(19, 19) + lineRange(12, 18) + lineRange(2, 11));
    // The same with a name broken over three lines (17-19), the address (12) right below its
    // last line only: the three lines go there together.
    QTest::newRow("lines given after their column's text go between its lines together")
        << placedLines(
               { column('L', 0, 1), column('R', 0, 9), column('L', 5, 9), column('L', 2, 4) })
        << (lineRange(0, 1) + lineRange(17, 19) + lineRange(12, 16) + lineRange(2, 11));
    // The left column's lines given by rows of two (0 and 2, then 1 and 3), as blocks side by
    // side may be: the line between is given before the column's text below it.
    QTest::newRow("a line given right after the line below it keeps the layout's order")
        << placedLines({ column('R', 0, 9), { { 'L', 0 }, { 'L', 2 }, { 'L', 1 }, { 'L', 3 } } })
        << QVector<LinePart>();
    // A line two rows below the title, the text three rows below it: apart from both.
    QTest::newRow("a line given after its column's text, apart from its lines, stays after it")
        << placedLines({ column('L', 0, 1), column('R', 0, 9), column('L', 6, 9), { { 'L', 3 } } })
        << (lineRange(0, 1) + lineRange(12, 16) + lineRange(2, 11));
    // The left column's title (rows 0-1) given last, after its names and text (rows 2-9): it
    // goes before them, and where the right column was given first, the left column goes
    // before it. Two rows apart from the names, or over a text of fewer than three lines
    // below their first, the title keeps the layout's order.
    QTest::newRow("a column's head given after its text goes before it")
        << placedLines({ column('L', 2, 9), column('R', 0, 9), column('L', 0, 1) })
        << (lineRange(18, 19) + lineRange(0, 7) + lineRange(8, 17));
    QTest::newRow("a column's head given after both columns goes before its own")
        << placedLines({ column('R', 0, 9), column('L', 2, 9), column('L', 0, 1) })
        << (lineRange(18, 19) + lineRange(10, 17) + lineRange(0, 9));
    QTest::newRow("a head given after its column's text, apart from it, stays after it")
        << placedLines({ column('R', 0, 9), column('L', 4, 9), column('L', 0, 1) })
        << QVector<LinePart>();
    QTest::newRow("a head given after two lines of its column stays after them") << placedLines(
        { column('R', 0, 9), column('L', 2, 3), column('L', 0, 1) }) << QVector<LinePart>();
    // Lines 0-4 of the left column, 5-9 of the right one, then line 10: a line of the left
    // column overfull into the gutter (to 110), run into the right column's line (from 120).
    QVector<QVector<QRectF>> overfullLine = placedLines({ column('L', 0, 4), column('R', 0, 4) });
    overfullLine.append({ QRectF(QPointF(0, 75), QPointF(52, 87)),
        QRectF(QPointF(56, 75), QPointF(110, 87)), QRectF(QPointF(120, 75), QPointF(166, 87)),
        QRectF(QPointF(170, 75), QPointF(220, 87)) });
    QTest::newRow("a line overfull into the gutter is cut from the other column's line")
        << overfullLine
        << (lineRange(0, 4) + QVector<LinePart> { { 10, 0, 2 } } + lineRange(5, 9)
               + QVector<LinePart> { { 10, 2, 2 } });
    // The same columns and line 10: a title's line set larger (16 high), a little overfull
    // (to 104), run into the right column's justified line at its edge, whose blanks (11) are
    // nearly as wide as the one between the two (16). Set in the right line's size, the two
    // read as one line across.
    const auto titleLine = [](double height) {
        QVector<QVector<QRectF>> lines = placedLines({ column('L', 0, 4), column('R', 0, 4) });
        const double top = 81 - height / 2;
        lines.append({ QRectF(0, top, 40, height), QRectF(44, top, 60, height),
            QRectF(120, 75, 30, 12), QRectF(161, 75, 29, 12), QRectF(201, 75, 19, 12) });
        return lines;
    };
    QTest::newRow("a larger title's line run into the other column's line is cut")
        << titleLine(16)
        << (lineRange(0, 4) + QVector<LinePart> { { 10, 0, 2 } } + lineRange(5, 9)
               + QVector<LinePart> { { 10, 2, 3 } });
    QTest::newRow("a line of one size with the other column's blanks stays whole")
        << titleLine(12) << QVector<LinePart>();
    // The right column a list whose entries hang from their numbers: lines 6, 8 and 10 at the
    // column's edge (120), 7, 9 and 11 at the indent (132), beside the left column's 0-5.
    // Line 12: a left line overfull past the numbers' edge (to 121), run into an entry's line
    // at the indent; or reaching the edge (to 120.5), run into the next entry's number on a
    // row a little lower.
    const auto hangingList = [](const QVector<QRectF> &joined) {
        QVector<QVector<QRectF>> lines = placedLines({ column('L', 0, 5) });
        for (int row = 0; row < 6; ++row) {
            const double left = row % 2 == 0 ? 120 : 132;
            const double y = row * 15;
            lines.append({ QRectF(QPointF(left, y), QPointF(166, y + 12)),
                QRectF(QPointF(170, y), QPointF(220, y + 12)) });
        }
        lines.append(joined);
        return lines;
    };
    const QVector<LinePart> cutLast = lineRange(0, 5) + QVector<LinePart> { { 12, 0, 2 } }
        + lineRange(6, 11) + QVector<LinePart> { { 12, 2, 2 } };
    // A title's three lines centred over each other in the left column (16 high), given row by
    // row with the right column's first lines of text (12 high): the title is read whole.
    const auto centredTitleLine = [](int row) {
        const double top = 20 * row;
        const double half = 50 - 5 * (row % 2);
        return QVector<QRectF> { QRectF(50 - half, top, half - 2, 16),
            QRectF(52, top, half - 2, 16) };
    };
    const auto textLine = [](int row) { return placedLines({ { 'R', row } }).first(); };
    const QVector<QVector<QRectF>> titleBeside { centredTitleLine(0), textLine(0), textLine(1),
        centredTitleLine(1), textLine(2), centredTitleLine(2), textLine(3), textLine(4),
        textLine(5) };
    QTest::newRow("a title's centred lines set larger than the text beside them go on")
        << titleBeside << wholeLines({ 0, 3, 5, 1, 2, 4, 6, 7, 8 });
    // Two columns given row by row (left lines even, right ones odd), the left column going on
    // two lines below the right one's end. Left line 10 is overfull past the middle (to 112),
    // short of the right column's edge (120), beside a right line; left line 16 past that edge
    // (to 121) where no right line stands: both are the left column's, read with its others
    // (the first three rows, which no run of a column stands over yet, stay row by row).
    QVector<QVector<QRectF>> overfullRows;
    for (int row = 0; row < 8; ++row)
        overfullRows += placedLines({ { 'L', row }, { 'R', row } });
    overfullRows += placedLines({ { 'L', 8 }, { 'L', 9 } });
    overfullRows[10].last().setRight(112);
    overfullRows[16].last().setRight(121);
    QTest::newRow("a left line overfull into the gutter stays in its column")
        << overfullRows
        << wholeLines({ 0, 1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 17, 5, 7, 9, 11, 13, 15 });
    QTest::newRow("a line overfull into the gutter is cut from a list's line at its indent")
        << hangingList({ QRectF(QPointF(0, 90), QPointF(52, 102)),
               QRectF(QPointF(56, 90), QPointF(121, 102)),
               QRectF(QPointF(132, 90), QPointF(166, 102)),
               QRectF(QPointF(170, 90), QPointF(220, 102)) })
        << cutLast;
    QTest::newRow("a line overfull to the gutter's edge is cut from a list's line a row apart")
        << hangingList({ QRectF(QPointF(0, 90), QPointF(52, 102)),
               QRectF(QPointF(56, 90), QPointF(120.5, 102)),
               QRectF(QPointF(120, 94), QPointF(130, 104)),
               QRectF(QPointF(133, 94), QPointF(220, 104)) })
        << cutLast;
    QTest::newRow("a line overfull short of the list's edge is cut from its line a row apart")
        << hangingList({ QRectF(QPointF(0, 90), QPointF(52, 102)),
               QRectF(QPointF(56, 90), QPointF(115, 102)),
               QRectF(QPointF(120, 86), QPointF(130, 98)),
               QRectF(QPointF(133, 86), QPointF(220, 98)) })
        << cutLast;
    // A left line that ends at its column's edge (100), run into an entry's number hanging
    // out into the gutter (from 112), set smaller on a row a little lower: cut before the
    // number, though no other entry's number stands there.
    QTest::newRow("a line is cut from an entry's number hanging into the gutter a row apart")
        << hangingList({ QRectF(QPointF(0, 90), QPointF(52, 102)),
               QRectF(QPointF(56, 90), QPointF(100, 102)),
               QRectF(QPointF(112, 94), QPointF(118, 104)),
               QRectF(QPointF(121, 94), QPointF(220, 104)) })
        << cutLast;
    // The same, with the sheet's number centred at the foot (from 110.5): right of the middle
    // but inside the gutter, it moves no column's edge.
    QVector<QVector<QRectF>> numbered = hangingList({ QRectF(QPointF(0, 90), QPointF(52, 102)),
        QRectF(QPointF(56, 90), QPointF(115, 102)), QRectF(QPointF(120, 86), QPointF(130, 98)),
        QRectF(QPointF(133, 86), QPointF(220, 98)) });
    numbered.append({ QRectF(QPointF(110.5, 200), QPointF(115.5, 210)) });
    QTest::newRow("a sheet's number in the gutter leaves the list's edge where it stands")
        << numbered << (cutLast + QVector<LinePart> { { 13, 0, 1 } });
    // Every entry's first line (rows 0, 2, 4, 6 and 8, from 120, set smaller) run into the
    // left column's line of its row, the entries' later lines alone at the indent (132): the
    // lines wholly right of the middle all start at the indent, and the column's edge stands
    // inside the gutter.
    const auto runInEntries = [](int entries) {
        QVector<QVector<QRectF>> lines;
        for (int row = 0; row < 2 * entries; ++row) {
            const double y = row * 15;
            const QVector<QRectF> left { QRectF(QPointF(0, y), QPointF(48, y + 12)),
                QRectF(QPointF(52, y), QPointF(100, y + 12)) };
            const double entryLeft = row % 2 == 0 ? 120 : 132;
            const QVector<QRectF> entry { QRectF(QPointF(entryLeft, y), QPointF(166, y + 10)),
                QRectF(QPointF(170, y), QPointF(220, y + 10)) };
            if (row % 2 == 0) {
                lines.append(left + entry);
            } else {
                lines.append(left);
                lines.append(entry);
            }
        }
        return lines;
    };
    QVector<LinePart> cutEntries;
    for (int entry = 0; entry < 5; ++entry)
        cutEntries += QVector<LinePart> { { 3 * entry, 0, 2 }, { 3 * entry + 1, 0, 2 } };
    for (int entry = 0; entry < 5; ++entry)
        cutEntries += QVector<LinePart> { { 3 * entry, 2, 2 }, { 3 * entry + 2, 0, 2 } };
    QTest::newRow("lines run into each entry's first line are cut at the column's edge")
        << runInEntries(5) << cutEntries;
    // A heading's line whose larger star stands lower than its words, run into an entry's
    // number a little higher.
    QTest::newRow("a heading's line after its star is cut from a list's line a row apart")
        << hangingList({ QRectF(QPointF(0, 88), QPointF(8, 104)),
               QRectF(QPointF(10, 90), QPointF(52, 102)),
               QRectF(QPointF(56, 90), QPointF(120.5, 102)),
               QRectF(QPointF(120, 86), QPointF(130, 98)),
               QRectF(QPointF(133, 86), QPointF(220, 98)) })
        << (lineRange(0, 5) + QVector<LinePart> { { 12, 0, 3 } } + lineRange(6, 11)
               + QVector<LinePart> { { 12, 3, 2 } });
    // The same line with blanks as wide as the one before the right column's edge: a line
    // across both columns, whole.
    QVector<QVector<QRectF>> evenLine = placedLines({ column('L', 0, 4), column('R', 0, 4) });
    evenLine.append({ QRectF(QPointF(0, 75), QPointF(54, 87)),
        QRectF(QPointF(64, 75), QPointF(110, 87)), QRectF(QPointF(120, 75), QPointF(164, 87)),
        QRectF(QPointF(174, 75), QPointF(220, 87)) });
    QTest::newRow("a line across whose word starts at the right column's edge stays whole")
        << evenLine << QVector<LinePart>();
    // A short line of two words below the columns' first lines (line 10), centred across the
    // middle from the right half of the left column (70), its first word in the gutter and its
    // second from the right column's edge (120), as a name or an address under its name stands
    // ("Aroha Xu", "Barcelona, Spain"): it stays whole, whatever its one blank. A line of the
    // left column's measure overfull into the gutter, its words the same, is cut.
    const auto twoWordLine = [](double left, double firstRight) {
        QVector<QVector<QRectF>> lines = placedLines({ column('L', 0, 4), column('R', 0, 4) });
        lines.append({ QRectF(QPointF(left, 75), QPointF(firstRight, 87)),
            QRectF(QPointF(120, 75), QPointF(150, 87)) });
        return lines;
    };
    QTest::newRow("a short line centred across the gutter stays whole")
        << twoWordLine(70, 116.5) << QVector<LinePart>();
    QTest::newRow("a short line centred across the gutter, a wide blank in it, stays whole")
        << twoWordLine(70, 110) << QVector<LinePart>();
    QTest::newRow("a line of two words overfull into the gutter is cut")
        << twoWordLine(0, 110)
        << (lineRange(0, 4) + QVector<LinePart> { { 10, 0, 1 } } + lineRange(5, 9)
               + QVector<LinePart> { { 10, 1, 1 } });
    // A running head (0) run off the page's left edge and over the gutter, as a head of many
    // names is: the columns below it are still told apart.
    QVector<QVector<QRectF>> overfull { { QRectF(QPointF(-120, -30), QPointF(2, -18)),
        QRectF(QPointF(8, -30), QPointF(130, -18)) } };
    overfull += placedLines({ column('L', 0, 5), column('R', 0, 9), column('L', 8, 9) });
    QTest::newRow("an overfull running head moves no column")
        << overfull << (lineRange(0, 6) + lineRange(17, 18) + lineRange(7, 16));
    // The right column's list (6-11) goes on (14-15) after the left column's footnote (12-13).
    QTest::newRow("a list goes on after the other column's footnote")
        << placedLines(
               { column('L', 0, 5), column('R', 0, 5), column('L', 7, 8), column('R', 6, 7) })
        << (lineRange(0, 5) + lineRange(12, 13) + lineRange(6, 11) + lineRange(14, 15));
    // Given right column first: the left column's text (6-14) goes first.
    QTest::newRow("the left column goes before the right one and its foot")
        << placedLines({ column('R', 0, 5), column('L', 0, 8), column('R', 7, 8) })
        << (lineRange(6, 14) + lineRange(0, 5) + lineRange(15, 16));
    QTest::newRow("a page's foot line under both columns stays last") << placedLines(
        { column('L', 0, 5), column('R', 0, 5), column('L', 8, 8) }) << QVector<LinePart>();
    // Two rows of two blocks of three lines, given row by row, as a layout gives authors'
    // names and addresses side by side.
    QTest::newRow("blocks side by side keep their rows")
        << placedLines({ { 'L', 0 }, { 'R', 0 }, { 'L', 1 }, { 'R', 1 }, { 'L', 2 }, { 'R', 2 },
               { 'L', 4 }, { 'R', 4 }, { 'L', 5 }, { 'R', 5 }, { 'L', 6 }, { 'R', 6 } })
        << QVector<LinePart>();
    // Three blocks of a row (0-1, 2-3 and 9-10) over two columns of text (4-8, 11-15): the
    // last block given with the right column goes back to its row.
    QTest::newRow("a row's block given after the first column goes back to its row")
        << (authorBlock(0) + authorBlock(90) + placedLines({ column('L', 3, 7) }) + authorBlock(180)
               + placedLines({ column('R', 3, 7) }))
        << (lineRange(0, 3) + lineRange(9, 10) + lineRange(4, 8) + lineRange(11, 15));
    // The title (0) stands right over the first lines of the blocks (1-2, 3-4 and 10-11).
    QTest::newRow("a row's block under the title goes back to its row")
        << (placedLines({ { 'S', -1 } }) + authorBlock(0) + authorBlock(90)
               + placedLines({ column('L', 3, 7) }) + authorBlock(180)
               + placedLines({ column('R', 3, 7) }))
        << (lineRange(0, 4) + lineRange(10, 11) + lineRange(5, 9) + lineRange(12, 16));
    // A running head in the left column (0) over the title (1) is no line of the columns.
    QTest::newRow("a row's block goes back to its row below a running head")
        << (placedLines({ { 'L', -4 }, { 'S', -2 } }) + authorBlock(0) + authorBlock(90)
               + placedLines({ column('L', 3, 7) }) + authorBlock(180)
               + placedLines({ column('R', 3, 7) }))
        << (lineRange(0, 5) + lineRange(11, 12) + lineRange(6, 10) + lineRange(13, 17));
    QTest::newRow("a row's blocks given right to left are read left to right")
        << (authorBlock(90) + authorBlock(0) + placedLines({ column('L', 3, 7) })
               + placedLines({ column('R', 3, 7) }))
        << (lineRange(2, 3) + lineRange(0, 1) + lineRange(4, 13));
    const auto wordsFrom = [](int row, double left, double right) {
        const double middle = (left + right) / 2;
        return QVector<QRectF> { QRectF(
                                     QPointF(left, row * 15), QPointF(middle - 3, row * 15 + 12)),
            QRectF(QPointF(middle + 3, row * 15), QPointF(right, row * 15 + 12)) };
    };
    // A page's head across it (0) and its dates alone in the right column (1) above the title
    // (2), then a row of two blocks of centred lines, the one across the middle (3-4) given
    // before the left one (5-6): the dates are no line of the columns' text.
    QTest::newRow("a row's blocks given right to left below a head in one column")
        << (placedLines({ { 'S', -5 }, { 'R', -4 }, { 'S', -2 } })
               + QVector<QVector<QRectF>> { wordsFrom(0, 85, 135), wordsFrom(1, 90, 130),
                   wordsFrom(0, 5, 55), wordsFrom(1, 10, 50) }
               + placedLines({ column('L', 3, 7) }) + placedLines({ column('R', 3, 7) }))
        << (lineRange(0, 2) + lineRange(5, 6) + lineRange(3, 4) + lineRange(7, 16));
    // A grid of blocks, two rows of three, each a name, an address and an e-mail set smaller
    // a little below, the next row's names right under the e-mails: the layout gives the
    // first two columns row by row (0-5, 6-11), then the third column whole (12-17), then a
    // paragraph across the page. The third column's block of each row goes with its row: the
    // first row's name and address after the row's others, its e-mail after theirs.
    QVector<QVector<QRectF>> grid;
    const auto gridLine = [](double left, double top, double height) {
        return QVector<QRectF> { QRectF(QPointF(left, top), QPointF(left + 18, top + height)),
            QRectF(QPointF(left + 22, top), QPointF(left + 40, top + height)) };
    };
    for (const double rowTop : { 0.0, 46.0 }) {
        for (const double left : { 0.0, 90.0 }) {
            grid.append(gridLine(left, rowTop, 12));
            grid.append(gridLine(left, rowTop + 15, 12));
        }
        grid.append(gridLine(0, rowTop + 34, 9));
        grid.append(gridLine(90, rowTop + 34, 9));
    }
    for (const double rowTop : { 0.0, 46.0 }) {
        grid.append(gridLine(180, rowTop, 12));
        grid.append(gridLine(180, rowTop + 15, 12));
        grid.append(gridLine(180, rowTop + 34, 9));
    }
    grid += placedLines({ { 'S', 8 }, { 'S', 9 }, { 'S', 10 } });
    QTest::newRow("a grid's last column given whole goes row by row with the others")
        << grid
        << wholeLines({ 0, 1, 2, 3, 12, 13, 4, 5, 14, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 20 });
    // A title (0) over a row of two blocks of centred lines, as the layout gives them: the
    // left block's names (1-2), the right one's (3-5), then the left one's address (6-7) and
    // the right one's (8-9), then a paragraph across the page (10-12). The right address goes
    // on from three lines of its column, which are no paragraph: nothing moves.
    QVector<QVector<QRectF>> centredBlocks = lineBoxes("S");
    for (const auto &[row, centre, half] : { std::tuple { 2, 50.0, 45.0 }, { 3, 50.0, 40.0 },
             { 2, 165.0, 50.0 }, { 3, 165.0, 35.0 }, { 4, 165.0, 25.0 }, { 4, 50.0, 30.0 },
             { 5, 50.0, 20.0 }, { 5, 165.0, 45.0 }, { 6, 165.0, 30.0 } }) {
        centredBlocks.append(
            { QRectF(QPointF(centre - half, row * 15), QPointF(centre - 2, row * 15 + 12)),
                QRectF(QPointF(centre + 2, row * 15), QPointF(centre + half, row * 15 + 12)) });
    }
    centredBlocks += placedLines({ { 'S', 8 }, { 'S', 9 }, { 'S', 10 } });
    QTest::newRow("blocks of centred lines side by side keep the layout's order")
        << centredBlocks << QVector<LinePart>();
    // A list in the right column, each entry hanging from its first line (0-3), then a short
    // line of it (9) beside the left column's heading (4) that the layout gives after that
    // column's paragraph (5-8), then the list's next entry (10-11): the list is the columns'
    // text, not a row of blocks, and the short line stays.
    QVector<QVector<QRectF>> hanging;
    const auto at = [](double left, double right, int row) {
        const double middle = (left + right) / 2;
        return QVector<QRectF> { QRectF(
                                     QPointF(left, row * 15), QPointF(middle - 2, row * 15 + 12)),
            QRectF(QPointF(middle + 2, row * 15), QPointF(right, row * 15 + 12)) };
    };
    for (int row = 0; row < 4; ++row)
        hanging.append(row % 2 == 0 ? at(120, 220, row) : at(130, 215, row));
    hanging.append(at(10, 40, 5));
    for (int row = 6; row < 10; ++row)
        hanging.append(at(0, 100, row));
    hanging.append(at(130, 190, 5));
    hanging.append(at(120, 220, 6));
    hanging.append(at(130, 215, 7));
    QTest::newRow("a short line of a hanging list beside a heading stays in its column")
        << hanging << QVector<LinePart>();
    // Lines of text (0-3) left of a table's narrow cells (4-7) that start right of the middle,
    // then a line across the page whose blank between two words stands over the little white
    // space between them (8): the cells are no column, and the line stays whole.
    QVector<QVector<QRectF>> cells;
    for (int row = 0; row < 4; ++row) {
        cells.append({ QRectF(QPointF(0, row * 15), QPointF(50, row * 15 + 12)),
            QRectF(QPointF(54, row * 15), QPointF(108, row * 15 + 12)) });
    }
    for (int row = 0; row < 4; ++row)
        cells.append({ QRectF(QPointF(111, row * 15), QPointF(119, row * 15 + 12)) });
    cells.append({ QRectF(QPointF(0, 75), QPointF(50, 87)),
        QRectF(QPointF(54, 75), QPointF(107.5, 87)), QRectF(QPointF(110, 75), QPointF(165, 87)),
        QRectF(QPointF(169, 75), QPointF(220, 87)) });
    QTest::newRow("a line across a table's cells beside the text stays whole")
        << cells << QVector<LinePart>();
    // A title (0) over a row of two blocks of a name and its address, the right one given
    // first (1-2, then 3-4), its name and both addresses as wide as a column, centred, then a
    // paragraph across the page (5-7): the addresses are no lines of the text.
    QVector<QVector<QRectF>> centred = lineBoxes("S");
    for (const auto &[row, left, right] : { std::tuple { 1, 125.0, 205.0 }, { 2, 122.0, 208.0 },
             { 1, 20.0, 80.0 }, { 2, 5.0, 95.0 } }) {
        const double middle = (left + right) / 2;
        centred.append({ QRectF(QPointF(left, row * 15), QPointF(middle - 3, row * 15 + 12)),
            QRectF(QPointF(middle + 3, row * 15), QPointF(right, row * 15 + 12)) });
    }
    centred += placedLines({ { 'S', 4 }, { 'S', 5 }, { 'S', 6 } });
    QTest::newRow("a row's blocks with wide centred lines are read left to right")
        << centred << (wholeLines({ 0, 3, 4, 1, 2 }) + lineRange(5, 7));
    // A title (0) over a row of two blocks of a name over three centred lines, the left one's
    // name (1) across the middle; the right block (9-12) given after the left column's text
    // (5-8).
    const QVector<QVector<QRectF>> acrossMiddle = lineBoxes("S")
        + QVector<QVector<QRectF>> { wordsFrom(1, 15, 135), wordsFrom(2, 46, 104),
              wordsFrom(3, 55, 95), wordsFrom(4, 38, 112) }
        + placedLines({ column('L', 6, 9) })
        + QVector<QVector<QRectF>> { wordsFrom(1, 146, 220), wordsFrom(2, 160, 206),
              wordsFrom(3, 152, 214), wordsFrom(4, 163, 203) }
        + placedLines({ column('R', 6, 9) });
    QTest::newRow("a row's block goes back beside a wide name across the middle")
        << acrossMiddle
        << (wholeLines({ 0 }) + lineRange(1, 4) + lineRange(9, 12) + lineRange(5, 8)
               + lineRange(13, 16));
    // A title (0) over a row of three blocks of a name over its place, centred, given whole
    // (1-2, 3-4, 5-6), then their e-mail addresses set smaller below them (7-9), a little
    // more than half their height apart from the places, then the columns' text.
    QVector<QVector<QRectF>> addressesBelow = lineBoxes("S");
    const auto centredAt = [](double top, double height, double centre, double half) {
        return QVector<QRectF> { QRectF(QPointF(centre - half, top), QPointF(centre - 2, top + height)),
            QRectF(QPointF(centre + 2, top), QPointF(centre + half, top + height)) };
    };
    for (const double centre : { 35.0, 110.0, 185.0 }) {
        addressesBelow.append(centredAt(30, 12, centre, 25));
        addressesBelow.append(centredAt(45, 12, centre, 30));
    }
    for (const double centre : { 35.0, 110.0, 185.0 })
        addressesBelow.append(centredAt(62, 8, centre, 34));
    addressesBelow += placedLines({ column('L', 6, 9), column('R', 6, 9) });
    QTest::newRow("e-mail lines given after a row's blocks follow their blocks")
        << addressesBelow << (wholeLines({ 0, 1, 2, 7, 3, 4, 8, 5, 6, 9 }) + lineRange(10, 17));
    // A title (0) over two rows of two blocks, each a name over its place and its e-mail
    // address, set smaller a little more than half its height below and as wide as a column,
    // given block column by block column (1-3, 4-6 left; 7-9, 10-12 right): the rows are read
    // block by block, the text (13-20) after them.
    QVector<QVector<QRectF>> gridByColumns = lineBoxes("S");
    for (const double centre : { 50.0, 170.0 }) {
        for (const double top : { 30.0, 80.0 }) {
            gridByColumns.append(centredAt(top, 12, centre, 25));
            gridByColumns.append(centredAt(top + 15, 12, centre, 30));
            gridByColumns.append(centredAt(top + 34, 9, centre, 42));
        }
    }
    gridByColumns += placedLines({ column('L', 9, 12), column('R', 9, 12) });
    QTest::newRow("rows of blocks with e-mails as wide as a column, given by column")
        << gridByColumns
        << (lineRange(0, 3) + lineRange(7, 9) + lineRange(4, 6) + lineRange(10, 20));
    // A block of six names (1-6) beside one of two names over an address set smaller (7-11),
    // its lines as far apart as an e-mail under a name, its last line as wide as a column;
    // then the left block's address (12-13) and a block centred below the row (14-15). The
    // right names go on after the left names beside them; the address's first line ends no
    // block: the address stays below the left names.
    const auto lineAt = [](double left, double top, double right, double bottom) {
        const double middle = (left + right) / 2;
        return QVector<QRectF> { QRectF(QPointF(left, top), QPointF(middle - 2, bottom)),
            QRectF(QPointF(middle + 2, top), QPointF(right, bottom)) };
    };
    QVector<QVector<QRectF>> namesBesideAddress { lineAt(141.7, 189.3, 453.5, 204.5) };
    for (const auto &[left, right] : { std::pair { 174.3, 273.6 }, { 173.2, 274.7 },
             { 202.0, 245.9 }, { 172.6, 275.4 }, { 166.1, 281.8 }, { 180.9, 267.0 } }) {
        const double top = 270.6 + 14.45 * namesBesideAddress.size() - 14.45;
        namesBesideAddress.append(lineAt(left, top, right, top + 10.55));
    }
    namesBesideAddress << lineAt(319.8, 270.6, 422.8, 281.1) << lineAt(337.7, 285.0, 404.9, 295.6)
                       << lineAt(319.6, 301.5, 423.0, 309.4) << lineAt(321.3, 316.0, 421.3, 323.9)
                       << lineAt(301.5, 331.7, 441.2, 338.3) << lineAt(171.9, 359.3, 276.1, 367.2)
                       << lineAt(187.2, 373.7, 260.7, 381.7) << lineAt(259.4, 437.2, 335.9, 447.7)
                       << lineAt(273.3, 453.7, 322.0, 461.6);
    for (const double top : { 513.0, 524.0, 535.0 })
        namesBesideAddress << lineAt(141.7, top, 453.5, top + 8);
    QTest::newRow("an address set as far apart as an e-mail under a name ends no block")
        << namesBesideAddress
        << (lineRange(0, 4) + lineRange(7, 8) + lineRange(5, 6) + lineRange(9, 18));
    // A block of three names (1-3) beside one of two (4-5), the right block's institution (8)
    // set smaller, centred a little more than half its height below its last name and as wide
    // as a column, given after the left block's first address line (6) and the right one's
    // place (7), which stand lower; then both blocks' addresses and the text (14-16). The
    // institution is no line of the text: the left block keeps its third name, and each
    // block's institution follows its names.
    QVector<QVector<QRectF>> institutionBelowNames { lineAt(150.2, 167.4, 445.1, 182.6),
        lineAt(174.5, 223.4, 273.4, 234.0), lineAt(166.5, 237.9, 281.5, 248.5),
        lineAt(168.8, 252.3, 279.2, 262.9), lineAt(315.2, 223.4, 427.5, 234.0),
        lineAt(316.8, 237.9, 425.8, 248.5), lineAt(172.2, 268.8, 275.7, 276.8),
        lineAt(341.4, 268.8, 401.2, 276.8), lineAt(315.7, 254.4, 426.9, 262.3),
        lineAt(174.0, 283.3, 274.0, 291.2), lineAt(352.3, 284.6, 390.4, 291.2),
        lineAt(175.3, 299.0, 272.7, 305.7), lineAt(307.8, 299.0, 434.8, 305.7),
        lineAt(164.7, 313.5, 283.2, 320.1) };
    for (const double top : { 419.8, 430.8, 441.8 })
        institutionBelowNames << lineAt(141.7, top, 453.5, top + 8);
    QTest::newRow("an institution below a block's last name given late leaves the row's order")
        << institutionBelowNames
        << (lineRange(0, 3) + wholeLines({ 6, 4, 5, 8, 7 }) + lineRange(9, 16));
    QTest::newRow("a row's blocks in order stay")
        << (authorBlock(0) + authorBlock(90) + authorBlock(180) + placedLines({ column('L', 3, 7) })
               + placedLines({ column('R', 3, 7) }))
        << QVector<LinePart>();
    // A cover sheet with no line across its columns, given block by block down the page, a
    // blank row between a column's blocks: the left column's blocks (0-3, 7-10) go before the
    // right one's (4-6, 11-13).
    QTest::newRow("blocks given across the columns are read column by column")
        << placedLines(
               { column('L', 0, 3), column('R', 1, 3), column('L', 5, 8), column('R', 6, 8) })
        << (lineRange(0, 3) + lineRange(7, 10) + lineRange(4, 6) + lineRange(11, 13));
    QTest::newRow("a running head over each column keeps its row") << placedLines(
        { column('L', 0, 0), column('R', 0, 0), column('L', 2, 6), column('R', 2, 6) })
                                                                   << QVector<LinePart>();
    // Two rows below a band of white space wider than the gutter (a figure's place).
    QTest::newRow("columns above a band and below it are read band by band") << placedLines(
        { column('L', 0, 3), column('R', 0, 3), column('L', 6, 9), column('R', 6, 9) })
                                                                             << QVector<LinePart>();
    // A title (0) over names in two rows, each row centred: three names (1, 2, 4), then two
    // (3, 5) set between them, given by where they stand across the page.
    QVector<QVector<QRectF>> names = lineBoxes("S");
    for (const auto &[row, left] :
        { std::pair { 2, 10 }, { 2, 85 }, { 3, 35 }, { 2, 160 }, { 3, 110 } })
        names.append({ QRectF(left, row * 15, 22, 12), QRectF(left + 28, row * 15, 22, 12) });
    QTest::newRow("names in rows are read row by row") << names << wholeLines({ 0, 1, 2, 4, 3, 5 });
    // Three names (1, 2, 4), the fourth (3) centred below them, a date (5) centred under it.
    QVector<QVector<QRectF>> nameBelow = lineBoxes("S");
    for (const auto &[row, left] :
        { std::pair { 2, 10 }, { 2, 85 }, { 3, 80 }, { 2, 160 }, { 4, 80 } })
        nameBelow.append({ QRectF(left, row * 15, 22, 12), QRectF(left + 28, row * 15, 22, 12) });
    QTest::newRow("a name below a row, a line centred under it, is read after the row")
        << nameBelow << wholeLines({ 0, 1, 2, 4, 3, 5 });
    // Two rows of three names (1, 3, 5 and 2, 4, 6) given by where they stand across the page,
    // a date (7) a line below them, centred under the middle name.
    QVector<QVector<QRectF>> dateBelow = lineBoxes("S");
    for (const auto &[row, left] : { std::pair { 2, 10 }, { 3, 5 }, { 2, 85 }, { 3, 90 },
             { 2, 160 }, { 3, 165 }, { 5, 90 } })
        dateBelow.append({ QRectF(left, row * 15, 22, 12), QRectF(left + 28, row * 15, 22, 12) });
    QTest::newRow("a date a line below rows of names is no line of a block")
        << dateBelow << wholeLines({ 0, 1, 3, 5, 2, 4, 6, 7 });
    // Rows of three names (1, 2, 7 and 3, 4, 8) and one (5) over the text (6), the right one of
    // each of the two rows given last.
    QVector<QVector<QRectF>> threeRows = lineBoxes("S");
    for (const auto &[row, left] : { std::pair { 2, 10 }, { 2, 85 }, { 3, 5 }, { 3, 90 },
             { 4, 85 }, { 2, 160 }, { 3, 165 } })
        threeRows.append({ QRectF(left, row * 15, 22, 12), QRectF(left + 28, row * 15, 22, 12) });
    threeRows.insert(6, placedLines({ { 'S', 6 } }).first());
    QTest::newRow("rows of names given right names last are read row by row")
        << threeRows << wholeLines({ 0, 1, 2, 7, 3, 4, 8, 5, 6 });
    // A row of three names set flush left (1, 3, 4) and the next row's one name (2) flush left
    // under the first, given column by column.
    QVector<QVector<QRectF>> wrapped = lineBoxes("S");
    for (const auto &[row, left, width] :
        { std::tuple { 2, 10, 22 }, { 3, 10, 30 }, { 2, 85, 22 }, { 2, 160, 22 } })
        wrapped.append(
            { QRectF(left, row * 15, width, 12), QRectF(left + width + 6, row * 15, width, 12) });
    wrapped += placedLines({ { 'S', 5 } });
    QTest::newRow("a name flush left under a row's first name is read after the row")
        << wrapped << wholeLines({ 0, 1, 3, 4, 2, 5 });
    // The same rows centred, the next row's name (3) centred under the middle one (2).
    QVector<QVector<QRectF>> wrappedCentred = lineBoxes("S");
    for (const auto &[row, left, width] :
        { std::tuple { 2, 10, 22 }, { 2, 85, 22 }, { 3, 89, 18 }, { 2, 160, 22 } })
        wrappedCentred.append(
            { QRectF(left, row * 15, width, 12), QRectF(left + width + 6, row * 15, width, 12) });
    wrappedCentred += placedLines({ { 'S', 5 } });
    QTest::newRow("a name centred under a row's middle name is read after the row")
        << wrappedCentred << wholeLines({ 0, 1, 2, 4, 3, 5 });
    // Long names of a list set flush left, wider than the names of a row usually are: a row
    // whose first name is long (1) beside a short one (3), the next row's name (2) under it;
    // and a row of a long line of two names and a short one (1, 3), the next row's long name
    // (2) under it. Each given column by column.
    const auto flushLeftNames = [](std::initializer_list<std::tuple<int, int, int>> names) {
        QVector<QVector<QRectF>> lines = lineBoxes("S");
        for (const auto &[row, left, width] : names)
            lines.append({ QRectF(left, row * 15, width, 12),
                QRectF(left + width + 6, row * 15, width, 12) });
        return lines + placedLines({ { 'S', 5 } });
    };
    QTest::newRow("a row's long first name beside a short one is read with its row")
        << flushLeftNames({ { 2, 10, 45 }, { 3, 10, 22 }, { 2, 120, 22 } })
        << wholeLines({ 0, 1, 3, 2, 4 });
    QTest::newRow("a long name wrapped to the next row is read after the row") << flushLeftNames(
        { { 2, 10, 56 }, { 3, 10, 42 }, { 2, 140, 22 } }) << wholeLines({ 0, 1, 3, 2, 4 });
    // Rows of three names (1, 3, 4) and two (2, 5) set flush left, given with the left names
    // first: the next row's names stand under the row's first two, each flush left with one,
    // as the blocks of a row stand, but the second reaches under the third name too, as no
    // block's line reaches under the next block.
    QTest::newRow("a name reaching under two names of the row above is read after the row")
        << flushLeftNames(
               { { 2, 10, 22 }, { 3, 10, 22 }, { 2, 85, 22 }, { 2, 160, 22 }, { 3, 85, 40 } })
        << wholeLines({ 0, 1, 3, 4, 2, 5, 6 });
    // A line of names (1) whose last words (3) stand a few blanks apart, given after the
    // wrapped name below it (2).
    QTest::newRow("a line's last words set apart are read with their line")
        << flushLeftNames({ { 2, 0, 82 }, { 3, 60, 27 }, { 2, 180, 12 } })
        << wholeLines({ 0, 1, 3, 2, 4 });
    // A title's first line justified to the measure, cut at its blank over the middle, its left
    // half (0) and the title's next line (1) given before its right half (2), over four lines
    // of names across the page (3-6). Set in the names' size, the three are two columns' lines
    // above a line across and keep their order.
    const auto titleOverNames = [](double height) {
        QVector<QVector<QRectF>> lines {
            { QRectF(QPointF(0, 0), QPointF(60, height)),
                QRectF(QPointF(66, 0), QPointF(100, height)) },
            { QRectF(QPointF(0, height + 2), QPointF(40, 2 * height + 2)),
                QRectF(QPointF(46, height + 2), QPointF(90, 2 * height + 2)) },
            { QRectF(QPointF(115, 0), QPointF(170, height)),
                QRectF(QPointF(176, 0), QPointF(220, height)) },
        };
        for (int row = 0; row < 4; ++row) {
            const double y = 2 * height + 8 + row * 15;
            lines.append({ QRectF(QPointF(0, y), QPointF(150, y + 12)),
                QRectF(QPointF(156, y), QPointF(220, y + 12)) });
        }
        return lines;
    };
    QTest::newRow("a title's line cut over the middle is read before its next line")
        << titleOverNames(18) << wholeLines({ 0, 2, 1, 3, 4, 5, 6 });
    QTest::newRow("two columns' lines in the names' size above them keep their order")
        << titleOverNames(12) << QVector<LinePart>();
    // Two names of a row each wrapped to a second line centred under the first ("Friedrich D.
    // zu" over "Solms", "Juan Carlos Pérez de" over "Lema"), given block by block: the right
    // name's first line is no part of the left name's line.
    QVector<QVector<QRectF>> wrappedBlocks = lineBoxes("S");
    for (const auto &[row, left, width] :
        { std::tuple { 2, 0, 17 }, { 3, 11, 6 }, { 2, 60, 17 }, { 3, 72, 5 } })
        wrappedBlocks.append(
            { QRectF(left, row * 15, width, 12), QRectF(left + width + 6, row * 15, width, 12) });
    wrappedBlocks += placedLines({ { 'S', 5 } });
    QTest::newRow("names wrapped under their first lines keep their blocks")
        << wrappedBlocks << QVector<LinePart>();
    // A name centred alone in its row (1) over two blocks side by side (2-4 and 5-7), the
    // blank between its words right over the narrow gap between the blocks: it stays whole.
    QVector<QVector<QRectF>> nameOverBlocks { { QRectF(0, 0, 220, 12) } };
    nameOverBlocks.append({ QRectF(QPointF(80, 15), QPointF(108.5, 27)),
        QRectF(QPointF(111.5, 15), QPointF(120, 27)), QRectF(QPointF(123, 15), QPointF(140, 27)) });
    for (const double left : { 30.0, 111.0 }) {
        for (int row = 2; row <= 4; ++row)
            nameOverBlocks.append(
                { QRectF(QPointF(left, row * 15), QPointF(left + 38, row * 15 + 12)),
                    QRectF(QPointF(left + 41, row * 15), QPointF(left + 79, row * 15 + 12)) });
    }
    QTest::newRow("a centred name over the gap between two blocks stays whole")
        << nameOverBlocks << QVector<LinePart>();
    QTest::newRow("columns one after the other")
        << placedLines({ column('L', 0, 5), column('R', 0, 5) }) << QVector<LinePart>();
    QTest::newRow("one column") << lineBoxes("SSSS") << QVector<LinePart>();
}

void TestPageSegmenter::linesByColumn()
{
    QFETCH(QVector<QVector<QRectF>>, lines);
    QFETCH(QVector<LinePart>, order);
    QCOMPARE(PageSegmenter::linesByColumn(lines), order);
}

// A page of two tall columns of text that the layout gives row by row, across the gutter, under
// a line across the page: every line is read once, each column's lines top down, in time that
// grows with no more than the square of the lines.
void TestPageSegmenter::linesByColumnOfATallPage()
{
    constexpr int rows = 10000;
    QVector<QVector<QRectF>> lines { { QRectF(50, 80, 245, 11), QRectF(300, 80, 250, 11) } };
    for (int row = 0; row < rows; ++row) {
        const double top = 100 + 14 * row;
        lines.append({ QRectF(50, top, 95, 11), QRectF(150, top, 100, 11) });
        lines.append({ QRectF(350, top, 95, 11), QRectF(450, top, 100, 11) });
    }
    const QVector<LinePart> order = PageSegmenter::linesByColumn(lines);
    QCOMPARE(order.size(), lines.size());
    QVector<bool> read(lines.size());
    qsizetype lastLeft = 0;
    qsizetype lastRight = 0;
    for (const LinePart &part : order) {
        QCOMPARE(part.first, 0);
        QCOMPARE(part.count, lines.at(part.line).size());
        QVERIFY(!read.at(part.line));
        read[part.line] = true;
        if (part.line == 0)
            continue;
        qsizetype &last = part.line % 2 ? lastLeft : lastRight;
        QVERIFY(part.line > last);
        last = part.line;
    }
}

// A line of two words centred on centre, its top at top, 11 units high (y pointing down).
QVector<QRectF> centredLine(double centre, double top, double width)
{
    return { QRectF(centre - width / 2, top, width / 2 - 3, 11),
        QRectF(centre + 3, top, width / 2 - 3, 11) };
}

// The text below the front matter: a line across the page.
QVector<QRectF> textLine(double top)
{
    return centredLine(300, top, 480);
}

// A line of an affiliation, set smaller than the names.
QVector<QRectF> smallLine(double centre, double top, double width)
{
    return { QRectF(centre - width / 2, top, width / 2 - 2, 8),
        QRectF(centre + 2, top, width / 2 - 2, 8) };
}

void TestPageSegmenter::rowsOfBlocksInOrder_data()
{
    QTest::addColumn<QVector<QVector<QRectF>>>("lines");
    QTest::addColumn<QVector<qsizetype>>("order");
    // Two blocks (centred at 220 and 450) on one baseline each line, the right name first.
    // A title set larger (0) over two rows of three blocks, each a name over its place and its
    // e-mail set smaller, given block column by block column (each column's blocks of the
    // first row and the second in turn), then the text: the rows are read block by block, the
    // text after them, also where the last row holds fewer blocks or its names stand right
    // below the e-mails, as close as a block's own lines.
    const auto centredAt = [](double top, double height, double centre, double half) {
        return QVector<QRectF> { QRectF(QPointF(centre - half, top),
                                     QPointF(centre - 2, top + height)),
            QRectF(QPointF(centre + 2, top), QPointF(centre + half, top + height)) };
    };
    const auto gridOfThree = [&](double secondTop, bool lastRowShorter) {
        QVector<QVector<QRectF>> grid { { QRectF(0, 0, 105, 18), QRectF(115, 0, 105, 18) } };
        for (const double centre : { 40.0, 110.0, 180.0 }) {
            for (const double top : { 30.0, secondTop }) {
                if (lastRowShorter && centre == 180.0 && top == secondTop)
                    continue;
                grid.append(centredAt(top, 12, centre, 15));
                grid.append(centredAt(top + 15, 12, centre, 22));
                grid.append(centredAt(top + 34, 9, centre, 32));
            }
        }
        return grid + placedLines({ { 'S', 9 }, { 'S', 10 }, { 'S', 11 } });
    };
    // A grid of two rows of two blocks given by column (1-8 left, 9-15 right), the right
    // column's second block without an e-mail, that the rows read before as they stand: the
    // rules for short rows leave it as it was.
    const auto split = [](double left, double top, double width, double height) {
        const double middle = left + width / 2;
        return QVector<QRectF> { QRectF(QPointF(left, top), QPointF(middle - 2, top + height)),
            QRectF(QPointF(middle + 2, top), QPointF(left + width, top + height)) };
    };
    QVector<QVector<QRectF>> twoByTwo { split(75.4, 67.9, 459.5, 15.2) };
    for (const auto &[left, top, width, height] :
        { std::tuple { 162.5, 107.1, 60.3, 10.6 }, { 130.3, 121.1, 124.7, 10.6 },
            { 152.6, 135.0, 80.1, 10.6 }, { 131.2, 149.9, 123.0, 10.0 },
            { 132.0, 163.9, 95.7, 10.6 }, { 117.5, 177.9, 124.7, 10.6 },
            { 139.8, 191.8, 80.1, 10.6 }, { 93.7, 206.7, 172.2, 10.0 },
            { 346.0, 107.1, 77.1, 10.6 }, { 324.9, 121.1, 119.3, 10.6 },
            { 336.4, 135.0, 96.3, 10.6 }, { 289.2, 149.9, 190.7, 10.0 },
            { 294.0, 163.9, 222.5, 10.6 }, { 350.9, 177.9, 108.7, 10.6 },
            { 354.3, 191.8, 101.9, 10.6 }, { 62.0, 225.1, 60.5, 12.7 }, { 62.0, 251.8, 229.7, 9.6 },
            { 62.0, 265.4, 229.7, 9.6 } })
        twoByTwo.append(split(left, top, width, height));
    QTest::newRow("rows of blocks given by column that read so before stay as they were")
        << twoByTwo
        << QVector<qsizetype> { 0, 1, 2, 3, 4, 9, 10, 11, 12, 5, 6, 7, 8, 13, 14, 15, 16, 17, 18 };
    QTest::newRow("rows of blocks given by column, the last row shorter")
        << gridOfThree(80, true)
        << QVector<qsizetype> { 0, 1, 2, 3, 7, 8, 9, 13, 14, 15, 4, 5, 6, 10, 11, 12, 16, 17, 18 };
    QTest::newRow("rows of blocks given by column, the names right below the e-mails")
        << gridOfThree(75, false)
        << QVector<qsizetype> { 0, 1, 2, 3, 7, 8, 9, 13, 14, 15, 4, 5, 6, 10, 11, 12, 16, 17, 18,
               19, 20, 21 };
    QTest::newRow("rows of blocks given by column, the last row shorter and right below")
        << gridOfThree(75, true)
        << QVector<qsizetype> { 0, 1, 2, 3, 7, 8, 9, 13, 14, 15, 4, 5, 6, 10, 11, 12, 16, 17, 18 };
    QTest::newRow("a row given from its right block, line by line across it")
        << QVector<QVector<QRectF>> { centredLine(450, 134, 120), centredLine(222, 134, 80),
               centredLine(226, 148, 86), centredLine(450, 148, 86), centredLine(228, 163, 120),
               centredLine(451, 163, 120), textLine(300) }
        << QVector<qsizetype> { 1, 2, 4, 0, 3, 5, 6 };
    // The right name set a few points higher than the left one.
    QTest::newRow("names a few points apart, the higher right one first")
        << QVector<QVector<QRectF>> { centredLine(423, 121, 113), centredLine(182, 124, 65),
               centredLine(423, 135, 84), centredLine(182, 137, 71), textLine(240) }
        << QVector<qsizetype> { 1, 3, 0, 2, 4 };
    // A block centred under the row, its name wide enough to reach over the left block's
    // column: not part of the row's left block, read after the row.
    QTest::newRow("a block centred below the row follows it")
        << QVector<QVector<QRectF>> { centredLine(450, 134, 120), centredLine(222, 134, 80),
               centredLine(226, 148, 86), centredLine(450, 148, 86), centredLine(306, 192, 120),
               centredLine(306, 207, 86), textLine(300) }
        << QVector<qsizetype> { 1, 2, 0, 3, 4, 5, 6 };
    QTest::newRow("a row given from its left block, line by line across it")
        << QVector<QVector<QRectF>> { centredLine(222, 134, 80), centredLine(450, 134, 120),
               centredLine(226, 148, 86), centredLine(450, 148, 86), textLine(300) }
        << QVector<qsizetype> { 0, 2, 1, 3, 4 };
    // Below a row given from its left block, the next row given from its right name, which
    // stands right below the right block, centred under it.
    QTest::newRow("the next row's first names stand below the row")
        << QVector<QVector<QRectF>> { centredLine(150, 158, 80), centredLine(374, 158, 200),
               centredLine(150, 172, 90), centredLine(374, 172, 180), centredLine(150, 186, 86),
               centredLine(374, 186, 90), centredLine(373, 200, 90), centredLine(214, 200, 70),
               centredLine(373, 214, 60), centredLine(214, 214, 76), textLine(300) }
        << QVector<qsizetype> { 0, 2, 4, 1, 3, 5, 7, 9, 6, 8, 10 };
    // Blocks given whole: the left one, with a wide line of phone and e-mail, then the one
    // centred below the row, then the right one.
    QTest::newRow("a block below the row given before the row's right block")
        << QVector<QVector<QRectF>> { centredLine(234, 134, 74), centredLine(234, 148, 113),
               centredLine(235, 162, 79), centredLine(235, 177, 260), centredLine(306, 192, 119),
               centredLine(306, 207, 118), centredLine(307, 221, 77), centredLine(452, 134, 89),
               centredLine(452, 148, 113), centredLine(454, 162, 79), textLine(300) }
        << QVector<qsizetype> { 0, 1, 2, 3, 7, 8, 9, 4, 5, 6, 10 };
    // The left block's names wrapped to a second line, then the right block, whose address
    // stands half a line lower than the left one's and ends within a point of it, then the
    // rest of the left block.
    QTest::newRow("a row whose right block is given after the left one's second line")
        << QVector<QVector<QRectF>> { centredLine(182, 120, 214), centredLine(182, 131.5, 154),
               centredLine(423, 120, 138), centredLine(423, 133, 240), centredLine(423, 144, 91),
               centredLine(182, 144, 240), centredLine(182, 155, 91), textLine(240) }
        << QVector<qsizetype> { 0, 1, 5, 6, 2, 3, 4, 7 };
    // The same but for the left block's second line, wide enough to reach under the right
    // one's first line: no blocks side by side.
    QTest::newRow("a line beside a row's first line over another's next line opens no block")
        << QVector<QVector<QRectF>> { centredLine(182, 120, 80), centredLine(182, 131.5, 300),
               centredLine(400, 120, 160), centredLine(400, 133, 100), centredLine(182, 144, 200),
               textLine(240) }
        << QVector<qsizetype>();
    // Two rows of two blocks, each name over two smaller lines, given line by line across each
    // row; the second row's names stand as close below the first row's last lines as those
    // lines stand below each other, centred under them.
    QTest::newRow("the next row's larger names set close below the row open it")
        << QVector<QVector<QRectF>> { centredLine(200, 134, 90), centredLine(400, 134, 100),
               smallLine(200, 148, 88), smallLine(200, 158, 74), smallLine(400, 148, 150),
               smallLine(400, 158, 46), centredLine(200, 171, 76), centredLine(400, 171, 130),
               smallLine(200, 185, 100), smallLine(400, 185, 140), smallLine(200, 195, 70),
               smallLine(400, 195, 60), textLine(260) }
        << QVector<qsizetype> { 0, 2, 3, 1, 4, 5, 6, 8, 10, 7, 9, 11, 12 };
    // A name of the addresses' size under a block, beside another: the block's own line.
    QTest::newRow("lines of the addresses' size set close below the row stay in its blocks")
        << QVector<QVector<QRectF>> { centredLine(200, 134, 90), centredLine(400, 134, 100),
               smallLine(200, 148, 88), smallLine(200, 158, 74), smallLine(400, 148, 150),
               smallLine(400, 158, 46), smallLine(200, 168, 76), smallLine(400, 168, 130),
               textLine(260) }
        << QVector<qsizetype> { 0, 2, 3, 6, 1, 4, 5, 7, 8 };
    // A block of six names beside one of two names over its smaller address, given four names
    // of the left block, the right block's names, the left block's last names, then the
    // addresses: the left block's last names stand below the right block's names, but the
    // right block's address goes on beside them.
    QTest::newRow("a block of many names beside one of two names and its address")
        << QVector<QVector<QRectF>> { centredLine(200, 134, 100), centredLine(200, 148, 90),
               centredLine(200, 162, 60), centredLine(200, 176, 96), centredLine(400, 134, 100),
               centredLine(400, 148, 70), centredLine(200, 190, 100), centredLine(200, 204, 80),
               smallLine(400, 162, 100), smallLine(400, 172, 96), smallLine(400, 182, 130),
               smallLine(200, 218, 100), smallLine(200, 228, 70), textLine(260) }
        << QVector<qsizetype> { 0, 1, 2, 3, 6, 7, 11, 12, 4, 5, 8, 9, 10, 13 };
    // A block of five names over its address beside a block of one name over its smaller
    // address, whose lines keep the names' spacing, given line by line across the row; the
    // names' long lines stand only two heights apart, but the second row sets an address
    // beside a name.
    const auto namesBesideAnAddress = [](double left, double right) {
        return QVector<QVector<QRectF>> { centredLine(left, 134, 110), centredLine(right, 134, 120),
            centredLine(left, 148.5, 96), smallLine(right, 151, 100), centredLine(left, 163, 70),
            smallLine(right, 165.5, 60), centredLine(left, 177.5, 90), smallLine(right, 180, 118),
            centredLine(left, 192, 60), smallLine(left, 209, 90), smallLine(left, 223, 60),
            textLine(260) };
    };
    QTest::newRow("blocks two heights apart, a name beside the other's address")
        << namesBesideAnAddress(200, 340)
        << QVector<qsizetype> { 0, 2, 4, 6, 8, 9, 10, 1, 3, 5, 7, 11 };
    QTest::newRow("an address at the names' spacing goes on with its block")
        << namesBesideAnAddress(150, 420)
        << QVector<qsizetype> { 0, 2, 4, 6, 8, 9, 10, 1, 3, 5, 7, 11 };
    QTest::newRow("blocks given whole, the right one first")
        << QVector<QVector<QRectF>> { centredLine(450, 134, 120), centredLine(450, 148, 86),
               centredLine(222, 134, 80), centredLine(226, 148, 86), textLine(300) }
        << QVector<qsizetype> { 2, 3, 0, 1, 4 };
    // The same below a title across the page set larger than the names: no line of the text.
    QTest::newRow("blocks given whole below a wide title, the right one first")
        << QVector<QVector<QRectF>> { { QRectF(60, 100, 236, 17), QRectF(304, 100, 236, 17) },
               centredLine(450, 134, 120), centredLine(450, 148, 86), centredLine(222, 134, 80),
               centredLine(226, 148, 86), textLine(300) }
        << QVector<qsizetype> { 0, 3, 4, 1, 2, 5 };
    // A letter's first column: its title (0-2) over its names (3-4), then the second column's
    // paragraph beside them (5-9), its lines filling the column's measure: no block of a row.
    QVector<QVector<QRectF>> titleBesideText { centredLine(222, 134, 80),
        centredLine(222, 148, 150), centredLine(222, 162, 60), centredLine(222, 190, 140),
        centredLine(222, 204, 120) };
    for (int row = 0; row < 5; ++row)
        titleBesideText.append(centredLine(450, 134 + row * 14, 180));
    titleBesideText.append(textLine(300));
    QTest::newRow("a column's text beside a title over names is no block of its row")
        << titleBesideText << QVector<qsizetype>();
    // A table of names: two rows of three blocks (centred at 150, 300 and 450), each given
    // whole, the second row's first lines set right below the first row's last ones.
    QTest::newRow("rows of blocks given whole, set close, keep their order")
        << QVector<QVector<QRectF>> { centredLine(150, 134, 100), centredLine(150, 148, 90),
               centredLine(150, 162, 80), centredLine(300, 134, 100), centredLine(300, 148, 90),
               centredLine(300, 162, 80), centredLine(450, 134, 100), centredLine(450, 148, 90),
               centredLine(450, 162, 80), centredLine(150, 178, 100), centredLine(150, 192, 90),
               centredLine(150, 206, 80), centredLine(300, 178, 100), centredLine(300, 192, 90),
               centredLine(300, 206, 80), centredLine(450, 178, 100), centredLine(450, 192, 90),
               centredLine(450, 206, 80), textLine(260) }
        << QVector<qsizetype>();
    QTest::newRow("blocks given whole, row by row, keep their order")
        << QVector<QVector<QRectF>> { centredLine(234, 134, 74), centredLine(234, 148, 113),
               centredLine(452, 134, 89), centredLine(452, 148, 113), centredLine(306, 192, 119),
               centredLine(306, 207, 118), textLine(300) }
        << QVector<qsizetype>();
    // Two rows of two blocks, the second row a line's height below the first, as close as a
    // block's own lines, given block column by block column. The columns' lines stand on one
    // baseline; each row is centred on the page as a whole, so the right column's second block
    // stands further left than its first, though the left column's does not.
    const auto column = [](const QVector<std::pair<double, double>> &centresAndWidths, double top) {
        QVector<QVector<QRectF>> lines;
        for (const auto &[centre, width] : centresAndWidths) {
            lines.append(centredLine(centre, top, width));
            top += 14;
        }
        return lines;
    };
    QTest::newRow("rows of blocks a line apart, given column by column, read row by row")
        << column({ { 200, 90 }, { 200, 160 }, { 200, 110 }, { 200, 100 }, { 200, 150 },
                      { 200, 90 }, { 200, 140 } },
               120)
            + column({ { 420, 80 }, { 420, 150 }, { 420, 100 }, { 400, 130 }, { 400, 140 },
                         { 400, 90 }, { 400, 150 } },
                120)
            + QVector<QVector<QRectF>> { textLine(300) }
        << QVector<qsizetype> { 0, 1, 2, 7, 8, 9, 3, 4, 5, 6, 10, 11, 12, 13, 14 };
    // The same, each block centred where the one above it is, the right column's first block a
    // line longer than the left one's: the left column has an empty line where the next row
    // starts.
    QTest::newRow("a row's shorter block leaves an empty line before the next row")
        << column({ { 200, 90 }, { 200, 160 }, { 200, 110 } }, 120)
            + column({ { 200, 100 }, { 200, 150 }, { 200, 90 } }, 176)
            + column({ { 420, 80 }, { 420, 150 }, { 420, 100 }, { 420, 120 }, { 420, 130 },
                         { 420, 110 }, { 420, 90 }, { 420, 150 } },
                120)
            + QVector<QVector<QRectF>> { textLine(300) }
        << QVector<qsizetype> { 0, 1, 2, 6, 7, 8, 9, 3, 4, 5, 10, 11, 12, 13, 14 };
    // Two rows given line by line across them, each row's blocks centred a few points further
    // in than the row above's, then a single block centred below them: the rows read block by
    // block, the block below after them.
    QTest::newRow("rows of blocks a line apart, given line by line, read row by row")
        << QVector<QVector<QRectF>> { centredLine(210, 100, 90), centredLine(401, 100, 50),
               centredLine(210, 114, 158), centredLine(401, 114, 158), centredLine(210, 128, 80),
               centredLine(401, 128, 80), centredLine(218, 142, 74), centredLine(392, 142, 88),
               centredLine(218, 156, 138), centredLine(392, 156, 138), centredLine(218, 170, 90),
               centredLine(392, 170, 90), centredLine(305, 186, 54), centredLine(305, 200, 158),
               textLine(300) }
        << QVector<qsizetype> { 0, 2, 4, 1, 3, 5, 6, 8, 10, 7, 9, 11, 12, 13, 14 };
    // A title over two rows of two blocks a line apart, given block column by block column,
    // each block of the second row ending in its name's e-mail address, one word set smaller
    // more than four fifths of its own height below the block's last line; a block centred
    // below the rows, the text in two columns. The e-mails end their blocks: the rows read row
    // by row.
    const auto mailbox = [](double centre, double top, double width) {
        return QVector<QRectF> { QRectF(centre - width / 2, top, width, 8) };
    };
    QTest::newRow("rows of blocks a line apart whose e-mails end the second row")
        << QVector<QVector<QRectF>> { centredLine(305, 62, 307), centredLine(186, 100, 82),
               centredLine(186, 114, 213), centredLine(186, 128, 101), centredLine(219, 142, 89),
               centredLine(219, 156, 135), centredLine(219, 170, 90), mailbox(219, 188, 122),
               centredLine(424, 100, 88), centredLine(424, 114, 213), centredLine(424, 128, 101),
               centredLine(392, 142, 90), centredLine(392, 156, 135), centredLine(392, 170, 90),
               mailbox(392, 188, 94), centredLine(305, 200, 114), centredLine(305, 214, 168),
               centredLine(305, 228, 80), mailbox(305, 245, 118), centredLine(177, 263, 210),
               centredLine(433, 263, 230) }
        << QVector<qsizetype> { 0, 1, 2, 3, 8, 9, 10, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17, 18,
               19, 20 };
    // Two columns of text on one set of baselines, half an inch apart, the left one's paragraph
    // ending on its third line, a blank line before the next, given column by column.
    QTest::newRow("columns of text a line apart on one set of baselines keep their order")
        << column({ { 171, 222 }, { 171, 222 }, { 120, 120 } }, 100)
            + column({ { 171, 222 }, { 171, 222 }, { 171, 222 } }, 156)
            + column({ { 429, 222 }, { 429, 222 }, { 429, 222 }, { 429, 222 }, { 429, 222 },
                         { 429, 222 }, { 429, 222 } },
                100)
        << QVector<qsizetype>();
    // A table's two columns of figures set flush right, given one column after the other.
    QTest::newRow("a table's columns given one after the other keep their order")
        << column({ { 170, 60 }, { 175, 50 }, { 170, 60 }, { 180, 40 }, { 170, 60 } }, 120)
            + column({ { 370, 60 }, { 365, 70 }, { 375, 50 }, { 370, 60 }, { 365, 70 } }, 120)
            + QVector<QVector<QRectF>> { textLine(300) }
        << QVector<qsizetype>();
    // Two columns of text with no line across the page: no front matter to tell apart.
    QTest::newRow("columns without a line across the page keep their order")
        << QVector<QVector<QRectF>> { centredLine(150, 100, 200), centredLine(150, 114, 200),
               centredLine(130, 150, 160), centredLine(130, 164, 160), centredLine(400, 100, 200),
               centredLine(400, 114, 200) }
        << QVector<qsizetype>();
    // Names of a list on one line, a few blanks apart, the next names below them.
    QTest::newRow("names a few blanks apart are no blocks")
        << QVector<QVector<QRectF>> { centredLine(340, 134, 80), centredLine(230, 134, 100),
               centredLine(232, 148, 100), centredLine(340, 148, 80), textLine(300) }
        << QVector<qsizetype>();
    // A tall page's column of short lines, then the line of another column beside its top: one
    // block, looked at in time that grows with its lines, not with their square.
    QVector<QVector<QRectF>> tallColumn;
    for (int k = 0; k < 200000; ++k)
        tallColumn.append(centredLine(150, 100 + 14 * k, 100));
    tallColumn.append(centredLine(450, 100, 100));
    QTest::newRow("a tall column beside one line makes no row")
        << tallColumn << QVector<qsizetype>();
    QTest::newRow("a name without a line below it makes no row")
        << QVector<QVector<QRectF>> { centredLine(450, 134, 120), centredLine(222, 134, 80),
               centredLine(226, 148, 86), textLine(300) }
        << QVector<qsizetype>();
    // Two cells of a table in the text, right one first: below the text's first line.
    QTest::newRow("lines below the text's first line keep their order")
        << QVector<QVector<QRectF>> { textLine(100), centredLine(450, 134, 120),
               centredLine(222, 134, 80), centredLine(226, 148, 86), centredLine(450, 148, 86) }
        << QVector<qsizetype>();
}

void TestPageSegmenter::rowsOfBlocksInOrder()
{
    QFETCH(QVector<QVector<QRectF>>, lines);
    QFETCH(QVector<qsizetype>, order);
    QCOMPARE(PageSegmenter::rowsOfBlocksInOrder(lines), order);
}

void TestPageSegmenter::blocksJoinedAtTheirFirstLine_data()
{
    QTest::addColumn<QVector<QVector<QRectF>>>("lines");
    QTest::addColumn<QVector<LinePart>>("order");
    // Two names centred over their blocks (at 224 and 340), about a line's height apart.
    const QVector<QRectF> names = centredLine(224, 232, 90) + centredLine(340, 232, 120);
    // The blocks' next lines given across the row; the right block's affiliation set smaller,
    // its lines as far apart as the names'.
    QTest::newRow("two blocks' names given as one line")
        << QVector<QVector<QRectF>> { names, centredLine(224, 246.5, 98), centredLine(340, 246.5, 120),
               centredLine(224, 261, 60), smallLine(340, 263.2, 90), centredLine(224, 275.5, 78),
               smallLine(340, 277.7, 62), smallLine(224, 290, 100), textLine(320) }
        << (QVector<LinePart> { { 0, 0, 2 } } + wholeLines({ 1, 3, 5, 7 })
               + QVector<LinePart> { { 0, 2, 2 } } + wholeLines({ 2, 4, 6, 8 }));
    // The names of a list a few blanks apart over lines centred under the whole list.
    QTest::newRow("a list over a block centred under it")
        << QVector<QVector<QRectF>> { names, centredLine(290, 246.5, 150), centredLine(290, 261, 100),
               textLine(320) }
        << QVector<LinePart>();
    QTest::newRow("names without a block under one of them")
        << QVector<QVector<QRectF>> { names, centredLine(224, 246.5, 98), centredLine(224, 261, 60),
               textLine(320) }
        << QVector<LinePart>();
    QTest::newRow("lines below the text's first line")
        << QVector<QVector<QRectF>> { textLine(200), names, centredLine(224, 246.5, 98),
               centredLine(340, 246.5, 120) }
        << QVector<LinePart>();
}

void TestPageSegmenter::blocksJoinedAtTheirFirstLine()
{
    QFETCH(QVector<QVector<QRectF>>, lines);
    QFETCH(QVector<LinePart>, order);
    QCOMPARE(PageSegmenter::blocksJoinedAtTheirFirstLine(lines), order);
}

// A line of two words set flush right against right, its top at top (y pointing down).
QVector<QRectF> flushRightLine(double right, double top, double width)
{
    return { QRectF(right - width, top, width / 2 - 3, 11),
        QRectF(right - width / 2 + 3, top, width / 2 - 3, 11) };
}

void TestPageSegmenter::blockHeadsInOrder_data()
{
    QTest::addColumn<QVector<QVector<QRectF>>>("lines");
    QTest::addColumn<QVector<qsizetype>>("order");
    // Two blocks side by side (centred at 180 and 420), each a name over two lines of its
    // address, twelve points apart; the left one's name given after the right block.
    QTest::newRow("a block's name given after the block goes before its lines")
        << QVector<QVector<QRectF>> { centredLine(180, 112, 110), centredLine(180, 124, 90),
               centredLine(420, 100, 120), centredLine(420, 112, 110), centredLine(420, 124, 90),
               centredLine(180, 100, 120), textLine(200) }
        << QVector<qsizetype> { 5, 0, 1, 2, 3, 4, 6 };
    // A line numbers' column in the margin given between them changes nothing.
    QTest::newRow("a name given after the margin's numbers beside its block")
        << QVector<QVector<QRectF>> { centredLine(180, 112, 110), centredLine(180, 124, 90),
               { QRectF(28, 112, 4, 6) }, { QRectF(28, 124, 4, 6) }, centredLine(180, 100, 120),
               textLine(200) }
        << QVector<qsizetype> { 4, 0, 1, 2, 3, 5 };
    // The left block's e-mail given after the next row's name, right above it.
    QTest::newRow("a block's last line given late over the next row's name keeps its order")
        << QVector<QVector<QRectF>> { centredLine(180, 100, 120), centredLine(180, 112, 110),
               centredLine(180, 136, 120), centredLine(180, 148, 110), centredLine(180, 124, 100),
               textLine(200) }
        << QVector<qsizetype>();
    // A title set much larger than the block below it, given after it.
    QVector<QRectF> title = centredLine(180, 92, 200);
    for (QRectF &word : title)
        word.setHeight(19);
    QTest::newRow("a larger line given after a block keeps its order") << QVector<QVector<QRectF>> {
        centredLine(180, 112, 110), centredLine(180, 124, 90), title, textLine(200)
    } << QVector<qsizetype>();
}

void TestPageSegmenter::blockHeadsInOrder()
{
    QFETCH(QVector<QVector<QRectF>>, lines);
    QFETCH(QVector<qsizetype>, order);
    QCOMPARE(PageSegmenter::blockHeadsInOrder(lines), order);
}

void TestPageSegmenter::marginColumnInOrder_data()
{
    QTest::addColumn<QVector<QVector<QRectF>>>("lines");
    QTest::addColumn<QVector<qsizetype>>("order");
    // Blocks of names and addresses flush right in the left margin (lines 0 to 14, nine points
    // between blocks), the title and the abstract right of them (15 to 19), then a block below
    // the column at blockTop (a line of the text beside its first line where keywordsBeside),
    // then the first line of the text below.
    const auto marginPage = [](double blockTop, bool keywordsBeside) {
        QVector<QVector<QRectF>> lines;
        for (const double top : { 55, 66, 77, 88, 108, 119, 130, 141, 161, 172, 183, 194, 214,
                 225, 236 }) {
            lines.append(flushRightLine(197, top, 120));
        }
        lines.append({ QRectF(228, 139, 130, 22), QRectF(365, 139, 136, 22) });
        for (double top = 206; top < 240; top += 10)
            lines.append(centredLine(390, top, 323));
        lines.append(flushRightLine(197, blockTop, 93));
        if (keywordsBeside)
            lines.append(centredLine(390, blockTop, 323));
        lines += { flushRightLine(197, blockTop + 11, 100), centredLine(180, 445, 240) };
        return lines;
    };
    QTest::newRow("a margin's block given after the text beside it follows the column")
        << marginPage(250, false)
        << QVector<qsizetype> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21, 15, 16,
               17, 18, 19, 22 };
    QTest::newRow("a margin's block given among the text's last lines follows the column")
        << marginPage(250, true)
        << QVector<qsizetype> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 22, 15, 16,
               17, 18, 19, 21, 23 };
    QTest::newRow("a block far below the margin's column keeps its order")
        << marginPage(290, false) << QVector<qsizetype>();
    // The block's second line is wider than the column's lines given before, flush right
    // with them.
    QVector<QVector<QRectF>> widerLine = marginPage(250, false);
    widerLine[21] = flushRightLine(197, 261, 130);
    QTest::newRow("a margin's block with a wider line flush right follows the column")
        << widerLine
        << QVector<qsizetype> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21, 15, 16,
               17, 18, 19, 22 };
    // The block below the column opens with a name set larger and wrapped to two lines, the
    // second's box reaching a little into the first's.
    QVector<QVector<QRectF>> wrappedName = marginPage(250, false);
    wrappedName.remove(20, 2);
    for (const double top : { 250, 260 })
        wrappedName.insert(top == 250 ? 20 : 21, { QRectF(117, top, 80, 13) });
    wrappedName.insert(22, flushRightLine(197, 275, 100));
    QTest::newRow("a margin's block whose name's lines overlap follows the column")
        << wrappedName
        << QVector<qsizetype> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21, 22, 15,
               16, 17, 18, 19, 23 };
    // The title beside the column's first line, not its middle.
    QVector<QVector<QRectF>> titleBesideHead = marginPage(250, false);
    titleBesideHead[15] = { QRectF(228, 55, 130, 22), QRectF(365, 55, 136, 22) };
    QTest::newRow("a margin's block below a column beside a title at its head follows the column")
        << titleBesideHead
        << QVector<qsizetype> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21, 15, 16,
               17, 18, 19, 22 };
    // Two rows of two blocks, each given whole, the names of a row on one line, the right
    // blocks' addresses wide, the second row set as close below the first as a block's lines:
    // the left blocks are no margin's column, the right ones no text.
    QVector<QVector<QRectF>> twoRows;
    for (const double top : { 100, 142 }) {
        for (const double line : { 0, 14, 28 })
            twoRows.append(centredLine(176, top + line, 100));
        for (const auto &[line, width] : { std::pair { 0, 100 }, { 14, 230 }, { 28, 150 } })
            twoRows.append(centredLine(420, top + line, width));
    }
    twoRows.append(textLine(200));
    QTest::newRow("rows of two blocks given whole keep their order")
        << twoRows << QVector<qsizetype>();
    // Two columns of the text's width: the left one's line below its first lines, given after
    // the right column, is no margin's.
    QTest::newRow("columns of one width keep their order")
        << QVector<QVector<QRectF>> { centredLine(175, 100, 230), centredLine(175, 111, 230),
               centredLine(175, 122, 230), centredLine(425, 100, 230),
               centredLine(425, 111, 230), centredLine(175, 133, 230),
               centredLine(175, 144, 230) }
        << QVector<qsizetype>();
    // A table of names, three to a row, each over two lines of its address: each row's blocks
    // given whole, left to right, then the row's e-mail addresses across it. The first
    // block is no margin's column, the blocks beside it no text.
    QVector<QVector<QRectF>> table;
    for (const double top : { 100, 156 }) {
        for (const double centre : { 176, 308, 456 }) {
            for (const double line : { 0, 14, 28 })
                table.append(centredLine(centre, top + line, 100));
        }
        for (const double centre : { 176, 308, 456 })
            table.append(centredLine(centre, top + 42, 100));
    }
    table.append(textLine(260));
    QTest::newRow("rows of blocks side by side keep their order") << table << QVector<qsizetype>();
}

void TestPageSegmenter::marginColumnInOrder()
{
    QFETCH(QVector<QVector<QRectF>>, lines);
    QFETCH(QVector<qsizetype>, order);
    QCOMPARE(PageSegmenter::marginColumnInOrder(lines), order);
}

void TestPageSegmenter::sideColumnInOrder_data()
{
    QTest::addColumn<QVector<QVector<QRectF>>>("lines");
    QTest::addColumn<QVector<qsizetype>>("order");
    // Lines of a left column (centred at leftCentre) and of a right one (centred at
    // rightCentre), each side's next line twelve points below its last, as the string gives
    // them ("L" left, "R" right), then the text across the page below.
    const auto page = [](const QString &sides, double leftCentre, double leftWidth,
                          double rightCentre, double rightWidth) {
        QVector<QVector<QRectF>> lines;
        double leftTop = 100;
        double rightTop = 101;
        for (const QChar side : sides) {
            if (side == u'L') {
                lines.append(centredLine(leftCentre, leftTop, leftWidth));
                leftTop += 12;
            } else {
                lines.append(centredLine(rightCentre, rightTop, rightWidth));
                rightTop += 12;
            }
        }
        lines.append(textLine(300));
        return lines;
    };
    QTest::newRow("a narrow column given row by row with the text beside it") << page(
        u"LRLRLRLR"_s, 135, 130, 375, 300) << QVector<qsizetype> { 0, 2, 4, 6, 1, 3, 5, 7, 8 };
    QTest::newRow("a narrow column right of the text, given row by row with it") << page(
        u"LRLRLRLRL"_s, 250, 320, 500, 110) << QVector<qsizetype> { 0, 2, 4, 6, 8, 1, 3, 5, 7, 9 };
    // Names in a grid, two to a row, are read row by row.
    QTest::newRow("columns of one width keep their order")
        << page(u"LRLRLRLR"_s, 175, 150, 425, 150) << QVector<qsizetype>();
    QTest::newRow("a column given in blocks beside the text keeps its order")
        << page(u"LRRRLLLRRRL"_s, 135, 130, 375, 300) << QVector<qsizetype>();
    QTest::newRow("three lines of a side are too few")
        << page(u"LRLRLR"_s, 135, 130, 375, 300) << QVector<qsizetype>();
    // Three blocks of a name over its address, the names given across the row, then each
    // line of the first block before the lines of the other two beside it: the first block
    // is no column beside text.
    QVector<QVector<QRectF>> blocks;
    for (const double centre : { 180.0, 310.0, 430.0 })
        blocks.append(centredLine(centre, 100, 80));
    for (const double top : { 113.0, 125.0, 138.0 }) {
        blocks.append(centredLine(180, top, 110));
        blocks.append(centredLine(310, top, 100));
        blocks.append(centredLine(430, top, 100));
    }
    blocks.append(textLine(200));
    QTest::newRow("a row of three author blocks keeps its order") << blocks << QVector<qsizetype>();
    // Two rows of two centred blocks given line by line across each row, the second row's left
    // block wider than the first's and centred further left: its lines start nowhere near one
    // left edge, as text's do.
    QTest::newRow("two rows of centred blocks keep their order")
        << QVector<QVector<QRectF>> { centredLine(237, 164, 142), centredLine(426, 164, 30),
               centredLine(237, 176, 216), centredLine(426, 176, 91), centredLine(236, 188, 204),
               centredLine(426, 188, 57), centredLine(189, 214, 48), centredLine(425, 200, 109),
               centredLine(423, 214, 67), centredLine(189, 226, 216), textLine(300) }
        << QVector<qsizetype>();
}

void TestPageSegmenter::sideColumnInOrder()
{
    QFETCH(QVector<QVector<QRectF>>, lines);
    QFETCH(QVector<qsizetype>, order);
    QCOMPARE(PageSegmenter::sideColumnInOrder(lines), order);
}

void TestPageSegmenter::rowPartsInOrder_data()
{
    QTest::addColumn<QVector<QVector<QRectF>>>("lines");
    QTest::addColumn<QVector<qsizetype>>("order");
    // A line of names cut at a wide blank between two of them, its right part given first,
    // below a line across the page.
    QTest::newRow("a line's right part given first goes after its left part")
        << QVector<QVector<QRectF>> { textLine(100), centredLine(420, 112, 220),
               centredLine(150, 112, 160), textLine(124) }
        << QVector<qsizetype> { 0, 2, 1, 3 };
    // Two columns: a note at the left column's foot on the baseline of the right column's
    // line given before it.
    QTest::newRow("a left column's line beside the right column's keeps its order")
        << QVector<QVector<QRectF>> { centredLine(420, 100, 220), centredLine(420, 112, 220),
               centredLine(170, 112, 200) }
        << QVector<qsizetype>();
    // Three rows of names cut at wide blanks at different places, given left of the blanks top
    // down, then right of them, the first row's right-hand run in two; a last row given whole
    // below them.
    QTest::newRow("rows given left of their blanks first, then right of them, read row by row")
        << QVector<QVector<QRectF>> { centredLine(226, 100, 308), centredLine(200, 112, 232),
               centredLine(124, 124, 62), centredLine(458, 100, 128), centredLine(540, 100, 10),
               centredLine(430, 112, 196), centredLine(344, 124, 348), centredLine(305, 136, 155),
               textLine(160) }
        << QVector<qsizetype> { 0, 3, 4, 1, 5, 2, 6, 7, 8 };
    // Two columns whose lines share baselines: the right column starts right of every left
    // line's end.
    // A narrow column of keywords beside the abstract, whose heading stands right above the
    // keywords' first line.
    QTest::newRow("a column's heading above the rows beside it makes them no cut rows")
        << QVector<QVector<QRectF>> { centredLine(258, 88, 68), centredLine(70, 100, 40),
               centredLine(78, 112, 54), centredLine(76, 124, 52), centredLine(384, 100, 320),
               centredLine(384, 112, 320), centredLine(355, 124, 262) }
        << QVector<qsizetype>();
    QTest::newRow("two columns of lines on shared baselines keep their order")
        << QVector<QVector<QRectF>> { centredLine(160, 100, 220), centredLine(150, 112, 200),
               centredLine(160, 124, 220), centredLine(440, 100, 220), centredLine(440, 112, 220),
               centredLine(430, 124, 200) }
        << QVector<qsizetype>();
}

void TestPageSegmenter::rowPartsInOrder()
{
    QFETCH(QVector<QVector<QRectF>>, lines);
    QFETCH(QVector<qsizetype>, order);
    QCOMPARE(PageSegmenter::rowPartsInOrder(lines), order);
}

void TestPageSegmenter::unitedBoxesAsQRectF_data()
{
    QTest::addColumn<QRectF>("a");
    QTest::addColumn<QRectF>("b");
    QTest::newRow("apart") << QRectF(10, 20, 30, 5) << QRectF(50, 40, 20, 8);
    QTest::newRow("overlapping") << QRectF(10, 20, 30, 5) << QRectF(25, 22, 30, 9);
    QTest::newRow("one inside the other") << QRectF(10, 20, 30, 15) << QRectF(12, 22, 3, 4);
    QTest::newRow("the same") << QRectF(1.5, 2.25, 3, 4) << QRectF(1.5, 2.25, 3, 4);
    QTest::newRow("the first null") << QRectF() << QRectF(5, 6, 7, 8);
    QTest::newRow("the second null") << QRectF(5, 6, 7, 8) << QRectF();
    QTest::newRow("a null box away from the origin") << QRectF(5, 6, 7, 8) << QRectF(90, 90, 0, 0);
    QTest::newRow("no width") << QRectF(5, 6, 0, 8) << QRectF(20, 1, 4, 2);
    QTest::newRow("no height") << QRectF(5, 6, 7, 8) << QRectF(20, 30, 4, 0);
    QTest::newRow("a negative width") << QRectF(50, 6, -7, 8) << QRectF(20, 30, 4, 2);
    QTest::newRow("a negative height") << QRectF(5, 6, 7, 8) << QRectF(20, 30, 4, -12);
    QTest::newRow("signed zeros at the edges")
        << QRectF(0.0, 0.0, 3, 4) << QRectF(-0.0, -0.0, 5, 6);
    QTest::newRow("signed zeros the other way")
        << QRectF(-0.0, -0.0, 3, 4) << QRectF(0.0, 0.0, 5, 6);
    QTest::newRow("a bottom edge at zero") << QRectF(-3, -4, 3, 4) << QRectF(-1.0, -2.0, 1.0, 2.0);
}

// Bit for bit: the union's fast path must give what QRectF's own gives, signed zeros included.
void TestPageSegmenter::unitedBoxesAsQRectF()
{
    QFETCH(QRectF, a);
    QFETCH(QRectF, b);
    const QRectF expected = a | b;
    const QRectF united = unitedBoxes(a, b);
    const auto bits = [](const QRectF &r) {
        return QList<quint64> { std::bit_cast<quint64>(r.x()), std::bit_cast<quint64>(r.y()),
            std::bit_cast<quint64>(r.width()), std::bit_cast<quint64>(r.height()) };
    };
    QCOMPARE(bits(united), bits(expected));
}

QTEST_GUILESS_MAIN(TestPageSegmenter)
#include "tst_PageSegmenter.moc"
