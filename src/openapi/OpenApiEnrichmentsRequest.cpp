#include "OpenApiEnrichmentsRequest.h"

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QNetworkRequest>

OpenApiEnrichmentsRequest::OpenApiEnrichmentsRequest(OAuth2Session *session, QObject *parent)
    : OApiRequestEnrichments(session, parent)
{
}

QUrl OpenApiEnrichmentsRequest::serviceEndpoint()
{
    const QUrl endpoint(
        Settings::global()->value(Settings::Debug_EnrichmentsServiceEndpoint).toString());
    if (!endpoint.isEmpty())
        return endpoint;
    OpenApiRequest fallback(QString(), 2, nullptr);
    return fallback.createRequestUrl(QString());
}

QNetworkReply *OpenApiEnrichmentsRequest::submitRequest(QNetworkAccessManager::Operation operation,
    const QNetworkRequest &request, const QByteArray &body)
{
    const QUrl endpoint = serviceEndpoint();
    QNetworkRequest redirected(request);
    QUrl url = request.url();
    url.setScheme(endpoint.scheme());
    url.setHost(endpoint.host());
    url.setPort(endpoint.port());
    redirected.setUrl(url);
    return OApiRequestEnrichments::submitRequest(operation, redirected, body);
}
