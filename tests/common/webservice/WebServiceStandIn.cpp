/*
 * Runs a local HTTP or HTTPS server on a thread of its own and answers from a table of routes. The
 * listener wraps each accepted socket in a connection object, which cuts the incoming bytes into
 * requests and hands each to take(). That records the request under the mutex, picks a handler and
 * returns its reply, which the connection queues and writes with whatever delay, cut, trickle or
 * drop the reply asks for. Routes and recorded requests are shared between threads and locked;
 * sockets are touched on the server's thread only.
 */
#include "WebServiceStandIn.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <zlib.h>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A status not listed still gets a placeholder phrase, so that the status line keeps its three
// parts.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 412:
        return "Precondition Failed";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Interim (1xx), 204 and 304 answers end with their head. Both the body and the automatic
// Content-Length depend on this, so a body set on such a reply is not sent.
bool hasBody(int status)
{
    return status >= 200 && status != 204 && status != 304;
}

// The length of a complete chunked body at the start of bytes, decoded into body; -1 while it is
// incomplete. Chunk extensions and trailers are skipped.
qsizetype decodeChunked(const QByteArray &bytes, QByteArray *body)
{
    // For "4\r\nabcd\r\n0\r\n\r\n" the position goes 3 (data), 9 (next size line), 12 (trailers)
    // and 14, the length returned. Nothing is kept between calls: an incomplete body is decoded
    // again from its start when more bytes are there.
    qsizetype position = 0;
    body->clear();
    for (;;) {
        const qsizetype lineEnd = bytes.indexOf("\r\n", position);
        if (lineEnd < 0)
            return -1;
        QByteArray sizeText = bytes.mid(position, lineEnd - position);
        sizeText.truncate(sizeText.indexOf(';') < 0 ? sizeText.size() : sizeText.indexOf(';'));
        bool ok = false;
        const qsizetype size = sizeText.trimmed().toLongLong(&ok, 16);
        // An unreadable size gives the same -1 as a missing rest, so the caller goes on waiting
        // for bytes.
        if (!ok || size < 0)
            return -1;
        position = lineEnd + 2;
        if (size == 0) {
            // Trailers, if any, end with an empty line.
            for (;;) {
                const qsizetype trailerEnd = bytes.indexOf("\r\n", position);
                if (trailerEnd < 0)
                    return -1;
                const bool last = trailerEnd == position;
                position = trailerEnd + 2;
                if (last)
                    return position;
            }
        }
        // The 2 is the line break after the chunk's data; a chunk is taken only once that has
        // arrived too.
        if (bytes.size() < position + size + 2)
            return -1;
        body->append(bytes.constData() + position, size);
        position += size + 2;
    }
}

} // namespace

// One accepted connection, on the server's thread: reads requests as they come and answers them
// one after another in their order.
class StandInConnection final : public QObject
{
public:
    StandInConnection(WebServiceStandIn *service, QTcpSocket *socket, int number, QObject *parent)
        : QObject(parent)
        , m_service(service)
        , m_socket(socket)
        , m_number(number)
    {
        // The socket comes as a child of the server; as a child of this object it goes when the
        // connection does.
        m_socket->setParent(this);
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(m_socket, &QTcpSocket::readyRead, this, &StandInConnection::read);
        connect(m_socket, &QTcpSocket::disconnected, this, [this] {
            ++m_service->m_closedConnections;
            // The signal can arrive from within disconnectFromHost(), with methods of this object
            // still on the stack, so deletion has to wait for the event loop.
            deleteLater();
        });
        // Bytes that arrived before the signal was connected would not be announced again, so they
        // are fetched here.
        read();
    }

private:
    // An answer waiting for its turn. The request itself is moved into take(), so what answer()
    // needs of it later is noted here.
    struct Pending
    {
        StandInReply reply;
        bool head = false;
        bool close = false;
    };

