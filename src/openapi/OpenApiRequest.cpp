#include "OpenApiRequest.h"

#include <network/NetworkAccess.h>
#include <network/NetworkError.h>
#include <network/NetworkReply.h>
#include <shared/GlobalSettings.h>
#include <shared/OAuth2Session.h>
#include <shared/Settings.h>

#include <QJsonParseError>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

OpenApiRequest::OpenApiRequest(
    const QString &category, int version, OAuth2Session *session, QObject *parent)
    : QObject(parent)
    , m_category(category)
    , m_version(version)
    , m_session(session)
{
}

OpenApiRequest::~OpenApiRequest()
{
    dropReply();
}

QString OpenApiRequest::createQueryPath(const QString &method) const
{
    QString path;
    if (m_version == 1)
        path = u"/oapi/%1/%2"_s.arg(m_category, method);
    else if (m_version == 2)
        path = u"/%1/%2"_s.arg(m_category, method);
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QUrl OpenApiRequest::createRequestUrl(const QString &path) const
{
    const Settings::Key serverKey = m_version == 1 ? Settings::QuilleryWeb_OpenApiOldServer
                                                   : Settings::QuilleryWeb_OpenApiServer;
    QUrl url;
    url.setScheme(u"https"_s);
    url.setHost(Settings::global()->value(serverKey).toString());
    url.setPort(443);
    url.setPath(path);
    return url;
}

void OpenApiRequest::cancel()
{
    dropReply();
    m_canceled = true;
    Q_EMIT canceled();
}

void OpenApiRequest::get(
    const QString &method, int callType, int expectedStatus, const QUrlQuery &items)
{
    send(createRequestUrl(createQueryPath(method)), items, callType, expectedStatus, true);
}

QUrl OpenApiRequest::getFile(const QString &path, int callType, int expectedStatus)
{
    const QString absolute = path.startsWith(u'/') ? path : u'/' + path;
    QUrl url = createRequestUrl(absolute);
    // The path comes percent-encoded; keep it as it is.
    url.setPath(absolute, QUrl::TolerantMode);
    return send(url, {}, callType, expectedStatus, false);
}

QUrl OpenApiRequest::send(
    QUrl url, const QUrlQuery &items, int callType, int expectedStatus, bool json)
{
    dropReply();
    m_canceled = false;
    const QUrl asked = url;
    QUrlQuery query(items);
    const QString token = m_session ? m_session->accessToken() : QString();
    if (!token.isEmpty())
        query.addQueryItem(u"access_token"_s, token);
    if (!query.isEmpty())
        url.setQuery(query);
    QNetworkRequest request(url);
    auto *reply = new NetworkReply(submitRequest(QNetworkAccessManager::GetOperation, request, {}));
    m_reply = reply;
    connect(reply, &NetworkReply::finished, this, [this, reply, callType, expectedStatus, json] {
        replyFinished(reply, callType, expectedStatus, json);
    });
    return asked;
}

QNetworkReply *OpenApiRequest::submitRequest(
    QNetworkAccessManager::Operation operation, const QNetworkRequest &sent, const QByteArray &body)
{
    QNetworkAccessManager *manager = NetworkAccess::sharedNetworkAccess();
    const QNetworkRequest request = NetworkReply::withManualRedirects(sent);
    switch (operation) {
    case QNetworkAccessManager::PostOperation:
        return manager->post(request, body);
    case QNetworkAccessManager::PutOperation:
        return manager->put(request, body);
    case QNetworkAccessManager::DeleteOperation:
        return manager->deleteResource(request);
    default:
        return manager->get(request);
    }
}

void OpenApiRequest::replyFinished(NetworkReply *reply, int callType, int expectedStatus, bool json)
{
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();

    const NetworkError networkError(reply);
    const QByteArray body = reply->reply() ? reply->reply()->readAll() : QByteArray();
    QString failure;
    QJsonDocument document;
    if (reply->hadError()) {
        failure = networkError.errorString();
    } else if (networkError.httpStatus() != expectedStatus) {
        failure
            = u"HTTP status %1, expected %2"_s.arg(networkError.httpStatus()).arg(expectedStatus);
    } else if (json) {
        QJsonParseError parseError;
        document = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            failure = u"Unreadable answer: %1"_s.arg(parseError.errorString());
    }

    if (failure.isEmpty() && !json) {
        Q_EMIT fileResult(body, callType);
    } else if (failure.isEmpty()) {
        Q_EMIT callResult(document, callType);
    } else {
        ApiError error(ApiError::UNKNOWN,
            u"%1 %2: %3"_s.arg(u"GET"_s, reply->originalRequest().url().path(), failure));
        error.setNetworkError(networkError);
        Q_EMIT callFailed(error, callType);
    }
    Q_EMIT finished();
}

void OpenApiRequest::dropReply()
{
    if (!m_reply)
        return;
    NetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->cancel();
    reply->deleteLater();
}
