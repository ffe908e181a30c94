/*
 * Checks how the renderer lays out pages, asks for their images, caches them and paints them. Most
 * tests use a fake backend and generator: the renderer's requests are recorded, and the test
 * answers, fails or ignores them, so that the state between request and answer can be examined
 * without threads or files. The tests that need real coordinates or pixels open PDF files built
 * from TeX sources instead. Scrolling, zooming or resizing the view is what makes the renderer ask
 * for images, so the order of these calls matters within a test.
 */
#include "PdfFixtures.h"

#include <pdfnet/PdfImageGenerator.h>
#include <pdfnet/PdfRenderer.h>
#include <pdfnet/PdfnetPdfBackend.h>

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Records requests and leaves answering them to the test.
class FakeGenerator final : public PdfImageGenerator
{
    Q_OBJECT
public:
    // Each call gets a new id and is recorded twice: in requests, the full log, and in waiting,
    // which holds what is still to be answered. Nothing is rendered and no signal is sent from
    // here, so an image arrives only when a test sends it.
    int requestImage(const PdfRenderRequest &request) override
    {
        PdfRenderRequest accepted = request;
        accepted.id = nextRequestId();
        requests.append(accepted);
        waiting.append(accepted);
        return accepted.id;
    }
    int estimateImageByteCount(const QSizeF &size, double zoom) const override
    {
        // Each side is rounded up before multiplying, at 4 bytes a pixel. The result must fit an
        // int: the largest page used here, 14400 x 14400 at zoom 1, gives 829440000.
        return int(std::ceil(size.width() * zoom) * std::ceil(size.height() * zoom) * 4);
    }
    bool isIdle() const override { return idle; }
    void dropWaitingRequests(const std::function<bool(const PdfRenderRequest &)> &isStale) override
    {
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (isStale(*it)) {
                dropped.append(it->pageNumber);
                // The signal goes out while the entry still exists, as the iterator refers to it.
                // A slot connected here must not ask for images: appending to the list being
                // walked would invalidate the iterator.
                Q_EMIT imageRequestDropped(*it);
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Answers every waiting request with an image of the right size, white or of the colour.
    void answerAll(const QVector<QSizeF> &sizes, QColor colour = Qt::white)
    {
        // The list is copied and emptied first because the signal below may lead to new requests.
        // Those then land in the emptied list and wait for the next call, rather than changing the
        // list being walked or being lost.
        const QList<PdfRenderRequest> answering = waiting;
        waiting.clear();
        for (const PdfRenderRequest &r : answering) {
            // Page sizes and regions are in unturned page units, so the size is scaled first and
            // its sides swapped for a quarter turn. A page of 612 x 792 at zoom 2 gives 1224 x
            // 1584, and 1584 x 1224 when turned by 90 degrees.
            QSizeF size
                = (r.region.isNull() ? sizes.at(r.pageNumber - 1) : r.region.size()) * r.zoom;
            if (r.rotation % 180 != 0)
                size.transpose();
            QImage image(size.toSize(), QImage::Format_ARGB32);
            image.fill(colour);
            Q_EMIT imageAvailable(r, PdfImageCache::CacheImage { QPixmap(), image });
        }
    }
    QList<int> requestedPages() const
    {
        QList<int> pages;
        for (const PdfRenderRequest &r : requests)
            pages.append(r.pageNumber);
        return pages;
    }

    // Answered and dropped requests stay in this log. Tests clear it before the step they want to
    // observe, so that only the requests of that step are left.
    QList<PdfRenderRequest> requests;
    QList<PdfRenderRequest> waiting;
    QList<int> dropped;
    // An idle generator would start on the next request at once.
    bool idle = false;
};

// Pages of given sizes with plain user space; no file behind them.
class FakeBackend final : public PdfBackend
{
    Q_OBJECT
public:
    explicit FakeBackend(const QVector<QSizeF> &sizes)
        : m_sizes(sizes)
    {
    }
    bool openFile(const QString &, PdfPasswordProvider *) override { return true; }
    void close() override { m_sizes.clear(); }
    // The backend counts as open while it has pages: close() empties the sizes, and reopen() fills
    // them again, as loading another file would.
    bool isOpen() const override { return !m_sizes.isEmpty(); }
    bool isChangeEnabled() const override { return true; }
    int pageCount() const override { return int(m_sizes.size()); }
    PdfTextSelector *createTextSelector() override { return nullptr; }
    PdfImageGenerator *imageGenerator() override { return &generator; }
    QSharedPointer<DocumentBookmarkNode> extractTableOfContents() const override { return {}; }
    QList<PdfLink> linksOnPage(int) const override { return {}; }
    QVector<PageInfo> calculatePageSizes() const override
    {
        QVector<PageInfo> pages;
        for (const QSizeF &size : m_sizes)
            pages.append(PageInfo { size, QTransform() });
        return pages;
    }
    QVector<QSizeF> sizes() const { return m_sizes; }
    // Another file with pages of these sizes.
    void reopen(const QVector<QSizeF> &sizes) { m_sizes = sizes; }

    // Public so that tests can read the requests and send the answers. The renderer gets its
    // address, so the tests declare the backend before the renderer, which is then destroyed
    // first.
    FakeGenerator generator;

private:
    QVector<QSizeF> m_sizes;
};

// With these pages at zoom 1, page n starts at y 2 + 110 * (n - 1): a gap of 2 above the first
// page and a spacing of 10 below each page. Page 3 spans 222 to 322 and page 6 starts at 552. The
// scroll offsets in the tests below follow from this.
QVector<QSizeF> squares(int count)
{
    return QVector<QSizeF>(count, QSizeF(100, 100));
}

// The region stays null, which stands for the whole page, and rotation and hints keep their
// defaults. As the id takes no part in comparing, the result can be looked up in the cache and in
// the recorded requests.
PdfRenderRequest wholePage(int page, double zoom)
{
    PdfRenderRequest r;
    r.pageNumber = page;
    r.zoom = zoom;
    return r;
}

// Only 400 bytes and not the size of any page: for tests that ask whether an image is cached, not
// how it looks.
PdfImageCache::CacheImage whiteImage()
{
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return { QPixmap(), image };
}

} // namespace

class TestPdfRenderer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void onePageGeometry();
    void zoomRemovesMargin();
    void quarterTurnGeometry();
    void roundTripsAtFourRotations_data();
    void roundTripsAtFourRotations();
    void betweenPages();
    void pagesBeyond65535KeepTheirNumbers();
    void offsetsClamp();
    void setRotation_data();
    void setRotation();
    void pageRectAndUnsetView();
    void visibleRegions();
    void unsizedViewAsksForNoImage();
    void spacingBelowPageCountsAsInView();
    void prerender_data();
    void prerender();
    void noPrerenderWhenPinnedImagesFillCache();
    void pageAheadFitsBesidePagesLargerThanTheScreens();
    void cacheLimitGrowsBoundedForHugePages_data();
    void cacheLimitGrowsBoundedForHugePages();
    void hugePageIsAskedForInParts_data();
    void hugePageIsAskedForInParts();
    void failedPartLeavesThePagesOtherParts();
    void failedPartShowsItsMessageOnlyWhereNothingRendered();
    void partNoLongerPlacedIsNotCached_data();
    void partNoLongerPlacedIsNotCached();
    void pageInPartsLooksAsTheWholePage_data();
    void pageInPartsLooksAsTheWholePage();
    void pagesInViewAreAskedForLast();
    void idleGeneratorStartsOnThePageWantedMost_data();
    void idleGeneratorStartsOnThePageWantedMost();
    void pageWithoutItsImageShowsAScaledCopy_data();
    void pageWithoutItsImageShowsAScaledCopy();
    void evictionByDistance();
    void lateImageIsCachedAndAnnounced();
    void anotherFileShowsNoImageOfTheFileBefore();
    void failedPageShowsMessageUntilZoomChanges();
    void scrollingAwayDropsWaitingRequests();
    void drawCanvasDrawsOnlyTheExposedPart();
    void drawCanvasScreenshot();
    void drawCanvasCoversEveryPixel_data();
    void drawCanvasCoversEveryPixel();
    void shadowFollowsThePageSize_data();
    void shadowFollowsThePageSize();
    void shadowIsTheRingsAroundThePage_data();
    void shadowIsTheRingsAroundThePage();

private:
    // The folder with the built files is removed when the test object is destroyed, after the last
    // test.
    QTemporaryDir m_dir;
    QString m_pages;
};

