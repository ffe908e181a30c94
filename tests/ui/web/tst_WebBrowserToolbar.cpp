/*
 * Checks that a static function turns typed text into a URL when it is a full http or https
 * address with a host, and into an empty QUrl otherwise. No toolbar is created: each row pairs a
 * text with the expected URL, and the test body compares the two and then has isWebAddress() agree
 * on the accepted ones.
 */
#include <ui/web/WebBrowserToolbar.h>

#include <QTest>

using namespace Qt::StringLiterals;

// The address line's rules; the toolbar at work is in tst_WebBrowserView.
class TestWebBrowserToolbar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addressLineTakesWebAddressesAsTyped_data();
    void addressLineTakesWebAddressesAsTyped();
};

void TestWebBrowserToolbar::addressLineTakesWebAddressesAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QUrl>("expected");
    QTest::newRow("http") << u"http://example.org/list"_s << QUrl(u"http://example.org/list"_s);
    // The spaces at the ends must go while the query stays whole.
    QTest::newRow("https, spaces around")
        << u" https://example.org/a?b=c "_s << QUrl(u"https://example.org/a?b=c"_s);
    // Nothing is guessed: a bare host name parses as a relative path.
    QTest::newRow("bare host, no scheme added") << u"example.org/list"_s << QUrl();
    QTest::newRow("script") << u"javascript:alert(1)"_s << QUrl();
    QTest::newRow("file") << u"file:///etc/passwd"_s << QUrl();
    QTest::newRow("absolute path") << u"/etc/passwd"_s << QUrl();
    QTest::newRow("data") << u"data:text/html,<b>x</b>"_s << QUrl();
    QTest::newRow("own scheme") << u"quillery://settings/general"_s << QUrl();
    QTest::newRow("no host") << u"http:///path"_s << QUrl();
    // This space sits inside the host, so trimming the ends cannot remove it.
    QTest::newRow("invalid in strict parsing") << u"http://exa mple.org/"_s << QUrl();
    QTest::newRow("empty") << u""_s << QUrl();
}

void TestWebBrowserToolbar::addressLineTakesWebAddressesAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QUrl, expected);
    QCOMPARE(WebBrowserToolbar::urlFromTypedText(typed), expected);
    // Refused rows expect an empty QUrl, so just the first two rows reach this check.
    if (!expected.isEmpty())
        QVERIFY(WebBrowserToolbar::isWebAddress(expected));
}

QTEST_MAIN(TestWebBrowserToolbar)
#include "tst_WebBrowserToolbar.moc"
