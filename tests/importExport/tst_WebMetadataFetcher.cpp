/*
 * Runs a WebMetadataFetcher against a catalogue server on this machine and checks which documents
 * it completes, which requests it sends and whether its counters fall back to zero. One catalogue
 * is shared by the whole run, while every test row gets a fetcher of its own with the proxy as its
 * child. A typical test sets the proxy, hands documents to process, lets the event loop deliver
 * the answer and then compares fields and requests. Because the catalogue's record of requests
 * keeps growing, tests note its size before acting and look only at what came after. One test
 * replaces the server's answers with direct calls to the fetcher.
 */
#include <common/CatalogueStandIn.h>
#include <common/TestUtils.h>
#include <common/webservice/LoopbackTls.h>
#include <importExport/WebMetadataFetcher.h>
#include <remote/RemoteDocumentsProxy.h>
#include <shared/FileDebugLog.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Answer = CatalogueStandIn::ProviderAnswer;

Document::Pointer document(const QString &title, const QString &doi = {}, const QString &arxiv = {})
{
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    // An empty identifier is not written at all, so a document made with a title alone has none to
    // look up and goes to the title search instead.
    if (!doi.isEmpty())
        document->setFieldValue(Document::DoiField, doi);
    if (!arxiv.isEmpty())
        document->setFieldValue(Document::ArxivIdField, arxiv);
    return document;
}

bool isConfirmed(const Document::Pointer &document)
{
    // An invalid QVariant converts to false, so a flag that reads as one counts as unconfirmed.
    return document->fieldValue<QVariant>(Document::ConfirmedField).toBool();
}

// The id doubles as the name. It is the id that comes back in the provider query item of a search,
// so the tests compare against it.
SearchProvider provider(const QString &id, bool clientFetch = false)
{
    SearchProvider provider;
    provider.setId(id);
    provider.setName(id);
    provider.setClientFetch(clientFetch);
    return provider;
}

// The calls of the documents object, without the requests for the provider list.
QList<RecordedRequest> catalogueRequests(QList<RecordedRequest> requests)
{
    // Setting a proxy makes the fetcher ask for the provider list, and that request can land at
    // any moment among the others. Without this filter the exact request counts below would vary.
    // The list is passed by value, so the caller's copy keeps everything.
    requests.removeIf([](const RecordedRequest &request) {
        return !request.path.startsWith(u"/api/documents/"_s)
            || request.path == XmlApiProvidersStandIn::path();
    });
    return requests;
}

// Keeps the order of asking and keeps repeats: a provider asked twice appears twice, which the row
// where every provider fails depends on.
QStringList searchedProviders(const QList<RecordedRequest> &requests)
{
    QStringList providers;
    for (const RecordedRequest &request : requests) {
        if (request.path != u"/api/documents/search.xml"_s)
            continue;
        for (const auto &[name, value] : request.queryItems) {
            if (name == u"provider"_s)
                providers.append(value);
        }
    }
    return providers;
}

// The identifiers a lookup sent, as kind=value, in the order sent.
QStringList sentIdentifiers(const RecordedRequest &request)
{
    // A pair matches only when nothing but white space stands between the two elements. A body
    // with doi in the first and 10.1000/ABC in the second gives doi=10.1000/ABC. The text is taken
    // raw from the XML, so escaped characters would stay escaped.
    static const QRegularExpression urn(u"<m:nid>([^<]*)</m:nid>\\s*<m:nss>([^<]*)</m:nss>"_s);
    QStringList identifiers;
    for (auto it = urn.globalMatch(QString::fromUtf8(request.body)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        identifiers.append(match.captured(1) + u'=' + match.captured(2));
    }
    return identifiers;
}

// Keeps the lookups it is asked for instead of sending them: the test answers them itself.
class HeldLookupsProxy final : public RemoteDocumentsProxy
{
public:
    using RemoteDocumentsProxy::RemoteDocumentsProxy;
    // The base class is not called, so no answer ever comes by itself: the fetcher's query stays
    // open until the test calls lookupFailed or lookupCompleted.
    void lookup(const QMultiMap<QString, QString> &urns) override { lookups.append(urns); }
    QList<QMultiMap<QString, QString>> lookups;
};

// More documents than the fetcher reads in one turn, each with a DOI of its own: the first is
// the catalogue's, the rest are unknown to it.
QList<Document::Pointer> longList(qsizetype count)
{
    // The first document is part of the count: 3 gives 10.1000/ABC, 10.5555/1 and 10.5555/2. A
    // count below one still gives that first document.
    QList<Document::Pointer> documents { document(u"first"_s, u"10.1000/ABC"_s) };
    for (qsizetype i = 1; i < count; ++i)
        documents.append(document(u"paper %1"_s.arg(i), u"10.5555/%1"_s.arg(i)));
    return documents;
}

} // namespace

