#pragma once

#include "OApiRequestEnrichments.h"

// Sends the enrichments calls to the service named by the setting
// "debug/enrichmentsServiceEndpoint" (scheme, host and port), read again for every request.
// The requests carry the access token, so only an https endpoint counts; with the setting empty
// or not https, they go to the JSON API's own server.
class OpenApiEnrichmentsRequest final : public OApiRequestEnrichments
{
    Q_OBJECT
public:
    explicit OpenApiEnrichmentsRequest(OAuth2Session *session, QObject *parent = nullptr);

    static QUrl serviceEndpoint();

protected:
    QNetworkReply *submitRequest(QNetworkAccessManager::Operation operation,
        const QNetworkRequest &request, const QByteArray &body) override;
};
