/*
 * Keeps a request's responder until send() answers it, or the destructor does with 503; clearing
 * the responder is what makes a second send() do nothing.
 */
#include "DeferredHttpReply.h"

#include <shared/DebugLog.h>

#include <QJsonDocument>

// The socket comes from the stored responder, since the parameter has been moved from; m_responder
// must therefore stay declared before m_socket.
DeferredHttpReply::DeferredHttpReply(QHttpServerResponder &&responder)
    : m_responder(std::move(responder))
    , m_socket(m_responder->socket())
{
}

DeferredHttpReply::~DeferredHttpReply()
{
    // A reply nobody answered must not leave the client waiting for ever.
    if (isOpen())
        send({}, QHttpServerResponder::StatusCode::ServiceUnavailable);
}

bool DeferredHttpReply::isOpen() const
{
    return m_responder && m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void DeferredHttpReply::send(const QJsonObject &body, QHttpServerResponder::StatusCode status)
{
    if (!isOpen()) {
        LOG_VERBOSE << "reply dropped: the client has gone";
        m_responder.reset();
        return;
    }
    m_responder->write(QJsonDocument(body), status);
    m_responder.reset();
}