// Qt Test calls the private slots itself: initTestCase once, init and cleanup around every test
// row, and a slot ending in _data before the test of the same name to fill its rows. A new test
// has to be a private slot here to be run.
class TestWebMetadataFetcher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void providersComeFromTheService();
    void lookupByIdentifier_data();
    void lookupByIdentifier();
    void oneLookupForABatch();
    void whatTheUserChangesMeanwhileStays();
    void whatTheUserClearsMeanwhileStaysClear();
    void longListIsReadASliceATurnAndLookedUpOnce();
    void answerHeardWhileAListIsReadKeepsItsDocumentsWaiting();
    void searchThroughTheProviders_data();
    void searchThroughTheProviders();
    void documentsThatAreNotSearched_data();
    void documentsThatAreNotSearched();
    void offlineImportStaysQuiet_data();
    void offlineImportStaysQuiet();

private:
    // Needs a live m_fetcher, so it can be called only between init and cleanup.
    RemoteDocumentsProxy *newProxy(const QUrl &service);

    QTemporaryDir m_dir;
    // Lives for the whole run, so entries, providers and the failing switch carry over from one
    // test to the next. A test that changes them has to put them back.
    std::unique_ptr<CatalogueStandIn> m_catalogue;
    // Takes connections and never answers them.
    QTcpServer m_silent;
    // Holds a port without listening on it: connections to it are refused. A server closed for
    // that would free its port for the next one to listen on, as other tests running at the same
    // time do.
    QTcpSocket m_refusing;
    WebMetadataFetcher *m_fetcher = nullptr;
};

void TestWebMetadataFetcher::initTestCase()
{
    // Moves the standard paths to test locations, and comes first so that nothing set up later
    // resolves the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    qRegisterMetaType<ApiError>();
    // The catalogue serves over TLS with a configuration from the same helper, so its authority
    // has to be accepted before any proxy connects.
    QVERIFY(LoopbackTls::trustAuthority());
    m_catalogue = std::make_unique<CatalogueStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_catalogue->isListening());
    // No port is given here or in the bind below, so the system picks free ones. The offline rows
    // read them back when they build their addresses.
    QVERIFY(m_silent.listen(QHostAddress::LocalHost));
    QVERIFY(m_refusing.bind(QHostAddress::LocalHost));
    // The three entries are reached in different ways: this one by DOI, the next by arXiv number,
    // the last by a title search. Their years differ from each other, so a year shows which record
    // filled a document.
    m_catalogue->addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, u"Growth of Cells in Culture"_s }, { u"DoiField"_s, u"10.1000/ABC"_s },
            { u"AbstractField"_s, u"We grow cells."_s }, { u"YearField"_s, 2001 } }));
    m_catalogue->addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, u"Quantum Things"_s }, { u"ArxivIdField"_s, u"2103.01234"_s },
            { u"YearField"_s, 2021 } }));
    m_catalogue->addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, u"A Searched Paper"_s }, { u"DoiField"_s, u"10.1000/found"_s },
            { u"YearField"_s, 1999 } }));
    // The order of adding is the order in which the service is expected to list them.
    m_catalogue->addProvider(u"broken"_s, u"Broken"_s, false);
    m_catalogue->addProvider(u"catalogue"_s, u"Catalogue"_s, false);
    m_catalogue->setProviderAnswer(u"broken"_s, Answer::Fail);
    // This id gets an answer but is not added as a provider, so the service's list stays at two.
    // Tests reach it by naming it in a list of their own.
    m_catalogue->setProviderAnswer(u"empty"_s, Answer::Empty);
}

void TestWebMetadataFetcher::init()
{
    // A new fetcher for each row keeps waiting documents, counters and provider lists from leaking
    // into the next one.
    m_fetcher = new WebMetadataFetcher(this);
}

void TestWebMetadataFetcher::cleanup()
{
    // Also deletes the proxies, which are children of the fetcher, so no late answer reaches a
    // later row.
    delete m_fetcher;
    m_fetcher = nullptr;
}

