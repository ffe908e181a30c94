/*
 * Checks an image generator from the outside: requestImage() takes a request and returns an id,
 * and the answer comes later through one of three signals, for an image, a failure or a drop.
 * Answers spies on all three, so it has to exist before a test's first request. The fixture PDFs
 * are made once per run, while init() opens the first in a new backend before each test, so ids
 * and waiting requests do not carry over. Tests let the event loop run until the expected number
 * of answers is in, then look at order, ids, sizes or single pixels.
 */
#include "PdfFixtures.h"

#include <pdfnet/PdfnetDocument.h>
#include <pdfnet/PdfnetPdfBackend.h>
#include <pdfnet/PdfnetPdfImageGenerator.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Leaves the id as the request type sets it; the tests identify a request by what requestImage()
// returns. A null region asks for the whole page, so page 3 at zoom 1 comes out as 792 x 612.
PdfRenderRequest request(int page, double zoom, int rotation = 0, QRectF region = QRectF())
{
    PdfRenderRequest r;
    r.pageNumber = page;
    r.zoom = zoom;
    r.rotation = rotation;
    r.region = region;
    return r;
}

// The limit of 100 out of 255 accepts black softened by antialiasing but not a light grey edge.
// The point must lie within the image.
bool isDark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 100;
}

// Collects every answer of a generator by request id.
struct Answers
{
    // A spy records only what is emitted after it was built, so an earlier request could be
    // missed.
    explicit Answers(PdfImageGenerator *generator)
        : available(generator, &PdfImageGenerator::imageAvailable)
        , failed(generator, &PdfImageGenerator::imageRenderFailed)
        , dropped(generator, &PdfImageGenerator::imageRequestDropped)
    {
    }
    // Adding up all three signals exposes a request that is answered twice, even when the two
    // answers are of different kinds.
    int count() const { return int(available.count() + failed.count() + dropped.count()); }
    // An id that failed, was dropped or is still unanswered gives a null image, so a following
    // size check fails instead of reading pixels that are not there.
    QImage imageOf(int id) const
    {
        for (const QList<QVariant> &answer : available) {
            if (answer.at(0).value<PdfRenderRequest>().id == id)
                return answer.at(1).value<PdfImageCache::CacheImage>().image;
        }
        return {};
    }
    // Ids in the order the images arrived, which the queue tests take as the order of rendering.
    QList<int> availableIds() const
    {
        QList<int> ids;
        for (const QList<QVariant> &answer : available)
            ids.append(answer.at(0).value<PdfRenderRequest>().id);
        return ids;
    }
    QSignalSpy available;
    QSignalSpy failed;
    QSignalSpy dropped;
};

} // namespace

class TestPdfnetPdfImageGenerator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void idsAndMerging();
    void newestRequestFirst();
    void requestAskedAgainGoesFirst();
    void noDocumentNoRequest();
    void clearedDocumentFailsWaitingRequests();
    void anotherFileGetsNoImageAskedForTheFileBefore();
    void missingPageFails();
    void deviceMatrixPerAngle_data();
    void deviceMatrixPerAngle();
    void pageRotationAddsToRequested_data();
    void pageRotationAddsToRequested();
    void regionBeyondCropBox();
    void smallPageRendersAsLetter();
    void tinyBoxGivesOnePixel();
    void staleRequestsAreDroppedAndAnswered();
    void estimateImageByteCount_data();
    void estimateImageByteCount();

private:
    QTemporaryDir m_dir;
    QString m_pages;
    QString m_smallPages;
    // Replaced by init() for each test; the old backend goes away at that moment, together with
    // what it owns.
    std::unique_ptr<PdfnetPdfBackend> m_backend;
};

void TestPdfnetPdfImageGenerator::initTestCase()
{
    m_pages = PdfFixtures::makePdf(QFINDTESTDATA("data/pages.tex"), m_dir.path());
    m_smallPages = PdfFixtures::makePdf(QFINDTESTDATA("data/small-pages.tex"), m_dir.path());
    // A failed check here keeps the test functions from running at all, so they can rely on both
    // paths.
    QVERIFY(!m_pages.isEmpty() && !m_smallPages.isEmpty());
}

void TestPdfnetPdfImageGenerator::init()
{
    m_backend = std::make_unique<PdfnetPdfBackend>();
    QVERIFY(m_backend->openFile(m_pages, nullptr));
}

