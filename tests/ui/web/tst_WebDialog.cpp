/*
 * Checks a dialog around a web page: when it takes its size from the page, when the page may
 * resize or close it, and that waiting for a page ends when the page is missing, stalls, or its
 * view goes. initTestCase() writes a page of 300 by 200 pixels into a temporary folder and creates
 * a handler that serves the folder under the program's own URL scheme; some tests add pages of
 * their own. loadAndResizeToContents() runs the event loop until its wait ends, so several results
 * can be compared as soon as it returns. The scheme is registered in initMain(), which Qt Test
 * calls before the application object exists, as the web engine requires.
 */
#include <ui/web/AdjustWebViewToContents.h>
#include <ui/webScripts/JSGeneral.h>
#include <ui/web/WebView.h>
#include <ui/web/WebViewDialog.h>
#include <webModule/WebModuleDialogView.h>
#include <webSeam/widgets/DialogPageView.h>
#include <webSeam/widgets/WebDialog.h>

#include <network/NetworkAccess.h>
#include <network/web/WebContentHandler.h>

#include <common/EngineViewSupport.h>
#include <common/WebPageScript.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;
using QuilleryTest::runInPage;

namespace {

void saveDialogScreenshot(QWidget *widget, const QString &name)
{
    // The picture goes next to the test program, whatever the working directory is. A failed
    // QVERIFY2 leaves just this helper: the failure is recorded, but the calling test goes on.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    QVERIFY2(widget->grab().save(path), qPrintable(path));
}

// A page whose body has a fixed size and no margin around it, as the dialogs' pages have.
QByteArray sizedPage(int width, int height)
{
    // Without margins the body's box has exactly the given numbers, so sizedPage(300, 200) must
    // measure 300 by 200.
    return "<html><head><style>html { margin: 0; } body { margin: 0; width: "
        + QByteArray::number(width) + "px; height: " + QByteArray::number(height)
        + "px; background: #cde; font-family: sans-serif; }</style></head>"
          "<body>A page of our own</body></html>";
}

} // namespace

class TestWebDialog : public QObject
{
    Q_OBJECT

public:
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    void initTestCase();
    void adjusterExistsWhileSwitchedOn();
    void onlyLocalPagesSizeTheDialog_data();
    void onlyLocalPagesSizeTheDialog();
    void onlyDialogViewsObeyTheirPage_data();
    void onlyDialogViewsObeyTheirPage();
    void aPageCannotSizeItsDialogOutOfSight_data();
    void aPageCannotSizeItsDialogOutOfSight();
    void buttonRowStaysWithoutButtons();
    void escapeOverThePageClosesIt();
    void localPageSizesTheDialog_data();
    void localPageSizesTheDialog();
    void bodyWithoutWidthKeepsTheDialogWidth();
    void missingLocalPageEndsTheWait();
    void stalledLocalPageEndsTheWait();
    void viewDeletedDuringTheWaitEndsIt();
    void closedWhileItsPageIsAwaitedEndsExec();

private:
    // Members are destroyed in reverse order: first the handler, then the network object it was
    // given, and last the folder it serves.
    QTemporaryDir m_content;
    std::unique_ptr<NetworkAccess> m_network;
    std::unique_ptr<WebContentHandler> m_handler;
};