void TestPdfRenderer::initTestCase()
{
    // The TeX source is turned into a PDF once for all tests that open it. If this fails, QTest
    // runs none of the test functions, so they can rely on the path.
    m_pages = PdfFixtures::makePdf(QFINDTESTDATA("data/pages.tex"), m_dir.path());
    QVERIFY(!m_pages.isEmpty());
}

void TestPdfRenderer::onePageGeometry()
{
    FakeBackend backend({ QSizeF(612, 792) });
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(800, 600));
    QCOMPARE(renderer.canvasWidth(), 612.0);
    // The 792 points of the page, 2 above and 10 below it. The left margin centres the page: (800
    // - 612) / 2 = 94. It belongs to the viewport only, so the page starts at x 0 in the canvas
    // and at x 94 in the viewport.
    QCOMPARE(renderer.canvasHeight(), 804.0);
    QCOMPARE(renderer.calculateLeftMargin(), 94.0);
    QCOMPARE(renderer.pageRectInCanvas(1), QRectF(0, 2, 612, 792));
    // QRect built from two points includes both, so the far corner (706, 794) belongs to the
    // rectangle and its width is 613, not 612.
    QCOMPARE(renderer.pageRectInViewport(1), QRect(QPoint(94, 2), QPoint(706, 794)));
    QCOMPARE(renderer.pageRectInCanvas(2), QRectF(0, 0, 0, 0));
}

void TestPdfRenderer::zoomRemovesMargin()
{
    FakeBackend backend({ QSizeF(612, 792) });
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(800, 600));
    renderer.setZoomLevel(2);
    renderer.setHorizontalOffset(10);
    renderer.setVerticalOffset(20);
    // At zoom 2 the page is 1224 pixels wide and no longer fits into 800, so nothing is left for a
    // margin.
    QCOMPARE(renderer.calculateLeftMargin(), 0.0);
    QCOMPARE(renderer.mapViewportToCanvas(QPoint(0, 0)), QPointF(10, 20));
    // (10.25 - 10) * 2 = 0.5, which rounds to 1. Offsets are in canvas units, so they are
    // subtracted before the zoom is applied.
    QCOMPARE(renderer.mapCanvasToViewport(QPointF(10.25, 20.25)), QPoint(1, 1));
    // Halves round up, also below zero.
    QCOMPARE(renderer.mapCanvasToViewport(QPointF(8.75, 18.75)), QPoint(-2, -2));
    QCOMPARE(renderer.convertCanvasToViewportUnits(1.25), 3);
}

void TestPdfRenderer::quarterTurnGeometry()
{
    FakeBackend backend({ QSizeF(612, 792) });
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(800, 600));
    renderer.setRotation(90);
    QCOMPARE(renderer.canvasWidth(), 792.0);
    QCOMPARE(renderer.pageRectInCanvas(1), QRectF(0, 2, 792, 612));
    // Page coordinates start at the bottom left with y upwards. A clockwise quarter turn brings
    // that corner to the top left, which lies at y 2 in the canvas.
    QCOMPARE(renderer.mapPageToCanvas(PdfPoint(1, QPointF(0, 0))), QPointF(0, 2));
}

void TestPdfRenderer::roundTripsAtFourRotations_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<PdfPoint>("point");
    // Page 4 of the fixture is cropped to (50, 60)-(450, 700); page 3 carries /Rotate 90.
    for (int rotation : { 0, 90, 180, 270 }) {
        // The points lie just inside the crop box, near two opposite corners. An offset or a turn
        // applied in the wrong order would put them outside the page's rectangle in the canvas.
        QTest::addRow("cropped page, %d", rotation) << rotation << PdfPoint(4, QPointF(60.5, 61));
        QTest::addRow("cropped page far corner, %d", rotation)
            << rotation << PdfPoint(4, QPointF(449, 699));
        QTest::addRow("turned page, %d", rotation) << rotation << PdfPoint(3, QPointF(100, 700));
    }
}

void TestPdfRenderer::roundTripsAtFourRotations()
{
    QFETCH(int, rotation);
    QFETCH(PdfPoint, point);
    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(m_pages, nullptr));
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(800, 600));
    renderer.setRotation(rotation);
    const QPointF canvas = renderer.mapPageToCanvas(point);
    // A round trip alone would also succeed if both directions shared the same error; this check
    // ties the point to the place where the page is laid out.
    QVERIFY(renderer.pageRectInCanvas(point.pageNumber()).contains(canvas));
    const PdfPoint back = renderer.mapCanvasToPage(canvas);
    QCOMPARE(back.pageNumber(), point.pageNumber());
    QVERIFY(std::abs(back.point().x() - point.point().x()) < 1e-9);
    QVERIFY(std::abs(back.point().y() - point.point().y()) < 1e-9);
}

void TestPdfRenderer::betweenPages()
{
    FakeBackend backend(squares(3));
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(100, 100));
    // Page 1 spans y 2 to 102, page 2 from 112.
    QVERIFY(!renderer.mapCanvasToPage(QPointF(50, 105)).isValid());
    // The gap runs from 102 to 112. Its middle, 107, is equally far from both pages and goes to
    // the earlier one; 110 is nearer to page 2. Unlike mapCanvasToPage(), this search finds a page
    // for a point between pages.
    QCOMPARE(renderer.pageNearestCanvasPoint(QPointF(50, 105)), 1);
    QCOMPARE(renderer.pageNearestCanvasPoint(QPointF(50, 107)), 1);
    QCOMPARE(renderer.pageNearestCanvasPoint(QPointF(50, 110)), 2);
    QCOMPARE(renderer.mapCanvasToPage(QPointF(50, 150)).pageNumber(), 2);
    backend.close();
    // The backend has no pages now, and the renderer learns of it only through reset(). With no
    // page to be near, the result is -1.
    renderer.reset();
    QCOMPARE(renderer.pageNearestCanvasPoint(QPointF(0, 0)), -1);
}

