/*
 * Serves canned HTTP responses inside the test's own event loop, one request per connection.
 * Incoming bytes gather per socket until the blank line that ends the headers; then the request is
 * recorded, its path looked up, the response written and the connection closed. No other thread is
 * involved, so a test must let its event loop run while it waits for an answer.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A web server on 127.0.0.1 for the network layer's tests: answers each path with the raw
// response set for it (404 for others) and records every request's path and headers.
class LoopbackServer final : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    // The host only goes into the addresses that url() builds. The server listens on the loopback
    // address whatever is given here.
    explicit LoopbackServer(const QByteArray &host = "127.0.0.1")
        : m_host(host)
    {
        // Without a port the system picks a free one, which url() reads back. Tests should check
        // isListening() before they rely on it.
        m_listening = m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool isListening() const { return m_listening; }
    QUrl url(const QByteArray &path = "/") const
    {
        return QUrl::fromEncoded(
            "http://" + m_host + ':' + QByteArray::number(m_server.serverPort()) + path);
    }
    // A complete response without its Content-Length and Connection lines, which are added.
    void setResponse(const QByteArray &path, const QByteArray &statusAndHeaders,
        const QByteArray &body = QByteArray())
    {
        // The head must end with a line break, because answer() appends Content-Length straight
        // after it. Setting a path again replaces its response.
        m_responses.insert(path, { statusAndHeaders, body });
    }
    void setRedirect(const QByteArray &path, int status, const QByteArray &location)
    {
        setResponse(path,
            "HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + location + "\r\n");
    }
    QList<Request> requests() const { return m_requests; }

private:
    struct Response
    {
        QByteArray head;
        QByteArray body;
    };

    void answer(QTcpSocket *socket)
    {
        // Headers may arrive in several pieces, so each socket keeps what it has received so far.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // For "GET /a HTTP/1.1" this takes GET and /a. value() gives an empty array where a part
        // is absent, so a short line does no harm.
        Request request { requestLine.value(0), requestLine.value(1), {} };
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                    lines.at(i).mid(colon + 1).trimmed());
        }
        // Ends the life of the entry that buffer refers to, so buffer must not be used below this
        // line.
        m_buffers.remove(socket);
        m_requests.append(request);
        const auto it = m_responses.constFind(request.path);
        const Response response = it == m_responses.cend()
            ? Response { "HTTP/1.1 404 Not Found\r\n", QByteArray() }
            : *it;
        socket->write(response.head + "Content-Length: " + QByteArray::number(response.body.size())
            + "\r\nConnection: close\r\n\r\n" + response.body);
        // Closes only after the pending bytes have been written; the disconnected signal then
        // deletes the socket.
        socket->disconnectFromHost();
    }

    QByteArray m_host;
    QTcpServer m_server;
    bool m_listening = false;
    QHash<QByteArray, Response> m_responses;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
};
