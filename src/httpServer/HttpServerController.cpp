#include "HttpServerController.h"

#include "HttpCommand.h"
#include "HttpRequest.h"
#include "HttpServer.h"
#include "HttpServerSecret.h"
#include "RootCommand.h"

#include <shared/DebugLog.h>
#include <shared/Notification.h>
#include <shared/NotificationView.h>

using namespace Qt::StringLiterals;

HttpServerController::HttpServerController(QWidget *window, NotificationView *view, QObject *parent)
    : QObject(parent)
    , m_server(std::make_unique<HttpServer>())
    , m_notificationView(view)
{
    serveRootCommand(m_server.get(), window);
    if (m_server->setup(HttpServer::DefaultListeningPort, 0)) {
        // What a run that ended without removing it left names no server of ours.
        HttpServerSecret::removePort(HttpServerSecret::readPort());
    } else {
        if (view) {
            view->addNotification(Notification::create(
                tr("There was a problem setting up Word plugin communication: %1")
                    .arg(m_server->errorString()),
                false));
        }
        // The plug-ins know only the port of the setting and go without. A second start still
        // hands its link over, on a port the system chooses that the port file names; the
        // plug-ins' routes are not served there.
        m_handOverServer = std::make_unique<HttpServer>();
        serveRootCommand(m_handOverServer.get(), window);
        if (!m_handOverServer->setup(HttpServer::AvailableListeningPort, 0)) {
            m_handOverServer.reset();
            return;
        }
        if (!HttpServerSecret::writePort(servingPort()))
            LOG_STANDARD << "no port file: a second start cannot hand its link over";
        LOG_STANDARD << "second starts hand over on port" << servingPort();
    }
    m_secret = HttpServerSecret::generate();
    m_secretFilePath = HttpServerSecret::filePath(servingPort());
    if (!HttpServerSecret::write(m_secretFilePath, m_secret))
        LOG_STANDARD << "no secret file: a second start cannot hand its link over";
    LOG_STANDARD << "local HTTP server listening on port" << servingPort();
}

HttpServerController::~HttpServerController()
{
    HttpServerSecret::remove(m_secretFilePath, m_secret);
    if (m_handOverServer)
        HttpServerSecret::removePort(servingPort());
}

void HttpServerController::serveRootCommand(HttpServer *server, QWidget *window)
{
    auto *root = new RootCommand(server, window); // the server owns its commands
    server->addCommand(root);
    connect(root, &RootCommand::handleLink, this, &HttpServerController::handleLink);
    connect(root, &RootCommand::activateRequested, this, &HttpServerController::activateRequested);
    server->setRequestFilter([this](const HttpRequest &request) { return isAllowed(request); });
}

quint16 HttpServerController::servingPort() const
{
    return quint16(
        m_handOverServer ? m_handOverServer->listeningPort() : m_server->listeningPort());
}

bool HttpServerController::isListening() const
{
    return m_server->isActive();
}

quint16 HttpServerController::port() const
{
    return quint16(m_server->listeningPort());
}

void HttpServerController::addCommand(HttpCommand *command)
{
    m_server->addCommand(command);
}

bool HttpServerController::isAllowed(const HttpRequest &request) const
{
    // Pages that hand nothing over and change nothing: the index, the developer's form and who
    // is running. The log records request bodies, so it needs the secret like every route that
    // acts.
    static const QStringList openPaths { u"/"_s, u"/run"_s, u"/quilleryDesktopInfo"_s };
    // Another Host is a web page that had its name resolve to us; another Origin is a web page
    // posting from the browser. Neither may drive the program. This server's own pages (the
    // developer's run page posts from it) still need the secret like any client.
    if (!isAllowedHost(request.header(u"host"_s)) || !isOwnOrigin(request.header(u"origin"_s)))
        return false;
    return openPaths.contains(request.path())
        || HttpServerSecret::matches(m_secret, request.header(u"x-quillery-secret"_s).toLatin1());
}

bool HttpServerController::isAllowedHost(const QString &host) const
{
    const QString port = QString::number(servingPort());
    return host == u"127.0.0.1:"_s + port
        || host.compare(u"localhost:"_s + port, Qt::CaseInsensitive) == 0;
}

bool HttpServerController::isOwnOrigin(const QString &origin) const
{
    if (origin.isNull())
        return true;
    const QString prefix = u"http://"_s;
    return origin.startsWith(prefix) && isAllowedHost(origin.mid(prefix.size()));
}
