/*
 * Runs RemoteDocumentsProxy and SearchProviderLoader against CatalogueStandIn, a server the tests
 * fill with entries and can switch to failing. Answers to lookup, search and run come later as
 * signals, which each test awaits with a QSignalSpy for up to five seconds. The lookup and search
 * tests share one catalogue and one network manager, so a test that makes the catalogue fail has
 * to switch it back. The provider test uses a catalogue of its own.
 */
#include <common/CatalogueStandIn.h>
#include <xmlapi/RemoteDocumentsProxy.h>
#include <xmlapi/SearchProviderLoader.h>

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRemoteDocumentsProxy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void lookupByIdentifier_data();
    void lookupByIdentifier();
    void lookupResultCarriesTheCatalogueValues();
    void failedLookupIsReported();
    void searchFindsByTitle();
    void providersLoadAndFallBackToTheLastList();

private:
    RemoteDocumentsProxy *newProxy();

    CatalogueStandIn m_catalogue;
    QNetworkAccessManager m_manager;
};

void TestRemoteDocumentsProxy::initTestCase()
{
    // From here on QStandardPaths names test locations, so that what is read or written there
    // stays apart from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    qRegisterMetaType<QList<RemoteDocument>>();
    qRegisterMetaType<ApiError>();
    QVERIFY(m_catalogue.isListening());
    m_catalogue.addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, u"On the Electrodynamics of Moving Bodies"_s },
            { u"DoiField"_s, u"10.1000/XYZ123"_s },
            { u"AuthorsField"_s, QJsonArray { QJsonArray { u"Albert"_s, u"Einstein"_s } } },
            { u"KeywordsField"_s, QJsonArray { u"relativity"_s, u"ether"_s } },
            { u"YearField"_s, 1905 } }));
    m_catalogue.addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, u"A PubMed Paper"_s }, { u"PmidField"_s, u"12345"_s } }));
    // Stored as version 3; the lookup rows ask without a version and with v1 and must still find
    // it.
    m_catalogue.addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, u"An arXiv Preprint"_s }, { u"ArxivIdField"_s, u"1234.5678v3"_s } }));
}

RemoteDocumentsProxy *TestRemoteDocumentsProxy::newProxy()
{
    // The test object is the parent, so the proxy is freed even if a failed check leaves a test
    // before its deleteLater. The service address must be set before the first request.
    auto *proxy = new RemoteDocumentsProxy(Account(), &m_manager, this);
    proxy->setServiceUrl(m_catalogue.url());
    return proxy;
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
    // "0012345" has to find the entry stored as "12345", so a plain comparison of the two texts
    // wouldn't do.
    QTest::newRow("pmid with leading zeros") << u"pmid"_s << u"0012345"_s << u"A PubMed Paper"_s;
    QTest::newRow("arxiv") << u"arxiv"_s << u"1234.5678"_s << u"An arXiv Preprint"_s;
    QTest::newRow("arxiv other version") << u"arxiv"_s << u"1234.5678v1"_s
                                         << u"An arXiv Preprint"_s;
    QTest::newRow("unknown doi") << u"doi"_s << u"10.9999/none"_s << QString();
    // The blank and the slash must survive the trip in the request; the expected answer is an
    // empty list, not a failure.
    QTest::newRow("identifier with blank and slash") << u"doi"_s << u"10.1/a b"_s << QString();
}

