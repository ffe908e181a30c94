// Feeds any bytes to the routes the word processors' plug-ins call on the local HTTP server, as
// the body of one request a plug-in sends over loopback. The first byte chooses the route and
// whether the request carries the instance's secret and the JSON type; the rest is the body. The
// plug-in server has no windows and no search engine, as the program has before its library is
// open: a citation to choose is answered at once, a style to choose waits until the client
// leaves. The formatting route is left out (it runs the citation processor in a web page).
// Address sanitizer catches what the routes touch after freeing it; the check here is that each
// request gets one whole response whose JSON body is an object, that nothing follows it, and
// that once the client has gone the server holds no connection and answers the next request.

#include <citationFormat/CslStyles.h>
#include <citationFormat/StylesFetcher.h>
#include <httpServer/HttpServerController.h>
#include <httpServer/HttpServerSecret.h>
#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <wordProcessorIntegration/CitationHttpCommand.h>
#include <wordProcessorIntegration/PluginServer.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Route
{
    const char *method;
    const char *path;
};

// Every route of the command but the formatting one, in the order it adds them.
const Route routes[] = {
    { "POST", "/citation/choose/interactive" },
    { "POST", "/citation/edit/interactive" },
    { "POST", "/citation/update/interactive" },
    { "POST", "/citationStyle/choose/interactive" },
    { "POST", "/citationStyle/getNameFromUrl" },
    { "GET", "/citationStyles/default" },
    { "POST", "/allowSetFocus" },
    { "POST", "/citations/merge" },
    { "POST", "/citation/undoManualFormat" },
    { "GET", "/userAccount" },
    { "POST", "/wordProcessor/set" },
    { "POST", "/testMethods/citationCluster/getFromUuid" },
};

[[noreturn]] void fail(const char *what, const QByteArray &received)
{
    std::fprintf(stderr, "%s\nreceived:\n%s\n", what, received.constData());
    std::abort();
}

struct Service
{
    QString folder;
    std::unique_ptr<HttpServerController> controller;
    PluginServer *server = nullptr;
    quint16 port = 0;
    QByteArray secret;
};

Service &service()
{
    static Service *instance = [] {
        auto *made = new Service; // lives as long as the run
        made->folder = QDir::tempPath()
            + u"/quillery-fuzz-fuzzCitationRoutes-%1"_s.arg(QCoreApplication::applicationPid());
        QDir(made->folder).removeRecursively();
        QDir().mkpath(made->folder + u"/styles"_s);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(made->folder));
        QStandardPaths::setTestModeEnabled(true);
        QFile style(made->folder + u"/styles/one.csl"_s);
        if (style.open(QIODevice::WriteOnly)) {
            style.write("<style xmlns=\"http://purl.org/net/xbiblio/csl\"><info><title>One Style"
                        "</title><id>http://styles.example/one</id></info></style>");
            style.close();
        }
        CslStyles::setSystemStylesDirectory(made->folder + u"/styles"_s);
        CslStyles::instance()->setSelectedStyleId(u"http://styles.example/one"_s, true);
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost)) {
            std::fprintf(stderr, "no port on loopback\n");
            std::abort();
        }
        made->port = probe.serverPort();
        probe.close();
        Settings::global()->setValue(
            Settings::General_HttpServerPort, made->port, Settings::SessionOnly);
        made->controller = std::make_unique<HttpServerController>(nullptr, nullptr);
        if (!made->controller->isListening()) {
            std::fprintf(stderr, "the server does not listen\n");
            std::abort();
        }
        made->server = new PluginServer(nullptr, made->controller.get(), Account(),
            new StylesFetcher(CslStyles::instance())); // the server takes the fetcher over
        made->controller->addCommand(new CitationHttpCommand(made->server, made->controller.get()));
        made->secret = HttpServerSecret::read(HttpServerSecret::filePath(made->port));
        return made;
    }();
    return *instance;
}

// The end of the one response in the bytes, 0 while it is still coming.
qsizetype responseEnd(const QByteArray &received)
{
    if (!received.startsWith("HTTP/1.1 ") && received.size() >= 9)
        fail("a response does not start with its status line", received);
    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return 0;
    const QByteArray head = received.left(headerEnd).toLower();
    const qsizetype lengthAt = head.indexOf("\r\ncontent-length: ");
    if (lengthAt < 0)
        fail("a response without Content-Length", received);
    const qsizetype lineEnd = head.indexOf('\r', lengthAt + 2);
    const qsizetype length
        = head.mid(lengthAt + 18, lineEnd < 0 ? -1 : lineEnd - lengthAt - 18).toLongLong();
    const qsizetype end = headerEnd + 4 + length;
    return received.size() >= end ? end : 0;
}

// Lets both ends run until the response is whole, or for at most the given time.
QByteArray exchange(QTcpSocket *socket, int milliseconds)
{
    QByteArray received;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        received += socket->readAll();
        if (responseEnd(received) > 0)
            break;
    }
    return received;
}

QByteArray request(const Route &route, const QByteArray &body, bool withSecret, bool asJson)
{
    QByteArray text = QByteArray(route.method) + ' ' + route.path
        + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(service().port) + "\r\n";
    if (withSecret)
        text += "X-Quillery-Secret: " + service().secret + "\r\n";
    if (asJson)
        text += "Content-Type: application/json\r\n";
    return text + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzzCitationRoutes";
    static char *argv[] = { name, nullptr };
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    (void)offscreen;
    Service &served = service();
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    const Route &route = routes[(choice & 0x3f) % std::size(routes)];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    {
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, served.port);
        if (!client.waitForConnected(1000))
            fail("no connection", QByteArray());
        client.write(request(route, body, !(choice & 0x40), !(choice & 0x80)));
        client.flush();
        const QByteArray received = exchange(&client, 100);
        if (const qsizetype end = responseEnd(received); end > 0) {
            if (end < received.size())
                fail("bytes after the response", received);
            const qsizetype headerEnd = received.indexOf("\r\n\r\n");
            const QByteArray head = received.left(headerEnd).toLower();
            const QByteArray content = received.mid(headerEnd + 4);
            if (head.contains("\r\ncontent-type: application/json")) {
                QJsonParseError error;
                const QJsonDocument json = QJsonDocument::fromJson(content, &error);
                if (error.error != QJsonParseError::NoError || !json.isObject())
                    fail("a JSON answer that is no object", received);
            }
        } else if (!received.isEmpty() && responseEnd(received) == 0
            && received.indexOf("\r\n\r\n") >= 0) {
            fail("a response cut short", received);
        }
        client.abort();
    }
    QElapsedTimer left;
    left.start();
    while (served.server->activeConnection() != -1 && left.elapsed() < 500)
        settle(1);
    if (served.server->activeConnection() != -1)
        fail("a connection is still held after its client left", QByteArray());

    // The next request is answered.
    QTcpSocket next;
    next.connectToHost(QHostAddress::LocalHost, served.port);
    if (!next.waitForConnected(1000))
        fail("no connection", QByteArray());
    next.write(request(routes[9], QByteArray(), true, false));
    next.flush();
    const QByteArray answer = exchange(&next, 2000);
    if (!answer.startsWith("HTTP/1.1 200 "))
        fail("the next request is not answered", answer);
    next.abort();
    settle(1);
    return 0;
}
