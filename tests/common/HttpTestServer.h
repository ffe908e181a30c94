#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A web server on 127.0.0.1 for download tests: answers each path with the response set for
// it, and every other path with 404.
class HttpTestServer final : public QObject
{
public:
    struct Response
    {
        QByteArray body;
        QByteArray contentType;
        QByteArray extraHeaders; // complete lines, each ending in "\r\n"
    };

    HttpTestServer()
    {
        m_listening = m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool isListening() const { return m_listening; }
    void setResponse(const QString &path, const Response &response)
    {
        m_responses.insert(path, response);
    }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

private:
    void answer(QTcpSocket *socket)
    {
        QByteArray &request = m_requests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        m_requests.remove(socket);
        const auto it = m_responses.constFind(path);
        if (it == m_responses.cend()) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                          "Connection: close\r\n\r\n");
        } else {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + it->contentType
                + "\r\nContent-Length: " + QByteArray::number(it->body.size()) + "\r\n"
                + it->extraHeaders + "Connection: close\r\n\r\n" + it->body);
        }
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    bool m_listening = false;
    QHash<QString, Response> m_responses;
    QHash<QTcpSocket *, QByteArray> m_requests;
};
