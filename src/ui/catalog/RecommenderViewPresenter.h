#pragma once

#include "CustomDocumentsViewPresenter.h"

#include <data/records/ApiError.h>
#include <data/records/CanonicalDocument.h>
#include <shared/Notification.h>

#include <QHash>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <optional>

class ApiError;
class QTimer;
class CanonicalDocumentCache;
class CatalogLinkBadge;
class CanonicalDocumentService;
class DocumentRemoteIdMapper;
class EventLog;
class OApiCanonicalDocument;
class OApiCanonicalDocuments;
class OApiCanonicalDocumentIds;
class OApiRecommendationsResult;
class OApiRequestCatalog;
class OApiRequestDocument;
class OApiRequestRecommendations;
class OApiSearchResult;

// Related documents: the catalogue documents the web service recommends for a set of library
// documents (the selection, or all documents of the current folder), shown as temporary
// documents in the library's table. A run turns the input into catalogue ids (known links,
// server ids sent in batches of 50, then up to 5 catalogue searches on the metadata of what is
// left), asks for the recommendations and then for their records. A new run cancels the old
// one's requests. GUI thread.
class RecommenderViewPresenter : public CustomDocumentsViewPresenter
{
    Q_OBJECT
public:
    enum SelectType {
        FilterDocuments = 0,
        SelectedDocuments = 1,
    };
    static constexpr int canonicalIdBatchSize = 50;
    static constexpr int maximumRunningSearches = 5;

    // The mapper gives a document's server id; it may be null (no account library).
    RecommenderViewPresenter(const CustomDocumentsViewPresenter::Data &data,
        DocumentRemoteIdMapper *mapper, QObject *parent);
    ~RecommenderViewPresenter() override;

    void setEventLog(EventLog *log);
    void setRemoteIdMapper(DocumentRemoteIdMapper *mapper) { m_remoteIdMapper = mapper; }
    // Rows of other views that stand for an action rather than a document (the catalogue
    // search's last row): never taken as input.
    void setActionRows(const QList<Document::Pointer> &rows) { m_actionRows = rows; }
    void getRecommendedDocuments(SelectType type);
    // The same, for SelectedDocuments with the documents the caller names: those selected where
    // the user asked, which need not be the documents view (a review in its place, say).
    void getRecommendedDocuments(SelectType type, const QList<Document::Pointer> &selection);
    QString statusMessage() const;

    void open() override;
    void close(Filter *filter) override;

    // The catalogue search query of a document: its title, year, publication and authors,
    // each quoted with quotes and backslashes inside escaped. Empty without an author or year.
    static QString metadataQuery(const Document::Pointer &document);

    QList<Document::Pointer> inputDocuments() const { return m_inputDocuments; }
    int inputCount() const { return m_inputCount; }
    QString inputName() const { return m_inputName; }
    int queryId() const { return m_queryId; }
    QString queryIdString() const { return QString::number(m_queryId); }
    int numSearchRequestsInFlight() const { return int(m_runningSearches.size()); }
    QVector<QString> collectedCanonicalIds() const { return m_collectedCanonicalIds; }
    CanonicalDocument canonicalDocumentFromResult(const Document::Pointer &document) const;
    Notification::Pointer notification() const { return m_notification; }

protected:
    void onDocumentsSelected(const QList<Document::Pointer> &selection) override;
    void onDocumentsAddedToLibrary(const QHash<Document::Pointer, Document::Pointer> &sourceToDest,
        Filter *filter, AddedMethod method) override;

    // The calls to the web service; tests answer them through the slots below.
    virtual void sendCanonicalIds(const QStringList &inputIds);
    virtual OApiRequestCatalog *sendSearch(const QString &query);
    virtual void sendRecommendations(const QStringList &canonicalIds);
    virtual void sendDocuments(const QStringList &canonicalIds);
    virtual void sendOneDocument(const QString &canonicalId);
    virtual void cancelRequests();

protected Q_SLOTS:
    void notificationClosed(Notification::CloseReason reason);
    void recommenderResult(const OApiRecommendationsResult &result);
    void recommenderFailed(const ApiError &error);
    void canIdResult(const OApiCanonicalDocumentIds &ids);
    void canIdFailed(const ApiError &error);
    void canonicalResult(const OApiCanonicalDocuments &documents);
    void canonicalResult(const OApiCanonicalDocument &document);
    void canonicalFailed(const ApiError &error);
    void searchResult(const OApiSearchResult &result);
    void searchFinished();

private:
    void start();
    void stop();
    void getNextInputCanonicalId();
    void searchForCanonicalIdWithMetadata(const Document::Pointer &document);
    void showProgress(int remaining);
    void showSearchProgress(int remaining);
    void showStatus(int count);
    void showError(const QString &source, const ApiError &error);
    void setProgressMessage(const QString &text, bool busy);
    void accumulateSelectionEvents(const Document::Pointer &document);
    void accumulateAddedEvents(const QList<Document::Pointer> &documents);
    void recordExaminedEvent();
    void resetSessionEvents();
    CatalogLinkBadge *badge() const;
    CanonicalDocumentCache *cache() const;
    bool inputSearchEnabled() const;

    QList<Document::Pointer> m_inputDocuments;
    QList<Document::Pointer> m_actionRows;
    QPointer<CanonicalDocumentService> m_canonicalDocumentService;
    DocumentRemoteIdMapper *m_remoteIdMapper = nullptr;
    OApiRequestRecommendations *m_recommendationsRequest = nullptr;
    OApiRequestDocument *m_documentRequest = nullptr;
    QStringList m_pendingInputIds;
    // Insertion order kept beside the hash, so that searches go in input order.
    QHash<QString, Document::Pointer> m_metadataSearchDocuments;
    QStringList m_metadataSearchOrder;
    QList<OApiRequestCatalog *> m_runningSearches;
    // The last failure of this run's catalogue lookups.
    std::optional<ApiError> m_lookupError;
    QVector<QString> m_collectedCanonicalIds;
    QHash<Document::Pointer, CanonicalDocument> m_resultDocuments;
    QString m_inputName;
    int m_inputCount = 0;
    QPointer<EventLog> m_eventLog;
    int m_queryId = 0;
    QSet<int> m_examinedPositions;
    QSet<int> m_addedPositions;
    Notification::Pointer m_notification;
    // What the current run waits for; replies of a run that was replaced find these unset.
    bool m_canIdsInFlight = false;
    bool m_recommendationsInFlight = false;
    bool m_documentsInFlight = false;
    // The lookups by metadata of a large folder answer every few milliseconds: their count is
    // shown at most every progressInterval, the latest one once the interval is over.
    static constexpr int progressInterval = 200;
    QElapsedTimer m_progressShown;
    QTimer *m_progressTimer = nullptr;
    int m_pendingRemaining = -1;
};

// The name the related-documents view goes by elsewhere in the program.
using RelatedDocumentsViewPresenter = RecommenderViewPresenter;
