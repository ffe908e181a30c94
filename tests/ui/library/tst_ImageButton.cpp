/*
 * Checks that the button keeps the size given to its constructor and paints the icon pixmap that
 * fits its state, centred and unscaled. Each state gets a pixmap of its own colour, so a single
 * pixel of the grabbed image tells which one was drawn.
 */
#include <ui/library/ImageButton.h>

#include <QEnterEvent>
#include <QIcon>
#include <QPixmap>
#include <QTest>

namespace {

QPixmap filled(const QColor &colour)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

class tst_ImageButton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keepsItsSize();
    void paintsThePixmapOfItsState_data();
    void paintsThePixmapOfItsState();
};

void tst_ImageButton::keepsItsSize()
{
    ImageButton button(QSize(20, 14));
    // An icon of 64 by 64, larger than the button, must not change the size hint.
    button.setIcon(QIcon(filled(Qt::red).scaled(64, 64)));
    QCOMPARE(button.sizeHint(), QSize(20, 14));
    QCOMPARE(button.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(button.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(button.focusPolicy(), Qt::NoFocus);
}

void tst_ImageButton::paintsThePixmapOfItsState_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("normal") << true << false << false << QColor(Qt::red);
    QTest::newRow("hovered") << true << true << false << QColor(Qt::green);
    // The button is hovered as well, yet yellow is expected, the pixmap added for the On state:
    // being pressed wins over hovering. In the next row, being disabled does.
    QTest::newRow("pressed") << true << true << true << QColor(Qt::yellow);
    QTest::newRow("disabled though hovered") << false << true << false << QColor(Qt::blue);
}

void tst_ImageButton::paintsThePixmapOfItsState()
{
    QFETCH(bool, enabled);
    QFETCH(bool, hovered);
    QFETCH(bool, down);
    QFETCH(QColor, colour);

    ImageButton button(QSize(24, 24));
    QIcon icon;
    icon.addPixmap(filled(Qt::red), QIcon::Normal, QIcon::Off);
    icon.addPixmap(filled(Qt::green), QIcon::Active, QIcon::Off);
    icon.addPixmap(filled(Qt::blue), QIcon::Disabled, QIcon::Off);
    icon.addPixmap(filled(Qt::yellow), QIcon::Normal, QIcon::On);
    button.setIcon(icon);
    // The button is never shown or laid out, so it gets its size by hand before it is grabbed.
    button.resize(button.sizeHint());
    if (hovered) {
        // Sent while the button is still enabled, since the disabled row needs a button that was
        // hovered first.
        QEnterEvent enter(QPointF(12, 12), QPointF(12, 12), QPointF(12, 12));
        QCoreApplication::sendEvent(&button, &enter);
    }
    QCOMPARE(button.isHovered(), hovered);
    button.setDown(down);
    button.setEnabled(enabled);

    const QImage image = button.grab().toImage();
    // An 8 by 8 pixmap centred in 24 by 24 covers pixels 8 to 15, so (12, 12) lies on it and (1,
    // 1) beside it.
    QCOMPARE(image.pixelColor(12, 12), colour);
    // Centred, not stretched over the button.
    QVERIFY(image.pixelColor(1, 1) != colour);
}

QTEST_MAIN(tst_ImageButton)
#include "tst_ImageButton.moc"
