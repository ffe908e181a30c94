#pragma once

#include "ImportPostProcessor.h"

#include <data/records/RemoteDocument.h>
#include <xmlapi/SearchProvider.h>

#include <QHash>
#include <QList>
#include <QMultiMap>
#include <QPointer>
#include <QString>

class ApiError;
class RemoteDocumentsProxy;

// Completes newly imported documents from the web service's catalogue: a document with a DOI or
// an arXiv identifier is looked up by it; one without either, and not confirmed, is searched
// through the search providers one after the other. A matching record is copied in under
// LookupCopyCondition and the document is marked confirmed. Lives on the main thread. Without a
// network nothing is shown: failures go to the verbose log and the documents stay as imported.
// A long list is read a slice a turn, each list in turn; its lookup goes once it is all read.
class WebMetadataFetcher final : public ImportPostProcessor
{
    Q_OBJECT
public:
    explicit WebMetadataFetcher(QObject *parent = nullptr);

    // Not owned; a later call replaces it. Loads the search providers of its service.
    void setLookupProxy(RemoteDocumentsProxy *proxy);
    RemoteDocumentsProxy *lookupProxy() const;

    void process(const QList<Document::Pointer> &documents) override;

    // For the tests: what the fetcher still holds. A list still being read counts as a query.
    int queriesInProgress() const { return m_queriesInProgress + int(m_unread.size()); }
    int waitingDocumentCount() const { return int(m_waitingDocuments.size()); }
    int searchedDocumentCount() const { return int(m_searchedDocuments.size()); }
    QList<SearchProvider> searchProviders() const { return m_searchProviders; }

public Q_SLOTS:
    void lookupCompleted(const QList<RemoteDocument> &results);
    void lookupFailed();
    void setSearchProviders(const QList<SearchProvider> &providers);
    void searchCompleted(const QList<Document::Pointer> &results, const QString &uuid);
    // A provider that fails is passed over like one that found nothing.
    void searchFailed(const ApiError &error, const QString &uuid);

Q_SIGNALS:
    // Emitted after a document was completed from the catalogue and marked confirmed.
    void documentConfirmed(const Document::Pointer &document);

private:
    // A list handed to process(), read from next on; its identifiers gathered in request.
    struct UnreadDocuments
    {
        QList<Document::Pointer> documents;
        qsizetype next = 0;
        QMultiMap<QString, QString> request;
    };

    void readNextSlice();
    void search(const Document::Pointer &document);
    QString matchingId(const Document::Pointer &record) const;
    void forget(const QString &uuid);
    void remember(const Document::Pointer &document);
    void giveUpWaitingDocuments();
    // Gives up now, or once the lists being read are read: their documents wait already.
    void giveUpUnlessReading();
    void copyRecord(const Document::Pointer &record, const Document::Pointer &document);

    QPointer<RemoteDocumentsProxy> m_lookupProxy;
    QHash<QString, Document::Pointer> m_waitingDocuments;
    QHash<QString, int> m_providerPositions;
    QHash<QString, Document::Pointer> m_searchedDocuments;
    QHash<int, QString> m_searchRequests; // request id of a running search to its document
    int m_queriesInProgress = 0;
    QList<SearchProvider> m_searchProviders;
    // Each waiting or searched document's values when it was sent: what changed since was
    // typed by the user meanwhile, and the answer leaves it. Held, not copied: a list of a
    // hundred thousand documents copied field by field held the window for a second.
    QHash<const Document *, Document::HeldFields> m_valuesAsSent;
    QList<UnreadDocuments> m_unread;
    bool m_giveUpWhenRead = false;
};
