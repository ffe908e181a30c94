/*
 * Drives the catalog search presenter through whole searches, with the web service replaced by a
 * subclass that only notes the calls it is asked to make. A test emits the search field's signal,
 * looks at the noted call, then emits the result or failure signal of the presenter's request
 * objects and checks rows, status line, notices, action row and usage events. Nothing is answered
 * unless the test does it, so states such as a search still under way can be held as long as
 * needed. Each test gets a new store, window and presenter from init(), while the frame, the kept
 * events and the set of answered calls belong to the test object and live on between tests.
 */
#include "CatalogTestWindow.h"

#include <ui/catalog/CatalogSearchViewPresenter.h>
#include <ui/catalog/SpecialActionRowDelegate.h>

#include <data/models/DocumentsModel.h>
#include <data/records/ApiError.h>
#include <localData/Event.h>
#include <localData/EventLog.h>
#include <network/NetworkError.h>
#include <openapi/OApiRequestCatalog.h>
#include <openapi/OApiRequestDocument.h>
#include <shared/Notification.h>
#include <shared/widgets/SearchField_qt.h>

#include <LibraryTestSupport.h>

#include <QFrame>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The web service's calls as the presenter makes them, answered by the test.
struct Call
{
    QString kind; // "search", "documents" or "one"
    QString query;
    int limit = 0;
    int offset = 0;
    // Filled for the two details kinds only; a "one" call holds exactly one id.
    QStringList ids;
};

// Overrides the presenter's sending and cancelling steps so that no request leaves the process.
// The rest of the presenter runs as it is, and answers reach it through the signals of its own
// request objects.
class FakeCatalogSearch final : public CatalogSearchViewPresenter
{
public:
    using CatalogSearchViewPresenter::CatalogSearchViewPresenter;

    QList<Call> calls;
    // Set by sendSearch() and cleared by cancelSearch() or the test's answerSearch(). The
    // presenter reads it through isSearchRunning(), so it has to match what the test pretends the
    // service is doing.
    bool searchRunning = false;
    // A count rather than a flag, so that a test can tell one cancellation from several.
    int detailsCancelled = 0;

protected:
    void sendSearch(const QString &query, int limit, int offset) override
    {
        calls.append({ u"search"_s, query, limit, offset, {} });
        searchRunning = true;
    }
    void cancelSearch() override { searchRunning = false; }
    bool isSearchRunning() const override { return searchRunning; }
    void sendDocuments(const QStringList &ids) override
    {
        calls.append({ u"documents"_s, {}, 0, 0, ids });
    }
    void sendOneDocument(const QString &id) override
    {
        calls.append({ u"one"_s, {}, 0, 0, { id } });
    }
    void cancelDetails() override { ++detailsCancelled; }
};

// Keeps events in the order recorded, so ofType() returns them oldest first and last() is the
// newest of its type.
class KeptEvents final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> ofType(Event::Type type) const
    {
        QList<Event> found;
        for (const Event &event : events) {
            if (event.type() == type)
                found.append(event);
        }
        return found;
    }
    QList<Event> events;
};

// Returns the first value stored under the key. If there is none, the invalid QVariant reads as an
// empty string or as 0, so a missing attribute fails any comparison with a non-empty value.
QVariant attribute(const Event &event, Event::Attribute key)
{
    for (const Event::AttributeValue &value : event.attributes()) {
        if (value.attribute == key)
            return value.value;
    }
    return {};
}

// Pads to three digits, so 7 gives "cat-007" and ids below 1000 sort as text in the same order as
// their numbers.
QString hitId(int n)
{
    return u"cat-%1"_s.arg(n, 3, 10, QChar(u'0'));
}

// Builds one page of results: page(25, 25, 60) holds cat-025 to cat-049 and announces 60 matches
// in all. The total is independent of the count, which lets a test announce more than it delivers;
// the limit stays 25 even for a shorter page.
OApiSearchResult page(int first, int count, int total)
{
    OApiSearchResultDocumentList hits;
    for (int n = first; n < first + count; ++n) {
        OApiSearchResultDocument hit;
        hit.setId(hitId(n));
        hit.setUrl(u"https://catalog.example/"_s + hitId(n));
        hits.append(hit);
    }
    OApiSearchResult result;
    result.setTotal(uint(total));
    result.setLimit(25);
    result.setOffset(uint(first));
    result.setDocuments(hits);
    return result;
}

