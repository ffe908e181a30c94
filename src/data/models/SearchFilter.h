#pragma once

#include "AbstractSortFilterProxyModel.h"

#include <data/records/Document.h>
#include <data/search/SearchEngine.h>
#include <data/search/SearchJob.h>
#include <data/search/SearchParameters.h>
#include <data/search/SearchResult.h>
#include <shared/ParseException.h>

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class DocumentsModel;
class QAbstractProxyModel;
class ValueQueryCheck;

// Narrows a document list to the documents that match the typed query, orders them by score
// and renders each as an HTML summary with the snippets the search found. The search runs in
// the engine's job; the rows change when its result arrives.
class SearchFilter : public AbstractSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit SearchFilter(QObject *parent = nullptr);
    ~SearchFilter() override;

    // Not owned; setting it starts nothing.
    void setSearchEngine(SearchEngine *engine);
    SearchEngine *searchEngine() const { return m_searchEngine; }
    // Taking effect with the next search.
    void setSearchFlags(SearchEngine::SearchFlags flags) { m_searchFlags = flags; }
    SearchEngine::SearchFlags searchFlags() const { return m_searchFlags; }
    // What a blank query lets through; does not re-filter.
    void setEmptyQueryAcceptsAllDocuments(bool accepts) { m_emptyQueryAcceptsAll = accepts; }
    // A disabled filter lets every row through.
    void setEnabled(bool enabled);
    // For a query of one word, the first rows are found before the engine answers, up to this
    // many at first and more as the view asks for them: the rows whose title holds the word.
    // A title match scores highest and rows of equal score keep the source's order, so these
    // are the first rows of the whole result too, which takes their place when it has
    // arrived. 0, the default, finds none ahead.
    void setRowsFoundAhead(int rows)
    {
        m_rowsFoundAhead = rows;
        scheduleReadingRowsByKey();
    }
    bool isEnabled() const { return m_enabled; }
    // A new query never shows the rows of the one before: until its result comes the filter
    // shows no row, and where the query asks only for the values of the sidebar's value list
    // (whole tags or keywords, an author's name, a publication) it finds their rows from the
    // source's documents itself, a slice a turn, as the index finds them, without waiting for
    // the engine, whose first pass over a large library takes seconds. A document whose words
    // the index may read otherwise leaves the query's rows to the engine. An empty query shows
    // every row at once. Off by default: a query being typed keeps its rows until its result
    // comes.
    void setShowsOnlyResultRows(bool only) { m_onlyResultRows = only; }

    void cancelSearch();
    QString searchText() const { return m_searchText; }
    // The query the rows follow: that of the last search text that parsed.
    QList<SearchParameters> searchParameters() const { return m_searchParameters; }
    ParseException::ErrorType errorType() const { return m_errorType; }
    QString tokenError() const { return m_tokenError; }
    QString errorText() const { return m_result->errorText(); }
    bool couldParseQuery() const;
    // Also while the last parts of an ended job's result are still being taken in.
    bool searchInProgress() const { return m_currentJob != nullptr || m_searchEnding; }
    SearchResult result() const { return *m_result; }
    // The search text with the suggested words put in place of the query's words; empty when
    // nothing is suggested.
    QString alternativeSearchText() const;

    // The document's HTML head line: title, authors, year and publication, escaped.
    static QString formatBasicDocumentString(Document::Pointer document);
    QString formatSearchResult(Document::Pointer document) const;
    // The lines of formatSearchResult(), counted without building its text.
    int searchResultLineCount(const Document::Pointer &document) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    void setSourceModel(QAbstractItemModel *sourceModel) override;
    // A query orders the rows by score.
    bool ordersRowsItself() const override;
    // A query's order over a flat source is made above from rowRanks(): by score, and where
    // scores tie in the source's order, as this proxy's own sort would put the rows. While it is
    // made above, this proxy does not sort its rows at all.
    bool ranksOwnOrder() const override;
    void setRowsOrderedAbove(bool above) override;
    // With a query ranked above, each row's place in the query's order, whatever the column.
    std::vector<int> rowRanks(int column) override;
    bool rowLessThan(int column, int left, int right) override;
    // Keeps the column and order asked for; while a query's order is made above the rows are
    // left as they are.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

