/*
 * Turns input documents into a table of related ones through a chain of asynchronous requests.
 * Catalogue ids come first, from known links, then from server ids in batches, then optionally
 * from metadata searches; they go to the recommender, and the records it names fill the view's
 * group. getNextInputCanonicalId() drives the lookups: replies and failures alike return to it
 * until none is left. The in-flight flags and m_runningSearches mark what belongs to the current
 * run, so stop() clears them before it cancels, and a reply that finds its mark gone is dropped.
 */
#include "RecommenderViewPresenter.h"

#include "RecommenderNotification.h"

#include <ui/details/CatalogLinkBadge.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/library/FolderPresenter.h>

#include <data/models/FolderDocumentsFilter.h>
#include <data/records/ApiError.h>
#include <data/records/Filter.h>
#include <data/records/Group.h>
#include <data/sidebar/CatalogSearchGroup.h>
#include <data/store/ApplicationOAuth2.h>
#include <data/store/EventUtils.h>
#include <sync/CanonicalDocumentCache.h>
#include <sync/CanonicalDocumentService.h>
#include <sync/DocumentRemoteIdMapper.h>
#include <openapi/OApiRequestCatalog.h>
#include <openapi/OApiRequestDocument.h>
#include <openapi/OApiRequestRecommendations.h>
#include <openapi/OpenApiToLocalTypes.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <localData/EventLog.h>

#include <QMetaEnum>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A value between double quotes in a catalogue query: a quote or backslash inside cannot end
// the value or add terms.
QString quoted(const QString &field, const QString &value)
{
    QString escaped = value;
    // Backslashes go first: the other way round, the one added before a quote would be doubled and
    // the quote would end the value after all. For the field title, a"b becomes title:"a\"b".
    escaped.replace(u'\\', u"\\\\"_s);
    escaped.replace(u'"', u"\\\""_s);
    return field + u":\""_s + escaped + u'"';
}

// Text for the event log, not for the user. A status of 0 means there is none to report; with 404
// the text ends in " http sc: 404".
QString apiErrorText(const QString &source, const ApiError &error)
{
    QString text = source + u" error "_s
        + QString::fromLatin1(QMetaEnum::fromType<ApiError::Error>().valueToKey(error.errorType()));
    if (error.networkError().httpStatus() != 0)
        text += u" http sc: "_s + QString::number(error.networkError().httpStatus());
    return text;
}

} // namespace

RecommenderViewPresenter::RecommenderViewPresenter(
    const CustomDocumentsViewPresenter::Data &data, DocumentRemoteIdMapper *mapper, QObject *parent)
    : CustomDocumentsViewPresenter(data, parent)
    , m_remoteIdMapper(mapper)
{
    // One object of each kind serves every run, so the sender of a reply cannot tell which run it
    // belongs to; the in-flight flags do that. They have no parent and are deleted in the
    // destructor.
    m_recommendationsRequest = new OApiRequestRecommendations(ApplicationOAuth2::session(), nullptr);
    m_recommendationsRequest->setObjectName(u"recommendationsRequest"_s);
    m_documentRequest = new OApiRequestDocument(ApplicationOAuth2::session(), nullptr);
    m_documentRequest->setObjectName(u"relatedDocumentRequest"_s);
    connect(m_recommendationsRequest, &OApiRequestRecommendations::documentsResult, this,
        &RecommenderViewPresenter::recommenderResult);
    connect(m_recommendationsRequest, &OApiRequestRecommendations::documentsFailed, this,
        &RecommenderViewPresenter::recommenderFailed);
    connect(m_documentRequest, &OApiRequestDocument::canonicalIdsResult, this,
        &RecommenderViewPresenter::canIdResult);
    connect(m_documentRequest, &OApiRequestDocument::canonicalIdsFailed, this,
        &RecommenderViewPresenter::canIdFailed);
    connect(m_documentRequest, &OApiRequestDocument::documentsResult, this,
        qOverload<const OApiCanonicalDocuments &>(&RecommenderViewPresenter::canonicalResult));
    connect(m_documentRequest, &OApiRequestDocument::oneDocumentResult, this,
        qOverload<const OApiCanonicalDocument &>(&RecommenderViewPresenter::canonicalResult));
    connect(m_documentRequest, &OApiRequestDocument::documentsFailed, this,
        &RecommenderViewPresenter::canonicalFailed);
    connect(m_documentRequest, &OApiRequestDocument::oneDocumentFailed, this,
        &RecommenderViewPresenter::canonicalFailed);
    m_progressTimer = new QTimer(this);
    m_progressTimer->setSingleShot(true);
    // Shows the last count that showSearchProgress() held back, unless the searches have ended
    // meanwhile. The clock is started after showProgress(), which invalidates it.
    connect(m_progressTimer, &QTimer::timeout, this, [this] {
        if (m_pendingRemaining >= 0 && !m_runningSearches.isEmpty()) {
            showProgress(m_pendingRemaining);
            m_progressShown.start();
        }
    });
}

