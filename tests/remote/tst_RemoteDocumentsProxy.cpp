#include <remote/RemoteDocumentsProxy.h>

#include "RemoteDocumentFixture.h"

#include <common/CatalogueStandIn.h>
#include <common/TestUtils.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/XmlApiAnswers.h>
#include <shared/Account.h>
#include <shared/FileDebugLog.h>
#include <xmlapi/SearchProviderLoader.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString email = u"reader@example.org"_s;
const QString passwordHash = u"0123456789abcdef0123456789abcdef01234567"_s;

using Call = std::function<void(RemoteDocumentsProxy *)>;
using Documents = QList<RemoteDocument>;
using Pointers = QList<Document::Pointer>;

// A request as the goldens hold it: the request line as sent (the values of the standard items
// that vary by machine as "*"), the Authorization and Content-Type headers, a
// blank line and the body.
QByteArray requestText(const RecordedRequest &request)
{
    static const QList<QByteArray> varying { "cv", "l", "ins", "osv" };
    const qsizetype question = request.target.indexOf('?');
    QList<QByteArray> items = request.target.mid(question + 1).split('&');
    for (QByteArray &item : items) {
        if (varying.contains(item.left(item.indexOf('='))))
            item = item.left(item.indexOf('=') + 1) + '*';
    }
    QByteArray text = request.method + ' ' + request.target.left(question) + '?' + items.join('&')
        + "\nAuthorization: " + request.header("Authorization");
    if (request.hasHeader("Content-Type"))
        text += "\nContent-Type: " + request.header("Content-Type");
    return text + "\n\n" + request.body;
}

Document::Pointer titled(const QString &title)
{
    const Document::Pointer document
        = Document::create(u"{aaaaaaaa-0000-0000-0000-000000000001}"_s);
    document->setFieldValue(Document::TitleField, title);
    document->setFieldValue(Document::YearField, 1905);
    return document;
}

} // namespace

Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(StandInReply)

class TestRemoteDocumentsProxy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void requestGoldens_data();
    void requestGoldens();
    void refusedKindIsLoggedAndLeftOut();
    void lookupByIdentifier_data();
    void lookupByIdentifier();
    void lookupResultCarriesTheCatalogueValues();
    void searchAnswersThreeTimesWithItsId();
    void clientFetchedSearch();
    void onlyWebPagesAreFetched_data();
    void onlyWebPagesAreFetched();
    void canonicalLookupAgainstTheCatalogue();
    void libraryRoundTrip();
    void failuresLeaveAsTheMethodsSignal_data();
    void failuresLeaveAsTheMethodsSignal();
    void unreachableServiceSaysSo();
    void providersLoadAndFallBackToTheLastList();

private:
    Account account() const { return Account(email, passwordHash, m_catalogue->url()); }
    std::unique_ptr<RemoteDocumentsProxy> newProxy()
    {
        return std::make_unique<RemoteDocumentsProxy>(account());
    }

    QTemporaryDir m_home;
    std::unique_ptr<CatalogueStandIn> m_catalogue;
};

void TestRemoteDocumentsProxy::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    QVERIFY(LoopbackTls::trustAuthority());
}

void TestRemoteDocumentsProxy::init()
{
    // A fresh catalogue per test: a test may put its own answer in place of a route.
    m_catalogue.reset();
    m_catalogue = std::make_unique<CatalogueStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_catalogue->isListening());
    m_catalogue->addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, u"On the Electrodynamics of Moving Bodies"_s },
            { u"DoiField"_s, u"10.1000/XYZ123"_s },
            { u"AuthorsField"_s, QJsonArray { QJsonArray { u"Albert"_s, u"Einstein"_s } } },
            { u"KeywordsField"_s, QJsonArray { u"relativity"_s, u"ether"_s } },
            { u"YearField"_s, 1905 } }));
    QJsonObject pubmed = CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, u"A PubMed Paper"_s }, { u"PmidField"_s, u"12345"_s } });
    pubmed.insert(u"canonicalId"_s, u"cat-2"_s);
    m_catalogue->addEntry(pubmed);
    m_catalogue->addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, u"An arXiv Preprint"_s }, { u"ArxivIdField"_s, u"1234.5678v3"_s } }));
}

