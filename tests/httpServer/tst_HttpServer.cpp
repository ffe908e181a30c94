/*
 * Starts an HttpServer on a free local port for each test and talks to it over real sockets,
 * comparing replies byte for byte or by their status. A request goes to the slot that a command
 * registered for its method and path, and the slot either answers at once or keeps the response to
 * complete it later. Client sockets and server share the event loop of the test, so waiting is
 * done with QTRY macros or a local loop that lets both sides run. The later tests press on the
 * server's limits and often end with an ordinary request, to show that it still serves others.
 */
#include "RawHttp.h"

#include <httpServer/HttpCommand.h>
#include <httpServer/HttpConnection.h>
#include <httpServer/HttpRequest.h>
#include <httpServer/HttpResponseData.h>
#include <httpServer/HttpServer.h>
#include <httpServer/Monitor.h>

#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Routes name their handlers as strings, so each handler has to be a slot with exactly these two
// parameters. Most of them answer before they return; later and asks mark the response as
// asynchronous and leave it in pending.
class TestCommand final : public HttpCommand
{
    Q_OBJECT
public:
    explicit TestCommand(QStringList *trace)
        : m_trace(trace)
    {
        addGetRoute(u"/page"_s, "page");
        addPostRoute(u"/page"_s, "postPage", Route::JsonMimeType);
        addPostRoute(u"/json"_s, "json", Route::JsonMimeType);
        addGetRoute(u"/noStatus"_s, "noStatus");
        // No slot has this name. Registering it causes the warning that init expects, and the
        // other routes must go on working.
        addGetRoute(u"/missing"_s, "missing");
        // Same method and path as the first route, which keeps precedence, so this handler is not
        // reached.
        addGetRoute(u"/page"_s, "second");
        addPostRoute(u"/later"_s, "later", Route::JsonMimeType);
        addPostRoute(u"/asks"_s, "asks", Route::JsonMimeType);
        addGetRoute(u"/big"_s, "big");
    }

    // Borrowed from the server and set while a reply is outstanding. It must not be used once
    // notifyComplete has been called on it.
    HttpResponseData *pending = nullptr;
    // Copied while the handler runs, because jsonBody is empty again after it has returned.
    QVariantMap pendingBody;
    int disconnects = 0;
    // Counts the replies produced, which shows how far the server has worked ahead of a client
    // that does not read.
    int bigAnswers = 0;
    // What happens while the question is open.
    std::function<void()> whileAsking;
    bool isAsking() const { return m_question != nullptr; }

public Q_SLOTS:
    void page(HttpRequest *, HttpResponseData *response)
    {
        m_trace->append(u"handler"_s);
        response->replyWithHtml(200, u"<p>\u00e9</p>"_s);
    }
    void postPage(HttpRequest *, HttpResponseData *response)
    {
        response->replyWithJson(200, QVariantMap { { u"method"_s, u"POST"_s } });
    }
    void json(HttpRequest *, HttpResponseData *response)
    {
        response->replyWithJson(200, jsonBody());
    }
    void noStatus(HttpRequest *, HttpResponseData *response)
    {
        // Sets a header but no status. The server then answers 501 by itself and keeps this
        // header.
        response->setHeader("X-Kept", u"yes"_s);
    }
    void second(HttpRequest *, HttpResponseData *response)
    {
        response->replyWithHtml(200, u"second"_s);
    }
    void big(HttpRequest *, HttpResponseData *response)
    {
        ++bigAnswers;
        response->setStatus(200);
        response->setBody(QByteArray(64 * 1024, 'b'));
    }
    void later(HttpRequest *, HttpResponseData *response)
    {
        // Without this the reply would be finished when the handler returns; now it stays open
        // until notifyComplete.
        response->setAsync();
        pending = response;
        pendingBody = jsonBody();
    }

