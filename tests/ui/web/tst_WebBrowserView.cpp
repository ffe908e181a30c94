/*
 * Drives a browser view with pages from a local HTTP server and checks its toolbar, history,
 * address line and script bridge. Each test builds its own view, loads a page, waits in
 * waitForTitle() for both the title and the end of the load, and then reads child widgets found by
 * object name. initTestCase() registers three pages whose title equals their path name, so a title
 * tells which page is shown. Settings are shared by the whole process, so init() switches the
 * address line on again before each test.
 */
#include <ui/webScripts/JSWebBrowserView.h>
#include <ui/web/WebBrowserToolbar.h>
#include <ui/web/WebBrowserView.h>
#include <ui/web/WebView.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <common/HttpTestServer.h>
#include <common/WebPageScript.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {

// In milliseconds. qWaitFor() ends as soon as its condition holds, so a large value costs time
// only when a test is about to fail.
constexpr int pageTimeout = 20000;

// What a script finds on the page's window.
QString evaluate(QWebEngineView *view, const QString &script)
{
    // A missing answer becomes a marker text, so that a failed comparison says so instead of
    // showing an empty string.
    const std::optional<QVariant> answer
        = QuilleryTest::pageAnswer(view->page(), script, pageTimeout);
    return answer ? answer->toString() : u"(no answer)"_s;
}

} // namespace

class TestWebBrowserView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void toolbarShowsTitleOrAddressBySetting_data();
    void toolbarShowsTitleOrAddressBySetting();
    void backAndForwardFollowTheHistoryAndBackOnTheFirstPageDismisses();
    void clearedHistoryStartsAtTheNextPage();
    void typedAddressLoadsAndRefusedOneRestoresTheLine();
    void externalUrlLastsUntilTheNextLoad();
    void foreignPageFindsNoBridge();
    void pageOfTheServiceNamesTheExternalAddress();

private:
    QUrl page(const QString &name) const { return m_server.url(u"/"_s + name); }
    bool waitForTitle(WebBrowserView &browser, const QString &title);

    HttpTestServer m_server;
};

void TestWebBrowserView::initTestCase()
{
    // Test mode moves Qt's standard locations away from the user's own, so it comes before the
    // first view is created.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.isListening());
    for (const QString &name : { u"first"_s, u"second"_s, u"third"_s }) {
        // arg() fills both places marked %1: the page at /first has "first" as its title and as
        // its body.
        m_server.setResponse(u"/"_s + name,
            { u"<html><head><title>%1</title></head><body>%1</body></html>"_s.arg(name).toUtf8(),
                "text/html", {} });
    }
}

void TestWebBrowserView::init()
{
    // The "title" row of the toolbar test sets this to false; without the reset its value would
    // reach the tests after it.
    Settings::global()->setValue(Settings::Feature_WebBrowser, true, Settings::SessionOnly);
}

// The title comes before the load has finished; a new load before then merges with it.
bool TestWebBrowserView::waitForTitle(WebBrowserView &browser, const QString &title)
{
    // The flag sees just a loadFinished that comes after the connection is made. Call this right
    // after load() or a click, without running the event loop in between, or the end of the load
    // is missed and the wait times out.
    bool finished = false;
    const QMetaObject::Connection connection = connect(
        browser.webView(), &QWebEngineView::loadFinished, this, [&finished] { finished = true; });
    const bool shown = QTest::qWaitFor(
        [&] { return browser.webView()->title() == title && finished; }, pageTimeout);
    // The lambda refers to a local variable, so the connection must be gone before the function
    // returns.
    disconnect(connection);
    return shown;
}

void TestWebBrowserView::toolbarShowsTitleOrAddressBySetting_data()
{
    QTest::addColumn<bool>("addressLine");
    QTest::newRow("address line") << true;
    QTest::newRow("title") << false;
}

