/*
 * Starts a real HttpServer for each test row, sends it hand-written request bytes over TCP and
 * checks the pages, the log and the link signal that come back. init() registers RootCommand and
 * then PluginCommand and keeps the port in m_port, which the later calls to sendRaw and
 * sendUntilClosed connect to. cleanup() destroys the server, so a row that switches logging on
 * does not affect the next one. logKeepsTheNewestEvents works on a RequestLogger of its own and
 * sends nothing over the network.
 */
#include "RawHttp.h"

#include <httpServer/HttpCommand.h>
#include <httpServer/HttpRequest.h>
#include <httpServer/HttpResponseData.h>
#include <httpServer/HttpServer.h>
#include <httpServer/RequestLogger.h>
#include <httpServer/RootCommand.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Adds routes from a second command, so that the index has to list more than RootCommand's own.
// The names given with the routes match the two slots, which stay empty because the tests list
// these routes and do not request them.
class PluginCommand final : public HttpCommand
{
    Q_OBJECT
public:
    PluginCommand()
    {
        addPostRoute(u"/citation/choose"_s, "choose", Route::JsonMimeType);
        // The markup in the path is there to check escaping: the index must show it as
        // /&lt;b&gt;styles, in the link as well as in the text.
        addGetRoute(u"/<b>styles"_s, "styles");
    }
public Q_SLOTS:
    void choose(HttpRequest *, HttpResponseData *) { }
    void styles(HttpRequest *, HttpResponseData *) { }
};

// The target goes in as it stands, so callers must percent-encode it. Without a Connection header,
// an HTTP/1.1 connection stays open by default.
QByteArray get(const QByteArray &target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// Compared with the whole body of /log while no events are listed, and used as the start of the
// page when there are some. The link carries the value that switches to the other state.
const QString enabledText = u"Logging is enabled. <a href=\"/log?enable=0\">Disable Logging<a>."_s;
const QString disabledText = u"Logging is disabled. <a href=\"/log?enable=1\">Enable Logging</a>"_s;

} // namespace

class TestRootCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void indexListsEveryRouteInOrder();
    void runPage_data();
    void runPage();
    void logPage();
    void logKeepsTheNewestEvents();
    void closingRequestsToAnsweredPages_data();
    void closingRequestsToAnsweredPages();
    void concurrentClosingClientsOfTheInfoPage();
    void open_data();
    void open();

private:
    std::unique_ptr<HttpServer> m_server;
    // Handed to m_server in init(), so it is not deleted here and is of use only until cleanup().
    RootCommand *m_root = nullptr;
    quint16 m_port = 0;
};

void TestRootCommand::init()
{
    m_server = std::make_unique<HttpServer>();
    // RootCommand gets the server itself, and the order of the two addCommand calls is the order
    // in which the index must list the routes.
    m_root = new RootCommand(m_server.get(), nullptr);
    m_server->addCommand(m_root);
    m_server->addCommand(new PluginCommand);
    // When this check fails, Qt Test does not run the test function, so no test goes on with a
    // port of 0.
    QVERIFY(m_server->setup(HttpServer::AvailableListeningPort, 0));
    m_port = quint16(m_server->listeningPort());
}

void TestRootCommand::cleanup()
{
    m_server.reset();
}

void TestRootCommand::indexListsEveryRouteInOrder()
{
    const RawReply reply = sendRaw(m_port, get("/"));
    QCOMPARE(reply.status, 200);
    // The line breaks on both sides make this match the complete header line, not a longer value
    // that starts the same way.
    QVERIFY(reply.head.contains("\r\nContent-Type: text/html\r\n"));
    const QString page = QString::fromUtf8(reply.body);
    // Six routes of RootCommand, then the two of PluginCommand, each with the method it was
    // registered for.
    const QString list = u"<br /><a href=\"/run?command=/&method=GET\">/</a>"
                         "<br /><a href=\"/run?command=/run&method=GET\">/run</a>"
                         "<br /><a href=\"/run?command=/quilleryDesktopInfo&method=GET\">"
                         "/quilleryDesktopInfo</a>"
                         "<br /><a href=\"/run?command=/log&method=GET\">/log</a>"
                         "<br /><a href=\"/run?command=/open&method=POST\">/open</a>"
                         "<br /><a href=\"/run?command=/activate&method=POST\">/activate</a>"
                         "<br /><a href=\"/run?command=/citation/choose&method=POST\">"
                         "/citation/choose</a>"
                         "<br /><a href=\"/run?command=/&lt;b&gt;styles&method=GET\">"
                         "/&lt;b&gt;styles</a>"_s;
    // The list is joined to the text before and after it, so an extra, missing or moved route
    // fails here. The address of the developer site lies between this check and the next and is
    // left open.
    QVERIFY(page.startsWith(u"<html><body><h2>Quillery Desktop</h2><p>This is Quillery Desktop's "
                            "internal web server. It provides access to various local services "
                            "that applications on the same computer can connect to.</p><h2>"
                            "Supported commands:</h2>"_s
        + list + u"<hr>For more development resources, please visit the <a href=\""_s));
    QVERIFY(page.endsWith(u"\">Quillery developer site</a>.<p><b>Security note:</b>  This web "
                          "server only listens to request from the local system (127.0.0.1)."
                          "</p></body></html>"_s));
}