    // Asks the user, as a modal question does: an event loop of its own runs until the client
    // has gone and its reply was given up.
    void asks(HttpRequest *, HttpResponseData *response)
    {
        response->setAsync();
        pending = response;
        QEventLoop question;
        // Points to a local object, so it is valid only until exec returns and is cleared right
        // after. Its being set is also how asyncClientDisconnected tells a question from a plain
        // pending reply.
        m_question = &question;
        // The timer cannot fire before exec turns the loop, so the callback runs while this
        // handler is still on the stack.
        if (whileAsking)
            QTimer::singleShot(0, &question, whileAsking);
        question.exec();
        m_question = nullptr;
    }

protected:
    // Called when the client of an asynchronous reply has left. Without an open question it only
    // counts, and the test completes the reply itself; with one it gives up the reply and ends the
    // question.
    void asyncClientDisconnected(HttpResponseData *response) override
    {
        QCOMPARE(response, pending);
        ++disconnects;
        if (!m_question)
            return;
        // Given up, as the plug-in command does, while the question is still open: the server
        // lets the reply go on a later turn of the question's own event loop.
        response->notifyComplete();
        pending = nullptr;
        // Queued, so that the call returns to the server before the question ends and the handler
        // goes on.
        QMetaObject::invokeMethod(m_question, &QEventLoop::quit, Qt::QueuedConnection);
    }

private:
    QStringList *m_trace;
    QEventLoop *m_question = nullptr;
};

// A command added after the first, with a route the first has too.
class ShadowedCommand final : public HttpCommand
{
    Q_OBJECT
public:
    // TestCommand is added first and has the same route, so a reply of "shadowed" would mean that
    // the order of commands is not kept.
    ShadowedCommand() { addGetRoute(u"/page"_s, "page"); }
public Q_SLOTS:
    void page(HttpRequest *, HttpResponseData *response)
    {
        response->replyWithHtml(200, u"shadowed"_s);
    }
};

// Writes into the same list as the page handler, so that one comparison shows the order of logging
// and handling.
class TracingMonitor final : public Monitor
{
public:
    explicit TracingMonitor(QStringList *trace)
        : m_trace(trace)
    {
    }
    void requestReceived(HttpRequest *request) override
    {
        m_trace->append(u"request "_s + request->path());
    }
    void responseSent(HttpResponseData *response) override
    {
        m_trace->append(u"response %1"_s.arg(response->status()));
    }

private:
    QStringList *m_trace;
};

const QByteArray notFound
    = "HTTP/1.1 404 Not Found\r\nContent-Length: 34\r\n\r\nQuillery could not find that page.";
// The same answer for cases where the server closes the connection afterwards.
const QByteArray notFoundClosing = "HTTP/1.1 404 Not Found\r\nContent-Length: 34\r\n"
                                   "Connection: close\r\n\r\nQuillery could not find that page.";

class TestHttpServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void frameworkAnswers_data();
    void frameworkAnswers();
    void requestIsLoggedBeforeItsHandler();
    void pendingReplyOfAClientThatLeft();
    void clientLeavingWhileItsHandlerAsks();
    void oversizedBody_data();
    void oversizedBody();
    void bodyAwaitingTheGoAhead_data();
    void bodyAwaitingTheGoAhead();
    void bodiesBeingReceivedShareOneLimit();
    void tricklingClientsAreClosed();
    void unreadRepliesHoldBackLaterRequests();
    void closedClientsThatReadNothingGo();
    void clientsThatReadNothingStayWithinTheLimit();
    void clientsPastTheLimitWaitTheirTurn();
    void idleConnectionsBeyondTheDescriptorLimit();

private:
    QByteArray post(const QByteArray &path, const QByteArray &body) const;

    std::unique_ptr<HttpServer> m_server;
    // Not deleted here: addCommand hands it to the server, and init replaces the pointer for each
    // test.
    TestCommand *m_command = nullptr;
    QStringList m_trace;
    quint16 m_port = 0;
};

} // namespace

void TestHttpServer::init()
{
    m_trace.clear();
    m_server = std::make_unique<HttpServer>();
    // Has to be set before the command is created and added. It is a check too, since Qt Test
    // fails a function whose expected message never comes.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(u"No such method \"missing\\(HttpRequest\\*,HttpResponseData\\*\\)\" "
                           "in TestCommand"_s));
    m_command = new TestCommand(&m_trace);
    // The order matters: for GET /page the command added first must win over ShadowedCommand.
    m_server->addCommand(m_command);
    m_server->addCommand(new ShadowedCommand);
    // Port 0 leaves the choice to the server, so the real number is read back before any request
    // is built.
    QVERIFY(m_server->setup(HttpServer::AvailableListeningPort, 0));
    m_port = quint16(m_server->listeningPort());
    QVERIFY(m_port != 0);
    QCOMPARE(m_server->serverUrl(u"/log"_s).toString(), u"http://127.0.0.1:%1/log"_s.arg(m_port));
}