void TestPdfRenderer::pagesBeyond65535KeepTheirNumbers()
{
    // A point found on a page of a very long file names that page, and leads back to it.
    FakeBackend backend(squares(70000));
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(100, 300));
    // A page number cut to 16 bits would turn 70000 into 4464, and the lookups below would lead to
    // a page far away.
    const int last = 70000;
    const QRectF page = renderer.pageRectInCanvas(last);
    renderer.setVerticalOffset(page.top() - 10);
    const PdfPoint found = renderer.mapCanvasToPage(page.center());
    QCOMPARE(found.pageNumber(), last);
    QVERIFY(page.contains(renderer.mapPageToCanvas(PdfPoint(last, QPointF(50, 50)))));
    QVERIFY(renderer.isPagePointVisible(found));
    // The rectangle runs from the top left (0, 100) to the bottom right (100, 0) in page units, so
    // it is the whole page and must meet the rectangle derived from the layout exactly.
    QCOMPARE(renderer.mapPageToViewport(PdfRect(last, QPointF(0, 100), QPointF(100, 0))),
        renderer.pageRectInViewport(last));
    QVERIFY(backend.generator.requests.contains(wholePage(last, 1)));
}

void TestPdfRenderer::offsetsClamp()
{
    FakeBackend backend(squares(3));
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(100, 100));
    renderer.setVerticalOffset(-5);
    QCOMPARE(renderer.verticalOffset(), 0.0);
    renderer.setVerticalOffset(1e6);
    // The upper bound is the full canvas height, 332 here, not that height less the view's. A view
    // may therefore be scrolled until it shows nothing of the last page.
    QCOMPARE(renderer.verticalOffset(), renderer.canvasHeight());
    QSignalSpy moved(&renderer, &PdfRenderer::contentMoved);
    renderer.setVerticalOffset(50);
    QCOMPARE(moved.count(), 1);
    renderer.setHorizontalOffset(-3);
    QCOMPARE(renderer.horizontalOffset(), 0.0);
}

void TestPdfRenderer::setRotation_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("rotation");
    QTest::newRow("-90") << -90 << 270;
    QTest::newRow("450") << 450 << 90;
    // The angle goes to the nearest quarter turn, halves upwards, and then into 0 to 270. 350 is
    // nearest to 360, which becomes 0; 1000 less two turns is 280, nearest to 270.
    QTest::newRow("350") << 350 << 0;
    QTest::newRow("40") << 40 << 0;
    QTest::newRow("45") << 45 << 90;
    QTest::newRow("beyond a turn: 1000") << 1000 << 270;
}

void TestPdfRenderer::setRotation()
{
    QFETCH(int, input);
    QFETCH(int, rotation);
    FakeBackend backend(squares(1));
    PdfRenderer renderer(&backend);
    renderer.setRotation(input);
    QCOMPARE(renderer.rotation(), rotation);
}

void TestPdfRenderer::pageRectAndUnsetView()
{
    FakeBackend backend({ QSizeF(612, 792.5) });
    PdfRenderer renderer(&backend);
    QCOMPARE(renderer.viewSize(), QSize(-1, -1));
    // The height is negative because y grows upwards in page units while the rectangle starts at
    // the top. The half point is found in the height only; the top edge is the whole number 792.
    QCOMPARE(renderer.pageRect(1), QRectF(0, 792, 612, -792.5));
    QCOMPARE(renderer.pageSize(2), QSizeF(-1, -1));
}

void TestPdfRenderer::visibleRegions()
{
    FakeBackend backend({ QSizeF(612, 792) });
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(800, 1000));
    // The view is larger than the page, so the region is the whole page in coordinates of the page
    // itself, without the 2 points above it.
    QCOMPARE(
        renderer.visibleRegions(), (QVector<QPair<int, QRectF>> { { 1, QRectF(0, 0, 612, 792) } }));
    QVERIFY(!backend.generator.requestedPages().isEmpty());
    for (int page : backend.generator.requestedPages())
        QCOMPARE(page, 1);
    // The request is pinned although no image has arrived for it: pinning goes by request, so that
    // the image is protected from the moment it is inserted.
    QVERIFY(renderer.imageCache()->isPinned(wholePage(1, 1)));
}

void TestPdfRenderer::unsizedViewAsksForNoImage()
{
    // The page widget lays out and zooms a new file before it gives the view its size.
    FakeBackend backend({ QSizeF(612, 792) });
    PdfRenderer renderer(&backend);
    renderer.reset();
    renderer.setZoomLevel(2);
    // Without a view size nothing is visible, so neither the reset nor the zoom leads to a
    // request. Asking here would render pages at a zoom or place that is about to change.
    QVERIFY(renderer.visibleRegions().isEmpty());
    QVERIFY(backend.generator.requests.isEmpty());
    renderer.setViewSize(QSize(800, 1000));
    // The page's image at the new zoom, and no preview to wait behind.
    QCOMPARE(backend.generator.requests, (QList<PdfRenderRequest> { wholePage(1, 2) }));
}

void TestPdfRenderer::spacingBelowPageCountsAsInView()
{
    FakeBackend backend(squares(3));
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(100, 100));
    // Page 1 ends at 102; its spacing reaches to 112.
    renderer.setVerticalOffset(105);
    const auto regions = renderer.visibleRegions();
    QCOMPARE(regions.first().first, 1);
    // Page 1 ends above the view, so its part in view has no height, yet it is listed. Code using
    // these regions must expect empty or negative heights.
    QVERIFY(regions.first().second.height() <= 0);
    QVERIFY(renderer.imageCache()->isPinned(wholePage(1, 1)));
}

void TestPdfRenderer::prerender_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("prerendered"); // 0: none
    // Ten 100 pt pages 110 apart from y 2; a viewport 300 high shows pages 3 to 5 at 230.
    QTest::newRow("scrolling down") << 0.0 << 230.0 << 6;
    // One point upwards is enough: the direction of the last move decides which side is rendered
    // ahead, not its length. The same pages 3 to 5 are in view as in the row above, but page 2 is
    // wanted instead of page 6.
    QTest::newRow("scrolling up") << 231.0 << 230.0 << 2;
    QTest::newRow("scrolling up at the first page") << 50.0 << 0.0 << 0;
    // At 900 the view shows pages 9 and 10, and there is no page 11 to prepare.
    QTest::newRow("scrolling down at the last page") << 700.0 << 900.0 << 0;
}

void TestPdfRenderer::prerender()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, prerendered);
    FakeBackend backend(squares(10));
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(100, 300));
    renderer.setVerticalOffset(from);
    // The images asked for so far are answered and the log is emptied, so that what follows comes
    // from the second move alone.
    backend.generator.answerAll(backend.sizes());
    backend.generator.requests.clear();
    renderer.setVerticalOffset(to);
    QList<int> visible;
    for (const auto &region : renderer.visibleRegions())
        visible.append(region.first);
    // The page and its preview.
    QList<int> expected;
    // Pages in view are left out, and a page asked for twice, as image and as preview, counts
    // once. What remains is the page rendered ahead.
    for (int page : backend.generator.requestedPages()) {
        if (!visible.contains(page) && !expected.contains(page))
            expected.append(page);
    }
    QCOMPARE(expected, prerendered ? QList<int> { prerendered } : QList<int> {});
}

void TestPdfRenderer::noPrerenderWhenPinnedImagesFillCache()
{
    FakeBackend backend(squares(10));
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(100, 300));
    // Room for exactly three pages of 40000 bytes. Pages 3 to 5 in view are pinned and fill it, so
    // an image of page 6 could only be held above the limit and is not asked for.
    renderer.imageCache()->setMaxCachedDataSize(3 * 100 * 100 * 4);
    renderer.setVerticalOffset(230);
    backend.generator.answerAll(backend.sizes());
    backend.generator.requests.clear();
    renderer.setVerticalOffset(231);
    QVERIFY(backend.generator.requests.isEmpty());
}

