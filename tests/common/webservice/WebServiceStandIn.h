#pragma once

#include "RecordedRequest.h"
#include "StandInReply.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <functional>

class StandInListener;

// An HTTP/1.1 server on 127.0.0.1 standing in for the web service and the sites the program
// reaches. It answers from its own thread, so a test thread that blocks still gets its answers
// and delays keep their length. Each request goes to the newest route that matches it; a route's
// handler runs on the server's thread and returns the reply or the fault to send, so whatever it
// shares with the test needs a lock of its own. Without a matching route the answer is 404.
// Connections are kept alive and pipelined requests answered in order. Every request is recorded.
class WebServiceStandIn final : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<StandInReply(const RecordedRequest &)>;
    using QueryItems = QList<QPair<QString, QString>>;

    WebServiceStandIn(); // plain http
    explicit WebServiceStandIn(const QSslConfiguration &tls); // https; a null one means http
    ~WebServiceStandIn() override;

    bool isListening() const { return m_port != 0; }
    bool isTls() const { return m_tls; }
    quint16 port() const { return m_port; }
    // The server's address, followed by a path and query when given ("/a?b=c").
    QUrl url(const QString &pathAndQuery = {}) const;

    // method empty: any method. path: as sent, percent-encoded; one ending in '*' matches every
    // path that starts with what comes before it. query: items the request must have among its
    // own (decoded). A route of the same method, path and query replaces the earlier one.
    void route(const QByteArray &method, const QString &path, const QueryItems &query,
        const Handler &handler);
    void route(const QByteArray &method, const QString &path, const Handler &handler)
    {
        route(method, path, {}, handler);
    }
    void reply(const QByteArray &method, const QString &path, const StandInReply &reply)
    {
        route(method, path, {}, [reply](const RecordedRequest &) { return reply; });
    }
    // from answers with a redirect of the given status to from/1, that to from/2 and so on; the
    // last of hops redirects to to. Locations are absolute URLs.
    void redirectChain(const QString &from, int hops, int status, const QString &to);
    void removeRoutes();

    // body compressed as a "Content-Encoding: gzip" answer carries it.
    static QByteArray gzip(const QByteArray &body);

    QList<RecordedRequest> requests() const;
    void clearRequests();
    int connectionCount() const { return m_connections; }
    int closedConnectionCount() const { return m_closedConnections; }

Q_SIGNALS:
    // Arrives queued on the thread the stand-in belongs to, once the request is recorded; index
    // is its place in requests().
    void requestReceived(int index);

private:
    friend class StandInListener;
    friend class StandInConnection;
    struct Route
    {
        QByteArray method;
        QString path;
        QueryItems query;
        Handler handler;
        bool matches(const RecordedRequest &request) const;
    };

    void start(const QSslConfiguration &tls);
    // Server thread: records the request and says what to do with it.
    StandInReply take(RecordedRequest request);

    bool m_tls = false;
    std::atomic<quint16> m_port = 0; // set on the server's thread before the constructor returns
    QThread m_thread;
    StandInListener *m_listener = nullptr; // lives on m_thread, deleted as it ends
    mutable QMutex m_mutex; // guards m_routes and m_requests
    QList<Route> m_routes;
    QList<RecordedRequest> m_requests;
    std::atomic<int> m_connections = 0;
    std::atomic<int> m_closedConnections = 0;
};
