/*
 * Checks the border part of a style sheet and the painted notification background, both driven by
 * tables of border flags. The painting test draws into an off-screen image and reads single
 * pixels, so it shows no window. Both tests ask AppStyle for the border colour, but the first
 * compares the result with a written-out #bfbfbf.
 */
#include <shared/widgets/AppStyle.h>

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAppStyle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void borderStyleSheet_data();
    void borderStyleSheet();
    void notificationBackground_data();
    void notificationBackground();
};

void TestAppStyle::borderStyleSheet_data()
{
    QTest::addColumn<AppStyle::Borders>("borders");
    QTest::addColumn<QString>("css");

    QTest::newRow("none") << AppStyle::Borders() << QString();
    QTest::newRow("top and bottom")
        << AppStyle::Borders(AppStyle::TopBorder | AppStyle::BottomBorder)
        << u";border-top:1px solid #bfbfbf;border-bottom:1px solid #bfbfbf"_s;
    // The flags are joined in another order than the text lists them: a flag set keeps no order,
    // so the sequence has to come from the function.
    QTest::newRow("all four in order top, bottom, left, right")
        << AppStyle::Borders(AppStyle::RightBorder | AppStyle::LeftBorder | AppStyle::BottomBorder
               | AppStyle::TopBorder)
        << u";border-top:1px solid #bfbfbf;border-bottom:1px solid #bfbfbf"
           ";border-left:1px solid #bfbfbf;border-right:1px solid #bfbfbf"_s;
}

void TestAppStyle::borderStyleSheet()
{
    QFETCH(AppStyle::Borders, borders);
    QFETCH(QString, css);
    QCOMPARE(AppStyle::borderStyleSheet(borders, AppStyle::color(AppStyle::BorderColor)), css);
}

void TestAppStyle::notificationBackground_data()
{
    QTest::addColumn<AppStyle::Borders>("borders");
    QTest::addColumn<bool>("topLine");
    QTest::addColumn<bool>("bottomLine");

    QTest::newRow("no borders") << AppStyle::Borders() << false << false;
    QTest::newRow("top and bottom")
        << AppStyle::Borders(AppStyle::TopBorder | AppStyle::BottomBorder) << true << true;
    QTest::newRow("sides are not drawn")
        << AppStyle::Borders(AppStyle::LeftBorder | AppStyle::RightBorder) << false << false;
}

// The gradient spans the filled height: light yellow at the top, darker at the bottom.
void TestAppStyle::notificationBackground()
{
    QFETCH(AppStyle::Borders, borders);
    QFETCH(bool, topLine);
    QFETCH(bool, bottomLine);

    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::red);
    AppStyle::paintNotificationBackground(&painter, image.size(), borders);
    QCOMPARE(painter.pen().color(), QColor(Qt::red)); // the painter's state is restored
    painter.end();

    // Each channel may be 3 off, which absorbs the rounding of the gradient: an expected red of
    // 252 accepts 249 to 255.
    auto near = [](QRgb pixel, const QColor &colour) {
        return qAbs(qRed(pixel) - colour.red()) <= 3 && qAbs(qGreen(pixel) - colour.green()) <= 3
            && qAbs(qBlue(pixel) - colour.blue()) <= 3;
    };
    const QColor border = AppStyle::color(AppStyle::BorderColor);
    QVERIFY(near(image.pixel(20, 1), QColor(255, 243, 181)));
    QVERIFY(near(image.pixel(20, 58), QColor(252, 234, 154)));
    // Rows 0 and 59 hold the lines, rows 1 and 58 the gradient next to them. Without a line, the
    // edge rows must not come near the border's grey.
    QCOMPARE(near(image.pixel(20, 0), border), topLine);
    QCOMPARE(near(image.pixel(20, 59), border), bottomLine);
    // Column 0 is where a left line would be, read at half height to stay away from the top and
    // bottom lines.
    QVERIFY(!near(image.pixel(0, 30), border));
}

QTEST_MAIN(TestAppStyle)
#include "tst_AppStyle.moc"
