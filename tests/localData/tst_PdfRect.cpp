/*
 * Checks points and rectangles in PDF page coordinates, where y grows upwards. A normalised
 * rectangle therefore starts at its top-left corner and has a positive width and a negative
 * height. Row tables feed the tests for reading order, containment, bounding rectangles and the
 * first corner of a list. The last two tests cover when links are equal or invalid and when a view
 * state counts as null.
 */
#include <localData/PdfLink.h>
#include <localData/PdfRect.h>
#include <localData/PdfViewState.h>

#include <QTest>

class TestPdfRect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readingOrder_data();
    void readingOrder();
    void pdfNormalized_data();
    void pdfNormalized();
    void contains_data();
    void contains();
    void boundingRect_data();
    void boundingRect();
    void topLeftPointOfList_data();
    void topLeftPointOfList();
    void linkEquality();
    void viewStateNull();
};

void TestPdfRect::readingOrder_data()
{
    QTest::addColumn<PdfPoint>("first");
    QTest::addColumn<PdfPoint>("second");
    QTest::newRow("same height, left to right")
        << PdfPoint(1, { 10, 50 }) << PdfPoint(1, { 20, 50 });
    // Height decides before the horizontal position: 700 is above 100, so the point at x = 300
    // still comes before the one at x = 10.
    QTest::newRow("higher (greater y) first, even further right")
        << PdfPoint(1, { 300, 700 }) << PdfPoint(1, { 10, 100 });
    // The page decides before the height, so the bottom of page 1 precedes y = 800 on page 2.
    QTest::newRow("earlier page first") << PdfPoint(1, { 0, 0 }) << PdfPoint(2, { 0, 800 });
}

void TestPdfRect::readingOrder()
{
    QFETCH(PdfPoint, first);
    QFETCH(PdfPoint, second);
    QVERIFY(first < second);
    // The reverse is checked as well, since an order that is true both ways would break sorting.
    QVERIFY(!(second < first));
    // The sizes differ, yet rectangles have to sort by page and corner just as the points do.
    QVERIFY(PdfRect(first.pageNumber(), first.point(), QSizeF(5, -5))
        < PdfRect(second.pageNumber(), second.point(), QSizeF(1, -1)));
}

void TestPdfRect::pdfNormalized_data()
{
    QTest::addColumn<QRectF>("input");
    // Spans x 10 to 40 and y 20 to 60. The top edge is at y = 60, so the normalised form is (10,
    // 60, 30, -40).
    QTest::newRow("positive size") << QRectF(10, 20, 30, 40);
    // The same area given from the opposite corner: 40 - 30 = 10 and 60 - 40 = 20 are its lower
    // bounds.
    QTest::newRow("negative size") << QRectF(40, 60, -30, -40);
}

void TestPdfRect::pdfNormalized()
{
    QFETCH(QRectF, input);
    const QRectF result = PdfRect::pdfNormalized(input);
    QCOMPARE(result, QRectF(10, 60, 30, -40));
}

void TestPdfRect::contains_data()
{
    QTest::addColumn<PdfRect>("rect");
    QTest::addColumn<PdfPoint>("point");
    QTest::addColumn<bool>("contained");
    // Covers x 10 to 40 and y 20 to 60 on page 3; the rows below place their points against these
    // edges.
    const PdfRect normalized(3, QPointF(10, 60), QSizeF(30, -40));
    QTest::newRow("between the edges of a negative height")
        << normalized << PdfPoint(3, { 20, 30 }) << true;
    QTest::newRow("on the top-left corner") << normalized << PdfPoint(3, { 10, 60 }) << true;
    // (40, 20) is the corner opposite the origin, so the right and bottom edges belong to the
    // rectangle too.
    QTest::newRow("on the bottom edge") << normalized << PdfPoint(3, { 40, 20 }) << true;
    QTest::newRow("above the top edge") << normalized << PdfPoint(3, { 20, 61 }) << false;
    QTest::newRow("other page") << normalized << PdfPoint(4, { 20, 30 }) << false;
    // Page 0 makes a point invalid, although its coordinates lie inside.
    QTest::newRow("invalid point") << normalized << PdfPoint(0, { 20, 30 }) << false;
    // Built from two corners that coincide, which gives a rectangle of size zero.
    const PdfRect noteRegion(3, QPointF(10, 60), QPointF(10, 60));
    QTest::newRow("zero size contains not even its corner")
        << noteRegion << PdfPoint(3, { 10, 60 }) << false;
    // The point lies on the line from y = 60 to y = 20, but without a width there is no area to
    // contain it.
    QTest::newRow("zero width") << PdfRect(3, QPointF(10, 60), QSizeF(0, -40))
                                << PdfPoint(3, { 10, 30 }) << false;
}

void TestPdfRect::contains()
{
    QFETCH(PdfRect, rect);
    QFETCH(PdfPoint, point);
    QFETCH(bool, contained);
    QCOMPARE(rect.contains(point), contained);
}

