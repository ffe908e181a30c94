/*
 * Tests the metadata search over the XML API in its three modes: by identifier, by catalog match
 * and by web search. Most tests start a job through XmlApiMetadataProvider and let it talk to a
 * local TLS service whose routes return prepared XML, then check the job and the recorded
 * requests. answersEndTheJob() goes without the network and emits the proxy's signals itself. All
 * tests share one service, so cleanup() must empty its routes and requests before the next test
 * counts them.
 */
#include <remote/RemoteDocumentsProxy.h>
#include <remote/metadata/XmlApiMetadataProvider.h>
#include <remote/metadata/XmlApiMetadataSearchJob.h>

#include <common/TestMain.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiAnswers.h>
#include <common/webservice/XmlApiProvidersStandIn.h>
#include <shared/Account.h>
#include <xmlapi/SearchProviderLoader.h>

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString hash = u"0123456789abcdef0123456789abcdef01234567"_s;

// The title is escaped because it goes into XML as text; callers pass it raw.
QByteArray documentElement(const QString &title)
{
    return "<m:document><m:type>JournalArticle</m:type><m:title>" + XmlApiAnswers::escaped(title)
        + "</m:title></m:document>";
}

// The documents of a list answer ("lookup", "search").
QByteArray listAnswer(const QByteArray &method, const QStringList &titles)
{
    // Without titles the answer holds an empty list element, a valid reply that means nothing was
    // found.
    QByteArray inner = "<m:documents>";
    for (const QString &title : titles)
        inner += documentElement(title);
    return XmlApiAnswers::result(method, "documents", inner + "</m:documents>");
}

// The title "Draft" marks the input document. Where a test expects "Draft" as the result, the
// search has found nothing and the job still points at its input. Empty identifiers are left unset
// instead of being stored as empty text.
Document::Pointer article(const QString &doi, const QString &arxiv)
{
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Draft"_s);
    if (!doi.isEmpty())
        document->setFieldValue(Document::DoiField, doi);
    if (!arxiv.isEmpty())
        document->setFieldValue(Document::ArxivIdField, arxiv);
    return document;
}

// A provider with clientFetch set is passed over by the web search but still counts in the source
// name when nothing is found.
SearchProvider searchProvider(const QString &id, bool clientFetch)
{
    SearchProvider provider;
    provider.setId(id);
    provider.setClientFetch(clientFetch);
    return provider;
}

QList<CanonicalDocument> candidates(const QStringList &metadataTitles)
{
    QList<CanonicalDocument> list;
    for (const QString &title : metadataTitles) {
        CanonicalDocument candidate(u"c-"_s + title);
        // An empty title makes a candidate without metadata, which the catalog search has to treat
        // as a failure.
        if (!title.isEmpty()) {
            const Document::Pointer metadata = Document::create();
            metadata->setFieldValue(Document::TitleField, title);
            candidate.setMetadata(metadata);
        }
        list.append(candidate);
    }
    return list;
}

// Carries two texts: the debug text given here and the message meant for the user. With an empty
// message the job falls back to the first, which one row of answersEndTheJob_data() relies on.
ApiError failure(int requestId, const QString &message)
{
    ApiError error(ApiError::COMMANDFAILED, u"debug detail"_s);
    error.setRequestId(requestId);
    error.setErrorMessage(RemoteMessage(message));
    return error;
}

// Gives a readable text for a null document, so that a failed comparison prints it and nothing is
// dereferenced.
QString title(const Document::Pointer &document)
{
    return document ? document->fieldValue<QString>(Document::TitleField) : u"(null)"_s;
}

} // namespace

class TestXmlApiMetadataProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void idSearchSendsOneIdentifier_data();
    void idSearchSendsOneIdentifier();
    void catalogMatchAsksForMetadata();
    void webSearchGoesThroughTheProviders();
    void failedRequestEndsTheJobWithTheServersText();
    void answersEndTheJob_data();
    void answersEndTheJob();
    void providersLoadWhenWebSearchHasAProxy();

