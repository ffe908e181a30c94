/*
 * Checks how WebPage reports trouble: script console messages as Qt warnings, engine failure codes
 * as an optional QNetworkReply error, and failed loads through lastError(). The first two are
 * tables of direct calls. The last one runs real loads against a loopback server, a closed port
 * and a host name that can't exist. An unset NetworkError stands for a failure that has no
 * matching network error, such as an HTTP status.
 */
#include <network/web/WebPage.h>

#include <common/HttpTestServer.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Lets the test hand the page console messages as the engine would.
class ConsolePage final : public WebPage
{
public:
    using WebPage::javaScriptConsoleMessage;
};

using NetworkError = Option<QNetworkReply::NetworkError>;

} // namespace

// The data tables keep this type in a QVariant, which needs the declaration. It has to stand
// outside the unnamed namespace, because the macro specialises a Qt template.
Q_DECLARE_METATYPE(NetworkError)

class TestWebPage : public QObject
{
    Q_OBJECT

public:
    // Qt Test calls initMain() before it creates the application object. Qt WebEngine needs this
    // attribute, and it has to be set before that object exists.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private Q_SLOTS:
    void consoleMessagesBecomeWarnings_data();
    void consoleMessagesBecomeWarnings();
    void failureKindsGiveTheNetworkError_data();
    void failureKindsGiveTheNetworkError();
    void networkErrorOutlivesALaterFailureOfAnotherKind();
    void failedLoadsAreRecorded_data();
    void failedLoadsAreRecorded();
};

void TestWebPage::consoleMessagesBecomeWarnings_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("warnings");

    const QString unknown = u"(The source location for this message is not known. Script "
                            "debugging may not be enabled in the Web Inspector)"_s;
    QTest::newRow("script in a folder")
        << u"ready"_s << 12 << u"quillery-content://content/js/app.js"_s
        << QStringList { u"JS message (app.js:12) : \"ready\""_s };
    QTest::newRow("source without a folder")
        << u"ready"_s << 3 << u"app.js"_s << QStringList { u"JS message (app.js:3) : \"ready\""_s };
    QTest::newRow("quotes in the message")
        << u"say \"hi\""_s << 1 << u"a.js"_s
        << QStringList { u"JS message (a.js:1) : \"say \\\"hi\\\"\""_s };
    QTest::newRow("unknown source at line 0")
        << u"x"_s << 0 << u"undefined"_s
        << QStringList { u"JS message (undefined:0) : \"x\""_s, unknown };
    QTest::newRow("unknown source with a line")
        << u"x"_s << 3 << u"undefined"_s << QStringList { u"JS message (undefined:3) : \"x\""_s };
}

void TestWebPage::consoleMessagesBecomeWarnings()
{
    QFETCH(QString, message);
    QFETCH(int, line);
    QFETCH(QString, source);
    QFETCH(QStringList, warnings);
    ConsolePage page;
    // An announced message that doesn't arrive fails the test, so this loop checks that each
    // expected warning comes.
    for (const QString &warning : std::as_const(warnings))
        QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(warning));
    // Makes any further warning a failure. Messages announced with ignoreMessage() take
    // precedence, so the expected ones don't trip it.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    // The message has the level of an information, yet the rows expect it as a warning.
    page.javaScriptConsoleMessage(QWebEnginePage::InfoMessageLevel, message, line, source);
}

void TestWebPage::failureKindsGiveTheNetworkError_data()
{
    QTest::addColumn<QWebEngineLoadingInfo::ErrorDomain>("domain");
    QTest::addColumn<int>("code");
    QTest::addColumn<NetworkError>("networkError");

    QTest::newRow("connection refused") << QWebEngineLoadingInfo::ConnectionErrorDomain << -102
                                        << NetworkError(QNetworkReply::ConnectionRefusedError);
    QTest::newRow("host not found") << QWebEngineLoadingInfo::ConnectionErrorDomain << -105
                                    << NetworkError(QNetworkReply::HostNotFoundError);
    // A failing name server arrives in another domain than an unknown host, -806 against -105, and
    // both have to end as HostNotFoundError.
    QTest::newRow("name server failed") << QWebEngineLoadingInfo::DnsErrorDomain << -806
                                        << NetworkError(QNetworkReply::HostNotFoundError);
    QTest::newRow("certificate refused") << QWebEngineLoadingInfo::CertificateErrorDomain << -202
                                         << NetworkError(QNetworkReply::SslHandshakeFailedError);
    QTest::newRow("local resource missing") << QWebEngineLoadingInfo::InternalErrorDomain << -6
                                            << NetworkError(QNetworkReply::ContentNotFoundError);
    // The server did answer, so there is no network error to report and the result stays unset.
    QTest::newRow("HTTP status") << QWebEngineLoadingInfo::HttpStatusCodeDomain << 404
                                 << NetworkError();
    QTest::newRow("no domain") << QWebEngineLoadingInfo::NoErrorDomain << 0 << NetworkError();
}

