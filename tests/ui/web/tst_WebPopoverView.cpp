/*
 * Checks a lookup popover that shows a web page, from the selected text to what the page displays.
 * initTestCase() registers a factory for the web popover, so the selection bar built later gets
 * one from infoPopover(); cleanupTestCase() takes the factory away again. The test makes a
 * selection, triggers the explore action and reads the page's elements, once for the first lookup
 * and once for a page already loaded.
 */
#include <ui/web/WebPopoverView.h>
#include <ui/web/WebView.h>

#include <network/web/WebContentHandler.h>
#include <pdfViewer/JSViewerPopover.h>
#include <pdfViewer/widgets/ViewerSelectionActionBar.h>

#include <shared/widgets/PopoverWidget.h>

#include <common/WebPageScript.h>

#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;
using QuilleryTest::runInPage;

namespace {

PdfTextSelector::Selection selectionOf(const QString &text, int start, int length)
{
    PdfTextSelector::Selection selection;
    // PDF coordinates grow upwards: with a height of -11 the line reaches from y 700 down to 689.
    selection.lineRects = { PdfRect(1, QRectF(72, 700, 100, -11)) };
    selection.text = text;
    selection.selectionStart = start;
    selection.selectionLength = length;
    return selection;
}

} // namespace

class TestWebPopoverView : public QObject
{
    Q_OBJECT
public:
    // Local pages are shown as the program shows them.
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void defineShowsThePhraseAsTextAndSaysLookingUpIsUnavailable();
};

void TestWebPopoverView::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Where the page is not installed this fails at once, instead of after the long waits of the
    // test.
    QVERIFY2(WebView::hasLocalPage(u"notes/lookup-popover.html"_s),
        "the lookup page is part of the installation's web content");
    EntityLookupPopover::setFactory(
        [](QWidget *parent, QObject *owner) { return new WebPopoverView(parent, owner); });
}

void TestWebPopoverView::cleanupTestCase()
{
    EntityLookupPopover::setFactory({});
}

void TestWebPopoverView::defineShowsThePhraseAsTextAndSaysLookingUpIsUnavailable()
{
    QWidget viewport;
    viewport.resize(700, 500);
    ViewerSelectionActionBar bar(nullptr, &viewport);
    auto *lookup = qobject_cast<WebPopoverView *>(bar.infoPopover());
    QVERIFY(lookup);
    viewport.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewport));

    const QString page = u"Cells divide by <img src=x onerror=\"document.title='hit'\">mitosis."_s;
    // The selection runs from "<img" to the end of "mitosis". The 7 is the length of that word, so
    // the full stop stays outside.
    const int start = int(page.indexOf(u"<img"_s));
    const int length = int(page.indexOf(u"mitosis"_s)) + 7 - start;
    bar.setSelection(QRect(150, 300, 200, 14), selectionOf(page, start, length));
    bar.exploreAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(bar.isInfoPopoverActive(), 20000);

    WebView *view = lookup->webView();
    const QString shown = page.mid(start, length);
    QTRY_COMPARE_WITH_TIMEOUT(
        runInPage(view, u"document.getElementById('phrase').textContent"_s).toString(), shown,
        10000);
    // No element below the phrase means that it went in as text. Parsed as markup it would have
    // left an img there, whose error handler sets the title checked next.
    QCOMPARE(runInPage(view, u"document.querySelectorAll('#phrase *').length"_s).toInt(), 0);
    QVERIFY(runInPage(view, u"document.title"_s).toString() != u"hit"_s);
    QVERIFY(runInPage(view, u"document.getElementById('status').textContent"_s)
                .toString()
                .contains(u"not available"_s));

    // A later lookup reaches the loaded page through the module's signal.
    bar.setSelection(QRect(150, 340, 80, 14), selectionOf(u"Meiosis halves."_s, 0, 7));
    // A new selection closes the popover, so the action is needed again. This time it opens
    // without a wait, since the page is already there.
    QVERIFY(!bar.isInfoPopoverActive());
    bar.exploreAction()->trigger();
    QVERIFY(bar.isInfoPopoverActive());
    QTRY_COMPARE_WITH_TIMEOUT(
        runInPage(view, u"document.getElementById('phrase').textContent"_s).toString(),
        u"Meiosis"_s, 10000);
    // The popover fades in, so the picture waits until it is nearly opaque.
    QTRY_VERIFY(lookup->popover()->opacity() > 0.99);
    viewport.grab().save(QDir::current().filePath(u"tst_WebPopoverView-lookup.png"_s));
}

QTEST_MAIN(TestWebPopoverView)
#include "tst_WebPopoverView.moc"
