#pragma once

#include "OpenApiRequest.h"

#include <openapi/OApiStylesFilterResult.h>
#include <openapi/OApiStylesSearchResult.h>

// The style repository of the JSON API: a listing of styles narrowed by a filter (style ids
// joined by ","), and a text search, page by page.
class OApiRequestStyles : public OpenApiRequest
{
    Q_OBJECT
public:
    enum CallType {
        Filter = 0,
        Search = 1,
    };
    Q_ENUM(CallType)

    explicit OApiRequestStyles(OAuth2Session *session, QObject *parent = nullptr);

public Q_SLOTS:
    void filter(const QString &filter);
    void search(const QString &query);
    void search(const QString &query, qint32 offset, qint32 limit);

Q_SIGNALS:
    void filterResult(const OApiStylesFilterResult &result);
    void filterFailed(const ApiError &apiError);
    void searchResult(const OApiStylesSearchResult &result);
    void searchFailed(const ApiError &apiError);

protected Q_SLOTS:
    void processCallResult(const QUrl &url, const QVariant &result, const QVariant &userData,
        const QString &fileName) override;
    void processCallFailed(const QUrl &url, const ApiError &apiError, const QVariant &userData) override;
};

