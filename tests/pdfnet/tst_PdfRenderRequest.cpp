/*
 * Checks the defaults of a render request and which of its values decide whether two requests are
 * equal. Each data row gives a pair and the expected result, which is compared in both directions
 * and, for equal pairs, against the hash.
 */
#include <pdfnet/PdfRenderRequest.h>

#include <QTest>

namespace {

PdfRenderRequest request(int page, double zoom, int rotation = 0, QRectF region = QRectF())
{
    PdfRenderRequest r;
    r.pageNumber = page;
    r.zoom = zoom;
    r.rotation = rotation;
    r.region = region;
    return r;
}

} // namespace

class TestPdfRenderRequest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void equality_data();
    void equality();
};

void TestPdfRenderRequest::defaults()
{
    const PdfRenderRequest r;
    QCOMPARE(r.id, 0);
    QCOMPARE(r.renderHints, PdfRenderRequest::AntiAliasing | PdfRenderRequest::ImageSmoothing);
    QVERIFY(r.region.isNull());
}

void TestPdfRenderRequest::equality_data()
{
    QTest::addColumn<PdfRenderRequest>("a");
    QTest::addColumn<PdfRenderRequest>("b");
    QTest::addColumn<bool>("equal");

    PdfRenderRequest withId = request(3, 1.5);
    withId.id = 42;
    // The id numbers a request; leaving it out lets a request built afresh find the image of an
    // earlier one.
    QTest::newRow("the id takes no part") << request(3, 1.5) << withId << true;
    QTest::newRow("zoom within 1e-12 relative")
        << request(1, 1.0) << request(1, 1.0 + 1e-13) << true;
    QTest::newRow("zoom beyond the tolerance")
        << request(1, 1.0) << request(1, 1.0 + 1e-9) << false;
    // The tolerance is relative, so it shrinks to nothing at 0: even 1e-300 is a different
    // position.
    QTest::newRow("0 equals only 0") << request(1, 1, 0, QRectF(0, 5, 10, 10))
                                     << request(1, 1, 0, QRectF(1e-300, 5, 10, 10)) << false;
    QTest::newRow("other page") << request(1, 1) << request(2, 1) << false;
    QTest::newRow("other rotation") << request(1, 1, 90) << request(1, 1, 180) << false;
    QTest::newRow("other region size") << request(1, 1, 0, QRectF(5, 5, 10, 10))
                                       << request(1, 1, 0, QRectF(5, 5, 10, 20)) << false;
    PdfRenderRequest plain = request(1, 1);
    plain.renderHints = PdfRenderRequest::AntiAliasing;
    QTest::newRow("other hints") << request(1, 1) << plain << false;
}

void TestPdfRenderRequest::equality()
{
    QFETCH(PdfRenderRequest, a);
    QFETCH(PdfRenderRequest, b);
    QFETCH(bool, equal);
    QCOMPARE(a == b, equal);
    QCOMPARE(b == a, equal);
    // Equal requests must share a hash, also for zooms 1.0 and 1.0 + 1e-13, whose bits differ.
    // Unequal requests may collide, so nothing is checked for them.
    if (equal)
        QCOMPARE(qHash(a), qHash(b));
}

QTEST_GUILESS_MAIN(TestPdfRenderRequest)
#include "tst_PdfRenderRequest.moc"
