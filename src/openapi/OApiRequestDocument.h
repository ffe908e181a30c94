#pragma once

#include "OApiIdsList.h"
#include "OpenApiRequest.h"

#include <openapi/OApiCanonicalDocument.h>
#include <openapi/OApiCanonicalDocumentIds.h>
#include <openapi/OApiCanonicalDocuments.h>

// Catalog documents: the catalog ids of a set of identifiers, and documents by catalog id, one
// or several in one answer.
class OApiRequestDocument : public OpenApiRequest
{
    Q_OBJECT
public:
    enum CallType {
        CanonicalIds = 0,
        Documents = 1,
        OneDocument = 2,
    };
    Q_ENUM(CallType)
    using IdsList = OApiIdsList;
    using Canonical_IdList = OApiIdsList;

    explicit OApiRequestDocument(OAuth2Session *session, QObject *parent = nullptr);

public Q_SLOTS:
    void canonicalIds(const OApiRequestDocument::IdsList &ids);
    void documents(const OApiRequestDocument::Canonical_IdList &canonicalId);
    void oneDocument(const QString &oneCanonicalId);

Q_SIGNALS:
    void canonicalIdsResult(const OApiCanonicalDocumentIds &result);
    void canonicalIdsFailed(const ApiError &apiError);
    void documentsResult(const OApiCanonicalDocuments &result);
    void documentsFailed(const ApiError &apiError);
    void oneDocumentResult(const OApiCanonicalDocument &result);
    void oneDocumentFailed(const ApiError &apiError);

protected Q_SLOTS:
    void processCallResult(const QUrl &url, const QVariant &result, const QVariant &userData,
        const QString &fileName) override;
    void processCallFailed(
        const QUrl &url, const ApiError &apiError, const QVariant &userData) override;
};
