#pragma once

#include "OpenApiRequest.h"

#include <openapi/OApiDocumentIdVersion.h>
#include <openapi/OApiDocumentIdVersionList.h>

// Version 1 of the JSON API, category "library": the user's library listing, adding a catalogue
// document to the library (answered with status 201) and updating a library document from a
// JSON object given as text.
class OApi1RequestLibrary : public OpenApiRequest
{
    Q_OBJECT
public:
    enum CallType {
        ListDocuments = 0,
        UpdateDocument = 1,
        AddCanonicalDocument = 2,
    };
    Q_ENUM(CallType)

    explicit OApi1RequestLibrary(OAuth2Session *session, QObject *parent = nullptr);

public Q_SLOTS:
    void listDocuments();
    void listDocuments(qint32 page, qint32 items);
    void updateDocument(const QString &documentId, const QString &document);
    void addCanonicalDocument(const QString &canonicalId);

Q_SIGNALS:
    void listDocumentsResult(const OApiDocumentIdVersionList &result);
    void listDocumentsFailed(const ApiError &apiError);
    void updateDocumentResult(const OApiDocumentIdVersion &result);
    void updateDocumentFailed(const ApiError &apiError);
    void addCanonicalDocumentResult(const OApiDocumentIdVersion &result);
    void addCanonicalDocumentFailed(const ApiError &apiError);

protected Q_SLOTS:
    void processCallResult(const QUrl &url, const QVariant &result, const QVariant &userData,
        const QString &fileName) override;
    void processCallFailed(
        const QUrl &url, const ApiError &apiError, const QVariant &userData) override;
};