RecommenderViewPresenter::~RecommenderViewPresenter()
{
    // Searches have no parent either; those still running are normally deleted in
    // searchFinished(), which will not be called any more.
    for (OApiRequestCatalog *search : std::as_const(m_runningSearches))
        search->deleteLater();
    delete m_recommendationsRequest;
    delete m_documentRequest;
}

void RecommenderViewPresenter::setEventLog(EventLog *log)
{
    m_eventLog = log;
}

QString RecommenderViewPresenter::statusMessage() const
{
    return tr("Related documents.");
}

// Null while the pane or its editor is missing, so each caller checks it.
CatalogLinkBadge *RecommenderViewPresenter::badge() const
{
    DetailsNotesPane *pane = data().detailsPane;
    return pane && pane->documentEditor() ? pane->documentEditor()->catalogLinkBadge() : nullptr;
}

// Null until open() has taken the service over from the badge; without it, documents count as not
// linked.
CanonicalDocumentCache *RecommenderViewPresenter::cache() const
{
    return m_canonicalDocumentService ? m_canonicalDocumentService->canonicalDocumentCache()
                                      : nullptr;
}

bool RecommenderViewPresenter::inputSearchEnabled() const
{
    return Settings::global()->value(Settings::Feature_RelatedInputSearch).toBool();
}

void RecommenderViewPresenter::getRecommendedDocuments(SelectType type)
{
    getRecommendedDocuments(type,
        data().documentsView ? data().documentsView->selectedDocuments()
                             : QList<Document::Pointer>());
}

// Collects the input, makes the view's group on first use and starts a run, opening the view if
// needed. An empty selection falls back to the documents of the source's whole group that the
// source accepts.
void RecommenderViewPresenter::getRecommendedDocuments(
    SelectType type, const QList<Document::Pointer> &selection)
{
    Filter *source = nullptr;
    // With the view open, its own results are the source, so related documents of related
    // documents can be asked for. Otherwise the current entry is the source and is remembered for
    // the return on close.
    if (isActive()) {
        source = group();
    } else {
        source = currentSelectedFilter();
        saveSelectedFilter(source);
    }
    m_inputDocuments.clear();
    m_inputCount = 0;

    bool single = false;
    if (type == SelectedDocuments) {
        m_inputDocuments = selection;
        for (const Document::Pointer &row : std::as_const(m_actionRows))
            m_inputDocuments.removeAll(row);
        m_inputCount = int(m_inputDocuments.size());
        if (m_inputCount == 1) {
            m_inputName = m_inputDocuments.first()->fieldValue<QString>(Document::TitleField);
            single = true;
        }
    }
    // m_inputCount and m_inputName only serve the final status text; -1 stands for "all
    // documents". Three rows selected in 'Thesis' give 3 and 'Thesis', no selection gives -1 and
    // 'Thesis', and a single row gives 1 and its own title.
    if (!single) {
        m_inputName = source ? source->data(0).toString() : tr("Selection");
        if (type != SelectedDocuments || m_inputCount == 0) {
            if (Group *sourceGroup = source ? source->ascendToGroup() : nullptr) {
                m_inputCount = -1;
                for (const Document::Pointer &document : sourceGroup->documents()) {
                    if (source->accepts(document) && !m_actionRows.contains(document))
                        m_inputDocuments.append(document);
                }
            }
        }
    }
    // Returns before stop(), so an open view keeps the results it shows.
    if (m_inputDocuments.isEmpty())
        return;

    if (!haveGroup()) {
        auto *related = new CatalogSearchGroup(tr("Related Documents"),
            u":/icons/16x16/actions/folder-recommendations.png"_s, nullptr);
        // Without a parent entry the presenter becomes the group's parent, so that it still has an
        // owner.
        if (Filter *parentFilter = groupParentFilter())
            parentFilter->addChildFilter(related);
        else
            related->setParent(this);
        related->setInvisible(true);
        initGroup(related);
    }
    ++m_queryId;
    if (isActive()) {
        // A new run in an open view: the old one is cancelled and its rows are cleared before
        // start() resets the lists.
        stop();
        start();
    } else if (data().folderPresenter && currentSelectedFilter() != group()) {
        // Selecting the group can already lead to open() before the call returns, hence the second
        // check.
        data().folderPresenter->selectFilter(group());
        if (!isActive())
            open();
    } else {
        open();
    }
}

