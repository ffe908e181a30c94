/*
 * Runs the catalogue search and the related-documents view with real network calls to a local HTTP
 * service, and checks the table, the notification bar and the requests the service received. The
 * suite shares one API server and one signed-in session; a new catalogue of 30 papers is laid over
 * the server before each test. A test opens a store, builds a CatalogTestWindow on it, creates a
 * presenter from window.data() and starts a run, then waits for rows or a notice because the
 * answers arrive through the event loop. Failure tests replace a single route before the run
 * starts.
 */
#include "CatalogTestWindow.h"

#include <ui/catalog/CatalogSearchViewPresenter.h>
#include <ui/catalog/RecommenderViewPresenter.h>

#include <data/models/DocumentsModel.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/ApplicationOAuth2.h>
#include <sync/CanonicalDocumentService.h>
#include <sync/DocumentRemoteIdMapper.h>
#include <sync/RemoteDataStore.h>
#include <openapi/OpenApiQueryFactory.h>
#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/OAuth2Session.h>
#include <shared/Settings.h>
#include <shared/widgets/SearchField_qt.h>
#include <ui/details/CatalogLinkBadge.h>
#include <ui/details/DocumentEditor.h>

#include <common/webservice/CatalogSearchStandIn.h>

#include <LibraryTestSupport.h>

#include <QFrame>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Needed for a reply to travel through QVariant as a column of the data tables. The macro has to
// stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(StandInReply)

namespace {

// Whether a view's busy indicator, once started, was ended last.
class BusyState
{
public:
    explicit BusyState(CustomDocumentsViewPresenter *presenter)
    {
        // Connect before the run starts: a startBusy emitted earlier isn't seen, and ended() would
        // then stay false until a later run.
        QObject::connect(presenter, &CustomDocumentsViewPresenter::startBusy, &m_context, [this] {
            m_started = true;
            m_busy = true;
        });
        QObject::connect(presenter, &CustomDocumentsViewPresenter::endBusy, &m_context,
            [this] { m_busy = false; });
    }
    // False until busy has been seen at least once, so waiting for it can't succeed on a view that
    // never started work.
    bool ended() const { return m_started && !m_busy; }

private:
    QObject m_context; // the connections end with this object
    bool m_started = false;
    bool m_busy = false;
};

// The server ids of the documents the web service knows, by title.
class TitleRemoteIds final : public DocumentRemoteIdMapper
{
public:
    quint64 remoteIdFromDocument(Document::Pointer document) const override
    {
        // A title that isn't in the table yields 0, the value isDocumentSynced() reads as "not
        // known to the server".
        return ids.value(document->fieldValue<QString>(Document::TitleField));
    }
    Document::Pointer documentFromRemoteId(quint64) const override { return {}; }
    bool isDocumentSynced(Document::Pointer document) const override
    {
        return remoteIdFromDocument(document) != 0;
    }
    QHash<QString, quint64> ids;
};

} // namespace

// The catalogue search with its real calls, against the JSON API's stand-in on the loopback.
class TestCatalogSearchAgainstService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void queriesReachTheServiceAsTypedAndPagesFollow();
    void aBrokenAnswerAtEachStepEndsInTheNotice_data();
    void aBrokenAnswerAtEachStepEndsInTheNotice();
    void relatedDocumentsThroughBrokenAnswers_data();
    void relatedDocumentsThroughBrokenAnswers();
    void relatedDocumentsOfTheSelection();

private:
    // Titles in the order of the table's rows. Each row must have a document, as the pointer is
    // used without a test; relatedDocumentsThroughBrokenAnswers() has its own loop that passes
    // over rows without one.
    QStringList titles(const DocumentsView &table) const
    {
        QStringList shown;
        for (int row = 0; row < table.model()->rowCount(); ++row)
            shown.append(DocumentsModel::document(table.model()->index(row, 0))
                             ->fieldValue<QString>(Document::TitleField));
        return shown;
    }

    // Declared before the catalogue, which is built on its address, so that the server is
    // destroyed last.
    std::unique_ptr<OpenApiStandIn> m_api;
    std::unique_ptr<CatalogSearchStandIn> m_catalog;
};