void TestRemoteDocumentsProxy::requestGoldens_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("golden");

    const RemoteDocument full = RemoteDocumentFixture::fixture();
    QTest::newRow("create") << Call([full](RemoteDocumentsProxy *p) { p->create(full); })
                            << u"create.txt"_s;
    QTest::newRow("update") << Call([full](RemoteDocumentsProxy *p) { p->update(full); })
                            << u"update.txt"_s;
    QTest::newRow("unlink") << Call([full](RemoteDocumentsProxy *p) { p->unlink(full); })
                            << u"unlink.txt"_s;
    QTest::newRow("get all") << Call([](RemoteDocumentsProxy *p) { p->getAll(); })
                             << u"get-all.txt"_s;
    QTest::newRow("get since, no argument")
        << Call([](RemoteDocumentsProxy *p) { p->getSince(); }) << u"get-since.txt"_s;
    QTest::newRow("get revision") << Call([](RemoteDocumentsProxy *p) {
        p->getRevision(u"r 7&x"_s);
    }) << u"get-revision.txt"_s;
    QTest::newRow("lookup doi") << Call([](RemoteDocumentsProxy *p) {
        p->lookup(u"doi"_s, u"10.1000/a<b>"_s);
    }) << u"lookup-doi.txt"_s;
    QTest::newRow("lookup doi as a map") << Call([](RemoteDocumentsProxy *p) {
        QMultiMap<QString, QString> urns;
        urns.insert(u"doi"_s, u"10.1000/a<b>"_s);
        p->lookup(urns);
    }) << u"lookup-doi.txt"_s;
    QTest::newRow("lookup doi and a refused kind") << Call([](RemoteDocumentsProxy *p) {
        QMultiMap<QString, QString> urns;
        urns.insert(u"pubmed"_s, u"12345"_s);
        urns.insert(u"doi"_s, u"10.1000/a<b>"_s);
        p->lookup(urns);
    }) << u"lookup-doi.txt"_s;
    QTest::newRow("lookup quillery-id, personal")
        << Call([](RemoteDocumentsProxy *p) { p->lookup(u"quillery-id"_s, u"4711:0"_s); })
        << u"lookup-personal.txt"_s;
    QTest::newRow("lookup quillery-id, shared")
        << Call([](RemoteDocumentsProxy *p) { p->lookup(u"quillery-id"_s, u"4711:88"_s); })
        << u"lookup-shared.txt"_s;
    QTest::newRow("lookup quillery-id, two colons")
        << Call([](RemoteDocumentsProxy *p) { p->lookup(u"quillery-id"_s, u"a:b:c"_s); })
        << u"lookup-two-colons.txt"_s;
    QTest::newRow("lookup of a refused kind only")
        << Call([](RemoteDocumentsProxy *p) { p->lookup(u"DOI"_s, u"10.1/x"_s); })
        << u"lookup-refused.txt"_s;
    QTest::newRow("canonical lookup by ids") << Call([](RemoteDocumentsProxy *p) {
        p->canonicalLookup(QStringList { u"cat-1"_s, u"cat & 2"_s });
    }) << u"canonical-ids.txt"_s;
    QTest::newRow("canonical lookup by documents") << Call([full](RemoteDocumentsProxy *p) {
        RemoteDocument plain(titled(u"Plain"_s));
        p->canonicalLookup(Documents { full, plain }, true);
    }) << u"canonical-documents.txt"_s;
    QTest::newRow("search") << Call([](RemoteDocumentsProxy *p) {
        p->search(u"catalogue"_s, titled(u"Moving Bodies"_s), u"search-1"_s);
    }) << u"search.txt"_s;
    QTest::newRow("search without an id") << Call([](RemoteDocumentsProxy *p) {
        p->search(u"catalogue"_s, titled(u"Moving Bodies"_s));
    }) << u"search-no-id.txt"_s;
    QTest::newRow("fetch parameters") << Call([](RemoteDocumentsProxy *p) {
        p->fetchSearchParameters(u"scholar"_s, titled(u"Moving Bodies"_s));
    }) << u"fetch-parameters.txt"_s;
    QTest::newRow("process") << Call([](RemoteDocumentsProxy *p) {
        p->search(u"GoogleScholar"_s, u"https://scholar.example/s?q=a%20b"_s,
            QByteArray("<html>\xc3\xa9\n</html>"));
    }) << u"process.txt"_s;
}

