/*
 * Checks the helpers for label HTML, layout deletion, child centring and deletion keys by calling
 * them directly and comparing the results. The HTML tests compare whole strings, so a change of
 * spacing or order in the generated style text fails them. No window is shown.
 */
#include <shared/widgets/UiUtilities.h>

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <common/TestUtils.h>

using namespace Qt::StringLiterals;

class TestUiUtilities : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void styledLinks_data();
    void styledLinks();
    void styledHtml_data();
    void styledHtml();
    void htmlFromFile();
    void deletesNestedLayoutsWithTheirWidgets();
    void centresChildInParentSize();
    void deletionKeyOnLinux();
};

void TestUiUtilities::styledLinks_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("colourLinks");
    QTest::addColumn<bool>("noUnderline");
    QTest::addColumn<QString>("text");

    const QString link = u"See <a href=\"quillery://login\">sign in</a>"_s;
    // Both flags are set, yet without a link no style element may be added.
    QTest::newRow("no link: unchanged") << u"<b>plain</b>"_s << true << true << u"<b>plain</b>"_s;
    QTest::newRow("no flags: unchanged") << link << false << false << link;
    // The style goes in front and the original HTML follows unchanged.
    QTest::newRow("label's own text colour")
        << link << true << false << u"<style>a:link {color: rgb(139,0,0); }</style>"_s + link;
    QTest::newRow("no underline") << link << false << true
                                  << u"<style>a:link {text-decoration: none; }</style>"_s + link;
    QTest::newRow("both")
        << link << true << true
        << u"<style>a:link {color: rgb(139,0,0); text-decoration: none; }</style>"_s + link;
}

void TestUiUtilities::styledLinks()
{
    QFETCH(QString, html);
    QFETCH(bool, colourLinks);
    QFETCH(bool, noUnderline);
    QFETCH(QString, text);

    QLabel label;
    QPalette palette = label.palette();
    // The two palette roles get different colours, so that the expected rgb(139,0,0) can only come
    // from WindowText. Green would reveal that the palette's link colour was used.
    palette.setColor(QPalette::WindowText, QColor(139, 0, 0));
    palette.setColor(QPalette::Link, Qt::green);
    label.setPalette(palette);
    UiUtilities::setQLabelRichTextWithStyledLinks(&label, html, colourLinks, noUnderline);
    QCOMPARE(label.text(), text);

    // The rich-text engine takes the colour: the link is drawn in the label's text colour.
    QTextDocument document;
    document.setHtml(label.text());
    QColor linkColour;
    // Walks every fragment of every block, since the link is a fragment of its own within the
    // paragraph. The colour of the last anchor found is kept.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                linkColour = it.fragment().charFormat().foreground().color();
        }
    }
    // The row without a link has no anchor, which leaves linkColour invalid, so the comparison is
    // limited to rows that have one.
    if (colourLinks && html.contains(u"<a "_s))
        QCOMPARE(linkColour, QColor(139, 0, 0));
}

void TestUiUtilities::styledHtml_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("fullDocument");
    QTest::addColumn<QString>("result");

    // The style element is written even when there is no css to put in it.
    QTest::newRow("fragment without css file")
        << u"<p>Hi</p>"_s << false << u"<style></style><p>Hi</p>"_s;
    QTest::newRow("whole page")
        << u"<p>Hi</p>"_s << true
        << u"<html><head><style></style></head><body><p>Hi</p></body></html>"_s;
    // Each occurrence of the marker is replaced, also inside an attribute next to another class.
    // The expected os-linux ties this row to Linux.
    QTest::newRow("platform marker, twice")
        << u"<p class=\"<!-- $OS$ -->\">a</p><p class=\"x <!-- $OS$ -->\">b</p>"_s << false
        << u"<style></style><p class=\"os-linux\">a</p><p class=\"x os-linux\">b</p>"_s;
}

void TestUiUtilities::styledHtml()
{
    QFETCH(QString, html);
    QFETCH(bool, fullDocument);
    QFETCH(QString, result);
    QCOMPARE(UiUtilities::makeLabelStyledHtml(html, QString(), fullDocument), result);
}

void TestUiUtilities::htmlFromFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString html = dir.filePath(u"welcome.html"_s);
    const QString css = dir.filePath(u"welcome.css"_s);
    QVERIFY(TestUtils::writeFile(html, "<p>Willkommen</p>"));
    QVERIFY(TestUtils::writeFile(css, "p { color: red }"));

    QCOMPARE(UiUtilities::getLabelHtmlFromResource(html, css, false),
        u"<style>p { color: red }</style><p>Willkommen</p>"_s);
    // A missing HTML file gives an empty string, although the css exists and a full document was
    // asked for. No empty page is built around the missing text.
    QCOMPARE(UiUtilities::getLabelHtmlFromResource(dir.filePath(u"missing.html"_s), css, true),
        QString());
}

void TestUiUtilities::deletesNestedLayoutsWithTheirWidgets()
{
    QWidget window;
    auto *outer = new QVBoxLayout(&window);
    // QPointer turns null when its object is destroyed, which lets the test ask about deleted
    // widgets and layouts without touching freed memory.
    QPointer<QLabel> top = new QLabel(u"top"_s);
    outer->addWidget(top);
    auto *inner = new QHBoxLayout;
    outer->addLayout(inner);
    QPointer<QLabel> left = new QLabel(u"left"_s);
    QPointer<QLabel> right = new QLabel(u"right"_s);
    inner->addWidget(left);
    // A stretch is a layout item with neither widget nor layout, so the deletion also has to cope
    // with such an entry between two labels.
    inner->addStretch();
    inner->addWidget(right);
    QPointer<QLayout> outerPointer = outer;
    QPointer<QLayout> innerPointer = inner;

    UiUtilities::deleteLayoutAndContents(outer);
    // Nothing returns to the event loop before this check, so the objects must be gone at once;
    // deleteLater() would not be enough.
    QVERIFY(!top && !left && !right);
    QVERIFY(!outerPointer && !innerPointer);
    QVERIFY(!window.layout());
    // A null layout has to be accepted without a crash.
    UiUtilities::deleteLayoutAndContents(nullptr);
}

void TestUiUtilities::centresChildInParentSize()
{
    QWidget parent;
    parent.setGeometry(300, 200, 101, 51);
    QWidget child(&parent);
    child.resize(20, 10);
    UiUtilities::centerChildWidget(&parent, &child);
    // Odd sizes are halved by integer division: 101 gives 50 and 51 gives 25, so the child lands
    // at (40, 20). The parent's own position of (300, 200) must not enter, because a child's
    // position is relative to its parent.
    QCOMPARE(child.pos(), QPoint(50 - 10, 25 - 5));
    UiUtilities::centerChildWidget(nullptr, &child);
}

void TestUiUtilities::deletionKeyOnLinux()
{
    // The events are handed straight to the function, so no widget or keyboard focus is involved.
    // Delete counts as a deletion key here and Backspace does not.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QVERIFY(UiUtilities::isDeletionKeyEvent(&del));
    QVERIFY(!UiUtilities::isDeletionKeyEvent(&backspace));
}

QTEST_MAIN(TestUiUtilities)
#include "tst_UiUtilities.moc"
