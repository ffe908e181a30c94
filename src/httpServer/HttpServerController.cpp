#include "HttpServerController.h"

#include "HttpServerSecret.h"
#include "RootCommand.h"

#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Notification.h>
#include <shared/NotificationView.h>

#include <QHttpServer>
#include <QTcpServer>

using namespace Qt::StringLiterals;

namespace {

QByteArray headerValue(const QHttpServerRequest &request, const QByteArray &name)
{
    const auto headers = request.headers();
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

bool hasHeader(const QHttpServerRequest &request, const QByteArray &name)
{
    const auto headers = request.headers();
    return std::any_of(headers.cbegin(), headers.cend(), [&name](const auto &header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

HttpServerController::HttpServerController(QWidget *window, NotificationView *view, QObject *parent)
    : QObject(parent)
    , m_server(std::make_unique<QHttpServer>())
{
    const int port = Settings::global()->value(Settings::General_HttpServerPort).toInt();
    QString error;
    if (!listen(port > 0 && port <= 0xffff ? quint16(port) : 0, &error)) {
        LOG_STANDARD << "local HTTP server not started on port" << port << error;
        if (view) {
            view->addNotification(Notification::create(
                tr("There was a problem setting up Word plugin communication: %1").arg(error),
                false));
        }
        return;
    }

    m_secret = HttpServerSecret::generate();
    m_secretFilePath = HttpServerSecret::filePath(m_port);
    if (!HttpServerSecret::write(m_secretFilePath, m_secret))
        LOG_STANDARD << "no secret file: a second start cannot hand its link over";

    auto *root = new RootCommand(window, this);
    connect(root, &RootCommand::linkPosted, this, &HttpServerController::handleLink);
    connect(root, &RootCommand::activateRequested, this, &HttpServerController::activateRequested);
    addCommand(root);
    LOG_STANDARD << "local HTTP server listening on port" << m_port;
}

HttpServerController::~HttpServerController()
{
    HttpServerSecret::remove(m_secretFilePath, m_secret);
}

bool HttpServerController::listen(quint16 port, QString *errorMessage)
{
    if (port == 0) {
        *errorMessage = tr("the port number is not valid");
        return false;
    }
    auto *tcpServer = new QTcpServer(m_server.get());
    if (!tcpServer->listen(QHostAddress::LocalHost, port)) {
        *errorMessage = tcpServer->errorString();
        return false;
    }
    m_server->bind(tcpServer);
    m_port = tcpServer->serverPort();
    return true;
}

void HttpServerController::addCommand(HttpCommand *command)
{
    LOG_ASSERT(command, return );
    command->setParent(this);
    const QList<HttpCommand::Route> routes = command->routes();
    for (const HttpCommand::Route &route : routes) {
        if (route.deferredHandler) {
            m_server->route(route.path, route.method,
                [this, route](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                    serveDeferred(route, request, std::move(responder));
                });
        } else {
            m_server->route(route.path, route.method,
                [this, route](const QHttpServerRequest &request) { return serve(route, request); });
        }
    }
}

QHttpServerResponse HttpServerController::serve(
    const HttpCommand::Route &route, const QHttpServerRequest &request) const
{
    if (!isAllowed(route, request))
        return QHttpServerResponse(QHttpServerResponse::StatusCode::Forbidden);
    return route.handler(request);
}

void HttpServerController::serveDeferred(const HttpCommand::Route &route,
    const QHttpServerRequest &request, QHttpServerResponder &&responder) const
{
    if (!isAllowed(route, request)) {
        responder.write(QHttpServerResponder::StatusCode::Forbidden);
        return;
    }
    route.deferredHandler(request, std::make_unique<DeferredHttpReply>(std::move(responder)));
}

bool HttpServerController::isAllowed(
    const HttpCommand::Route &route, const QHttpServerRequest &request) const
{
    // Another Host is a web page that had its name resolve to us; an Origin is a web page
    // posting from the browser. Neither may drive the program.
    const bool forbidden = !isAllowedHost(headerValue(request, "host"_ba))
        || hasHeader(request, "origin"_ba)
        || (route.access == HttpCommand::Access::SecretRequired
            && !HttpServerSecret::matches(m_secret, headerValue(request, "x-quillery-secret"_ba)));
    if (forbidden)
        LOG_VERBOSE << "refused" << route.path;
    return !forbidden;
}

bool HttpServerController::isAllowedHost(const QByteArray &host) const
{
    const QByteArray port = QByteArray::number(m_port);
    return host == "127.0.0.1:"_ba + port
        || host.compare("localhost:"_ba + port, Qt::CaseInsensitive) == 0;
}
