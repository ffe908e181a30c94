#pragma once

#include "OpenApiRequest.h"

#include <openapi/OApiDocumentSearchResult.h>

// Version 1 of the JSON API, category "documents": paged lists of catalogue document summaries
// by tag, by related catalogue document and by author. Without page and item count the server's
// first page comes back.
class OApi1RequestDocuments : public OpenApiRequest
{
    Q_OBJECT
public:
    enum CallType {
        Tagged = 0,
        Related = 1,
        Authored = 2,
    };
    Q_ENUM(CallType)

    explicit OApi1RequestDocuments(OAuth2Session *session, QObject *parent = nullptr);

public Q_SLOTS:
    void tagged(const QString &tag);
    void tagged(const QString &tag, quint32 page, quint32 items);
    void related(const QString &canonicalId);
    void related(const QString &canonicalId, quint32 page, quint32 items);
    void authored(const QString &author);
    void authored(const QString &author, quint32 page, quint32 items);

Q_SIGNALS:
    void taggedResult(const OApiDocumentSearchResult &documents);
    void taggedFailed(const ApiError &apiError);
    void relatedResult(const OApiDocumentSearchResult &documents);
    void relatedFailed(const ApiError &apiError);
    void authoredResult(const OApiDocumentSearchResult &documents);
    void authoredFailed(const ApiError &apiError);

protected Q_SLOTS:
    void processCallResult(const QUrl &url, const QVariant &result, const QVariant &userData,
        const QString &fileName) override;
    void processCallFailed(
        const QUrl &url, const ApiError &apiError, const QVariant &userData) override;

private:
    void list(CallType type, const QString &method, const Parameters &parameters);
};
