/*
 * Runs catalogue searches and shows the hits as rows of the documents table. A query goes through
 * startSearchRequest() to searchResult(), which stores the ids; requestNextDocumentDetails() and
 * canonicalResult() then alternate, batch by batch, until no id is pending, and
 * acceptFoundDocuments() turns the records into rows. m_found maps ids to records and m_resultIds
 * keeps the order of the hits; both grow with further pages and are emptied for a new query. A
 * placeholder document serves as the row that loads more. What open() changes on the badge, the
 * notification bar and the table, close() puts back.
 */
#include "CatalogSearchViewPresenter.h"

#include "CatalogSearchInstructions.h"
#include "SpecialActionRowDelegate.h"

#include <ui/details/CatalogLinkBadge.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/library/FolderPresenter.h>

#include <data/models/DocumentsModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/records/ApiError.h>
#include <data/records/Filter.h>
#include <data/records/Group.h>
#include <data/sidebar/CatalogSearchGroup.h>
#include <data/store/ApplicationOAuth2.h>
#include <data/store/EventUtils.h>
#include <data/store/TemporaryDataStore.h>
#include <sync/CanonicalDocumentCache.h>
#include <sync/CanonicalDocumentService.h>
#include <openapi/OApiRequestCatalog.h>
#include <openapi/OApiRequestDocument.h>
#include <openapi/OpenApiToLocalTypes.h>
#include <shared/Notification.h>
#include <shared/widgets/SearchField.h>

#include <localData/EventLog.h>

#include <QDebug>
#include <QFrame>
#include <QIcon>
#include <QMenu>
#include <QMetaEnum>
#include <QTableView>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace {

// Null when the pane or its editor is missing, so callers check the result before use.
CatalogLinkBadge *badgeOf(DetailsNotesPane *pane)
{
    return pane && pane->documentEditor() ? pane->documentEditor()->catalogLinkBadge() : nullptr;
}

// The wording for the event log and debug output; users see failureText() instead. An error value
// without an enum key leaves just "Error ", and the HTTP status is added when there is one, as in
// "httpsc: 503".
QString errorText(const ApiError &error)
{
    QString text = u"Error "_s
        + QString::fromLatin1(QMetaEnum::fromType<ApiError::Error>().valueToKey(error.errorType()));
    if (error.networkError().httpStatus() != 0)
        text += u" httpsc: "_s + QString::number(error.networkError().httpStatus());
    return text;
}

// No connection to the service could be made at all; an answer broken off is another failure.
bool isUnreachable(const NetworkError &error)
{
    switch (error.error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        // Any HTTP status means that something answered. A timeout with status 0 counts as
        // unreachable, the same timeout with a status does not.
        return error.httpStatus() == 0;
    default:
        return false;
    }
}

// A service that cannot be reached is said so, as the other pages of the service say it.
QString failureText(const ApiError &error)
{
    if (isUnreachable(error.networkError())) {
        return CatalogSearchViewPresenter::tr(
            "Literature Search needs a connection to the Quillery web service, which cannot be "
            "reached. Check your connection, then search again.");
    }
    return CatalogSearchViewPresenter::tr(
        "There was an error during the search, please try again.");
}

} // namespace