void RecommenderViewPresenter::open()
{
    if (isActive())
        return;
    openView(DocumentsView::SearchView, { Document::PresentInLibraryField });
    if (DocumentsView *table = data().documentsView) {
        if (data().documentsFilter)
            data().documentsFilter->ensureUpToDate();
        table->setSortField(Document::SearchResultField, Qt::AscendingOrder);
    }
    // Takes the service from the badge for as long as the view is open; the badge is then given
    // its records by onDocumentsSelected(). close() hands the service back.
    if (CatalogLinkBadge *linkBadge = badge()) {
        m_canonicalDocumentService = linkBadge->canonicalDocumentService();
        linkBadge->setCanonicalDocumentService(nullptr);
    }
    // Comes last because start() looks up known links through cache(), which needs the service
    // taken above.
    start();
}

void RecommenderViewPresenter::close(Filter *filter)
{
    if (!isActive())
        return;
    // Comes first, so that no reply can still write to the notice or the group while they are
    // being given up.
    stop();
    if (NotificationBar *bar = data().notificationBar)
        bar->dismissNotification();
    m_notification.reset();
    if (data().documentsView)
        data().documentsView->setTemporaryExtraColumns({});
    if (CatalogLinkBadge *linkBadge = badge(); linkBadge && m_canonicalDocumentService)
        linkBadge->setCanonicalDocumentService(m_canonicalDocumentService);
    closeView(filter);
}

// Resets the state of the last run, sorts the input by how its catalogue ids can be found, and
// sends the first request. Expects that nothing is in flight: either stop() has run or the view
// has just opened.
void RecommenderViewPresenter::start()
{
    m_notification = Notification::Pointer(
        new RecommenderNotification(tr("Searching for related documents...")));
    connect(m_notification.data(), &Notification::closed, this,
        &RecommenderViewPresenter::notificationClosed);
    if (NotificationBar *bar = data().notificationBar) {
        bar->show();
        bar->addNotification(m_notification);
    }
    setBusyIndicator(true);

    m_pendingInputIds.clear();
    m_collectedCanonicalIds.clear();
    m_metadataSearchDocuments.clear();
    m_metadataSearchOrder.clear();
    m_runningSearches.clear();
    m_lookupError.reset();

    const bool searchMetadata = inputSearchEnabled();
    Group *ownGroup = haveGroup() ? group() : nullptr;
    // Without the account's catalogue cache or server ids, every document counts as neither
    // linked nor synchronised and can still be found by its metadata. The links of a large
    // folder are read in one query: one per document would hold the window up.
    QHash<ObjectId, QString> knownLinks;
    if (CanonicalDocumentCache *linkCache = cache()) {
        QList<Document::Pointer> libraryDocuments;
        libraryDocuments.reserve(m_inputDocuments.size());
        // Documents of the view's own group are left out; their ids come from m_resultDocuments in
        // the loop below.
        for (const Document::Pointer &document : std::as_const(m_inputDocuments)) {
            if (!ownGroup || document->group() != ownGroup)
                libraryDocuments.append(document);
        }
        knownLinks = linkCache->fetchLastKnownCanonicalIds(libraryDocuments);
    }
    int runningNumber = 0;
    for (const Document::Pointer &document : std::as_const(m_inputDocuments)) {
        // An earlier result used as input: its catalogue id is in the record kept with it. One
        // without a record is skipped.
        if (ownGroup && document->group() == ownGroup) {
            const QString id = m_resultDocuments.value(document).id();
            if (!id.isEmpty())
                m_collectedCanonicalIds.append(id);
            continue;
        }
        if (const auto known = knownLinks.constFind(document->id()); known != knownLinks.cend()) {
            m_collectedCanonicalIds.append(*known);
            continue;
        }
        // 0 means that the document has no server id. Server id 7 gets the key "u7", which is also
        // what is sent to the service; documents without one get "0", "1" and so on. The prefix
        // keeps the two kinds apart. With the metadata search off, a document without link and
        // server id gets no key and drops out of the run.
        const quint64 remoteId = m_remoteIdMapper ? m_remoteIdMapper->remoteIdFromDocument(document) : 0;
        QString key;
        if (remoteId != 0) {
            key = u"u"_s + QString::number(remoteId);
            m_pendingInputIds.append(key);
        } else if (searchMetadata) {
            key = QString::number(runningNumber++);
        }
        // Two input documents with the same server id share a key and are searched for once. The
        // map and the order list must hold the same keys: the list decides which search goes next,
        // the map holds its document.
        if (searchMetadata && !key.isEmpty() && !m_metadataSearchDocuments.contains(key)) {
            m_metadataSearchDocuments.insert(key, document);
            m_metadataSearchOrder.append(key);
        }
    }
    // Not before the loop, which still reads the records of the previous run.
    m_resultDocuments.clear();
    getNextInputCanonicalId();
}

