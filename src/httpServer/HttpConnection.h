#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <http_parser.h>

class HttpRequest;
class HttpServer;
class QTcpSocket;

// One client connection of the local server: parses requests one at a time with http-parser and
// writes their responses in order; a client that does not read its replies is not served
// further until it does. A body past the size limit, or one that takes the bodies being received
// on all connections past their common limit, is refused before the rest is read, and a connection
// that has not sent a whole request within the time limit is closed, whether it is silent or
// trickles. GUI thread; owned by the server.
class HttpConnection final : public QObject
{
    Q_OBJECT
public:
    HttpConnection(QTcpSocket *socket, HttpServer *server);
    ~HttpConnection() override;

    // Neither receiving a request nor waiting for a response: may be closed to make room.
    bool isIdle() const;
    // Since the connection was made or its last response was written.
    qint64 idleMilliseconds() const { return m_idleSince.elapsed(); }
    bool isOpen() const { return !m_closing; }
    // What is kept of the body of the request being received.
    qint64 receivingBodyBytes() const;
    // The request whose response is awaited, or null.
    HttpRequest *currentRequest() const { return m_request; }

    // The response of the request being handled; parsing goes on with the next request.
    void writeResponse(
        int status, const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body);
    // Writes a framework answer and closes the connection: what is still coming is not read.
    void refuse(int status, const QByteArray &body);
    // Closes once what was written has been sent, or drops it after the time limit.
    void close();
    // Closes at once; what was not sent is lost.
    void drop();
    // Deletes the connection once none of its requests is being handled. A handler that asks
    // the user turns the event loop inside the socket's signal that brought the request; the
    // socket must outlive that signal.
    void discard();

Q_SIGNALS:
    void closed(HttpConnection *connection);

private:
    static int onMessageBegin(http_parser *parser);
    static int onUrl(http_parser *parser, const char *at, size_t length);
    static int onHeaderField(http_parser *parser, const char *at, size_t length);
    static int onHeaderValue(http_parser *parser, const char *at, size_t length);
    static int onHeadersComplete(http_parser *parser);
    static int onBody(http_parser *parser, const char *at, size_t length);
    static int onMessageComplete(http_parser *parser);

    void readAvailable();
    // Waiting for its response, for the client to read the replies, or closing: nothing more
    // is parsed.
    bool isWaiting() const;
    void resume();
    void parse();
    void storeHeader();
    void socketClosed();
    void startDeadline();

    HttpServer *m_server;
    QTcpSocket *m_socket;
    http_parser m_parser;
    QByteArray m_unparsed;
    QByteArray m_url;
    QByteArray m_field;
    QByteArray m_value;
    QHash<QString, QString> m_headers;
    qint64 m_bodySize = 0;
    bool m_receiving = false;
    bool m_responsePending = false;
    bool m_closeAfterResponse = false;
    // The request being received asked to be told before its body is sent, and was not yet.
    bool m_awaitsGoAhead = false;
    bool m_closeWritten = false;
    bool m_closing = false;
    bool m_lost = false;
    bool m_parsing = false;
    bool m_discarded = false;
    QPointer<HttpRequest> m_request;
    QTimer m_deadline;
    QElapsedTimer m_idleSince;
};
