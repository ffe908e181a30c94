// Feeds any bytes to the local HTTP server as the traffic of a few clients on loopback: the
// input is a list of steps, each a byte that says what to do and, for a write, the bytes to send.
// Requests arrive in pieces, clients leave halfway and several speak at once. Address sanitizer
// catches what the server touches after freeing it; the check here is that the server answers in
// whole responses and sends nothing after one that said "Connection: close".

#include <httpServer/HttpCommand.h>
#include <httpServer/HttpRequest.h>
#include <httpServer/HttpResponseData.h>
#include <httpServer/HttpServer.h>
#include <httpServer/RootCommand.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Routes beside the root command's: one answered on a later turn of the event loop, one that
// reads a JSON body.
class FuzzCommand final : public HttpCommand
{
    Q_OBJECT
public:
    FuzzCommand()
    {
        addPostRoute(u"/later"_s, "later", Route::NoMimeType);
        addPostRoute(u"/json"_s, "json", Route::JsonMimeType);
    }

public Q_SLOTS:
    void later(HttpRequest *, HttpResponseData *response)
    {
        response->setAsync();
        response->replyWithHtml(200, u"later"_s);
        QTimer::singleShot(0, this, [response] { response->notifyComplete(); });
    }
    void json(HttpRequest *, HttpResponseData *response)
    {
        response->replyWithJson(200, jsonBody());
    }

protected:
    // Completed by its timer all the same; nothing is written then.
    void asyncClientDisconnected(HttpResponseData *) override { }
};

[[noreturn]] void fail(const char *what, const QByteArray &received)
{
    std::fprintf(stderr, "%s\nreceived:\n%s\n", what, received.constData());
    std::abort();
}

// Whole responses in order, each perhaps after a go-ahead; after one that closes, nothing.
void checkResponses(const QByteArray &received)
{
    qsizetype at = 0;
    while (at < received.size()) {
        if (!received.mid(at).startsWith("HTTP/1.1 "))
            fail("a response does not start with its status line", received);
        const qsizetype headerEnd = received.indexOf("\r\n\r\n", at);
        if (headerEnd < 0)
            return; // still coming
        const QByteArray head = received.mid(at, headerEnd - at).toLower();
        // The go-ahead for a body the client waits to send is a head alone, and the answer
        // follows it.
        if (head == "http/1.1 100 continue") {
            at = headerEnd + 4;
            continue;
        }
        const qsizetype lengthAt = head.indexOf("\r\ncontent-length: ");
        if (lengthAt < 0)
            fail("a response without Content-Length", received);
        const qsizetype lineEnd = head.indexOf('\r', lengthAt + 2);
        const qsizetype length
            = head.mid(lengthAt + 18, lineEnd < 0 ? -1 : lineEnd - lengthAt - 18).toLongLong();
        at = headerEnd + 4 + length;
        if (head.contains("\r\nconnection: close") && at < received.size())
            fail("bytes after a response that closes the connection", received);
    }
}

struct Client
{
    std::unique_ptr<QTcpSocket> socket;
    QByteArray received;
};

HttpServer *server()
{
    static HttpServer *instance = [] {
        auto *created = new HttpServer(qApp); // lives as long as the run
        created->addCommand(new RootCommand(created, nullptr));
        created->addCommand(new FuzzCommand);
        if (!created->setup(HttpServer::AvailableListeningPort, 0)) {
            std::fprintf(stderr, "no port on loopback\n");
            std::abort();
        }
        return created;
    }();
    return instance;
}

// Lets both ends run until nothing has arrived for a few turns, or for at most 200 ms.
void settle(std::array<Client, 3> &clients)
{
    QElapsedTimer timer;
    timer.start();
    int quiet = 0;
    while (quiet < 4 && timer.elapsed() < 200) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bool arrived = false;
        for (Client &client : clients) {
            if (client.socket && client.socket->bytesAvailable() > 0) {
                client.received += client.socket->readAll();
                arrived = true;
            }
        }
        quiet = arrived ? 0 : quiet + 1;
    }
    for (const Client &client : clients)
        checkResponses(client.received);
}

void connectClient(Client &client, quint16 port)
{
    client.socket = std::make_unique<QTcpSocket>();
    client.received.clear();
    client.socket->connectToHost(QHostAddress::LocalHost, port);
    client.socket->waitForConnected(1000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzzHttpServer";
    static char *argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    const quint16 port = quint16(server()->listeningPort());

    std::array<Client, 3> clients;
    size_t current = 0;
    connectClient(clients[current], port);
    size_t at = 0;
    while (at < size) {
        const uint8_t step = data[at++];
        const size_t count = (step >> 3) + 1;
        switch (step & 7) {
        case 0:
        case 1:
        case 2:
        case 3: {
            // A piece of up to 32 bytes.
            const size_t length = std::min(count, size - at);
            if (clients[current].socket) {
                clients[current].socket->write(
                    reinterpret_cast<const char *>(data + at), qint64(length));
                clients[current].socket->flush();
            }
            at += length;
            break;
        }
        case 4:
            settle(clients);
            break;
        case 5:
            // The client leaves, at once or after its data went out, and comes back.
            if (clients[current].socket) {
                if (count % 2)
                    clients[current].socket->abort();
                else
                    clients[current].socket->disconnectFromHost();
            }
            settle(clients);
            connectClient(clients[current], port);
            break;
        default:
            current = count % clients.size();
            if (!clients[current].socket)
                connectClient(clients[current], port);
            break;
        }
    }
    settle(clients);
    for (Client &client : clients) {
        if (client.socket)
            client.socket->abort();
    }
    settle(clients);
    return 0;
}

#include "fuzzHttpServer.moc"
