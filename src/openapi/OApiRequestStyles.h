#pragma once

#include "OpenApiRequest.h"

#include <openapi/OApiStylesFilterResult.h>
#include <openapi/OApiStylesSearchResult.h>

// The style repository of the JSON API: a text search, page by page, and a listing of styles by
// their ids. Either call reports its result or failure, then finished().
class OApiRequestStyles : public OpenApiRequest
{
    Q_OBJECT
public:
    enum CallType {
        SearchCall = 1,
        FilterCall = 2,
    };

    explicit OApiRequestStyles(OAuth2Session *session, QObject *parent = nullptr);

    // GET "search/" with the query items "query", "offset" and "limit".
    void search(const QString &query, int offset, int limit);
    // GET the listing with the query item "filter": style ids joined by ",".
    void filter(const QString &ids);

Q_SIGNALS:
    void searchResult(const OApiStylesSearchResult &result);
    void searchFailed(const ApiError &error);
    void filterResult(const OApiStylesFilterResult &result);
    void filterFailed(const ApiError &error);

private:
    void processCallResult(const QJsonDocument &result, int callType);
    void processCallFailed(const ApiError &error, int callType);
};
