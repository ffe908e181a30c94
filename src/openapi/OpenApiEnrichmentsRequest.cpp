/*
 * Takes an enrichments request that is already built and swaps the scheme, host and port of its
 * URL just before it is sent; path, query, headers and body go on unchanged. Since only those
 * three parts are taken, a path written in the endpoint setting has no effect.
 */
#include "OpenApiEnrichmentsRequest.h"

#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QNetworkRequest>

using namespace Qt::StringLiterals;

OpenApiEnrichmentsRequest::OpenApiEnrichmentsRequest(OAuth2Session *session, QObject *parent)
    : OApiRequestEnrichments(session, parent)
{
}

QUrl OpenApiEnrichmentsRequest::serviceEndpoint()
{
    const QString setting
        = Settings::global()->value(Settings::Debug_EnrichmentsServiceEndpoint).toString();
    const QUrl endpoint(setting);
    if (!endpoint.isEmpty()) {
        if (endpoint.scheme() == u"https"_s)
            return endpoint;
        LOG_STANDARD << "The enrichments service endpoint is not an https address; using"
                     << "the JSON API's server:" << OpenApiQueryFactory::urlForLog(endpoint);
    }
    return OpenApiQueryFactory::createRequestUrl(QString(), 2);
}

QNetworkReply *OpenApiEnrichmentsRequest::submitRequest(QNetworkAccessManager::Operation operation,
    const QNetworkRequest &request, const QByteArray &body)
{
    const QUrl endpoint = serviceEndpoint();
    QNetworkRequest redirected(request);
    QUrl url = request.url();
    url.setHost(endpoint.host());
    // An endpoint that names no port gives -1 here, and setPort(-1) clears the port, so the
    // original address's port is not carried over to the other host.
    url.setPort(endpoint.port());
    url.setScheme(endpoint.scheme());
    redirected.setUrl(url);
    return OApiRequestEnrichments::submitRequest(operation, redirected, body);
}
