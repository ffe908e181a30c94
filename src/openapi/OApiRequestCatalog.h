#pragma once

#include "OpenApiRequest.h"

#include <openapi/OApiSearchResult.h>

// Search of the catalog, a page at a time.
class OApiRequestCatalog : public OpenApiRequest
{
    Q_OBJECT
public:
    enum CallType {
        Search = 0,
    };
    Q_ENUM(CallType)

    explicit OApiRequestCatalog(OAuth2Session *session, QObject *parent = nullptr);

public Q_SLOTS:
    void search(const QString &query, qint32 limit, qint32 offset);

Q_SIGNALS:
    void searchResult(const OApiSearchResult &result);
    void searchFailed(const ApiError &apiError);

protected Q_SLOTS:
    void processCallResult(const QUrl &url, const QVariant &result, const QVariant &userData,
        const QString &fileName) override;
    void processCallFailed(
        const QUrl &url, const ApiError &apiError, const QVariant &userData) override;
};