void TestRemoteDocumentsProxy::requestGoldens()
{
    QFETCH(Call, call);
    QFETCH(QString, golden);
    // The answers do not matter here.
    const auto proxy = newProxy();
    call(proxy.get());
    QTRY_VERIFY(!m_catalogue->recordedRequests().isEmpty());
    const QByteArray actual = requestText(m_catalogue->recordedRequests().first());

    QFile file(QFINDTESTDATA(u"data/requests/"_s + golden));
    if (!file.open(QIODevice::ReadOnly) || actual != file.readAll()) {
        // Left beside the test program for a look with diff.
        QFile written(golden + u".actual"_s);
        if (written.open(QIODevice::WriteOnly))
            written.write(actual);
        QFAIL(qPrintable(u"the request differs from %1; see %2"_s.arg(
            golden, QFileInfo(written).absoluteFilePath())));
    }
}

void TestRemoteDocumentsProxy::refusedKindIsLoggedAndLeftOut()
{
    const auto proxy = newProxy();
    QTemporaryDir dir;
    auto *log = static_cast<FileDebugLog *>(applicationDebugLog());
    log->setLogFilePath(dir.filePath(u"app"_s));
    QMultiMap<QString, QString> urns;
    urns.insert(u"pubmed"_s, u"1"_s);
    urns.insert(u"doi"_s, u"10.1000/XYZ123"_s);
    QSignalSpy lookedUp(proxy.get(), qOverload<Documents>(&RemoteDocumentsProxy::lookedUp));
    proxy->lookup(urns);
    log->close();
    const QString written = QString::fromUtf8(
        TestUtils::readFile(FileDebugLog::mostRecentLogPath(dir.filePath(u"app"_s))));
    log->setLogFilePath(u"stderr"_s);
    QCOMPARE(
        written.count(u"RemoteDocumentsProxy::lookup: ASSERT: (allowedNids.contains(urnNid))"_s),
        1);
    QVERIFY(lookedUp.wait(5000));
    QCOMPARE(lookedUp.first().first().value<Documents>().size(), 1);
}

void TestRemoteDocumentsProxy::lookupByIdentifier_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("title");
    const QString doiTitle = u"On the Electrodynamics of Moving Bodies"_s;
    QTest::newRow("doi") << u"doi"_s << u"10.1000/XYZ123"_s << doiTitle;
    QTest::newRow("doi in other letter case") << u"doi"_s << u"10.1000/xyz123"_s << doiTitle;
    QTest::newRow("pmid") << u"pmid"_s << u"12345"_s << u"A PubMed Paper"_s;
    QTest::newRow("pmid with leading zeros") << u"pmid"_s << u"0012345"_s << u"A PubMed Paper"_s;
    QTest::newRow("arxiv") << u"arxiv"_s << u"1234.5678"_s << u"An arXiv Preprint"_s;
    QTest::newRow("arxiv other version")
        << u"arxiv"_s << u"1234.5678v1"_s << u"An arXiv Preprint"_s;
    QTest::newRow("catalogue id") << u"quillery-id"_s << u"cat-2"_s << u"A PubMed Paper"_s;
    QTest::newRow("unknown doi") << u"doi"_s << u"10.9999/none"_s << QString();
    QTest::newRow("identifier with blank, slash and markup")
        << u"doi"_s << u"10.1/a b</m:nss>"_s << QString();
}

