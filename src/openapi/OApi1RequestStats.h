#pragma once

#include "OpenApiRequest.h"

#include <openapi/OApiDocumentSummaryList.h>

// Version 1 of the JSON API, category "stats": the popular papers, of everything or of one
// discipline, optionally only those on the rise.
class OApi1RequestStats : public OpenApiRequest
{
    Q_OBJECT
public:
    enum CallType {
        Papers = 0,
    };
    Q_ENUM(CallType)

    explicit OApi1RequestStats(OAuth2Session *session, QObject *parent = nullptr);

public Q_SLOTS:
    void papers();
    void papers(quint32 items, quint32 discipline, bool upandcoming);

Q_SIGNALS:
    void papersResult(const OApiDocumentSummaryList &documents);
    void papersFailed(const ApiError &apiError);

protected Q_SLOTS:
    void processCallResult(const QUrl &url, const QVariant &result, const QVariant &userData,
        const QString &fileName) override;
    void processCallFailed(
        const QUrl &url, const ApiError &apiError, const QVariant &userData) override;
};
