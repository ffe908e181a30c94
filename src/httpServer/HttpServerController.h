#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class HttpCommand;
class HttpRequest;
class HttpServer;
class NotificationView;
class QWidget;

// Owner of the local HTTP server of the running instance: it listens on 127.0.0.1 at the port
// of "General/httpServerPort" (when another program holds that port, only the root command's
// routes are served, on a port the system chooses that the port file names), serves only requests
// addressed to that host and port that carry no web page Origin and, but for the pages any local
// caller may see, the secret this instance writes to an owner-only file, removed again when the
// server goes. GUI thread.
class HttpServerController final : public QObject
{
    Q_OBJECT
public:
    // Neither is owned; a failure to listen is posted to the view when there is one.
    HttpServerController(QWidget *window, NotificationView *view, QObject *parent = nullptr);
    ~HttpServerController() override;

    // Takes the command over; it comes after those added before.
    void addCommand(HttpCommand *command);
    HttpServer *server() const { return m_server.get(); }

    bool isListening() const;
    quint16 port() const;

Q_SIGNALS:
    void handleLink(const QString &link);
    void activateRequested();

private:
    void serveRootCommand(HttpServer *server, QWidget *window);
    // Where requests are served: the server's port, or the hand-over server's.
    quint16 servingPort() const;
    bool isAllowed(const HttpRequest &request) const;
    bool isAllowedHost(const QString &host) const;
    // No Origin, or the origin of this server's own pages.
    bool isOwnOrigin(const QString &origin) const;

    std::unique_ptr<HttpServer> m_server;
    // Only while another program holds the server's port.
    std::unique_ptr<HttpServer> m_handOverServer;
    NotificationView *m_notificationView = nullptr;
    QByteArray m_secret;
    QString m_secretFilePath;
};