CatalogSearchViewPresenter::CatalogSearchViewPresenter(
    const CustomDocumentsViewPresenter::Data &data, QFrame *searchFrame, SearchField *searchField,
    QObject *parent)
    : CustomDocumentsViewPresenter(data, parent)
    , m_searchFrame(searchFrame)
    , m_searchField(searchField)
{
    initCatalogResources();
    auto *catalogGroup = new CatalogSearchGroup(
        tr("Literature Search"), u":/icons/16x16/actions/literature-search.png"_s, nullptr);
    // Without a parent entry in the sidebar, the group is parented to this presenter instead.
    if (Filter *parentFilter = groupParentFilter())
        parentFilter->addChildFilter(catalogGroup);
    else
        catalogGroup->setParent(this);
    initGroup(catalogGroup);

    if (m_searchField) {
        // Each searchUpdated drops the hits found so far and starts a new request, which would be
        // wasteful while the user is still typing.
        m_searchField->setUpdateOnTextChange(false);
        connect(m_searchField, &SearchField::searchUpdated, this,
            &CatalogSearchViewPresenter::searchTextChanged);
        auto *menu = new QMenu(m_searchField);
        menu->setObjectName(u"catalogSearchFieldMenu"_s);
        // The first four entries insert a prefix whose value the user still has to type; the last
        // is a complete term.
        const std::pair<QString, QString> items[] = {
            { tr("Authors"), u"author:"_s },
            { tr("Titles"), u"title:"_s },
            { tr("Publication Names"), u"published_in:"_s },
            { tr("Year"), u"year:"_s },
            { tr("Open Access"), u"oa_journal:yes"_s },
        };
        for (const auto &[text, prefix] : items) {
            QAction *action = menu->addAction(text);
            // addSearchField() reads the text back under this same property name from the action
            // that sent the signal, so the two names must agree.
            action->setProperty("fieldString", prefix);
            connect(action, &QAction::triggered, this, &CatalogSearchViewPresenter::addSearchField);
        }
        m_searchField->setDropDownMenu(menu);
        m_searchField->setDropDownEnabled(true);
    }
    if (m_searchFrame)
        m_searchFrame->hide();

    // Made without a parent, like the two requests below, so the destructor has to delete it.
    m_delegate = new SpecialActionRowDelegate(nullptr);
    connect(this, &CustomDocumentsViewPresenter::startBusy, m_delegate,
        &SpecialActionRowDelegate::showThrobber);
    connect(this, &CustomDocumentsViewPresenter::endBusy, m_delegate,
        &SpecialActionRowDelegate::hideThrobber);

    // This document comes from no search. It gives the table a row that can be selected to load
    // more, and it is recognised by comparing pointers, so the same object is used for the
    // presenter's whole life.
    m_placeholder = Document::create(QString());
    m_placeholder->setFieldValue(Document::TitleField, u"(fake doc)"_s);
    // Hits are numbered from 0 upwards, so the largest int puts the placeholder behind them.
    m_placeholder->setFieldValue(Document::ExternalSortOrderField, INT_MAX);
    catalogGroup->setActionRow(m_placeholder);
    this->data().documentsView->setActionRow(m_placeholder);

    // The table needs its model before this presenter is built: without a selection model nothing
    // is connected, and selecting the placeholder would load nothing.
    // QAbstractItemView::setModel() creates a new selection model, which this connection would not
    // follow.
    if (QItemSelectionModel *selection = this->data().documentsView->selectionModel()) {
        connect(selection, &QItemSelectionModel::selectionChanged, this,
            &CatalogSearchViewPresenter::onSelectionChanged);
    }
    // Sorting can move the placeholder to another row, while the delegate is set on a row number.
    if (QAbstractItemModel *rows = this->data().documentsFilter) {
        connect(rows, &QAbstractItemModel::layoutChanged, this,
            &CatalogSearchViewPresenter::followPlaceholderRow);
    }

    // Hits and details have separate request objects, so that either can be cancelled without
    // touching the other.
    m_searchRequest = new OApiRequestCatalog(ApplicationOAuth2::session(), nullptr);
    m_searchRequest->setObjectName(u"catalogSearchRequest"_s);
    connect(m_searchRequest, &OApiRequestCatalog::searchResult, this,
        &CatalogSearchViewPresenter::searchResult);
    connect(m_searchRequest, &OApiRequestCatalog::searchFailed, this,
        &CatalogSearchViewPresenter::searchFailed);
    m_documentRequest = new OApiRequestDocument(ApplicationOAuth2::session(), nullptr);
    m_documentRequest->setObjectName(u"catalogDocumentRequest"_s);
    connect(m_documentRequest, &OApiRequestDocument::documentsResult, this,
        qOverload<const OApiCanonicalDocuments &>(&CatalogSearchViewPresenter::canonicalResult));
    connect(m_documentRequest, &OApiRequestDocument::oneDocumentResult, this,
        qOverload<const OApiCanonicalDocument &>(&CatalogSearchViewPresenter::canonicalResult));
    connect(m_documentRequest, &OApiRequestDocument::documentsFailed, this,
        &CatalogSearchViewPresenter::canonicalFailed);
    connect(m_documentRequest, &OApiRequestDocument::oneDocumentFailed, this,
        &CatalogSearchViewPresenter::canonicalFailed);
}

