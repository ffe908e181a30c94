#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Fetched
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
};

Fetched fetch(QNetworkAccessManager *manager, const QNetworkRequest &request,
    const QByteArray &verb = "GET", const QByteArray &body = {})
{
    std::unique_ptr<QNetworkReply> reply(manager->sendCustomRequest(request, verb, body));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!finished.wait(20000))
        return { QNetworkReply::UnknownNetworkError, -1, {} };
    return { reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
        reply->readAll() };
}

// Reads on the test's thread, blocking it, until the server closes the connection or nothing
// more comes within quietMs.
QByteArray readUntilQuiet(QTcpSocket *socket, int quietMs)
{
    QByteArray bytes;
    while (socket->state() == QAbstractSocket::ConnectedState && socket->waitForReadyRead(quietMs))
        bytes += socket->readAll();
    return bytes + socket->readAll();
}

QByteArray longBody()
{
    QByteArray body;
    for (int i = 0; body.size() < 4000; ++i)
        body += QByteArray::number(i) + ' ';
    return body;
}

} // namespace

class TestWebServiceStandIn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clientSeesTheReply_data();
    void clientSeesTheReply();
    void bytesOnTheWire_data();
    void bytesOnTheWire();
    void redirectChainIsFollowed_data();
    void redirectChainIsFollowed();
    void newestMatchingRouteAnswers_data();
    void newestMatchingRouteAnswers();
    void pipelinedRequestsAnsweredInOrder();
    void keptAliveConnectionServesSeveralRequests();
    void recordsEachRequestAsSent();
    void delaysAreKept_data();
    void delaysAreKept();
    void tlsWithTheTestAuthority();
};

void TestWebServiceStandIn::clientSeesTheReply_data()
{
    QTest::addColumn<StandInReply>("reply");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    StandInReply cut = StandInReply::ok(longBody());
    cut.cutAfter = 100;
    StandInReply longer = StandInReply::ok("ten bytes!");
    longer.declaredLength = 2000;
    StandInReply trickled = StandInReply::ok(longBody().left(200));
    trickled.trickleBytes = 40;
    trickled.trickleIntervalMs = 10;

    QTest::newRow("answer") << StandInReply::ok("hello", "text/plain")
                            << int(QNetworkReply::NoError) << 200 << QByteArray("hello");
    QTest::newRow("server error") << StandInReply::withStatus(500, "broken")
                                  << int(QNetworkReply::InternalServerError) << 500
                                  << QByteArray("broken");
    QTest::newRow("unavailable") << StandInReply::withStatus(503)
                                 << int(QNetworkReply::ServiceUnavailableError) << 503
                                 << QByteArray();
    QTest::newRow("trickled body")
        << trickled << int(QNetworkReply::NoError) << 200 << longBody().left(200);
    const qint64 streamedSize = 3 * StandInReply::streamBlockSize + 123;
    QTest::newRow("streamed body")
        << StandInReply::streamed(streamedSize) << int(QNetworkReply::NoError) << 200
        << StandInReply::streamedBody(streamedSize);
    QTest::newRow("streamed, empty")
        << StandInReply::streamed(0) << int(QNetworkReply::NoError) << 200 << QByteArray();
    QTest::newRow("body cut short")
        << cut << int(QNetworkReply::RemoteHostClosedError) << 200 << longBody().left(100);
    QTest::newRow("Content-Length longer than the body")
        << longer << int(QNetworkReply::RemoteHostClosedError) << 200 << QByteArray("ten bytes!");
    QTest::newRow("connection dropped")
        << StandInReply::failing(StandInReply::Fault::Drop)
        << int(QNetworkReply::RemoteHostClosedError) << 0 << QByteArray();
}

void TestWebServiceStandIn::clientSeesTheReply()
{
    QFETCH(StandInReply, reply);
    QFETCH(int, error);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    WebServiceStandIn service;
    QVERIFY(service.isListening());
    service.reply("GET", u"/thing"_s, reply);
    QNetworkAccessManager manager;
    const Fetched fetched = fetch(&manager, QNetworkRequest(service.url(u"/thing"_s)));
    QCOMPARE(int(fetched.error), error);
    QCOMPARE(fetched.status, status);
    // A broken transfer may leave part of what arrived unread by the client.
    if (error == int(QNetworkReply::NoError))
        QCOMPARE(fetched.body, body);
    else
        QVERIFY(body.startsWith(fetched.body));
    QVERIFY(!service.requests().isEmpty());
}