void TestHttpServer::cleanup()
{
    // The command keeps a pointer to m_trace, so the server goes while that list still exists.
    m_server.reset();
}

QByteArray TestHttpServer::post(const QByteArray &path, const QByteArray &body) const
{
    // The length is taken from the body in bytes, so the framing is right for whatever is passed
    // in.
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void TestHttpServer::frameworkAnswers_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("unknown path") << "GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"_ba
                                  << notFound;
    QTest::newRow("HEAD") << "HEAD /page HTTP/1.1\r\n\r\n"_ba << notFoundClosing;
    QTest::newRow("PUT") << "PUT /page HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}"_ba << notFound;
    // Method names are case-sensitive, so this is not a GET to /page.
    QTest::newRow("get in lower case") << "get /page HTTP/1.1\r\n\r\n"_ba << notFoundClosing;
    QTest::newRow("trailing slash") << post("/json/", "{}") << notFound;
    // The accented letter takes two bytes in UTF-8, so the length is 3 + 2 + 4 = 9.
    QTest::newRow("query string matches its path, first registration wins")
        << "GET /page?command=x HTTP/1.1\r\n\r\n"_ba
        << "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 9\r\n\r\n<p>\xc3\xa9</p>"_ba;
    QTest::newRow("the method decides")
        << post("/page", "{}")
        << "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 17\r\n\r\n"
           "{\"method\":\"POST\"}"_ba;
    QTest::newRow("no status keeps the handler's headers")
        << "GET /noStatus HTTP/1.1\r\n\r\n"_ba
        << "HTTP/1.1 501 Not Implemented\r\nX-Kept: yes\r\nContent-Length: 38\r\n\r\n"
           "This command has not been implemented."_ba;
    // The route takes JSON, so the server itself answers text it cannot parse, in place of the
    // handler's echo.
    QTest::newRow("body that is not JSON") << post("/json", "{1]")
                                           << "HTTP/1.1 400 Bad Request\r\nContent-Type: "
                                              "application/json\r\nContent-Length: 40\r\n\r\n"
                                              "{\"error\":\"Could not parse JSON request\"}"_ba;
    // Valid JSON, so the handler runs, but an array gives it an empty body map, which it echoes as
    // {}.
    QTest::newRow("JSON that is not an object")
        << post("/json", "[1,2]")
        << "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}"_ba;
    // The chunks hold 4 and 3 bytes and are joined to the 7 bytes of {"a":1} before the handler
    // sees them.
    QTest::newRow("chunked body")
        << "POST /json HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n{\"a\"\r\n3\r\n:1}\r\n0\r\n\r\n"_ba
        << "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 7\r\n\r\n"
           "{\"a\":1}"_ba;
    QTest::newRow("HTTP/1.0 closes") << "GET /nothing HTTP/1.0\r\n\r\n"_ba << notFoundClosing;
}

void TestHttpServer::frameworkAnswers()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QSignalSpy idle(m_server.get(), &HttpServer::idle);
    QCOMPARE(sendRaw(m_port, request).whole, reply);
    // A method the parser does not know never becomes a request.
    if (!request.startsWith("get "))
        QCOMPARE(idle.size(), 1);
}

void TestHttpServer::requestIsLoggedBeforeItsHandler()
{
    TracingMonitor monitor(&m_trace);
    m_server->setMonitor(&monitor);
    QCOMPARE(sendRaw(m_port, "GET /page HTTP/1.1\r\n\r\n").status, 200);
    // The request is logged before the handler runs, so a handler that never finishes still leaves
    // a trace of what was asked.
    QCOMPARE(m_trace, QStringList({ u"request /page"_s, u"handler"_s, u"response 200"_s }));
}