CatalogSearchViewPresenter::~CatalogSearchViewPresenter()
{
    // The table does not own its delegates, so this one has to be taken off its row before it is
    // deleted.
    if (m_delegate)
        m_delegate->clearFromCurrentRow();
    delete m_delegate;
    delete m_searchRequest;
    delete m_documentRequest;
}

void CatalogSearchViewPresenter::startSearchView()
{
    // The view's entry becomes the sidebar's selection, so that the sidebar keeps the view
    // open while the library changes; the entry left is selected again on closing.
    FolderPresenter *sidebar = data().folderPresenter;
    Filter *current = currentSelectedFilter();
    // When the group is already selected, nothing is saved; otherwise the group itself would
    // become the entry to return to on closing.
    if (sidebar && haveGroup() && current != group()) {
        saveSelectedFilter(current);
        sidebar->selectFilter(group());
    }
    // Returns at once if the view is active by now, so starting the view twice does no harm.
    open();
}

void CatalogSearchViewPresenter::clear()
{
    if (m_searchField)
        m_searchField->setText(QString());
}

void CatalogSearchViewPresenter::setEventLog(EventLog *log)
{
    m_eventLog = log;
}

void CatalogSearchViewPresenter::setCanonicalDocumentService(CanonicalDocumentService *service)
{
    // While the view is open, m_keptService stays the service taken at opening, and close() hands
    // that one to the badge. A service set in the meantime reaches the badge with the next open()
    // and close().
    m_service = service;
}

QString CatalogSearchViewPresenter::statusMessage() const
{
    // Counts hits whose record has arrived; a hit still without one is in m_found but has no row
    // to show.
    const qsizetype shown = std::count_if(m_found.cbegin(), m_found.cend(),
        [](const CanonicalDocument &record) { return record.metadata() != nullptr; });
    if (m_found.isEmpty()) {
        // Offline, or the service failing, nothing was searched: that is not an empty result.
        return m_searchFailed ? tr("The search could not be completed.") : tr("No search results.");
    }
    // The announced total can be lower than what is shown: with 5 rows and a total of 3 the text
    // says 5 of 5.
    return tr("Showing %1 search %2 of %3")
        .arg(shown)
        .arg(shown == 1 ? tr("result") : tr("results"))
        .arg(std::max<qsizetype>(m_total, shown));
}

void CatalogSearchViewPresenter::open()
{
    if (isActive())
        return;
    openView(DocumentsView::SearchView, { Document::PresentInLibraryField });

    // The badge is without a service while the view is open. The kept pointer lets close() give it
    // back, and lets isInLibrary() and onDocumentsAddedToLibrary() reach the cache meanwhile.
    m_keptService = m_service;
    if (CatalogLinkBadge *badge = badgeOf(data().detailsPane))
        badge->setCanonicalDocumentService(nullptr);

    // The bar stays hidden during the search view until showFailure() brings it up; close() shows
    // it again and resets the delay.
    if (NotificationBar *bar = data().notificationBar) {
        bar->hide();
        bar->setAutoDismissDelay(1);
    }
    if (m_searchFrame)
        m_searchFrame->show();
    if (m_searchField) {
        m_searchField->setFocus(Qt::ActiveWindowFocusReason);
        m_searchField->setHint(tr("Search the Quillery catalog..."));
    }

    // The group's documents are the rows, also before the table's proxies have caught up.
    if (!group() || group()->documents().isEmpty()) {
        setNoDocsLabelEnabled(true);
        return;
    }
    setNoDocsLabelEnabled(false);
    // The library may have changed while the view was closed, so the marks on the hits are worked
    // out again.
    updateDocumentsAddedStatus();
    sortTable();
    // The last row says what it said before: a search that found nothing offers no more results.
    setGetMoreResultsEntryEnabled(true, !m_found.isEmpty());
}

