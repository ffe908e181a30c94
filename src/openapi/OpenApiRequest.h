#pragma once

#include "OAuth2Authentication.h"
#include "OpenApiQueryFactory.h"

#include <data/records/ApiError.h>
#include <shared/Option.h>
#include <shared/Profiler.h>

#include <QMetaType>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

class OAuth2Session;
class NetworkReply;
class QAuthenticator;
class QNetworkReply;
class QNetworkRequest;

// The base of every call to the web service's JSON API, one call at a time. A subclass names
// its category and API version, starts calls through get(), post(), put() and deleteMethod(),
// and reads the answers in processCallResult() and processCallFailed(). The base builds and
// sends the request, tells JSON answers from files, checks the expected status, renews the
// access token when the service refuses it (401, or 500 for a reading call; at most five times
// per call) and sends the call again, and logs failures. Requests of one token store that are
// refused together share one renewal, which stores what it gets even when their calls are canceled.
// GUI thread.
class OpenApiRequest : public QObject
{
    Q_OBJECT
public:
    // Travel with each network request and come back with its reply.
    struct RequestAttributes
    {
        quint32 expectedStatus = 200; // for JSON answers
        QVariant userData; // handed back unchanged; subclasses keep their call kind here
        HttpHeaders contentTypeHeaders; // set on the request before it is sent
    };

    struct CallParams
    {
        QString method; // "get", "post", "put" or "delete"
        QString path;
        Parameters parameters;
        RequestAttributes attributes;
    };

    static constexpr int maxTokenRefreshes = 5;

    OpenApiRequest(
        const QString &category, int version, OAuth2Session *session, QObject *parent = nullptr);
    ~OpenApiRequest() override;

    QString category() const { return m_category; }
    int apiVersion() const { return m_apiVersion; }
    OAuth2Session *session() const { return m_session; }
    bool isRunning() const;
    bool isCanceled() const { return m_canceled; }
    QNetworkAccessManager *network() const { return m_network; }
    void setNetwork(QNetworkAccessManager *network);
    // A call that gets no data for this long (milliseconds) fails with the network's time-out
    // error instead of waiting for ever on a silent network; 0: never.
    void setTransferTimeout(int ms) { m_transferTimeout = ms; }
    static constexpr int DefaultTransferTimeout = 120000;
    int tokenRefreshCount() const { return m_tokenRefreshCount; }

    // "/oapi/<category>/<method>" for version 1, "/<category>/<method>" for version 2, ending
    // with "/"; "/" for other versions. Arguments inside method go through pathSegment().
    QString createQueryPath(const QString &method) const;
    static QString pathSegment(const QString &argument)
    {
        return OpenApiQueryFactory::pathSegment(argument);
    }
    // The path with its ids, hashes and numbers replaced by "{uuid}", "{sha1}" and "{id}".
    static QString anonymizeIdsInPath(const QString &path);
    // A JSON media type: "application/json" or one ending in "json" ("+json" types), with or
    // without parameters such as a character set.
    static bool isJson(const QString &contentType);
    static RequestAttributes attributesFromNetworkReply(const NetworkReply *reply);
    static RequestAttributes attributesFromQNetworkReply(const QNetworkReply *reply);

public Q_SLOTS:
    bool get(const QString &path, const Parameters &getParameters, quint32 expectedStatus = 200,
        const QVariant &userData = QVariant(), const HttpHeaders &contentTypeHeaders = {});
    bool get(const QString &path, quint32 expectedStatus = 200,
        const QVariant &userData = QVariant(), const HttpHeaders &contentTypeHeaders = {});
    bool post(const QString &path, const Parameters &postParameters = {},
        quint32 expectedStatus = 200, const QVariant &userData = QVariant(),
        const HttpHeaders &contentTypeHeaders = {});
    bool put(const QString &path, const Parameters &getParameters, quint32 expectedStatus = 200,
        const QVariant &userData = QVariant(), const HttpHeaders &contentTypeHeaders = {});
    bool deleteMethod(const QString &path, const Parameters &getParameters = {},
        quint32 expectedStatus = 200, const QVariant &userData = QVariant(),
        const HttpHeaders &contentTypeHeaders = {});
    // Aborts the reply or the token renewal under way; canceled() and then finished() follow,
    // no failure.
    void cancel();

Q_SIGNALS:
    // result: the parsed JSON value, or the body's bytes for an answer that is not JSON, whose
    // file name comes from its Content-Disposition.
    void callResult(
        const QUrl &url, const QVariant &result, const QVariant &userData, const QString &fileName);
    void callFailed(const QUrl &url, const ApiError &apiError, const QVariant &userData);
    // The call is over; not while a token renewal and repeat are under way.
    void finished();
    void canceled();

protected Q_SLOTS:
    virtual void processCallResult(
        const QUrl &url, const QVariant &result, const QVariant &userData, const QString &fileName)
        = 0;
    virtual void processCallFailed(
        const QUrl &url, const ApiError &apiError, const QVariant &userData)
        = 0;

public:
    virtual QUrl createRequestUrl(const QString &path) const;

protected:
    virtual void refreshAccessToken();
    virtual QNetworkReply *submitRequest(QNetworkAccessManager::Operation operation,
        const QNetworkRequest &request, const QByteArray &body);

    bool saveAndCall(const QString &method, const QString &path, const Parameters &parameters,
        const RequestAttributes &attributes);
    bool call(const QUrl &url, const QString &method, const Parameters &parameters,
        const RequestAttributes &attributes);
    bool call(const QString &method, const QString &path, const Parameters &parameters,
        const RequestAttributes &attributes);
    const CallParams &lastCall() const { return m_lastCall; }

private Q_SLOTS:
    void retryLastCall();
    void replyFinished();
    void authenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator);
    void processCallFailedLog(const QUrl &url, const ApiError &apiError);
    void accessTokenRefreshSucceeded(const OAuth2Authentication::OAuth2Tokens &tokens);
    void accessTokenRefreshFailed(const ApiError &error);
    void accessTokenRefreshNetworkProblem(
        QNetworkReply::NetworkError error, const QString &errorString);

private:
    void replyStarted(NetworkReply *reply);
    void handleReply(NetworkReply *reply, const QUrl &url, int status, const QByteArray &body,
        const RequestAttributes &attributes);
    void handleApiError(NetworkReply *reply, const QByteArray &body, ApiError::Error kind);
    void dropTokenRefresh();
    void endProfilerSample();

    QString m_category;
    CallParams m_lastCall;
    OAuth2Session *m_session = nullptr;
    int m_apiVersion = 2;
    int m_tokenRefreshCount = 0;
    QString m_sentAccessToken; // the session's token when the call went out
    bool m_canceled = false;
    QNetworkAccessManager *m_network = nullptr;
    int m_transferTimeout = DefaultTransferTimeout;
    Option<Profiler::Token> m_profilerToken;
    QPointer<NetworkReply> m_reply;
    QPointer<OAuth2Authentication> m_tokenRefresh;
};

Q_DECLARE_METATYPE(OpenApiRequest::RequestAttributes)