void TestPdfnetPdfImageGenerator::idsAndMerging()
{
    PdfImageGenerator *generator = m_backend->imageGenerator();
    Answers answers(generator);
    // The exact ids 1 and 2 hold because the generator is new: numbering starts at 1, and 0 is
    // kept for a refused request.
    QCOMPARE(generator->requestImage(request(1, 0.5)), 1);
    QCOMPARE(generator->requestImage(request(2, 0.5)), 2);
    // Equal to one waiting or being rendered: the same id and one answer for both.
    QCOMPARE(generator->requestImage(request(1, 0.5)), 1);
    // At 0.5 a double resolves steps of about 1e-16, so this zoom is a different number. Merging
    // therefore has to compare zooms with a tolerance, not bit by bit.
    QCOMPARE(generator->requestImage(request(2, 0.5 + 1e-14)), 2);
    QTRY_COMPARE(answers.count(), 2);
    // The count of 2 was reached above; the extra time lets a surplus answer for a merged request
    // arrive and break the next check.
    QTest::qWait(50);
    QCOMPARE(answers.count(), 2);
    // Once answered, a request no longer merges, so the same page and zoom get a new id. It is 3,
    // not 5, because the two merged calls used up no number.
    QCOMPARE(generator->requestImage(request(1, 0.5)), 3);
}

void TestPdfnetPdfImageGenerator::newestRequestFirst()
{
    PdfImageGenerator *generator = m_backend->imageGenerator();
    Answers answers(generator);
    const int a = generator->requestImage(request(1, 0.5));
    const int b = generator->requestImage(request(2, 0.5));
    const int c = generator->requestImage(request(3, 0.5));
    QTRY_COMPARE(answers.count(), 3);
    // Page 1 starts at once as nothing else waits. Pages 2 and 3 queue up behind it, and the later
    // one, c, is taken first.
    QCOMPARE(answers.availableIds(), (QList<int> { a, c, b }));
}

void TestPdfnetPdfImageGenerator::requestAskedAgainGoesFirst()
{
    // A page scrolled back into view is asked for again while it waits.
    PdfImageGenerator *generator = m_backend->imageGenerator();
    Answers answers(generator);
    const int a = generator->requestImage(request(1, 0.5));
    const int b = generator->requestImage(request(2, 0.5));
    const int c = generator->requestImage(request(3, 0.5));
    // Merging keeps the id but moves the request to the front. Without the move the order would be
    // a, c, b as in newestRequestFirst().
    QCOMPARE(generator->requestImage(request(2, 0.5)), b);
    QTRY_COMPARE(answers.count(), 3);
    QCOMPARE(answers.availableIds(), (QList<int> { a, b, c }));
}

void TestPdfnetPdfImageGenerator::noDocumentNoRequest()
{
    PdfnetPdfImageGenerator generator;
    Answers answers(&generator);
    // A generator that was never given a document refuses with id 0 and owes no answer, which the
    // wait below confirms.
    QCOMPARE(generator.requestImage(request(1, 1)), 0);
    QTest::qWait(50);
    QCOMPARE(answers.count(), 0);
}

void TestPdfnetPdfImageGenerator::clearedDocumentFailsWaitingRequests()
{
    auto *generator = static_cast<PdfnetPdfImageGenerator *>(m_backend->imageGenerator());
    Answers answers(generator);
    for (int page = 1; page <= 4; ++page)
        QVERIFY(generator->requestImage(request(page, 0.5)) > 0);
    // Closes with up to four requests unanswered; each must still get an answer, or a caller would
    // wait for it for ever.
    m_backend->close();
    QTRY_COMPARE(answers.count(), 4);
    // The one under way when the document went finishes; the waiting ones fail.
    QVERIFY(answers.failed.count() >= 3);
    // After the close the generator refuses as one that never had a document does.
    QCOMPARE(generator->requestImage(request(1, 0.5)), 0);
}

// The viewer opens another file in place of the first: what was asked for the first is dropped,
// not answered with a page of the other, nor as a failure of the other's page.
void TestPdfnetPdfImageGenerator::anotherFileGetsNoImageAskedForTheFileBefore()
{
    PdfImageGenerator *generator = m_backend->imageGenerator();
    Answers answers(generator);
    for (int page = 1; page <= 4; ++page)
        QVERIFY(generator->requestImage(request(page, 0.5)) > 0);
    // Opened without a close() in between, while page 1 may already be rendering.
    QVERIFY(m_backend->openFile(m_smallPages, nullptr));
    QTRY_COMPARE(answers.count(), 4);
    // Gives a late image of the first file time to turn up as a fifth answer.
    QTest::qWait(50);
    QCOMPARE(answers.dropped.count(), 4);
    QCOMPARE(answers.count(), 4);
    const int id = generator->requestImage(request(1, 0.5));
    // The list must hold this id alone, which also proves that none of the four earlier requests
    // produced an image.
    QTRY_COMPARE(answers.availableIds(), QList<int> { id });
}

