#pragma once

#include <citationFormat/RemoteStylesProxy.h>
#include <openapi/OApiRequestStyles.h>
#include <openapi/OpenApiFetchFile.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A loopback stand-in for the style repository: answers each path (as sent, percent-encoded)
// with its answer, 404 for unknown paths, and remembers every request target, query included.
class StylesStandIn final : public QObject
{
public:
    using Answer = QPair<int, QByteArray>; // HTTP status, body

    StylesStandIn()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }

    QUrl endpoint() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
    }
    void setAnswer(const QString &path, const Answer &answer) { m_answers[path] = answer; }
    QStringList requestedTargets() const { return m_requested; }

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
        m_requested.append(target);
        const QString path = target.section(u'?', 0, 0);
        const Answer reply = m_answers.value(path, Answer(404, QByteArray()));
        QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.first) + " Answer\r\n"
            + "Content-Length: " + QByteArray::number(reply.second.size()) + "\r\n"
            + "Connection: close\r\n\r\n" + reply.second;
        socket->write(text);
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffer;
    QStringList m_requested;
};

// A call object of the JSON API that goes to the stand-in in place of the service.
template <typename Call> class LoopbackCall final : public Call
{
public:
    LoopbackCall(const QUrl &endpoint, QObject *parent)
        : Call(nullptr, parent)
        , m_endpoint(endpoint)
    {
    }
    QUrl createRequestUrl(const QString &path) const override
    {
        QUrl url = m_endpoint;
        url.setPath(path);
        return url;
    }

private:
    QUrl m_endpoint;
};

// The style repository proxy, sending every call to the stand-in.
class LoopbackStylesProxy final : public RemoteStylesProxy
{
public:
    explicit LoopbackStylesProxy(const QUrl &endpoint, QObject *parent = nullptr)
        : RemoteStylesProxy(nullptr, parent)
        , m_endpoint(endpoint)
    {
    }

protected:
    OApiRequestStyles *createStylesRequest(QObject *parent) override
    {
        return new LoopbackCall<OApiRequestStyles>(m_endpoint, parent);
    }
    OpenApiFetchFile *createFetchFile(QObject *parent) override
    {
        return new LoopbackCall<OpenApiFetchFile>(m_endpoint, parent);
    }

private:
    QUrl m_endpoint;
};