private:
    // The port is known only while the service exists, so this must not be called before
    // initTestCase() has created it.
    Account account() const
    {
        return Account(u"ann@example.org"_s, hash, u"127.0.0.1:%1"_s.arg(m_service->port()));
    }
    // Runs the job and waits for its end.
    bool runToEnd(MetadataSearchJob *job);

    std::unique_ptr<WebServiceStandIn> m_service;
};

void TestXmlApiMetadataProvider::initTestCase()
{
    // Test mode moves the QStandardPaths locations to separate folders. It comes first because
    // init() deletes the provider cache file before each test.
    QStandardPaths::setTestModeEnabled(true);
    // The service answers over TLS with its own configuration, so its authority has to be trusted
    // before the first request.
    QVERIFY(LoopbackTls::trustAuthority());
    m_service = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->isListening());
}

void TestXmlApiMetadataProvider::init()
{
    // A provider list cached by one test could otherwise replace a request that a later test
    // counts.
    QFile::remove(SearchProviderLoader::cacheFilePath());
}

void TestXmlApiMetadataProvider::cleanup()
{
    // Tests read requests().first() or count requests, which works only if the log starts out
    // empty.
    m_service->removeRoutes();
    m_service->clearRequests();
}

bool TestXmlApiMetadataProvider::runToEnd(MetadataSearchJob *job)
{
    // The spy is set up before run(), because a job may end inside that call.
    QSignalSpy finished(job, &MetadataSearchJob::finished);
    job->run();
    // wait() is used only if no signal has come yet; after a synchronous end it would wait for a
    // second one and time out.
    if (finished.isEmpty() && !finished.wait(10000))
        return false;
    // Leaves time for a second finished(). The result is true for exactly one signal, so a job
    // that ends twice fails as well.
    QTest::qWait(20);
    return finished.count() == 1;
}

void TestXmlApiMetadataProvider::idSearchSendsOneIdentifier_data()
{
    QTest::addColumn<QString>("doi");
    QTest::addColumn<QString>("arxiv");
    QTest::addColumn<QByteArray>("urns"); // the identifier elements sent
    QTest::addColumn<QString>("sourceName");

    // Both identifiers are present, but just the DOI is sent.
    QTest::newRow("the DOI before the arXiv id")
        << u"10.1000/182"_s << u"1234.5678"_s
        << QByteArray("<m:urn><m:nid>doi</m:nid><m:nss>10.1000/182</m:nss></m:urn>")
        << u"Quillery DOI search"_s;
    // The prefix is recognised in any case and removed, while the version suffix v2 stays part of
    // the identifier.
    QTest::newRow("arXiv prefix in capitals dropped")
        << QString() << u"ARXIV:1234.5678v2"_s
        << QByteArray("<m:urn><m:nid>arxiv</m:nid><m:nss>1234.5678v2</m:nss></m:urn>")
        << u"Quillery arXiv search"_s;
    // An identifier in the older form with a slash goes out as it is.
    QTest::newRow("arXiv id without prefix unchanged")
        << QString() << u"hep-th/9901001"_s
        << QByteArray("<m:urn><m:nid>arxiv</m:nid><m:nss>hep-th/9901001</m:nss></m:urn>")
        << u"Quillery arXiv search"_s;
    // The request is still sent, but without an identifier element, and the source name stays
    // general.
    QTest::newRow("neither") << QString() << QString() << QByteArray() << u"Quillery ID search"_s;
}

