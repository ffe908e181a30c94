#include "HttpServer.h"

#include "DeleteRunnable.h"
#include "HttpCommand.h"
#include "HttpConnection.h"
#include "HttpRequest.h"
#include "HttpResponseData.h"
#include "logging.h"

#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/RunDeferred.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QByteArray notFoundBody = "Quillery could not find that page."_ba;
const QByteArray notImplementedBody = "This command has not been implemented."_ba;

} // namespace

HttpServer::HttpServer(QObject *parent)
    : QObject(parent)
    , m_tcpServer(new QTcpServer(this))
    , m_acceptRetry(new QTimer(this))
{
    qRegisterMetaType<HttpServer *>("HttpServer*");
    connect(m_tcpServer, &QTcpServer::newConnection, this, &HttpServer::acceptConnections);
    m_acceptRetry->setSingleShot(true);
    connect(m_acceptRetry, &QTimer::timeout, this, &HttpServer::resumeAccepting);
    // Out of descriptors: the waiting clients stay queued, and accepting is tried again shortly
    // instead of spinning on a listening socket that stays readable.
    connect(
        m_tcpServer, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError error) {
            LOG_STANDARD << "accepting a connection failed" << error;
            m_tcpServer->pauseAccepting();
            QTimer::singleShot(100, this, [this] { m_tcpServer->resumeAccepting(); });
        });
}

HttpServer::~HttpServer()
{
    m_monitor = nullptr;
    const QList<HttpConnection *> connections = m_connections;
    for (HttpConnection *connection : connections)
        disconnect(connection, nullptr, this, nullptr);
    qDeleteAll(m_commands);
    m_commands.clear();
    qDeleteAll(m_responses);
}

int HttpServer::configuredPort()
{
    return Settings::global()->value(Settings::General_HttpServerPort).toInt();
}

bool HttpServer::setup(PortType type, quint16 port)
{
    quint16 chosen = 0;
    if (type == DefaultListeningPort)
        chosen = defaultListeningPort();
    else if (type == SelectedListeningPort)
        chosen = port;
    // Room for a burst of clients: connections past the limit are closed once accepted, and a
    // full queue would make new clients wait for their retry instead.
    m_tcpServer->setListenBacklogSize(1024);
    m_active = m_tcpServer->listen(QHostAddress::LocalHost, chosen);
    if (!m_active) {
        LOG_STANDARD << "Error setting up HTTP server on port" << chosen << ":"
                     << m_tcpServer->errorString();
    }
    return m_active;
}

QString HttpServer::errorString() const
{
    return m_tcpServer->errorString();
}

int HttpServer::listeningPort() const
{
    return m_tcpServer->isListening() ? m_tcpServer->serverPort() : 0;
}

QUrl HttpServer::serverUrl(const QString &path) const
{
    QUrl url(u"http://127.0.0.1"_s);
    url.setPort(listeningPort());
    url.setPath(path);
    return url;
}

void HttpServer::addCommand(HttpCommand *command)
{
    LOG_ASSERT(command, return );
    command->setParent(nullptr);
    m_commands.append(command);
    connect(command, &HttpCommand::sendResponse, this, &HttpServer::sendResponse);
}

void HttpServer::acceptConnections()
{
    while (m_tcpServer->hasPendingConnections()) {
        if (m_connections.size() >= maxConnections) {
            const qint64 wait = makeRoom();
            if (wait > 0) {
                // The clients stay queued with the system, which holds them back, until a
                // connection is done or an idle one has had its time.
                m_tcpServer->pauseAccepting();
                m_waitingForRoom = true;
                if (!m_acceptRetry->isActive() || m_acceptRetry->remainingTime() > wait)
                    m_acceptRetry->start(int(wait));
                return;
            }
            if (wait < 0) {
                LOG_VERBOSE << "connection refused: every connection is busy";
                QTcpSocket *socket = m_tcpServer->nextPendingConnection();
                socket->abort();
                socket->deleteLater();
                continue;
            }
        }
        QTcpSocket *socket = m_tcpServer->nextPendingConnection();
        auto *connection = new HttpConnection(socket, this); // parent: this
        connect(connection, &HttpConnection::closed, this, &HttpServer::connectionClosed);
        m_connections.append(connection);
    }
}

void HttpServer::resumeAccepting()
{
    if (!m_waitingForRoom)
        return;
    m_waitingForRoom = false;
    m_acceptRetry->stop();
    m_tcpServer->resumeAccepting();
    acceptConnections();
}