// Ends the run and empties the view; also called when nothing is running. Every mark of the run is
// removed before its request is cancelled, so a failure or finish signalled by the cancelling
// neither records an error nor starts the next step.
void RecommenderViewPresenter::stop()
{
    m_pendingRemaining = -1;
    m_progressTimer->stop();
    // The loop works on a copy because the member has to be empty before the first cancel().
    const QList<OApiRequestCatalog *> searches = m_runningSearches;
    m_runningSearches.clear();
    for (OApiRequestCatalog *search : searches) {
        if (search->isRunning())
            search->cancel();
    }
    m_canIdsInFlight = false;
    m_recommendationsInFlight = false;
    m_documentsInFlight = false;
    cancelRequests();
    // Logged before the next call clears the positions it counts.
    recordExaminedEvent();
    resetSessionEvents();
    clearDocuments();
}

// The next step of the lookup phase, called once by start() and then after each reply. It sends
// one batch of server ids, or tops up the metadata searches, or, when both are exhausted, asks for
// recommendations.
void RecommenderViewPresenter::getNextInputCanonicalId()
{
    const bool searchMetadata = inputSearchEnabled();
    // Server ids go first because each match removes a document from the metadata searches. One
    // batch is in flight at a time.
    if (!m_pendingInputIds.isEmpty()) {
        const QStringList batch = m_pendingInputIds.mid(0, canonicalIdBatchSize);
        m_pendingInputIds.remove(0, batch.size());
        m_canIdsInFlight = true;
        sendCanonicalIds(batch);
        // Counts the documents that may still need a search, or, with the metadata search off, the
        // ids not yet sent. When all ids fit into one batch the latter is 0, and the general text
        // is shown instead of a count.
        showProgress(searchMetadata ? int(m_metadataSearchDocuments.size())
                                    : int(m_pendingInputIds.size()));
        return;
    }
    // The check of the running searches matters once the last document has been taken: the replies
    // still out must be awaited before the recommender is asked.
    if (searchMetadata && (!m_metadataSearchDocuments.isEmpty() || !m_runningSearches.isEmpty())) {
        // A document whose metadata makes no query takes no place among the running searches, so
        // the loop goes on to the next one. If none of the rest makes a query, nothing is running
        // and the code below takes over.
        while (!m_metadataSearchOrder.isEmpty()
            && m_runningSearches.size() < maximumRunningSearches) {
            const QString key = m_metadataSearchOrder.takeFirst();
            const Document::Pointer document = m_metadataSearchDocuments.take(key);
            if (document)
                searchForCanonicalIdWithMetadata(document);
        }
        if (!m_runningSearches.isEmpty()) {
            showSearchProgress(int(m_metadataSearchDocuments.size()));
            return;
        }
    }
    // A failed lookup does not end the run: as soon as one id was found, the recommender is asked
    // with what there is and the error is passed over.
    if (m_collectedCanonicalIds.isEmpty()) {
        // Lookups that failed (offline, say) found nothing to ask about: no "No results".
        if (m_lookupError)
            showError(u"Canonical"_s, *m_lookupError);
        else
            showStatus(0);
        return;
    }
    m_recommendationsInFlight = true;
    sendRecommendations(QStringList(m_collectedCanonicalIds.cbegin(), m_collectedCanonicalIds.cend()));
    showProgress(0);
}