void TestXmlApiMetadataProvider::idSearchSendsOneIdentifier()
{
    QFETCH(QString, doi);
    QFETCH(QString, arxiv);
    QFETCH(QByteArray, urns);
    QFETCH(QString, sourceName);
    // The answer depends on the request: one document if an identifier was sent, otherwise an
    // empty list.
    m_service->route("POST", u"/api/documents/lookup.xml"_s, [](const RecordedRequest &request) {
        return XmlApiAnswers::ok(request.body.contains("<m:urn>")
                ? listAnswer("lookup", { u"Found"_s })
                : listAnswer("lookup", {}));
    });
    RemoteDocumentsProxy proxy(account());
    XmlApiMetadataProvider provider(&proxy);
    provider.setSearchMode(XmlApiMetadataProvider::IdSearch);
    const Document::Pointer document = article(doi, arxiv);
    MetadataSearchJob *job = provider.search(document, this);
    QVERIFY(runToEnd(job));

    QCOMPARE(job->sourceName(), sourceName);
    QCOMPARE(job->errorString(), urns.isEmpty() ? u"No ID match found"_s : QString());
    QCOMPARE(title(job->resultDocument()), urns.isEmpty() ? u"Draft"_s : u"Found"_s);
    // The input document itself is left alone: copying is the flow's.
    QCOMPARE(title(job->inputDocument()), u"Draft"_s);
    const QList<RecordedRequest> requests = m_service->requests();
    // One request is expected in each row, also when there is no identifier to send.
    QCOMPARE(requests.size(), 1);
    QByteArray body = requests.first().body;
    // Blanks and line breaks are dropped so that the layout of the XML does not matter; the
    // expected elements contain neither.
    body.replace(' ', "").replace('\n', "");
    QCOMPARE(body.count("<m:urn>"), urns.isEmpty() ? 0 : 1);
    if (!urns.isEmpty())
        QVERIFY2(body.contains(urns), body.constData());
    // The job's parent is the test object, which outlives this function, so the job is deleted by
    // hand while the proxy it uses still exists.
    delete job;
}

void TestXmlApiMetadataProvider::catalogMatchAsksForMetadata()
{
    // The candidate carries its document inside, so one request is enough to get the metadata.
    m_service->route("POST", u"/api/documents/canonicalLookup.xml"_s, [](const RecordedRequest &) {
        return XmlApiAnswers::ok(XmlApiAnswers::result("canonicalLookup", "documents",
            "<m:candidates><m:canonicalEntity><m:id>c1</m:id>" + documentElement(u"Catalogued"_s)
                + "</m:canonicalEntity></m:candidates>"));
    });
    RemoteDocumentsProxy proxy(account());
    XmlApiMetadataProvider provider(&proxy);
    // The provider starts in catalog mode, which is why this test does not set one.
    QCOMPARE(provider.searchMode(), XmlApiMetadataProvider::CatalogMatchSearch);
    const Document::Pointer document = article(u"10.1000/182"_s, QString());
    MetadataSearchJob *job = provider.search(document, this);
    QVERIFY(runToEnd(job));
    QCOMPARE(job->errorString(), QString());
    QCOMPARE(job->sourceName(), u"Quillery Catalog Match - XML API"_s);
    QCOMPARE(title(job->resultDocument()), u"Catalogued"_s);
    const QByteArray body = m_service->requests().first().body;
    // The flag asks the service to put the metadata into the candidates.
    QVERIFY2(body.contains("<m:requestMetadata>true</m:requestMetadata>"), body.constData());
    QVERIFY2(body.contains("10.1000/182"), body.constData());
    delete job;
}