void TestHttpServer::pendingReplyOfAClientThatLeft()
{
    QSignalSpy idle(m_server.get(), &HttpServer::idle);
    QTcpSocket waiting;
    waiting.connectToHost(QHostAddress::LocalHost, m_port);
    waiting.write(post("/later", R"({"n":1})"));
    // Waits until the handler has run and returned its response unfinished.
    QTRY_VERIFY(m_command->pending);
    QCOMPARE(m_command->pendingBody.value(u"n"_s).toInt(), 1);
    QVERIFY(m_command->jsonBody().isEmpty());

    // Others are served meanwhile.
    QCOMPARE(sendRaw(m_port, "GET /page HTTP/1.1\r\n\r\n").status, 200);
    // The request for /page is done, but the server is not idle while the reply to /later is
    // outstanding.
    QCOMPARE(idle.size(), 0);

    waiting.abort();
    QTRY_COMPARE(m_command->disconnects, 1);
    QTest::ignoreMessage(
        QtWarningMsg, "Connection closed before response could be delivered: \"/later\"");
    // The response is still valid after its client has left, because it lives until it is
    // completed. The warning is expected from here on, as there is nobody to deliver it to.
    m_command->pending->replyWithJson(200, QVariantMap());
    m_command->pending->notifyComplete();
    // Completing the reply makes the server idle even though nothing could be sent, and both
    // finished requests together give one signal.
    QCOMPARE(idle.size(), 1);
}

// The plug-in gives up while the program asks the user about its request: its reply is let go
// while the handler still asks, and nothing of the request is touched once the handler returns.
void TestHttpServer::clientLeavingWhileItsHandlerAsks()
{
    QTcpSocket leaving;
    leaving.connectToHost(QHostAddress::LocalHost, m_port);
    // The request arrives on a connection already made, as the socket's news.
    QTRY_COMPARE(m_server->findChildren<HttpConnection *>().size(), 1);
    // Runs inside the question's event loop, so the connection breaks while the handler has not
    // yet returned.
    m_command->whileAsking = [&leaving] { leaving.abort(); };
    QTest::ignoreMessage(
        QtWarningMsg, "Connection closed before response could be delivered: \"/asks\"");
    leaving.write(post("/asks", "{}"));
    QTRY_COMPARE(m_command->disconnects, 1);
    // The question has to end before the connection may go, since the handler still stands on the
    // stack until then.
    QTRY_VERIFY(!m_command->isAsking());
    QTRY_VERIFY(m_server->findChildren<HttpConnection *>().isEmpty());
    QCOMPARE(sendRaw(m_port, "GET /page HTTP/1.1\r\n\r\n").status, 200);
}

void TestHttpServer::oversizedBody_data()
{
    QTest::addColumn<bool>("declared");
    QTest::newRow("declared") << true;
    QTest::newRow("received") << false;
}

// The answer comes while the client is still sending: the rest is never buffered.
void TestHttpServer::oversizedBody()
{
    QFETCH(bool, declared);
    QTcpSocket client;
    QByteArray received;
    connect(&client, &QTcpSocket::readyRead, this, [&] { received += client.readAll(); });
    client.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(client.waitForConnected(5000));
    const QByteArray chunk(1024 * 1024, 'x');
    if (declared) {
        // Announces 256 MiB but sends only 1 MiB, so the refusal has to come from the header
        // alone.
        client.write("POST /json HTTP/1.1\r\nContent-Length: 268435456\r\n\r\n" + chunk);
    } else {
        QTest::ignoreMessage(
            QtWarningMsg, "Connection closed before response could be delivered: \"/json\"");
        client.write("POST /json HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n");
        // A chunked body has no total, so the server must count what arrives. At most 20 MiB are
        // sent, each chunk of 1,048,576 bytes under its hexadecimal size 100000, and the wait
        // gives the server its turn to refuse.
        for (int i = 0; i < 20 && received.isEmpty(); ++i) {
            client.write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
            QTest::qWait(20);
        }
    }
    QTRY_VERIFY(received.startsWith("HTTP/1.1 413 "));
    QVERIFY(received.contains("Connection: close\r\n"));
    // The server closes the connection after the refusal instead of reading on to the end of the
    // body.
    QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(sendRaw(m_port, "GET /page HTTP/1.1\r\n\r\n").status, 200);
}