// Builds the details reply for the given ids. Every title is "Paper " and the id, so a row's title
// tells which hit it came from.
OApiCanonicalDocuments records(const QStringList &ids)
{
    OApiCanonicalDocuments answer;
    for (const QString &id : ids) {
        OApiCanonicalDocument record;
        record.setId(id);
        record.setTitle(u"Paper "_s + id);
        record.setUrl(u"https://catalog.example/"_s + id);
        answer[id] = record;
    }
    return answer;
}

class TestCatalogSearchViewPresenter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        registerLibraryTypes();
    }
    // The order matters: the window needs the open store, the presenter needs the window's data
    // and the field, and the search columns are set before the view first opens. The event log is
    // emptied and attached before startSearchView(), so events of an earlier test cannot be
    // counted in this one.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = openLibraryStore(*m_dir);
        m_window = std::make_unique<CatalogTestWindow>(m_store.get());
        m_window->table.setColumns(DocumentsView::SearchView,
            { Document::TitleField, Document::AuthorsField, Document::SearchResultField },
            Document::SearchResultField);
        // Owned by m_frame through its parent, so m_field is a plain pointer.
        m_field = new SearchField_qt(&m_frame);
        m_presenter
            = std::make_unique<FakeCatalogSearch>(m_window->data(), &m_frame, m_field, nullptr);
        m_events.events.clear();
        m_presenter->setEventLog(&m_events);
        m_presenter->startSearchView();
    }
    // Tears down in the reverse order of init(), each object before the one it was built on. The
    // store goes before the directory that holds its files.
    void cleanup()
    {
        m_presenter.reset();
        m_window.reset();
        m_store.reset();
        m_dir.reset();
    }

    void openingShowsTheInstructionsUntilTheFirstSearch();
    void pagesOfTwentyFiveUntilAllMatchesAreShown();
    void detailsAreFetchedInBatchesOfTwentyFive_data();
    void detailsAreFetchedInBatchesOfTwentyFive();
    void failuresEndTheBusyStateAndTellTheUser_data();
    void failuresEndTheBusyStateAndTellTheUser();
    void leavingTheViewTakesItsNoticeAlong();
    void hitsLeftOutOfADetailsReplyAreAskedForOnceMore();
    void aNewQueryDoesNotWaitForTheDetailsOfTheLastOne();
    void noMatchOffersTheQueryAgainWithItsTextAsTyped_data();
    void noMatchOffersTheQueryAgainWithItsTextAsTyped();
    void theTotalIsOnlyAHint();
    void usageEventsFollowTheSearch();
    void theActionRowIsDrawnWhereverSortingPutsIt();
    void selectAllLeavesTheActionRowAlone_data();
    void selectAllLeavesTheActionRowAlone();