// Empty when there is no document, author or year, and then no search is sent. For the title "On
// Trees", the year 1999, no publication and an author with the parts "A" and "B", the result is
// title:"On Trees" year:"1999" author:"A B".
QString RecommenderViewPresenter::metadataQuery(const Document::Pointer &document)
{
    if (!document)
        return QString();
    const QList<QStringList> authors = document->authors();
    const QString year = document->yearAsYYYYString();
    if (authors.isEmpty() || year.isEmpty())
        return QString();
    QString query = quoted(u"title"_s, document->fieldValue<QString>(Document::TitleField));
    query += u' ' + quoted(u"year"_s, year);
    const QString publication = document->fieldValue<QString>(Document::PublicationField);
    if (!publication.isEmpty())
        query += u' ' + quoted(u"published_in"_s, publication);
    for (const QStringList &author : authors)
        query += u' ' + quoted(u"author"_s, author.join(u' '));
    return query;
}

void RecommenderViewPresenter::searchForCanonicalIdWithMetadata(const Document::Pointer &document)
{
    const QString query = metadataQuery(document);
    if (query.isEmpty())
        return;
    // The request is already started when its signals are connected below, which relies on replies
    // coming later through the event loop and not from within the call.
    OApiRequestCatalog *search = sendSearch(query);
    if (!search)
        return;
    connect(search, &OApiRequestCatalog::searchResult, this, &RecommenderViewPresenter::searchResult);
    // Only notes the error, and only for a search of the current run; going on is left to
    // searchFinished().
    connect(search, &OApiRequestCatalog::searchFailed, this, [this, search](const ApiError &error) {
        if (m_runningSearches.contains(search))
            m_lookupError = error;
    });
    connect(search, &OpenApiRequest::finished, this, &RecommenderViewPresenter::searchFinished);
    m_runningSearches.append(search);
}

// Collects the id of each hit that has one. A result from a search that stop() has taken off the
// list is dropped, as it belongs to an earlier run.
void RecommenderViewPresenter::searchResult(const OApiSearchResult &result)
{
    auto *search = qobject_cast<OApiRequestCatalog *>(sender());
    if (search && !m_runningSearches.contains(search))
        return;
    for (const OApiSearchResultDocument &hit : result.documents()) {
        if (!hit.id().isEmpty())
            m_collectedCanonicalIds.append(hit.id());
    }
}

void RecommenderViewPresenter::searchFinished()
{
    auto *search = qobject_cast<OApiRequestCatalog *>(sender());
    // Being on the list proves that the search belongs to this run; taking it off also frees its
    // place for the next one.
    const bool ofThisRun = search && m_runningSearches.removeAll(search) > 0;
    if (search)
        search->deleteLater();
    // The search may still be read here, since deleteLater() deletes it only after control is back
    // in the event loop.
    if (ofThisRun && !search->isCanceled())
        getNextInputCanonicalId();
}

void RecommenderViewPresenter::canIdResult(const OApiCanonicalDocumentIds &ids)
{
    if (!m_canIdsInFlight)
        return;
    m_canIdsInFlight = false;
    const bool searchMetadata = inputSearchEnabled();
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        // A pair without its catalogue id matched nothing; the metadata may still find one.
        if (it.value().isEmpty())
            continue;
        // The keys of the reply are matched against the ids as they were sent, such as "u7", which
        // are also the metadata keys. A document found this way leaves both the map and the list,
        // so it is not searched for again.
        m_collectedCanonicalIds.append(it.value());
        if (searchMetadata && m_metadataSearchDocuments.remove(it.key()) > 0)
            m_metadataSearchOrder.removeAll(it.key());
    }
    getNextInputCanonicalId();
}

