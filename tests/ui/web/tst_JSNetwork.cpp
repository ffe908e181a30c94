#include <ui/webScripts/JSNetwork.h>
#include <ui/webScripts/JSNetworkRequest.h>
#include <ui/webScripts/JSNetworkResponse.h>

#include <network/NetworkAccess.h>

#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>

#include <common/SandboxedTestMain.h>
#include <common/TestUtils.h>
#include <common/webservice/WebServiceStandIn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The cast gives the tests the typed setters of the request. It yields null when the network
// returns an object of another class.
JSNetworkRequest *createRequest(JSNetwork *network, const QString &url)
{
    return qobject_cast<JSNetworkRequest *>(network->createRequest(url));
}

// Sends the request and waits for its answer.
JSNetworkResponse *fetchFinished(JSNetwork *network, JSNetworkRequest *request)
{
    // A refused request makes fetch() return null, and the cast passes that on. A null result of
    // this helper therefore means either "refused" or "not finished within 10 seconds".
    auto *response = qobject_cast<JSNetworkResponse *>(network->fetch(request));
    if (!response)
        return nullptr;
    // A response may already be finished when fetch() returns. Its signal would then have gone out
    // before the spy was connected, and wait() would sit out its full time, so isFinished() is
    // asked first.
    QSignalSpy finished(response, &JSNetworkResponse::finished);
    if (!response->isFinished() && !finished.wait(10000))
        return nullptr;
    return response;
}

} // namespace

class TestJSNetwork : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void methodsAreSentAsGiven_data();
    void methodsAreSentAsGiven();
    void onlyWebAddressesAreKept_data();
    void onlyWebAddressesAreKept();
    void pageHeadersButNoCredentials();
    void headersThatWouldWriteTheirOwnLinesAreRefused_data();
    void headersThatWouldWriteTheirOwnLinesAreRefused();
    void responseIsRead();
    void redirectsAreFollowedWithoutTheFirstHostsCookies_data();
    void redirectsAreFollowedWithoutTheFirstHostsCookies();
    void bodyFilesLiveWithTheirResponse_data();
    void bodyFilesLiveWithTheirResponse();
    void oversizedBodiesAreDropped();
    void loggedAddressesCarryNoSecrets_data();
    void loggedAddressesCarryNoSecrets();
    void pendingRequestsEndWithTheNetwork();
    void onlyOwnRequestsAreSent();

private:
    WebServiceStandIn m_server;
};

// Qt Test calls this before each test function and before each row of a data-driven one, so a row
// never sees the requests of the row before it.
void TestJSNetwork::init()
{
    m_server.removeRoutes();
    m_server.clearRequests();
}

void TestJSNetwork::methodsAreSentAsGiven_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("GET") << u"GET"_s << true << QByteArray();
    // The escapes are the UTF-8 bytes of "name=Grüß": 9 characters, 11 bytes. setBody() takes
    // text, so this row shows that the text leaves as UTF-8.
    QTest::newRow("POST") << u"POST"_s << true << "name=Gr\xc3\xbc\xc3\x9f"_ba;
    QTest::newRow("PUT") << u"PUT"_s << true << "{\"a\":1}"_ba;
    QTest::newRow("DELETE") << u"DELETE"_s << true << QByteArray();
    // Method names are matched with their case: "get" is refused and not turned into "GET".
    QTest::newRow("lower case get") << u"get"_s << false << QByteArray();
    QTest::newRow("HEAD") << u"HEAD"_s << false << QByteArray();
    QTest::newRow("PATCH") << u"PATCH"_s << false << QByteArray();
}

