#pragma once

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// A group of routes of the local HTTP server. The controller calls a route's handler only for a
// request that passed its checks: a loopback Host, no Origin of a web page, and the secret of
// the running instance where the route asks for it.
class HttpCommand : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<QHttpServerResponse(const QHttpServerRequest &)>;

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
    };

    explicit HttpCommand(QObject *parent = nullptr);
    ~HttpCommand() override;

    // Asked once, when the command is added to the controller.
    virtual QList<Route> routes() = 0;
};
