#include <common/webservice/WebServiceStandIn.h>
#include <network/CookieJar.h>
#include <network/CookieStore.h>
#include <network/NetworkAccess.h>
#include <network/NetworkReply.h>
#include <network/ResourceFetcher.h>
#include <shared/GlobalSettings.h>

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Answers with the address it was asked for, so a body equal to the URL proves both that the
// fetcher was used and which text it was handed.
class EchoFetcher final : public ResourceFetcher
{
public:
    Result read(const QString &path) override { return { path.toUtf8(), "text/plain", 200 }; }
};

// Sends one request through a manager of its own thread and waits there for the answer.
void getInOwnThread(const QUrl &url)
{
    // The lambda copies the URL and creates the manager inside the new thread, because a QObject
    // belongs to the thread that constructs it. The reply is declared after the manager and is
    // therefore destroyed before it.
    std::unique_ptr<QThread> thread(QThread::create([url] {
        NetworkAccess access(nullptr, NetworkAccess::QtBackend);
        std::unique_ptr<QNetworkReply> reply(access.get(QNetworkRequest(url)));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }));
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 20000);
}

// Returns the Cookie header of the newest request the server recorded, which is empty when no
// cookie was sent. A timeout gives the marker text instead, so that it can't pass for "no cookie"
// in a comparison with an empty array.
QByteArray sentCookie(WebServiceStandIn &server, NetworkAccess &access, const QString &path,
    const QByteArray &authorization = QByteArray())
{
    QNetworkRequest request(server.url(path));
    // The default argument means a request with no Authorization header at all, not one with an
    // empty value.
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    std::unique_ptr<QNetworkReply> reply(access.get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!finished.wait(20000))
        return "<no answer>";
    return server.requests().constLast().header("Cookie");
}

// The cookie has Path=/, so what /set hands out also goes to /check, /a and /start on the same
// host.
StandInReply setsACookie()
{
    StandInReply reply;
    reply.headers.append({ QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/") });
    return reply;
}

} // namespace

class TestNetworkAccess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cookiesAreSharedAcrossThreads();
    void changedCredentialsDropTheCookies();
    void cookieHeaderForATransportOfItsOwn();
    void webUrlsServedLocallyWhenAFetcherIsSet();
    void applicationProxyFromTheSettings_data();
    void applicationProxyFromTheSettings();
    void sslErrorsStandUnlessTheUserIgnoresThem();
    void redirectsNeverCarryTheFirstRequestsCredentials_data();
    void redirectsNeverCarryTheFirstRequestsCredentials();

private:
    // Serves as HOME for the whole run and is deleted together with the test object.
    QTemporaryDir m_home;
};

// Qt Test runs this slot first, and a failure here keeps the others from running. HOME and the
// standard paths are moved before any slot touches the settings.
void TestNetworkAccess::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
}

void TestNetworkAccess::cookiesAreSharedAcrossThreads()
{
    WebServiceStandIn server;
    QVERIFY(server.isListening());
    server.reply({}, u"/set"_s, setsACookie());
    NetworkAccess::clearAllCookies();

    // The manager that receives the cookie is gone when this call returns, so a count of 1 shows
    // that the cookie lives in the shared store and not in the manager.
    getInOwnThread(server.url(u"/set"_s));
    QCOMPARE(NetworkAccess::sharedCookieStore()->count(), 1);

    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    QCOMPARE(sentCookie(server, access, u"/check"_s), QByteArray("session=abc"));
    // The same access object is used before and after the clearing. It sends session=abc first and
    // nothing afterwards, so a clear must also reach managers that already exist.
    NetworkAccess::clearAllCookies();
    QCOMPARE(NetworkAccess::sharedCookieStore()->count(), 0);
    QCOMPARE(sentCookie(server, access, u"/check"_s), QByteArray());
}

void TestNetworkAccess::changedCredentialsDropTheCookies()
{
    WebServiceStandIn server;
    QVERIFY(server.isListening());
    server.reply({}, u"/set"_s, setsACookie());
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    // Fetches /set and reports whether the store then holds exactly one cookie. Repeating it
    // replaces the cookie of the same name and path, so the count stays at 1.
    const auto setCookie = [&] {
        sentCookie(server, access, u"/set"_s);
        return NetworkAccess::sharedCookieStore()->count() == 1;
    };

    // The empty result expected next relies on no earlier slot having sent this same Authorization
    // value, since repeated credentials keep the cookies.
    QVERIFY(setCookie());
    // The process's first credentials, then the same again, then none: kept after the first.
    QCOMPARE(sentCookie(server, access, u"/a"_s, "Basic b25lOjE="), QByteArray());
    // The first credentials emptied the store, so the cookie has to be fetched again before the
    // cases that keep it.
    QVERIFY(setCookie());
    QCOMPARE(sentCookie(server, access, u"/a"_s, "Basic b25lOjE="), QByteArray("session=abc"));
    QCOMPARE(sentCookie(server, access, u"/a"_s), QByteArray("session=abc"));
    // Another account's credentials never carry the first account's cookies.
    QCOMPARE(sentCookie(server, access, u"/a"_s, "Basic dHdvOjI="), QByteArray());
    // The cookies are removed from the store, not just held back from the one request with other
    // credentials.
    QCOMPARE(NetworkAccess::sharedCookieStore()->count(), 0);
}

