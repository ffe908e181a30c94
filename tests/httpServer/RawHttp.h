#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// Requests written byte by byte as given, so that any header, method or framing can be sent, and
// replies read whole, so that they can be compared byte for byte.
struct RawReply
{
    int status = 0;
    QByteArray head; // status line and headers, without the blank line
    QByteArray body;
    QByteArray whole;
};

inline quint16 freeLocalPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// The length of the first whole response in received, or -1 while it is incomplete.
inline qsizetype completeResponseLength(const QByteArray &received)
{
    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return -1;
    qsizetype length = 0;
    const QList<QByteArray> lines = received.left(headerEnd).split('\n');
    for (const QByteArray &line : lines) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    return received.size() >= headerEnd + 4 + length ? headerEnd + 4 + length : -1;
}

inline RawReply parseReply(const QByteArray &received)
{
    RawReply reply;
    reply.whole = received;
    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
    reply.head = received.left(headerEnd);
    reply.status = received.left(received.indexOf("\r\n")).split(' ').value(1).toInt();
    reply.body = headerEnd < 0 ? QByteArray() : received.mid(headerEnd + 4);
    return reply;
}

// One request on its own connection; waits for a whole response or the connection's end.
inline RawReply sendRaw(quint16 port, const QByteArray &request, int timeoutMs = 5000)
{
    QTcpSocket socket;
    QByteArray received;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        received += socket.readAll();
        if (completeResponseLength(received) >= 0)
            loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write(request);
    loop.exec();
    return parseReply(received);
}

// Everything the server sends on one connection until it closes it (closed is false when the
// time ran out first), cut into its responses.
struct RawExchange
{
    QList<RawReply> replies;
    QByteArray rest; // bytes after the last whole response
    bool closed = false;
};

inline RawExchange sendUntilClosed(quint16 port, const QByteArray &bytes, int timeoutMs = 5000)
{
    QTcpSocket socket;
    QByteArray received;
    RawExchange exchange;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        received += socket.readAll();
        exchange.closed = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write(bytes);
    loop.exec();
    for (qsizetype length = completeResponseLength(received); length > 0;
         length = completeResponseLength(received)) {
        exchange.replies.append(parseReply(received.left(length)));
        received.remove(0, length);
    }
    exchange.rest = received;
    return exchange;
}