    // The network library writes a request's head and body apart and holds the body back until
    // the head is acknowledged, which a delayed acknowledgement puts off by some 40 ms a
    // request. The kernel turns quick acknowledgement off again after a while: renewed on
    // every read.
    void acknowledgeAtOnce()
    {
#ifdef Q_OS_LINUX
        const qintptr descriptor = m_socket->socketDescriptor();
        const int on = 1;
        if (descriptor >= 0)
            ::setsockopt(int(descriptor), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof(on));
#endif
    }

    void read()
    {
        m_buffer += m_socket->readAll();
        acknowledgeAtOnce();
        // Requests sent back to back are all handled as soon as they are read, even while an
        // earlier answer is still delayed; only the answers wait for their turn.
        while (!m_closing) {
            RecordedRequest request;
            bool clientCloses = false;
            if (!takeRequest(&request, &clientCloses))
                break;
            Pending pending;
            // Must be read before the request is moved from in the next statement.
            pending.head = request.method == "HEAD";
            pending.reply = m_service->take(std::move(request));
            pending.close = clientCloses || pending.reply.closeConnection;
            m_queue.append(pending);
            // Nothing after a request that ends the connection is read as a request.
            if (pending.close || pending.reply.fault != StandInReply::Fault::None)
                m_closing = true;
        }
        answerNext();
    }

