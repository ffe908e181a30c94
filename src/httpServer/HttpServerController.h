#pragma once

#include "HttpCommand.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class NotificationView;
class QHttpServer;
class QWidget;

// Owner of the local HTTP server of the running instance: it listens on 127.0.0.1 at the port
// of "General/httpServerPort", serves only requests addressed to that host and port that carry
// no web page Origin, and writes the secret of the routes that ask for one to an owner-only file,
// removed again when the server goes. GUI thread.
class HttpServerController final : public QObject
{
    Q_OBJECT
public:
    // Neither is owned; a failure to listen is posted to the view when there is one.
    HttpServerController(QWidget *window, NotificationView *view, QObject *parent = nullptr);
    ~HttpServerController() override;

    // Takes the command over and serves its routes from now on.
    void addCommand(HttpCommand *command);

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }

Q_SIGNALS:
    void handleLink(const QString &link);
    void activateRequested();

private:
    bool listen(quint16 port, QString *errorMessage);
    QHttpServerResponse serve(
        const HttpCommand::Route &route, const QHttpServerRequest &request) const;
    void serveDeferred(const HttpCommand::Route &route, const QHttpServerRequest &request,
        QHttpServerResponder &&responder) const;
    bool isAllowed(const HttpCommand::Route &route, const QHttpServerRequest &request) const;
    bool isAllowedHost(const QByteArray &host) const;

    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
    QByteArray m_secret;
    QString m_secretFilePath;
};