void TestJSNetwork::methodsAreSentAsGiven()
{
    QFETCH(QString, method);
    QFETCH(bool, sent);
    QFETCH(QByteArray, body);
    // The empty method makes this one route answer GET, POST, PUT and DELETE alike; other tests
    // name the method they expect.
    m_server.reply({}, u"/thing"_s, StandInReply::ok("done"));
    NetworkAccess access;
    JSNetwork network(&access, nullptr);
    JSNetworkRequest *request = createRequest(&network, m_server.url(u"/thing"_s).toString());
    // A new request is a GET until setMethod() says otherwise.
    QCOMPARE(request->method(), u"GET"_s);
    request->setMethod(method);
    request->setBody(QString::fromUtf8(body));
    if (!body.isEmpty())
        request->setHeader(u"Content-Type"_s, u"text/plain; charset=utf-8"_s);
    if (!sent) {
        // The refusal shows at once as a null response. The wait then runs the event loop, without
        // which nothing could reach the server, so the empty record means that nothing was sent.
        QCOMPARE(network.fetch(request), nullptr);
        QTest::qWait(100);
        QVERIFY(m_server.requests().isEmpty());
        return;
    }
    JSNetworkResponse *response = fetchFinished(&network, request);
    QVERIFY(response);
    QCOMPARE(response->responseCode(), 200);
    QCOMPARE(m_server.requests().size(), 1);
    const RecordedRequest recorded = m_server.requests().constFirst();
    QCOMPARE(recorded.method, method.toLatin1());
    // In the GET and DELETE rows the body was set to an empty string, and the server must then
    // have received no bytes.
    QCOMPARE(recorded.body, body);
    if (!body.isEmpty())
        QCOMPARE(recorded.header("Content-Type"), "text/plain; charset=utf-8"_ba);
}

void TestJSNetwork::onlyWebAddressesAreKept_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("kept");
    QTest::newRow("http") << u"http://example.org/paper.pdf"_s << true;
    QTest::newRow("https") << u"https://example.org/paper.pdf"_s << true;
    QTest::newRow("ftp") << u"ftp://example.org/paper.pdf"_s << false;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    // This address has no scheme at all and is refused just like one with a scheme other than http
    // or https.
    QTest::newRow("relative") << u"papers/paper.pdf"_s << false;
    QTest::newRow("script") << u"javascript:alert(1)"_s << false;
    QTest::newRow("data") << u"data:text/html,hello"_s << false;
}

void TestJSNetwork::onlyWebAddressesAreKept()
{
    QFETCH(QString, url);
    QFETCH(bool, kept);
    // No NetworkAccess is needed, because the test creates a request and sets addresses but never
    // fetches.
    JSNetwork network(nullptr, nullptr);
    JSNetworkRequest *request = createRequest(&network, url);
    // An address given at creation passes the same check as one given to setUrl(): a refused one
    // leaves the new request with an empty address.
    QCOMPARE(request->url(), kept ? url : QString());
    // A refused address leaves an earlier one in place.
    request->setUrl(u"https://example.org/first"_s);
    request->setUrl(url);
    QCOMPARE(request->url(), kept ? url : u"https://example.org/first"_s);
}

void TestJSNetwork::pageHeadersButNoCredentials()
{
    m_server.reply("GET", u"/headers"_s, StandInReply::ok("ok"));
    NetworkAccess access;
    JSNetwork network(&access, nullptr);
    JSNetworkRequest *request = createRequest(&network, m_server.url(u"/headers"_s).toString());
    request->setHeader(u"X-Paper"_s, u"first"_s);
    request->setHeader(u"X-Paper"_s, u"second"_s);
    request->setHeader(u"x-paper"_s, u"lower"_s);
    request->setHeader(u"Accept"_s, u"application/pdf"_s);
    request->setHeader(u"Cookie"_s, u"session=stolen"_s);
    request->setHeader(u"authorization"_s, u"Bearer stolen"_s);
    request->setHeader(u"Authorization"_s, u"Basic c3RvbGVu"_s);
    // The page still sees what it set: names differing in case are two entries.
    QCOMPARE(request->headers().size(), 6);
    QCOMPARE(request->headers().value(u"X-Paper"_s), u"second"_s);
    QVERIFY(fetchFinished(&network, request));

    const RecordedRequest recorded = m_server.requests().constFirst();
    QCOMPARE(recorded.header("Accept"), "application/pdf"_ba);
    // HTTP header names ignore case, so "X-Paper" and "x-paper" are one header once sent. Which of
    // the two values wins is left open here, but the overwritten "first" must not appear.
    QVERIFY(recorded.header("X-Paper") == "second" || recorded.header("X-Paper") == "lower");
    QVERIFY(!recorded.hasHeader("Authorization"));
    // Cookies kept by the network layer may go out under this name, so only the page's own value
    // is ruled out. The Authorization header, by contrast, must be missing altogether.
    QVERIFY(!recorded.header("Cookie").contains("stolen"));
}