void TestPdfRenderer::pageAheadFitsBesidePagesLargerThanTheScreens()
{
    // Square pages whose images take more than half of three screens: two in view fill that.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const qint64 screens = qint64(screen.width()) * screen.height() * 12;
    // An image takes side * side * 4 bytes, a little more than half of the three screens. For a
    // screen of 1920 x 1080 the side is 1774: one image takes 12588304 bytes, and two take
    // 25176608 of 24883200.
    const double side = std::ceil(std::sqrt(screens / 8.0)) + 10;
    // A small last page, as a tear-off slip, does not make the limit as many large pages.
    QVector<QSizeF> sizes(6, QSizeF(side, side));
    sizes.append(QSizeF(10, 10));
    FakeBackend backend(sizes);
    PdfRenderer renderer(&backend);
    QCOMPARE(qint64(renderer.imageCache()->maxCachedDataSize()), screens);
    renderer.setViewSize(QSize(int(side), int(side)));
    renderer.setVerticalOffset(side / 2);
    backend.generator.answerAll(backend.sizes());
    QCOMPARE(renderer.visibleRegions().size(), 2);
    // Page 3 may have been rendered ahead already. Its images are evicted so that the next scroll
    // has to ask for them again and the request can be seen.
    for (const PdfRenderRequest &cached : renderer.imageCache()->cacheKeys()) {
        if (cached.pageNumber == 3)
            renderer.imageCache()->evict(cached);
    }
    backend.generator.requests.clear();
    // Pages 1 and 2 in view and cached; scrolling on asks for page 3 (and its preview).
    renderer.setVerticalOffset(side / 2 + 1);
    const QList<int> asked = backend.generator.requestedPages();
    QCOMPARE(QSet<int>(asked.cbegin(), asked.cend()), QSet<int> { 3 });
    // The limit has to grow to hold the page ahead beside the two in view, but stays below the
    // size of four such images.
    QVERIFY(renderer.imageCache()->maxCachedDataSize() < 4 * 4 * side * side);

    // Shown small again, the pages need less than three screens, and the limit comes back.
    renderer.setZoomLevel(0.1);
    QCOMPARE(qint64(renderer.imageCache()->maxCachedDataSize()), screens);
}

void TestPdfRenderer::cacheLimitGrowsBoundedForHugePages_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("screensHeld");
    // One image of an A0 poster at zoom 4 takes about 514 MB: no page ahead, three screens.
    QTest::newRow("poster zoomed in") << QSizeF(2384, 3370) << 4.0 << 3;
    // Each strip's image takes about one screen, but the view shows dozens of them.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const double stripWidth = double(screen.width()) * screen.height() / 10;
    QTest::newRow("many wide strips in view") << QSizeF(stripWidth, 10) << 1.0 << 12;
}

void TestPdfRenderer::cacheLimitGrowsBoundedForHugePages()
{
    QFETCH(QSizeF, page);
    QFETCH(double, zoom);
    QFETCH(int, screensHeld);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const qint64 screens = qint64(screen.width()) * screen.height() * 4;
    FakeBackend backend(QVector<QSizeF>(4, page));
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(800, 600));
    renderer.setZoomLevel(zoom);
    // The limit is compared in screens of 4 bytes a pixel, as the screen depends on the platform
    // the test runs on.
    QCOMPARE(qint64(renderer.imageCache()->maxCachedDataSize()), screensHeld * screens);
}

void TestPdfRenderer::hugePageIsAskedForInParts_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("inParts");
    // Whole, its image would take 829 MB.
    QTest::newRow("200-inch page at 100 %") << QSizeF(14400, 14400) << 1.0 << 0 << true;
    QTest::newRow("A0 poster at the largest zoom, turned")
        << QSizeF(2384, 3370) << 4.0 << 90 << true;
    // The image takes 2448 x 3168 x 4 = 31021056 bytes, below the 64 MiB that the test allows for
    // any single image.
    QTest::newRow("letter page at the largest zoom") << QSizeF(612, 792) << 4.0 << 0 << false;
}

void TestPdfRenderer::hugePageIsAskedForInParts()
{
    QFETCH(QSizeF, page);
    QFETCH(double, zoom);
    QFETCH(int, rotation);
    QFETCH(bool, inParts);
    FakeBackend backend({ page, page });
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(800, 600));
    renderer.setRotation(rotation);
    renderer.setZoomLevel(zoom);
    renderer.setHorizontalOffset(renderer.canvasWidth() / 3);
    renderer.setVerticalOffset(renderer.pageRectInCanvas(1).height() / 2);
    // No single image may exceed the cache limit or 64 MiB, whichever is larger. The second term
    // matters on small screens, where three screens take less than that.
    const qint64 bound = std::max(qint64(renderer.imageCache()->maxCachedDataSize()), 64ll << 20);
    bool partAsked = false;
    for (const PdfRenderRequest &r : std::as_const(backend.generator.requests)) {
        // A null region means the whole page. The estimate ignores the rotation, as turning a page
        // only swaps its sides and leaves the byte count as it is.
        const QSizeF size = r.region.isNull() ? page : r.region.size();
        const qint64 bytes = backend.generator.estimateImageByteCount(size, r.zoom);
        QVERIFY2(bytes <= bound,
            qPrintable(u"page %1 at %2: %3 bytes"_s.arg(r.pageNumber).arg(r.zoom).arg(bytes)));
        partAsked = partAsked || !r.region.isNull();
    }
    QCOMPARE(partAsked, inParts);

    // What is in view is painted from what was asked for, and a small scroll needs no more of
    // the page (the next page's preview may be asked for).
    backend.generator.answerAll(backend.sizes(), Qt::blue);
    backend.generator.requests.clear();
    // Offsets are in canvas units, so 20 / zoom is 20 pixels at any zoom. The part already
    // rendered must reach at least that far beyond the view.
    renderer.setVerticalOffset(renderer.verticalOffset() + 20 / zoom);
    QVERIFY(!backend.generator.requestedPages().contains(1));
    QImage canvas(800, 600, QImage::Format_ARGB32);
    // Magenta is used neither for the pages nor for the background, so a corner left unpainted
    // shows up in the comparison with blue.
    canvas.fill(Qt::magenta);
    QPainter painter(&canvas);
    renderer.drawCanvas(&painter, canvas.rect());
    painter.end();
    const QRect shown = renderer.pageRectInViewport(1) & canvas.rect();
    // Opposite corners and the middle: a part placed wrongly or too small would leave at least one
    // of them in another colour.
    for (const QPoint &p : { shown.topLeft(), shown.center(), shown.bottomRight() })
        QCOMPARE(canvas.pixel(p), QColor(Qt::blue).rgb());
}

