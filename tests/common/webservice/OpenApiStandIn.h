#pragma once

#include "WebServiceStandIn.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

// The web service's JSON API on the loopback stand-in: the OAuth2 token endpoint
// ("/oauth/token/", password and refresh grants) and answers of the API that ask for a valid
// access token first. Tokens are numbered as they are handed out ("access-1", "refresh-1");
// expireAccessTokens() makes every token given so far fail with 401 until a renewal. Failures
// come as {"error": "..."}.
class OpenApiStandIn final
{
public:
    explicit OpenApiStandIn(const QSslConfiguration &tls = QSslConfiguration());

    WebServiceStandIn &service() { return m_service; }
    const WebServiceStandIn &service() const { return m_service; }
    QString scheme() const
    {
        return m_service.isTls() ? QStringLiteral("https") : QStringLiteral("http");
    }
    quint16 port() const { return m_service.port(); }

    // The account the password grant accepts.
    void setAccount(const QString &username, const QString &password);
    // Hands out a token pair as the endpoint would, for a test that starts signed in.
    QPair<QString, QString> issueTokens();
    void expireAccessTokens();
    void expireRefreshTokens();
    // In place of the endpoint's own answer, while set.
    void setTokenReply(const StandInReply &reply);
    void clearTokenReply();
    // The endpoint's own answers wait this long before they go out.
    void setTokenDelay(int delayMs);
    // The grant types asked for, in order.
    QStringList grants() const;

    // An API answer at method and path (as sent, percent-encoded; a trailing '*' matches every
    // path that starts so) for requests with a valid access token; others get 401.
    void answer(const QByteArray &method, const QString &path, const StandInReply &reply);
    // An answer given whatever the token.
    void answerOpenly(const QByteArray &method, const QString &path, const StandInReply &reply);

    static StandInReply json(const QByteArray &body, int status = 200,
        const QByteArray &contentType = "application/json");
    static StandInReply error(int status, const QByteArray &message);

    // Requests other than those to the token endpoint.
    QList<RecordedRequest> apiRequests() const;

private:
    StandInReply token(const RecordedRequest &request);
    StandInReply grant(const RecordedRequest &request);
    bool validToken(const RecordedRequest &request) const;

    WebServiceStandIn m_service;
    mutable QMutex m_mutex; // guards what follows: the handlers run on the server's thread
    QString m_username;
    QString m_password;
    QSet<QString> m_accessTokens;
    QSet<QString> m_refreshTokens;
    int m_issued = 0;
    bool m_tokenReplySet = false;
    StandInReply m_tokenReply;
    int m_tokenDelayMs = 0;
    QStringList m_grants;
};