void TestHttpServer::bodyAwaitingTheGoAhead_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("firstReply");
    QTest::addColumn<QByteArray>("finalReply");

    const QByteArray goAhead = "HTTP/1.1 100 Continue\r\n\r\n";
    const QByteArray echoed
        = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 7\r\n\r\n"
          "{\"a\":1}";
    QTest::newRow("declared length")
        << "POST /json HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 7\r\n\r\n"_ba << goAhead
        << echoed;
    // The value is compared without regard to case, and a chunked body gets the go-ahead just as
    // one of known length does.
    QTest::newRow("chunks, expectation in capitals")
        << "POST /json HTTP/1.1\r\nExpect: 100-Continue\r\nTransfer-Encoding: chunked\r\n\r\n"_ba
        << goAhead << echoed;
    // Told by the answer itself; whether the body follows, nothing after it is read.
    QTest::newRow("no route")
        << "POST /nothing HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 7\r\n\r\n"_ba
        << notFoundClosing << QByteArray();
}

// A client asks before it sends its body and waits for the go-ahead.
void TestHttpServer::bodyAwaitingTheGoAhead()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, firstReply);
    QFETCH(QByteArray, finalReply);

    QTcpSocket client;
    QByteArray received;
    connect(&client, &QTcpSocket::readyRead, this, [&] { received += client.readAll(); });
    client.connectToHost(QHostAddress::LocalHost, m_port);
    client.write(head);
    // Only the head has been sent, so the go-ahead must not depend on any byte of the body.
    QTRY_COMPARE(received, firstReply);
    if (finalReply.isEmpty()) {
        // Closed once answered, not held for a body the client need not send.
        QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
        return;
    }
    received.clear();
    // The body must use the framing its head announced: one chunk of 7 bytes and the closing empty
    // chunk, or the 7 bytes alone.
    client.write(head.contains("chunked") ? "7\r\n{\"a\":1}\r\n0\r\n\r\n"_ba : "{\"a\":1}"_ba);
    QTRY_COMPARE(received, finalReply);
}