void CatalogSearchViewPresenter::close(Filter *filter)
{
    if (!isActive())
        return;
    // Nothing here cancels a running request: its reply still goes through searchResult(), and
    // sortTable() then skips the table because the view is not active.
    recordExaminedEvent();
    data().documentsView->setTemporaryExtraColumns({});
    setGetMoreResultsEntryEnabled(false, true);
    setNoDocsLabelEnabled(false);
    if (m_searchFrame)
        m_searchFrame->hide();
    // The notice is held weakly: if it no longer exists, toStrongRef() gives null and nothing is
    // dismissed.
    if (NotificationBar *bar = data().notificationBar) {
        // A search's failure is no news about the library, unless another notice took its place.
        const Notification::Pointer failure = m_failureNotice.toStrongRef();
        if (failure && bar->currentNotification() == failure)
            bar->dismissNotification();
        bar->show();
        bar->setAutoDismissDelay(-1);
    }
    m_failureNotice.clear();
    if (CatalogLinkBadge *badge = badgeOf(data().detailsPane))
        badge->setCanonicalDocumentService(m_keptService.data());
    closeView(filter);
}

void CatalogSearchViewPresenter::recordExaminedEvent()
{
    // Reports the sizes of both sets under the current m_searchText, so it has to run before that
    // text changes. The sets are left as they are: after "load more" the next report for the same
    // query includes the earlier positions again. With both sets empty nothing is recorded.
    if (m_eventLog && m_examined.size() + m_added.size() > 0) {
        EventUtils::recordCatalogSearchResultsExamined(
            m_eventLog, m_searchText, int(m_examined.size()), int(m_added.size()));
    }
}

void CatalogSearchViewPresenter::resetSessionEvents()
{
    m_examined.clear();
    m_added.clear();
}

void CatalogSearchViewPresenter::searchTextChanged(const QString &text)
{
    // The order matters: the old query's event is recorded while m_searchText and the sets still
    // belong to it, and the hits are cleared before the request, because their number becomes its
    // offset.
    recordExaminedEvent();
    resetSessionEvents();
    clearFoundDocuments();
    m_searchText = text;
    startSearchRequest(m_searchText);
}

void CatalogSearchViewPresenter::clearFoundDocuments()
{
    // Details still coming are of hits no longer wanted: the next query's must not wait for them.
    if (m_detailsRunning) {
        // Clearing m_detailsRunning is part of cancelling: left set, it would make
        // requestNextDocumentDetails() return early for the new query, which would then never get
        // its rows.
        cancelDetails();
        m_detailsRunning = false;
    }
    m_found.clear();
    m_resultIds.clear();
    m_detailAttempts.clear();
    m_total = 0;
}

void CatalogSearchViewPresenter::addSearchField()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (action && m_searchField)
        m_searchField->addSearchField(action->property("fieldString").toString());
}

void CatalogSearchViewPresenter::startSearchRequest(const QString &query)
{
    // A late reply to the former request would mix its hits into those of the new one.
    if (isSearchRunning())
        cancelSearch();
    m_searchFailed = false;
    // An empty query sends nothing. The hits are cleared and accepted as an empty list, without a
    // placeholder, since noneFound needs a search text.
    if (query.isEmpty()) {
        clearFoundDocuments();
        acceptFoundDocuments();
        return;
    }
    // The offset is the number of distinct hits held. A new query starts at 0 because
    // searchTextChanged() has cleared them; with 40 held, "load more" asks from position 40 on.
    sendSearch(query, pageSize, int(m_found.size()));
    setBusyIndicator(true);
    setNoDocsLabelEnabled(false);
}

void CatalogSearchViewPresenter::sendSearch(const QString &query, int limit, int offset)
{
    m_searchRequest->search(query, limit, offset);
}

void CatalogSearchViewPresenter::cancelSearch()
{
    m_searchRequest->cancel();
}

bool CatalogSearchViewPresenter::isSearchRunning() const
{
    return m_searchRequest->isRunning();
}