void TestWebServiceStandIn::bytesOnTheWire_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<StandInReply>("reply");
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<bool>("closed");

    const QByteArray get = "GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    StandInReply lying = StandInReply::ok("short");
    lying.declaredLength = 20;
    StandInReply cut = StandInReply::ok("0123456789");
    cut.cutAfter = 5;
    StandInReply closing = StandInReply::ok("bye");
    closing.closeConnection = true;
    StandInReply headers = StandInReply::withStatus(204);
    headers.headers = { { "X-B", "2" }, { "X-A", "1" } };

    QTest::newRow("kept alive") << get << StandInReply::ok("hi", "text/plain")
                                << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                              "Content-Length: 2\r\n\r\nhi")
                                << false;
    QTest::newRow("headers in order, no length for 204")
        << get << headers << QByteArray("HTTP/1.1 204 No Content\r\nX-B: 2\r\nX-A: 1\r\n\r\n")
        << false;
    QTest::newRow("HEAD gets the length, not the body")
        << QByteArray("HEAD /x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") << StandInReply::ok("hello")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n") << false;
    QTest::newRow("lying Content-Length")
        << get << lying
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 20\r\nConnection: close\r\n\r\nshort")
        << true;
    QTest::newRow("cut body")
        << get << cut
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n01234")
        << true;
    QTest::newRow("server closes")
        << get << closing
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\nbye")
        << true;
    QTest::newRow("client asks to close")
        << QByteArray("GET /x HTTP/1.1\r\nConnection: close\r\n\r\n") << StandInReply::ok("bye")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\nbye")
        << true;
    QTest::newRow("HTTP/1.0 closes")
        << QByteArray("GET /x HTTP/1.0\r\n\r\n") << StandInReply::ok("old")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n"
                      "Connection: close\r\n\r\nold")
        << true;
    QTest::newRow("dropped") << get << StandInReply::failing(StandInReply::Fault::Drop)
                             << QByteArray() << true;
    QTest::newRow("never answered")
        << get << StandInReply::failing(StandInReply::Fault::NoAnswer) << QByteArray() << false;
}

// Read by a plain socket that blocks the test's thread: the stand-in answers from its own.
void TestWebServiceStandIn::bytesOnTheWire()
{
    QFETCH(QByteArray, request);
    QFETCH(StandInReply, reply);
    QFETCH(QByteArray, received);
    QFETCH(bool, closed);

    WebServiceStandIn service;
    service.reply({}, u"/x"_s, reply);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, service.port());
    QVERIFY(socket.waitForConnected(10000));
    socket.write(request);
    QVERIFY(socket.waitForBytesWritten(10000));
    QCOMPARE(readUntilQuiet(&socket, 1000), received);
    QCOMPARE(socket.state() != QAbstractSocket::ConnectedState, closed);
    QTRY_COMPARE(service.closedConnectionCount(), closed ? 1 : 0);
}

void TestWebServiceStandIn::redirectChainIsFollowed_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("hops");
    QTest::newRow("301, one hop") << 301 << 1;
    QTest::newRow("302, five hops") << 302 << 5;
    QTest::newRow("307, six hops") << 307 << 6;
}

// Followed by hand: the client's own redirect handling may send a request more than once.
void TestWebServiceStandIn::redirectChainIsFollowed()
{
    QFETCH(int, status);
    QFETCH(int, hops);

    WebServiceStandIn service;
    service.redirectChain(u"/start"_s, hops, status, u"/end"_s);
    service.reply("GET", u"/end"_s, StandInReply::ok("arrived"));
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QUrl next = service.url(u"/start"_s);
    QStringList visited;
    for (int hop = 0; hop <= hops; ++hop) {
        QNetworkRequest request(next);
        std::unique_ptr<QNetworkReply> reply(manager.get(request));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(20000));
        visited.append(next.path());
        const int answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (hop < hops) {
            QCOMPARE(answered, status);
            next = next.resolved(reply->header(QNetworkRequest::LocationHeader).toUrl());
        } else {
            QCOMPARE(answered, 200);
            QCOMPARE(reply->readAll(), "arrived");
        }
    }

    QStringList paths { u"/start"_s };
    for (int hop = 1; hop < hops; ++hop)
        paths.append(u"/start/%1"_s.arg(hop));
    paths.append(u"/end"_s);
    QCOMPARE(visited, paths);
    QStringList requested;
    const QList<RecordedRequest> requests = service.requests();
    for (const RecordedRequest &recorded : requests)
        requested.append(recorded.path);
    QCOMPARE(requested, paths);

    // Without a route the chain's start is 404.
    service.removeRoutes();
    QCOMPARE(fetch(&manager, QNetworkRequest(service.url(u"/start"_s))).status, 404);
}

