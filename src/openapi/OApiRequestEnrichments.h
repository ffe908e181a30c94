#pragma once

#include "OpenApiRequest.h"

#include <openapi/OApiEnrichmentContentsFetchResult.h>
#include <openapi/OApiEnrichmentEntitiesFetchResult.h>

// The enrichments of a PDF file known by its SHA-1 content hash: its table of contents and the
// named entities in its text. Either call reports its result or failure, then finished(). The
// service answers 202 or 204 while a result is not ready; those arrive as failures carrying
// that status.
class OApiRequestEnrichments : public OpenApiRequest
{
    Q_OBJECT
public:
    enum CallType {
        TocCall = 1,
        EntitiesCall = 2,
    };

    explicit OApiRequestEnrichments(OAuth2Session *session, QObject *parent = nullptr);

    // GET "toc/<hash>/".
    virtual void toc(const QString &fileHash);
    // GET "entities/<hash>/system".
    virtual void entities(const QString &fileHash);

Q_SIGNALS:
    void tocResult(const OApiEnrichmentContentsFetchResult &result);
    void tocFailed(const ApiError &error);
    void entitiesResult(const OApiEnrichmentEntitiesFetchResult &result);
    void entitiesFailed(const ApiError &error);

private:
    void processCallResult(const QJsonDocument &result, int callType);
    void processCallFailed(const ApiError &error, int callType);
};