void TestWebBrowserView::toolbarShowsTitleOrAddressBySetting()
{
    QFETCH(bool, addressLine);
    Settings::global()->setValue(Settings::Feature_WebBrowser, addressLine, Settings::SessionOnly);
    // The setting is in place before the view is built: the test shows what a new view takes from
    // it, not how a living one reacts to a change.
    WebBrowserView browser(nullptr, nullptr);
    browser.resize(800, 600);
    browser.show();
    auto *address = browser.findChild<QLineEdit *>(u"urlEditor"_s);
    auto *title = browser.findChild<QLabel *>(u"titleLabel"_s);
    QVERIFY(address && title);
    QCOMPARE(address->isVisible(), addressLine);
    QCOMPARE(title->isVisible(), !addressLine);
    // The same setting decides whether links open inside the program by default.
    QCOMPARE(browser.scriptObject()->openLinksInternallyByDefault(), addressLine);

    browser.load(page(u"first"_s));
    QVERIFY(waitForTitle(browser, u"first"_s));
    // Both widgets follow the page, also the hidden one, so title and address are compared in both
    // rows.
    QTRY_COMPARE(title->text(), u"first"_s);
    QTRY_COMPARE(address->text(), page(u"first"_s).toString());
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    // The file name depends on the row, or the second picture would overwrite the first.
    browser.grab().save(QTest::currentDataTag() == QByteArray("title")
            ? u"webBrowserView-title.png"_s
            : u"webBrowserView-address.png"_s);
}

void TestWebBrowserView::backAndForwardFollowTheHistoryAndBackOnTheFirstPageDismisses()
{
    WebBrowserView browser(nullptr, nullptr);
    browser.resize(800, 600);
    browser.show();
    auto *back = browser.findChild<QPushButton *>(u"backButton"_s);
    auto *forward = browser.findChild<QPushButton *>(u"forwardButton"_s);
    auto *address = browser.findChild<QLineEdit *>(u"urlEditor"_s);
    QVERIFY(back && forward && address);
    QSignalSpy dismissed(&browser, &WebBrowserView::dismiss);

    browser.load(page(u"first"_s));
    QVERIFY(waitForTitle(browser, u"first"_s));
    browser.load(page(u"second"_s));
    QVERIFY(waitForTitle(browser, u"second"_s));
    QVERIFY(back->isEnabled());
    // QTRY_ macros keep the event loop running, so a button state that follows the title a little
    // later still passes.
    QTRY_VERIFY(!forward->isEnabled());

    back->click();
    QVERIFY(waitForTitle(browser, u"first"_s));
    QTRY_COMPARE(address->text(), page(u"first"_s).toString());
    QTRY_VERIFY(forward->isEnabled());
    QCOMPARE(dismissed.count(), 0);

    // Nothing further back: the browser asks to go.
    back->click();
    QCOMPARE(dismissed.count(), 1);
    // Asking to go is a signal and no navigation: the first page stays loaded, and "second" stays
    // ahead in the history for the step below.
    QCOMPARE(browser.webView()->url(), page(u"first"_s));

    forward->click();
    QVERIFY(waitForTitle(browser, u"second"_s));
    QTRY_VERIFY(!forward->isEnabled());
    // click() does nothing on a disabled button, so the page must stay where it is.
    forward->click();
    QCOMPARE(browser.webView()->url(), page(u"second"_s));
}

void TestWebBrowserView::clearedHistoryStartsAtTheNextPage()
{
    WebBrowserView browser(nullptr, nullptr);
    browser.show();
    auto *back = browser.findChild<QPushButton *>(u"backButton"_s);
    QSignalSpy dismissed(&browser, &WebBrowserView::dismiss);
    browser.load(page(u"first"_s));
    QVERIFY(waitForTitle(browser, u"first"_s));
    browser.load(page(u"second"_s));
    QVERIFY(waitForTitle(browser, u"second"_s));

    // As when the browser is brought back for a new link.
    browser.clearHistory();
    // At this moment "second" is still the current entry and could remain as a step before
    // "third"; canGoBack() has to turn false once "third" is in.
    browser.load(page(u"third"_s));
    QVERIFY(waitForTitle(browser, u"third"_s));
    QTRY_VERIFY(!browser.webView()->history()->canGoBack());
    // With nothing behind "third" the click asks once to dismiss, as on the first page of a new
    // view, and loads neither "first" nor "second".
    back->click();
    QCOMPARE(dismissed.count(), 1);
    QCOMPARE(browser.webView()->url(), page(u"third"_s));
}

