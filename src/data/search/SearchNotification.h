#pragma once

#include "SearchParameters.h"

#include <data/records/Document.h>
#include <shared/Notification.h>

#include <QList>
#include <QString>

// The notification bar's message while a search or a field filter is active: what is searched
// for and where, whether it runs, found something, found nothing or failed, with a corrected
// query and "All Documents" as links. Closing it ("Clear") ends the search. Everything the
// user typed or named is shown as text, never as markup.
class SearchNotification : public Notification
{
    Q_OBJECT
public:
    enum SearchState {
        SearchInProgress = 0,
        SearchComplete = 1,
        SearchFailed = 2, // the error text is appended and "Repair" offered
        InvalidQuery = 3, // the error text is the whole message
        // The same states by the names the search filter's presenter uses.
        InProgress = SearchInProgress,
        Finished = SearchComplete,
        Failed = SearchFailed,
        TermTooShort = InvalidQuery,
    };
    Q_ENUM(SearchState)

    static constexpr int RepairAction = 2;

    SearchNotification(const QString &searchText, const QString &alternativeText,
        const QList<SearchParameters> &fieldFilter, const QString &scopeName,
        bool scopeIsAllDocuments, SearchState state, const QString &errorText,
        Document::Field field, const QString &term, int resultCount);
    ~SearchNotification() override;

    SearchState searchState() const { return m_searchState; }

    // The field filter's terms in words: "tagged x and authored by y or ...", lower case.
    static QString prettyPrintSearchParameters(const QList<SearchParameters> &parameters);
    // A query as a message quotes it: a text pasted into the box may run to thousands of
    // characters, which would fill the window; the message keeps its start.
    static QString shortenedQuery(const QString &query);

public Q_SLOTS:
    void linkActivated(const QString &location) override;
    void close(Notification::CloseReason reason) override;
    // While the search runs without a field filter: the index's progress in place of the
    // message, until the index is done.
    void indexingProgressChanged(int completed, int total);

Q_SIGNALS:
    void beginSearch(const QString &searchText);
    void clearFilter();
    void selectAllDocuments();
    void rename(Document::Field field, const QString &oldValue, const QString &newValue);
    // "Repair" was chosen: the search index should be built again.
    void repairRequested();

private:
    void triggerButton(int code);

    bool m_hasFieldFilter;
    QString m_scopeName;
    SearchState m_searchState;
    // The text made for the state, shown again when the index's progress has ended.
    QString m_message;
};