void TestWebDialog::initTestCase()
{
    QVERIFY(m_content.isValid());
    QFile page(m_content.filePath(u"sized.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(sizedPage(300, 200));
    page.close();
    m_network = std::make_unique<NetworkAccess>();
    m_handler = std::make_unique<WebContentHandler>(m_network.get(), m_content.path());
}

void TestWebDialog::adjusterExistsWhileSwitchedOn()
{
    WebDialog dialog;
    // Looked up anew at each call, because the adjuster is a child of the web view that comes and
    // goes with the switch.
    const auto adjuster
        = [&dialog] { return dialog.webView()->findChild<AdjustWebViewToContents *>(); };
    QVERIFY(!dialog.adjustsWebViewToContents());
    QVERIFY(!adjuster());
    dialog.setAdjustWebViewToContents(true);
    QVERIFY(dialog.adjustsWebViewToContents());
    // A guarded pointer turns null when its object is deleted, which later proves that switching
    // off destroys the adjuster and does not just detach it.
    const QPointer<AdjustWebViewToContents> first = adjuster();
    QVERIFY(first);
    QVERIFY(first->attached());
    dialog.setAdjustWebViewToContents(true);
    // Switching on what is already on keeps the same object.
    QCOMPARE(adjuster(), first.data());
    dialog.setAdjustWebViewToContents(false);
    QVERIFY(!dialog.adjustsWebViewToContents());
    QVERIFY(!adjuster());
    QVERIFY(!first);
    dialog.setAdjustWebViewToContents(true);
    QVERIFY(adjuster());
}

void TestWebDialog::onlyLocalPagesSizeTheDialog_data()
{
    QTest::addColumn<QUrl>("url");
    // This is the very file that the handler serves, yet it is refused as a file: URL: the scheme
    // decides, not the place on disk.
    QTest::newRow("file") << QUrl::fromLocalFile(m_content.filePath(u"sized.html"_s));
    QTest::newRow("https") << QUrl(u"https://example.org/page.html"_s);
    QTest::newRow("qrc") << QUrl(u"qrc:/page.html"_s);
}

void TestWebDialog::onlyLocalPagesSizeTheDialog()
{
    QFETCH(QUrl, url);
    WebDialog dialog;
    dialog.resize(500, 400);
    QSignalSpy loads(engineView(dialog.webView()), &QWebEngineView::loadStarted);
    // ignoreMessage() also fails the test when the warning does not come, so the refusal is
    // checked as well as silenced.
    QTest::ignoreMessage(
        QtWarningMsg, "loadAndResizeToContents() may only be used with chrome: URLs");
    dialog.loadAndResizeToContents(url);
    // A refused URL must leave no trace: no adjuster, the default size constraint, the old size
    // and, after a pause for the event loop, no load started.
    QVERIFY(!dialog.adjustsWebViewToContents());
    QCOMPARE(dialog.layout()->sizeConstraint(), QLayout::SetDefaultConstraint);
    QCOMPARE(dialog.size(), QSize(500, 400));
    QTest::qWait(100);
    QCOMPARE(loads.size(), 0);
}

void TestWebDialog::onlyDialogViewsObeyTheirPage_data()
{
    QTest::addColumn<bool>("dialogView");
    QTest::newRow("dialog view") << true;
    QTest::newRow("plain view") << false;
}

void TestWebDialog::onlyDialogViewsObeyTheirPage()
{
    QFETCH(bool, dialogView);
    auto *script = new JSGeneral;
    // Both rows use the same kind of script object and dialog, so a difference in the results
    // comes from the class of the view.
    WebView *view = dialogView ? new WebViewDialog(script, nullptr) : new WebView(script, nullptr);
    WebDialog dialog(new WebModuleDialogView<DialogPageView>(view, nullptr));
    QVERIFY(dialog.isAncestorOf(view));
    dialog.resize(400, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy ready(view, &WebView::contentReady);
    dialog.load(WebContentHandler::chromeUrl(u"sized.html"_s), false);
    QVERIFY(ready.wait(15000));

    // The page asks through its script object.
    runInPage(view,
        u"whenQuilleryReady(function(desktop) {"
        "  desktop.canResize(function(can) {"
        "    window.canResize = can;"
        "    desktop.resize(320, 240, function(done) { window.resized = done; });"
        "  });"
        "})"_s);
    // The page sets window.resized in the callback of resize(), which it calls from the callback
    // of canResize(). Once the type is "boolean", both answers are in and can be compared without
    // a retry.
    QTRY_VERIFY(runInPage(view, u"typeof window.resized"_s).toString() == u"boolean"_s);
    QCOMPARE(runInPage(view, u"window.canResize"_s).toBool(), dialogView);
    QCOMPARE(runInPage(view, u"window.resized"_s).toBool(), dialogView);
    if (dialogView) {
        // A granted resize pins the dialog: minimum and maximum are both 320 by 240. With the
        // plain view the maximum is still Qt's default, so nothing was pinned.
        QCOMPARE(dialog.minimumSize(), QSize(320, 240));
        QCOMPARE(dialog.maximumSize(), QSize(320, 240));
    } else {
        QCOMPARE(dialog.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
    // The script object passes the close request on in both rows, but the dialog hides just for
    // the dialog view.
    QSignalSpy closeAsked(script, &JSGeneral::closeSignal);
    runInPage(view, u"whenQuilleryReady(function(desktop) { desktop.closeView(); })"_s);
    QTRY_COMPARE(closeAsked.size(), 1);
    QCOMPARE(dialog.isVisible(), !dialogView);
}

void TestWebDialog::aPageCannotSizeItsDialogOutOfSight_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("expected"); // an empty dimension: as large as the screen allows

    QTest::newRow("as asked") << QSize(320, 240) << QSize(320, 240);
    // Zero counts as no size in both directions, so the dialog keeps its 400 by 300. In the next
    // row this holds for the width alone: -5 by 200 gives 400 by 200.
    QTest::newRow("no size") << QSize(0, 0) << QSize(400, 300);
    QTest::newRow("negative width") << QSize(-5, 200) << QSize(400, 200);
    QTest::newRow("larger than the screen") << QSize(100000, 100000) << QSize(0, 0);
}

// A dialog of no size, or larger than the screen, cannot be seen or closed; a dimension the page
// gives as no size keeps the dialog's present one.
void TestWebDialog::aPageCannotSizeItsDialogOutOfSight()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, expected);
    WebDialog dialog;
    dialog.resize(400, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), QSize(400, 300));
    // The script object is called directly in place of a page, and it answers true also where the
    // size has to be corrected.
    QVERIFY(dialog.webView()->quilleryScriptObject()->resize(asked.width(), asked.height()));
    const QSize available = dialog.screen()->availableSize();
    // The limit is the screen's available size, which leaves out what the window system reserves
    // for panels.
    QCOMPARE(dialog.width(), expected.width() > 0 ? expected.width() : available.width());
    QCOMPARE(dialog.height(), expected.height() > 0 ? expected.height() : available.height());
}

void TestWebDialog::buttonRowStaysWithoutButtons()
{
    WebDialog dialog;
    dialog.addButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(dialog.buttonBox()->buttons().size(), 2);
    QSignalSpy aboutToShow(&dialog, &WebDialog::aboutToShow);
    dialog.show();
    // aboutToShow is emitted from within show(), so no wait is needed.
    QCOMPARE(aboutToShow.size(), 1);
    // Cancel rejects the dialog and so hides it; without that, the show() further down would not
    // be a second showing.
    dialog.buttonBox()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    // An empty set takes the old buttons away, while the row keeps its place in the layout and its
    // margins.
    dialog.addButtons({});
    QVERIFY(dialog.buttonBox()->buttons().isEmpty());
    // The view, the line and the row.
    QCOMPARE(dialog.dialogLayout()->count(), 3);
    QCOMPARE(dialog.dialogLayout()->itemAt(0)->widget(), dialog.webView());
    QCOMPARE(dialog.dialogLayout()->itemAt(2)->layout(), dialog.buttonLayout());
    QCOMPARE(dialog.buttonLayout()->indexOf(dialog.buttonBox()), 0);
    QVERIFY(dialog.buttonLayout()->contentsMargins() != QMargins());
    dialog.show();
    QCOMPARE(aboutToShow.size(), 2);
}

// The page holds the keyboard once it is clicked; a dialog without buttons, as the e-mail
// dialog is while offline, is still closed with Escape, also where no window manager gives it a
// title bar.
void TestWebDialog::escapeOverThePageClosesIt()
{
    WebDialog dialog;
    dialog.resize(400, 300);
    WebView *view = engineView(dialog.webView());
    view->setHtml(QString::fromUtf8(sizedPage(300, 200)));
    // setHtml() loads asynchronously, so a spy made right after it still sees the end of the load.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // wait() looks for a further signal. If the load had already ended while the window was being
    // exposed, it would time out, and then the count decides.
    QVERIFY(loaded.wait(20000) || loaded.size() == 1);
    dialog.activateWindow();
    // The engine handles input in a child widget, the view's focus proxy, so the click goes there
    // and to the view itself just when there is none.
    QTest::mouseClick(view->focusProxy() ? view->focusProxy() : static_cast<QWidget *>(view),
        Qt::LeftButton, {}, QPoint(150, 100));
    QTRY_VERIFY(QApplication::focusWidget());
    QTRY_VERIFY(
        view->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == view);
    // The key goes to the widget that has the focus, as a real key press would. Sent to the
    // dialog, it would pass by the page and prove nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestWebDialog::localPageSizesTheDialog_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::newRow("content scheme") << WebContentHandler::chromeUrl(u"sized.html"_s);
    // This form of the address must lead to the same page: in both rows the view ends up at the
    // URL that chromeUrl() gives.
    QTest::newRow("chrome") << QUrl(u"chrome://content/sized.html"_s);
}

void TestWebDialog::localPageSizesTheDialog()
{
    QFETCH(QUrl, url);
    WebDialog dialog;
    dialog.addButtons(QDialogButtonBox::Close);
    dialog.show();
    dialog.loadAndResizeToContents(url);
    // No retry here: when the call returns, the page has been measured, and the address, size hint
    // and constraint are set. The widget's own size follows with the layout, so that comparison is
    // retried.
    QCOMPARE(engineView(dialog.webView())->url(), WebContentHandler::chromeUrl(u"sized.html"_s));
    QCOMPARE(engineView(dialog.webView())->sizeHint(), QSize(300, 200));
    QCOMPARE(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);
    QTRY_COMPARE(engineView(dialog.webView())->size(), QSize(300, 200));
    QCOMPARE(dialog.size(), dialog.layout()->sizeHint());
    // SetFixedSize makes the layout set the dialog's minimum and maximum to its size hint, so the
    // user cannot resize it.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    // The page's own style says nothing about overflow, so this value comes from the adjusting.
    QCOMPARE(runInPage(engineView(dialog.webView()),
                 u"getComputedStyle(document.documentElement).overflowX"_s)
                 .toString(),
        u"hidden"_s);
    QTest::qWait(300);
    saveDialogScreenshot(&dialog, u"WebDialog-local-page.png"_s);

    // The dialog follows the page's body when it grows.
    runInPage(engineView(dialog.webView()), u"document.body.style.height = '260px'"_s);
    // The script changed the height alone, so the expected size is the old width of 300 with the
    // new height of 260.
    QTRY_COMPARE(engineView(dialog.webView())->sizeHint(), QSize(300, 260));
    QTRY_COMPARE(engineView(dialog.webView())->size(), QSize(300, 260));
}

void TestWebDialog::bodyWithoutWidthKeepsTheDialogWidth()
{
    // A body as wide as the view, whatever that is: measuring it must not narrow the view, or
    // each narrowing would be measured again until nothing is left.
    QFile page(m_content.filePath(u"fluid.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body><p>A page whose body takes the width it is given.</p></body></html>");
    page.close();
    WebDialog dialog;
    dialog.resize(480, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Taken before the load, this is the width that the view and its size hint must both still
    // have afterwards.
    const int width = engineView(dialog.webView())->width();
    dialog.loadAndResizeToContents(WebContentHandler::chromeUrl(u"fluid.html"_s));
    // Repeated narrowing would take several rounds between page and view; a second gives it time
    // to show.
    QTest::qWait(1000);
    QCOMPARE(engineView(dialog.webView())->width(), width);
    QCOMPARE(engineView(dialog.webView())->sizeHint().width(), width);
    // The height follows the body once its text has taken the width: on a busy machine the
    // first measure may still be of a narrower page.
    const auto bodyHeight = [&dialog] {
        // Rounded up to whole pixels, so a body of 50.4 pixels counts as 51. It is asked anew at
        // each retry, because the text may still be wrapping differently.
        return runInPage(engineView(dialog.webView()),
            u"Math.ceil(document.body.getBoundingClientRect().height)"_s)
            .toInt();
    };
    // Zero would mean that the script gave no usable number, and a comparison with it would prove
    // nothing.
    QVERIFY(bodyHeight() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(
        engineView(dialog.webView())->sizeHint().height(), bodyHeight(), 15000);
}

void TestWebDialog::missingLocalPageEndsTheWait()
{
    WebDialog dialog;
    dialog.show();
    QSignalSpy failed(engineView(dialog.webView()), &WebView::pageLoadingFailed);
    QElapsedTimer timer;
    timer.start();
    dialog.loadAndResizeToContents(WebContentHandler::chromeUrl(u"missing.html"_s));
    // The failure is reported once, and while the call is still running.
    QCOMPARE(failed.size(), 1);
    // Less than the time limit has passed, so it was the failure that ended the wait and not the
    // timer.
    QVERIFY(timer.elapsed() < WebDialog::LoadAndResizeTimeoutMs);
    QCOMPARE(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);
}

void TestWebDialog::stalledLocalPageEndsTheWait()
{
    // The page's script never lets the load finish.
    QFile page(m_content.filePath(u"stalled.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body>stalled<script>for (;;) {}</script></body></html>");
    page.close();
    WebDialog dialog;
    dialog.show();
    QElapsedTimer timer;
    timer.start();
    dialog.loadAndResizeToContents(WebContentHandler::chromeUrl(u"stalled.html"_s));
    // Here the time limit is what ends the wait; the extra 5 s leave room for a slow machine.
    QVERIFY(timer.elapsed() < WebDialog::LoadAndResizeTimeoutMs + 5000);
    QCOMPARE(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);
}

void TestWebDialog::viewDeletedDuringTheWaitEndsIt()
{
    auto *script = new JSGeneral;
    QPointer<DialogPageView> view
        = new WebModuleDialogView<DialogPageView>(new WebView(script, nullptr), nullptr);
    WebDialog dialog(view);
    dialog.show();
    // The timer fires in the event loop that loadAndResizeToContents() runs, so the view goes in
    // the middle of the wait. The dialog must come back from the call without it and stay open.
    QTimer::singleShot(0, view.data(), [view] { delete view.data(); });
    dialog.loadAndResizeToContents(WebContentHandler::chromeUrl(u"sized.html"_s));
    QVERIFY(view.isNull());
    QVERIFY(dialog.isVisible());
}

void TestWebDialog::closedWhileItsPageIsAwaitedEndsExec()
{
    // The dialog loads its page as it is shown, and is closed before the page is measured: exec()
    // must return, not wait for a hidden dialog.
    WebDialog dialog;
    dialog.addButtons(QDialogButtonBox::Cancel);
    bool rejectedEarly = false;
    // aboutToShow comes from within exec(). The zero timer is started before the load, so it fires
    // while loadAndResizeToContents() is waiting, and reject() meets a dialog whose page is not
    // measured yet.
    connect(&dialog, &WebDialog::aboutToShow, &dialog, [&dialog, &rejectedEarly] {
        QTimer::singleShot(0, &dialog, [&dialog, &rejectedEarly] {
            rejectedEarly = true;
            dialog.reject();
        });
        dialog.loadAndResizeToContents(WebContentHandler::chromeUrl(u"sized.html"_s));
    });
    // Were exec() waiting for the hidden dialog, showing and closing it again would end it, late.
    bool watchdogFired = false;
    QTimer::singleShot(15000, &dialog, [&dialog, &watchdogFired] {
        watchdogFired = true;
        dialog.show();
        // The qualified call runs QDialog's own done() without virtual dispatch. Its Accepted also
        // differs from the Rejected that the test expects, so the two ways out cannot be confused.
        dialog.QDialog::done(QDialog::Accepted);
    });
    const int result = dialog.exec();
    QVERIFY(rejectedEarly);
    QVERIFY(!watchdogFired);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestWebDialog)
#include "tst_WebDialog.moc"