private:
    // Emits the field's signal directly, so a query arrives exactly as given, without typing or
    // any delay of the field.
    void search(const QString &query) { Q_EMIT m_field->searchUpdated(query); }
    void answerSearch(const OApiSearchResult &result)
    {
        // Cleared before the signal, so the presenter's handler already sees the search as
        // finished when it decides what to do next.
        m_presenter->searchRunning = false;
        Q_EMIT m_presenter->searchRequest()->searchResult(result);
    }
    // Answers every details call with the records asked for, until none is left.
    void answerDetails()
    {
        // The size is read anew at each step, because answering a batch may make the presenter
        // append its next call, which this same loop then answers.
        for (int i = 0; i < m_presenter->calls.size(); ++i) {
            // A copy, not a reference: the signal below may append to the list and move its
            // elements.
            const Call call = m_presenter->calls[i];
            if (call.kind == u"documents"_s && !m_answered.contains(i)) {
                m_answered.insert(i);
                Q_EMIT m_presenter->documentRequest()->documentsResult(records(call.ids));
            } else if (call.kind == u"one"_s && !m_answered.contains(i)) {
                m_answered.insert(i);
                Q_EMIT m_presenter->documentRequest()->oneDocumentResult(records(call.ids).first());
            }
        }
    }
    // Reads the table's model and not the presenter, so titles come in the order shown and include
    // the placeholder's "(fake doc)".
    QStringList rowTitles() const
    {
        QStringList titles;
        const QAbstractItemModel *model = m_window->table.model();
        for (int row = 0; row < model->rowCount(); ++row)
            titles.append(DocumentsModel::document(model->index(row, 0))
                              ->fieldValue<QString>(Document::TitleField));
        return titles;
    }
    // Stands in for a mouse click by replacing the selection with the whole row; no mouse event is
    // sent.
    void clickRow(int row)
    {
        m_window->table.selectionModel()->select(m_window->table.model()->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The text of the notice the bar currently shows, or an empty string when there is none.
    QString notice() const
    {
        return m_window->bar.currentNotification() ? m_window->bar.currentNotification()->text()
                                                   : QString();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LocalDataStore> m_store;
    std::unique_ptr<CatalogTestWindow> m_window;
    QFrame m_frame;
    SearchField_qt *m_field = nullptr;
    // Declared before m_presenter, which is given its address, so that it is destroyed after it.
    KeptEvents m_events;
    std::unique_ptr<FakeCatalogSearch> m_presenter;
    // Positions in the presenter's calls that answerDetails() has dealt with. A new presenter
    // starts its calls at 0 again, but init() does not empty this set: a leftover 1 would make
    // answerDetails() skip the new presenter's second call. Hence the clear() before a search.
    QSet<int> m_answered;
};

} // namespace

void TestCatalogSearchViewPresenter::openingShowsTheInstructionsUntilTheFirstSearch()
{
    QVERIFY(m_presenter->isActive());
    QVERIFY(m_window->instructions.isVisible());
    QVERIFY(!m_window->table.isVisible());
    QVERIFY(m_frame.isVisible());
    search(u"graphene"_s);
    QVERIFY(!m_window->instructions.isVisible());
    QVERIFY(m_window->table.isVisible());

    m_presenter->close(nullptr);
    QVERIFY(!m_frame.isVisible());
    QVERIFY(!m_window->instructions.isVisible());
}

// Walks 60 matches through three pages. Rows go 25 + 1, 50 + 1 and then 60: the extra row is the
// placeholder that offers more, and it disappears once everything has arrived.
void TestCatalogSearchViewPresenter::pagesOfTwentyFiveUntilAllMatchesAreShown()
{
    m_answered.clear();
    search(u"graphene"_s);
    QCOMPARE(m_presenter->calls.size(), 1);
    QCOMPARE(m_presenter->calls[0].query, u"graphene"_s);
    QCOMPARE(m_presenter->calls[0].limit, 25);
    QCOMPARE(m_presenter->calls[0].offset, 0);

    answerSearch(page(0, 25, 60));
    answerDetails();
    QStringList titles = rowTitles();
    QCOMPARE(titles.size(), 26);
    QCOMPARE(titles.first(), u"Paper cat-000"_s);
    QCOMPARE(titles[24], u"Paper cat-024"_s);
    QCOMPARE(titles.last(), u"(fake doc)"_s);
    // Rows count from 0, so behind 25 results the placeholder is row 25.
    QCOMPARE(m_presenter->specialRowDelegate()->row(), 25);
    QCOMPARE(m_presenter->specialRowDelegate()->text().text(), u"Load more results..."_s);
    QCOMPARE(m_presenter->statusMessage(), u"Showing 25 search results of 60"_s);

    // The last row asks for the next page; a second click meanwhile asks for nothing more.
    clickRow(25);
    QVERIFY(m_presenter->isLoadingMore());
    // The placeholder is a document of the model too, but it must not be handed out as a selected
    // one.
    QVERIFY(m_window->table.selectedDocuments().isEmpty());
    clickRow(25);
    const int callsBefore = int(m_presenter->calls.size());
    QCOMPARE(m_presenter->calls.last().kind, u"search"_s);
    QCOMPARE(m_presenter->calls.last().offset, 25);

    answerSearch(page(25, 25, 60));
    answerDetails();
    // The search for the second page is already in callsBefore, so the one further call is the
    // details request for its 25 hits.
    QCOMPARE(m_presenter->calls.size(), callsBefore + 1);
    QCOMPARE(rowTitles().size(), 51);

    clickRow(50);
    QCOMPARE(m_presenter->calls.last().offset, 50);
    // The last page is short: 50 and 10 make the announced 60, which takes the placeholder away.
    answerSearch(page(50, 10, 60));
    answerDetails();
    titles = rowTitles();
    QCOMPARE(titles.size(), 60);
    QCOMPARE(titles.last(), u"Paper cat-059"_s);
    QVERIFY(!titles.contains(u"(fake doc)"_s));
    QVERIFY(!m_presenter->isLoadingMore());

    // Selecting the last row with documents keeps only the documents.
    m_window->selectRows({ 3, 4 });
    QCOMPARE(m_window->table.selectedDocuments().size(), 2);
}

void TestCatalogSearchViewPresenter::detailsAreFetchedInBatchesOfTwentyFive_data()
{
    QTest::addColumn<int>("hits");
    QTest::addColumn<QStringList>("calls"); // kind and number of ids
    QTest::newRow("one") << 1 << QStringList { u"one 1"_s };
    QTest::newRow("a full batch") << 25 << QStringList { u"documents 25"_s };
    // 26 hits show the edge: a full batch goes out as a list, and the single id left over uses the
    // call for one document.
    QTest::newRow("one more") << 26 << QStringList { u"documents 25"_s, u"one 1"_s };
}

void TestCatalogSearchViewPresenter::detailsAreFetchedInBatchesOfTwentyFive()
{
    QFETCH(int, hits);
    QFETCH(QStringList, calls);
    m_answered.clear();
    search(u"q"_s);
    answerSearch(page(0, hits, hits));
    // Calls already answered are skipped, so the repeated rounds only pick up batches asked for in
    // the meantime.
    for (int i = 0; i < 3; ++i)
        answerDetails();
    QStringList made;
    // Call 0 is the search itself; the details calls begin at 1.
    for (const Call &call : std::as_const(m_presenter->calls).mid(1))
        made.append(u"%1 %2"_s.arg(call.kind).arg(call.ids.size()));
    QCOMPARE(made, calls);
    // The total equals the hits sent, so there is no placeholder row to add.
    QCOMPARE(rowTitles().size(), hits);
}

void TestCatalogSearchViewPresenter::failuresEndTheBusyStateAndTellTheUser_data()
{
    QTest::addColumn<bool>("inDetails");
    QTest::addColumn<bool>("unreachable");
    QTest::newRow("search") << false << false;
    QTest::newRow("details") << true << false;
    QTest::newRow("search, service unreachable") << false << true;
    QTest::newRow("details, service unreachable") << true << true;
}

// Crosses the phase that fails with the kind of failure. The notice depends only on whether the
// service could be reached, not on the phase, while the status line and the event are checked only
// where the search itself failed.
void TestCatalogSearchViewPresenter::failuresEndTheBusyStateAndTellTheUser()
{
    QFETCH(bool, inDetails);
    QFETCH(bool, unreachable);
    m_answered.clear();
    // Connected before the search, so no signal is missed. The check below asks for at least one,
    // not for exactly one.
    QSignalSpy busyEnded(m_presenter.get(), &CustomDocumentsViewPresenter::endBusy);
    search(u"q"_s);
    QVERIFY(m_presenter->specialRowDelegate()->isThrobberShown());
    // An unreachable service gives no HTTP status, hence the 0; the other error carries the 500
    // that later appears in the event's message.
    const ApiError error = unreachable
        ? ApiError(NetworkError(QNetworkReply::ConnectionRefusedError, 0, u"refused"_s),
            ApiError::UNKNOWN, u"refused"_s)
        : ApiError(NetworkError(QNetworkReply::InternalServerError, 500, u"Internal"_s),
            ApiError::SERVERERROR, u"boom"_s);
    if (inDetails) {
        // Three hits bring the presenter to its details request, so the failure that follows
        // belongs to that phase.
        answerSearch(page(0, 3, 3));
        Q_EMIT m_presenter->documentRequest()->documentsFailed(error);
    } else {
        Q_EMIT m_presenter->searchRequest()->searchFailed(error);
    }
    QVERIFY(!busyEnded.isEmpty());
    QVERIFY(!m_presenter->specialRowDelegate()->isThrobberShown());
    QCOMPARE(notice(),
        unreachable ? u"Literature Search needs a connection to the Quillery web service, which "
                      "cannot be reached. Check your connection, then search again."_s
                    : u"There was an error during the search, please try again."_s);
    QVERIFY(m_window->bar.isVisible());
    QCOMPARE(m_window->bar.autoDismissDelay(), -1);
    if (!inDetails) {
        // The status line does not claim that nothing matches.
        QCOMPARE(m_presenter->statusMessage(), u"The search could not be completed."_s);
    }
    if (!inDetails && !unreachable) {
        const QList<Event> executed = m_events.ofType(Event::CatalogSearchExecuted);
        QCOMPARE(executed.size(), 1);
        // Composed from the error's kind and HTTP status; the error's own text "boom" does not
        // appear in it.
        QCOMPARE(attribute(executed.first(), Event::ErrorMessage).toString(),
            u"Error SERVERERROR httpsc: 500"_s);
        // A failed search found nothing, but it did not find that nothing matches.
        QCOMPARE(m_presenter->specialRowDelegate()->text().text(),
            u"The search for \"q\" could not be completed"_s);
    }
}

// The failure notice is the view's: another entry chosen in the sidebar leaves it behind, but
// not a notice someone else has shown over it since.
void TestCatalogSearchViewPresenter::leavingTheViewTakesItsNoticeAlong()
{
    const ApiError unreachable(NetworkError(QNetworkReply::ConnectionRefusedError, 0, u"refused"_s),
        ApiError::UNKNOWN, u"refused"_s);
    Filter *library = m_window->filtersModel.allDocumentsFilter();
    // The window writes its status line anew at each update, from the view only while it is open.
    bool updatedClosed = false;
    connect(m_presenter.get(), &CustomDocumentsViewPresenter::viewUpdated, this,
        [&] { updatedClosed = !m_presenter->isActive(); });
    search(u"q"_s);
    Q_EMIT m_presenter->searchRequest()->searchFailed(unreachable);
    QVERIFY(!notice().isEmpty());
    // Leaves by way of the sidebar, as a user would, instead of calling close().
    m_window->folderPresenter->selectFilter(library);
    QVERIFY(!m_presenter->isActive());
    QCOMPARE(notice(), QString());
    QVERIFY(updatedClosed);

    m_presenter->startSearchView();
    search(u"q"_s);
    Q_EMIT m_presenter->searchRequest()->searchFailed(unreachable);
    // This notice is now the current one, so leaving the view must not clear the bar blindly but
    // only take away what the view itself put there.
    m_window->bar.addNotification(Notification::create(u"A public group you follow"_s, false));
    m_window->folderPresenter->selectFilter(library);
    QVERIFY(!m_presenter->isActive());
    QCOMPARE(notice(), u"A public group you follow"_s);
}

// A details reply may lack some of the hits asked for. With three asked and two answered, the
// missing one is requested again on its own; if that fails too, it is reported as not loaded and
// the busy state ends, so the retry cannot repeat forever.
void TestCatalogSearchViewPresenter::hitsLeftOutOfADetailsReplyAreAskedForOnceMore()
{
    search(u"q"_s);
    answerSearch(page(0, 3, 3));
    QCOMPARE(m_presenter->calls.last().ids.size(), 3);
    QStringList answered = m_presenter->calls.last().ids;
    // takeLast() both names the missing hit and removes it from the list that gets answered.
    const QString missing = answered.takeLast();
    Q_EMIT m_presenter->documentRequest()->documentsResult(records(answered));
    QCOMPARE(m_presenter->calls.last().kind, u"one"_s);
    QCOMPARE(m_presenter->calls.last().ids, QStringList { missing });
    const int callsBefore = int(m_presenter->calls.size());
    // Answered under another id: the hit counts as unavailable, no further call.
    Q_EMIT m_presenter->documentRequest()->oneDocumentResult(records({ u"elsewhere"_s }).first());
    QCOMPARE(m_presenter->calls.size(), callsBefore);
    // The unavailable hit gets no row, and no placeholder stands in for it either, since all three
    // announced hits were received.
    QCOMPARE(rowTitles().size(), 2);
    QCOMPARE(notice(), u"1 search result could not be loaded from the catalog."_s);
    QVERIFY(!m_presenter->specialRowDelegate()->isThrobberShown());
}

void TestCatalogSearchViewPresenter::aNewQueryDoesNotWaitForTheDetailsOfTheLastOne()
{
    search(u"first"_s);
    answerSearch(page(0, 3, 3));
    QCOMPARE(m_presenter->calls.last().kind, u"documents"_s);
    // The details of the first query are still under way when the second one is answered.
    search(u"second"_s);
    // Exactly one in total, so neither opening the view nor the first search cancelled anything.
    QCOMPARE(m_presenter->detailsCancelled, 1);
    // The ids 10 and 11 do not overlap the first query's 0 to 2, so a hit left over from that
    // query would show in the ids asked for or in the rows.
    answerSearch(page(10, 2, 2));
    QCOMPARE(m_presenter->calls.last().kind, u"documents"_s);
    QStringList asked = m_presenter->calls.last().ids;
    // Sorted because the order of ids within a request is not part of what is checked.
    asked.sort();
    QCOMPARE(asked, (QStringList { hitId(10), hitId(11) }));
    Q_EMIT m_presenter->documentRequest()->documentsResult(records(m_presenter->calls.last().ids));
    QCOMPARE(rowTitles(), (QStringList { u"Paper cat-010"_s, u"Paper cat-011"_s }));
    QVERIFY(notice().isEmpty());
    QVERIFY(!m_presenter->specialRowDelegate()->isThrobberShown());
}

void TestCatalogSearchViewPresenter::noMatchOffersTheQueryAgainWithItsTextAsTyped_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("plain") << u"nothing here"_s;
    // As the user would type it: title:"a \"quoted\" word", with a backslash before each inner
    // quote.
    QTest::newRow("quoted title") << u"title:\"a \\\"quoted\\\" word\""_s;
    // Holds two backslashes in a row and a <b> tag. The row's text must show the tag as
    // characters, which fails if the query is put into rich text unescaped.
    QTest::newRow("backslashes and markup") << u"author:\"O\\\\Brien\" <b>x</b>"_s;
}