// The documents of a failed batch stay in the metadata map, so with that search on they still get
// their chance; the next batch goes out as usual.
void RecommenderViewPresenter::canIdFailed(const ApiError &error)
{
    if (!m_canIdsInFlight)
        return;
    m_canIdsInFlight = false;
    m_lookupError = error;
    getNextInputCanonicalId();
}

void RecommenderViewPresenter::recommenderResult(const OApiRecommendationsResult &result)
{
    if (!m_recommendationsInFlight)
        return;
    m_recommendationsInFlight = false;
    // An entry without its id names no document: asked for, it would fail the whole request.
    QStringList ids;
    for (const auto &entry : result.recommendations()) {
        if (!entry.id().isEmpty())
            ids.append(entry.id());
    }
    if (ids.isEmpty()) {
        showStatus(0);
        return;
    }
    m_documentsInFlight = true;
    // A single id has its own request with its own reply type; the second canonicalResult() brings
    // it back to the common path.
    if (ids.size() == 1)
        sendOneDocument(ids.first());
    else
        sendDocuments(ids);
}

void RecommenderViewPresenter::recommenderFailed(const ApiError &error)
{
    if (!m_recommendationsInFlight)
        return;
    m_recommendationsInFlight = false;
    showError(u"Recommender"_s, error);
}

// Turns the records into documents of the view and ends the run. Records without metadata are
// skipped and take no position: if the second of three has none, the others get 0 and 1.
void RecommenderViewPresenter::canonicalResult(const OApiCanonicalDocuments &documents)
{
    if (!m_documentsInFlight)
        return;
    m_documentsInFlight = false;
    CanonicalDocumentCache *knownLinks = cache();
    QList<Document::Pointer> results;
    int position = 0;
    for (auto it = documents.cbegin(); it != documents.cend(); ++it) {
        const CanonicalDocument record = OpenApiToLocalTypes::convertCanonicalDocument(it.value());
        const Document::Pointer document = record.metadata();
        if (!document)
            continue;
        document->setFieldValue(Document::ExternalSortOrderField, position++);
        // Without the cache, every result is shown as not in the library.
        document->setFieldValue(Document::PresentInLibraryField,
            knownLinks ? knownLinks->hasDocument(record.id()) : false);
        results.append(document);
        // Kept for the badge, for linking copies in the library and for using results as input.
        // Filled before acceptDocuments(), so that a selection made while the rows come in finds
        // its record.
        m_resultDocuments.insert(document, record);
    }
    acceptDocuments(results);
    showStatus(int(results.size()));
}

// Wraps the one record as a list of one. The in-flight flag is checked and cleared by the other
// overload, so it must not be touched here.
void RecommenderViewPresenter::canonicalResult(const OApiCanonicalDocument &document)
{
    OApiCanonicalDocuments documents;
    documents[document.id()] = document;
    canonicalResult(documents);
}

void RecommenderViewPresenter::canonicalFailed(const ApiError &error)
{
    if (!m_documentsInFlight)
        return;
    m_documentsInFlight = false;
    showError(u"Canonical"_s, error);
}

void RecommenderViewPresenter::notificationClosed(Notification::CloseReason reason)
{
    // Comparing the sender keeps the notice of an earlier run from closing the view; other reasons
    // for closing, such as being dismissed by close(), are ignored.
    if (reason == Notification::ClosedByUser && sender() == m_notification.data())
        close(nullptr);
}

// Gives a default record for a document that is not a result of this run; callers tell it by its
// empty id.
CanonicalDocument RecommenderViewPresenter::canonicalDocumentFromResult(
    const Document::Pointer &document) const
{
    return m_resultDocuments.value(document, CanonicalDocument());
}

