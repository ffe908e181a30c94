/*
 * Checks page positions and canvas size from FlowPageLayoutStrategy against hand-computed rows.
 * Each LayoutCase holds both the input and the expected result, and one spacing serves for both
 * directions.
 */
#include <pdfnet/FlowPageLayoutStrategy.h>

#include <QTest>

struct LayoutCase
{
    int pagesPerRow = 1;
    double spacing = 10;
    QVector<QSizeF> sizes;
    bool swapSides = false;
    QVector<QPointF> positions;
    QSizeF canvas;
};
Q_DECLARE_METATYPE(LayoutCase)

class TestFlowPageLayoutStrategy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layoutPages_data();
    void layoutPages();
};

void TestFlowPageLayoutStrategy::layoutPages_data()
{
    QTest::addColumn<LayoutCase>("layout");
    QTest::newRow("no pages") << LayoutCase { 1, 10, {}, false, {}, { 0, 0 } };
    QTest::newRow("one letter page")
        << LayoutCase { 1, 10, { { 612, 792 } }, false, { { 0, 2 } }, { 612, 804 } };
    // The narrow page is centred at x (612 - 400) / 2 = 106 and starts at y 2 + 792 + 10 = 804.
    // The canvas ends one spacing below it, at 804 + 500 + 10 = 1314.
    QTest::newRow("narrow page centred") << LayoutCase { 1, 10, { { 612, 792 }, { 400, 500 } },
        false, { { 0, 2 }, { 106, 804 } }, { 612, 1314 } };
    QTest::newRow("sides swapped")
        << LayoutCase { 1, 10, { { 612, 792 } }, true, { { 0, 2 } }, { 792, 624 } };
    // The row is 100 + 5 + 100 = 205 wide, so the lone page sits at (205 - 150) / 2 = 27.5. The
    // taller neighbour sets its y: 2 + 300 + 5 = 307.
    QTest::newRow("two a row, last row alone")
        << LayoutCase { 2, 5, { { 100, 200 }, { 100, 300 }, { 150, 100 } }, false,
               { { 0, 2 }, { 105, 2 }, { 27.5, 307 } }, { 205, 412 } };
    QTest::newRow("zero pages a row taken as one") << LayoutCase { 0, 10,
        { { 100, 100 }, { 100, 100 } }, false, { { 0, 2 }, { 0, 112 } }, { 100, 222 } };
}

void TestFlowPageLayoutStrategy::layoutPages()
{
    QFETCH(LayoutCase, layout);
    FlowPageLayoutStrategy strategy;
    strategy.setPagesPerRow(layout.pagesPerRow);
    strategy.setHorizontalSpacing(layout.spacing);
    strategy.setVerticalSpacing(layout.spacing);
    QVector<QPointF> positions;
    // Starting at -1 shows that both are written, even for no pages, where 0 is expected.
    double width = -1;
    double height = -1;
    strategy.layoutPages(layout.sizes, layout.swapSides, &positions, &width, &height);
    QCOMPARE(positions, layout.positions);
    QCOMPARE(QSizeF(width, height), layout.canvas);
}

QTEST_GUILESS_MAIN(TestFlowPageLayoutStrategy)
#include "tst_FlowPageLayoutStrategy.moc"
