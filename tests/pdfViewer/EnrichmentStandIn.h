#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A loopback stand-in for the enrichment service: answers each path with the next of its queued
// answers (the last one repeats) and remembers the paths asked for, query items left off.
class EnrichmentStandIn final : public QObject
{
public:
    using Answer = QPair<int, QByteArray>; // HTTP status, JSON body

    EnrichmentStandIn()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }

    QString endpoint() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    void setAnswers(const QString &path, const QList<Answer> &answers)
    {
        m_answers[path] = answers;
    }
    QStringList requestedPaths() const { return m_requested; }

private:
    void answer(QTcpSocket *socket)
    {
        m_buffer[socket] += socket->readAll();
        const QByteArray request = m_buffer.value(socket);
        if (!request.contains("\r\n\r\n"))
            return;
        m_buffer.remove(socket);
        const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
        const QString target = QString::fromUtf8(requestLine.value(1));
        const QString path
            = target.left(target.indexOf(u'?') < 0 ? target.size() : target.indexOf(u'?'));
        m_requested.append(path);
        QList<Answer> &queue = m_answers[path];
        const Answer reply = queue.isEmpty() ? Answer(404, QByteArray())
            : queue.size() == 1              ? queue.first()
                                             : queue.takeFirst();
        QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.first) + " Answer\r\n";
        if (reply.first != 204) {
            text += "Content-Type: application/json\r\nContent-Length: "
                + QByteArray::number(reply.second.size()) + "\r\n";
        }
        text += "Connection: close\r\n\r\n";
        if (reply.first != 204)
            text += reply.second;
        socket->write(text);
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QHash<QString, QList<Answer>> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffer;
    QStringList m_requested;
};