void TestPdfRenderer::failedPartLeavesThePagesOtherParts()
{
    FakeBackend backend({ QSizeF(14400, 14400) });
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(800, 600));
    const auto centre = [&renderer] {
        QImage canvas(800, 600, QImage::Format_ARGB32);
        canvas.fill(Qt::magenta);
        QPainter painter(&canvas);
        renderer.drawCanvas(&painter, canvas.rect());
        return canvas.pixel(400, 300);
    };
    // With an image cached, the page's preview is asked for beside the next part.
    backend.generator.answerAll(backend.sizes(), Qt::blue);
    renderer.setVerticalOffset(4000);
    PdfRenderRequest failing;
    // The preview may wait beside the part. Only a request with a region is a part, and pages
    // count from 1, so a page number of 0 after the loop means that none was found.
    for (const PdfRenderRequest &r : std::as_const(backend.generator.waiting)) {
        if (!r.region.isNull())
            failing = r;
    }
    QVERIFY(failing.pageNumber != 0);
    // The part is taken off the list before it fails, as the generator would not answer it as
    // well. The call below then answers the preview alone.
    backend.generator.waiting.removeAll(failing);
    QSignalSpy ready(&renderer, &PdfRenderer::updateReady);
    Q_EMIT backend.generator.imageRenderFailed(failing);
    QCOMPARE(ready.count(), 1);
    backend.generator.answerAll(backend.sizes(), Qt::green);
    // The preview is green and could be shown here, but the failed part must not look rendered:
    // its place does not take the preview's colour.
    QVERIFY(centre() != QColor(Qt::green).rgb());

    // The next part shows the preview while it is rendered, then itself.
    renderer.setVerticalOffset(8000);
    QCOMPARE(centre(), QColor(Qt::green).rgb());
    backend.generator.answerAll(backend.sizes(), Qt::blue);
    QCOMPARE(centre(), QColor(Qt::blue).rgb());
}

void TestPdfRenderer::failedPartShowsItsMessageOnlyWhereNothingRendered()
{
    // Scrolled by less than the part before reaches, the part asked for now fails: the view's
    // upper part still shows what the part before holds, the message goes below it.
    FakeBackend backend({ QSizeF(14400, 14400) });
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(800, 600));
    // The first part is answered in blue before scrolling. Its colour then tells on the canvas how
    // far that part reaches.
    backend.generator.answerAll(backend.sizes(), Qt::blue);
    renderer.setVerticalOffset(400);
    PdfRenderRequest failing;
    for (const PdfRenderRequest &r : std::as_const(backend.generator.waiting)) {
        if (!r.region.isNull())
            failing = r;
    }
    QVERIFY(failing.pageNumber != 0);
    // The preview, if one was asked for, is never answered. The area without a rendered part
    // therefore has only the message to show.
    backend.generator.waiting.clear();
    Q_EMIT backend.generator.imageRenderFailed(failing);

    QImage canvas(800, 600, QImage::Format_ARGB32);
    canvas.fill(Qt::magenta);
    QPainter painter(&canvas);
    renderer.drawCanvas(&painter, canvas.rect());
    painter.end();
    const QRect page = renderer.pageRectInViewport(1) & canvas.rect();
    // The part before covers the page down to 900 points, 500 pixels into the view.
    const int rendered = 900 - 400;
    // A sample of the pixels is enough for the blue area, as the message could only spoil it over
    // a larger stretch. Below it, each pixel is looked at, since the letters are thin.
    for (int y = page.top(); y < rendered; y += 7) {
        for (int x = page.left(); x <= page.right(); x += 13)
            QCOMPARE(canvas.pixel(x, y), QColor(Qt::blue).rgb());
    }
    bool message = false;
    for (int y = rendered; y <= page.bottom(); ++y) {
        for (int x = page.left(); x <= page.right(); ++x) {
            const QRgb pixel = canvas.pixel(x, y);
            QVERIFY(pixel != QColor(Qt::blue).rgb());
            // The message is recognised by mid-grey pixels: white has a red value of 255 and the
            // background exactly 150, so both are excluded. The same test is used for whole pages
            // further down.
            message = message || (qRed(pixel) < 240 && qRed(pixel) > 150);
        }
    }
    QVERIFY(message);
}

void TestPdfRenderer::partNoLongerPlacedIsNotCached_data()
{
    QTest::addColumn<bool>("zoomChanged");
    QTest::newRow("scrolled past many places") << false;
    QTest::newRow("zoom changed") << true;
}

void TestPdfRenderer::partNoLongerPlacedIsNotCached()
{
    // The part being rendered when its place is forgotten arrives and takes no cache space.
    QFETCH(bool, zoomChanged);
    FakeBackend backend({ QSizeF(14400, 14400) });
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(800, 600));
    PdfRenderRequest inFlight;
    for (const PdfRenderRequest &r : std::as_const(backend.generator.requests)) {
        if (!r.region.isNull())
            inFlight = r;
    }
    QVERIFY(inFlight.pageNumber != 0);
    if (zoomChanged) {
        // Parts belong to one zoom: their regions are placed for it, so changing it makes the part
        // asked for at zoom 1 useless.
        renderer.setZoomLevel(0.9);
    } else {
        // 8 columns and 10 rows give 80 positions, each further from the last than the view of 800
        // x 600 is large. More places are visited than the renderer remembers, and the first one
        // is forgotten.
        for (int column = 0; column < 8; ++column) {
            renderer.setHorizontalOffset(column * 1600.0);
            for (int row = 1; row <= 10; ++row)
                renderer.setVerticalOffset(row * 1200.0);
        }
    }
    const QSize size = (inFlight.region.size() * inFlight.zoom).toSize();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    // The image is sent directly, not through answerAll(), because the request may already have
    // been dropped from the waiting list. A generator that had started on it would still deliver
    // it.
    Q_EMIT backend.generator.imageAvailable(
        inFlight, PdfImageCache::CacheImage { QPixmap(), image });
    QVERIFY(!renderer.imageCache()->contains(inFlight));
}

void TestPdfRenderer::pageInPartsLooksAsTheWholePage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rotation");
    QTest::newRow("upright") << 1 << 0;
    QTest::newRow("turned by the file") << 2 << 0;
    QTest::newRow("turned in the view") << 1 << 90;
    QTest::newRow("crop box away from the origin, turned") << 3 << 270;
}