void TestRemoteDocumentsProxy::lookupByIdentifier()
{
    QFETCH(QString, kind);
    QFETCH(QString, identifier);
    QFETCH(QString, title);
    const auto proxy = newProxy();
    QSignalSpy lookedUp(proxy.get(), qOverload<Documents>(&RemoteDocumentsProxy::lookedUp));
    QSignalSpy lookedUpWithId(
        proxy.get(), qOverload<int, Documents>(&RemoteDocumentsProxy::lookedUp));
    QSignalSpy failed(proxy.get(), &RemoteDocumentsProxy::lookupFailed);
    proxy->lookup(kind, identifier);
    QVERIFY(lookedUpWithId.wait(5000));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(lookedUp.count(), 1);
    QCOMPARE(lookedUpWithId.first().first().toInt(), proxy->lastRequestId());
    const auto results = lookedUp.first().first().value<Documents>();
    QCOMPARE(results.size(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty()) {
        QVERIFY(results.first().document);
        QCOMPARE(results.first().document->fieldValue<QString>(Document::TitleField), title);
    }
}

void TestRemoteDocumentsProxy::lookupResultCarriesTheCatalogueValues()
{
    const auto proxy = newProxy();
    QSignalSpy lookedUp(proxy.get(), qOverload<Documents>(&RemoteDocumentsProxy::lookedUp));
    proxy->lookup(u"doi"_s, u"10.1000/xyz123"_s);
    QVERIFY(lookedUp.wait(5000));
    const auto results = lookedUp.first().first().value<Documents>();
    QCOMPARE(results.size(), 1);
    const Document::Pointer document = results.first().document;
    QCOMPARE(document->type(), Document::JournalArticle);
    QCOMPARE(document->authors(), (QList<QStringList> { { u"Albert"_s, u"Einstein"_s } }));
    QCOMPARE(document->keywords(), (QStringList { u"relativity"_s, u"ether"_s }));
    QCOMPARE(document->year(), 1905);
    QCOMPARE(document->fieldValue<QString>(Document::DoiField), u"10.1000/XYZ123"_s);
}

void TestRemoteDocumentsProxy::searchAnswersThreeTimesWithItsId()
{
    const auto proxy = newProxy();
    QStringList order;
    connect(proxy.get(), qOverload<Pointers>(&RemoteDocumentsProxy::searched), this,
        [&order](const Pointers &found) { order.append(u"list %1"_s.arg(found.size())); });
    connect(proxy.get(), qOverload<Pointers, QString>(&RemoteDocumentsProxy::searched), this,
        [&order](const Pointers &, const QString &id) { order.append(u"id "_s + id); });
    connect(proxy.get(), qOverload<int, Pointers>(&RemoteDocumentsProxy::searched), this,
        [&order, &proxy](int requestId, const Pointers &) {
            order.append(requestId == proxy->lastRequestId() ? u"request"_s : u"other request"_s);
        });
    proxy->search(u"catalogue"_s, titled(u"a pubmed paper"_s), u"uuid-9"_s);
    QTRY_COMPARE(order, (QStringList { u"list 1"_s, u"id uuid-9"_s, u"request"_s }));

    // A provider that finds nothing still answers, with an empty list.
    m_catalogue->setProviderAnswer(u"empty"_s, CatalogueStandIn::ProviderAnswer::Empty);
    order.clear();
    proxy->search(u"empty"_s, titled(u"a pubmed paper"_s));
    QTRY_COMPARE(order, (QStringList { u"list 0"_s, u"id "_s, u"request"_s }));
}

void TestRemoteDocumentsProxy::clientFetchedSearch()
{
    const auto proxy = newProxy();
    QSignalSpy listOnly(proxy.get(), qOverload<Pointers>(&RemoteDocumentsProxy::searched));
    QSignalSpy withId(proxy.get(), qOverload<Pointers, QString>(&RemoteDocumentsProxy::searched));
    QSignalSpy failed(proxy.get(), &RemoteDocumentsProxy::searchFailed);
    proxy->fetchSearchParameters(u"scholar"_s, titled(u"An arXiv Preprint"_s));
    QVERIFY(listOnly.wait(5000));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(withId.count(), 0);
    const auto found = listOnly.first().first().value<Pointers>();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()->fieldValue<QString>(Document::ArxivIdField), u"1234.5678v3"_s);

    const QList<RecordedRequest> requests = m_catalogue->recordedRequests();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests.at(0).path, u"/api/documents/fetchParameters.xml"_s);
    // The page goes with the headers the service named, none of the account's.
    const RecordedRequest &page = requests.at(1);
    QCOMPARE(page.path, u"/scholar"_s);
    QCOMPARE(page.header("X-Provider"), QByteArray("scholar"));
    QVERIFY(!page.hasHeader("Authorization"));
    QVERIFY(!page.hasHeader("Cookie"));
    QCOMPARE(page.queryItems.size(), 1);
    // Then the page goes back to be read, after its URL and a line feed.
    const RecordedRequest &process = requests.at(2);
    QCOMPARE(process.path, u"/api/documents/process.xml"_s);
    QVERIFY(process.queryItems.contains(qMakePair(u"provider"_s, u"GoogleScholar"_s)));
    QVERIFY(process.body.startsWith(m_catalogue->service().url(u"/scholar?q="_s).toEncoded()));
    QVERIFY(process.body.contains("\n<html><body><h3>An arXiv Preprint</h3>"));
}