void RecommenderViewPresenter::onDocumentsSelected(const QList<Document::Pointer> &selection)
{
    // Only a selection of exactly one row counts as examined and changes the badge; the base class
    // is told of every selection.
    if (selection.size() == 1) {
        accumulateSelectionEvents(selection.first());
        const CanonicalDocument record = canonicalDocumentFromResult(selection.first());
        if (!record.id().isEmpty()) {
            if (CatalogLinkBadge *linkBadge = badge())
                linkBadge->setCanonicalDocument(record);
        }
    }
    CustomDocumentsViewPresenter::onDocumentsSelected(selection);
}

void RecommenderViewPresenter::onDocumentsAddedToLibrary(
    const QHash<Document::Pointer, Document::Pointer> &sourceToDest, Filter *filter,
    AddedMethod method)
{
    if (m_eventLog && !sourceToDest.isEmpty()) {
        QStringList indexes;
        // The positions 0 and 3 become "0:3" or "3:0", as a hash has no fixed order.
        for (const Document::Pointer &copy : sourceToDest)
            indexes.append(QString::number(copy->fieldValue<int>(Document::ExternalSortOrderField)));
        // The method is logged by its enumerator's name, such as "Drag", so renaming an enumerator
        // changes what is logged.
        EventUtils::recordRelatedDocsAdded(m_eventLog, queryIdString(),
            filter ? filter->data(0).toString() : QString(), int(sourceToDest.size()),
            indexes.join(u':'),
            QString::fromLatin1(QMetaEnum::fromType<AddedMethod>().valueToKey(method)));
        accumulateAddedEvents(sourceToDest.keys());
    }
    if (CanonicalDocumentCache *knownLinks = cache()) {
        // Links the library copy, the value, to the catalogue record of its source, the key.
        // Sources without a record are passed over.
        for (auto it = sourceToDest.cbegin(); it != sourceToDest.cend(); ++it) {
            const CanonicalDocument record = canonicalDocumentFromResult(it.key());
            if (!record.id().isEmpty())
                knownLinks->linkDocument(it.value(), record);
        }
    }
    CustomDocumentsViewPresenter::onDocumentsAddedToLibrary(sourceToDest, filter, method);
}

// busy tells whether the run goes on after this message. The indicator is set even when there is
// no notice to write to.
void RecommenderViewPresenter::setProgressMessage(const QString &text, bool busy)
{
    if (NotificationBar *bar = data().notificationBar) {
        if (Notification::Pointer current = bar->currentNotification())
            current->setText(text);
    } else if (m_notification) {
        m_notification->setText(text);
    }
    setBusyIndicator(busy);
}

void RecommenderViewPresenter::showProgress(int remaining)
{
    // Whatever is shown now replaces a count still waiting for its turn.
    m_pendingRemaining = -1;
    m_progressTimer->stop();
    // Invalid until showSearchProgress() starts it again, so the first count after this message
    // appears without delay.
    m_progressShown.invalidate();
    if (remaining < 1)
        setProgressMessage(tr("Searching for related documents..."), true);
    else
        setProgressMessage(tr("Matching documents to catalog - %1 remaining").arg(remaining), true);
}

// Limits how often the count changes while many searches finish in quick succession. Were the
// interval 500 ms, a count arriving 200 ms after the last one would be held and the timer set to
// 300 ms; further counts in that time only replace the held number.
void RecommenderViewPresenter::showSearchProgress(int remaining)
{
    if (m_progressShown.isValid() && m_progressShown.elapsed() < progressInterval) {
        m_pendingRemaining = remaining;
        if (!m_progressTimer->isActive())
            m_progressTimer->start(int(progressInterval - m_progressShown.elapsed()));
        return;
    }
    showProgress(remaining);
    m_progressShown.start();
}