    // Takes one complete request off the buffer; false while none is complete.
    bool takeRequest(RecordedRequest *request, bool *clientCloses)
    {
        // The buffer stays untouched until head and body are both complete, so a false return can
        // simply be tried again on the next read.
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        // Lines are split at the line feed alone; trimming takes off the carriage return. value()
        // gives an empty part where the request line is too short.
        const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        request->connection = m_number;
        request->method = requestLine.value(0);
        request->target = requestLine.value(1);
        request->version = requestLine.value(2);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray &line = lines.at(i);
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request->headers.append(
                    { line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
        }
        const qsizetype bodyStart = headEnd + 4;
        qsizetype end = bodyStart;
        // A chunked body is measured by its chunks, and a Content-Length beside it is not looked
        // at.
        if (request->header("Transfer-Encoding").toLower().contains("chunked")) {
            const qsizetype length = decodeChunked(m_buffer.mid(bodyStart), &request->body);
            if (length < 0)
                return false;
            end += length;
        } else {
            // Without the header this is 0, so a request such as a plain GET is complete with its
            // head.
            const qsizetype length = request->header("Content-Length").toLongLong();
            if (m_buffer.size() < bodyStart + length)
                return false;
            request->body = m_buffer.mid(bodyStart, length);
            end += length;
        }
        // What remains is the start of the next request.
        m_buffer.remove(0, end);

        // "/a?x=1&y=2" gives the path "/a" and the items x=1 and y=2. The path keeps its
        // percent-encoding while the items are decoded, so routes must name paths in encoded form.
        const qsizetype query = request->target.indexOf('?');
        request->path
            = QString::fromLatin1(query < 0 ? request->target : request->target.left(query));
        if (query >= 0) {
            request->queryItems = QUrlQuery(QString::fromLatin1(request->target.mid(query + 1)))
                                      .queryItems(QUrl::FullyDecoded);
        }
        // HTTP/1.0 closes unless the client asks to keep the connection; later versions keep it
        // unless the client asks to close.
        const QByteArray connection = request->header("Connection").toLower();
        *clientCloses = connection.contains("close")
            || (request->version == "HTTP/1.0" && !connection.contains("keep-alive"));
        return true;
    }

    // Starts the next queued answer if none is under way. It is called after reading and after
    // each finished answer, which keeps the answers in the order of their requests.
    void answerNext()
    {
        if (m_busy || m_queue.isEmpty())
            return;
        m_busy = true;
        const Pending pending = m_queue.takeFirst();
        if (pending.reply.fault == StandInReply::Fault::NoAnswer)
            return; // busy for good: later requests wait behind this one, as a real server's would
        if (pending.reply.delayMs > 0) {
            // The timer is bound to this object, so a delayed answer lapses if the client
            // disconnects first. The answer is copied, as it has left the queue.
            QTimer::singleShot(pending.reply.delayMs, Qt::PreciseTimer, this,
                [this, pending] { answer(pending); });
        } else {
            answer(pending);
        }
    }

    // Writes the head, then the body at once, in trickles or as a generated stream. Each way ends
    // in finish(), except for a drop, which closes without writing anything.
    void answer(const Pending &pending)
    {
        const StandInReply &reply = pending.reply;
        if (reply.fault == StandInReply::Fault::Drop) {
            m_socket->disconnectFromHost();
            return;
        }
        QByteArray body = pending.head || !hasBody(reply.status) ? QByteArray() : reply.body;
        // Without a length, the client can tell the end of the body only by the connection
        // closing.
        bool close = pending.close || reply.withoutLength;
        // The length declared below is still that of the whole body: 100 bytes cut after 50 go out
        // as "Content-Length: 100" with 50 bytes and a close, which the client sees as a broken
        // transfer.
        if (reply.cutAfter >= 0 && reply.cutAfter < body.size()) {
            body.truncate(reply.cutAfter);
            close = true;
        }
        const bool streamed = reply.streamedSize >= 0 && !pending.head && hasBody(reply.status);
        // Taken from the reply and not from the local body, so an answer to HEAD declares the
        // length that a GET would have.
        const qint64 bodySize = reply.streamedSize >= 0 ? reply.streamedSize : reply.body.size();
        const qint64 declared = reply.declaredLength >= 0 ? reply.declaredLength : bodySize;
        // After a wrong length the client could not tell where the next answer starts, so the
        // connection cannot be used again.
        if (reply.declaredLength >= 0 && reply.declaredLength != body.size() && !pending.head)
            close = true;

        QByteArray head
            = reply.interimContinue ? QByteArray("HTTP/1.1 100 Continue\r\n\r\n") : QByteArray();
        head += "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status)
            + "\r\n";
        // A length or transfer coding among the reply's own headers wins. The body is written as
        // it stands, so a reply that names chunked coding must bring its body already chunked.
        bool lengthGiven = false;
        for (const auto &header : reply.headers) {
            head += header.first + ": " + header.second + "\r\n";
            const QByteArray name = header.first.toLower();
            lengthGiven = lengthGiven || name == "content-length" || name == "transfer-encoding";
        }
        if (!lengthGiven && !reply.withoutLength && hasBody(reply.status))
            head += "Content-Length: " + QByteArray::number(declared) + "\r\n";
        if (close)
            head += "Connection: close\r\n";
        head += "\r\n";
        m_socket->write(head);

        if (streamed) {
            stream(reply.streamedSize, close);
            return;
        }

        if (reply.trickleBytes > 0 && !body.isEmpty()) {
            trickle(body, reply.trickleBytes, reply.trickleIntervalMs, close);
            return;
        }
        m_socket->write(body);
        finish(close);
    }

    // Writes the generated body a block at a time as the socket drains, so that no more than a
    // few blocks are ever held.
    void stream(qint64 size, bool close)
    {
        m_streamBlock = StandInReply::streamBlock();
        m_streamLeft = size;
        m_streamClose = close;
        m_streamConnection
            = connect(m_socket, &QIODevice::bytesWritten, this, &StandInConnection::streamMore);
        // The first blocks are written by hand, since bytesWritten comes only after something was
        // written.
        streamMore();
    }

    void streamMore()
    {
        // A block is added only while less than this is waiting, so at most one block goes on top
        // of the mark.
        constexpr qint64 highWater = 4 * StandInReply::streamBlockSize;
        while (m_streamLeft > 0 && m_socket->bytesToWrite() < highWater) {
            // The same block is sent over and over, the last time cut to what is left: a size of
            // two and a half blocks goes out as two whole ones and a half.
            const qint64 size = qMin<qint64>(m_streamLeft, m_streamBlock.size());
            m_socket->write(m_streamBlock.constData(), size);
            m_streamLeft -= size;
        }
        if (m_streamLeft > 0)
            return;
        // The blocks still in the socket will report more bytes written; left connected, that
        // would call finish() a second time and disturb the next answer.
        disconnect(m_streamConnection);
        m_streamBlock.clear();
        finish(m_streamClose);
    }

    // Ten bytes at 4 a time go out as 4, 4 and 2. The piece that empties the rest finishes at
    // once, without another interval.
    void trickle(const QByteArray &rest, int bytes, int intervalMs, bool close)
    {
        m_socket->write(rest.left(bytes));
        if (rest.size() <= bytes) {
            finish(close);
            return;
        }
        QTimer::singleShot(intervalMs, Qt::PreciseTimer, this,
            [this, rest = rest.mid(bytes), bytes, intervalMs, close] {
                trickle(rest, bytes, intervalMs, close);
            });
    }

    void finish(bool close)
    {
        // disconnectFromHost() sends what is still buffered before it closes. m_busy stays set, so
        // answers still queued are never written.
        if (close) {
            m_socket->disconnectFromHost();
            return;
        }
        m_busy = false;
        answerNext();
    }

    WebServiceStandIn *m_service;
    QTcpSocket *m_socket;
    int m_number;
    QByteArray m_buffer;
    QList<Pending> m_queue;
    bool m_busy = false;
    // Once set, arriving bytes are still buffered but no longer read as requests.
    bool m_closing = false;
    // One set of stream fields is enough, as m_busy lets only one answer be under way.
    QByteArray m_streamBlock;
    qint64 m_streamLeft = 0;
    bool m_streamClose = false;
    QMetaObject::Connection m_streamConnection;
};

// The listening socket, on the server's thread.
class StandInListener final : public QObject
{
public:
    StandInListener(WebServiceStandIn *service, const QSslConfiguration &tls)
        : m_service(service)
    {
        if (tls.isNull()) {
            // Created as a child, so that it moves to the server's thread together with the
            // listener.
            m_server = new QTcpServer(this);
        } else {
            auto *server = new QSslServer(this);
            server->setSslConfiguration(tls);
            m_server = server;
        }
        // A TLS connection becomes pending once its handshake is done.
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &StandInListener::accept);
    }

