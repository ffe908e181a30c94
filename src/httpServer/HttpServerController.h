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
// of "General/httpServerPort", serves only requests addressed to that host and port that carry
// no web page Origin and, but for the pages any local caller may see, the secret this instance
// writes to an owner-only file, removed again when the server goes. GUI thread.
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
    bool isAllowed(const HttpRequest &request) const;
    bool isAllowedHost(const QString &host) const;
    // No Origin, or the origin of this server's own pages.
    bool isOwnOrigin(const QString &origin) const;

    std::unique_ptr<HttpServer> m_server;
    NotificationView *m_notificationView = nullptr;
    QByteArray m_secret;
    QString m_secretFilePath;
};
