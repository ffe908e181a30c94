#pragma once

#include <data/records/ApiError.h>

#include <QMetaType>
#include <QNetworkReply>
#include <QObject>
#include <QString>

class OAuth2Session;
class QNetworkAccessManager;

// The web service's OAuth2 token endpoint: signs in with the e-mail address and the stored
// password hash (password grant) and renews the tokens (refresh grant). Each exchange ends in
// one of validCredentials, invalidCredentials or networkProblem. GUI thread.
class OAuth2Authentication : public QObject
{
    Q_OBJECT
public:
    struct OAuth2Tokens
    {
        QString accessToken;
        // Empty when the endpoint gave none; after a renewal without one, the token offered.
        QString refreshToken;
    };

    explicit OAuth2Authentication(OAuth2Session *session, QObject *parent = nullptr);

    // An exchange that gets no data for this long (milliseconds) gives up with the network's
    // time-out error, so that a silent network never leaves a sign-in waiting; 0: never.
    void setTransferTimeout(int ms) { m_transferTimeout = ms; }
    static constexpr int DefaultTransferTimeout = 60000;

    // The program's client id at the token endpoint; usage events carry it as their origin.
    static QString clientId();

    // The form bodies of the two grants, fields in the endpoint's order, values escaped.
    static QByteArray passwordGrantBody(const QString &username, const QString &password);
    static QByteArray refreshGrantBody(const QString &refreshToken);

public Q_SLOTS:
    void validate(const QString &username, const QString &password);
    // As validate(); valid tokens are also stored in the session.
    void validateAndSave(const QString &username, const QString &password);
    // The refresh grant, or the password grant with the account of the settings when there is
    // no refresh token. A refresh token the endpoint refuses (it expired) is followed by the
    // password grant, when the settings hold an account, before the renewal counts as refused.
    void renewAccessToken();

Q_SIGNALS:
    void validCredentials(const OAuth2Authentication::OAuth2Tokens &oAuth2Tokens);
    void invalidCredentials(const ApiError &error);
    void networkProblem(QNetworkReply::NetworkError error, const QString &errorString);

private Q_SLOTS:
    void requestFinished();
    void saveCredentials(const OAuth2Authentication::OAuth2Tokens &tokens);

private:
    // offeredRefreshToken: the token a refresh grant offers, empty for the password grant.
    void post(const QByteArray &body, const QString &offeredRefreshToken = QString());

    QNetworkAccessManager *m_network = nullptr;
    OAuth2Session *m_session = nullptr;
    int m_transferTimeout = DefaultTransferTimeout;

    static const QString m_clientId;
    static const QString m_clientSecret;
};

Q_DECLARE_METATYPE(OAuth2Authentication::OAuth2Tokens)