    quint16 listen()
    {
        return m_server->listen(QHostAddress::LocalHost) ? m_server->serverPort() : 0;
    }

private:
    void accept()
    {
        // One signal can stand for several waiting connections, so all are taken. Each becomes a
        // child of the listener and is deleted with it.
        while (QTcpSocket *socket = m_server->nextPendingConnection())
            new StandInConnection(m_service, socket, ++m_service->m_connections, this);
    }

    WebServiceStandIn *m_service;
    QTcpServer *m_server = nullptr;
};

WebServiceStandIn::WebServiceStandIn()
{
    start(QSslConfiguration());
}

WebServiceStandIn::WebServiceStandIn(const QSslConfiguration &tls)
{
    start(tls);
}

void WebServiceStandIn::start(const QSslConfiguration &tls)
{
    m_tls = !tls.isNull();
    m_thread.setObjectName(u"WebServiceStandIn"_s);
    // Has no parent, because an object with one cannot be moved to another thread.
    m_listener = new StandInListener(this, tls); // deleted on m_thread when it finishes
    m_listener->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_listener, &QObject::deleteLater);
    m_thread.start();
    // Blocks until the port is known, so url() is usable as soon as the constructor returns. The
    // thread must already be started, or this would wait forever.
    QMetaObject::invokeMethod(
        m_listener, [this] { m_port = m_listener->listen(); }, Qt::BlockingQueuedConnection);
}