void TestRootCommand::runPage_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("method");

    QTest::newRow("route and method") << "/run?command=/log&method=GET"_ba << u"/log"_s << u"GET"_s;
    // Without a query both input fields must be there and be empty.
    QTest::newRow("no query") << "/run"_ba << QString() << QString();
    // The target decodes to a quote and a bracket that would end the value attribute, followed by
    // a script element. The page must carry them as entities.
    QTest::newRow("markup stays text")
        << "/run?command=%22%3E%3Cscript%3Ealert(1)%3C/script%3E&method=POST"_ba
        << u"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;"_s << u"POST"_s;
}

void TestRootCommand::runPage()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, command);
    QFETCH(QString, method);
    const RawReply reply = sendRaw(m_port, get(target));
    QCOMPARE(reply.status, 200);
    const QString page = QString::fromUtf8(reply.body);
    // The closing quote after %1 pins the whole value, so for the row without a query this looks
    // for value="".
    QVERIFY(page.contains(u"id=\"path\" type=\"text\" size=\"60\" value=\"%1\""_s.arg(command)));
    QVERIFY(page.contains(u"id=\"method\" type=\"text\" size=\"6\" value=\"%1\""_s.arg(method)));
    // The placeholder has to be replaced even when there is no command to put in.
    QVERIFY(!page.contains(u"$COMMAND"_s));
    QVERIFY(!page.contains(u"alert(1)</script>"_s));
}

void TestRootCommand::logPage()
{
    // The reply holds no event, so the request that switches logging on is not listed itself.
    QCOMPARE(sendRaw(m_port, get("/log?enable=1")).body, enabledText.toUtf8());
    const RawReply index = sendRaw(m_port, get("/"));
    const QString page = QString::fromUtf8(sendRaw(m_port, get("/log")).body);
    // The pattern is anchored and has room for one request, the index page fetched above; the
    // request for /log must not show up. Only the request number and the milliseconds may vary.
    // The first div is empty because a GET has no body, and the second holds the index page as
    // escaped text.
    const QRegularExpression expected(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(enabledText + u"<hr><p><b>Request #"_s) + u"\\d+"_s
        + QRegularExpression::escape(u": /</b></p><div style=\"width: 800px; "
                                     "font-family:monospace;\"></div><p><b>Response: 200</b> in "_s)
        + u"\\d+"_s
        + QRegularExpression::escape(u"ms</p><div style=\"width: 800px; "
                                     "font-family:monospace;\">"_s
            + QString::fromUtf8(index.body).toHtmlEscaped() + u"</div>"_s)));
    QVERIFY2(expected.match(page).hasMatch(), qPrintable(page.left(400)));

    // An empty value leaves logging on. Events follow the text by now, hence the comparison of the
    // start alone.
    QCOMPARE(sendRaw(m_port, get("/log?enable=")).body.startsWith("Logging is enabled."), true);
    QCOMPARE(sendRaw(m_port, get("/log?enable=0")).body, disabledText.toUtf8());
    // Back to the bare text: the events logged before switching off are gone.
    QCOMPARE(sendRaw(m_port, get("/log?enable=1")).body, enabledText.toUtf8());
}

void TestRootCommand::logKeepsTheNewestEvents()
{
    RequestLogger logger;
    HttpRequest request(u"POST"_s, {}, QUrl(u"/open"_s), nullptr);
    // Each event carries a body of 1 MiB, so that the limit on bytes is tested along with the one
    // on the count.
    request.receiveBodyData(QByteArray(1024 * 1024, 'x'));
    for (int i = 0; i < RequestLogger::maxEvents + 5; ++i)
        logger.requestReceived(&request);
    qsizetype bytes = 0;
    const QList<RequestLogger::Event> events = logger.events();
    for (const RequestLogger::Event &event : events)
        bytes += event.body.size();
    QVERIFY(bytes <= RequestLogger::maxBytes);
    // Whatever is dropped to keep within maxBytes, the newest event keeps its full body.
    QCOMPARE(events.last().body.size(), 1024 * 1024);

    HttpRequest small(u"GET"_s, {}, QUrl(u"/"_s), nullptr);
    // Requests without a body use up no bytes, so here the count is the limit. Five more than fit
    // also push out the "/open" events, which the path of the first event shows.
    for (int i = 0; i < RequestLogger::maxEvents + 5; ++i)
        logger.requestReceived(&small);
    QCOMPARE(logger.events().size(), RequestLogger::maxEvents);
    QCOMPARE(logger.events().first().path, u"/"_s);
}

