#pragma once

#include <data/sync/ApiError.h>

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

class OAuth2Session;
class NetworkReply;
class QNetworkReply;
class QNetworkRequest;

// One call at a time to the web service's JSON API: builds the address from the category, the
// API version and the method path, adds the access token, and reports the answer. A reply with
// another status than the expected one is a failure carrying that status. GUI thread.
class OpenApiRequest : public QObject
{
    Q_OBJECT
public:
    OpenApiRequest(
        const QString &category, int version, OAuth2Session *session, QObject *parent = nullptr);
    ~OpenApiRequest() override;

    QString category() const { return m_category; }
    int version() const { return m_version; }
    bool isCanceled() const { return m_canceled; }
    // True while a call's reply is under way.
    bool isRunning() const { return !m_reply.isNull(); }

    // "/oapi/<category>/<method>" for version 1, "/<category>/<method>" for version 2, always
    // ending with "/"; "/" for other versions.
    QString createQueryPath(const QString &method) const;
    // The version's server (from the settings), https on port 443, and the path.
    virtual QUrl createRequestUrl(const QString &path) const;

public Q_SLOTS:
    // Stops the running reply; no result or failure follows, only canceled().
    void cancel();

Q_SIGNALS:
    void callResult(const QJsonDocument &result, int callType);
    void callFailed(const ApiError &error, int callType);
    // The body as received, in place of callResult for a call sent with getFile().
    void fileResult(const QByteArray &body, int callType);
    // After the result or failure of every call that was not canceled.
    void finished();
    void canceled();

protected:
    void get(const QString &method, int callType, int expectedStatus = 200,
        const QUrlQuery &items = QUrlQuery());
    // GET of a path on the server whose body is not JSON; returns the address asked for.
    QUrl getFile(const QString &path, int callType, int expectedStatus = 200);
    virtual QNetworkReply *submitRequest(QNetworkAccessManager::Operation operation,
        const QNetworkRequest &request, const QByteArray &body);

private:
    QUrl send(QUrl url, const QUrlQuery &items, int callType, int expectedStatus, bool json);
    void replyFinished(NetworkReply *reply, int callType, int expectedStatus, bool json);
    void dropReply();

    QString m_category;
    int m_version = 2;
    OAuth2Session *m_session = nullptr;
    QPointer<NetworkReply> m_reply;
    bool m_canceled = false;
};