// Makes room for a new client. A connection closed already but still holding replies its client
// has not read goes first; then the oldest one that is not waiting for a response, so that a new
// client is served before one that holds a connection without finishing its request. Either
// leaves at once: what its client has not read by now is dropped. A client connected or answered
// only just now is given the time to send its request first.
qint64 HttpServer::makeRoom()
{
    HttpConnection *victim = nullptr;
    for (HttpConnection *connection : std::as_const(m_connections)) {
        if (!connection->isOpen() && !connection->currentRequest()) {
            victim = connection;
            break;
        }
    }
    qint64 wait = -1;
    for (qsizetype i = 0; !victim && i < m_connections.size(); ++i) {
        HttpConnection *connection = m_connections.at(i);
        if (!connection->isOpen() || !connection->isIdle())
            continue;
        const qint64 left = m_connectionGraceMs - connection->idleMilliseconds();
        if (left <= 0)
            victim = connection;
        else
            wait = wait < 0 ? left : std::min(wait, left);
    }
    if (!victim)
        return wait;
    const QPointer<HttpConnection> connection(victim);
    connection->close();
    if (m_connections.contains(connection.data()))
        connection->drop();
    return 0;
}

qint64 HttpServer::receivingBodyBytes() const
{
    qint64 total = 0;
    for (const HttpConnection *connection : m_connections)
        total += connection->receivingBodyBytes();
    return total;
}

HttpRequest *HttpServer::requestArrived(HttpConnection *connection, const QString &method,
    const QHash<QString, QString> &headers, const QUrl &url)
{
    auto *request = new HttpRequest(method, headers, url, this);
    if (m_filter && !m_filter(*request)) {
        LOG_VERBOSE << "refused" << method << request->path();
        delete request;
        connection->refuse(403, {});
        return nullptr;
    }
    m_openResponses.insert(request, connection);
    if (m_monitor)
        m_logged.insert(request);
    auto *response = new HttpResponseData(request); // deleted once sent
    m_responses.insert(request, response);
    for (HttpCommand *command : std::as_const(m_commands)) {
        if (command->handle(request, response))
            return request;
    }
    response->setStatus(404);
    response->setBody(notFoundBody);
    sendResponse(request, response);
    return request;
}

void HttpServer::requestComplete(HttpRequest *request)
{
    if (m_logged.remove(request) && m_monitor)
        m_monitor->requestReceived(request);
    Q_EMIT request->end();
}

void HttpServer::sendResponse(HttpRequest *request, HttpResponseData *responseData)
{
    LOG_ASSERT(request && responseData, return );
    if (responseData->status() == 0) {
        responseData->setStatus(501);
        responseData->setBody(notImplementedBody);
    }
    // Out of the books before anything is written: a response that closes its connection makes
    // connectionClosed() run inside writeResponse(), and it must not find this request open and
    // have its command answer it a second time.
    const QPointer<HttpConnection> connection = m_openResponses.take(request);
    m_responses.remove(request);
    m_logged.remove(request);
    if (connection && connection->isOpen()) {
        if (m_monitor)
            m_monitor->responseSent(responseData);
        QList<QPair<QByteArray, QByteArray>> headers;
        const QHash<QByteArray, QString> table = responseData->headers();
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            const qsizetype zero = it.key().indexOf('\0');
            headers.append({ zero < 0 ? it.key() : it.key().left(zero), it.value().toUtf8() });
        }
        connection->writeResponse(responseData->status(), headers, responseData->body());
    } else {
        qCWarning(lcHttpServer) << "Connection closed before response could be delivered:"
                                << request->path();
    }
    RunDeferred::instance()->defer(new DeleteRunnable<HttpResponseData>(responseData));
    // A request no command took has nobody else to release it.
    bool taken = responseData->command() != nullptr;
    if (!taken) {
        for (HttpCommand *command : std::as_const(m_commands))
            taken = taken || command->isPending(request);
    }
    if (!taken)
        request->deleteLater();
    if (m_openResponses.isEmpty())
        Q_EMIT idle();
}

void HttpServer::connectionClosed(HttpConnection *connection)
{
    m_connections.removeOne(connection);
    // Not from inside the closing connection's own signal.
    if (m_waitingForRoom)
        QMetaObject::invokeMethod(this, &HttpServer::resumeAccepting, Qt::QueuedConnection);
    connection->discard();
    QList<HttpRequest *> requests;
    for (auto it = m_openResponses.cbegin(); it != m_openResponses.cend(); ++it) {
        if (it.value() == connection)
            requests.append(it.key());
    }
    for (HttpRequest *request : std::as_const(requests)) {
        m_openResponses.insert(request, nullptr);
        for (HttpCommand *command : std::as_const(m_commands))
            command->clientDisconnected(request);
    }
}