void TestXmlApiMetadataProvider::webSearchGoesThroughTheProviders()
{
    // Answers by the provider named in the query: "finder" returns two documents and the others
    // none.
    m_service->route("POST", u"/api/documents/search.xml"_s, [](const RecordedRequest &request) {
        const QString provider
            = QUrlQuery(QUrl(QString::fromLatin1(request.target))).queryItemValue(u"provider"_s);
        return XmlApiAnswers::ok(listAnswer("search",
            provider == u"finder"_s ? QStringList { u"Found"_s, u"Second"_s } : QStringList {}));
    });
    RemoteDocumentsProxy proxy(account());
    XmlApiMetadataProvider provider(&proxy);
    provider.setSearchMode(XmlApiMetadataProvider::WebSearch);
    // The providers are tried in this order. "fetcher" is skipped because of clientFetch, "empty"
    // is asked and has nothing, "finder" ends the search and "never" is not reached. The requests
    // therefore name "empty" and "finder".
    provider.setSearchProviders(
        { searchProvider(u"fetcher"_s, true), searchProvider(u"empty"_s, false),
            searchProvider(u"finder"_s, false), searchProvider(u"never"_s, false) });
    MetadataSearchJob *job = provider.search(article(QString(), QString()), this);
    QVERIFY(runToEnd(job));
    QCOMPARE(job->errorString(), QString());
    QCOMPARE(job->sourceName(), u"Web Search with finder"_s);
    // The first of the two documents becomes the result.
    QCOMPARE(title(job->resultDocument()), u"Found"_s);
    QStringList asked;
    for (const RecordedRequest &request : m_service->requests()) {
        // Other requests may be in the log too, so the path selects the searches.
        if (request.path == u"/api/documents/search.xml"_s)
            asked.append(
                QUrlQuery(QUrl(QString::fromLatin1(request.target))).queryItemValue(u"provider"_s));
    }
    QCOMPARE(asked, QStringList({ u"empty"_s, u"finder"_s }));
    delete job;

    // Nothing found anywhere: the count names every provider of the list, skipped ones too.
    provider.setSearchProviders(
        { searchProvider(u"fetcher"_s, true), searchProvider(u"empty"_s, false) });
    job = provider.search(article(QString(), QString()), this);
    QVERIFY(runToEnd(job));
    QCOMPARE(job->errorString(), u"No search result found"_s);
    QCOMPARE(job->sourceName(), u"Web Search with 2 providers"_s);
    delete job;

    // An empty list fails inside run().
    provider.setSearchProviders({});
    job = provider.search(article(QString(), QString()), this);
    // runToEnd() would also accept a late end. Here finished() must have been emitted by the time
    // run() returns.
    QSignalSpy finished(job, &MetadataSearchJob::finished);
    job->run();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(job->errorString(), u"No search result found"_s);
    QCOMPARE(job->sourceName(), u"Web Search with 0 providers"_s);
    delete job;
}

void TestXmlApiMetadataProvider::failedRequestEndsTheJobWithTheServersText()
{
    XmlApiAnswers::Error error;
    error.type = "commandfailed";
    error.message = u"The search is resting"_s;
    m_service->reply("POST", u"/api/documents/search.xml"_s, XmlApiAnswers::failed(500, error));
    RemoteDocumentsProxy proxy(account());
    XmlApiMetadataProvider provider(&proxy);
    provider.setSearchMode(XmlApiMetadataProvider::WebSearch);
    // The second provider is there to show that a failure stops the search: going on to "b" would
    // make two requests instead of one.
    provider.setSearchProviders({ searchProvider(u"a"_s, false), searchProvider(u"b"_s, false) });
    MetadataSearchJob *job = provider.search(article(QString(), QString()), this);
    QVERIFY(runToEnd(job));
    // The text sent by the server is reported, not a general one.
    QCOMPARE(job->errorString(), u"The search is resting"_s);
    QCOMPARE(job->sourceName(), u"Web Search with a"_s);
    int searches = 0;
    for (const RecordedRequest &request : m_service->requests())
        searches += request.path == u"/api/documents/search.xml"_s ? 1 : 0;
    QCOMPARE(searches, 1);
    delete job;
}