// A name must be a plain token such as "X-Paper_1.v2" and must not be one of the credential
// headers in any mix of case. The rule for values is wider and shuts out only line breaks and NUL
// among the cases listed.
void TestJSNetwork::headersThatWouldWriteTheirOwnLinesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("sent");
    // Every refused case carries "stolen": nothing of it may reach the server.
    QTest::newRow("token") << u"X-Paper_1.v2"_s << u"kept"_s << true;
    // Tabs and letters such as "ü" are allowed in a value, which goes out as UTF-8. The same kind
    // of letter in a name is refused, as the "non-ASCII name" row shows.
    QTest::newRow("tab and non-ASCII in the value") << u"X-Paper"_s << u"Grüß\tkept"_s << true;
    QTest::newRow("Cookie") << u"Cookie"_s << u"stolen=1"_s << false;
    QTest::newRow("mixed case") << u"aUtHoRiZaTiOn"_s << u"Basic stolen"_s << false;
    // With its blanks the name no longer equals "Cookie" in a plain comparison, yet the header
    // must still be dropped.
    QTest::newRow("padded") << u" Cookie "_s << u"stolen=1"_s << false;
    QTest::newRow("tab after the name") << u"Authorization\t"_s << u"Basic stolen"_s << false;
    QTest::newRow("colon in the name") << u"Cookie:session"_s << u"stolen"_s << false;
    QTest::newRow("a whole line as the name") << u"X-A: stolen"_s << u"b"_s << false;
    QTest::newRow("blank inside the name") << u"X Paper"_s << u"stolen"_s << false;
    QTest::newRow("parenthesis") << u"X-Paper(1)"_s << u"stolen"_s << false;
    QTest::newRow("non-ASCII name") << u"X-Päper"_s << u"stolen"_s << false;
    QTest::newRow("line break in the name") << u"X-A\r\nCookie"_s << u"stolen"_s << false;
    QTest::newRow("empty name") << QString() << u"stolen"_s << false;
    QTest::newRow("CR LF in the value")
        << u"X-Paper"_s << u"a\r\nAuthorization: Basic stolen"_s << false;
    QTest::newRow("LF in the value") << u"X-Paper"_s << u"a\nCookie: stolen=1"_s << false;
    QTest::newRow("CR in the value") << u"X-Paper"_s << u"a\rCookie: stolen=1"_s << false;
    // The _s literal knows its length, so the string keeps all 8 characters, with the NUL in the
    // middle, and does not end at "a".
    QTest::newRow("NUL in the value") << u"X-Paper"_s << u"a\0stolen"_s << false;
    // Written out unchanged, the blank line would end the request and the rest would read as a
    // second one for /stolen. The test therefore counts the requests and checks the path of the
    // first.
    QTest::newRow("second request in the value")
        << u"X-Paper"_s << u"a\r\n\r\nGET /stolen HTTP/1.1\r\nHost: x"_s << false;
}

void TestJSNetwork::headersThatWouldWriteTheirOwnLinesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, sent);
    m_server.reply("GET", u"/headers"_s, StandInReply::ok("ok"));
    NetworkAccess access;
    JSNetwork network(&access, nullptr);
    JSNetworkRequest *request = createRequest(&network, m_server.url(u"/headers"_s).toString());
    request->setHeader(name, value);
    // A refused header does not stop the request: setHeader() drops the header, and the fetch must
    // still succeed without it.
    QVERIFY(fetchFinished(&network, request));
    QTest::qWait(50); // a smuggled second request would arrive now

    QCOMPARE(m_server.requests().size(), 1);
    const RecordedRequest recorded = m_server.requests().constFirst();
    QCOMPARE(recorded.path, u"/headers"_s);
    if (sent) {
        QCOMPARE(recorded.header(name.toUtf8()), value.toUtf8());
        return;
    }
    // All headers are searched, not just the one that was set, because text after a line break
    // would turn up under a different name, such as "Cookie" for the value "a\nCookie: stolen=1".
    for (const auto &header : recorded.headers) {
        QVERIFY2(!header.first.contains("stolen") && !header.second.contains("stolen"),
            (header.first + ": " + header.second).constData());
    }
    QVERIFY(!recorded.hasHeader("Authorization"));
}

