/*
 * Checks, without any network traffic, how an error code, an HTTP status and an error text are
 * turned into a class of error and a sentence for the user. Each row of the data function holds
 * the three inputs and the expected results, and one test function builds a NetworkError from them
 * and compares every answer.
 */
#include <network/HttpStatus.h>
#include <network/NetworkError.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Expected for errors without an HTTP status that match neither the SSL nor the proxy rule. The
// comparison is exact, so a change of wording in adviceMessage() has to be repeated here.
const QString connectAdvice
    = u"Unable to connect to Quillery. Please check your network connection."_s;
// Expected whether the proxy is recognised by the error code or by the error text.
const QString proxyAdvice = u"Unable to reach Quillery's services through your proxy server. "
                            "Please check your connection settings."_s;

} // namespace

class TestNetworkError : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void classesAndAdvice_data();
    void classesAndAdvice();
};

void TestNetworkError::classesAndAdvice_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QNetworkReply::NetworkError>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<HttpStatus::ErrorClasses>("classes");
    // In these rows an error with status 0 is a connection error, while one that came with an HTTP
    // status is not, although isError() is true for both.
    QTest::addColumn<bool>("connectionError");
    QTest::addColumn<bool>("isError");
    QTest::addColumn<QString>("advice");
    using C = HttpStatus::ErrorClasses;
    QTest::newRow("none") << 0 << QNetworkReply::NoError << QString() << C() << false << false
                          << u"No error occurred"_s;
    QTest::newRow("cancelled") << 0 << QNetworkReply::OperationCanceledError << QString() << C()
                               << true << true << connectAdvice;
    // The SSL code has its own advice, which must win over the general connection advice.
    QTest::newRow("ssl") << 0 << QNetworkReply::SslHandshakeFailedError << QString() << C() << true
                         << true
                         << u"Unable to establish a secure connection to Quillery's services."_s;
    QTest::newRow("proxy code") << 0 << QNetworkReply::ProxyAuthenticationRequiredError << QString()
                                << C() << true << true << proxyAdvice;
    // The code says nothing about a proxy here; the word "Proxy" in the text decides. The match is
    // case-sensitive, as the next row shows.
    QTest::newRow("proxy text") << 0 << QNetworkReply::UnknownNetworkError
                                << u"Proxy refused the tunnel"_s << C() << true << true
                                << proxyAdvice;
    QTest::newRow("proxy in small letters is not the proxy")
        << 0 << QNetworkReply::UnknownNetworkError << u"proxy refused the tunnel"_s << C() << true
        << true << connectAdvice;
    QTest::newRow("200") << 200 << QNetworkReply::NoError << QString() << C(HttpStatus::Success)
                         << false << false << u"No error occurred"_s;
    QTest::newRow("302") << 302 << QNetworkReply::NoError << QString() << C(HttpStatus::Redirection)
                         << false << false << u"No error occurred"_s;
    QTest::newRow("404") << 404 << QNetworkReply::ContentNotFoundError << QString()
                         << C(HttpStatus::ClientError) << false << true
                         << u"There was a problem with this request"_s;
    QTest::newRow("500") << 500 << QNetworkReply::InternalServerError << QString()
                         << C(HttpStatus::ServerError) << false << true
                         << u"The server had a problem handling this request. Please try again "
                            "later."_s;
    // 503 carries two flags. It stays a server error for isApiServerError(), but its advice speaks
    // of a temporary problem, so that case must win over the general one for 5xx.
    QTest::newRow("503") << 503 << QNetworkReply::ServiceUnavailableError << QString()
                         << (HttpStatus::ServerError | HttpStatus::ServiceUnavailable) << false
                         << true
                         << u"The server had a temporary problem handling this request. Please "
                            "try again later."_s;
    // 599 is the last status of the server class. The rows for 600 and 199 lie just outside the
    // known ranges and get no class.
    QTest::newRow("599") << 599 << QNetworkReply::UnknownServerError << QString()
                         << C(HttpStatus::ServerError) << false << true
                         << u"The server had a problem handling this request. Please try again "
                            "later."_s;
    QTest::newRow("600") << 600 << QNetworkReply::NoError << QString() << C() << false << false
                         << u"No error occurred"_s;
    QTest::newRow("199") << 199 << QNetworkReply::NoError << QString() << C() << false << false
                         << u"No error occurred"_s;
}

void TestNetworkError::classesAndAdvice()
{
    QFETCH(int, status);
    QFETCH(QNetworkReply::NetworkError, code);
    QFETCH(QString, text);
    QFETCH(HttpStatus::ErrorClasses, classes);
    QFETCH(bool, connectionError);
    QFETCH(bool, isError);
    QFETCH(QString, advice);
    // The constructor takes the code before the status, the reverse of the column order.
    const NetworkError error(code, status, text);
    QCOMPARE(HttpStatus::errorClasses(status), classes);
    QCOMPARE(error.isConnectionError(), connectionError);
    // Derived from the expected flags instead of a column of its own: 404 gives true here and
    // false for the server check, and 503 the reverse.
    QCOMPARE(error.isApiClientError(), classes.testFlag(HttpStatus::ClientError));
    QCOMPARE(error.isApiServerError(), classes.testFlag(HttpStatus::ServerError));
    QCOMPARE(error.isError(), isError);
    QCOMPARE(error.adviceMessage(), advice);
}

QTEST_GUILESS_MAIN(TestNetworkError)
#include "tst_NetworkError.moc"
