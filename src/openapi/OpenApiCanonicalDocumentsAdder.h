#pragma once

#include <data/records/CanonicalDocument.h>
#include <data/records/ApiError.h>
#include <data/records/CanonicalDocumentsAdder.h>

#include <openapi/OApiDocumentIdVersion.h>

class OAuth2Session;

// Adds catalogue documents to the user's library on the web service, one call each, and with
// the destination MyPublications also marks each as written by the user. Each add keeps the
// destination in force when it started, whatever is set while it runs. Counts what finished
// and emits done() whenever every document handed in so far has finished. GUI thread.
class OpenApiCanonicalDocumentsAdder final : public CanonicalDocumentsAdder
{
    Q_OBJECT
public:
    enum DestinationFolder {
        Library = 0,
        MyPublications = 1,
    };
    Q_ENUM(DestinationFolder)

    OpenApiCanonicalDocumentsAdder(OAuth2Session *session, QObject *parent = nullptr);

    void setDestinationFolder(DestinationFolder destination) { m_destinationFolder = destination; }
    DestinationFolder destinationFolder() const { return m_destinationFolder; }
    int succeededCount() const { return m_succeededCount; }
    int failedCount() const { return m_failedCount; }
    int requestedCount() const { return m_requestedCount; }
    // The documents that could not be added among those handed in since the adder was last
    // ready, in the order their answers came: what a receiver of done() may want to offer again.
    QList<CanonicalDocument> failedDocuments() const override { return m_failedDocuments; }

    // One finished document; done() when that makes every requested one finished.
    void incrementProgress(bool success);

public Q_SLOTS:
    bool isReady() override;
    void addDocument(const CanonicalDocument &document) override;

private:
    void documentAdded(const CanonicalDocument &document, DestinationFolder destination,
        const OApiDocumentIdVersion &result);
    void documentFinished(const CanonicalDocument &document, bool success);

    DestinationFolder m_destinationFolder = Library;
    QList<CanonicalDocument> m_failedDocuments;
    int m_succeededCount = 0;
    int m_failedCount = 0;
    int m_requestedCount = 0;
    OAuth2Session *m_session = nullptr;
};
