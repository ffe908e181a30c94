/*
 * Drives the small web browser widget through its buttons and address line, with pages from a
 * local HTTP server. Typed text is turned into a URL or refused, and the outcome is seen in the
 * page title, the current URL and the text of the address line. The server and its two pages are
 * set up once and shared, while the tests that need a browser make their own, so each starts with
 * an empty history.
 */
#include <ui/web/WebBrowser.h>
#include <ui/web/WebView.h>

#include <common/HttpTestServer.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

class TestWebBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void addressLineTakesOnlyWebAddresses_data();
    void addressLineTakesOnlyWebAddresses();
    void backAndForwardFollowTheHistory();
    void typedAddressLoadsAndRefusedOneRestoresTheLine();

private:
    HttpTestServer m_server;
};

void TestWebBrowser::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.isListening());
    // Each page bears its path's name as its title, so waiting for a title tells which page has
    // finished loading.
    for (const QString &name : { u"first"_s, u"second"_s }) {
        m_server.setResponse(u"/"_s + name,
            { u"<html><head><title>%1</title></head><body>%1</body></html>"_s.arg(name).toUtf8(),
                "text/html", {} });
    }
}

void TestWebBrowser::addressLineTakesOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QUrl>("expected");
    QTest::newRow("bare host becomes http")
        << u"example.org/list"_s << QUrl(u"http://example.org/list"_s);
    // Blanks around the address are trimmed, while the query is kept.
    QTest::newRow("https kept") << u" https://example.org/a?b=c "_s
                                << QUrl(u"https://example.org/a?b=c"_s);
    // A refusal is expressed as an empty QUrl. This covers schemes other than http and https,
    // local paths and empty input alike.
    QTest::newRow("script refused") << u"javascript:alert(1)"_s << QUrl();
    QTest::newRow("file refused") << u"file:///etc/passwd"_s << QUrl();
    QTest::newRow("absolute path refused") << u"/etc/passwd"_s << QUrl();
    QTest::newRow("data refused") << u"data:text/html,<b>x</b>"_s << QUrl();
    QTest::newRow("empty") << u""_s << QUrl();
}

void TestWebBrowser::addressLineTakesOnlyWebAddresses()
{
    QFETCH(QString, typed);
    QFETCH(QUrl, expected);
    QCOMPARE(WebBrowser::urlFromUserInput(typed), expected);
}

void TestWebBrowser::backAndForwardFollowTheHistory()
{
    WebBrowser browser(nullptr);
    browser.resize(800, 600);
    browser.show();
    auto *back = browser.findChild<QToolButton *>(u"webBrowserBack"_s);
    auto *forward = browser.findChild<QToolButton *>(u"webBrowserForward"_s);
    auto *address = browser.findChild<QLineEdit *>(u"webBrowserAddress"_s);
    // The widgets are found by object name; a renamed one gives a null pointer, which must stop
    // the test before it is used.
    QVERIFY(back && forward && address);
    QVERIFY(!back->isEnabled());

    QSignalSpy titles(&browser, &WebBrowser::titleChanged);
    QVERIFY(browser.openUrl(m_server.url(u"/first"_s)));
    // The first page must have arrived before the second is opened, or it might not enter the
    // history that the back button follows.
    QTRY_COMPARE_WITH_TIMEOUT(browser.webView()->title(), u"first"_s, 20000);
    QVERIFY(browser.openUrl(m_server.url(u"/second"_s)));
    QTRY_COMPARE_WITH_TIMEOUT(browser.webView()->title(), u"second"_s, 20000);
    QTRY_VERIFY(back->isEnabled());
    QVERIFY(!forward->isEnabled());
    QVERIFY(titles.count() >= 2);

    back->click();
    // Waits for the browser's URL; the address line is then read without waiting, so both must
    // change together.
    QTRY_COMPARE_WITH_TIMEOUT(browser.url(), m_server.url(u"/first"_s), 20000);
    QCOMPARE(address->text(), m_server.url(u"/first"_s).toString());
    QTRY_VERIFY(forward->isEnabled());
    forward->click();
    QTRY_COMPARE_WITH_TIMEOUT(browser.url(), m_server.url(u"/second"_s), 20000);
}

void TestWebBrowser::typedAddressLoadsAndRefusedOneRestoresTheLine()
{
    WebBrowser browser(nullptr);
    browser.show();
    auto *address = browser.findChild<QLineEdit *>(u"webBrowserAddress"_s);
    QVERIFY(address);
    address->setText(m_server.url(u"/first"_s).toString());
    // Return is what submits the line; setting the text alone loads nothing.
    QTest::keyClick(address, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(browser.webView()->title(), u"first"_s, 20000);

    // Had this been run, it would have changed the title of the page shown.
    address->setText(u"javascript:document.title='changed'"_s);
    QTest::keyClick(address, Qt::Key_Return);
    // Compared right after the key press: the refused text must already have been replaced by the
    // address of the page still shown.
    QCOMPARE(address->text(), m_server.url(u"/first"_s).toString());
    QCOMPARE(browser.url(), m_server.url(u"/first"_s));
    // openUrl() refuses a local file as well, so the limit does not rest on the address line
    // alone.
    QVERIFY(!browser.openUrl(QUrl(u"file:///etc/passwd"_s)));
    QCOMPARE(browser.url(), m_server.url(u"/first"_s));
}

QTEST_MAIN(TestWebBrowser)
#include "tst_WebBrowser.moc"