void CatalogSearchViewPresenter::sendDocuments(const QStringList &ids)
{
    m_documentRequest->documents(OApiRequestDocument::Canonical_IdList(ids.toVector()));
}

void CatalogSearchViewPresenter::sendOneDocument(const QString &id)
{
    m_documentRequest->oneDocument(id);
}

void CatalogSearchViewPresenter::cancelDetails()
{
    m_documentRequest->cancel();
}

void CatalogSearchViewPresenter::searchResult(const OApiSearchResult &result)
{
    int received = 0;
    for (const OApiSearchResultDocument &hit : result.documents()) {
        if (hit.id().isEmpty())
            continue;
        ++received;
        // The check comes before the insert, so an id that arrives twice, on one page or on two,
        // keeps its first place and gets one row.
        if (!m_found.contains(hit.id()))
            m_resultIds.append(hit.id());
        // An empty record marks the hit as pending: pendingDetailIds() looks for entries whose
        // record has no id.
        m_found.insert(hit.id(), CanonicalDocument());
    }
    // The announced total is a hint: a page without hits means there is no more to fetch.
    m_total = received == 0 ? int(m_found.size())
                            : int(std::min<unsigned int>(result.total(), INT_MAX));
    requestNextDocumentDetails();
}

QStringList CatalogSearchViewPresenter::pendingDetailIds() const
{
    // Takes up to detailsBatchSize ids in the map's order, not in that of the hits. This does no
    // harm, as acceptFoundDocuments() goes by m_resultIds.
    QStringList ids;
    for (auto it = m_found.cbegin(); it != m_found.cend() && ids.size() < detailsBatchSize; ++it) {
        if (it.value().id().isEmpty() && m_detailAttempts.value(it.key()) < maximumDetailsAttempts)
            ids.append(it.key());
    }
    return ids;
}

void CatalogSearchViewPresenter::requestNextDocumentDetails()
{
    // A reply still under way asks for the next batch when it arrives.
    if (m_detailsRunning)
        return;
    const QStringList ids = pendingDetailIds();
    // The end of the loop: each hit now has its record or has used up its attempts.
    if (ids.isEmpty()) {
        acceptFoundDocuments();
        return;
    }
    // Attempts are counted on sending, not on failure. An id the service leaves out of its answer
    // is thus asked for again until maximumDetailsAttempts is reached, which keeps the loop from
    // running forever.
    for (const QString &id : ids)
        ++m_detailAttempts[id];
    m_detailsRunning = true;
    if (ids.size() == 1)
        sendOneDocument(ids.first());
    else
        sendDocuments(ids);
}

bool CatalogSearchViewPresenter::isInLibrary(const QString &catalogId) const
{
    // The service kept at opening comes first; the current one is asked when that gives no cache.
    // Without any cache the answer is false.
    CanonicalDocumentCache *cache
        = m_keptService ? m_keptService->canonicalDocumentCache() : nullptr;
    if (!cache && m_service)
        cache = m_service->canonicalDocumentCache();
    return cache && cache->hasDocument(catalogId);
}

void CatalogSearchViewPresenter::canonicalResult(const OApiCanonicalDocuments &documents)
{
    // Must be cleared before requestNextDocumentDetails() below, which returns at once while it is
    // set.
    m_detailsRunning = false;
    int position = 0;
    for (const OApiCanonicalDocument &record : documents.values()) {
        CanonicalDocument converted = OpenApiToLocalTypes::convertCanonicalDocument(record);
        // Records without an id or metadata are skipped, as are those whose id is not among the
        // current hits. A hit answered under another id therefore stays pending and uses up its
        // attempts.
        if (converted.id().isEmpty() || !converted.metadata() || !m_found.contains(converted.id()))
            continue;
        // A provisional number that starts at 0 again in each batch; acceptFoundDocuments()
        // numbers the rows anew across all batches.
        converted.metadata()->setFieldValue(Document::ExternalSortOrderField, position++);
        converted.metadata()->setFieldValue(
            Document::PresentInLibraryField, isInLibrary(converted.id()));
        m_found.insert(converted.id(), converted);
    }
    requestNextDocumentDetails();
}