RemoteDocumentsProxy *TestWebMetadataFetcher::newProxy(const QUrl &service)
{
    // Without a service the account names the live one.
    const Account account = service.isEmpty()
        ? Account()
        : Account(u"reader@example.org"_s, u"0123456789abcdef"_s, service);
    return new RemoteDocumentsProxy(account, m_fetcher);
}

void TestWebMetadataFetcher::providersComeFromTheService()
{
    m_fetcher->setLookupProxy(newProxy(m_catalogue->url()));
    // The list arrives through the event loop, hence the retrying comparison. It also guards the
    // two element reads that follow.
    QTRY_COMPARE(m_fetcher->searchProviders().size(), 2);
    QCOMPARE(m_fetcher->searchProviders().at(0).id(), u"broken"_s);
    QCOMPARE(m_fetcher->searchProviders().at(1).id(), u"catalogue"_s);
}

void TestWebMetadataFetcher::lookupByIdentifier_data()
{
    // The sent column holds the one identifier expected in the request, written as kind=value;
    // title holds the record's spelling, which should end up in the document.
    QTest::addColumn<QString>("doi");
    QTest::addColumn<QString>("arxiv");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("title");
    QTest::newRow("doi") << u"10.1000/ABC"_s << QString() << u"doi=10.1000/ABC"_s
                         << u"Growth of Cells in Culture"_s;
    // Both identifiers are known to the catalogue under different works, so the title shows which
    // was used, and the request must carry the DOI alone.
    QTest::newRow("doi wins over arxiv") << u"10.1000/ABC"_s << u"2103.01234"_s
                                         << u"doi=10.1000/ABC"_s << u"Growth of Cells in Culture"_s;
    QTest::newRow("arxiv") << QString() << u"2103.01234"_s << u"arxiv=2103.01234"_s
                           << u"Quantum Things"_s;
    QTest::newRow("doi in another letter case")
        << u"10.1000/abc"_s << QString() << u"doi=10.1000/abc"_s << u"Growth of Cells in Culture"_s;
    // Only the prefix is cut before sending: arXiv:2103.01234v2 goes out as 2103.01234v2. The
    // record that comes back says 2103.01234 and must still be matched to the document.
    QTest::newRow("arxiv with a version, the catalogue's without")
        << QString() << u"arXiv:2103.01234v2"_s << u"arxiv=2103.01234v2"_s << u"Quantum Things"_s;
    QTest::newRow("arxiv prefix cut in any case")
        << QString() << u"ArXiv:2103.01234"_s << u"arxiv=2103.01234"_s << u"Quantum Things"_s;
}

void TestWebMetadataFetcher::lookupByIdentifier()
{
    QFETCH(QString, doi);
    QFETCH(QString, arxiv);
    QFETCH(QString, sent);
    QFETCH(QString, title);
    m_fetcher->setLookupProxy(newProxy(m_catalogue->url()));
    // The title read from the page, in the page's own spelling: the record is the same work's.
    const Document::Pointer local = document(title.toLower(), doi, arxiv);
    const qsizetype before = m_catalogue->recordedRequests().size();
    // The spy is connected before process, so no confirmation can slip by unseen.
    QSignalSpy confirmed(m_fetcher, &WebMetadataFetcher::documentConfirmed);
    m_fetcher->process({ local });
    // Read without returning to the event loop: a short list has its lookup under way by the time
    // process returns.
    QCOMPARE(m_fetcher->queriesInProgress(), 1);
    QVERIFY(confirmed.wait(5000));
    QVERIFY(isConfirmed(local));
    // The document started with the lower-case title, so equality here proves that the record's
    // spelling replaced it.
    QCOMPARE(local->fieldValue<QString>(Document::TitleField), title);
    const QList<RecordedRequest> requests
        = catalogueRequests(m_catalogue->recordedRequests().mid(before));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().path, u"/api/documents/lookup.xml"_s);
    QCOMPARE(sentIdentifiers(requests.first()), QStringList { sent });
    QCOMPARE(m_fetcher->queriesInProgress(), 0);
    QCOMPARE(m_fetcher->waitingDocumentCount(), 0);
}