void TestCatalogSearchViewPresenter::noMatchOffersTheQueryAgainWithItsTextAsTyped()
{
    QFETCH(QString, query);
    search(query);
    QCOMPARE(m_presenter->calls.last().query, query);
    answerSearch(page(0, 0, 0));
    // An empty result still has one row, the placeholder, which here carries the message instead
    // of an offer to load more.
    QCOMPARE(rowTitles(), QStringList { u"(fake doc)"_s });
    QCOMPARE(m_presenter->specialRowDelegate()->text().text(),
        u"No results found for \"%1\""_s.arg(query));
    QCOMPARE(m_presenter->statusMessage(), u"No search results."_s);
    // Left and opened again, the view still says so.
    m_presenter->close(nullptr);
    m_presenter->startSearchView();
    QCOMPARE(rowTitles(), QStringList { u"(fake doc)"_s });
    QCOMPARE(m_presenter->specialRowDelegate()->text().text(),
        u"No results found for \"%1\""_s.arg(query));

    clickRow(0);
    QCOMPARE(m_presenter->calls.last().kind, u"search"_s);
    QCOMPARE(m_presenter->calls.last().query, query);
    // With nothing found the placeholder stands for the same query from its beginning, not for a
    // next page.
    QCOMPARE(m_presenter->calls.last().offset, 0);
}

