#include "HttpConnection.h"

#include "HttpRequest.h"
#include "HttpServer.h"

#include <shared/DebugLog.h>

#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

http_parser_settings parserSettings()
{
    http_parser_settings settings;
    http_parser_settings_init(&settings);
    return settings;
}

HttpConnection *connectionOf(http_parser *parser)
{
    return static_cast<HttpConnection *>(parser->data);
}

const QByteArray notFoundBody = "Quillery could not find that page."_ba;

// Replies the client has not read yet: past this, no further request is taken, so that a client
// that sends and never reads cannot make them pile up in memory.
constexpr qint64 maxUnsentBytes = 1024 * 1024;
// Requests read ahead while the connection waits: past this, the rest stays with the system,
// which holds the client back.
constexpr qsizetype maxUnparsedBytes = 1024 * 1024;

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, HttpServer *server)
    : QObject(server)
    , m_server(server)
    , m_socket(socket)
{
    m_socket->setParent(this);
    http_parser_init(&m_parser, HTTP_REQUEST);
    m_parser.data = this;
    m_idleSince.start();
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_closing) {
            // A client that reads nothing would keep the connection, and what it did not read,
            // for good.
            LOG_VERBOSE << "replies not read in time: connection dropped";
            drop();
            return;
        }
        LOG_VERBOSE << "no whole request in time: connection closed";
        close();
    });
    m_socket->setReadBufferSize(maxUnparsedBytes);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readAvailable);
    // Queued: the socket may report a write from inside writeResponse().
    connect(
        m_socket, &QTcpSocket::bytesWritten, this, &HttpConnection::resume, Qt::QueuedConnection);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnection::socketClosed);
    startDeadline();
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        QMetaObject::invokeMethod(this, &HttpConnection::socketClosed, Qt::QueuedConnection);
    else if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpConnection::readAvailable, Qt::QueuedConnection);
}

HttpConnection::~HttpConnection() = default;

bool HttpConnection::isIdle() const
{
    return !m_responsePending || m_receiving;
}

void HttpConnection::startDeadline()
{
    m_deadline.start(m_server->requestTimeout());
}

void HttpConnection::readAvailable()
{
    if (m_closing) {
        m_socket->readAll();
        return;
    }
    if (m_unparsed.size() < maxUnparsedBytes)
        m_unparsed += m_socket->readAll();
    parse();
}

bool HttpConnection::isWaiting() const
{
    return m_closing || (m_responsePending && !m_receiving)
        || m_socket->bytesToWrite() > maxUnsentBytes;
}

void HttpConnection::resume()
{
    if (!m_parsing && !isWaiting() && (!m_unparsed.isEmpty() || m_socket->bytesAvailable() > 0))
        readAvailable();
}

void HttpConnection::parse()
{
    static const http_parser_settings settings = [] {
        http_parser_settings s = parserSettings();
        s.on_message_begin = &HttpConnection::onMessageBegin;
        s.on_url = &HttpConnection::onUrl;
        s.on_header_field = &HttpConnection::onHeaderField;
        s.on_header_value = &HttpConnection::onHeaderValue;
        s.on_headers_complete = &HttpConnection::onHeadersComplete;
        s.on_body = &HttpConnection::onBody;
        s.on_message_complete = &HttpConnection::onMessageComplete;
        return s;
    }();
    // A handler may turn the event loop; data arriving meanwhile waits in m_unparsed.
    if (m_parsing)
        return;
    const QPointer<HttpConnection> alive(this);
    m_parsing = true;
    while (!m_unparsed.isEmpty() && !isWaiting()) {
        http_parser_pause(&m_parser, 0);
        const size_t parsed
            = http_parser_execute(&m_parser, &settings, m_unparsed.constData(), m_unparsed.size());
        if (!alive)
            return;
        m_unparsed.remove(0, qsizetype(parsed));
        const http_errno error = HTTP_PARSER_ERRNO(&m_parser);
        if (error == HPE_INVALID_METHOD) {
            // Only the methods of the routes are served.
            refuse(404, notFoundBody);
        } else if (error != HPE_OK && error != HPE_PAUSED) {
            LOG_VERBOSE << "bad request" << http_errno_name(error);
            refuse(400, {});
        } else if (m_parser.upgrade && !m_closing) {
            m_closeAfterResponse = true;
            m_unparsed.clear();
        }
    }
    if (m_closing)
        m_unparsed.clear();
    m_parsing = false;
    if (m_discarded) {
        deleteLater();
        return;
    }
    // What was left with the system while the buffer was full.
    if (!isWaiting() && m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpConnection::readAvailable, Qt::QueuedConnection);
}