void TestWebMetadataFetcher::oneLookupForABatch()
{
    m_fetcher->setLookupProxy(newProxy(m_catalogue->url()));
    const Document::Pointer earlier = document(u"first copy"_s, u"10.1000/ABC"_s);
    const Document::Pointer later = document(u"second copy"_s, u"10.1000/ABC"_s);
    const Document::Pointer preprint = document(u"preprint"_s, {}, u"arxiv:2103.01234"_s);
    const Document::Pointer unknown = document(u"unknown"_s, u"10.9999/none"_s);
    const qsizetype before = m_catalogue->recordedRequests().size();
    QSignalSpy confirmed(m_fetcher, &WebMetadataFetcher::documentConfirmed);
    m_fetcher->process({ earlier, later, preprint, unknown });
    // Four documents but two confirmations: one for the shared DOI and one for the preprint. The
    // DOI the catalogue does not know gives none.
    QTRY_COMPARE(confirmed.size(), 2);
    QTRY_COMPARE(m_fetcher->queriesInProgress(), 0);

    const QList<RecordedRequest> requests
        = catalogueRequests(m_catalogue->recordedRequests().mid(before));
    QCOMPARE(requests.size(), 1);
    // Duplicates are not merged in the request: the DOI is sent once for each document that has
    // it, although only one of them is completed.
    QCOMPARE(sentIdentifiers(requests.first()).count(u"doi=10.1000/ABC"_s), 2);
    // The same DOI twice: the later document waits for it and is the one completed.
    QVERIFY(!isConfirmed(earlier));
    QVERIFY(isConfirmed(later));
    QVERIFY(isConfirmed(preprint));
    QCOMPARE(later->year(), 2001);
    QVERIFY(!isConfirmed(unknown));
    QCOMPARE(unknown->fieldValue<QString>(Document::TitleField), u"unknown"_s);
    QCOMPARE(m_fetcher->waitingDocumentCount(), 0);
}

// The user edits the new document while its lookup is on its way: the answer fills the rest.
void TestWebMetadataFetcher::whatTheUserChangesMeanwhileStays()
{
    m_fetcher->setLookupProxy(newProxy(m_catalogue->url()));
    const Document::Pointer local = document(u"growth of cells in culture"_s, u"10.1000/ABC"_s);
    QSignalSpy confirmed(m_fetcher, &WebMetadataFetcher::documentConfirmed);
    m_fetcher->process({ local });
    // No event loop runs between process and these edits, so they fall after the lookup has begun
    // and before its answer can be handled.
    local->setFieldValue(Document::YearField, 2005);
    local->setFieldValue(Document::AbstractField, u"My own summary."_s);
    QVERIFY(confirmed.wait(5000));
    // The record says 2001 and has its own abstract; both give way to the user's values. The title
    // was not touched after process, so it takes the record's spelling.
    QCOMPARE(local->year(), 2005);
    QCOMPARE(local->fieldValue<QString>(Document::AbstractField), u"My own summary."_s);
    QCOMPARE(local->fieldValue<QString>(Document::TitleField), u"Growth of Cells in Culture"_s);
    QVERIFY(isConfirmed(local));
}

void TestWebMetadataFetcher::whatTheUserClearsMeanwhileStaysClear()
{
    m_fetcher->setLookupProxy(newProxy(m_catalogue->url()));
    const Document::Pointer local = document(u"growth of cells in culture"_s, u"10.1000/ABC"_s);
    // The abstract needs a value before process, so that emptying it afterwards is a change made
    // during the lookup. The record's abstract must then not fill the gap.
    local->setFieldValue(Document::AbstractField, u"A draft."_s);
    QSignalSpy confirmed(m_fetcher, &WebMetadataFetcher::documentConfirmed);
    m_fetcher->process({ local });
    local->setFieldValue(Document::AbstractField, QString());
    QVERIFY(confirmed.wait(5000));
    QCOMPARE(local->fieldValue<QString>(Document::AbstractField), QString());
    QCOMPARE(local->fieldValue<QString>(Document::TitleField), u"Growth of Cells in Culture"_s);
}