void TestWebPage::failureKindsGiveTheNetworkError()
{
    QFETCH(QWebEngineLoadingInfo::ErrorDomain, domain);
    QFETCH(int, code);
    QFETCH(NetworkError, networkError);
    const NetworkError found = WebPage::networkError(domain, code);
    // Compared first, since the value may be read only when both sides are set.
    QCOMPARE(found.isSet(), networkError.isSet());
    if (networkError)
        QCOMPARE(found.value(), networkError.value());
}

// The URL and the text follow the latest failure, while the network error stays until another one
// replaces it or clearLastError() is called. After -102 for the first address and 404 for the
// second, lastError() has the second's URL and text together with ConnectionRefusedError.
void TestWebPage::networkErrorOutlivesALaterFailureOfAnotherKind()
{
    WebPage page;
    const QUrl first(u"http://a.example/"_s);
    const QUrl second(u"http://b.example/"_s);
    page.recordLoadError(first, u"refused"_s, QWebEngineLoadingInfo::ConnectionErrorDomain, -102);
    page.recordLoadError(second, u"not found"_s, QWebEngineLoadingInfo::HttpStatusCodeDomain, 404);
    QCOMPARE(page.lastError().url, second);
    QCOMPARE(page.lastError().errorString, u"not found"_s);
    QVERIFY(page.lastError().networkError);
    QCOMPARE(page.lastError().networkError.value(), QNetworkReply::ConnectionRefusedError);

    page.clearLastError();
    QVERIFY(page.lastError().url.isEmpty() && page.lastError().errorString.isEmpty());
    QVERIFY(!page.lastError().networkError);
    // The same 404 as before, now on a cleared record: it shows that the network error seen above
    // came from the earlier failure.
    page.recordLoadError(second, u"not found"_s, QWebEngineLoadingInfo::HttpStatusCodeDomain, 404);
    QCOMPARE(page.lastError().url, second);
    QVERIFY(!page.lastError().networkError);
}

void TestWebPage::failedLoadsAreRecorded_data()
{
    // "server" stands for the loopback server's address, "closed" for a port nobody listens on
    QTest::addColumn<QString>("address");
    QTest::addColumn<NetworkError>("networkError");

    QTest::newRow("nothing listening")
        << u"closed"_s << NetworkError(QNetworkReply::ConnectionRefusedError);
    // The top-level domain "invalid" is reserved, so no name server can resolve this host.
    QTest::newRow("host not found")
        << u"http://no-such-host.invalid/page"_s << NetworkError(QNetworkReply::HostNotFoundError);
    QTest::newRow("server says not found") << u"server"_s << NetworkError();
}

void TestWebPage::failedLoadsAreRecorded()
{
    QFETCH(QString, address);
    QFETCH(NetworkError, networkError);
    HttpTestServer server;
    QUrl url(address);
    if (address == u"server"_s) {
        url = server.url(u"/missing"_s);
    } else if (address == u"closed"_s) {
        // The engine refuses the well-known ports itself, before any connection.
        QTcpServer closed;
        // Without a port given, the system picks a free one. The server is destroyed at the end of
        // this block, after its port was read, so nothing listens there when the page loads.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        url = QUrl(u"http://127.0.0.1:%1/page"_s.arg(closed.serverPort()));
    }
    WebPage page;
    // Has to exist before load(), or a quick failure could be signalled unseen.
    QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
    page.load(url);
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(page.lastError().url, url);
    QVERIFY(!page.lastError().errorString.isEmpty());
    // The 404 row expects an error text but no network error, so whether one is set is compared
    // before its value.
    QCOMPARE(page.lastError().networkError.isSet(), networkError.isSet());
    if (networkError)
        QCOMPARE(page.lastError().networkError.value(), networkError.value());
}

QTEST_MAIN(TestWebPage)
#include "tst_WebPage.moc"