void TestRemoteDocumentsProxy::onlyWebPagesAreFetched_data()
{
    QTest::addColumn<QString>("uri");
    QTest::newRow("file") << u"file:///etc/passwd"_s;
    QTest::newRow("qrc") << u"qrc:/loopbackTls/server.key"_s;
    QTest::newRow("data") << u"data:text/html,<h3>x</h3>"_s;
    QTest::newRow("ftp") << u"ftp://127.0.0.1/x"_s;
    QTest::newRow("no uri") << QString();
}

void TestRemoteDocumentsProxy::onlyWebPagesAreFetched()
{
    QFETCH(QString, uri);
    WebServiceStandIn &service = m_catalogue->service();
    service.reply({}, u"/api/documents/fetchParameters.xml"_s,
        XmlApiAnswers::ok(XmlApiAnswers::result(
            "fetchParameters", "documents", "<m:uri>" + XmlApiAnswers::escaped(uri) + "</m:uri>")));
    const auto proxy = newProxy();
    QSignalSpy searched(proxy.get(), qOverload<Pointers>(&RemoteDocumentsProxy::searched));
    QSignalSpy failed(proxy.get(), &RemoteDocumentsProxy::searchFailed);
    proxy->fetchSearchParameters(u"scholar"_s, titled(u"An arXiv Preprint"_s));
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.first().first().value<ApiError>().errorType(), ApiError::INVALIDURI);
    QCOMPARE(searched.count(), 0);
    QCOMPARE(m_catalogue->recordedRequests().size(), 1);
}

void TestRemoteDocumentsProxy::canonicalLookupAgainstTheCatalogue()
{
    const auto proxy = newProxy();
    QSignalSpy found(proxy.get(), &RemoteDocumentsProxy::canonicalLookupSuccess);
    RemoteDocument first(titled(u"A PubMed Paper"_s));
    RemoteDocument second(Document::create(u"{bbbbbbbb-0000-0000-0000-000000000002}"_s));
    second.document->setFieldValue(Document::TitleField, u"Unknown"_s);
    proxy->canonicalLookup(Documents { first, second }, false);
    QVERIFY(found.wait(5000));
    auto result = found.first().first().value<CanonicalLookupResult>();
    QCOMPARE(result.requestId(), proxy->lastRequestId());
    QCOMPARE(result.uuids(), (QStringList { first.document->uuid(), second.document->uuid() }));
    QCOMPARE(result.count(), 2);
    QCOMPARE(result.candidates(0).size(), 1);
    QCOMPARE(result.candidates(0).first().id(), u"cat-2"_s);
    QVERIFY(result.candidates(0).first().metadata());
    QVERIFY(result.candidates(1).isEmpty());
    QVERIFY(result.errors().contains(1));

    proxy->canonicalLookup(QStringList { u"cat-2"_s });
    QVERIFY(found.wait(5000));
    result = found.last().first().value<CanonicalLookupResult>();
    QVERIFY(result.uuids().isEmpty());
    QCOMPARE(result.count(), 1);
    QCOMPARE(result.candidates(0).first().metadata()->pmid(), 12345ull);
}

void TestRemoteDocumentsProxy::libraryRoundTrip()
{
    const auto proxy = newProxy();
    QSignalSpy created(proxy.get(), &RemoteDocumentsProxy::created);
    QSignalSpy updated(proxy.get(), &RemoteDocumentsProxy::updated);
    QSignalSpy unlinked(proxy.get(), &RemoteDocumentsProxy::unlinked);
    QSignalSpy batch(proxy.get(), &RemoteDocumentsProxy::gotBatch);
    QSignalSpy finished(proxy.get(), &RemoteDocumentsProxy::getFinished);

    RemoteDocument fresh(titled(u"New paper \U0001F600"_s));
    fresh.remoteGroupId = 0;
    proxy->create(fresh);
    QVERIFY(created.wait(5000));
    QCOMPARE(created.first().first().value<Documents>().size(), 1);
    RemoteDocument stored = created.first().first().value<Documents>().first();
    QVERIFY(stored.document);
    QCOMPARE(stored.status, RemoteEnums::ObjectCreated);
    QVERIFY(stored.remoteId != 0);
    QCOMPARE(stored.document->fieldValue<QString>(Document::TitleField), u"New paper \U0001F600"_s);

    stored.document->setFieldValue(Document::TitleField, u"Renamed"_s);
    QSignalSpy updateFailed(proxy.get(), &RemoteDocumentsProxy::updateFailed);
    proxy->update(stored);
    QTRY_VERIFY(!updated.isEmpty() || !updateFailed.isEmpty());
    QCOMPARE(updateFailed.size(), 0);
    QCOMPARE(
        updated.first().first().value<Documents>().first().status, RemoteEnums::ObjectModified);

    proxy->getAll();
    QVERIFY(finished.wait(5000));
    QCOMPARE(batch.size(), 1);
    const Documents listed = batch.first().first().value<Documents>();
    QCOMPARE(listed.size(), 1);
    QVERIFY(listed.first().document);
    QCOMPARE(listed.first().remoteId, stored.remoteId);
    QCOMPARE(listed.first().document->fieldValue<QString>(Document::TitleField), u"Renamed"_s);
    QVERIFY(!finished.first().first().toString().isEmpty());

    proxy->unlink(stored);
    QVERIFY(unlinked.wait(5000));
    QCOMPARE(
        unlinked.first().first().value<Documents>().first().status, RemoteEnums::ObjectRemoved);
    QVERIFY(m_catalogue->documents().library().isEmpty());
}