// Ends a run that failed nowhere decisive, with or without results. A count still held back is
// dropped first, or the timer could write it over the final text.
void RecommenderViewPresenter::showStatus(int count)
{
    m_pendingRemaining = -1;
    m_progressTimer->stop();
    if (m_eventLog) {
        EventUtils::recordRelatedDocsExecuted(
            m_eventLog, queryIdString(), int(m_inputDocuments.size()), count, QString());
    }
    QString results;
    if (count == 0)
        results = QObject::tr("No results");
    else if (count == 1)
        results = QObject::tr("One result");
    else
        results = QObject::tr("%1 results").arg(count);
    // Three results for two rows of 'Thesis' read "3 results based on 2 documents in 'Thesis'";
    // for the whole group the end is "all documents in 'Thesis'", and for a single input it is
    // just the title in quotes.
    QString basis;
    if (m_inputCount == -1)
        basis = QObject::tr("all documents in '%1'").arg(m_inputName);
    else if (m_inputCount == 1)
        basis = u"'%1'"_s.arg(m_inputName);
    else
        basis = u"%1 documents in '%2'"_s.arg(m_inputCount).arg(m_inputName);
    setProgressMessage(QObject::tr("%1 based on %2").arg(results, basis), false);
}

// Ends a run that failed. The user gets one fixed sentence; the source and kind of the error go to
// the event log only, with a result count of 0.
void RecommenderViewPresenter::showError(const QString &source, const ApiError &error)
{
    m_pendingRemaining = -1;
    m_progressTimer->stop();
    if (m_eventLog) {
        EventUtils::recordRelatedDocsExecuted(m_eventLog, queryIdString(),
            int(m_inputDocuments.size()), 0, apiErrorText(source, error));
    }
    setProgressMessage(u"There was an error fetching related documents, please try again."_s, false);
}

void RecommenderViewPresenter::accumulateSelectionEvents(const Document::Pointer &document)
{
    // Positions are kept as a set, so selecting the same row again does not count twice.
    m_examinedPositions.insert(document->fieldValue<int>(Document::ExternalSortOrderField));
}

void RecommenderViewPresenter::accumulateAddedEvents(const QList<Document::Pointer> &documents)
{
    for (const Document::Pointer &document : documents) {
        const int position = document->fieldValue<int>(Document::ExternalSortOrderField);
        m_addedPositions.insert(position);
        // An added document also counts as examined, so the examined count is never below the
        // added one. Selecting row 1 and then adding rows 2 and 5 gives three examined and two
        // added.
        m_examinedPositions.insert(position);
    }
}

// Logs nothing when no row was selected or added. Has to run before resetSessionEvents().
void RecommenderViewPresenter::recordExaminedEvent()
{
    if (m_eventLog && (!m_examinedPositions.isEmpty() || !m_addedPositions.isEmpty())) {
        EventUtils::recordRelatedDocsResultsExamined(m_eventLog, queryIdString(),
            int(m_examinedPositions.size()), int(m_addedPositions.size()));
    }
}

void RecommenderViewPresenter::resetSessionEvents()
{
    m_examinedPositions.clear();
    m_addedPositions.clear();
}

// Uses the same request object as sendDocuments() and sendOneDocument(); the steps of a run follow
// one another, so only one of them needs it at a time.
void RecommenderViewPresenter::sendCanonicalIds(const QStringList &inputIds)
{
    m_documentRequest->canonicalIds(OApiRequestDocument::IdsList(inputIds.toVector()));
}

OApiRequestCatalog *RecommenderViewPresenter::sendSearch(const QString &query)
{
    // A new object for each query, since several searches run side by side. It has no parent;
    // searchFinished() disposes of it.
    auto *search = new OApiRequestCatalog(ApplicationOAuth2::session(), nullptr);
    search->search(query, 1, 0);
    return search;
}

void RecommenderViewPresenter::sendRecommendations(const QStringList &canonicalIds)
{
    m_recommendationsRequest->documents(OApiRequestRecommendations::IdsList(canonicalIds.toVector()));
}

void RecommenderViewPresenter::sendDocuments(const QStringList &canonicalIds)
{
    m_documentRequest->documents(OApiRequestDocument::Canonical_IdList(canonicalIds.toVector()));
}

void RecommenderViewPresenter::sendOneDocument(const QString &canonicalId)
{
    m_documentRequest->oneDocument(canonicalId);
}

// Covers the two shared requests only; stop() cancels the searches itself.
void RecommenderViewPresenter::cancelRequests()
{
    if (m_documentRequest->isRunning())
        m_documentRequest->cancel();
    if (m_recommendationsRequest->isRunning())
        m_recommendationsRequest->cancel();
}
