#pragma once

#include "OApiIdsList.h"
#include "OpenApiRequest.h"

#include <openapi/OApiRecommendationsResult.h>

// Documents of the catalog recommended for a set of catalog documents.
class OApiRequestRecommendations : public OpenApiRequest
{
    Q_OBJECT
public:
    enum CallType {
        Documents = 0,
    };
    Q_ENUM(CallType)
    using IdsList = OApiIdsList;

    explicit OApiRequestRecommendations(OAuth2Session *session, QObject *parent = nullptr);

public Q_SLOTS:
    void documents(const OApiRequestRecommendations::IdsList &ids);

Q_SIGNALS:
    void documentsResult(const OApiRecommendationsResult &result);
    void documentsFailed(const ApiError &apiError);

protected Q_SLOTS:
    void processCallResult(const QUrl &url, const QVariant &result, const QVariant &userData,
        const QString &fileName) override;
    void processCallFailed(
        const QUrl &url, const ApiError &apiError, const QVariant &userData) override;
};