// An import hands over every document at once: the list is read over several turns, and one
// lookup still asks for all of them.
void TestWebMetadataFetcher::longListIsReadASliceATurnAndLookedUpOnce()
{
    m_fetcher->setLookupProxy(newProxy(m_catalogue->url()));
    QList<Document::Pointer> documents = longList(2500);
    // The only arXiv document goes last, so it is confirmed only if the reading reaches the very
    // end of the 2501 documents.
    const Document::Pointer preprint = document(u"preprint"_s, {}, u"2103.01234"_s);
    documents.append(preprint);
    const qsizetype before = m_catalogue->recordedRequests().size();
    QSignalSpy confirmed(m_fetcher, &WebMetadataFetcher::documentConfirmed);
    m_fetcher->process(documents);
    // Fewer waiting than handed over proves that process returned with part of the list unread.
    // The query count is already one at this point, so callers see the fetcher as busy throughout.
    QVERIFY(m_fetcher->waitingDocumentCount() < documents.size());
    QCOMPARE(m_fetcher->queriesInProgress(), 1);
    QTRY_COMPARE(confirmed.size(), 2);
    QTRY_COMPARE(m_fetcher->queriesInProgress(), 0);
    QVERIFY(isConfirmed(documents.first()));
    QCOMPARE(documents.first()->year(), 2001);
    QVERIFY(isConfirmed(preprint));
    QVERIFY(!isConfirmed(documents.at(1)));
    QCOMPARE(m_fetcher->waitingDocumentCount(), 0);

    const QList<RecordedRequest> requests
        = catalogueRequests(m_catalogue->recordedRequests().mid(before));
    QCOMPARE(requests.size(), 1);
    // Kind by kind, each kind's identifiers in the documents' order.
    QStringList expected { u"arxiv=2103.01234"_s };
    // Stops before the last document, the preprint, whose identifier already heads the list: one
    // arxiv entry, then 2500 doi entries.
    for (qsizetype i = 0; i < documents.size() - 1; ++i)
        expected.append(u"doi="_s + documents.at(i)->fieldValue<QString>(Document::DoiField));
    QCOMPARE(sentIdentifiers(requests.first()), expected);
}

// The answer to an earlier lookup gives up the documents it left waiting, not those of a list
// still being read, whose own lookup is still to come.
void TestWebMetadataFetcher::answerHeardWhileAListIsReadKeepsItsDocumentsWaiting()
{
    auto *proxy = new HeldLookupsProxy(
        Account(u"reader@example.org"_s, u"0123456789abcdef"_s, m_catalogue->url()), m_fetcher);
    m_fetcher->setLookupProxy(proxy);
    const Document::Pointer earlier = document(u"earlier"_s, u"10.9999/none"_s);
    // This DOI does not occur in the long list, so the two lookups share no document.
    m_fetcher->process({ earlier });
    QCOMPARE(proxy->lookups.size(), 1);
    const QList<Document::Pointer> documents = longList(1500);
    m_fetcher->process(documents);
    // Called straight after process, with no event loop in between, so the long list is still
    // partly unread when the earlier lookup fails.
    m_fetcher->lookupFailed();
    // The failed lookup no longer counts; the one left is the list being read.
    QCOMPARE(m_fetcher->queriesInProgress(), 1);
    QTRY_COMPARE(proxy->lookups.size(), 2);
    // All 1500 identifiers are in the second lookup, so the failure took none of the documents
    // already read.
    QCOMPARE(proxy->lookups.last().size(), documents.size());

    const Document::Pointer record = document(u"Growth of Cells in Culture"_s, u"10.1000/ABC"_s);
    record->setYear(2001);
    QSignalSpy confirmed(m_fetcher, &WebMetadataFetcher::documentConfirmed);
    // A direct call, so the confirmation can be checked at once without waiting. The single record
    // completes the first document, and the other 1499 are given up, which brings the waiting
    // count to zero.
    m_fetcher->lookupCompleted({ RemoteDocument(record) });
    QCOMPARE(confirmed.size(), 1);
    QVERIFY(isConfirmed(documents.first()));
    QCOMPARE(documents.first()->year(), 2001);
    QVERIFY(!isConfirmed(earlier));
    QCOMPARE(m_fetcher->queriesInProgress(), 0);
    QCOMPARE(m_fetcher->waitingDocumentCount(), 0);
}

