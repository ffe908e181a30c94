/*
 * Draws a hint text for a line edit into a transparent image and measures what was painted, with
 * the keyboard focus on that edit or on a second one. The focus is real, so the window has to be
 * shown and made active first.
 */
#include <shared/widgets/GreyText.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

class TestGreyText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void focusDecidesWhetherItShows_data();
    void focusDecidesWhetherItShows();
};

void TestGreyText::focusDecidesWhetherItShows_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("focusMode");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("unfocused") << false << int(GreyText::HideWhenFocused) << true;
    QTest::newRow("focused, hidden when focused")
        << true << int(GreyText::HideWhenFocused) << false;
    QTest::newRow("focused, shown when focused") << true << int(GreyText::ShowWhenFocused) << true;
}

void TestGreyText::focusDecidesWhetherItShows()
{
    QFETCH(bool, focused);
    QFETCH(int, focusMode);
    QFETCH(bool, drawn);
    QWidget window;
    QLineEdit edit(&window);
    // Takes the focus in the unfocused case, which keeps it off the tested edit.
    QLineEdit other(&window);
    edit.setGeometry(0, 0, 200, 24);
    other.setGeometry(0, 30, 200, 24);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    QLineEdit *focus = focused ? &edit : &other;
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());
    QImage image(edit.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        GreyText::drawGreyText(&painter, &edit, u"Search..."_s, 10, QPoint(0, 0),
            GreyText::NeverItalic, GreyText::FocusMode(focusMode));
    }
    // Collects the box around all painted pixels and the pixel with the highest alpha, which shows
    // the text colour rather than an antialiased edge.
    QRect painted;
    QRgb strongest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) != 0)
                painted |= QRect(x, y, 1, 1);
            if (qAlpha(pixel) > qAlpha(strongest))
                strongest = pixel;
        }
    }
    // An empty box means that nothing was drawn.
    QCOMPARE(!painted.isNull(), drawn);
    if (drawn) {
        // Starts 2 pixels right of the offset, in grey.
        QVERIFY(painted.left() >= 12 && painted.left() <= 14);
        // Only a fully opaque pixel shows the text colour unmixed, so this comes before the colour
        // check.
        QCOMPARE(qAlpha(strongest), 255);
        QCOMPARE(QColor::fromRgba(strongest), QColor(Qt::gray));
    }
}

QTEST_MAIN(TestGreyText)
#include "tst_GreyText.moc"
