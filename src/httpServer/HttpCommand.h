#pragma once

#include "DeferredHttpReply.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// A group of routes of the local HTTP server. The controller calls a route's handler only for a
// request that passed its checks: a loopback Host, no Origin of a web page, and the secret of
// the running instance where the route asks for it.
class HttpCommand : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<QHttpServerResponse(const QHttpServerRequest &)>;
    // For a request answered later: the handler keeps the reply and sends it when it can.
    using DeferredHandler
        = std::function<void(const QHttpServerRequest &, std::unique_ptr<DeferredHttpReply>)>;

    enum class Access {
        Open,
        SecretRequired,
    };

    struct Route
    {
        QString path;
        QHttpServerRequest::Method method = QHttpServerRequest::Method::Get;
        Access access = Access::SecretRequired;
        Handler handler;
        // Used instead of handler when set.
        DeferredHandler deferredHandler = {};
    };

    explicit HttpCommand(QObject *parent = nullptr);
    ~HttpCommand() override;

    // Asked once, when the command is added to the controller.
    virtual QList<Route> routes() = 0;
};