void TestPdfRenderer::pageInPartsLooksAsTheWholePage()
{
    // Pixel for pixel where the whole page's image would put them.
    QFETCH(int, page);
    QFETCH(int, rotation);
    const QString poster = PdfFixtures::makePdf(QFINDTESTDATA("data/poster.tex"), m_dir.path());
    QVERIFY(!poster.isEmpty());
    const double zoom = 2;
    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(poster, nullptr));
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(700, 500));
    renderer.setRotation(rotation);
    renderer.setZoomLevel(zoom);
    renderer.setHorizontalOffset(900);
    renderer.setVerticalOffset(renderer.pageRectInCanvas(page).top() + 700);
    // Waits in the event loop, as the real generator delivers its images through it. Painting
    // earlier would show the page without its parts.
    QTRY_VERIFY_WITH_TIMEOUT(backend.imageGenerator()->isIdle(), 30000);
    QSignalSpy rendered(&renderer, &PdfRenderer::pageRendered);
    QImage canvas(700, 500, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    renderer.drawCanvas(&painter, canvas.rect());
    painter.end();
    // One page in view gives one signal, also when its image is put together from several parts.
    QCOMPARE(rendered.count(), 1);
    QCOMPARE(rendered.first().first().toInt(), page);

    // A second backend renders the page whole. Its images do not reach the renderer under test,
    // and that renderer's requests do not count in the spy.
    PdfnetPdfBackend reference;
    QVERIFY(reference.openFile(poster, nullptr));
    QSignalSpy available(reference.imageGenerator(), &PdfImageGenerator::imageAvailable);
    PdfRenderRequest whole = wholePage(page, zoom);
    whole.rotation = rotation;
    // The request goes straight to the generator, past the renderer, which would split a large
    // page. A positive id means that it was accepted.
    QVERIFY(reference.imageGenerator()->requestImage(whole) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(available.count(), 1, 30000);
    const QImage image = available.first().at(1).value<PdfImageCache::CacheImage>().image;
    const QRect pageRect = renderer.pageRectInViewport(page);
    const QRect shown = pageRect & canvas.rect();
    // Makes sure that the comparison below covers most of the view; with an empty intersection the
    // loops would run over nothing and the test would pass.
    QVERIFY(shown.width() > 600 && shown.height() > 400);
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        for (int x = shown.left(); x <= shown.right(); ++x) {
            const QRgb drawn = canvas.pixel(x, y);
            // The whole image starts at the page's top left corner, which lies outside the view
            // here. Subtracting it, often a negative number, turns a viewport position into one in
            // the image.
            const QRgb expected = image.pixel(x - pageRect.left(), y - pageRect.top());
            if (drawn != expected)
                QFAIL(qPrintable(u"(%1, %2): %3 against %4"_s.arg(x)
                                     .arg(y)
                                     .arg(drawn, 0, 16)
                                     .arg(expected, 0, 16)));
        }
    }
}

void TestPdfRenderer::pagesInViewAreAskedForLast()
{
    // The generator renders the newest request first: previews of the pages in view, then
    // their images, then the next page's. With nothing cached yet, as when the file opens, no
    // page gets a preview: those would only delay the images of the pages in view.
    FakeBackend backend(squares(10));
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(100, 300));
    const QList<PdfRenderRequest> opened = backend.generator.requests;
    QVERIFY(!opened.isEmpty());
    for (const PdfRenderRequest &request : opened)
        QVERIFY2(request.zoom == 1, "a preview");
    backend.generator.answerAll(backend.sizes());
    backend.generator.requests.clear();
    renderer.setVerticalOffset(230);
    // Pages 3 and 4 came with the first screen; page 5 and the next page, 6, are new.
    const QList<PdfRenderRequest> expected { wholePage(6, 1), wholePage(5, 1), wholePage(6, 0.25),
        wholePage(5, 0.25) };
    QCOMPARE(backend.generator.requests, expected);
}

void TestPdfRenderer::idleGeneratorStartsOnThePageWantedMost_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<PdfRenderRequest>("started");
    // Ten 100 pt pages 110 apart from y 2; a viewport 300 high shows pages 1 to 3 at 0.
    QTest::newRow("the file opens: the last page in view, not the next page")
        << -1.0 << wholePage(3, 1);
    QTest::newRow("scrolled down: the new page's preview") << 230.0 << wholePage(5, 0.25);
}

void TestPdfRenderer::idleGeneratorStartsOnThePageWantedMost()
{
    // The request asked for last is rendered first; an idle generator would otherwise start on
    // the first one, the page after those in view.
    QFETCH(double, offset);
    QFETCH(PdfRenderRequest, started);
    FakeBackend backend(squares(10));
    PdfRenderer renderer(&backend);
    backend.generator.idle = true;
    renderer.setViewSize(QSize(100, 300));
    if (offset >= 0) {
        backend.generator.answerAll(backend.sizes());
        backend.generator.requests.clear();
        renderer.setVerticalOffset(offset);
    }
    QVERIFY(!backend.generator.requests.isEmpty());
    // The same request comes first and last. An idle generator starts on the first one at once,
    // and among the waiting ones the newest is rendered next, so both ends must name the page
    // wanted most.
    QCOMPARE(backend.generator.requests.first(), started);
    QCOMPARE(backend.generator.requests.last(), started);
}

void TestPdfRenderer::pageWithoutItsImageShowsAScaledCopy_data()
{
    QTest::addColumn<PdfRenderRequest>("cached");
    QTest::addColumn<bool>("shown");
    QTest::newRow("its preview") << wholePage(1, 0.25) << true;
    QTest::newRow("its image at another zoom") << wholePage(1, 2.0) << true;
    QTest::newRow("only another page's image") << wholePage(2, 1.0) << false;
}

void TestPdfRenderer::pageWithoutItsImageShowsAScaledCopy()
{
    QFETCH(PdfRenderRequest, cached);
    QFETCH(bool, shown);
    FakeBackend backend({ QSizeF(300, 200), QSizeF(300, 200) });
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(400, 300));
    // A grey sheet with a black right half, in the size rendered at its zoom.
    QImage image(QSizeF(QSizeF(300, 200) * cached.zoom).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::gray);
    // The temporary painter ends with this statement, so the image is no longer being painted on
    // when it goes into the cache. Subtracting the left half covers odd widths: of 75 pixels in
    // the preview, 37 stay grey and 38 turn black.
    QPainter(&image).fillRect(
        image.width() / 2, 0, image.width() - image.width() / 2, image.height(), Qt::black);
    renderer.imageCache()->insert(cached, { QPixmap(), image });
    QCOMPARE(renderer.hasImageToShow(1), shown);

    QImage canvas(400, 300, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    renderer.drawCanvas(&painter, canvas.rect());
    painter.end();
    const QRect page = renderer.pageRectInViewport(1);
    // The two points lie a quarter of the width from each side. An image drawn unscaled in the
    // page's corner would miss one of them or show the wrong half there.
    const QRgb left = canvas.pixel(page.left() + page.width() / 4, page.center().y());
    const QRgb right = canvas.pixel(page.right() - page.width() / 4, page.center().y());
    if (!shown) {
        // An image of page 2 must not stand in for page 1, which stays white until its own image
        // comes.
        QCOMPARE(left, qRgb(255, 255, 255));
        QCOMPARE(right, qRgb(255, 255, 255));
        return;
    }
    // Scaled to the whole page, not drawn at its own size.
    QCOMPARE(qGray(left), qGray(QColor(Qt::gray).rgb()));
    QCOMPARE(qGray(right), 0);
}

void TestPdfRenderer::evictionByDistance()
{
    FakeBackend backend(squares(10));
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(100, 300));
    PdfImageCache *cache = renderer.imageCache();
    // At 400 bytes each, the images are far below any limit the cache has here. What disappears
    // below goes because of its distance in pages or zoom, not for lack of space.
    for (const PdfRenderRequest &r :
        { wholePage(1, 1), wholePage(2, 1), wholePage(9, 1), wholePage(5, 4), wholePage(5, 2.5) })
        cache->insert(r, whiteImage());
    // Pages 4 to 6 in view.
    renderer.setVerticalOffset(340);
    QCOMPARE(renderer.visibleRegions().first().first, 4);
    // Page 1 is three pages before the first page in view and goes; page 2 is two before it and
    // stays. Page 9, three after the last page in view, stays too.
    QVERIFY(!cache->contains(wholePage(1, 1)));
    QVERIFY(cache->contains(wholePage(2, 1)));
    QVERIFY(cache->contains(wholePage(9, 1)));
    // The page is in view at zoom 1: its image at 4 times that zoom goes, while the one at 2.5
    // times is still kept.
    QVERIFY(!cache->contains(wholePage(5, 4)));
    QVERIFY(cache->contains(wholePage(5, 2.5)));
}

