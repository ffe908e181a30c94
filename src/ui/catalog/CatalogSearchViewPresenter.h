#pragma once

#include "CustomDocumentsViewPresenter.h"

#include <data/records/CanonicalDocument.h>

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWeakPointer>

class ApiError;
class CanonicalDocumentService;
class EventLog;
class Notification;
class OApiCanonicalDocument;
class OApiCanonicalDocuments;
class OApiRequestCatalog;
class OApiRequestDocument;
class OApiSearchResult;
class QFrame;
class SearchField;
class SpecialActionRowDelegate;

// The web catalogue as a searchable view in the library's table: the query typed in the search
// field above the table goes to the catalogue search in pages of 25; the hits' records follow in
// batches of at most 25 and are shown read-only, in the service's order, with a last row that
// loads the next page. Usage events (searches, results examined, documents added) go to the
// event log while it exists. GUI thread.
class CatalogSearchViewPresenter : public CustomDocumentsViewPresenter
{
    Q_OBJECT
public:
    static constexpr int pageSize = 25;
    static constexpr int detailsBatchSize = 25;
    // How often the records of one hit are asked for before it counts as unavailable.
    static constexpr int maximumDetailsAttempts = 2;

    CatalogSearchViewPresenter(const CustomDocumentsViewPresenter::Data &data, QFrame *searchFrame,
        SearchField *searchField, QObject *parent);
    ~CatalogSearchViewPresenter() override;

    void startSearchView();
    void clear();
    void setEventLog(EventLog *log);
    // Tells which results are in the library and links the copies made; may be null.
    void setCanonicalDocumentService(CanonicalDocumentService *service);
    QString statusMessage() const;

    void open() override;
    void close(Filter *filter) override;

    QString searchText() const { return m_searchText; }
    int total() const { return m_total; }
    QStringList resultIds() const { return m_resultIds; }
    int foundCount() const { return int(m_found.size()); }
    bool isLoadingMore() const { return m_loadingMore; }
    Document::Pointer placeholderDocument() const { return m_placeholder; }
    SpecialActionRowDelegate *specialRowDelegate() const { return m_delegate; }
    OApiRequestCatalog *searchRequest() const { return m_searchRequest; }
    OApiRequestDocument *documentRequest() const { return m_documentRequest; }
    // The row of a document in the table's model, invalid when it has none.
    QModelIndex findDocumentIndex(const Document::Pointer &document) const;
    QModelIndex findFakeDocIndex() const { return findDocumentIndex(m_placeholder); }
    CanonicalDocument canonicalDocumentFromResult(const Document::Pointer &document) const;
    void getMoreResults();

protected:
    void onDocumentsSelected(const QList<Document::Pointer> &selection) override;
    void onDocumentsAddedToLibrary(const QHash<Document::Pointer, Document::Pointer> &sourceToDest,
        Filter *filter, AddedMethod method) override;

    // The calls to the web service; tests answer them through the request objects' signals.
    virtual void sendSearch(const QString &query, int limit, int offset);
    virtual void cancelSearch();
    virtual bool isSearchRunning() const;
    virtual void sendDocuments(const QStringList &ids);
    virtual void sendOneDocument(const QString &id);
    virtual void cancelDetails();

private Q_SLOTS:
    void searchTextChanged(const QString &text);
    void addSearchField();
    void onSelectionChanged();
    // A sort may move the placeholder's row: the special row's delegate goes with it.
    void followPlaceholderRow();
    void searchResult(const OApiSearchResult &result);
    void searchFailed(const ApiError &error);
    void canonicalResult(const OApiCanonicalDocuments &documents);
    void canonicalResult(const OApiCanonicalDocument &document);
    void canonicalFailed(const ApiError &error);

private:
    void startSearchRequest(const QString &query);
    void acceptFoundDocuments(bool recordExecuted = true);
    void clearFoundDocuments();
    void requestNextDocumentDetails();
    void updateDocumentsAddedStatus();
    void setGetMoreResultsEntryEnabled(bool enabled, bool moreResults);
    void recordExaminedEvent();
    void resetSessionEvents();
    void accumulateAddedEvents(const QList<Document::Pointer> &documents);
    void accumulateSelectionEvents(const Document::Pointer &document);
    void setNoDocsLabelEnabled(bool enabled);
    bool isInLibrary(const QString &catalogId) const;
    void sortTable();
    void showFailure(const QString &message);
    // Hits still waiting for their records that may be asked for again.
    QStringList pendingDetailIds() const;

    QFrame *m_searchFrame = nullptr;
    SearchField *m_searchField = nullptr;
    QString m_searchText;
    Document::Pointer m_placeholder;
    int m_total = 0;
    SpecialActionRowDelegate *m_delegate = nullptr;
    QPointer<CanonicalDocumentService> m_service;
    QPointer<CanonicalDocumentService> m_keptService; // while open, the one taken from the badge
    OApiRequestCatalog *m_searchRequest = nullptr;
    OApiRequestDocument *m_documentRequest = nullptr;
    QHash<QString, CanonicalDocument> m_found;
    QStringList m_resultIds;
    QHash<QString, int> m_detailAttempts;
    bool m_detailsRunning = false;
    // The last search request failed: its row says so rather than that nothing matched.
    bool m_searchFailed = false;
    bool m_loadingMore = false;
    // The failure notice shown in the library's bar; it goes when the view closes.
    QWeakPointer<Notification> m_failureNotice;
    QPointer<EventLog> m_eventLog;
    QSet<int> m_examined;
    QSet<int> m_added;
};