void TestCatalogSearchViewPresenter::theTotalIsOnlyAHint()
{
    search(u"q"_s);
    // The service announces far more than it sends; rows come only for hits received.
    answerSearch(page(0, 2, 100000));
    answerDetails();
    // Two hits and the placeholder, although 100000 were announced.
    QCOMPARE(rowTitles().size(), 3);
    clickRow(2);
    // An empty page ends the paging: the placeholder goes even though the total still promises
    // more, otherwise the user could ask for nothing again and again.
    answerSearch(page(2, 0, 100000));
    QCOMPARE(rowTitles().size(), 2);
    QVERIFY(!rowTitles().contains(u"(fake doc)"_s));
}

// Follows one search through its events: executed, a document added, more results asked for, and
// the summary of what was examined, which is recorded when the user moves on to the next page.
void TestCatalogSearchViewPresenter::usageEventsFollowTheSearch()
{
    m_answered.clear();
    search(u"q"_s);
    answerSearch(page(0, 25, 30));
    answerDetails();
    QList<Event> executed = m_events.ofType(Event::CatalogSearchExecuted);
    QCOMPARE(executed.size(), 1);
    QCOMPARE(attribute(executed.last(), Event::SearchQuery).toString(), u"q"_s);
    // Counts the 25 hits received, not the 30 announced.
    QCOMPARE(attribute(executed.last(), Event::Count).toInt(), 25);

    clickRow(3);
    // The selection is handed to the presenter by a direct call, since clickRow() changes only the
    // table's.
    m_presenter->setDocumentsSelected(m_window->table.selectedDocuments());
    m_presenter->addDocumentsToLibrary(
        m_window->table.selectedDocuments(), CustomDocumentsViewPresenter::Panel);
    const QList<Event> added = m_events.ofType(Event::CatalogSearchAddedDocument);
    QCOMPARE(added.size(), 1);
    QCOMPARE(attribute(added.first(), Event::Index).toInt(), 3);
    QCOMPARE(attribute(added.first(), Event::Method).toString(), u"Panel"_s);
    // Adding to the library takes nothing out of the results: still 25 and the placeholder.
    QCOMPARE(rowTitles().size(), 26);
    clickRow(3);
    m_presenter->setDocumentsSelected(m_window->table.selectedDocuments());
    QCOMPARE(m_window->panelText(), u"Saved to library"_s);

    // Row 25 is the placeholder, so this click asks for more.
    clickRow(25);
    QCOMPARE(m_events.ofType(Event::CatalogSearchMoreResults).size(), 1);
    const QList<Event> examined = m_events.ofType(Event::CatalogSearchResultsExamined);
    QCOMPARE(examined.size(), 1);
    // Row 3 was selected twice and still counts once; the placeholder just clicked is not counted.
    QCOMPARE(attribute(examined.first(), Event::Count).toInt(), 1);
    QCOMPARE(attribute(examined.first(), Event::DocumentsAddedCount).toInt(), 1);
}