void TestJSNetwork::responseIsRead()
{
    // The _ba literal keeps the NUL, so the body has 8 bytes. The 404 shows that an error status
    // still yields a response with a readable body and headers.
    StandInReply answer = StandInReply::withStatus(404, "not\0here"_ba);
    answer.headers = { { "Content-Type", "text/plain" }, { "X-Name", "Gr\xc3\xbc\xc3\x9f" } };
    m_server.reply("GET", u"/missing"_s, answer);
    m_server.reply("GET", u"/second"_s, StandInReply::ok("second"));
    NetworkAccess access;
    JSNetwork network(&access, nullptr);
    // There is no current response before the first fetch. Later checks show that it moves on to
    // the newest one.
    QCOMPARE(network.currentResponse(), nullptr);
    JSNetworkRequest *request = createRequest(&network, m_server.url(u"/missing"_s).toString());
    JSNetworkResponse *response = fetchFinished(&network, request);
    QVERIFY(response);
    QCOMPARE(network.currentResponse(), response);
    QCOMPARE(response->request(), request);
    QCOMPARE(response->responseCode(), 404);
    QCOMPARE(response->body(), "not\0here"_ba);
    // The text form ends at the NUL, while body() above returns all 8 bytes. Binary content
    // therefore has to be read through body().
    QCOMPARE(response->bodyString(), u"not"_s);
    QVERIFY(response->headers().contains(u"X-Name"_s));
    QVERIFY(response->headers().contains(u"Content-Type"_s));
    // The raw header bytes are read as UTF-8. A header the answer lacks gives an empty string, as
    // the next check shows.
    QCOMPARE(response->headerValue(u"X-Name"_s), u"Grüß"_s);
    QCOMPARE(response->headerValue(u"X-Absent"_s), QString());
    // The request never asked for its body to be saved, so there is no file to point to.
    QCOMPARE(response->bodyFileUrl(), QString());

    JSNetworkResponse *second
        = fetchFinished(&network, createRequest(&network, m_server.url(u"/second"_s).toString()));
    QCOMPARE(network.currentResponse(), second);

    // Nobody answers at this port: the response finishes with status 0.
    JSNetworkResponse *unreachable
        = fetchFinished(&network, createRequest(&network, u"http://127.0.0.1:1/"_s));
    QVERIFY(unreachable);
    QCOMPARE(unreachable->responseCode(), 0);
}

void TestJSNetwork::redirectsAreFollowedWithoutTheFirstHostsCookies_data()
{
    QTest::addColumn<bool>("anotherHost");
    QTest::newRow("the same host") << false;
    QTest::newRow("another host") << true;
}