void TestRemoteDocumentsProxy::lookupByIdentifier()
{
    QFETCH(QString, kind);
    QFETCH(QString, identifier);
    QFETCH(QString, title);
    RemoteDocumentsProxy *proxy = newProxy();
    QSignalSpy lookedUp(proxy, &RemoteDocumentsProxy::lookedUp);
    QSignalSpy failed(proxy, &RemoteDocumentsProxy::lookupFailed);
    proxy->lookup(kind, identifier);
    QVERIFY(lookedUp.wait(5000));
    // An unknown identifier is a normal answer: lookedUp comes with an empty list and lookupFailed
    // stays silent.
    QCOMPARE(failed.count(), 0);
    const auto results = lookedUp.first().first().value<QList<RemoteDocument>>();
    QCOMPARE(results.size(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty()) {
        QVERIFY(results.first().document);
        QCOMPARE(results.first().document->fieldValue<QString>(Document::TitleField), title);
    }
    proxy->deleteLater();
}

void TestRemoteDocumentsProxy::lookupResultCarriesTheCatalogueValues()
{
    RemoteDocumentsProxy *proxy = newProxy();
    QSignalSpy lookedUp(proxy, &RemoteDocumentsProxy::lookedUp);
    proxy->lookup(u"doi"_s, u"10.1000/xyz123"_s);
    QVERIFY(lookedUp.wait(5000));
    const auto results = lookedUp.first().first().value<QList<RemoteDocument>>();
    QCOMPARE(results.size(), 1);
    const Document::Pointer document = results.first().document;
    QCOMPARE(document->type(), Document::JournalArticle);
    QCOMPARE(document->authors(), (QList<QStringList> { { u"Albert"_s, u"Einstein"_s } }));
    QCOMPARE(document->keywords(), (QStringList { u"relativity"_s, u"ether"_s }));
    QCOMPARE(document->year(), 1905);
    // The lookup used small letters, yet the result has the catalogue's own spelling: the value
    // comes from the entry, not from the query.
    QCOMPARE(document->fieldValue<QString>(Document::DoiField), u"10.1000/XYZ123"_s);
    proxy->deleteLater();
}

void TestRemoteDocumentsProxy::failedLookupIsReported()
{
    RemoteDocumentsProxy *proxy = newProxy();
    QSignalSpy lookedUp(proxy, &RemoteDocumentsProxy::lookedUp);
    QSignalSpy failed(proxy, &RemoteDocumentsProxy::lookupFailed);
    m_catalogue.setFailing(true);
    proxy->lookup(u"doi"_s, u"10.1000/xyz123"_s);
    // The outcome is kept in a variable and failing is switched off before the check, because
    // QVERIFY returns from the function when it fails and would leave the shared catalogue failing
    // for the tests that follow.
    const bool answered = failed.wait(5000);
    m_catalogue.setFailing(false);
    QVERIFY(answered);
    QCOMPARE(lookedUp.count(), 0);
    QVERIFY(!failed.first().first().value<ApiError>().debugMessage().isEmpty());
    proxy->deleteLater();
}

void TestRemoteDocumentsProxy::searchFindsByTitle()
{
    RemoteDocumentsProxy *proxy = newProxy();
    QSignalSpy searched(proxy, &RemoteDocumentsProxy::searched);
    const Document::Pointer document = Document::create();
    // The query is itself a document; its title differs from the entry's in letter case only.
    document->setFieldValue(Document::TitleField, u"a pubmed paper"_s);
    proxy->search(u"catalogue"_s, document, QString());
    QVERIFY(searched.wait(5000));
    const auto results = searched.first().first().value<QList<Document::Pointer>>();
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first()->pmid(), quint64(12345));
    QVERIFY(m_catalogue.requests().last().contains(u"provider=catalogue"_s));
    proxy->deleteLater();
}

void TestRemoteDocumentsProxy::providersLoadAndFallBackToTheLastList()
{
    CatalogueStandIn catalogue;
    catalogue.addProvider(u"catalogue"_s, u"The Catalogue"_s, false);
    catalogue.addProvider(u"fetcher"_s, u"Fetcher"_s, true);
    SearchProviderLoader loader;
    QSignalSpy loaded(&loader, &SearchProviderLoader::loaded);
    loader.run(catalogue.url().toString());
    QVERIFY(loaded.wait(5000));
    // takeFirst empties the spy, so the second read below gets the second answer and not the first
    // again.
    auto providers = loaded.takeFirst().first().value<QList<SearchProvider>>();
    QCOMPARE(providers.size(), 2);
    QCOMPARE(providers.at(0).id(), u"catalogue"_s);
    QCOMPARE(providers.at(0).name(), u"The Catalogue"_s);
    QVERIFY(!providers.at(0).clientFetch());
    QVERIFY(providers.at(1).clientFetch());

    // With the server failing, loaded is still emitted and carries as many providers as the run
    // before, so a receiver isn't left without a list.
    catalogue.setFailing(true);
    loader.run(catalogue.url().toString());
    QVERIFY(loaded.wait(5000));
    providers = loaded.takeFirst().first().value<QList<SearchProvider>>();
    QCOMPARE(providers.size(), 2);
}

// No widgets are used, so a QCoreApplication is enough; it is still needed for the network replies
// to be delivered while the spies wait.
QTEST_GUILESS_MAIN(TestRemoteDocumentsProxy)
#include "tst_RemoteDocumentsProxy.moc"