int HttpConnection::onMessageBegin(http_parser *parser)
{
    HttpConnection *self = connectionOf(parser);
    self->m_url.clear();
    self->m_field.clear();
    self->m_value.clear();
    self->m_headers.clear();
    self->m_bodySize = 0;
    self->m_receiving = true;
    return 0;
}

int HttpConnection::onUrl(http_parser *parser, const char *at, size_t length)
{
    connectionOf(parser)->m_url.append(at, qsizetype(length));
    return 0;
}

int HttpConnection::onHeaderField(http_parser *parser, const char *at, size_t length)
{
    HttpConnection *self = connectionOf(parser);
    if (!self->m_value.isNull())
        self->storeHeader();
    self->m_field.append(at, qsizetype(length));
    return 0;
}

int HttpConnection::onHeaderValue(http_parser *parser, const char *at, size_t length)
{
    HttpConnection *self = connectionOf(parser);
    if (self->m_value.isNull())
        self->m_value = ""_ba;
    self->m_value.append(at, qsizetype(length));
    return 0;
}

void HttpConnection::storeHeader()
{
    const QString name = QString::fromLatin1(m_field).toLower();
    const QString value = QString::fromUtf8(m_value);
    // Repeated headers are joined as a list, so that a second Host cannot hide behind the first.
    if (m_headers.contains(name))
        m_headers[name] += u", "_s + value;
    else
        m_headers.insert(name, value);
    m_field.clear();
    m_value = QByteArray();
}

int HttpConnection::onHeadersComplete(http_parser *parser)
{
    HttpConnection *self = connectionOf(parser);
    if (!self->m_field.isEmpty())
        self->storeHeader();
    self->m_closeAfterResponse
        = !http_should_keep_alive(parser) || parser->method == HTTP_HEAD || parser->upgrade;
    if ((parser->flags & F_CONTENTLENGTH)
        && parser->content_length > quint64(HttpServer::maxBodySize)) {
        self->refuse(413, {});
        http_parser_pause(parser, 1);
        return 0;
    }
    // A client that asked to be told before it sends its body waits for that (some only for a
    // while, some for good).
    const bool bodyFollows = (parser->flags & F_CHUNKED)
        || ((parser->flags & F_CONTENTLENGTH) && parser->content_length > 0);
    self->m_awaitsGoAhead = bodyFollows
        && (parser->http_major > 1 || (parser->http_major == 1 && parser->http_minor >= 1))
        && self->m_headers.value(u"expect"_s).compare(u"100-continue"_s, Qt::CaseInsensitive) == 0;
    const QString method = QString::fromLatin1(http_method_str(http_method(parser->method)));
    QUrl url = QUrl::fromEncoded(self->m_url);
    self->m_responsePending = true;
    const QPointer<HttpConnection> alive(self);
    HttpRequest *request = self->m_server->requestArrived(self, method, self->m_headers, url);
    if (!alive)
        return 0;
    self->m_request = request;
    if (!request || self->m_closing) {
        http_parser_pause(parser, 1);
        return 0;
    }
    if (parser->flags & F_CONTENTLENGTH)
        request->reserveBody(qsizetype(parser->content_length));
    // One already answered has been told by the answer.
    if (self->m_awaitsGoAhead && self->m_responsePending) {
        self->m_awaitsGoAhead = false;
        self->m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        self->m_socket->flush();
    }
    return 0;
}

int HttpConnection::onBody(http_parser *parser, const char *at, size_t length)
{
    HttpConnection *self = connectionOf(parser);
    self->m_bodySize += qint64(length);
    if (self->m_bodySize > HttpServer::maxBodySize) {
        self->refuse(413, {});
        http_parser_pause(parser, 1);
        return 0;
    }
    // The body of a request already answered (no route) is not kept.
    if (self->m_request && self->m_responsePending) {
        if (self->m_server->receivingBodyBytes() > HttpServer::maxReceivingBodyBytes) {
            LOG_VERBOSE << "bodies being received past the common limit: request refused";
            self->refuse(503, {});
            http_parser_pause(parser, 1);
            return 0;
        }
        self->m_request->receiveBodyData(at, qsizetype(length));
    }
    return 0;
}

