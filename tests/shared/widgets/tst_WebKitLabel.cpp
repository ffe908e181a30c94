/*
 * Drives a WebKitLabel through mouse events, rendered pixels and size hints, checking only what a
 * user or a layout would notice. Clicks go to the inner QLabel, which one helper finds by object
 * name, while colours are judged by scanning a grabbed image with the other. The tests that use
 * the mouse show the label and wait for its window first; those on style and size work on a label
 * that is never shown.
 */
#include <shared/widgets/WebKitLabel.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Matches when one pixel has every channel less than 40 away from the wanted colour, so smoothed
// glyph edges and rounding don't matter. For (220, 0, 0) a pixel of (190, 20, 20) counts, while
// black fails on red and white on green.
bool hasColour(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) < 40 && qAbs(pixel.green() - colour.green()) < 40
                && qAbs(pixel.blue() - colour.blue()) < 40)
                return true;
        }
    }
    return false;
}

// Null when no child QLabel has this object name, so the name is part of what these tests rely on.
QLabel *content(WebKitLabel &label)
{
    return label.findChild<QLabel *>(u"webKitLabelContent"_s);
}

} // namespace

class TestWebKitLabel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clickedLinkIsReported();
    void followsWidgetStyleUnlessTold_data();
    void followsWidgetStyleUnlessTold();
    void shiftDoubleClickOpensLiveEditor();
    void layoutMayShrinkItToNothing();
    void sizeHintFollowsTheWidthItWasGiven();
};

void TestWebKitLabel::clickedLinkIsReported()
{
    WebKitLabel label(u"<a href=\"quillery://login?from=wizard\">Sign in</a>"_s);
    label.resize(300, 40);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    // A spy records only from its construction on, so both must exist before the mouse moves.
    QSignalSpy activated(&label, &WebKitLabel::linkActivated);
    QSignalSpy hovered(&label, &WebKitLabel::linkHovered);

    const QPoint onLink(5, content(label)->fontMetrics().height() / 2);
    QTest::mouseMove(content(label), onLink);
    QTest::mouseClick(content(label), Qt::LeftButton, Qt::NoModifier, onLink);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.first().first().toString(), u"quillery://login?from=wizard"_s);
    // Hovering may be reported more than once, so only the first report is checked; the click must
    // give exactly one.
    QVERIFY(!hovered.isEmpty());
    QCOMPARE(hovered.first().first().toString(), u"quillery://login?from=wizard"_s);
}

void TestWebKitLabel::followsWidgetStyleUnlessTold_data()
{
    QTest::addColumn<bool>("adopt");
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("red"); // the widget's text colour shows
    QTest::addColumn<bool>("green"); // the colour written in the HTML shows

    QTest::newRow("adopts the palette") << true << u"<b>WWWWWW</b>"_s << true << false;
    // Neither colour may show here: the red palette is ignored and the HTML names no colour.
    QTest::newRow("keeps its own style") << false << u"<b>WWWWWW</b>"_s << false << false;
    QTest::newRow("HTML colour wins")
        << true << u"<b style=\"color:#00c000\">WWWWWW</b>"_s << false << true;
}

void TestWebKitLabel::followsWidgetStyleUnlessTold()
{
    QFETCH(bool, adopt);
    QFETCH(QString, html);
    QFETCH(bool, red);
    QFETCH(bool, green);

    QWidget window;
    // The palette is set on the parent, so the label has to inherit it. Both text roles are red,
    // whichever one the label draws with.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Text, QColor(220, 0, 0));
    palette.setColor(QPalette::WindowText, QColor(220, 0, 0));
    window.setPalette(palette);
    WebKitLabel label(&window);
    label.setAdoptWidgetStyle(adopt);
    label.setText(html);
    QCOMPARE(label.text(), html);
    label.resize(200, 40);

    const QImage image = label.grab().toImage();
    QCOMPARE(hasColour(image, QColor(220, 0, 0)), red);
    QCOMPARE(hasColour(image, QColor(0, 192, 0)), green);
}

void TestWebKitLabel::shiftDoubleClickOpensLiveEditor()
{
    WebKitLabel label(u"<p>Welcome</p>"_s);
    label.resize(200, 40);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));

    // A plain double click comes first, while no editor can exist yet from the Shift case.
    QTest::mouseDClick(content(label), Qt::LeftButton);
    QVERIFY(!label.findChild<QTextEdit *>(u"labelTextEditor"_s));

    QTest::mouseDClick(content(label), Qt::LeftButton, Qt::ShiftModifier);
    auto *editor = label.findChild<QTextEdit *>(u"labelTextEditor"_s);
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->windowTitle(), u"Label Text Editor"_s);
    QCOMPARE(editor->toPlainText(), u"<p>Welcome</p>"_s);

    // No event loop runs between the edit and the check, so the label must take the new text at
    // once.
    editor->setPlainText(u"<p>Goodbye</p>"_s);
    QCOMPARE(label.text(), u"<p>Goodbye</p>"_s);
}

void TestWebKitLabel::layoutMayShrinkItToNothing()
{
    WebKitLabel label(u"A long welcome text that wraps"_s);
    // An invalid minimum hint tells a layout that there is no lower limit.
    QVERIFY(!label.minimumSizeHint().isValid());
    QVERIFY(label.sizeHint().isValid());
    QVERIFY(label.hasHeightForWidth());
    QVERIFY(label.heightForWidth(40) > label.heightForWidth(1000));
}

void TestWebKitLabel::sizeHintFollowsTheWidthItWasGiven()
{
    WebKitLabel label(u"A welcome text long enough to take several lines when the label is narrow, "
                      "and fewer when it is wide"_s);
    // The height of 10 must not reach the hint, which is expected to be 250 by the height needed
    // at that width.
    label.resize(250, 10);
    const QSize narrow = label.sizeHint();
    QCOMPARE(narrow, QSize(250, label.heightForWidth(250)));
    label.resize(600, 10);
    const QSize wide = label.sizeHint();
    QCOMPARE(wide, QSize(600, label.heightForWidth(600)));
    // Without this, a height that ignored the width would pass both comparisons above.
    QVERIFY(narrow.height() > wide.height());
}

QTEST_MAIN(TestWebKitLabel)
#include "tst_WebKitLabel.moc"