void TestWebServiceStandIn::newestMatchingRouteAnswers_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("answer"); // the body, or the status when nothing matches

    QTest::newRow("any method") << QByteArray("DELETE") << u"/items"_s << QByteArray("items");
    QTest::newRow("method of its own") << QByteArray("POST") << u"/items"_s << QByteArray("posted");
    QTest::newRow("query item matched")
        << QByteArray("GET") << u"/items?page=2&sort=up"_s << QByteArray("page two");
    QTest::newRow("query value decoded")
        << QByteArray("GET") << u"/items?name=a%20b"_s << QByteArray("named a b");
    QTest::newRow("query item differs")
        << QByteArray("GET") << u"/items?page=3"_s << QByteArray("items");
    QTest::newRow("prefix") << QByteArray("GET") << u"/documents/17/files"_s
                            << QByteArray("document /documents/17/files");
    QTest::newRow("replaced route") << QByteArray("GET") << u"/old"_s << QByteArray("new");
    QTest::newRow("unknown path") << QByteArray("GET") << u"/nothing"_s << QByteArray("404");
    QTest::newRow("path compared as sent")
        << QByteArray("GET") << u"/a%2Fb"_s << QByteArray("encoded");
}

void TestWebServiceStandIn::newestMatchingRouteAnswers()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, target);
    QFETCH(QByteArray, answer);

    WebServiceStandIn service;
    service.reply({}, u"/items"_s, StandInReply::ok("items"));
    service.reply("POST", u"/items"_s, StandInReply::ok("posted"));
    service.route("GET", u"/items"_s, { { u"page"_s, u"2"_s } },
        [](const RecordedRequest &) { return StandInReply::ok("page two"); });
    service.route("GET", u"/items"_s, { { u"name"_s, u"a b"_s } },
        [](const RecordedRequest &) { return StandInReply::ok("named a b"); });
    service.route("GET", u"/documents/*"_s, [](const RecordedRequest &request) {
        return StandInReply::ok("document " + request.path.toUtf8());
    });
    service.reply("GET", u"/old"_s, StandInReply::ok("old"));
    service.reply("GET", u"/old"_s, StandInReply::ok("new"));
    service.reply("GET", u"/a%2Fb"_s, StandInReply::ok("encoded"));

    QNetworkAccessManager manager;
    const Fetched fetched = fetch(&manager,
        QNetworkRequest(QUrl(service.url(target).toString(), QUrl::TolerantMode)), method);
    QCOMPARE(fetched.status == 404 ? QByteArray("404") : fetched.body, answer);
}

void TestWebServiceStandIn::pipelinedRequestsAnsweredInOrder()
{
    WebServiceStandIn service;
    StandInReply slow = StandInReply::ok("slow");
    slow.delayMs = 200;
    service.reply("GET", u"/slow"_s, slow);
    service.reply("GET", u"/fast"_s, StandInReply::ok("fast"));
    service.route("POST", u"/echo"_s,
        [](const RecordedRequest &request) { return StandInReply::ok(request.body); });

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, service.port());
    QVERIFY(socket.waitForConnected(10000));
    socket.write("GET /slow HTTP/1.1\r\n\r\n"
                 "POST /echo HTTP/1.1\r\nContent-Length: 4\r\n\r\nbody"
                 "GET /fast HTTP/1.1\r\n\r\n");
    QVERIFY(socket.waitForBytesWritten(10000));
    QByteArray received;
    const QDeadlineTimer deadline(20000);
    while (received.count("HTTP/1.1 200") < 3 && !deadline.hasExpired()
        && socket.waitForReadyRead(1000))
        received += socket.readAll();
    QCOMPARE(received,
        "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nslow"
        "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody"
        "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nfast");
    QCOMPARE(service.connectionCount(), 1);
    const QList<RecordedRequest> requests = service.requests();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests.at(1).body, "body");
    QCOMPARE(requests.at(2).connection, 1);
}

void TestWebServiceStandIn::keptAliveConnectionServesSeveralRequests()
{
    WebServiceStandIn service;
    service.reply("GET", u"/page"_s, StandInReply::ok("page"));
    QNetworkAccessManager manager;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(fetch(&manager, QNetworkRequest(service.url(u"/page"_s))).body, "page");
    QCOMPARE(service.connectionCount(), 1);
    QCOMPARE(service.closedConnectionCount(), 0);
}