void CatalogSearchViewPresenter::canonicalResult(const OApiCanonicalDocument &document)
{
    // Wraps the single record in a map with one entry, so that both kinds of reply take the same
    // path, including the request for the next batch.
    OApiCanonicalDocuments documents;
    documents[document.id()] = document;
    canonicalResult(documents);
}

void CatalogSearchViewPresenter::canonicalFailed(const ApiError &error)
{
    m_detailsRunning = false;
    qDebug() << "Catalog details error" << errorText(error);
    // Hits without records are asked for again with the next page or query.
    for (auto it = m_detailAttempts.begin(); it != m_detailAttempts.end(); ++it) {
        if (m_found.value(it.key()).id().isEmpty())
            it.value() = 0;
    }
    // Accepting comes first because it dismisses the bar's current notification when there are
    // hits, which would take away the notice shown next.
    acceptFoundDocuments();
    showFailure(failureText(error));
}

void CatalogSearchViewPresenter::searchFailed(const ApiError &error)
{
    if (m_eventLog)
        EventUtils::recordCatalogSearchExecuted(m_eventLog, m_searchText, 0, errorText(error));
    qDebug() << "Search error";
    // Set before acceptFoundDocuments(), which words the placeholder row by it: "could not be
    // completed" rather than "No results found".
    m_searchFailed = true;
    // The failure is the search's record; what was found before is shown again.
    acceptFoundDocuments(false);
    showFailure(failureText(error));
}

void CatalogSearchViewPresenter::showFailure(const QString &message)
{
    NotificationBar *bar = data().notificationBar;
    if (!bar)
        return;
    // open() has hidden the bar and shortened its delay, so both are undone here for the message
    // to be seen.
    bar->show();
    bar->setAutoDismissDelay(-1);
    const Notification::Pointer notice = Notification::create(message, false);
    // Remembered so that close() can tell this notice from others and remove no foreign one.
    m_failureNotice = notice;
    bar->addNotification(notice);
}

// Replaces the table's rows with the hits whose records have arrived, in the order of the search.
// It ends a details loop, a failed request and an empty query alike, and with recordExecuted false
// it leaves out the event that searchFailed() has already recorded.
void CatalogSearchViewPresenter::acceptFoundDocuments(bool recordExecuted)
{
    // Lets getMoreResults() start the next page again.
    m_loadingMore = false;
    QList<Document::Pointer> shown;
    int unavailable = 0;
    if (!m_found.isEmpty()) {
        if (data().notificationBar)
            data().notificationBar->dismissNotification();
        // The delegate leaves its row before the rows are replaced; otherwise it would stay on a
        // row number that may soon belong to a hit.
        setGetMoreResultsEntryEnabled(false, true);
        for (const QString &id : std::as_const(m_resultIds)) {
            const CanonicalDocument record = m_found.value(id);
            const Document::Pointer metadata = record.metadata();
            if (!metadata) {
                // Counts hits that were given up after the last attempt. Others without a record
                // are passed over silently and may be asked for again later.
                if (m_detailAttempts.value(id) >= maximumDetailsAttempts)
                    ++unavailable;
                continue;
            }
            // Numbered by the rows shown, so a skipped hit leaves no gap: if the second of three
            // has no record, the others get 0 and 1.
            metadata->setFieldValue(Document::ExternalSortOrderField, int(shown.size()));
            metadata->setFieldValue(Document::PresentInLibraryField, isInLibrary(id));
            shown.append(metadata);
        }
    }
    if (m_eventLog && recordExecuted)
        EventUtils::recordCatalogSearchExecuted(m_eventLog, m_searchText, int(shown.size()), {});
    // Compares hits held, not rows shown: with 30 of 100 held, more can be loaded even if some of
    // the 30 have no record.
    const bool moreResults = m_found.size() < m_total;
    const bool noneFound = !m_searchText.isEmpty() && m_found.isEmpty();
    if (moreResults || noneFound)
        shown.append(m_placeholder);
    acceptDocuments(shown);
    sortTable();
    // The delegate is set after the sorting, when the placeholder has its final row.
    if (moreResults || noneFound)
        setGetMoreResultsEntryEnabled(true, !m_found.isEmpty());
    // Comes last, since the dismissal further up would otherwise remove this notice.
    if (unavailable == 1) {
        showFailure(tr("1 search result could not be loaded from the catalog."));
    } else if (unavailable > 1) {
        showFailure(
            tr("%n search results could not be loaded from the catalog.", nullptr, unavailable));
    }
}