void TestPdfRenderer::lateImageIsCachedAndAnnounced()
{
    FakeBackend backend(squares(10));
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(100, 300));
    QSignalSpy ready(&renderer, &PdfRenderer::updateReady);
    // Page 9 is not in view and was not asked for. Its image is cached all the same, and the
    // signal names the page so that a listener can decide whether to repaint.
    Q_EMIT backend.generator.imageAvailable(wholePage(9, 1), whiteImage());
    QVERIFY(renderer.imageCache()->contains(wholePage(9, 1)));
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.first().first().toInt(), 9);
}

void TestPdfRenderer::anotherFileShowsNoImageOfTheFileBefore()
{
    FakeBackend backend(squares(3));
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(100, 300));
    backend.generator.answerAll(backend.sizes());
    QVERIFY(renderer.imageCache()->contains(wholePage(1, 1)));
    backend.close();
    backend.reopen(squares(3));
    // The number of requests so far. The log goes on across the two files, so only entries from
    // here on belong to the new one.
    const qsizetype before = backend.generator.requests.size();
    // The new file has pages of the same number and size, so its requests equal those of the old
    // one. Without emptying the cache, the old images would be found and shown.
    renderer.reset();
    renderer.setViewSize(QSize(100, 300));
    QVERIFY(renderer.imageCache()->cacheKeys().isEmpty());
    QCOMPARE(renderer.imageCache()->currentDataSize(), 0);
    // The page in view is asked for again, from the new file.
    QVERIFY(backend.generator.requestedPages().mid(before).contains(1));
}

void TestPdfRenderer::failedPageShowsMessageUntilZoomChanges()
{
    FakeBackend backend({ QSizeF(300, 200) });
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(400, 300));
    const auto paint = [&renderer] {
        QImage canvas(400, 300, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        renderer.drawCanvas(&painter, canvas.rect());
        return canvas;
    };
    const auto hasMessage = [](const QImage &canvas) {
        // The middle of the page, which covers x 50 to 350 and y 2 to 202 of the canvas. Staying
        // well inside keeps the shadow and the background out of the search.
        for (int y = 50; y < 150; ++y) {
            for (int x = 100; x < 300; ++x) {
                const QRgb pixel = canvas.pixel(x, y);
                if (qRed(pixel) < 240 && qRed(pixel) > 150)
                    return true;
            }
        }
        return false;
    };
    QVERIFY(!hasMessage(paint()));
    QSignalSpy ready(&renderer, &PdfRenderer::updateReady);
    Q_EMIT backend.generator.imageRenderFailed(backend.generator.requests.first());
    QCOMPARE(ready.count(), 1);
    QVERIFY(hasMessage(paint()));
    backend.generator.requests.clear();
    // The failure is remembered for the request at zoom 1. At the new zoom the page gets another
    // try, and the message goes away as soon as it is asked for, before any image arrives.
    renderer.setZoomLevel(1.1);
    QVERIFY(backend.generator.requests.contains(wholePage(1, 1.1)));
    QVERIFY(!hasMessage(paint()));
}

void TestPdfRenderer::scrollingAwayDropsWaitingRequests()
{
    FakeBackend backend(squares(50));
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(100, 300));
    QSignalSpy dropped(&backend.generator, &PdfImageGenerator::imageRequestDropped);
    // The view now shows y 2000 to 2300, which starts within page 19 (1982 to 2082). Page 18 is
    // allowed below as the one before it; requests for earlier pages must be gone.
    renderer.setVerticalOffset(2000);
    QVERIFY(backend.generator.dropped.contains(1));
    // Each dropped request is announced once, so whoever waits for its image can stop waiting.
    QCOMPARE(dropped.count(), backend.generator.dropped.size());
    for (const PdfRenderRequest &r : std::as_const(backend.generator.waiting))
        QVERIFY(r.pageNumber >= 18);
}

void TestPdfRenderer::drawCanvasDrawsOnlyTheExposedPart()
{
    FakeBackend backend({ QSizeF(300, 200) });
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(400, 300));
    QImage pageImage(300, 200, QImage::Format_ARGB32);
    pageImage.fill(Qt::blue);
    Q_EMIT backend.generator.imageAvailable(
        backend.generator.requests.first(), PdfImageCache::CacheImage { QPixmap(), pageImage });
    QImage canvas(400, 300, QImage::Format_ARGB32);
    // Black marks what was not painted: it must survive outside the exposed rectangle, which ends
    // at x 100 in the middle of the page.
    canvas.fill(Qt::black);
    QSignalSpy rendered(&renderer, &PdfRenderer::pageRendered);
    QPainter painter(&canvas);
    renderer.drawCanvas(&painter, QRect(0, 0, 100, 300));
    painter.end();
    QCOMPARE(rendered.count(), 1);
    // The page starts at x 50 (margin) and y 2.
    QCOMPARE(canvas.pixel(60, 100), QColor(Qt::blue).rgb());
    QCOMPARE(canvas.pixel(150, 100), QColor(Qt::black).rgb());
    QCOMPARE(canvas.pixel(40, 100), qRgb(150, 150, 150));
}

void TestPdfRenderer::drawCanvasScreenshot()
{
    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(m_pages, nullptr));
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(500, 1200));
    renderer.setZoomLevel(0.4);
    QSignalSpy ready(&renderer, &PdfRenderer::updateReady);
    // The images are awaited one page at a time. The view is tall enough to show all four pages at
    // this zoom, so each of them is asked for without scrolling.
    for (int n = 1; n <= 4; ++n)
        QTRY_VERIFY(
            renderer.imageCache()->contains(PdfRenderRequest { 0, n, 0.4, 0, 3, QRectF() }));
    // Page 2's image is lost and its rendering fails: white with the message.
    PdfRenderRequest second { 0, 2, 0.4, 0, 3, QRectF() };
    // The image has to go first: as long as it is cached, the page would be painted from it and
    // the failure would not show.
    renderer.imageCache()->evict(second);
    Q_EMIT backend.imageGenerator()->imageRenderFailed(second);
    QImage canvas(500, 1200, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    renderer.drawCanvas(&painter, canvas.rect());
    painter.end();
    const QString path = QCoreApplication::applicationDirPath() + u"/pdfnet-drawCanvas.png"_s;
    // The picture is written beside the test program for looking at; the checks below read the
    // canvas itself.
    QVERIFY(canvas.save(path));
    // The shadow darkens the background just below the last page, not further away.
    const QRect page = renderer.pageRectInViewport(4);
    QVERIFY(qGray(canvas.pixel(page.center().x(), page.bottom() + 2)) < 145);
    QCOMPARE(canvas.pixel(page.center().x(), page.bottom() + 12), qRgb(150, 150, 150));
}

void TestPdfRenderer::drawCanvasCoversEveryPixel_data()
{
    QTest::addColumn<QString>("images");
    QTest::newRow("own images") << u"own"_s;
    // A page's rectangle can come out a pixel larger than its image through rounding. The image is
    // then 389 x 259 for a page of 390 x 260, and the last row and column must be painted all the
    // same.
    QTest::newRow("own images a pixel short") << u"short"_s;
    QTest::newRow("previews") << u"preview"_s;
    QTest::newRow("no image yet") << u"none"_s;
}

