#include "JsonHttpClient.h"

#include "HttpServer.h"
#include "HttpServerSecret.h"

#include <shared/DebugLog.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using namespace Qt::StringLiterals;

JsonHttpClient::JsonHttpClient(QObject *parent)
    : QObject(parent)
{
    // A running instance that found its port taken names the one it listens on instead.
    const quint16 running = HttpServerSecret::readPort();
    m_port = running != 0 ? running : HttpServer::defaultListeningPort();
    m_baseUrl = QUrl(u"http://127.0.0.1:%1"_s.arg(m_port));
    // The server is on this machine: a proxy of the system must not see the secret.
    m_manager.setProxy(QNetworkProxy::NoProxy);
}

JsonHttpClient::~JsonHttpClient() = default;

int JsonHttpClient::defaultPort()
{
    return HttpServer::configuredPort();
}

QVariantMap JsonHttpClient::get(const QString &path)
{
    m_lastStatusCode = 0;
    if (m_port == 0)
        return {};
    return wait(m_manager.get(request(path)));
}

QVariantMap JsonHttpClient::post(const QString &path, const QVariantMap &body)
{
    m_lastStatusCode = 0;
    if (m_port == 0)
        return {};
    QNetworkRequest postRequest = request(path);
    postRequest.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    return wait(
        m_manager.post(postRequest, QJsonDocument(QJsonObject::fromVariantMap(body)).toJson()));
}

QNetworkRequest JsonHttpClient::request(const QString &path) const
{
    // Only the path and query are taken: "//host/..." must not lead the secret to another host.
    const QUrl relative(path);
    QUrl url = m_baseUrl;
    url.setPath(relative.path());
    url.setQuery(relative.query());
    QNetworkRequest result(url);
    // A redirect would carry the secret elsewhere.
    result.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const QByteArray secret = HttpServerSecret::read(HttpServerSecret::filePath(m_port));
    if (!secret.isEmpty())
        result.setRawHeader("X-Quillery-Secret"_ba, secret);
    return result;
}

QVariantMap JsonHttpClient::wait(QNetworkReply *reply)
{
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(m_timeoutMs, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();

    QVariantMap result;
    if (!reply->isFinished()) {
        LOG_STANDARD << "no answer within" << m_timeoutMs << "ms from" << reply->url().toString();
        reply->abort();
    } else {
        m_lastStatusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (m_lastStatusCode == 200)
            result = QJsonDocument::fromJson(reply->readAll()).object().toVariantMap();
        else
            LOG_STANDARD << reply->url().toString() << "answered" << m_lastStatusCode
                         << reply->errorString();
    }
    reply->deleteLater();
    return result;
}