void TestRemoteDocumentsProxy::failuresLeaveAsTheMethodsSignal_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<StandInReply>("reply");
    QTest::addColumn<int>("kind");

    const RemoteDocument document(titled(u"T"_s));
    const StandInReply overQuota
        = XmlApiAnswers::failed(403, { "overquota", u"Full"_s, {}, {}, {}, {} });
    StandInReply cut = XmlApiAnswers::ok(XmlApiAnswers::result("create", "documents",
        "<m:documents>"
            + XmlApiDocumentsStandIn::documentXml(
                CatalogueStandIn::entry(u"JournalArticle"_s, { { u"TitleField"_s, u"T"_s } }), 5)));
    cut.body.chop(40);
    QByteArray noToken = XmlApiAnswers::result("get", "documents", "<m:documents/>");
    QTest::newRow("get, 503") << Call([](RemoteDocumentsProxy *p) { p->getAll(); }) << u"get"_s
                              << QByteArray(SIGNAL(getFailed(ApiError)))
                              << XmlApiAnswers::failed(503, {})
                              << int(ApiError::SERVICEUNAVAILABLE);
    QTest::newRow("get without a revision token")
        << Call([](RemoteDocumentsProxy *p) { p->getSince(3); }) << u"get"_s
        << QByteArray(SIGNAL(getFailed(ApiError))) << XmlApiAnswers::ok(noToken)
        << int(ApiError::CLIENTPARSEFAILED);
    QTest::newRow("create, cut answer")
        << Call([document](RemoteDocumentsProxy *p) { p->create(document); }) << u"create"_s
        << QByteArray(SIGNAL(createFailed(ApiError))) << cut << int(ApiError::CLIENTPARSEFAILED);
    QTest::newRow("update, over quota")
        << Call([document](RemoteDocumentsProxy *p) { p->update(document); }) << u"update"_s
        << QByteArray(SIGNAL(updateFailed(ApiError))) << overQuota << int(ApiError::OVERQUOTA);
    QTest::newRow("unlink, fatal error")
        << Call([document](RemoteDocumentsProxy *p) { p->unlink(document); }) << u"unlink"_s
        << QByteArray(SIGNAL(unlinkFailed(ApiError)))
        << XmlApiAnswers::ok(XmlApiAnswers::fatalError(u"boom"_s)) << int(ApiError::SERVERERROR);
    QTest::newRow("lookup, another root")
        << Call([](RemoteDocumentsProxy *p) { p->lookup(u"doi"_s, u"x"_s); }) << u"lookup"_s
        << QByteArray(SIGNAL(lookupFailed(ApiError)))
        << XmlApiAnswers::ok(XmlApiAnswers::result("search", "documents", "<m:documents/>"))
        << int(ApiError::CLIENTPARSEFAILED);
    QTest::newRow("search") << Call([](RemoteDocumentsProxy *p) {
        p->search(u"x"_s, titled(u"T"_s));
    }) << u"search"_s << QByteArray(SIGNAL(searchFailed(ApiError)))
                            << overQuota << int(ApiError::OVERQUOTA);
    QTest::newRow("fetch parameters")
        << Call([](RemoteDocumentsProxy *p) { p->fetchSearchParameters(u"x"_s, titled(u"T"_s)); })
        << u"fetchParameters"_s << QByteArray(SIGNAL(searchFailed(ApiError))) << overQuota
        << int(ApiError::OVERQUOTA);
    QTest::newRow("process") << Call([](RemoteDocumentsProxy *p) {
        p->search(u"x"_s, u"https://a.example/"_s, "page");
    }) << u"process"_s << QByteArray(SIGNAL(searchFailed(ApiError)))
                             << overQuota << int(ApiError::OVERQUOTA);
    QTest::newRow("canonical lookup, uuid clash")
        << Call([document](
                    RemoteDocumentsProxy *p) { p->canonicalLookup(Documents { document }, false); })
        << u"canonicalLookup"_s << QByteArray(SIGNAL(canonicalLookupFailed(ApiError)))
        << XmlApiAnswers::ok(XmlApiAnswers::errorDocument({ "UUIDCLASH", {}, {}, {}, {}, {} }))
        << int(ApiError::UUIDCLASH);
}

