/*
 * Paints into small in-memory images and samples single pixels to check the gradient brush and the
 * blurred shadow. Most samples are compared with bounds, because interpolation and blurring give
 * no handy exact values.
 */
#include <shared/widgets/StyleUtils.h>

#include <QImage>
#include <QPainter>
#include <QTest>

using Quillery::StyleUtils;

class TestStyleUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void gradientSpansTheFilledShape();
    void shadowIsBlurredAlphaInTheColour();
};

void TestStyleUtils::gradientSpansTheFilledShape()
{
    QImage image(20, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Padded with invalid colours, as the bars call it.
    const QBrush brush
        = StyleUtils::verticalGradient({ 0.0, QColor(0, 0, 0) }, { 0.5, QColor(0, 0, 200) },
            { 1.0, QColor(200, 0, 0) }, { 0.0, QColor() }, { 0.0, QColor() });
    // The rectangle covers rows 40 to 80, so the stops 0, 0.5 and 1 fall near rows 40, 60 and 80.
    // A gradient spanning the whole image would already be clearly blue at row 40.
    painter.fillRect(QRect(0, 40, 20, 41), brush);
    painter.end();

    QCOMPARE(image.pixelColor(10, 39), QColor(Qt::white));
    QVERIFY(image.pixelColor(10, 40).blue() < 10 && image.pixelColor(10, 40).red() < 10);
    QVERIFY(image.pixelColor(10, 60).blue() > 180);
    QVERIFY(image.pixelColor(10, 80).red() > 180);
}

void TestStyleUtils::shadowIsBlurredAlphaInTheColour()
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(30, 30, 40, 40), Qt::white);
    painter.end();

    const QImage shadow = StyleUtils::shadowImage(image, 20, QColor(0, 0, 0, 150));
    QCOMPARE(shadow.size(), image.size());
    // The square covers 30 to 69, so its centre is far enough from the edges to keep the colour's
    // full alpha, while row 27, three pixels outside, gets only part of it.
    QCOMPARE(qAlpha(shadow.pixel(50, 50)), 150);
    QCOMPARE(qRed(shadow.pixel(50, 50)), 0);
    const int justOutside = qAlpha(shadow.pixel(50, 27));
    QVERIFY(justOutside > 0 && justOutside < 150);
    QVERIFY(qAlpha(shadow.pixel(50, 31)) < 150);
    QCOMPARE(qAlpha(shadow.pixel(2, 2)), 0);
    QVERIFY(StyleUtils::shadowImage(QImage(), 20, Qt::black).isNull());
}

QTEST_MAIN(TestStyleUtils)
#include "tst_StyleUtils.moc"