WebServiceStandIn::~WebServiceStandIn()
{
    // The thread has to end before the members go, since the connections on it use the routes, the
    // mutex and the counters.
    m_thread.quit();
    m_thread.wait();
}

QUrl WebServiceStandIn::url(const QString &pathAndQuery) const
{
    return QUrl(
        u"%1://127.0.0.1:%2%3"_s.arg(m_tls ? u"https"_s : u"http"_s).arg(port()).arg(pathAndQuery));
}

void WebServiceStandIn::route(
    const QByteArray &method, const QString &path, const QueryItems &query, const Handler &handler)
{
    QMutexLocker locker(&m_mutex);
    // An equal route is replaced, and the new one goes to the end, where take() looks first.
    m_routes.removeIf([&](const Route &route) {
        return route.method == method && route.path == path && route.query == query;
    });
    m_routes.append(Route { method, path, query, handler });
}

void WebServiceStandIn::redirectChain(const QString &from, int hops, int status, const QString &to)
{
    // Three hops from "/a" to "/b" give "/a" to "/a/1", "/a/1" to "/a/2" and "/a/2" to "/b". With
    // 0 hops nothing is routed.
    for (int hop = 0; hop < hops; ++hop) {
        const QString path = hop == 0 ? from : from + u'/' + QString::number(hop);
        const QUrl next = url(hop + 1 == hops ? to : from + u'/' + QString::number(hop + 1));
        reply({}, path, StandInReply::redirect(status, next.toEncoded()));
    }
}

QByteArray WebServiceStandIn::gzip(const QByteArray &body)
{
    // The zeroed allocator fields make zlib use its own defaults.
    z_stream stream {};
    // 16 over the largest window asks for the gzip wrapper.
    if (deflateInit2(
            &stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return {};
    // With room for the worst case, a single deflate() call can finish the whole body; the buffer
    // is then cut to the bytes really written. Any failure gives an empty array.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(body.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
    stream.avail_in = uInt(body.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

void WebServiceStandIn::removeRoutes()
{
    QMutexLocker locker(&m_mutex);
    m_routes.clear();
}

QList<RecordedRequest> WebServiceStandIn::requests() const
{
    QMutexLocker locker(&m_mutex);
    return m_requests;
}

void WebServiceStandIn::clearRequests()
{
    QMutexLocker locker(&m_mutex);
    m_requests.clear();
}

bool WebServiceStandIn::Route::matches(const RecordedRequest &request) const
{
    // An empty method takes every verb.
    if (!method.isEmpty() && method != request.method)
        return false;
    if (path.endsWith(u'*') ? !request.path.startsWith(QStringView(path).chopped(1))
                            : request.path != path)
        return false;
    // Each item of the route must be in the request with the same value; further items in the
    // request do not matter.
    for (const auto &item : query) {
        if (!request.queryItems.contains(item))
            return false;
    }
    return true;
}

// Called on the server's thread for each request read. A request that no route matches is recorded
// too, and answered with 404.
StandInReply WebServiceStandIn::take(RecordedRequest request)
{
    Handler handler;
    int index = 0;
    {
        QMutexLocker locker(&m_mutex);
        // Searched from the newest, so a route added later overrides an earlier one that also
        // matches.
        for (auto route = m_routes.crbegin(); route != m_routes.crend(); ++route) {
            if (route->matches(request)) {
                handler = route->handler;
                break;
            }
        }
        index = int(m_requests.size());
        m_requests.append(request);
    }
    // Queued, so that the signal is emitted on the thread this object belongs to, which needs a
    // running event loop. The index refers to requests() and loses its meaning after
    // clearRequests().
    QMetaObject::invokeMethod(
        this, [this, index] { Q_EMIT requestReceived(index); }, Qt::QueuedConnection);
    // The handler is a copy and runs without the lock, so it may itself add routes or read the
    // requests. While it runs, the other connections on this thread wait.
    return handler ? handler(request) : StandInReply::withStatus(404);
}