// Done once for the whole suite. Test mode comes first, so that standard paths looked up
// afterwards lie in the test locations and not among the user's own data. The scheme and port are
// asked of the running server, hence it is created before the query factory is pointed at it, and
// the tokens are ones it issued itself.
void TestCatalogSearchAgainstService::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    registerLibraryTypes();
    m_api = std::make_unique<OpenApiStandIn>();
    OpenApiQueryFactory::setOpenApiScheme(m_api->scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(m_api->port());
    // A password hash for this run only: the session keeps its tokens in memory.
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, u"0123abcd"_s, Settings::SessionOnly);
    const QPair<QString, QString> tokens = m_api->issueTokens();
    ApplicationOAuth2::session()->setAccessToken(tokens.first);
    ApplicationOAuth2::session()->setRefreshToken(tokens.second);
}

// A catalogue of its own for each test, its routes the newest: they replace those a test broke.
void TestCatalogSearchAgainstService::init()
{
    // The new catalogue is fully built before the assignment releases the old one. Its 30 papers
    // are more than one page of 25, which the paging test relies on.
    m_catalog = std::make_unique<CatalogSearchStandIn>(m_api.get());
    // Ids are padded to two digits, titles are not: n = 7 gives g07 and "Graphene paper 7".
    for (int n = 0; n < 30; ++n)
        m_catalog->addEntry(u"g%1"_s.arg(n, 2, 10, QChar(u'0')), u"Graphene paper %1"_s.arg(n));
    m_catalog->addEntry(u"q1"_s, u"On title:\"a \\\"quoted\\\" word\" & more"_s);
}

void TestCatalogSearchAgainstService::cleanupTestCase()
{
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
}

// The first page brings 25 papers and one placeholder row, 26 in all. Selecting that last row,
// index 25, makes the presenter fetch the remaining 5; the placeholder then goes and 30 rows are
// left.
void TestCatalogSearchAgainstService::queriesReachTheServiceAsTypedAndPagesFollow()
{
    QTemporaryDir dir;
    auto store = openLibraryStore(dir);
    CatalogTestWindow window(store.get());
    window.table.setColumns(DocumentsView::SearchView,
        { Document::TitleField, Document::SearchResultField }, Document::SearchResultField);
    // The frame owns the search field through the parent link and is declared before the
    // presenter, so the field is still there when the presenter is destroyed.
    QFrame frame;
    auto *field = new SearchField_qt(&frame);
    CatalogSearchViewPresenter presenter(window.data(), &frame, field, nullptr);
    presenter.startSearchView();

    Q_EMIT field->searchUpdated(u"graphene"_s);
    QTRY_COMPARE(window.table.model()->rowCount(), 26);
    QStringList shown = titles(window.table);
    QCOMPARE(shown.first(), u"Graphene paper 0"_s);
    QCOMPARE(shown.last(), u"(fake doc)"_s);
    // Details were asked for the 25 real papers in one call; the placeholder has no id to ask for.
    QCOMPARE(m_catalog->documentCalls().first().size(), 25);

    window.selectRows({ 25 });
    QTRY_COMPARE(window.table.model()->rowCount(), 30);
    QCOMPARE(titles(window.table).last(), u"Graphene paper 29"_s);

    // Quotes, backslashes and an ampersand reach the service as typed.
    const QString quoted = u"title:\"a \\\"quoted\\\" word\" & more"_s;
    // The title of entry q1 is this query with "On " in front, so the one row expected below shows
    // that the text matched as a whole.
    Q_EMIT field->searchUpdated(quoted);
    QTRY_COMPARE(
        titles(window.table), QStringList { u"On title:\"a \\\"quoted\\\" word\" & more"_s });
    // "graphene" stands twice because fetching the second page sends the query again with it.
    QCOMPARE(m_catalog->queries(), (QStringList { u"graphene"_s, u"graphene"_s, quoted }));
}