// A sort the user picks may move the placeholder's row: the action is drawn on that row, and the
// results keep the table's own look.
void TestCatalogSearchViewPresenter::theActionRowIsDrawnWhereverSortingPutsIt()
{
    m_answered.clear();
    search(u"q"_s);
    answerSearch(page(0, 2, 30));
    answerDetails();
    QCOMPARE(m_presenter->findFakeDocIndex().row(), 2);
    const std::pair<Document::Field, Qt::SortOrder> sorts[] = {
        { Document::TitleField, Qt::AscendingOrder },
        { Document::SearchResultField, Qt::AscendingOrder },
        { Document::SearchResultField, Qt::DescendingOrder },
    };
    for (const auto &[field, order] : sorts) {
        m_window->table.setSortField(field, order);
        // Applies the new order at once, so that the row numbers read below belong to it.
        m_window->documentsFilter.ensureUpToDate();
        const int placeholderRow = m_presenter->findFakeDocIndex().row();
        for (int row = 0; row < 3; ++row) {
            // Checks every row both ways: the placeholder's row must have the delegate, and the
            // others must not, which would catch a delegate left behind on the row of the previous
            // order.
            QCOMPARE(m_window->table.itemDelegateForRow(row) == m_presenter->specialRowDelegate(),
                row == placeholderRow);
        }
    }
}

