#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

class QNetworkRequest;

// A client of the running instance's local HTTP server at 127.0.0.1 and the port of
// "General/httpServerPort", or the one the instance's port file names. Each request sends the
// secret the server left for this user and waits in a local event loop, at most the time limit: for
// the few requests of a second start, before any window exists.
class JsonHttpClient final : public QObject
{
    Q_OBJECT
public:
    explicit JsonHttpClient(QObject *parent = nullptr);
    ~JsonHttpClient() override;

    // The port of "General/httpServerPort" as stored, before it is taken as a 16-bit number.
    static int defaultPort();

    // The reply's JSON object when the status is 200; otherwise, and for a body that is not a
    // JSON object, an empty map.
    QVariantMap get(const QString &path);
    QVariantMap post(const QString &path, const QVariantMap &body);

    // The HTTP status of the last request; 0 when there was no answer in time.
    int lastStatusCode() const { return m_lastStatusCode; }

    int timeout() const { return m_timeoutMs; }
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

private:
    QNetworkRequest request(const QString &path) const;
    QVariantMap wait(QNetworkReply *reply);

    QNetworkAccessManager m_manager;
    QUrl m_baseUrl;
    quint16 m_port = 0;
    int m_timeoutMs = 3000;
    int m_lastStatusCode = 0;
};