void TestPdfnetPdfImageGenerator::missingPageFails()
{
    PdfImageGenerator *generator = m_backend->imageGenerator();
    Answers answers(generator);
    // The document has four pages, so page 9 is out of range, yet the request gets an id and fails
    // through the signal.
    const int id = generator->requestImage(request(9, 1));
    QTRY_COMPARE(answers.failed.count(), 1);
    QCOMPARE(answers.failed.first().first().value<PdfRenderRequest>().id, id);

    // A page tree that counts six pages and holds four: the engine knows pages 5 and 6 by
    // number only.
    QFile source(m_pages);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    // One occurrence means that the replacement touches the page tree and nothing else. Old and
    // new text are equally long, so the byte offsets in the file's cross-reference data stay
    // right.
    QCOMPARE(bytes.count("/Count 4"), 1);
    bytes.replace("/Count 4", "/Count 6");
    const QString promising = m_dir.filePath(u"promising.pdf"_s);
    QFile target(promising);
    QVERIFY(target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size());
    // Closing writes out buffered data before the backend reads the file.
    target.close();
    PdfnetPdfBackend backend;
    QVERIFY(backend.openFile(promising, nullptr));
    QCOMPARE(backend.pageCount(), 6);
    Answers unread(backend.imageGenerator());
    const int missing = backend.imageGenerator()->requestImage(request(5, 1));
    QTRY_COMPARE(unread.failed.count(), 1);
    QCOMPARE(unread.failed.first().first().value<PdfRenderRequest>().id, missing);
    // Page 4 after the failure on page 5 shows that a page that cannot be loaded does not stop the
    // generator.
    const int present = backend.imageGenerator()->requestImage(request(4, 1));
    QTRY_COMPARE(unread.available.count(), 1);
    QVERIFY(!unread.imageOf(present).isNull());
}

void TestPdfnetPdfImageGenerator::deviceMatrixPerAngle_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("markCorner"); // -1 stands for the far edge

    // Page 2 of the small pages: 10 x 500 pt with a 5 pt square in its top-left corner.
    QTest::newRow("0") << 0 << QSize(20, 1000) << QPoint(0, 0);
    QTest::newRow("90: the top-left corner turns to the top right")
        << 90 << QSize(1000, 20) << QPoint(-1, 0);
    QTest::newRow("180") << 180 << QSize(20, 1000) << QPoint(-1, -1);
    QTest::newRow("270") << 270 << QSize(1000, 20) << QPoint(0, -1);
}

void TestPdfnetPdfImageGenerator::deviceMatrixPerAngle()
{
    QFETCH(int, rotation);
    QFETCH(QSize, size);
    QFETCH(QPoint, markCorner);
    QVERIFY(m_backend->openFile(m_smallPages, nullptr));
    PdfImageGenerator *generator = m_backend->imageGenerator();
    Answers answers(generator);
    const int id = generator->requestImage(request(2, 2, rotation));
    QTRY_COMPARE(answers.count(), 1);
    const QImage image = answers.imageOf(id);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    // The square is 10 pixels wide at zoom 2, so a point 3 pixels in from the corner is well
    // inside it. For the far edge of 1000 pixels that is 996, three before the last index 999.
    const int x = markCorner.x() == 0 ? 3 : image.width() - 4;
    const int y = markCorner.y() == 0 ? 3 : image.height() - 4;
    QVERIFY(isDark(image, x, y));
    // The opposite corner stays white.
    QCOMPARE(image.pixel(image.width() - 1 - x, image.height() - 1 - y), qRgb(255, 255, 255));
}

void TestPdfnetPdfImageGenerator::pageRotationAddsToRequested_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("size");
    // Page 3 carries /Rotate 90.
    QTest::newRow("as shown") << 0 << QSize(792, 612);
    QTest::newRow("270 more is upright") << 270 << QSize(612, 792);
    QTest::newRow("90 more is upside down") << 90 << QSize(612, 792);
}

