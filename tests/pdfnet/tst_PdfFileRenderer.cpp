/*
 * Renders regions and reads text from a PDF made out of a TeX source, and checks what
 * PdfFileRenderer answers. The file is built once in initTestCase(), while init() opens it in a
 * new backend for each test. A request returns an id at once and its answer comes later by signal,
 * so tests wait with QTRY_COMPARE and match answers by id. Most renderers here borrow the backend
 * by raw pointer and are locals, so they are gone before init() replaces it.
 */
#include "PdfFixtures.h"

#include <pdfnet/PdfFileRenderer.h>
#include <pdfnet/PdfImageGenerator.h>
#include <pdfnet/PdfnetPdfBackend.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "Quick brown" on page 1 of the fixture, top-left corner first as the viewer stores it.
const PdfRect QuickBrown(1, QPointF(97, 718), QPointF(163, 711));

} // namespace

class TestPdfFileRenderer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void rendersRegionAtRequestedWidth_data();
    void rendersRegionAtRequestedWidth();
    void onlyFirstPageRectanglesCount();
    void equalWaitingRequestsShareAnAnswer();
    void refusals_data();
    void refusals();
    void failedRequestIsAnswered();
    void zoomIsClamped();
    void foreignImagesAreIgnored();
    void renderText();
    void textAndImagesAtOnce();
    void lockedFileDoesNotOpen();

private:
    // Declared first and so destroyed last: the directory is removed after the backend that has a
    // file in it open.
    QTemporaryDir m_dir;
    QString m_pages;
    std::unique_ptr<PdfnetPdfBackend> m_backend;
};

void TestPdfFileRenderer::initTestCase()
{
    m_pages = PdfFixtures::makePdf(QFINDTESTDATA("data/pages.tex"), m_dir.path());
    // makePdf() returns an empty path when pdfTeX fails. Failing here makes Qt Test skip the test
    // functions, which could not work without the file.
    QVERIFY(!m_pages.isEmpty());
}

void TestPdfFileRenderer::init()
{
    m_backend = std::make_unique<PdfnetPdfBackend>();
    QVERIFY(m_backend->openFile(m_pages, nullptr));
}

void TestPdfFileRenderer::rendersRegionAtRequestedWidth_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QSize>("size");
    // The region is 150 by 50 points, so a width of 300 means zoom 2 and a height of 100.
    QTest::newRow("upright page") << 2 << QSize(300, 100);
    // Page 3 is turned by /Rotate 90: the region's 50 pt height is shown across.
    QTest::newRow("turned page is as wide as asked") << 3 << QSize(300, 900);
}

void TestPdfFileRenderer::rendersRegionAtRequestedWidth()
{
    QFETCH(int, page);
    QFETCH(QSize, size);
    PdfFileRenderer renderer(m_backend.get());
    QSignalSpy ready(&renderer, &PdfFileRenderer::renderReady);
    const int id
        = renderer.render({ PdfRect(quint16(page), QPointF(100, 300), QSizeF(150, 50)) }, 300);
    QVERIFY(id > 0);
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(ready.first().at(0).toInt(), id);
    QCOMPARE(ready.first().at(1).value<QImage>().size(), size);
}

void TestPdfFileRenderer::onlyFirstPageRectanglesCount()
{
    PdfFileRenderer renderer(m_backend.get());
    QSignalSpy ready(&renderer, &PdfFileRenderer::renderReady);
    // The page of the first rectangle decides: both on page 2 are united and the one on page 4 is
    // dropped. The negative height of the last one spans y 400 to 450. Width 0 asks for no
    // scaling.
    renderer.render({ PdfRect(2, QPointF(100, 500), QSizeF(100, 50)),
                        PdfRect(4, QPointF(0, 0), QSizeF(400, 400)),
                        PdfRect(2, QPointF(150, 450), QSizeF(100, -50)) },
        0);
    QTRY_COMPARE(ready.count(), 1);
    // (100, 400) to (250, 550) at zoom 1.
    QCOMPARE(ready.first().at(1).value<QImage>().size(), QSize(150, 150));
}

void TestPdfFileRenderer::equalWaitingRequestsShareAnAnswer()
{
    PdfFileRenderer renderer(m_backend.get());
    QSignalSpy ready(&renderer, &PdfFileRenderer::renderReady);
    const int first = renderer.render({ QuickBrown }, 200);
    // No event loop has run since the first call, so that request is still waiting and its id is
    // handed out again.
    const int second = renderer.render({ QuickBrown }, 200);
    QCOMPARE(second, first);
    QTRY_COMPARE(ready.count(), 1);
    // Gives a surplus second answer time to arrive before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(ready.count(), 1);
}

void TestPdfFileRenderer::refusals_data()
{
    QTest::addColumn<QList<PdfRect>>("region");
    QTest::addColumn<int>("width");
    QTest::newRow("empty region") << QList<PdfRect> {} << 100;
    QTest::newRow("page beyond the file")
        << QList<PdfRect> { PdfRect(9, QPointF(0, 0), QSizeF(10, 10)) } << 100;
    QTest::newRow("page 0")
        << QList<PdfRect>{ PdfRect(0, QPointF(0, 0), QSizeF(10, 10)) } << 100;
    // Even at zoom 16, the limit seen in zoomIsClamped(), this page would take 9792 by 12672
    // pixels, about 124 million.
    QTest::newRow("image above 40 million pixels")
        << QList<PdfRect> { PdfRect(1, QPointF(0, 0), QSizeF(612, 792)) } << 100000;
}