void TestCatalogSearchAgainstService::aBrokenAnswerAtEachStepEndsInTheNotice_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<StandInReply>("reply");
    const StandInReply unavailable = OpenApiStandIn::error(503, "unavailable");
    StandInReply cut = OpenApiStandIn::json(R"({"total": 30, "limit": 25, "offset": 0, "documents": [)");
    // Announces 200 bytes more than are sent, so the transfer itself ends short. The JSON also
    // stops inside its documents array, so what did arrive can't be parsed as a full answer.
    cut.declaredLength = cut.body.size() + 200;
    QTest::newRow("search: 503") << u"/catalog/"_s << unavailable;
    QTest::newRow("search: dropped") << u"/catalog/"_s << StandInReply::failing(StandInReply::Fault::Drop);
    QTest::newRow("search: body cut short") << u"/catalog/"_s << cut;
    QTest::newRow("details: 503") << u"/document/canonical/*"_s << unavailable;
    QTest::newRow("details: dropped") << u"/document/canonical/*"_s
                                      << StandInReply::failing(StandInReply::Fault::Drop);
}

// Whichever of the search's two calls fails, and however, the view stops being busy, shows the
// failure notice and lists nothing half-read.
void TestCatalogSearchAgainstService::aBrokenAnswerAtEachStepEndsInTheNotice()
{
    QFETCH(QString, path);
    QFETCH(StandInReply, reply);
    QTemporaryDir dir;
    auto store = openLibraryStore(dir);
    CatalogTestWindow window(store.get());
    window.table.setColumns(DocumentsView::SearchView,
        { Document::TitleField, Document::SearchResultField }, Document::SearchResultField);
    QFrame frame;
    auto *field = new SearchField_qt(&frame);
    CatalogSearchViewPresenter presenter(window.data(), &frame, field, nullptr);
    // Created before startSearchView(), so that no busy signal of the view is missed.
    const BusyState busy(&presenter);
    presenter.startSearchView();

    // The broken route replaces the catalogue's own for this test.
    m_api->service().reply("GET", path, reply);
    Q_EMIT field->searchUpdated(u"graphene"_s);
    // The notification is null until the first notice appears, hence the test before text(). The
    // 20 seconds leave room for failures that take longer to surface than the macro's default
    // wait.
    QTRY_VERIFY_WITH_TIMEOUT(window.bar.currentNotification()
            && window.bar.currentNotification()->text()
                == u"There was an error during the search, please try again."_s,
        20000);
    // Waited for on its own, since the notice and the end of the busy state needn't come in a
    // fixed order.
    QTRY_VERIFY(busy.ended());
    // Counts one title instead of asking for an empty table: the first hit must not be listed,
    // whatever other rows the view keeps.
    QCOMPARE(titles(window.table).count(u"Graphene paper 0"_s), 0);
}

void TestCatalogSearchAgainstService::relatedDocumentsThroughBrokenAnswers_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<StandInReply>("reply");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QStringList>("shown");
    const StandInReply unavailable = OpenApiStandIn::error(503, "unavailable");
    const StandInReply dropped = StandInReply::failing(StandInReply::Fault::Drop);
    const QString error = u"There was an error fetching related documents, please try again."_s;
    // The empty method tells the test to leave the routes alone. This row proves that the set-up
    // gives results, without which the failing rows would say little.
    QTest::newRow("every answer whole")
        << QByteArray() << QString() << StandInReply() << u"2 results based on all documents in 'All Documents'"_s
        << QStringList { u"Graphene paper 10"_s, u"Graphene paper 11"_s };
    // A paper whose lookup fails is left out; when every lookup failed, that is told rather
    // than "No results".
    QTest::newRow("lookups dropped")
        << QByteArray("GET") << u"/catalog/"_s << dropped << error << QStringList();
    QTest::newRow("recommendations: 503") << QByteArray("POST") << u"/recommendations/documents/"_s
                                          << unavailable << error << QStringList();
    QTest::newRow("recommendations: dropped") << QByteArray("POST")
                                              << u"/recommendations/documents/"_s << dropped
                                              << error << QStringList();
    // Lookups and recommendations succeed here; only the last step, fetching the recommended
    // papers, fails.
    QTest::newRow("documents: 503") << QByteArray("GET") << u"/document/canonical/*"_s
                                    << unavailable << error << QStringList();
}