void TestCatalogSearchViewPresenter::selectAllLeavesTheActionRowAlone_data()
{
    QTest::addColumn<int>("hits");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("byTitle");
    // With no hits the placeholder is the only row, so Select All must end with an empty
    // selection.
    QTest::newRow("nothing found") << 0 << 0 << false;
    QTest::newRow("more to load") << 2 << 30 << false;
    // "(fake doc)" sorts before "Paper ...": the action row comes first.
    QTest::newRow("more to load, sorted by title") << 3 << 30 << true;
}

// Select All takes the results only: the last row is an action the user clicks, and selecting
// everything must neither run it nor count it among the selected documents.
void TestCatalogSearchViewPresenter::selectAllLeavesTheActionRowAlone()
{
    QFETCH(int, hits);
    QFETCH(int, total);
    QFETCH(bool, byTitle);
    m_answered.clear();
    search(u"q"_s);
    answerSearch(page(0, hits, total));
    answerDetails();
    if (byTitle) {
        m_window->table.setSortField(Document::TitleField, Qt::AscendingOrder);
        m_window->documentsFilter.ensureUpToDate();
        QCOMPARE(m_presenter->findFakeDocIndex().row(), 0);
    }
    QVERIFY(m_presenter->findFakeDocIndex().isValid());
    // Taken after the details are in, so any further call could only come from Select All.
    const qsizetype calls = m_presenter->calls.size();

    QTest::keyClick(&m_window->table, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(m_presenter->calls.size(), calls);
    QVERIFY(!m_presenter->isLoadingMore());
    QCOMPARE(m_window->table.selectedDocuments().size(), hits);
    // Checked apart from the size, which would still be right if the placeholder had taken a
    // result's place.
    QVERIFY(!m_window->table.selectedDocuments().contains(m_presenter->placeholderDocument()));
}

QTEST_MAIN(TestCatalogSearchViewPresenter)
#include "tst_CatalogSearchViewPresenter.moc"