void CatalogSearchViewPresenter::sortTable()
{
    // The table is in the search layout only while the view is open.
    if (!isActive())
        return;
    // Rows the proxy has not taken in yet would miss the sorting.
    data().documentsFilter->ensureUpToDate();
    DocumentsView *table = data().documentsView;
    table->setSortField(Document::SearchResultField, Qt::DescendingOrder);
    table->setSortField(Document::SearchResultField, Qt::AscendingOrder);
}

void CatalogSearchViewPresenter::updateDocumentsAddedStatus()
{
    for (auto it = m_found.cbegin(); it != m_found.cend(); ++it) {
        if (it.value().metadata())
            it.value().metadata()->setFieldValue(
                Document::PresentInLibraryField, isInLibrary(it.key()));
    }
}

// Walks the rows from the top and compares document pointers. The index is invalid when the table
// has no model or the document has no row, and it holds until the rows next change.
QModelIndex CatalogSearchViewPresenter::findDocumentIndex(const Document::Pointer &document) const
{
    const QAbstractItemModel *model = data().documentsView->model();
    if (!model)
        return {};
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (DocumentsModel::document(index) == document)
            return index;
    }
    return {};
}

void CatalogSearchViewPresenter::setGetMoreResultsEntryEnabled(bool enabled, bool moreResults)
{
    // Switching off takes the delegate from its row and ignores moreResults.
    if (!enabled) {
        m_delegate->clearFromCurrentRow();
        return;
    }
    const QModelIndex index = findFakeDocIndex();
    // Without a placeholder row in the table the delegate and its text stay unchanged.
    if (!index.isValid())
        return;
    m_delegate->setOnRow(data().documentsView, index.row());
    // The query is the user's text, not markup: escaped, inside markup so that it is read as such.
    m_delegate->setText(moreResults
            ? tr("Load more results...")
            : u"<span>%1</span>"_s.arg(
                (m_searchFailed ? tr("The search for \"%1\" could not be completed")
                                : tr("No results found for \"%1\""))
                    .arg(m_searchText)
                    .toHtmlEscaped()));
}