void TestJSNetwork::redirectsAreFollowedWithoutTheFirstHostsCookies()
{
    QFETCH(bool, anotherHost);
    WebServiceStandIn second;
    QVERIFY(second.isListening());
    // In the "same host" row this is m_server itself, and the second server stays idle.
    WebServiceStandIn &landingServer = anotherHost ? second : m_server;
    QUrl landing = landingServer.url(u"/landing"_s);
    // Cookies belong to a host name and not to a port, so a server that differs only in its port
    // would still receive the cookie. Addressing it as "localhost" makes it another host.
    if (anotherHost)
        landing.setHost(u"localhost"_s);
    StandInReply setsACookie = StandInReply::ok("set");
    setsACookie.headers.append({ QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/") });
    m_server.reply("GET", u"/set"_s, setsACookie);
    StandInReply moved = StandInReply::redirect(302, landing.toEncoded());
    // The redirect carries a body of its own, so the later check for "landed" proves that the
    // response holds only the final answer.
    moved.body = "moved";
    m_server.reply("GET", u"/start"_s, moved);
    landingServer.reply("GET", u"/landing"_s, StandInReply::ok("landed"));
    // The cookies are cleared through a static call and are not tied to the NetworkAccess below.
    // They are emptied before the test, so that none is left from earlier, and after it, so that
    // none is passed on.
    NetworkAccess::clearAllCookies();
    NetworkAccess access;
    JSNetwork network(&access, nullptr);
    // This first fetch plants the cookie for the host of m_server. Without it the "another host"
    // row would pass for want of any cookie to leak.
    QVERIFY(fetchFinished(&network, createRequest(&network, m_server.url(u"/set"_s).toString())));

    JSNetworkResponse *response
        = fetchFinished(&network, createRequest(&network, m_server.url(u"/start"_s).toString()));
    QVERIFY(response);
    QCOMPARE(response->responseCode(), 200);
    QCOMPARE(response->body(), "landed"_ba);
    // The landing request is the last one recorded. In the "same host" row the server has also
    // seen /set and /start before it; in the other row it saw /landing alone.
    const RecordedRequest landed = landingServer.requests().constLast();
    QCOMPARE(landed.path, u"/landing"_s);
    // The expectation flips with the row: the cookie must follow a redirect within the host and
    // must be missing on another host.
    QCOMPARE(landed.header("Cookie").contains("session=abc"), !anotherHost);
    NetworkAccess::clearAllCookies();
}

// The rows differ only in the body they serve, and the expected file suffix follows from it. The
// PDF row contains a NUL and a 0xFF byte, which a detour through text would damage.
void TestJSNetwork::bodyFilesLiveWithTheirResponse_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("PDF") << "%PDF-1.4\n\x00\xff binary %%EOF"_ba << u".pdf"_s;
    QTest::newRow("HTML") << "<!doctype HTML><p>landing page</p>"_ba << u".html"_s;
    QTest::newRow("other") << "just text"_ba << QString();
}

void TestJSNetwork::bodyFilesLiveWithTheirResponse()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, suffix);
    m_server.reply("GET", u"/body"_s, StandInReply::ok(body));
    NetworkAccess access;
    // The network is created on the heap because the test deletes it halfway and then looks at
    // what is left on disk.
    auto *network = new JSNetwork(&access, nullptr);
    network->setTempFileTemplate(u"quillery-paper-finder-XXXXXX"_s);
    JSNetworkRequest *request = createRequest(network, m_server.url(u"/body"_s).toString());
    request->setSaveToFile(true);
    QPointer<JSNetworkResponse> response = fetchFinished(network, request);
    QVERIFY(response);

    const QString path = response->bodyFile();
    const QFileInfo file(path);
    QVERIFY(file.isFile());
    QCOMPARE(response->bodyFileUrl(), QUrl::fromLocalFile(path).toString());
    QVERIFY(file.fileName().startsWith(u"quillery-paper-finder-"_s));
    QVERIFY(!file.fileName().contains(u"XXXXXX"_s));
    QCOMPARE(file.fileName().endsWith(suffix), true);
    // Any name ends with an empty suffix, so for the "other" row the check above proves nothing.
    // This one makes sure that the name has no suffix at all.
    if (suffix.isEmpty())
        QVERIFY(!file.fileName().contains(u'.'));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), body);
    // Closed before the response is deleted, since some platforms refuse to remove a file that is
    // still open.
    saved.close();
    // The files sit in a folder of the network's own that only the user may enter.
    const QFileInfo folder(file.absolutePath());
    QVERIFY(folder.absoluteFilePath() != QFileInfo(QDir::tempPath()).absoluteFilePath());
    // The mask picks out the bits that must be off. A folder with mode 0700 leaves nothing and
    // passes, while 0755 leaves all three bits and fails.
    QCOMPARE(folder.permissions() & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup),
        QFile::Permissions());

    // A second saved body, freed with the network, goes too, and so does the folder.
    JSNetworkRequest *again = createRequest(network, m_server.url(u"/body"_s).toString());
    again->setSaveToFile(true);
    const QString secondPath = fetchFinished(network, again)->bodyFile();
    QVERIFY(secondPath != path);
    // Deleting one response removes its own file only. The second file and the shared folder last
    // until the network itself is deleted, which is why the checks follow this order.
    delete response;
    QVERIFY(!QFile::exists(path));
    QVERIFY(QFile::exists(secondPath));
    delete network;
    QVERIFY(!QFile::exists(secondPath));
    QVERIFY(!QFileInfo::exists(folder.absoluteFilePath()));
}

void TestJSNetwork::oversizedBodiesAreDropped()
{
    // The answer has 307200 bytes against a limit of 102400, so the limit is crossed while the
    // body is still arriving.
    m_server.reply("GET", u"/large"_s, StandInReply::streamed(300 * 1024, "application/pdf"));
    NetworkAccess access;
    JSNetwork network(&access, nullptr);
    network.setMaximumBodySize(100 * 1024);
    JSNetworkRequest *request = createRequest(&network, m_server.url(u"/large"_s).toString());
    // Saving is switched on so that the test can also show that no file is offered for a body that
    // was cut off.
    request->setSaveToFile(true);
    JSNetworkResponse *response = fetchFinished(&network, request);
    QVERIFY(response);
    QVERIFY(response->bodyTooLarge());
    // The page must not take the emptied body for a good answer.
    QCOMPARE(response->responseCode(), 0);
    QVERIFY(response->body().isEmpty());
    QVERIFY(response->bodyFile().isEmpty());
}