void TestPdfRenderer::drawCanvasCoversEveryPixel()
{
    // Pages, their shadows and the background between them leave nothing of what was there.
    QFETCH(QString, images);
    FakeBackend backend({ QSizeF(300, 200), QSizeF(300, 200) });
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(400, 500));
    renderer.setZoomLevel(1.3);
    renderer.setVerticalOffset(40);
    QCOMPARE(renderer.visibleRegions().size(), 2);
    for (int n = 1; n <= 2; ++n) {
        // A preview has a quarter of the zoom on show, so 0.325 here. It is stored under that
        // zoom, since the request is the key by which the renderer finds it.
        const double zoom = images == u"preview"_s ? 1.3 * 0.25 : 1.3;
        QSize size = (QSizeF(300, 200) * zoom).toSize();
        if (images == u"short"_s)
            size -= QSize(1, 1);
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        if (images != u"none"_s)
            renderer.imageCache()->insert(wholePage(n, zoom), { QPixmap(), image });
    }
    // Painted over two colours, the canvas comes out the same: no pixel shows through.
    const auto paintedOver = [&renderer](Qt::GlobalColor colour) {
        QImage canvas(400, 500, QImage::Format_ARGB32);
        canvas.fill(colour);
        QPainter painter(&canvas);
        renderer.drawCanvas(&painter, canvas.rect());
        return canvas;
    };
    const QImage overMagenta = paintedOver(Qt::magenta);
    const QImage overGreen = paintedOver(Qt::green);
    for (int y = 0; y < overMagenta.height(); ++y) {
        for (int x = 0; x < overMagenta.width(); ++x) {
            if (overMagenta.pixel(x, y) != overGreen.pixel(x, y))
                QFAIL(qPrintable(u"what was there shows at %1, %2"_s.arg(x).arg(y)));
        }
    }
}

void TestPdfRenderer::shadowFollowsThePageSize_data()
{
    QTest::addColumn<QList<double>>("zooms");
    QTest::newRow("one zoom") << QList<double> { 1.0 };
    QTest::newRow("smaller") << QList<double> { 1.0, 0.5 };
    QTest::newRow("larger") << QList<double> { 0.5, 1.0 };
    QTest::newRow("back") << QList<double> { 1.0, 0.5, 1.0 };
    // The page is 15 x 10 pixels here, too small for a shadow pieced together from strips, so
    // another way of drawing is needed.
    QTest::newRow("a page smaller than the shadow") << QList<double> { 1.0, 0.05 };
}

void TestPdfRenderer::shadowFollowsThePageSize()
{
    QFETCH(QList<double>, zooms);
    FakeBackend backend({ QSizeF(300, 200) });
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(400, 300));
    // The same renderer goes through all the zooms, so a shadow kept from the size before would
    // show up as shade in the wrong place.
    for (const double zoom : std::as_const(zooms)) {
        renderer.setZoomLevel(zoom);
        backend.generator.answerAll(backend.sizes());
        QImage canvas(400, 300, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        renderer.drawCanvas(&painter, canvas.rect());
        painter.end();
        const QRect page = renderer.pageRectInViewport(1);
        const QPoint centre = page.center();
        // Two pixels off the edge the shadow makes the background of 150 darker; twelve pixels
        // off, it has ended. Checking both finds a shadow that is missing as well as one that is
        // too large.
        QVERIFY(qGray(canvas.pixel(centre.x(), page.bottom() + 2)) < 145);
        QVERIFY(qGray(canvas.pixel(page.right() + 2, centre.y())) < 150);
        QCOMPARE(canvas.pixel(centre.x(), page.bottom() + 12), qRgb(150, 150, 150));
        QCOMPARE(canvas.pixel(page.right() + 12, centre.y()), qRgb(150, 150, 150));
        // On a very small page, the point 20 pixels below its top already lies beyond its side, so
        // the checks along the side make no sense.
        if (page.width() < 40 || page.height() < 40)
            continue;
        QCOMPARE(canvas.pixel(centre), qRgb(255, 255, 255));
        // Along the page's side, the shadow is the same on both sides of where its top strip
        // meets its side strip.
        QCOMPARE(canvas.pixel(page.right() + 2, page.top() + 7),
            canvas.pixel(page.right() + 2, page.top() + 20));
    }
}

void TestPdfRenderer::shadowIsTheRingsAroundThePage_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("landscape") << QSizeF(300, 200);
    QTest::newRow("odd sides") << QSizeF(301, 197);
    // A page of 33 pixels a side is the smallest whose shadow is put together from slices; at 32
    // in either direction it is drawn directly. The rows stand on both sides of that bound.
    QTest::newRow("smallest sliced") << QSizeF(33, 33);
    QTest::newRow("one pixel too narrow to slice") << QSizeF(32, 120);
    QTest::newRow("smaller than the shadow") << QSizeF(10, 6);
}

void TestPdfRenderer::shadowIsTheRingsAroundThePage()
{
    // The shadow is pieced together from one drawn ahead; it must look as the rings drawn
    // around the page itself would.
    QFETCH(QSizeF, size);
    FakeBackend backend({ size });
    PdfRenderer renderer(&backend);
    renderer.setViewSize(QSize(400, 300));
    const QRect page = renderer.pageRectInViewport(1);
    QImage pieced(400, 300, QImage::Format_RGB32);
    pieced.fill(qRgb(150, 150, 150));
    // Both start from the same background. The copy is taken before painting begins, so it holds
    // none of the first shadow.
    QImage drawn = pieced;
    QPainter painter(&pieced);
    // Only the shadow is drawn, not the page, so the two images can be compared inside the page's
    // rectangle as well.
    renderer.drawPageShadow(&painter, 1);
    painter.end();
    painter.begin(&drawn);
    PdfRenderer::drawShadowRings(&painter, page);
    painter.end();
    const QRect area = page.adjusted(-PdfRenderer::ShadowReach, -PdfRenderer::ShadowReach,
        PdfRenderer::ShadowReach, PdfRenderer::ShadowReach);
    int shaded = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = pieced.pixel(x, y);
            const QRgb b = drawn.pixel(x, y);
            // Beyond its reach the shadow must leave the background exactly as it was; the
            // tolerance below applies only within the reach.
            if (!area.contains(x, y)) {
                QCOMPARE(a, qRgb(150, 150, 150));
                continue;
            }
            // Blended ring by ring or all at once, a channel may round differently.
            const auto near = [](int p, int q) { return std::abs(p - q) <= 2; };
            QVERIFY2(near(qRed(a), qRed(b)) && near(qGreen(a), qGreen(b))
                    && near(qBlue(a), qBlue(b)),
                qPrintable(u"(%1, %2): %3 against %4"_s.arg(x)
                               .arg(y)
                               .arg(a, 0, 16)
                               .arg(b, 0, 16)));
            // Counts pixels that are clearly darker than the background outside the page. Two
            // images without a shadow would also be equal, and only this count tells them apart
            // from a success.
            if (!page.contains(x, y) && qGray(a) < 145)
                ++shaded;
        }
    }
    QVERIFY(shaded > 0);
}

// A GUI application is needed here, unlike in the tests of cache and request: the cache limit
// depends on the primary screen, and painting the message needs fonts. The generated file included
// below holds the meta-object code for the classes with Q_OBJECT in this source, the two fakes
// among them.
QTEST_MAIN(TestPdfRenderer)
#include "tst_PdfRenderer.moc"
