/*
 * Paints the clear button and reads back pixels: first through the static paint function with a
 * plain painter, then through a real widget brought into three mixes of hovered and pressed. The
 * widget is never shown, as grab() renders it without a window on screen.
 */
#include <shared/widgets/ClearButton.h>

#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

class TestClearButton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void crossFollowsTheWidth();
    void darkerOnlyWhilePressedUnderTheMouse_data();
    void darkerOnlyWhilePressedUnderTheMouse();
};

void TestClearButton::crossFollowsTheWidth()
{
    QImage image(14, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        // Only the cross is white.
        painter.setBackground(Qt::black);
        ClearButton::paint(&painter, QRectF(0, 0, 14, 20), false);
    }
    QRect cross;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The grey around the cross has red 186 and untouched pixels 0, so 230 picks out the
            // white strokes.
            if (qRed(image.pixel(x, y)) > 230)
                cross |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!cross.isNull());
    // An 8 x 8 square at (3, 3), give or take the pen's antialiased edge.
    QVERIFY(QRect(3, 3, 9, 9).contains(cross));
    // A single white pixel would also lie inside the square, so the cross needs a least size.
    QVERIFY(cross.width() >= 5);
    // Row 16 lies below the cross, so this reads the grey alone.
    QCOMPARE(image.pixelColor(7, 16), QColor(186, 186, 186));
}

void TestClearButton::darkerOnlyWhilePressedUnderTheMouse_data()
{
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("pressed under the mouse") << true << true << QColor(138, 138, 138);
    QTest::newRow("pressed, mouse gone") << false << true << QColor(186, 186, 186);
    QTest::newRow("mouse over, not pressed") << true << false << QColor(186, 186, 186);
}

void TestClearButton::darkerOnlyWhilePressedUnderTheMouse()
{
    QFETCH(bool, hovered);
    QFETCH(bool, down);
    QFETCH(QColor, colour);
    ClearButton button(QSize(14, 20), nullptr);
    QCOMPARE(button.sizeHint(), QSize(14, 20));
    button.resize(button.sizeHint());
    if (hovered) {
        // Sent by hand, so the hover state does not hang on where the real mouse is.
        QEnterEvent enter(QPointF(7, 7), QPointF(7, 7), QPointF(7, 7));
        QCoreApplication::sendEvent(&button, &enter);
    }
    button.setDown(down);
    QCOMPARE(button.isHovered(), hovered);
    QCOMPARE(button.grab().toImage().pixelColor(7, 16), colour);
}

QTEST_MAIN(TestClearButton)
#include "tst_ClearButton.moc"
