#include "OAuth2Authentication.h"

#include "OpenApiQueryFactory.h"

#include <network/NetworkAccess.h>
#include <network/NetworkError.h>
#include <network/NetworkReply.h>
#include <shared/Account.h>
#include <shared/DebugLog.h>
#include <shared/JsonUtils.h>
#include <shared/OAuth2Session.h>

#include <QNetworkRequest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The secret comes from the build (the CMake cache value QUILLERY_OAUTH_CLIENT_SECRET); the
// sources never hold it.
#ifndef QUILLERY_OAUTH_CLIENT_SECRET
#define QUILLERY_OAUTH_CLIENT_SECRET ""
#endif

const QString OAuth2Authentication::m_clientId = u"6"_s;
const QString OAuth2Authentication::m_clientSecret
    = QString::fromUtf8(QUILLERY_OAUTH_CLIENT_SECRET);

namespace {

const QString tokenPath = u"/oauth/token/"_s;

QByteArray field(const char *name, const QString &value)
{
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

} // namespace

OAuth2Authentication::OAuth2Authentication(OAuth2Session *session, QObject *parent)
    : QObject(parent)
    , m_network(NetworkAccess::sharedNetworkAccess())
    , m_session(session)
{
    qRegisterMetaType<OAuth2Authentication::OAuth2Tokens>("OAuth2Authentication::OAuth2Tokens");
}

QString OAuth2Authentication::clientId()
{
    return m_clientId;
}

QByteArray OAuth2Authentication::passwordGrantBody(const QString &username, const QString &password)
{
    return QByteArrayList { field("client_id", m_clientId), field("client_secret", m_clientSecret),
        field("username", username), field("password", password),
        field("grant_type", u"password"_s), field("scope", u"all"_s) }
        .join('&');
}

QByteArray OAuth2Authentication::refreshGrantBody(const QString &refreshToken)
{
    return QByteArrayList { field("client_id", m_clientId), field("client_secret", m_clientSecret),
        field("grant_type", u"refresh_token"_s), field("refresh_token", refreshToken) }
        .join('&');
}

void OAuth2Authentication::validate(const QString &username, const QString &password)
{
    LOG_VERBOSE << "Authentication POST";
    LOG_VERBOSE << "Url:"
                << OpenApiQueryFactory::urlForLog(
                       OpenApiQueryFactory::createRequestUrl(tokenPath, 2));
    // The form holds the client secret, the e-mail address and the password hash.
    LOG_VERBOSE << "Content: <redacted>";
    post(passwordGrantBody(username, password));
}

void OAuth2Authentication::validateAndSave(const QString &username, const QString &password)
{
    disconnect(this, &OAuth2Authentication::validCredentials, this,
        &OAuth2Authentication::saveCredentials);
    connect(this, &OAuth2Authentication::validCredentials, this,
        &OAuth2Authentication::saveCredentials);
    validate(username, password);
}

void OAuth2Authentication::renewAccessToken()
{
    const QString refreshToken = m_session ? m_session->refreshToken() : QString();
    if (refreshToken.isEmpty()) {
        const Account account = Account::fromSettings();
        validate(account.email(), account.passwordHash());
        return;
    }
    post(refreshGrantBody(refreshToken), refreshToken);
}

void OAuth2Authentication::post(const QByteArray &body, const QString &offeredRefreshToken)
{
    const QUrl url = OpenApiQueryFactory::createRequestUrl(tokenPath, 2);
    if (!OpenApiQueryFactory::secureDestination(url)) {
        // Credentials never travel in the clear; the exchange fails as the network's would.
        LOG_STANDARD << "Refusing to send credentials over an insecure connection to"
                     << OpenApiQueryFactory::urlForLog(url);
        const QString text = tr("The sign-in address is not a secure (https) address.");
        QTimer::singleShot(0, this,
            [this, text] { Q_EMIT networkProblem(QNetworkReply::ProtocolUnknownError, text); });
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
    auto *reply
        = new NetworkReply(m_network->post(NetworkReply::withManualRedirects(request), body));
    reply->setTransferTimeout(m_transferTimeout);
    reply->setProperty("refreshGrant", !offeredRefreshToken.isEmpty());
    reply->setProperty("offeredRefreshToken", offeredRefreshToken);
    connect(reply, &NetworkReply::finished, this, &OAuth2Authentication::requestFinished);
}

void OAuth2Authentication::requestFinished()
{
    auto *reply = qobject_cast<NetworkReply *>(sender());
    if (!reply)
        return;
    reply->deleteLater();
    const QByteArray body = reply->reply() ? reply->reply()->readAll() : QByteArray();
    const int status = reply->httpStatus();

    if (status == 200) {
        bool ok = false;
        const QVariantMap object = JsonUtils::parseObject(body, &ok);
        if (ok) {
            OAuth2Tokens tokens { object.value(u"access_token"_s).toString(),
                object.value(u"refresh_token"_s).toString() };
            // A renewal need not come with a new refresh token: the one offered stays good.
            if (tokens.refreshToken.isEmpty())
                tokens.refreshToken = reply->property("offeredRefreshToken").toString();
            if (!tokens.accessToken.isEmpty()) {
                Q_EMIT validCredentials(tokens);
                return;
            }
            // An answer without a token is no sign-in; nothing is stored.
            LOG_STANDARD << "The token endpoint answered without an access token";
            Q_EMIT networkProblem(QNetworkReply::ProtocolFailure,
                tr("The server's sign-in answer holds no access token."));
            return;
        }
    }
    reply->logResponse(body);
    if ((status == 400 || status == 401) && reply->property("refreshGrant").toBool()) {
        // A refresh token does not live for ever; without this the account could never renew
        // again, since every later renewal would offer the same refused token.
        const Account account = Account::fromSettings();
        if (!account.email().isEmpty()) {
            LOG_STANDARD << "The refresh token was refused; signing in again";
            validate(account.email(), account.passwordHash());
            return;
        }
    }
    if (status == 400 || status == 401) {
        Q_EMIT invalidCredentials(ApiError(NetworkError(reply), ApiError::UNKNOWN, QString()));
        return;
    }
    const QNetworkReply::NetworkError error
        = reply->reply() ? reply->reply()->error() : QNetworkReply::UnknownNetworkError;
    Q_EMIT networkProblem(error, reply->errorString());
}

void OAuth2Authentication::saveCredentials(const OAuth2Authentication::OAuth2Tokens &tokens)
{
    if (!m_session)
        return;
    m_session->setAccessToken(tokens.accessToken);
    m_session->setRefreshToken(tokens.refreshToken);
}