void TestRootCommand::closingRequestsToAnsweredPages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The statuses of all responses sent before the server closes, in order.
    QTest::addColumn<QList<int>>("statuses");

    QTest::newRow("Connection: close, index")
        << "GET / HTTP/1.1\r\nConnection: close\r\n\r\n"_ba << QList<int> { 200 };
    QTest::newRow("Connection: close, info page")
        << "GET /quilleryDesktopInfo HTTP/1.1\r\nConnection: close\r\n\r\n"_ba
        << QList<int> { 200 };
    QTest::newRow("HTTP/1.0, run page")
        << "GET /run?command=/ HTTP/1.0\r\n\r\n"_ba << QList<int> { 200 };
    // A request to upgrade is answered as a plain one, and the connection is closed after it.
    QTest::newRow("upgrade, index")
        << "GET / HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n"_ba
        << QList<int> { 200 };
    // One status for two requests: HEAD gets a 404, and the GET behind it gets no answer.
    QTest::newRow("HEAD and a second request in one packet")
        << "HEAD / HTTP/1.1\r\n\r\nGET /run HTTP/1.1\r\n\r\n"_ba << QList<int> { 404 };
    QTest::newRow("a request after a closing one in the same packet")
        << "GET / HTTP/1.1\r\nConnection: close\r\n\r\nGET /run HTTP/1.1\r\n\r\n"_ba
        << QList<int> { 200 };
    // The first request keeps the connection open, so both are answered, and the HTTP/1.0 one ends
    // it.
    QTest::newRow("kept alive, then HTTP/1.0, in one packet")
        << "GET /run HTTP/1.1\r\n\r\nGET / HTTP/1.0\r\n\r\n"_ba << QList<int> { 200, 200 };
    // "zz" is no chunk size, but the 404 has closed the exchange by then, so no second error
    // response may follow.
    QTest::newRow("a bad body after a closing 404")
        << "GET /nothing HTTP/1.1\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n"
           "zz\r\n"_ba
        << QList<int> { 404 };
}

// The last response says "Connection: close", nothing follows it, and the server closes; three
// clients in a row, as the first ones used to bring the program down.
void TestRootCommand::closingRequestsToAnsweredPages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, statuses);
    for (int i = 0; i < 3; ++i) {
        const RawExchange exchange = sendUntilClosed(m_port, bytes);
        QVERIFY(exchange.closed);
        QList<int> received;
        for (const RawReply &reply : exchange.replies)
            received.append(reply.status);
        QCOMPARE(received, statuses);
        // last() needs a reply to be there; the comparison above has made sure of it, as each row
        // expects at least one.
        QVERIFY(exchange.replies.last().head.contains("\r\nConnection: close"));
        QCOMPARE(exchange.rest, QByteArray());
    }
    // A new connection shows that the server still answers after the three clients.
    QCOMPARE(sendRaw(m_port, get("/")).status, 200);
}

void TestRootCommand::concurrentClosingClientsOfTheInfoPage()
{
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    // Sized in advance, as the lambdas write to their own entry by index.
    QList<QByteArray> received(8);
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket *client = clients.back().get();
        connect(client, &QTcpSocket::readyRead, this,
            [client, &received, i] { received[i] += client->readAll(); });
        client->connectToHost(QHostAddress::LocalHost, m_port);
        // Nothing waits here: the socket holds the bytes until it is connected, so all eight
        // requests are under way together.
        client->write("GET /quilleryDesktopInfo HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                      "Connection: close\r\n\r\n");
    }
    const auto allClosed = [&clients] {
        return std::all_of(clients.cbegin(), clients.cend(), [](const auto &client) {
            return client->state() == QAbstractSocket::UnconnectedState;
        });
    };
    // Runs the event loop while it polls, which the sockets need to make progress. A client that
    // failed to connect ends up unconnected too, so the replies are checked afterwards.
    QTRY_VERIFY(allClosed());
    for (const QByteArray &reply : std::as_const(received))
        QCOMPARE(parseReply(reply).status, 200);
    QCOMPARE(sendRaw(m_port, get("/")).status, 200);
}

void TestRootCommand::open_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("link") << R"({"link":"quillery://library"})"_ba
                          << QStringList { u"quillery://library"_s };
    QTest::newRow("empty link") << R"({"link":""})"_ba << QStringList();
    QTest::newRow("no link") << R"({"other":1})"_ba << QStringList();
}

void TestRootCommand::open()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, links);
    // Has to be in place before the request is sent, or the signal would be missed.
    QSignalSpy handled(m_root, &RootCommand::handleLink);
    const RawReply reply = sendRaw(m_port,
        "POST /open HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
            + body);
    // Compares the complete response, so an added header fails as well. The answer is the same
    // whether or not the body holds a link.
    QCOMPARE(
        reply.whole, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 0\r\n\r\n"_ba);
    QStringList emitted;
    for (const QList<QVariant> &arguments : std::as_const(handled))
        emitted << arguments.value(0).toString();
    // Comparing lists checks the number of signals too: one for a link, none for an empty or
    // absent one.
    QCOMPARE(emitted, links);
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT classes are defined in this .cpp.
QTEST_GUILESS_MAIN(TestRootCommand)
#include "tst_RootCommand.moc"