void TestWebServiceStandIn::recordsEachRequestAsSent()
{
    WebServiceStandIn service;
    QSignalSpy received(&service, &WebServiceStandIn::requestReceived);
    QNetworkAccessManager manager;
    QNetworkRequest request(service.url(u"/form?b=2&a=%C3%A9&b=1"_s));
    request.setRawHeader("X-Second", "2");
    request.setRawHeader("X-First", "1");
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"text/plain"_s);
    QCOMPARE(fetch(&manager, request, "PUT", "the body").status, 404);

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, service.port());
    QVERIFY(socket.waitForConnected(10000));
    socket.write("POST /chunks HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                 "4\r\nfirs\r\n7;x=y\r\nt, then\r\n0\r\nTrailer: t\r\n\r\n");
    QVERIFY(socket.waitForReadyRead(10000));

    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received.at(1).first().toInt(), 1);
    const QList<RecordedRequest> requests = service.requests();
    const RecordedRequest &put = requests.at(0);
    QCOMPARE(put.method, "PUT");
    QCOMPARE(put.target, "/form?b=2&a=%C3%A9&b=1");
    QCOMPARE(put.path, u"/form"_s);
    const WebServiceStandIn::QueryItems query { { u"b"_s, u"2"_s }, { u"a"_s, u"é"_s },
        { u"b"_s, u"1"_s } };
    QCOMPARE(put.queryItems, query);
    QCOMPARE(put.body, "the body");
    QCOMPARE(put.header("x-first"), "1");
    QCOMPARE(put.header("CONTENT-LENGTH"), "8");
    QByteArrayList names;
    for (const auto &header : put.headers)
        names.append(header.first);
    QVERIFY(names.indexOf("X-Second") >= 0);
    QVERIFY(names.indexOf("X-Second") < names.indexOf("X-First"));

    QCOMPARE(requests.at(1).body, "first, then");
    QCOMPARE(requests.at(1).connection, 2);

    service.clearRequests();
    QVERIFY(service.requests().isEmpty());
}

void TestWebServiceStandIn::delaysAreKept_data()
{
    QTest::addColumn<StandInReply>("reply");
    QTest::addColumn<int>("leastMs");

    StandInReply delayed = StandInReply::ok("late");
    delayed.delayMs = 400;
    StandInReply trickled = StandInReply::ok("0123456789");
    trickled.trickleBytes = 2;
    trickled.trickleIntervalMs = 100;
    QTest::newRow("delay") << delayed << 400;
    QTest::newRow("trickle") << trickled << 400; // five pieces, four gaps
}

// Only lower bounds are exact; the upper one leaves a loaded machine all the time it needs.
void TestWebServiceStandIn::delaysAreKept()
{
    QFETCH(StandInReply, reply);
    QFETCH(int, leastMs);

    WebServiceStandIn service;
    service.reply("GET", u"/x"_s, reply);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, service.port());
    QVERIFY(socket.waitForConnected(10000));
    QElapsedTimer timer;
    timer.start();
    socket.write("GET /x HTTP/1.1\r\n\r\n");
    QByteArray received;
    while (!received.endsWith(reply.body) && socket.waitForReadyRead(10000))
        received += socket.readAll();
    const qint64 elapsed = timer.elapsed();
    QVERIFY(received.endsWith(reply.body));
    QVERIFY2(elapsed >= leastMs - 5, QByteArray::number(elapsed).constData());
    QVERIFY2(elapsed < leastMs + 8000, QByteArray::number(elapsed).constData());
}

void TestWebServiceStandIn::tlsWithTheTestAuthority()
{
    QVERIFY2(QSslSocket::supportsSsl(), "no TLS backend");
    QVERIFY(LoopbackTls::trustAuthority());
    WebServiceStandIn trusted(LoopbackTls::serverConfiguration());
    WebServiceStandIn untrusted(LoopbackTls::serverConfiguration(u"untrusted"_s));
    QVERIFY(trusted.isListening() && untrusted.isListening());
    QCOMPARE(trusted.url().scheme(), u"https"_s);
    trusted.reply("GET", u"/secure"_s, StandInReply::ok("private"));
    untrusted.reply("GET", u"/secure"_s, StandInReply::ok("private"));

    QNetworkAccessManager manager;
    const Fetched fetched = fetch(&manager, QNetworkRequest(trusted.url(u"/secure"_s)));
    QCOMPARE(fetched.error, QNetworkReply::NoError);
    QCOMPARE(fetched.body, "private");
    QUrl byName = trusted.url(u"/secure"_s);
    byName.setHost(u"localhost"_s);
    QCOMPARE(fetch(&manager, QNetworkRequest(byName)).body, "private");

    QCOMPARE(fetch(&manager, QNetworkRequest(untrusted.url(u"/secure"_s))).error,
        QNetworkReply::SslHandshakeFailedError);
    QVERIFY(untrusted.requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestWebServiceStandIn)
#include "tst_WebServiceStandIn.moc"