// The answers reach a job that was not run: its request id is still 0, so answers carrying 0 are
// its own and any other id is another request's.
void TestXmlApiMetadataProvider::answersEndTheJob_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("requestId");
    // The form is "kind:entries" with entries separated by commas, and "-" stands for an entry
    // without a document or metadata. For the catalog a missing colon has its own meaning: no list
    // of candidates is added at all.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("result");

    const int id = XmlApiMetadataProvider::IdSearch;
    const int catalog = XmlApiMetadataProvider::CatalogMatchSearch;
    const int web = XmlApiMetadataProvider::WebSearch;
    QTest::newRow("id: found") << id << 0 << u"lookup:A"_s << true << QString() << u"A"_s;
    QTest::newRow("id: empty list")
        << id << 0 << u"lookup:"_s << true << u"No ID match found"_s << u"Draft"_s;
    // Only the first entry counts. It has no document, so the search fails although "A" follows.
    QTest::newRow("id: first entry without document")
        << id << 0 << u"lookup:-,A"_s << true << u"No ID match found"_s << u"Draft"_s;
    // The id 7 differs from the job's 0, so the job neither ends nor takes the result.
    QTest::newRow("id: another request's answer")
        << id << 7 << u"lookup:A"_s << false << QString() << u"Draft"_s;
    QTest::newRow("id: failure") << id << 0 << u"lookupFailed:Gone"_s << true << u"Gone"_s
                                 << u"Draft"_s;
    QTest::newRow("id: another request's failure")
        << id << 3 << u"lookupFailed:Gone"_s << false << QString() << u"Draft"_s;
    QTest::newRow("id: failure without a message")
        << id << 0 << u"lookupFailed:"_s << true << u"debug detail"_s << u"Draft"_s;
    // This answer has no candidate list and the next row has an empty one. The job reports the two
    // cases with different texts.
    QTest::newRow("catalog: no entries")
        << catalog << 0 << u"canonical"_s << true << u"No candidates returned"_s << u"Draft"_s;
    QTest::newRow("catalog: empty candidates")
        << catalog << 0 << u"canonical:"_s << true << u"No catalog match found"_s << u"Draft"_s;
    // As with the identifier search, the job does not move on to a later candidate that does have
    // metadata.
    QTest::newRow("catalog: first candidate without metadata")
        << catalog << 0 << u"canonical:-,B"_s << true << u"No metadata returned for catalog match"_s
        << u"Draft"_s;
    QTest::newRow("catalog: match")
        << catalog << 0 << u"canonical:B,C"_s << true << QString() << u"B"_s;
    QTest::newRow("catalog: another request's answer")
        << catalog << 1 << u"canonical:B"_s << false << QString() << u"Draft"_s;
    QTest::newRow("catalog: failure")
        << catalog << 0 << u"canonicalFailed:No"_s << true << u"No"_s << u"Draft"_s;
    QTest::newRow("web: found") << web << 0 << u"searched:S"_s << true << QString() << u"S"_s;
    QTest::newRow("web: another request's answer")
        << web << 2 << u"searched:S"_s << false << QString() << u"Draft"_s;
    QTest::newRow("web: failure") << web << 0 << u"searchFailed:Down"_s << true << u"Down"_s
                                  << u"Draft"_s;
}

void TestXmlApiMetadataProvider::answersEndTheJob()
{
    QFETCH(int, mode);
    QFETCH(int, requestId);
    QFETCH(QString, answer);
    QFETCH(bool, finished);
    QFETCH(QString, error);
    QFETCH(QString, result);

    RemoteDocumentsProxy proxy(account());
    // The signals emitted below reach the job without run(), so it listens to the proxy from its
    // construction. It is declared after the proxy and is therefore destroyed before it.
    XmlApiMetadataSearchJob job(
        &proxy, XmlApiMetadataProvider::SearchMode(mode), article(QString(), QString()), nullptr);
    QSignalSpy ended(&job, &MetadataSearchJob::finished);
    // "lookup:-,A" gives the kind "lookup" and the rest "-,A", which is split into "-" and "A".
    const QString kind = answer.section(u':', 0, 0);
    const QString rest = answer.section(u':', 1);
    // Splitting an empty text would give a list with one empty entry, so that case needs its own
    // empty list.
    const QStringList titles = rest.isEmpty() ? QStringList() : rest.split(u',');
    if (kind == u"lookup"_s) {
        QList<RemoteDocument> documents;
        for (const QString &entry : titles) {
            RemoteDocument remote;
            // For "-" the document pointer stays null, but the entry still takes its place in the
            // list.
            if (entry != u"-"_s) {
                remote.document = Document::create();
                remote.document->setFieldValue(Document::TitleField, entry);
            }
            documents.append(remote);
        }
        Q_EMIT proxy.lookedUp(requestId, documents);
    } else if (kind == u"canonical"_s) {
        RemoteDocumentsProxy::CanonicalLookupResult lookup(requestId);
        // The list is copied because replaceInStrings() changes it in place. The "-" becomes an
        // empty title, which candidates() turns into a candidate without metadata. The replacement
        // works inside texts too, so titles in the catalog rows must not contain a hyphen.
        if (answer.contains(u':'))
            lookup.addCandidates(candidates(titles.isEmpty()
                    ? QStringList()
                    : QStringList(titles).replaceInStrings(u"-"_s, QString())));
        Q_EMIT proxy.canonicalLookupSuccess(lookup);
    } else if (kind == u"searched"_s) {
        QList<Document::Pointer> documents;
        for (const QString &entry : titles) {
            documents.append(Document::create());
            documents.last()->setFieldValue(Document::TitleField, entry);
        }
        Q_EMIT proxy.searched(requestId, documents);
    } else if (kind == u"lookupFailed"_s) {
        Q_EMIT proxy.lookupFailed(failure(requestId, rest));
    } else if (kind == u"canonicalFailed"_s) {
        Q_EMIT proxy.canonicalLookupFailed(failure(requestId, rest));
    } else if (kind == u"searchFailed"_s) {
        Q_EMIT proxy.searchFailed(failure(requestId, rest));
    }
    // The emitted signals are handled before Q_EMIT returns, so the count is final without
    // waiting.
    QCOMPARE(ended.count(), finished ? 1 : 0);
    QCOMPARE(job.errorString(), error);
    // Where the job failed or ignored the answer, this is still the input with the title "Draft".
    QCOMPARE(title(job.resultDocument()), result);
}

