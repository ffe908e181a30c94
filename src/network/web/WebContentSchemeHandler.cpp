#include "WebContentSchemeHandler.h"

#include <network/NetworkAccess.h>
#include <network/logging.h>

#include <QBuffer>
#include <QMimeDatabase>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebEngineUrlRequestJob>

using namespace Qt::StringLiterals;

WebContentSchemeHandler::WebContentSchemeHandler(NetworkAccess *network, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_network(network)
{
}

QUrl WebContentSchemeHandler::accessPointUrl(const QUrl &url)
{
    QUrl local;
    local.setScheme(u"chrome"_s);
    local.setHost(url.host());
    local.setPath(url.path(QUrl::FullyEncoded), QUrl::StrictMode);
    return local;
}

void WebContentSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    if (!m_network) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    QNetworkReply *reply = m_network->get(QNetworkRequest(accessPointUrl(job->requestUrl())));
    const QPointer<QWebEngineUrlRequestJob> pending(job);
    // A job the engine gives up goes with its page; the reply then has nobody to answer.
    connect(job, &QObject::destroyed, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::finished, this, [this, pending, reply] {
        if (pending)
            answer(pending.data(), reply);
        reply->deleteLater();
    });
}

void WebContentSchemeHandler::answer(QWebEngineUrlRequestJob *job, QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300) {
        qCWarning(lcNetwork) << "local content not served:" << job->requestUrl().toString()
                             << status;
        job->fail(status == 403 ? QWebEngineUrlRequestJob::RequestDenied
                                : QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QByteArray mimeType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (mimeType.isEmpty()) {
        // Our pages and style sheets are written in UTF-8, and the engine would not assume it.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(
            job->requestUrl().fileName(), QMimeDatabase::MatchExtension);
        mimeType = type.name().toLatin1();
        if (type.inherits(u"text/plain"_s))
            mimeType += "; charset=utf-8";
    }
    // The engine reads the device on its own thread until the job ends; the job owns it.
    auto *body = new QBuffer(job);
    body->setData(reply->readAll());
    job->reply(mimeType, body);
}
