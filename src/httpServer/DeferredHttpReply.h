#pragma once

#include <QHttpServerResponder>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>

#include <optional>

// The reply to a request whose answer waits for the user: the connection stays open until
// send() is called. Only the first send() counts; a client that has gone gets nothing.
// GUI thread, like the server.
class DeferredHttpReply final
{
public:
    explicit DeferredHttpReply(QHttpServerResponder &&responder);
    ~DeferredHttpReply();
    DeferredHttpReply(const DeferredHttpReply &) = delete;
    DeferredHttpReply &operator=(const DeferredHttpReply &) = delete;

    // False once sent or once the client has disconnected.
    bool isOpen() const;
    void send(const QJsonObject &body,
        QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok);

private:
    std::optional<QHttpServerResponder> m_responder;
    QPointer<QTcpSocket> m_socket;
};