void CatalogSearchViewPresenter::onSelectionChanged()
{
    if (!isActive())
        return;
    DocumentsView *table = data().documentsView;
    const QList<Document::Pointer> selected = table->selectedDocuments();
    if (!selected.contains(m_placeholder))
        return;
    // Selecting the placeholder alone works like pressing a button. After a search without hits it
    // repeats the same query from offset 0. Clearing the selection calls this slot again, and that
    // call returns early because the placeholder is no longer selected.
    if (selected.size() == 1) {
        table->selectionModel()->clearSelection();
        getMoreResults();
        return;
    }
    // Within a larger selection, such as after selecting everything, the placeholder is just taken
    // out, so that nothing is loaded and the real hits stay selected.
    const QModelIndex index = findFakeDocIndex();
    if (index.isValid()) {
        table->selectionModel()->select(
            index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
}

void CatalogSearchViewPresenter::followPlaceholderRow()
{
    // A delegate without a view is on no row, so there is nothing to move.
    if (!isActive() || !m_delegate->view())
        return;
    const QModelIndex index = findFakeDocIndex();
    if (!index.isValid() || index.row() == m_delegate->row())
        return;
    m_delegate->clearFromCurrentRow();
    m_delegate->setOnRow(data().documentsView, index.row());
}

void CatalogSearchViewPresenter::getMoreResults()
{
    // Further selections of the row do nothing until acceptFoundDocuments() has run for the page
    // under way, which keeps a second click from cancelling and resending the request.
    if (m_loadingMore)
        return;
    recordExaminedEvent();
    if (m_eventLog)
        EventUtils::recordCatalogSearchMoreResults(m_eventLog, m_searchText);
    startSearchRequest(m_searchText);
    m_loadingMore = true;
}

CanonicalDocument CatalogSearchViewPresenter::canonicalDocumentFromResult(
    const Document::Pointer &document) const
{
    if (!document)
        return CanonicalDocument();
    // Matches by UUID rather than by pointer, so another Document object with the same UUID finds
    // the record too. A null document or one without a match gives an empty record, which callers
    // recognise by its empty id.
    const QString uuid = document->fieldValue<QString>(Document::UuidField);
    for (auto it = m_found.cbegin(); it != m_found.cend(); ++it) {
        const Document::Pointer metadata = it.value().metadata();
        if (metadata && metadata->fieldValue<QString>(Document::UuidField) == uuid)
            return it.value();
    }
    return CanonicalDocument();
}

void CatalogSearchViewPresenter::accumulateSelectionEvents(const Document::Pointer &document)
{
    // Positions form a set, so a hit looked at several times counts once.
    m_examined.insert(document->fieldValue<int>(Document::ExternalSortOrderField));
}

void CatalogSearchViewPresenter::accumulateAddedEvents(const QList<Document::Pointer> &documents)
{
    for (const Document::Pointer &document : documents) {
        const int position = document->fieldValue<int>(Document::ExternalSortOrderField);
        m_added.insert(position);
        // An added hit counts as examined as well, even if it was never selected on its own.
        m_examined.insert(position);
    }
}

void CatalogSearchViewPresenter::onDocumentsSelected(const QList<Document::Pointer> &selection)
{
    // The placeholder is neither an examined hit nor one with a record. Whatever the selection,
    // the base class is told of it below.
    if (selection.size() == 1 && selection.first() != m_placeholder) {
        accumulateSelectionEvents(selection.first());
        const CanonicalDocument record = canonicalDocumentFromResult(selection.first());
        CatalogLinkBadge *badge = badgeOf(data().detailsPane);
        if (badge && !record.id().isEmpty())
            badge->setCanonicalDocument(record);
    }
    CustomDocumentsViewPresenter::onDocumentsSelected(selection);
}

void CatalogSearchViewPresenter::onDocumentsAddedToLibrary(
    const QHash<Document::Pointer, Document::Pointer> &sourceToDest, Filter *filter,
    AddedMethod method)
{
    if (m_eventLog)
        accumulateAddedEvents(sourceToDest.keys());
    CanonicalDocumentCache *cache
        = m_keptService ? m_keptService->canonicalDocumentCache() : nullptr;
    const QString methodName
        = QString::fromLatin1(QMetaEnum::fromType<AddedMethod>().valueToKey(method));
    // The keys are the documents shown as hits, the values their counterparts in the library.
    // Linking needs a record, a cache and a counterpart, while the event is recorded even if one
    // of them is missing.
    for (auto it = sourceToDest.cbegin(); it != sourceToDest.cend(); ++it) {
        const CanonicalDocument record = canonicalDocumentFromResult(it.key());
        if (!record.id().isEmpty() && cache && it.value())
            cache->linkDocument(it.value(), record);
        if (m_eventLog) {
            const QList<DocumentFile> files = it.key()->files();
            EventUtils::recordCatalogSearchAdded(m_eventLog, m_searchText,
                filter ? filter->data(Qt::DisplayRole).toString() : QString(),
                it.key()->fieldValue<int>(Document::ExternalSortOrderField), methodName,
                record.id(), files.isEmpty() ? QString() : files.first().hash());
        }
    }
    CustomDocumentsViewPresenter::onDocumentsAddedToLibrary(sourceToDest, filter, method);
}

void CatalogSearchViewPresenter::setNoDocsLabelEnabled(bool enabled)
{
    // Table and instructions take turns: exactly one of them is set visible, provided there are
    // instructions.
    data().documentsView->setVisible(!enabled);
    if (data().instructions)
        data().instructions->setVisible(enabled);
}