void TestPdfFileRenderer::refusals()
{
    QFETCH(QList<PdfRect>, region);
    QFETCH(int, width);
    PdfFileRenderer renderer(m_backend.get());
    QSignalSpy requested(m_backend->imageGenerator(), &PdfImageGenerator::imageAvailable);
    // Also an assertion: Qt Test fails the test if the expected warning does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Unable to render"_s));
    QCOMPARE(renderer.render(region, width), 0);
    QTest::qWait(50);
    // A refusal is the returned 0 alone; the generator must not have delivered anything for it.
    QCOMPARE(requested.count(), 0);
}

void TestPdfFileRenderer::failedRequestIsAnswered()
{
    PdfFileRenderer renderer(m_backend.get());
    QSignalSpy failed(&renderer, &PdfFileRenderer::renderFailed);
    // With width 0 the page is not checked here; the generator fails it.
    const int id = renderer.render({ PdfRect(9, QPointF(0, 0), QSizeF(10, 10)) }, 0);
    // Unlike the cases in refusals(), this request is accepted and gets an id, so the caller is
    // owed an answer and receives it as renderFailed.
    QVERIFY(id > 0);
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toInt(), id);
}

void TestPdfFileRenderer::zoomIsClamped()
{
    PdfFileRenderer renderer(m_backend.get());
    QSignalSpy ready(&renderer, &PdfFileRenderer::renderReady);
    // Filling 100000 pixels with 10 points would need zoom 10000. The 160 pixels expected below
    // correspond to zoom 16, and the small region keeps the image under the pixel limit.
    renderer.render({ PdfRect(1, QPointF(100, 100), QSizeF(10, 10)) }, 100000);
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(ready.first().at(1).value<QImage>().size(), QSize(160, 160));
}

void TestPdfFileRenderer::foreignImagesAreIgnored()
{
    PdfFileRenderer renderer(m_backend.get());
    QSignalSpy ready(&renderer, &PdfFileRenderer::renderReady);
    PdfRenderRequest foreign;
    // An id this renderer has not handed out. The generator belongs to the backend and can serve
    // others, so its images have to be matched by id.
    foreign.id = 999;
    Q_EMIT m_backend->imageGenerator()->imageAvailable(
        foreign, PdfImageCache::CacheImage { QPixmap(), QImage(1, 1, QImage::Format_ARGB32) });
    QCOMPARE(ready.count(), 0);
}

void TestPdfFileRenderer::renderText()
{
    PdfFileRenderer renderer(m_backend.get());
    QSignalSpy ready(&renderer, &PdfFileRenderer::textReady);
    QCOMPARE(renderer.renderText({ QuickBrown }), 1);
    // An empty region is not refused for text, as it is for images: it takes the next id and is
    // answered with an empty string.
    QCOMPARE(renderer.renderText({}), 2);
    QCOMPARE(renderer.renderText({ PdfRect(2, QPointF(70, 710), QPointF(110, 700)) }), 3);
    QTRY_COMPARE(ready.count(), 3);
    // Answers are keyed by id, so the order in which they arrive does not matter.
    QHash<int, QString> texts;
    for (const QList<QVariant> &answer : ready)
        texts.insert(
            answer.at(0).toInt(), answer.at(1).value<PdfTextSelector::Selection>().selectedText());
    QCOMPARE(texts.value(1), u"Quick brown"_s);
    // Needed besides the next check, since value() gives an empty string for a missing id as well.
    QVERIFY(texts.contains(2));
    QCOMPARE(texts.value(2), QString());
    QCOMPARE(texts.value(3), u"Second"_s);
}

void TestPdfFileRenderer::textAndImagesAtOnce()
{
    // Text is read on pool threads while pages are rasterised: the document's lock keeps the
    // engine to one of them at a time, and every answer comes.
    PdfFileRenderer renderer(m_backend.get());
    QSignalSpy images(&renderer, &PdfFileRenderer::renderReady);
    QSignalSpy texts(&renderer, &PdfFileRenderer::textReady);
    for (int round = 0; round < 5; ++round) {
        for (int page = 1; page <= 4; ++page) {
            // The width changes with each round, so no two image requests are equal and share an
            // answer: 5 rounds of 4 pages give 20. The text requests are all equal, yet 20 answers
            // are expected for them too.
            renderer.render({ PdfRect(quint16(page), QPointF(0, 0), QSizeF(300 + round, 300)) }, 0);
            renderer.renderText({ QuickBrown });
        }
    }
    QTRY_COMPARE(texts.count(), 20);
    QTRY_COMPARE(images.count(), 20);
    for (const QList<QVariant> &answer : std::as_const(texts))
        QCOMPARE(answer.at(1).value<PdfTextSelector::Selection>().selectedText(), u"Quick brown"_s);
}

void TestPdfFileRenderer::lockedFileDoesNotOpen()
{
    if (!PdfFixtures::hasTool(u"qpdf"_s))
        QSKIP("qpdf (Debian package qpdf) is needed to encrypt the fixture");
    const QString locked
        = PdfFixtures::encrypt(m_pages, m_dir.filePath(u"locked.pdf"_s), u"secret"_s, u"256"_s);
    QVERIFY(!locked.isEmpty());
    // Set before the renderer is built, because the file is opened, and the warning given, in its
    // constructor.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(u"Unable to open PDF file for rendering"_s));
    PdfFileRenderer renderer(locked);
    // The constructor has no way to report failure, so callers find out from the backend, which
    // exists even when the file did not open.
    QVERIFY(!renderer.backend()->isOpen());
}

QTEST_GUILESS_MAIN(TestPdfFileRenderer)
#include "tst_PdfFileRenderer.moc"