void TestWebMetadataFetcher::searchThroughTheProviders_data()
{
    // The asked column lists the provider ids expected in requests, in order; found tells whether
    // the document ends up confirmed.
    QTest::addColumn<QList<SearchProvider>>("providers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("found");
    // The second provider must not be asked once the first has delivered a match.
    QTest::newRow("found by the first")
        << QList<SearchProvider> { provider(u"catalogue"_s), provider(u"empty"_s) }
        << QStringList { u"catalogue"_s } << true;
    QTest::newRow("failed provider moves on")
        << QList<SearchProvider> { provider(u"broken"_s), provider(u"catalogue"_s) }
        << QStringList { u"broken"_s, u"catalogue"_s } << true;
    QTest::newRow("empty answer moves on")
        << QList<SearchProvider> { provider(u"empty"_s), provider(u"catalogue"_s) }
        << QStringList { u"empty"_s, u"catalogue"_s } << true;
    QTest::newRow("client-fetch providers skipped")
        << QList<SearchProvider> { provider(u"client"_s, true), provider(u"broken"_s),
               provider(u"client2"_s, true), provider(u"catalogue"_s) }
        << QStringList { u"broken"_s, u"catalogue"_s } << true;
    // A list that runs out ends the search with the document unconfirmed. The repeated id is asked
    // again, not remembered as failed.
    QTest::newRow("every provider fails")
        << QList<SearchProvider> { provider(u"broken"_s), provider(u"empty"_s),
               provider(u"broken"_s) }
        << QStringList { u"broken"_s, u"empty"_s, u"broken"_s } << false;
    QTest::newRow("only client-fetch providers")
        << QList<SearchProvider> { provider(u"client"_s, true) } << QStringList() << false;
}

void TestWebMetadataFetcher::searchThroughTheProviders()
{
    QFETCH(QList<SearchProvider>, providers);
    QFETCH(QStringList, asked);
    QFETCH(bool, found);
    m_fetcher->setLookupProxy(newProxy(m_catalogue->url()));
    // The service's own list may arrive first; the test's list replaces it.
    QTRY_COMPARE(m_fetcher->searchProviders().size(), 2);
    m_fetcher->setSearchProviders(providers);

    // Has no identifier, so no lookup applies, and differs from the catalogue's title only in
    // letter case.
    const Document::Pointer local = document(u"a searched paper"_s);
    const qsizetype before = m_catalogue->recordedRequests().size();
    m_fetcher->process({ local });
    // Drops to zero both when a match is found and when the providers run out, so one wait serves
    // every row.
    QTRY_COMPARE(m_fetcher->searchedDocumentCount(), 0);
    QCOMPARE(searchedProviders(m_catalogue->recordedRequests().mid(before)), asked);
    QCOMPARE(isConfirmed(local), found);
    QCOMPARE(
        local->fieldValue<QString>(Document::DoiField), found ? u"10.1000/found"_s : QString());
    QCOMPARE(m_fetcher->queriesInProgress(), 0);
}

void TestWebMetadataFetcher::documentsThatAreNotSearched_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("confirmed");
    // This text counts as having no title, so it is not sent as a search.
    QTest::newRow("no title") << u"No Title"_s << false;
    QTest::newRow("title unset") << QString() << false;
    // The title would match the catalogue's entry, so only the confirmed flag keeps this document
    // from being searched.
    QTest::newRow("confirmed") << u"A Searched Paper"_s << true;
}

void TestWebMetadataFetcher::documentsThatAreNotSearched()
{
    QFETCH(QString, title);
    QFETCH(bool, confirmed);
    m_fetcher->setLookupProxy(newProxy(m_catalogue->url()));
    QTRY_COMPARE(m_fetcher->searchProviders().size(), 2);
    m_fetcher->setSearchProviders({ provider(u"catalogue"_s) });
    const Document::Pointer local = Document::create();
    local->setFieldValue(Document::TitleField, title);
    if (title.isEmpty()) {
        // An empty title is not enough for this row: the field itself is taken out, and the
        // shortened list is written back to the document.
        Document::FieldList fields = local->fieldList();
        fields.removeIf([](const auto &field) { return field.first == Document::TitleField; });
        local->setFieldList(std::move(fields));
    }
    local->setFieldValue(Document::ConfirmedField, confirmed);
    const qsizetype before = m_catalogue->recordedRequests().size();
    m_fetcher->process({ local });
    QCOMPARE(m_fetcher->searchedDocumentCount(), 0);
    QCOMPARE(m_fetcher->queriesInProgress(), 0);
    // A later request shows that nothing was sent for the document before it.
    const Document::Pointer other = document(u"other"_s, u"10.9999/none"_s);
    m_fetcher->process({ other });
    QTRY_COMPARE(m_fetcher->queriesInProgress(), 0);
    const QList<RecordedRequest> requests
        = catalogueRequests(m_catalogue->recordedRequests().mid(before));
    // The one request is the lookup for the other document; a search for the first would make it
    // two.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(local->fieldValue<QString>(Document::DoiField), QString());
}