void TestPdfRect::boundingRect_data()
{
    QTest::addColumn<QList<PdfRect>>("rects");
    QTest::addColumn<PdfRect>("expected");
    QTest::newRow("empty") << QList<PdfRect>() << PdfRect();
    // Coordinates of different pages cannot be joined, so the result is an invalid rectangle
    // instead of one page's share.
    QTest::newRow("two pages is invalid") << QList<PdfRect> { PdfRect(2, QRectF(0, 10, 5, 5)),
        PdfRect(3, QRectF(0, 10, 5, 5)) } << PdfRect();
    QTest::newRow("one rectangle, normalised")
        << QList<PdfRect> { PdfRect(2, QRectF(10, 20, 30, 40)) }
        << PdfRect(2, QRectF(10, 60, 30, -40));
    // Were the empty rectangle joined in, its corner at (500, 500) would stretch the result to x =
    // 500.
    QTest::newRow("zero-size rectangle does not widen") << QList<PdfRect> {
        PdfRect(2, QRectF(10, 60, 30, -40)), PdfRect(2, QPointF(500, 500), QPointF(500, 500))
    } << PdfRect(2, QRectF(10, 60, 30, -40));
    // The lines span x 50 to 450 with y 700 to 688, and x 40 to 240 with y 686 to 674. Together
    // that is x 40 to 450 and y 700 to 674, hence width 410 and height -26.
    QTest::newRow("two lines of a highlight") << QList<PdfRect> {
        PdfRect(1, QRectF(50, 700, 400, -12)), PdfRect(1, QRectF(40, 686, 200, -12))
    } << PdfRect(1, QRectF(40, 700, 410, -26));
}

void TestPdfRect::boundingRect()
{
    QFETCH(QList<PdfRect>, rects);
    QFETCH(PdfRect, expected);
    const PdfRect result = PdfRect::boundingRect(rects);
    QCOMPARE(result.isValid(), expected.isValid());
    // The invalid rows need two invalid rectangles to compare equal, unlike invalid links, which
    // differ even from themselves.
    QCOMPARE(result, expected);
}

void TestPdfRect::topLeftPointOfList_data()
{
    QTest::addColumn<QList<PdfRect>>("rects");
    QTest::addColumn<PdfPoint>("expected");
    QTest::newRow("empty is invalid") << QList<PdfRect>() << PdfPoint();
    QTest::newRow("only rectangle at the origin")
        << QList<PdfRect> { PdfRect(4, QRectF(0, 0, 10, -10)) } << PdfPoint(4, { 0, 0 });
    // The higher rectangle stands second in the list, so the answer must follow reading order, not
    // list order.
    QTest::newRow("highest first") << QList<PdfRect> { PdfRect(1, QRectF(40, 686, 200, -12)),
        PdfRect(1, QRectF(50, 700, 400, -12)) }
                                   << PdfPoint(1, { 50, 700 });
    // A corner at the origin of an earlier page must not be taken for "nothing seen yet".
    QTest::newRow("origin corner on an earlier page wins")
        << QList<PdfRect> { PdfRect(3, QRectF(0, 0, 10, -10)), PdfRect(5, QRectF(0, 500, 10, -10)) }
        << PdfPoint(3, { 0, 0 });
}

void TestPdfRect::topLeftPointOfList()
{
    QFETCH(QList<PdfRect>, rects);
    QFETCH(PdfPoint, expected);
    const PdfPoint result = PdfRect::topLeftPoint(rects);
    QCOMPARE(result.pageNumber(), expected.pageNumber());
    QCOMPARE(result.point(), expected.point());
}

void TestPdfRect::linkEquality()
{
    const PdfRect source(1, QRectF(10, 20, 30, -10));
    const PdfLink link(source, PdfLinkTarget(PdfLinkTarget::PageTarget, 5, QRectF()));
    QVERIFY(link == PdfLink(source, PdfLinkTarget(PdfLinkTarget::PageTarget, 5, QRectF())));
    QVERIFY(link != PdfLink(source, PdfLinkTarget(PdfLinkTarget::PageTarget, 6, QRectF())));

    const PdfLink noTarget(source, PdfLinkTarget());
    QVERIFY(!noTarget.isValid());
    // An invalid link equals nothing, itself included, much like NaN. Code that compares links
    // must not count on finding an invalid one.
    QVERIFY(noTarget != noTarget);
    // The target is a usable address, but a source on page 0 is enough to make the whole link
    // invalid.
    const PdfLink invalidSource(
        PdfRect(0, source.rect()), PdfLinkTarget(QUrl(QStringLiteral("https://example.org/"))));
    QVERIFY(!invalidSource.isValid());
    QVERIFY(invalidSource != invalidSource);
    // A target rectangle needs a valid page as well; its non-empty area does not make up for page
    // 0.
    QVERIFY(!PdfLinkTarget(PdfLinkTarget::RectTarget, 0, QRectF(1, 1, 1, 1)).isValid());
}

void TestPdfRect::viewStateNull()
{
    const PdfViewState defaults;
    // A default state is null although its fields already hold usable values, page 1 and fit to
    // width.
    QVERIFY(defaults.isNull());
    QCOMPARE(defaults.pageNumber, quint16(1));
    QCOMPARE(defaults.zoomMode, PdfViewState::ZoomFitWidth);
    // Giving the default page and zoom mode explicitly does not make a state null.
    QVERIFY(!PdfViewState(0, 0, 1, PdfViewState::ZoomFitWidth, 1.0f, 0.0f).isNull());
    // Neither do a zero page, zoom factor and position, so isNull() cannot be replaced by a test
    // for zeros.
    QVERIFY(!PdfViewState(QPointF(), 0, PdfViewState::ZoomCustom, 0.0f, 0.0f).isNull());
}

QTEST_GUILESS_MAIN(TestPdfRect)
#include "tst_PdfRect.moc"