void TestRemoteDocumentsProxy::failuresLeaveAsTheMethodsSignal()
{
    QFETCH(Call, call);
    QFETCH(QString, method);
    QFETCH(QByteArray, signal);
    QFETCH(StandInReply, reply);
    QFETCH(int, kind);

    WebServiceStandIn &service = m_catalogue->service();
    service.reply({}, u"/api/documents/%1.xml"_s.arg(method), reply);
    const auto proxy = newProxy();
    QSignalSpy failed(proxy.get(), signal.constData());
    QSignalSpy anyFailure(proxy.get(), &RemoteDocumentsProxy::searchFailed);
    QSignalSpy lookupFailures(proxy.get(), &RemoteDocumentsProxy::lookupFailed);
    call(proxy.get());
    QVERIFY(failed.wait(5000));
    QTest::qWait(50);
    QCOMPARE(failed.size(), 1);
    const ApiError error = failed.first().first().value<ApiError>();
    QCOMPARE(int(error.errorType()), kind);
    QCOMPARE(error.requestId(), proxy->lastRequestId());
    if (method == u"canonicalLookup"_s)
        QCOMPARE(error.uuidList(), QStringList { u"{aaaaaaaa-0000-0000-0000-000000000001}"_s });
    // Only the method's own failure signal.
    if (!signal.contains("searchFailed"))
        QCOMPARE(anyFailure.size(), 0);
    if (!signal.contains("lookupFailed"))
        QCOMPARE(lookupFailures.size(), 0);
}

void TestRemoteDocumentsProxy::unreachableServiceSaysSo()
{
    // A port nobody listens on.
    quint16 port = 0;
    {
        CatalogueStandIn gone;
        port = gone.port();
    }
    QUrl url(u"https://127.0.0.1"_s);
    url.setPort(port);
    RemoteDocumentsProxy proxy(Account(email, passwordHash, url));
    QSignalSpy failed(&proxy, &RemoteDocumentsProxy::lookupFailed);
    proxy.lookup(u"doi"_s, u"10.1000/XYZ123"_s);
    QVERIFY(failed.wait(10000));
    const ApiError error = failed.first().first().value<ApiError>();
    QVERIFY2(error.errorMessage().text.contains(u"Unable to contact Quillery Web"_s),
        qPrintable(error.errorMessage().text));
}

void TestRemoteDocumentsProxy::providersLoadAndFallBackToTheLastList()
{
    QNetworkAccessManager manager;
    CatalogueStandIn catalogue;
    catalogue.addProvider(u"catalogue"_s, u"The Catalogue"_s, false);
    catalogue.addProvider(u"fetcher"_s, u"Fetcher"_s, true);
    SearchProviderLoader loader(&manager, nullptr);
    QSignalSpy loaded(&loader, &SearchProviderLoader::loaded);
    loader.run(catalogue.url().toString());
    QVERIFY(loaded.wait(5000));
    auto providers = loaded.takeFirst().first().value<QList<SearchProvider>>();
    QCOMPARE(providers.size(), 2);
    QCOMPARE(providers.at(0).id(), u"catalogue"_s);
    QCOMPARE(providers.at(0).name(), u"The Catalogue"_s);
    QVERIFY(!providers.at(0).clientFetch());
    QVERIFY(providers.at(1).clientFetch());

    catalogue.setFailing(true);
    loader.run(catalogue.url().toString());
    QVERIFY(loaded.wait(5000));
    providers = loaded.takeFirst().first().value<QList<SearchProvider>>();
    QCOMPARE(providers.size(), 2);
}

QTEST_GUILESS_MAIN(TestRemoteDocumentsProxy)
#include "tst_RemoteDocumentsProxy.moc"
