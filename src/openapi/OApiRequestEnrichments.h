#pragma once

#include "OpenApiRequest.h"

#include <openapi/OApiEnrichmentContentsFetchResult.h>
#include <openapi/OApiEnrichmentEntitiesFetchResult.h>
#include <openapi/OApiEnrichmentEntitySearchResult.h>

// The enrichments of a PDF file known by its SHA-1 content hash: its table of contents and the
// named entities in its text, and a search for entities. The service answers 202 or 204 while a
// result is not ready; those arrive as failures carrying that status.
class OApiRequestEnrichments : public OpenApiRequest
{
    Q_OBJECT
public:
    enum CallType {
        Toc = 0,
        Search = 1,
        Entities = 2,
    };
    Q_ENUM(CallType)

    explicit OApiRequestEnrichments(OAuth2Session *session, QObject *parent = nullptr);

public Q_SLOTS:
    virtual void toc(const QString &file);
    virtual void search(const QString &q);
    virtual void entities(const QString &file);

Q_SIGNALS:
    void tocResult(const OApiEnrichmentContentsFetchResult &result);
    void tocFailed(const ApiError &apiError);
    void searchResult(const OApiEnrichmentEntitySearchResult &result);
    void searchFailed(const ApiError &apiError);
    void entitiesResult(const OApiEnrichmentEntitiesFetchResult &result);
    void entitiesFailed(const ApiError &apiError);

protected Q_SLOTS:
    void processCallResult(const QUrl &url, const QVariant &result, const QVariant &userData,
        const QString &fileName) override;
    void processCallFailed(const QUrl &url, const ApiError &apiError, const QVariant &userData) override;
};