// Uses the jar through the static CookieJar functions alone, without sending a request, so the
// example addresses are never contacted.
void TestNetworkAccess::cookieHeaderForATransportOfItsOwn()
{
    NetworkAccess::clearAllCookies();
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    QNetworkCookieJar *jar = access.cookieJar();
    const QUrl url(u"https://www.example.org/api/x"_s);
    QCOMPARE(CookieJar::cookieHeaderForRequest(jar, url), QByteArray());
    // One string carries two Set-Cookie values parted by a line break. Both paths match /api/x,
    // and the cookie with the longer path comes first: b with /api, then a with /.
    CookieJar::saveCookiesFromResponse(jar, "a=1; Path=/\nb=2; Path=/api", url);
    QCOMPARE(CookieJar::cookieHeaderForRequest(jar, url), QByteArray("b=2; a=1"));
    QCOMPARE(CookieJar::cookieHeaderForRequest(jar, QUrl(u"https://other.example.org/"_s)),
        QByteArray());
    NetworkAccess::clearAllCookies();
}

void TestNetworkAccess::webUrlsServedLocallyWhenAFetcherIsSet()
{
    WebServiceStandIn server;
    QVERIFY(server.isListening());
    server.reply({}, u"/page"_s, StandInReply::ok("from the server"));
    EchoFetcher fetcher;
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    QSignalSpy requested(&access, &NetworkAccess::urlRequested);
    // The scheme is put in capitals before parsing, so the choice between fetcher and server is
    // tested for an address written that way.
    const QUrl url
        = QUrl::fromEncoded(server.url(u"/page"_s).toEncoded().replace("http:", "HTTP:"));
    const auto body = [&] {
        std::unique_ptr<QNetworkReply> reply(access.get(QNetworkRequest(url)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        return finished.wait(20000) ? reply->readAll() : QByteArray("<no answer>");
    };

    // The access is given a plain pointer. The fetcher is declared before it and so outlives it,
    // and passing null later brings back the normal transport.
    access.setHttpResourceFetcher(&fetcher);
    QCOMPARE(body(), url.toString().toUtf8());
    QVERIFY(server.requests().isEmpty());
    access.setHttpResourceFetcher(nullptr);
    QCOMPARE(body(), QByteArray("from the server"));
    // The signal comes once per request whoever answers: one for the fetcher and one for the
    // server.
    QCOMPARE(requested.count(), 2);
    QCOMPARE(requested.at(0).at(0).toUrl(), url);
}

void TestNetworkAccess::applicationProxyFromTheSettings_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QNetworkProxy>("proxy");
    // A NoProxy object has no host, user or password and port 0. Rows that expect it therefore
    // also demand that the other proxy settings are left out.
    const QNetworkProxy none(QNetworkProxy::NoProxy);
    QTest::newRow("http") << u"HttpProxy"_s
                          << QNetworkProxy(QNetworkProxy::HttpProxy, u"proxy.example.org"_s, 3128,
                                 u"user"_s, u"secret"_s);
    QTest::newRow("socks in small letters")
        << u"socks5proxy"_s
        << QNetworkProxy(
               QNetworkProxy::Socks5Proxy, u"proxy.example.org"_s, 3128, u"user"_s, u"secret"_s);
    QTest::newRow("none ignores the rest") << u"NoProxy"_s << none;
    QTest::newRow("unknown name") << u"Carrier pigeon"_s << none;
    QTest::newRow("empty") << QString() << none;
}

void TestNetworkAccess::applicationProxyFromTheSettings()
{
    QFETCH(QString, type);
    QFETCH(QNetworkProxy, proxy);
    Settings *settings = Settings::global();
    // Only the type differs between rows; server, port, user and password are filled in each time,
    // even where they must have no effect.
    settings->setValue(Settings::QuilleryWeb_ProxyType, type, Settings::SessionOnly);
    settings->setValue(
        Settings::QuilleryWeb_ProxyServer, u"proxy.example.org"_s, Settings::SessionOnly);
    settings->setValue(Settings::QuilleryWeb_ProxyPort, 3128, Settings::SessionOnly);
    settings->setValue(Settings::QuilleryWeb_ProxyUser, u"user"_s, Settings::SessionOnly);
    settings->setValue(Settings::QuilleryWeb_ProxyPassword, u"secret"_s, Settings::SessionOnly);
    NetworkAccess::updateApplicationProxy(settings);
    // The result is copied and the process-wide proxy reset before the first comparison, because a
    // failing QCOMPARE leaves the function and later slots would then send through the proxy.
    const QNetworkProxy applied = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    QCOMPARE(applied.type(), proxy.type());
    QCOMPARE(applied.hostName(), proxy.hostName());
    QCOMPARE(applied.port(), proxy.port());
    QCOMPARE(applied.user(), proxy.user());
    QCOMPARE(applied.password(), proxy.password());
}

void TestNetworkAccess::sslErrorsStandUnlessTheUserIgnoresThem()
{
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    std::unique_ptr<QNetworkReply> reply(
        access.get(QNetworkRequest(QUrl(u"https://127.0.0.1:1/"_s))));
    // The error list is built by hand and the connection is never waited for; the reply only
    // serves as the argument that the handler needs.
    const QList<QSslError> errors { QSslError(QSslError::SelfSignedCertificate) };
    Settings::global()->setValue(Settings::General_IgnoreSslErrors, false, Settings::SessionOnly);
    QVERIFY(!NetworkAccess::handleSslErrors(reply.get(), errors));
    Settings::global()->setValue(Settings::General_IgnoreSslErrors, true, Settings::SessionOnly);
    QVERIFY(NetworkAccess::handleSslErrors(reply.get(), errors));
    Settings::global()->remove(Settings::General_IgnoreSslErrors);
    reply->abort();
}

void TestNetworkAccess::redirectsNeverCarryTheFirstRequestsCredentials_data()
{
    QTest::addColumn<bool>("anotherHost");
    QTest::addColumn<int>("policy"); // -1: the caller asks for none
    QTest::newRow("another host") << true << -1;
    QTest::newRow("the same host") << false << -1;
    QTest::newRow("another host, marked manual")
        << true << int(QNetworkRequest::ManualRedirectPolicy);
    QTest::newRow("another host, the toolkit's following asked for")
        << true << int(QNetworkRequest::NoLessSafeRedirectPolicy);
}

// A request of the access point, whether its caller marked it or not: the redirect is followed,
// and the follow-up carries the cookies of its own host only.
void TestNetworkAccess::redirectsNeverCarryTheFirstRequestsCredentials()
{
    QFETCH(bool, anotherHost);
    QFETCH(int, policy);
    WebServiceStandIn first;
    WebServiceStandIn second;
    QVERIFY(first.isListening() && second.isListening());
    WebServiceStandIn &landingServer = anotherHost ? second : first;
    QUrl landing = landingServer.url(u"/landing"_s);
    // Cookies don't distinguish ports, so a second server on another port would still count as the
    // same host. The other name is what separates them.
    if (anotherHost)
        landing.setHost(u"localhost"_s);
    first.reply({}, u"/set"_s, setsACookie());
    first.reply({}, u"/start"_s, StandInReply::redirect(302, landing.toEncoded()));
    landingServer.reply({}, u"/landing"_s, StandInReply::ok("landed"));
    NetworkAccess::clearAllCookies();
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    sentCookie(first, access, u"/set"_s);
    QCOMPARE(NetworkAccess::sharedCookieStore()->count(), 1);

    QNetworkRequest request(first.url(u"/start"_s));
    request.setRawHeader("Authorization", "Basic bWU6aGFzaA==");
    // Differs from the jar's session=abc, so the checks can tell the caller's own cookie from the
    // stored one.
    request.setRawHeader("Cookie", "private=1");
    request.setRawHeader("X-Kept", "yes");
    // ManualRedirectPolicy has the value 0, so the comparison must include 0; only -1 leaves the
    // attribute unset.
    if (policy >= 0)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, policy);
    NetworkReply reply(access.get(request));
    QSignalSpy finished(&reply, &NetworkReply::finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(reply.reply()->readAll(), QByteArray("landed"));

    // When both hosts are the same, this server has also recorded /set and /start, so the landing
    // request is the last one.
    const RecordedRequest landed = landingServer.requests().constLast();
    QCOMPARE(landed.path, u"/landing"_s);
    QVERIFY(!landed.hasHeader("Authorization"));
    QVERIFY(!landed.header("Cookie").contains("private"));
    // The jar's cookies go to their own host only.
    QCOMPARE(landed.header("Cookie").contains("session=abc"), !anotherHost);
    // An ordinary header does travel along, which shows that the missing Authorization was dropped
    // by choice and not with all the headers.
    QCOMPARE(landed.header("X-Kept"), QByteArray("yes"));
    QCOMPARE(reply.redirectCount(), 1);
    NetworkAccess::clearAllCookies();
}

QTEST_GUILESS_MAIN(TestNetworkAccess)
#include "tst_NetworkAccess.moc"
