#pragma once

#include "Monitor.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>

class HttpCommand;
class HttpConnection;
class HttpRequest;
class HttpResponseData;
class QTcpServer;
class QTcpSocket;
class QTimer;

// The local HTTP server: listens on 127.0.0.1 only, offers each request to its commands in the
// order they were added and writes their responses. A request no command takes is answered 404,
// a response left without status 501. It holds at most maxConnections clients, refuses a body
// past maxBodySize (413), or one that takes all bodies being received past
// maxReceivingBodyBytes (503), before reading the rest, and closes a client that has not sent a
// whole request within the request time-out; a client that leaves its replies unread is served no
// further until it reads, and once closed it is dropped after the same time-out. Past the limit,
// an idle client makes room for a new one once it has had the connection grace to send its
// request; until then the new clients wait with the system. GUI thread; owns its commands.
class HttpServer final : public QObject
{
    Q_OBJECT
public:
    enum PortType {
        DefaultListeningPort,
        AvailableListeningPort,
        SelectedListeningPort,
    };
    Q_ENUM(PortType)

    static constexpr qint64 maxBodySize = 16 * 1024 * 1024;
    static constexpr qint64 maxReceivingBodyBytes = 64 * 1024 * 1024;
    static constexpr int maxConnections = 64;
    static constexpr int defaultRequestTimeoutMs = 10000;
    static constexpr int defaultConnectionGraceMs = 100;

    // Decides, with the headers only, whether a request may reach the commands; one refused is
    // answered 403 and its connection closed.
    using RequestFilter = std::function<bool(const HttpRequest &request)>;

    explicit HttpServer(QObject *parent = nullptr);
    ~HttpServer() override;

    // The setting "General/httpServerPort" as stored, before it is taken as a 16-bit number.
    static int configuredPort();
    // Where the server listens by default and where a client looks for it: the configured port
    // taken modulo 65536.
    static quint16 defaultListeningPort() { return quint16(configuredPort()); }

    // 0 lets the system choose.
    [[nodiscard]] bool setup(PortType type, quint16 port);
    QString errorString() const;
    int listeningPort() const;
    bool isActive() const { return m_active; }
    QUrl serverUrl(const QString &path) const;

    void addCommand(HttpCommand *command);
    QList<HttpCommand *> commands() const { return m_commands; }
    // Not owned; null removes it.
    void setMonitor(Monitor *monitor) { m_monitor = monitor; }
    void setRequestFilter(const RequestFilter &filter) { m_filter = filter; }
    int requestTimeout() const { return m_requestTimeoutMs; }
    void setRequestTimeout(int milliseconds) { m_requestTimeoutMs = milliseconds; }
    int connectionGrace() const { return m_connectionGraceMs; }
    void setConnectionGrace(int milliseconds) { m_connectionGraceMs = milliseconds; }

    // The bodies being received on all connections, counted so far.
    qint64 receivingBodyBytes() const;

    // Called by the connections.
    HttpRequest *requestArrived(HttpConnection *connection, const QString &method,
        const QHash<QString, QString> &headers, const QUrl &url);
    void requestComplete(HttpRequest *request);

Q_SIGNALS:
    // No response is open any more.
    void idle();

private:
    void acceptConnections();
    void connectionClosed(HttpConnection *connection);
    void sendResponse(HttpRequest *request, HttpResponseData *responseData);
    // 0 when a connection made room, else the milliseconds until one may, or -1 when every
    // one waits for its response.
    qint64 makeRoom();
    void resumeAccepting();

    QTcpServer *m_tcpServer;
    QTimer *m_acceptRetry;
    bool m_waitingForRoom = false;
    QList<HttpCommand *> m_commands;
    // Every request whose response has not been sent, with its client's connection.
    QHash<HttpRequest *, QPointer<HttpConnection>> m_openResponses;
    QHash<HttpRequest *, HttpResponseData *> m_responses;
    QSet<HttpRequest *> m_logged;
    // Oldest first.
    QList<HttpConnection *> m_connections;
    QPointer<Monitor> m_monitor;
    RequestFilter m_filter;
    int m_requestTimeoutMs = defaultRequestTimeoutMs;
    int m_connectionGraceMs = defaultConnectionGraceMs;
    bool m_active = false;
};