void TestXmlApiMetadataProvider::providersLoadWhenWebSearchHasAProxy()
{
    XmlApiProvidersStandIn providers(m_service.get());
    XmlApiProvidersStandIn::Provider listed;
    listed.id = u"finder"_s;
    listed.name = u"Finder"_s;
    providers.setProviders({ listed });
    // Counts the requests for the provider list since the test began.
    const auto loads = [this] {
        int count = 0;
        for (const RecordedRequest &request : m_service->requests())
            count += request.path == XmlApiProvidersStandIn::path() ? 1 : 0;
        return count;
    };

    // Without a proxy there is no account to ask with, so choosing the web search must not load
    // anything yet.
    XmlApiMetadataProvider provider(nullptr);
    QSignalSpy loaded(&provider, &XmlApiMetadataProvider::providersLoaded);
    provider.setSearchMode(XmlApiMetadataProvider::WebSearch);
    // Waits a short while to show that neither a signal nor a request follows.
    QVERIFY(!loaded.wait(300));
    QCOMPARE(loads(), 0);

    // A job made before the list arrives keeps an empty list.
    MetadataSearchJob *early = provider.search(article(QString(), QString()), this);
    RemoteDocumentsProxy proxy(account());
    // The mode is already set to web search, so the proxy is the last thing needed and setting it
    // starts the load.
    provider.setLookupProxy(&proxy);
    QVERIFY(loaded.wait(10000));
    QCOMPARE(loads(), 1);
    QCOMPARE(provider.searchProviders().size(), 1);
    QCOMPARE(provider.searchProviders().first().id(), u"finder"_s);
    QSignalSpy earlyEnded(early, &MetadataSearchJob::finished);
    early->run();
    // The job ends inside run() with no providers, although the provider object has one by now:
    // the list was taken when the job was made.
    QCOMPARE(earlyEnded.count(), 1);
    QCOMPARE(early->sourceName(), u"Web Search with 0 providers"_s);
    delete early;

    // Setting the same mode again loads the list again, and so does setting the same proxy below.
    // The count goes from 1 to 2 and then to 3.
    provider.setSearchMode(XmlApiMetadataProvider::WebSearch);
    // The request leaves from the event loop, so the count is polled instead of read once.
    QTRY_COMPARE_WITH_TIMEOUT(loads(), 2, 10000);
    provider.setLookupProxy(&proxy);
    QTRY_COMPARE_WITH_TIMEOUT(loads(), 3, 10000);
    // The other modes load nothing.
    provider.setSearchMode(XmlApiMetadataProvider::IdSearch);
    provider.setLookupProxy(&proxy);
    // A load that was started by mistake needs time to reach the service before the count can show
    // it.
    QTest::qWait(300);
    QCOMPARE(loads(), 3);
}

QTEST_GUILESS_MAIN(TestXmlApiMetadataProvider)
#include "tst_XmlApiMetadataProvider.moc"