void TestWebBrowserView::typedAddressLoadsAndRefusedOneRestoresTheLine()
{
    WebBrowserView browser(nullptr, nullptr);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    auto *address = browser.findChild<QLineEdit *>(u"urlEditor"_s);
    QVERIFY(address);
    address->setFocus();
    // With the old text selected, the first typed character replaces it.
    address->selectAll();
    QTest::keyClicks(address, page(u"first"_s).toString());
    QTest::keyClick(address, Qt::Key_Return);
    QVERIFY(waitForTitle(browser, u"first"_s));

    address->selectAll();
    QTest::keyClicks(address, u"javascript:document.title='changed'"_s);
    QTest::keyClick(address, Qt::Key_Return);
    // Compared without a retry: the line must be back to the page's address by the time the Return
    // key has been handled.
    QCOMPARE(address->text(), page(u"first"_s).toString());
    // A script that had been let through would change the title a little later, so the title is
    // read after a pause.
    QTest::qWait(200);
    QCOMPARE(browser.webView()->title(), u"first"_s);

    // A refused entry must not leave the line unusable: the next valid address still loads.
    address->selectAll();
    QTest::keyClicks(address, page(u"second"_s).toString());
    QTest::keyClick(address, Qt::Key_Return);
    QVERIFY(waitForTitle(browser, u"second"_s));
}

void TestWebBrowserView::externalUrlLastsUntilTheNextLoad()
{
    WebBrowserView browser(nullptr, nullptr);
    browser.show();
    browser.load(page(u"first"_s));
    QVERIFY(waitForTitle(browser, u"first"_s));
    // What a page of ours tells the browser after its load.
    browser.scriptObject()->setExternalUrl(u"https://example.org/paper"_s);
    QCOMPARE(browser.toolbar()->externalUrl(), QUrl(u"https://example.org/paper"_s));
    // The new load has to drop the address, or "second" would be opened outside under the address
    // that belongs to "first".
    browser.load(page(u"second"_s));
    QVERIFY(waitForTitle(browser, u"second"_s));
    QVERIFY(browser.toolbar()->externalUrl().isEmpty());
}

void TestWebBrowserView::foreignPageFindsNoBridge()
{
    WebBrowserView browser(nullptr, nullptr);
    browser.show();
    browser.load(page(u"first"_s));
    QVERIFY(waitForTitle(browser, u"first"_s));
    // Give a channel, were there one, the time to come up.
    QTest::qWait(500);
    // typeof gives "undefined" for a name that does not exist instead of throwing, so a missing
    // object can be told from a script error.
    QCOMPARE(evaluate(browser.webView(), u"typeof window.QuilleryDesktop"_s), u"undefined"_s);
    QCOMPARE(evaluate(browser.webView(), u"typeof window.quilleryLocalStorage"_s), u"undefined"_s);
    // The order of the two tests matters: reading a member of an undefined qt would throw, so qt
    // itself is looked at first.
    QCOMPARE(evaluate(browser.webView(),
                 u"typeof qt === 'undefined' || typeof qt.webChannelTransport === 'undefined'"_s),
        u"true"_s);
}

// A page of the web service is one of ours: it may name what "Open in browser" opens.
void TestWebBrowserView::pageOfTheServiceNamesTheExternalAddress()
{
    WebServiceStandIn service;
    QVERIFY(service.isListening());
    // Here the page itself calls setExternalUrl() over the bridge, while
    // externalUrlLastsUntilTheNextLoad() calls the script object from C++.
    service.reply("GET", u"/paper"_s,
        StandInReply::ok("<html><head><title>paper</title><script>"
                         "whenQuilleryReady(function (desktop) {"
                         "  desktop.setExternalUrl('https://example.org/paper/full');"
                         "});</script></head><body>paper</body></html>",
            "text/html"));
    // The two settings together make this loopback address, with plain http and a port chosen at
    // run time, the program's web service, and so its page one of ours. They are set before the
    // view exists.
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    Settings::global()->setValue(
        Settings::QuilleryWeb_Server, u"127.0.0.1:%1"_s.arg(service.port()), Settings::SessionOnly);

    WebBrowserView browser(nullptr, nullptr);
    browser.show();
    browser.load(service.url(u"/paper"_s));
    QVERIFY(waitForTitle(browser, u"paper"_s));
    // The page's callback runs when the channel is ready, which can be later than the end of the
    // load, so the address is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(
        browser.toolbar()->externalUrl(), QUrl(u"https://example.org/paper/full"_s), pageTimeout);

    Settings::global()->remove(Settings::QuilleryWeb_Server);
    Settings::global()->remove(Settings::General_UnencryptedConnection);
}

QTEST_MAIN(TestWebBrowserView)
#include "tst_WebBrowserView.moc"