// Related documents of the library's two papers with their real calls: each paper looked up by
// its metadata, the recommendations of what was found, their documents; a broken answer at a
// step ends the run in its notice, the view no longer busy.
void TestCatalogSearchAgainstService::relatedDocumentsThroughBrokenAnswers()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(StandInReply, reply);
    QFETCH(QString, notice);
    QFETCH(QStringList, shown);
    QTemporaryDir dir;
    auto store = openLibraryStore(dir);
    CatalogTestWindow window(store.get());
    window.table.setColumns(DocumentsView::SearchView,
        { Document::TitleField, Document::SearchResultField }, Document::SearchResultField);
    QList<Document::Pointer> papers;
    for (int n = 0; n < 2; ++n) {
        Document::Pointer paper = Document::create();
        paper->setFieldValue(Document::TitleField, u"Graphene paper %1"_s.arg(n));
        paper->setFieldValue(Document::YearField, 2001);
        paper->setAuthors({ { u"Ann"_s, u"Lee"_s } });
        papers.append(paper);
    }
    // Added to the group behind "All Documents", the filter the presenter takes its input from
    // further down.
    window.filtersModel.allDocumentsFilter()->ascendToGroup()->addDocuments(papers);
    // Paper 0 is found as g00 and leads to g10, paper 1 as g01 and leads to g11. Two inputs with
    // one recommendation each make the "2 results" of the first row.
    m_catalog->setRecommendations(u"g00"_s, { u"g10"_s });
    m_catalog->setRecommendations(u"g01"_s, { u"g11"_s });
    if (!method.isEmpty())
        m_api->service().reply(method, path, reply);

    // No id mapper is passed, so the papers have no server ids to be looked up by and only their
    // metadata is left.
    RecommenderViewPresenter presenter(window.data(), nullptr, nullptr);
    const BusyState busy(&presenter);
    // Must come before the run: FilterDocuments works on the selected filter, and the notice
    // quotes its name.
    window.folderPresenter->selectFilter(window.filtersModel.allDocumentsFilter());
    presenter.getRecommendedDocuments(RecommenderViewPresenter::FilterDocuments);
    // Without a notification the text counts as empty, which equals none of the expected notices,
    // so the macro goes on waiting.
    QTRY_COMPARE_WITH_TIMEOUT(window.bar.currentNotification()
            ? window.bar.currentNotification()->text() : QString(), notice, 20000);
    QTRY_VERIFY(busy.ended());
    QStringList titlesShown;
    for (int row = 0; row < window.table.model()->rowCount(); ++row) {
        if (const Document::Pointer document = DocumentsModel::document(window.table.model()->index(row, 0)))
            titlesShown.append(document->fieldValue<QString>(Document::TitleField));
    }
    // Sorted because the order of the results isn't what is tested; the expected lists are in
    // sorted order too.
    titlesShown.sort();
    QCOMPARE(titlesShown, shown);
}