public Q_SLOTS:
    // Parses the text and starts a search; a text that does not parse changes nothing.
    void setFilterFixedString(const QString &text);
    // Runs the current query again over an index brought up to date first, for documents that
    // changed since it ran. The rows keep the last result until the new one arrives. Nothing
    // happens without a query. While a search runs it is left to end and show its result, and
    // the query runs again once after it: refreshes that kept coming faster than a search ends
    // would otherwise show no result at all.
    void refresh();

Q_SIGNALS:
    // The filtered or ordered rows changed: a result arrived or a search ended.
    void updated();
    // Once for every search started: when its result is in, or when new text replaced it
    // before (a canceled search).
    void searchFinished();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &sourceLeft, const QModelIndex &sourceRight) const override;

private Q_SLOTS:
    void searchResultReady(const SearchResult &result);
    void searchResultGrew(const SearchResult &part);

private:
    // What is known of a source row: its document's key, read once.
    struct RowKey
    {
        enum State : quint8 { Unread, NoDocument, Read };
        QString key;
        State state = Unread;
    };

    void startSearch(SearchEngine::SearchFlags flags);
    void searchCompleted(SearchJob *job);
    // Ends the search once its result is shown: applied tells whether the last step showed
    // rows.
    void endSearch(bool applied);
    // Shows what waits, or takes the next slice of the parts waiting; ends an ended search
    // once nothing waits.
    void takePendingResult();
    // Shows the result that arrived last, if one waits, or takes in a slice of the parts that
    // wait; true when the rows changed.
    bool applyPendingResult();
    // Takes the parts that wait into the result for a slice of time, and shows the rows once
    // all are in or they have waited long; true when the rows changed.
    bool takeParts();
    void beginTakingParts();
    void showPartsTaken();
    void setResult(const SearchResult &result);
    void setResult(std::shared_ptr<const SearchResult> result);
    // Filters and orders every row again by the result.
    void filterAgain();
    // The query's order is made above, and this proxy's own sort is not needed for it.
    bool queryOrderedAbove() const { return rowsOrderedAbove() && ranksOwnOrder(); }
    // Whether the left source row goes before the right in the query's order.
    bool goesBeforeInQuery(int leftSourceRow, int rightSourceRow) const;
    // Makes the rows those of the result: where the rows shown follow the result before it and
    // keep their scores, the rows that come and go are inserted and removed in their places and
    // the rows whose matches changed are reported changed; otherwise all rows are filtered and
    // ordered again. Inserting keeps the view's place and selection, and costs the rows that
    // change instead of a sort of all rows.
    void showResult(const SearchResult &result);
    // The rows of the last result shown change in place; false when they must be filtered
    // again.
    // m_rowMatches and m_rowRevisions hold the rows' new matches.
    bool updateRowsInPlace(std::vector<int> shownMatches, std::vector<quint64> shownRevisions);
    // The field matches of the key's entry, those made for the rows shown kept by revision.
    QList<SearchResult::FieldMatch> shownFieldMatches(
        const QString &key, const Document::Pointer &document) const;
    const RowKey &rowKey(int sourceRow) const;
    // The row's score in the result, or NoMatch.
    int rowMatch(int sourceRow) const;
    // Looks every key of the result up among the rows, which costs a lookup per result
    // instead of one per row; false when the rows cannot be found by key.
    bool matchRowsByKey() const;
    // The source row of the document with this key, or -1.
    int rowOfKey(const QString &key) const;
    // rowOfKey() of an entry's key, found through the entry's record where the table holds it.
    int rowOfMatch(const QString &key, const SearchResult::MatchInfo &match) const;
    // The source row of a row of m_keysTable, through the proxies; -1 when they leave it out.
    int rowOfTableRow(int tableRow) const;
    // The same, through the proxies' mapping rather than m_sourceRowOfTableRow.
    int mapTableRow(int tableRow) const;
    // Goes on making m_sourceRowOfTableRow for at most ms milliseconds; true once it is whole.
    bool mapTableRows(int ms) const;
    bool tableRowsMapped() const;
    // While the job runs and after its rows showed, goes on making m_sourceRowOfTableRow in
    // slices from the next turn on.
    void findTableRowsWhileSearching() const;
    void forgetTableRows() const;
    // Rows are found through a document table under the source: m_keysTable is set.
    bool findKeysInTable() const;
    // The table under the proxies has its look-up by UUID, which finding its keys needs, whole,
    // or goes on with it by a turn's share; true without such a table.
    bool tableLookUpDone() const;
    // Makes m_rowsByKey; false when two rows share a key.
    bool makeRowsByKey() const;
    // Goes on making m_rowsByKey for at most ms milliseconds, or until made for ms < 0.
    void readRowsByKey(int ms) const;
    void scheduleReadingRowsByKey() const;
    void forgetRows() const;
    void forgetRowsByKey() const;
    // A change that names its roles, none of them the row's document, leaves the rows' keys.
    void forgetRows(
        const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    // Starts finding the query's first rows ahead of the engine when it is one word.
    // The word, folded as the index folds it, that rows are found ahead by while the job
    // searches, and whether it is a prefix; false when rows are not found ahead.
    bool wordToFindAhead(QString *word, bool *prefix) const;
    void startFindingAhead();
    // Reads source rows on from where the last call stopped, until count more rows are found,
    // the time is up or the rows end. True when it found any.
    bool findAhead(int count);
    void stopFindingAhead();
    // Starts finding the rows of a query of values from the documents
    // (setShowsOnlyResultRows()); findValues() reads a slice of rows and shows them all once
    // read, unless the engine's result came first.
    void startFindingValues(std::unique_ptr<ValueQueryCheck> check);
    void findValues();
    void stopFindingValues();

    QPointer<SearchEngine> m_searchEngine;
    QPointer<SearchJob> m_currentJob;
    QList<QPointer<SearchJob>> m_runningJobs; // the current one and canceled ones not yet ended
    QString m_searchText;
    SearchEngine::SearchFlags m_searchFlags = SearchEngine::SearchFlags(0x3f);
    QList<SearchParameters> m_searchParameters;
    // Never null. Where the job publishes in parts, the job's own result, shared with it and
    // grown by it in place as it publishes: the rows' matches follow the parts taken in, so
    // that the result may hold entries of parts still waiting. A result of most of a large
    // library is then neither copied entry by entry nor kept twice.
    std::shared_ptr<const SearchResult> m_result;
    // The current job's result (SearchJob::sharedResult()), once a part of it has come.
    std::shared_ptr<const SearchResult> m_jobResult;
    // A result that arrived and is not shown yet: results that come close together are
    // shown at once.
    SearchResult m_pendingResult;
    // The parts of the current job's result that arrived and are not in m_result yet, oldest
    // first; used in place of m_pendingResult when the job publishes in parts. They are taken
    // in over turns of the event loop, a slice of time at a time: a result of most of a large
    // library takes longer to take in than a window may stand still.
    QList<SearchResult> m_intake;
    // The next entry of the first part to take, once that part was begun: its listed entries
    // first, then those of its table.
    qsizetype m_intakeNextListed = 0;
    SearchResult::ConstIterator m_intakeNext;
    bool m_intakeBegun = false;
    // Entries were taken into m_result (and the rows' matches) since the rows last changed.
    bool m_takingParts = false;
    // Every part waiting is in: the rows change in the next turn.
    bool m_showDue = false;
    // The rows of a long list changed: updated() (or the search's end) follows in the next turn.
    bool m_updateDue = false;
    QElapsedTimer m_sinceTakingBegan;
    // While parts are taken in: the rows' matches and revisions the rows shown follow, to
    // put the rows that come in place; empty when all rows must be filtered again.
    mutable std::vector<int> m_shownMatches;
    mutable std::vector<quint64> m_shownRevisions;
    // The job ended while parts of its result still waited: the search ends with the last.
    bool m_searchEnding = false;
    bool m_jobSendsParts = false;
    // m_result is the current job's result as of the last part shown: later parts are merged.
    bool m_resultIsJobs = false;
    // Set when m_pendingResult may be shown: by the timer, or by the end of the search if that
    // comes first. Not the timer's own state: a single-shot timer is no longer active when it
    // fires.
    bool m_pendingResultReady = false;
    QTimer m_pendingResultTimer;
    // Running while parts taken in wait to show (takeParts()).
    QTimer m_showTimer;
    // The current job's rows have been shown (and when they were last): the rows shown before
    // were the search's before it, or the rows found ahead.
    bool m_jobRowsShown = false;
    QElapsedTimer m_sinceShown;
    // By top-level source row; dropped when the source's rows change. The matches follow
    // m_result and are dropped with it.
    mutable std::vector<RowKey> m_rowKeys;
    // The field matches made for rows shown, by the revision of their entry.
    mutable QHash<quint64, QList<SearchResult::FieldMatch>> m_shownFieldMatches;
    mutable std::vector<int> m_rowMatches;
    // The revision of each row's match, beside m_rowMatches, when matchRowsByKey() made them.
    mutable std::vector<quint64> m_rowRevisions;
    // m_rowMatches and m_rowRevisions hold every row, matched by key; dropped with any row.
    mutable bool m_rowMatchesWhole = false;
    // The rows the source put in since the rows were last forgotten, when that was their only
    // change: their matches are looked up row by row.
    mutable int m_rowsInsertedSinceForget = 0;
    // The rows were filtered and ordered by m_result, and nothing since changed what selects
    // them but the source's rows.
    bool m_rowsFollowResult = false;
    // Top-level source row by document key, made from m_rowKeys when the result is matched
    // and dropped with any of them. Set when two rows share a key: rows are matched one by one.
    mutable QHash<QString, int> m_rowsByKey;
    // Where the source is a document table under proxies, in which no two rows share a key:
    // rows are found through the table's own index of keys and the proxies' mapping, in place
    // of m_rowsByKey, which would take reading every row's key again each time what the
    // proxies let through changes (another folder or group). The proxies go from the table up.
    mutable QPointer<const DocumentsModel> m_keysTable;
    mutable QList<QPointer<const QAbstractProxyModel>> m_keysProxies;
    // The source row of each of m_keysTable's first rows, -1 where the proxies leave it out:
    // made in slices while the rows are still, like m_rowsByKey, so that a result of most of
    // a large library finds its rows without a pass through every proxy's mapping for each.
    // Dropped with any change of the table's or the proxies' rows.
    mutable std::vector<int> m_sourceRowOfTableRow;
    mutable QList<QMetaObject::Connection> m_keysTableConnections;
    // The last revision given to any entry when m_keysTable was taken or last changed: an
    // entry of a later revision that names the key's record finds that record's row without
    // a check of its key, since no other record can have taken its address in the table.
    mutable quint64 m_keysTableChangedAt = 0;
    // Top-level source row by the revision of the match it showed last: a result that grows
    // keeps most revisions, and finding a row by a number costs less than by a key's text.
    mutable QHash<quint64, int> m_rowsByRevision;
    mutable bool m_rowsByKeyMade = false;
    // The next source row to put into m_rowsByKey while it is being made.
    mutable int m_nextRowByKey = 0;
    mutable QTimer m_rowsByKeyTimer;
    bool m_searched = false; // a query was searched
    // The sort asked for; the base's sort column is -1 instead while the query's order is made
    // above.
    int m_askedSortColumn = -1;
    Qt::SortOrder m_askedSortOrder = Qt::AscendingOrder;
    bool m_sortLeftAbove = false;
    mutable bool m_rowKeysShared = false;
    QList<QMetaObject::Connection> m_sourceConnections;
    ParseException::ErrorType m_errorType = ParseException::NoError;
    QString m_tokenError;
    bool m_queryParsed = true; // false while the search text is one that did not parse
    bool m_resultDelivered = false; // the current job has delivered a result
    bool m_refreshPending = false; // run the query again when the current job ends
    bool m_emptyQueryAcceptsAll = true;
    bool m_enabled = true;
    int m_rowsFoundAhead = 0;
    // While the rows found ahead are shown: the word their titles hold (folded), whether a
    // title word may only start with it, and the next source row to read.
    bool m_showingRowsFoundAhead = false;
    QString m_wordAhead;
    bool m_wordAheadIsPrefix = false;
    int m_nextRowAhead = 0;
    bool m_onlyResultRows = false;
    // While the rows of a query of whole values are found: the next source row to read (-1
    // when none is being found) and the rows found so far.
    int m_nextRowByValue = -1;
    SearchResult m_foundByValue;
    std::unique_ptr<ValueQueryCheck> m_valueCheck;
    QTimer m_valuesTimer;
};

// The field matches worth a line under the head line: not title or year, best two first.
QList<SearchResult::FieldMatch> chooseSnippetFields(const QList<SearchResult::FieldMatch> &matches);
bool snippetFieldLessThan(const SearchResult::FieldMatch &a, const SearchResult::FieldMatch &b);