void TestPdfnetPdfImageGenerator::pageRotationAddsToRequested()
{
    QFETCH(int, rotation);
    QFETCH(QSize, size);
    PdfImageGenerator *generator = m_backend->imageGenerator();
    Answers answers(generator);
    const int id = generator->requestImage(request(3, 1, rotation));
    QTRY_COMPARE(answers.count(), 1);
    const QImage image = answers.imageOf(id);
    QCOMPARE(image.size(), size);
    // The text sits near the top of the upright page: find its rows.
    int firstDarkRow = -1;
    for (int y = 0; y < image.height() && firstDarkRow < 0; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isDark(image, x, y)) {
                firstDarkRow = y;
                break;
            }
        }
    }
    QVERIFY(firstDarkRow >= 0);
    // Out of 792 rows, text near the top begins above row 100 when upright and below row 600 when
    // upside down. For the page as shown it is enough that something dark was drawn.
    if (rotation == 270)
        QVERIFY(firstDarkRow < 100);
    if (rotation == 90)
        QVERIFY(firstDarkRow > 600);
}

void TestPdfnetPdfImageGenerator::regionBeyondCropBox()
{
    // Page 4's crop box is (50, 60) to (450, 700); the region reaches beyond its lower left.
    PdfImageGenerator *generator = m_backend->imageGenerator();
    Answers answers(generator);
    const int id = generator->requestImage(request(4, 2, 0, QRectF(0, 0, 120, 80)));
    QTRY_COMPARE(answers.count(), 1);
    const QImage image = answers.imageOf(id);
    // The size follows the region alone, 120 x 80 pt at zoom 2, and is not cut down to the crop
    // box. The two pixels checked lie outside the box, left of x 50 and below y 60, and must be
    // white, not transparent or black.
    QCOMPARE(image.size(), QSize(240, 160));
    QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(239, 159), qRgb(255, 255, 255));
}

void TestPdfnetPdfImageGenerator::smallPageRendersAsLetter()
{
    QVERIFY(m_backend->openFile(m_smallPages, nullptr));
    PdfImageGenerator *generator = m_backend->imageGenerator();
    Answers answers(generator);
    const int id = generator->requestImage(request(1, 1));
    QTRY_COMPARE(answers.count(), 1);
    const QImage image = answers.imageOf(id);
    QCOMPARE(image.size(), QSize(612, 792));
    // The 10 pt page's square, (0, 5) to (5, 10), lands at the letter page's lower left.
    QVERIFY(isDark(image, 2, 792 - 8));
    QCOMPARE(image.pixel(300, 300), qRgb(255, 255, 255));
}

void TestPdfnetPdfImageGenerator::tinyBoxGivesOnePixel()
{
    PdfImageGenerator *generator = m_backend->imageGenerator();
    Answers answers(generator);
    const int id = generator->requestImage(request(1, 0.001, 0, QRectF(100, 100, 10, 10)));
    QTRY_COMPARE(answers.count(), 1);
    // 10 pt at zoom 0.001 is a hundredth of a pixel; each side is raised to 1, as an image of size
    // 0 would be null.
    QCOMPARE(answers.imageOf(id).size(), QSize(1, 1));
}

void TestPdfnetPdfImageGenerator::staleRequestsAreDroppedAndAnswered()
{
    PdfImageGenerator *generator = m_backend->imageGenerator();
    Answers answers(generator);
    const int running = generator->requestImage(request(1, 0.5));
    const int stale = generator->requestImage(request(2, 0.5));
    const int kept = generator->requestImage(request(3, 0.5));
    // The predicate names what to drop. It is true for page 1 as well, but that request is already
    // being rendered and no longer waits, so page 2 alone is dropped, and it still gets its
    // answer.
    generator->dropWaitingRequests([](const PdfRenderRequest &r) { return r.pageNumber != 3; });
    QTRY_COMPARE(answers.count(), 3);
    QCOMPARE(answers.dropped.count(), 1);
    QCOMPARE(answers.dropped.first().first().value<PdfRenderRequest>().id, stale);
    QCOMPARE(answers.availableIds(), (QList<int> { running, kept }));
}

void TestPdfnetPdfImageGenerator::estimateImageByteCount_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("bytes");
    // Each side is scaled, rounded up to whole pixels and multiplied by 4 bytes per pixel: 612 x
    // 1.5 = 918 and 792 x 1.5 = 1188. At 1.0005 the sides are 612.306 and 792.396, hence 613 and
    // 793.
    QTest::newRow("1.5") << 1.5 << 918 * 1188 * 4;
    QTest::newRow("a little above 1 rounds up") << 1.0005 << 613 * 793 * 4;
}

void TestPdfnetPdfImageGenerator::estimateImageByteCount()
{
    QFETCH(double, zoom);
    QFETCH(int, bytes);
    QCOMPARE(m_backend->imageGenerator()->estimateImageByteCount(QSizeF(612, 792), zoom), bytes);
}

QTEST_GUILESS_MAIN(TestPdfnetPdfImageGenerator)
#include "tst_PdfnetPdfImageGenerator.moc"