qint64 HttpConnection::receivingBodyBytes() const
{
    return m_receiving && m_request && m_responsePending ? m_bodySize : 0;
}

int HttpConnection::onMessageComplete(http_parser *parser)
{
    HttpConnection *self = connectionOf(parser);
    self->m_receiving = false;
    if (!self->m_responsePending) {
        // Answered before its body was read: the next request gets a whole time-out.
        self->m_request = nullptr;
        if (self->m_closeAfterResponse) {
            self->close();
            return 0;
        }
        self->startDeadline();
        if (self->isWaiting())
            http_parser_pause(parser, 1);
        return 0;
    }
    self->m_deadline.stop();
    const QPointer<HttpConnection> alive(self);
    if (self->m_request)
        self->m_server->requestComplete(self->m_request);
    // Also when the reply is written but not yet read: the next request waits for the client.
    if (alive && self->isWaiting())
        http_parser_pause(parser, 1);
    return 0;
}

void HttpConnection::writeResponse(
    int status, const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body)
{
    // A response that said "Connection: close" is the last one the client reads, also while the
    // body of its request is still coming.
    if (m_closing || m_closeWritten)
        return;
    // Answered before it was told to go ahead, the client may send its body or not: what comes
    // next on the connection cannot be told apart from a request, and waiting for a body that
    // may never come would hold the connection until its time-out.
    const bool bodyMayNeverCome = m_receiving && m_awaitsGoAhead;
    if (bodyMayNeverCome)
        m_closeAfterResponse = true;
    QByteArray head = "HTTP/1.1 "_ba + QByteArray::number(status) + ' '
        + http_status_str(http_status(status)) + "\r\n";
    for (const auto &header : headers)
        head += header.first + ": " + header.second + "\r\n";
    head += "Content-Length: "_ba + QByteArray::number(body.size()) + "\r\n";
    if (m_closeAfterResponse) {
        head += "Connection: close\r\n";
        m_closeWritten = true;
    } else if (m_parser.http_major == 1 && m_parser.http_minor == 0)
        head += "Connection: keep-alive\r\n";
    head += "\r\n";
    m_socket->write(head);
    m_socket->write(body);
    // Handed to the system now, not after whatever else the event loop has queued: the client
    // reads while this thread goes on.
    m_socket->flush();
    m_idleSince.start();

    m_responsePending = false;
    if (bodyMayNeverCome)
        m_receiving = false;
    if (m_receiving)
        return;
    m_request = nullptr;
    if (m_closeAfterResponse) {
        close();
        return;
    }
    startDeadline();
    if (!m_parsing)
        QMetaObject::invokeMethod(this, &HttpConnection::resume, Qt::QueuedConnection);
}

void HttpConnection::refuse(int status, const QByteArray &body)
{
    if (m_closing)
        return;
    m_closeAfterResponse = true;
    m_responsePending = false;
    m_receiving = false;
    writeResponse(status, {}, body);
    close();
}

void HttpConnection::close()
{
    if (m_closing)
        return;
    m_closing = true;
    // The client has as long again to read what is still to be sent.
    startDeadline();
    // http-parser may be reading the buffer right now, from inside one of its callbacks: it is
    // stopped here and the buffer is dropped once it has returned. A parser that has failed
    // stops by itself and may not be paused.
    if (!m_parsing)
        m_unparsed.clear();
    else if (HTTP_PARSER_ERRNO(&m_parser) == HPE_OK)
        http_parser_pause(&m_parser, 1);
    // Flushes what was written, then closes; disconnected() reports it.
    m_socket->disconnectFromHost();
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        socketClosed();
}

void HttpConnection::drop()
{
    m_closing = true;
    m_socket->abort();
    socketClosed();
}

void HttpConnection::discard()
{
    m_discarded = true;
    if (!m_parsing)
        deleteLater();
}

void HttpConnection::socketClosed()
{
    if (m_lost)
        return;
    m_lost = true;
    m_closing = true;
    m_deadline.stop();
    Q_EMIT closed(this);
}