// A transfer can end normally or be cut off at the size limit, and the address must be logged
// without its secrets in both cases.
void TestJSNetwork::loggedAddressesCarryNoSecrets_data()
{
    QTest::addColumn<bool>("oversized");
    QTest::newRow("finished") << false;
    QTest::newRow("over the size limit") << true;
}

void TestJSNetwork::loggedAddressesCarryNoSecrets()
{
    QFETCH(bool, oversized);
    m_server.reply("GET", u"/logged"_s,
        oversized ? StandInReply::streamed(300 * 1024, "application/pdf") : StandInReply::ok("ok"));
    QTemporaryDir logFolder;
    QVERIFY(logFolder.isValid());
    const QString logPath = logFolder.filePath(u"log"_s);
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    const QString previousPath = log->logFilePath();
    // The log is closed before its path changes, so that the messages of this test go to the new
    // file. It is closed again further down before that file is read.
    log->close();
    log->setLogFilePath(logPath);

    NetworkAccess access;
    JSNetwork network(&access, nullptr);
    network.setMaximumBodySize(100 * 1024);
    QUrl url = m_server.url(u"/logged?access_token=t0k3n-9f2e#frag-77c1"_s);
    url.setUserInfo(u"reader:pw-5be0a"_s);
    QVERIFY(fetchFinished(&network, createRequest(&network, url.toString())));

    log->close();
    const QString logged
        = QString::fromUtf8(TestUtils::readFile(FileDebugLog::mostRecentLogPath(logPath)));
    // The old path is put back before the checks, because a failing QVERIFY2 returns at once and
    // would leave the log pointing into a folder that is deleted with this test.
    log->setLogFilePath(previousPath);
    // The path itself must appear in the log. Otherwise the checks below would also pass on an
    // empty log or one that never mentions the request.
    QVERIFY2(logged.contains(u"/logged"_s), qPrintable(logged));
    QVERIFY2(!logged.contains(u"t0k3n-9f2e"_s), qPrintable(logged));
    QVERIFY2(!logged.contains(u"pw-5be0a"_s), qPrintable(logged));
    QVERIFY2(!logged.contains(u"reader"_s), qPrintable(logged));
}

void TestJSNetwork::pendingRequestsEndWithTheNetwork()
{
    m_server.reply("GET", u"/silent"_s, StandInReply::failing(StandInReply::Fault::NoAnswer));
    NetworkAccess access;
    auto *network = new JSNetwork(&access, nullptr);
    JSNetworkRequest *request = createRequest(network, m_server.url(u"/silent"_s).toString());
    request->setSaveToFile(true);
    QPointer<QObject> response = network->fetch(request);
    QVERIFY(response);
    // Waiting until the server has seen the request makes sure that the transfer is under way when
    // the network is deleted, and not merely queued.
    QTRY_COMPARE(m_server.requests().size(), 1);
    // The folder's path has to be read now, since the network is gone when the check needs it.
    const QString folder = network->bodyFileFolder();
    delete network;
    // The QPointer turns null when its object is destroyed, which shows that the response goes
    // with its network.
    QVERIFY(response.isNull());
    QVERIFY(!QFileInfo::exists(folder));
    // The aborted transfer reports nothing to a response that is gone.
    QTest::qWait(50);
}

void TestJSNetwork::onlyOwnRequestsAreSent()
{
    m_server.reply("GET", u"/own"_s, StandInReply::ok("ok"));
    NetworkAccess access;
    JSNetwork network(&access, nullptr);
    // Both networks share one NetworkAccess, so the only thing wrong with the foreign request is
    // the network that created it.
    JSNetwork other(&access, nullptr);
    JSNetworkRequest *foreign = createRequest(&other, m_server.url(u"/own"_s).toString());
    QCOMPARE(network.fetch(foreign), nullptr);
    // fetch() accepts any QObject, so an object that is no request at all must be turned away with
    // null, as must a null pointer.
    QCOMPARE(network.fetch(&network), nullptr);
    QCOMPARE(network.fetch(nullptr), nullptr);
    QTest::qWait(50);
    QVERIFY(m_server.requests().isEmpty());
}

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included at the end of
// that same file, after the class definition.
QUILLERY_SANDBOXED_TEST_MAIN(TestJSNetwork)
#include "tst_JSNetwork.moc"
