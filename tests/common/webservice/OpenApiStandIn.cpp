/*
 * Plays the service's token endpoint and guards its API answers with the tokens it gave out. A
 * request to the endpoint passes through token() and grant(), and a successful grant ends in
 * issueTokens(), which stores the new pair in the sets that validToken() and the refresh grant
 * consult. Tests change the account, tokens, delay or forced reply from their own thread while
 * handlers read them, so these members are touched under the mutex.
 */
#include "OpenApiStandIn.h"

#include <QMutexLocker>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

OpenApiStandIn::OpenApiStandIn(const QSslConfiguration &tls)
    : m_service(tls)
{
    m_service.route("POST", u"/oauth/token/"_s,
        [this](const RecordedRequest &request) { return token(request); });
}

void OpenApiStandIn::setAccount(const QString &username, const QString &password)
{
    QMutexLocker locker(&m_mutex);
    m_username = username;
    m_password = password;
}

QPair<QString, QString> OpenApiStandIn::issueTokens()
{
    QMutexLocker locker(&m_mutex);
    ++m_issued;
    const QString access = u"access-%1"_s.arg(m_issued);
    const QString refresh = u"refresh-%1"_s.arg(m_issued);
    m_accessTokens.insert(access);
    m_refreshTokens.insert(refresh);
    return { access, refresh };
}

void OpenApiStandIn::expireAccessTokens()
{
    QMutexLocker locker(&m_mutex);
    m_accessTokens.clear();
}

void OpenApiStandIn::expireRefreshTokens()
{
    QMutexLocker locker(&m_mutex);
    m_refreshTokens.clear();
}

void OpenApiStandIn::setTokenReply(const StandInReply &reply)
{
    QMutexLocker locker(&m_mutex);
    m_tokenReply = reply;
    m_tokenReplySet = true;
}

void OpenApiStandIn::clearTokenReply()
{
    QMutexLocker locker(&m_mutex);
    m_tokenReplySet = false;
}

void OpenApiStandIn::setTokenDelay(int delayMs)
{
    QMutexLocker locker(&m_mutex);
    m_tokenDelayMs = delayMs;
}

QStringList OpenApiStandIn::grants() const
{
    QMutexLocker locker(&m_mutex);
    return m_grants;
}

StandInReply OpenApiStandIn::token(const RecordedRequest &request)
{
    // grant() takes the mutex itself and QMutex is not recursive, so it has to return before the
    // lock below is taken. A reply set by setTokenReply() keeps its own delayMs.
    StandInReply reply = grant(request);
    QMutexLocker locker(&m_mutex);
    if (!m_tokenReplySet)
        reply.delayMs = m_tokenDelayMs;
    return reply;
}

StandInReply OpenApiStandIn::grant(const RecordedRequest &request)
{
    const QUrlQuery form(QString::fromUtf8(request.body));
    const auto value
        = [&form](const QString &name) { return form.queryItemValue(name, QUrl::FullyDecoded); };
    const QString grant = value(u"grant_type"_s);
    {
        QMutexLocker locker(&m_mutex);
        // Recorded before the forced reply and the checks below, so grants() also lists grants
        // that were refused or answered by setTokenReply().
        m_grants.append(grant);
        if (m_tokenReplySet)
            return m_tokenReply;
    }
    if (value(u"client_id"_s) != u"6"_s)
        return error(401, "invalid_client");
    bool granted = false;
    if (grant == u"password"_s) {
        QMutexLocker locker(&m_mutex);
        // With no account set the user name is empty and the password grant is refused, even for a
        // form with empty fields.
        granted = !m_username.isEmpty() && value(u"username"_s) == m_username
            && value(u"password"_s) == m_password && value(u"scope"_s) == u"all"_s;
    } else if (grant == u"refresh_token"_s) {
        QMutexLocker locker(&m_mutex);
        // remove() tells whether the token was there and takes it out, so a refresh token works
        // once: a second renewal with refresh-1 gets invalid_grant.
        granted = m_refreshTokens.remove(value(u"refresh_token"_s));
    } else {
        return error(400, "unsupported_grant_type");
    }
    if (!granted)
        return error(400, "invalid_grant");
    // The locks above ended with their blocks; issueTokens() takes the mutex again.
    const QPair<QString, QString> tokens = issueTokens();
    return json(u"{\"access_token\": \"%1\", \"token_type\": \"bearer\", \"expires_in\": 3600, "
                "\"refresh_token\": \"%2\"}"_s.arg(tokens.first, tokens.second)
                    .toUtf8());
}

bool OpenApiStandIn::validToken(const RecordedRequest &request) const
{
    // The first access_token item decides; a later one is not looked at.
    for (const auto &item : request.queryItems) {
        if (item.first == u"access_token"_s) {
            QMutexLocker locker(&m_mutex);
            return m_accessTokens.contains(item.second);
        }
    }
    return false;
}

void OpenApiStandIn::answer(
    const QByteArray &method, const QString &path, const StandInReply &reply)
{
    // The reply is captured by value, while the token is checked anew at every request, so
    // expireAccessTokens() also affects routes set up earlier.
    m_service.route(method, path, [this, reply](const RecordedRequest &request) {
        return validToken(request) ? reply : error(401, "invalid_token");
    });
}

void OpenApiStandIn::answerOpenly(
    const QByteArray &method, const QString &path, const StandInReply &reply)
{
    m_service.reply(method, path, reply);
}

StandInReply OpenApiStandIn::json(const QByteArray &body, int status, const QByteArray &contentType)
{
    StandInReply reply = StandInReply::withStatus(status, body);
    reply.headers.append({ "Content-Type", contentType });
    return reply;
}

StandInReply OpenApiStandIn::error(int status, const QByteArray &message)
{
    return json("{\"error\": \"" + message + "\"}", status);
}

QList<RecordedRequest> OpenApiStandIn::apiRequests() const
{
    QList<RecordedRequest> requests = m_service.requests();
    requests.removeIf(
        [](const RecordedRequest &request) { return request.path == u"/oauth/token/"_s; });
    return requests;
}