void TestWebMetadataFetcher::offlineImportStaysQuiet_data()
{
    QTest::addColumn<QUrl>("service");
    QTest::addColumn<bool>("serverError");
    // The ports are already held, because initTestCase runs before any data slot.
    const QUrl refused(u"https://127.0.0.1:%1"_s.arg(m_refusing.localPort()));
    // An empty address makes newProxy use a default account.
    QTest::newRow("account without a server") << QUrl() << false;
    QTest::newRow("connection refused") << refused << false;
    QTest::newRow("server error") << m_catalogue->url() << true;
    QTest::newRow("server never answers")
        << QUrl(u"https://127.0.0.1:%1"_s.arg(m_silent.serverPort())) << false;
}

void TestWebMetadataFetcher::offlineImportStaysQuiet()
{
    QFETCH(QUrl, service);
    QFETCH(bool, serverError);
    // Turns every warning printed from here on into a failure, so it has to stand before the proxy
    // is made and used.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    // Each row writes to a file named after its tag, so entries of one row are not read as those
    // of another.
    const QString logPath = m_dir.filePath(u"log-%1"_s.arg(QTest::currentDataTag()));
    log->setLogFilePath(logPath);
    log->setLogLevel(DebugLog::Standard);
    m_catalogue->setFailing(serverError);

    RemoteDocumentsProxy *proxy = newProxy(service);
    // A call that is never answered fails after this time; the toolkit itself can leave a call
    // unfinished when another thread looked the same host up at the same time.
    proxy->setTransferTimeout(1000);
    m_fetcher->setLookupProxy(proxy);
    // With the service out of reach no provider list can be relied on, so the test supplies one to
    // give the title search something to try.
    m_fetcher->setSearchProviders({ provider(u"catalogue"_s) });
    // One document takes the lookup and the other the title search, so both paths meet the
    // failure, and both counters are waited for below.
    const Document::Pointer withDoi = document(u"with doi"_s, u"10.1000/ABC"_s);
    const Document::Pointer withoutIds = document(u"A Searched Paper"_s);
    m_fetcher->process({ withDoi, withoutIds });
    // A failed host lookup can take its time on a busy machine.
    QTRY_COMPARE_WITH_TIMEOUT(m_fetcher->queriesInProgress(), 0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_fetcher->searchedDocumentCount(), 0, 30000);
    // The catalogue is shared, so the switch is turned back before later tests use it.
    m_catalogue->setFailing(false);

    QCOMPARE(m_fetcher->waitingDocumentCount(), 0);
    QVERIFY(!isConfirmed(withDoi));
    QVERIFY(!isConfirmed(withoutIds));
    // A failed lookup must leave the fields as they were, not just the flag.
    QCOMPARE(withDoi->fieldValue<QString>(Document::TitleField), u"with doi"_s);
    QCOMPARE(withDoi->fieldValue<QString>(Document::DoiField), u"10.1000/ABC"_s);

    // The log file is made by its first entry.
    applicationDebugLog()->close();
    // An empty path means that no log was made, which is read as nothing logged and passes.
    const QString written = FileDebugLog::mostRecentLogPath(logPath);
    const QString logged
        = written.isEmpty() ? QString() : QString::fromUtf8(TestUtils::readFile(written));
    // The XML API's worker records each failed call it heard back from; nothing else speaks.
    static const QRegularExpression entryStart(u"(^|\\n)-- \\S+ \\S+ "_s);
    // Splits at the header that opens each entry, two dashes and two words at the start of a line,
    // and drops it. A message over several lines stays in one piece, so the filter below can judge
    // it by its beginning.
    QStringList others = logged.split(entryStart, Qt::SkipEmptyParts);
    others.removeIf([](const QString &entry) {
        return entry.startsWith(u"ProxyWorker::parseErrorResponse: Server reported an error"_s);
    });
    // Whatever is left is shown in the failure message, joined with dashes much as it stood in the
    // log.
    QVERIFY2(others.isEmpty(), qPrintable(others.join(u"\n-- "_s)));
}

// Runs with a QCoreApplication, so no window system is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestWebMetadataFetcher)
#include "tst_WebMetadataFetcher.moc"