// Related documents of three selected papers of an account's library, each reaching its catalogue
// entry another way: a link the library keeps, the server id's look-up, a search by its
// metadata. The unselected paper takes no part.
void TestCatalogSearchAgainstService::relatedDocumentsOfTheSelection()
{
    QTemporaryDir dir;
    RemoteDataStore store(dir.path(), Account(), nullptr, nullptr, nullptr);
    // The store opens asynchronously. The spy has to be in place before control returns to the
    // event loop, as wait() only notices a signal emitted while it waits.
    QSignalSpy opened(&store, &LocalDataStore::opened);
    QVERIFY(opened.wait(60000));
    // Declared after the store, whose cache it uses, and before the window, whose badge points to
    // it, so each is destroyed before what it depends on.
    CanonicalDocumentService links;
    CatalogTestWindow window(&store);
    QList<Document::Pointer> papers;
    for (int n = 0; n < 4; ++n) {
        Document::Pointer paper = Document::create();
        paper->setFieldValue(Document::TitleField, u"Graphene paper %1"_s.arg(n));
        paper->setFieldValue(Document::YearField, 2001);
        paper->setAuthors({ { u"Ann"_s, u"Lee"_s } });
        papers.append(paper);
    }
    store.libraryGroup()->addDocuments(papers);
    // Committing gives the new papers their ids. The next line checks this before a link is stored
    // for the first of them.
    store.commitAutoTransaction();
    QVERIFY(papers.first()->id() != 0);
    // Three ways to an entry are laid out here: paper 0 has a stored link to g00, paper 1 has
    // server id 77, asked for as "u77" and answered with g01, and paper 2 has neither, so it must
    // be searched for.
    store.canonicalDocumentCache()->linkDocument(papers.at(0), CanonicalDocument(u"g00"_s));
    TitleRemoteIds remoteIds;
    remoteIds.ids.insert(u"Graphene paper 1"_s, 77);
    m_catalog->linkCanonicalId(u"u77"_s, u"g01"_s);
    // g00 leads to g10 and so on up to g03 and g13. Paper 3 stays unselected, so g13 among the
    // results would show that it was used all the same.
    for (int n = 0; n < 4; ++n)
        m_catalog->setRecommendations(u"g%1"_s.arg(n, 2, 10, QChar(u'0')), { u"g1%1"_s.arg(n) });

    links.setCanonicalDocumentCache(store.canonicalDocumentCache());
    CatalogLinkBadge *badge = window.pane.documentEditor()->catalogLinkBadge();
    badge->setCanonicalDocumentService(&links);
    window.table.setColumns(
        DocumentsView::TableView, { Document::TitleField }, Document::TitleField);
    window.table.setColumns(DocumentsView::SearchView,
        { Document::TitleField, Document::SearchResultField }, Document::SearchResultField);
    window.table.setViewDetails(DocumentsView::TableView, false, {});
    window.folderPresenter->selectFilter(window.filtersModel.allDocumentsFilter());
    QTRY_COMPARE(window.table.model()->rowCount(), 4);
    QList<int> rows;
    // Rows are picked by title, as the order in which the table shows the four papers isn't
    // assumed.
    for (int row = 0; row < 4; ++row) {
        const Document::Pointer paper
            = DocumentsModel::document(window.table.model()->index(row, 0));
        QVERIFY(paper);
        if (paper->fieldValue<QString>(Document::TitleField) != u"Graphene paper 3"_s)
            rows.append(row);
    }
    window.selectRows(rows);
    QCOMPARE(window.table.selectedDocuments().size(), 3);

    RecommenderViewPresenter presenter(window.data(), &remoteIds, nullptr);
    const BusyState busy(&presenter);
    presenter.getRecommendedDocuments(RecommenderViewPresenter::SelectedDocuments);
    // The input is already counted when the call returns, before any answer has arrived.
    QCOMPARE(presenter.inputCount(), 3);
    QCOMPARE(badge->canonicalDocumentService(), nullptr); // borrowed while the view is open
    QTRY_COMPARE_WITH_TIMEOUT(
        window.bar.currentNotification() ? window.bar.currentNotification()->text() : QString(),
        u"3 results based on 3 documents in 'All Documents'"_s, 20000);
    QTRY_VERIFY(busy.ended());
    QStringList shown = titles(window.table);
    shown.sort();
    QCOMPARE(shown,
        (QStringList { u"Graphene paper 10"_s, u"Graphene paper 11"_s, u"Graphene paper 12"_s }));
    // A single call with a single id: neither the linked paper nor the one without a server id is
    // asked for this way.
    QCOMPARE(m_catalog->canonicalIdCalls(), QList<QStringList> { { u"u77"_s } });
    // One search for three papers: paper 2 alone falls back to its metadata.
    QCOMPARE(m_catalog->queries().size(), 1);
    QVERIFY(m_catalog->queries().first().contains(u"Graphene paper 2"_s));
    // The ids found by the three routes are gathered into one request, so the presenter has to
    // wait for the slowest lookup. They are compared as a set, because lookups may finish in
    // different orders.
    QCOMPARE(m_catalog->recommendationCalls().size(), 1);
    const QStringList asked = m_catalog->recommendationCalls().first();
    QCOMPARE(QSet<QString>(asked.cbegin(), asked.cend()),
        (QSet<QString> { u"g00"_s, u"g01"_s, u"g02"_s }));

    // Closing the view hands the link service back to the badge, which the next line checks.
    presenter.close(nullptr);
    QCOMPARE(badge->canonicalDocumentService(), &links);
}

// Real widgets are shown here, so the test needs a full QApplication and a platform plugin.
QTEST_MAIN(TestCatalogSearchAgainstService)
#include "tst_CatalogSearchAgainstService.moc"