// Bodies each within the limit, sent at once on many connections, would together hold memory
// without a bound: the one that takes them past the common limit is refused.
void TestHttpServer::bodiesBeingReceivedShareOneLimit()
{
    constexpr int count = 6;
    constexpr qsizetype bodySize = 12 * 1024 * 1024;
    constexpr qsizetype held = bodySize - 1024 * 1024;
    // The sizes are chosen so that exactly one client is refused. Six bodies held at 11 MiB make
    // 66 MiB, which is over the common limit, while five complete ones make 60 MiB and fit. If the
    // limit changes, these two checks stop the build before the test can mislead.
    static_assert(count * held > HttpServer::maxReceivingBodyBytes);
    static_assert((count - 1) * bodySize <= HttpServer::maxReceivingBodyBytes);
    // The JSON around the filler takes 6 bytes before it and 2 after it, hence the 8 taken off to
    // reach bodySize.
    const QByteArray body = "{\"a\":\"" + QByteArray(bodySize - 8, 'x') + "\"}";
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    // Sized once and never grown, so the slots can keep a reference to it and write by index.
    std::vector<QByteArray> received(count);
    for (int i = 0; i < count; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket *client = clients.back().get();
        connect(client, &QTcpSocket::readyRead, this,
            [client, &received, i] { received[size_t(i)] += client->readAll(); });
        client->connectToHost(QHostAddress::LocalHost, m_port);
        // The last 1 MiB is kept back, so no request can complete and free its share before all
        // six have sent their part.
        client->write("POST /page HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body.left(held));
    }
    const auto refused = [&received] {
        return std::find_if(received.cbegin(), received.cend(),
            [](const QByteArray &reply) { return reply.startsWith("HTTP/1.1 503 "); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(refused() != received.cend(), 10000);
    // Which client is refused depends on the order of arrival, so it is found by its reply and not
    // assumed.
    const size_t refusedClient = size_t(refused() - received.cbegin());
    for (size_t i = 0; i < clients.size(); ++i) {
        // The others send the missing end, and each must still be answered in full.
        if (i != refusedClient)
            clients[i]->write(body.mid(held));
    }
    for (size_t i = 0; i < clients.size(); ++i) {
        if (i != refusedClient)
            QTRY_COMPARE_WITH_TIMEOUT(parseReply(received[i]).status, 200, 10000);
    }
    QCOMPARE(sendRaw(m_port, "GET /page HTTP/1.1\r\n\r\n").status, 200);
}

void TestHttpServer::tricklingClientsAreClosed()
{
    // One second for a whole request. The clients send another header every 100 ms, so a time-out
    // that began again with each byte received would never close them.
    m_server->setRequestTimeout(1000);
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 200; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->connectToHost(QHostAddress::LocalHost, m_port);
        // The blank line that ends the headers is left out, so these requests never become
        // complete.
        clients.back()->write("GET /page HTTP/1.1\r\n");
    }
    QTimer trickle;
    connect(&trickle, &QTimer::timeout, this, [&clients] {
        for (const auto &client : clients) {
            if (client->state() == QAbstractSocket::ConnectedState)
                client->write("X-A: b\r\n");
        }
    });
    trickle.start(100);
    QTest::qWait(300);
    // Asked well before the time-out: a complete request is answered while the unfinished ones are
    // still arriving.
    QCOMPARE(sendRaw(m_port, "GET /page HTTP/1.1\r\n\r\n").status, 200);
    const auto allClosed = [&clients] {
        return std::all_of(clients.cbegin(), clients.cend(), [](const auto &client) {
            return client->state() == QAbstractSocket::UnconnectedState;
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(allClosed(), 5000);
    QCOMPARE(sendRaw(m_port, "GET /page HTTP/1.1\r\n\r\n").status, 200);
}

// A client that sends requests and reads none of the replies: they would pile up in memory
// without end. The server answers again as the client reads.
void TestHttpServer::unreadRepliesHoldBackLaterRequests()
{
    constexpr int count = 2000; // 128 MB of replies
    QTcpSocket client;
    client.setReadBufferSize(64 * 1024); // else the client's own socket reads all while we wait
    client.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(client.waitForConnected(5000));
    QByteArray requests;
    for (int i = 0; i < count; ++i)
        requests += "GET /big HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    client.write(requests);
    QTest::qWait(1500);
    // Fewer than 500 of the 2000 replies may have been produced while nothing is read. That leaves
    // room for what the sockets of both sides buffer.
    QVERIFY2(m_command->bigAnswers < count / 4, qPrintable(QString::number(m_command->bigAnswers)));

    qint64 received = 0;
    connect(&client, &QTcpSocket::readyRead, this, [&] { received += client.readAll().size(); });
    // Takes what arrived before the slot was connected, for which no new signal would come. It
    // also empties the full read buffer, so that the socket starts to receive again.
    received += client.readAll().size();
    QTRY_VERIFY_WITH_TIMEOUT(m_command->bigAnswers == count, 20000);
    // Strictly more than the bodies alone, because each reply also brings its headers.
    QTRY_VERIFY_WITH_TIMEOUT(received > qint64(count) * 64 * 1024, 20000);
}

// Closed for their time-out, connections whose replies are never read cannot hand them over;
// they do not stay, each with its replies, beyond a second time-out.
void TestHttpServer::closedClientsThatReadNothingGo()
{
    m_server->setRequestTimeout(300);
    QByteArray requests;
    // About 19 MiB of replies for each client, far more than the sockets take in, so the server is
    // left with output it cannot hand over.
    for (int i = 0; i < 300; ++i)
        requests += "GET /big HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 80; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->setReadBufferSize(16 * 1024);
        clients.back()->connectToHost(QHostAddress::LocalHost, m_port);
        clients.back()->write(requests);
    }
    // First makes sure that the server really was full; otherwise finding no connections later
    // would prove nothing.
    QTRY_VERIFY(m_server->findChildren<HttpConnection *>().size() >= HttpServer::maxConnections);
    QTRY_VERIFY_WITH_TIMEOUT(m_server->findChildren<HttpConnection *>().isEmpty(), 5000);
    QCOMPARE(sendRaw(m_port, "GET /page HTTP/1.1\r\n\r\n").status, 200);
}

// Each new client past the limit closes an older one: one already closed whose replies wait to
// be read goes at once, so that the connections stay within the limit.
void TestHttpServer::clientsThatReadNothingStayWithinTheLimit()
{
    QByteArray requests;
    for (int i = 0; i < 300; ++i)
        requests += "GET /big HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    int most = 0;
    for (int i = 0; i < 3 * HttpServer::maxConnections; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->setReadBufferSize(16 * 1024);
        clients.back()->connectToHost(QHostAddress::LocalHost, m_port);
        clients.back()->write(requests);
        // Lets the server take in each client before the next one connects, so that the count
        // below is taken at every step and not just at the end.
        QTest::qWait(5);
        most = std::max(most, int(m_server->findChildren<HttpConnection *>().size()));
    }
    // One above the limit is accepted, for a newcomer counted together with the connection that
    // makes way for it.
    QVERIFY2(most <= HttpServer::maxConnections + 1, qPrintable(QString::number(most)));
    QCOMPARE(sendRaw(m_port, "GET /page HTTP/1.1\r\n\r\n").status, 200);
}

// More clients than the server holds connections, all connected before any sends its request:
// none is closed before it could send, and each is answered once an earlier one is done.
void TestHttpServer::clientsPastTheLimitWaitTheirTurn()
{
    // Longer than the test itself may take to send, on a busy machine too.
    m_server->setConnectionGrace(2000);
    constexpr int count = 2 * HttpServer::maxConnections;
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    std::vector<QByteArray> received(count);
    for (int i = 0; i < count; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket *client = clients.back().get();
        connect(client, &QTcpSocket::readyRead, this,
            [client, &received, i] { received[size_t(i)] += client->readAll(); });
        client->connectToHost(QHostAddress::LocalHost, m_port);
    }
    // Being connected here means only that the system has completed the connection; the server
    // need not have taken it up yet.
    QTRY_VERIFY(std::all_of(clients.cbegin(), clients.cend(),
        [](const auto &client) { return client->state() == QAbstractSocket::ConnectedState; }));
    QTest::qWait(100);
    // Connection: close lets each connection end after its answer, which makes room for a client
    // that is still waiting.
    for (const auto &client : clients)
        client->write("GET /page HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    // Counts only whole responses, so a reply that has arrived in part is not taken for an answer.
    const auto answered = [&received] {
        return int(std::count_if(received.cbegin(), received.cend(),
            [](const QByteArray &reply) { return completeResponseLength(reply) > 0; }));
    };
    QTRY_COMPARE_WITH_TIMEOUT(answered(), count, 10000);
    for (const QByteArray &reply : received)
        QCOMPARE(parseReply(reply).status, 200);
}

// The clients run in a process of their own: the server's process keeps the common limit of
// 1,024 descriptors.
void TestHttpServer::idleConnectionsBeyondTheDescriptorLimit()
{
    rlimit limit {};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit saved = limit;
    // A soft limit may not be above the hard one, hence the minimum. The hard limit is left as it
    // is, so the saved value can be put back at the end.
    limit.rlim_cur = std::min<rlim_t>(1024, limit.rlim_max);
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &limit), 0);

    QProcess clients;
    // The 1100 clients are more than the 1,024 descriptors, so the server cannot keep a socket
    // open for each of them.
    clients.start(
        u"python3"_s, { QFINDTESTDATA("data/idleClients.py"), QString::number(m_port), u"1100"_s });
    QVERIFY(clients.waitForStarted());
    QByteArray output;
    // Each new try appends what has come since the last one, so the word is found even if it
    // arrives in two parts.
    QTRY_VERIFY_WITH_TIMEOUT((output += clients.readAllStandardOutput()).contains("ready"), 60000);
    QCOMPARE(sendRaw(m_port, "GET /page HTTP/1.1\r\n\r\n").status, 200);

    // Ends the script's standard input, after which it has to exit by itself within the wait
    // below.
    clients.closeWriteChannel();
    QVERIFY(clients.waitForFinished());
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &saved), 0);
}

QTEST_GUILESS_MAIN(TestHttpServer)
#include "tst_HttpServer.moc"
