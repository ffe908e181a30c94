#include "CatalogueLibrary.h"

#include <common/CatalogueStandIn.h>
#include <common/webservice/LoopbackTls.h>
#include <data/records/CanonicalDocument.h>
#include <data/records/Document.h>
#include <data/records/RemoteDocument.h>
#include <data/store/DataStore.h>
#include <sync/CanonicalDocumentService.h>
#include <sync/DocumentRemoteIdMapper.h>
#include <remote/RemoteDocumentsProxy.h>
#include <shared/Account.h>

#include <QHash>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Source = CanonicalDocumentService::Source;
using Reason = CanonicalDocumentService::Error;

Account testAccount(const QUrl &server)
{
    return Account(u"reader@example.org"_s, Account::hashPassword(u"secret"_s), server);
}

// Records the lookups asked of it and sends nothing; the test answers for the server.
class RecordingLookupProxy final : public RemoteDocumentsProxy
{
public:
    RecordingLookupProxy()
        : RemoteDocumentsProxy(testAccount(QUrl(u"https://127.0.0.1:9"_s)))
    {
    }
    void canonicalLookup(const QList<RemoteDocument> &documents, bool requestMetadata) override
    {
        QStringList uuids;
        for (const RemoteDocument &document : documents) {
            uuids.append(document.document->uuid());
            statuses.append(document.status);
            remoteIds.append(document.remoteId);
        }
        lookups.append(uuids);
        withMetadata = withMetadata || requestMetadata;
    }
    QList<QStringList> lookups;
    QList<RemoteEnums::RemoteStatusType> statuses;
    QList<quint64> remoteIds;
    bool withMetadata = false;
};

// The library's documents by UUID, with the server ids of those the web service knows.
class UuidStore final : public DataStore, public DocumentRemoteIdMapper
{
public:
    void add(const Document::Pointer &document) { m_documents.insert(document->uuid(), document); }
    void setRemoteId(const Document::Pointer &document, quint64 id)
    {
        m_remoteIds.insert(document->uuid(), id);
    }
    quint64 remoteIdFromDocument(Document::Pointer document) const override
    {
        return m_remoteIds.value(document->uuid());
    }
    Document::Pointer documentFromRemoteId(quint64) const override { return {}; }
    bool isDocumentSynced(Document::Pointer document) const override
    {
        return m_remoteIds.contains(document->uuid());
    }
    QList<Group *> groups() const override { return {}; }
    QStringList documentsFromContentHash(const QString &) const override { return {}; }
    Document::Pointer documentFromUuid(const QString &uuid) override
    {
        return m_documents.value(uuid);
    }
    QStringList documentsModifiedSince(const QDateTime &, QFlags<DataStore::QueryFlag>) override
    {
        return {};
    }
    bool fetchDocument(const QString &, Document::Pointer) override { return false; }
    QString key() const override { return u"uuids"_s; }

private:
    QHash<QString, Document::Pointer> m_documents;
    QHash<QString, quint64> m_remoteIds;
};

CanonicalLookupResult answer(
    int requestId, const QStringList &uuids, const QList<QList<CanonicalDocument>> &candidates)
{
    CanonicalLookupResult result(requestId);
    result.setUuids(uuids);
    for (const QList<CanonicalDocument> &list : candidates)
        result.addCandidates(list);
    return result;
}

// Everything the service said, in order, as "result <uuid> <id> <source>" or
// "failed <uuid> <reason> <source>".
struct Answers
{
    explicit Answers(CanonicalDocumentService *service)
    {
        QObject::connect(service, &CanonicalDocumentService::canonicalDocumentSearchResult, service,
            [this](const QString &uuid, const CanonicalDocument &found, Source source) {
                said.append(u"result %1 %2 %3"_s.arg(uuid, found.id()).arg(int(source)));
            });
        QObject::connect(service, &CanonicalDocumentService::canonicalDocumentSearchFailed, service,
            [this](const QString &uuid, Reason reason, Source source) {
                said.append(u"failed %1 %2 %3"_s.arg(uuid).arg(int(reason)).arg(int(source)));
            });
    }
    QStringList said;
};

QString result(const QString &uuid, const QString &id, Source source)
{
    return u"result %1 %2 %3"_s.arg(uuid, id).arg(int(source));
}

QString failed(const QString &uuid, Reason reason, Source source)
{
    return u"failed %1 %2 %3"_s.arg(uuid).arg(int(reason)).arg(int(source));
}

} // namespace

class TestCanonicalDocumentService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void answersAtOnceOrQueues_data();
    void answersAtOnceOrQueues();
    void burstIsLookedUpOneDocumentPerFiring();
    void failedLookupsKeepTheQueueDraining();
    void lookupAnswersFillTheCache();
    void lookupThroughTheCatalogue();
};

void TestCanonicalDocumentService::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    qRegisterMetaType<ApiError>();
    QVERIFY(LoopbackTls::trustAuthority());
}

void TestCanonicalDocumentService::answersAtOnceOrQueues_data()
{
    QTest::addColumn<QString>("remembered"); // "link", "miss" or nothing
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("cache");
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<bool>("store");
    QTest::addColumn<QString>("atOnce"); // what is said before any lookup, "" for nothing
    QTest::addColumn<bool>("looksUp");

    const QString uuid = u"{d-1}"_s;
    QTest::newRow("hidden, even with a link")
        << u"link"_s << true << true << true << true
        << failed(uuid, Reason::HIDDEN, Source::NOSOURCE) << false;
    QTest::newRow("linked") << u"link"_s << false << true << true << true
                            << result(uuid, u"cat-1"_s, Source::CACHE) << false;
    QTest::newRow("remembered miss") << u"miss"_s << false << true << true << true
                                     << failed(uuid, Reason::NOTFOUND, Source::CACHE) << false;
    QTest::newRow("unknown to the cache")
        << QString() << false << true << true << true << QString() << true;
    QTest::newRow("no cache") << u"link"_s << false << false << true << true << QString() << true;
    QTest::newRow("no proxy") << QString() << false << true << false << true
                              << failed(uuid, Reason::UNAVAILABLE, Source::NOSOURCE) << false;
    QTest::newRow("no store") << QString() << false << true << true << false
                              << failed(uuid, Reason::UNAVAILABLE, Source::NOSOURCE) << false;
}

void TestCanonicalDocumentService::answersAtOnceOrQueues()
{
    QFETCH(QString, remembered);
    QFETCH(bool, hidden);
    QFETCH(bool, cache);
    QFETCH(bool, proxy);
    QFETCH(bool, store);
    QFETCH(QString, atOnce);
    QFETCH(bool, looksUp);
    CatalogueLibrary library;
    const Document::Pointer document = library.addDocument(u"{d-1}"_s);
    if (remembered == u"link"_s)
        library.cache.linkDocument(document, CanonicalDocument(u"cat-1"_s));
    else if (remembered == u"miss"_s)
        library.cache.cacheFailedLookup(document);
    if (hidden)
        document->setFieldValue(Document::HideFromQuilleryWebIndexField, true);
    RecordingLookupProxy lookupProxy;
    UuidStore uuids;
    CanonicalDocumentService service;
    service.setCanonicalDocumentCache(cache ? &library.cache : nullptr);
    service.setLookupProxy(proxy ? &lookupProxy : nullptr);
    service.setDataStore(store ? &uuids : nullptr);
    Answers answers(&service);

    service.canonicalDocumentSearch(document);
    QCOMPARE(answers.said, atOnce.isEmpty() ? QStringList() : QStringList { atOnce });
    if (looksUp) {
        QTRY_COMPARE(lookupProxy.lookups, QList<QStringList> { { u"{d-1}"_s } });
        QCOMPARE(lookupProxy.statuses,
            QList<RemoteEnums::RemoteStatusType> { RemoteEnums::ObjectCreated });
        QVERIFY(!lookupProxy.withMetadata);
    } else {
        QTest::qWait(700); // past the coalescing delay: nothing is sent
        QVERIFY(lookupProxy.lookups.isEmpty());
    }
}

void TestCanonicalDocumentService::burstIsLookedUpOneDocumentPerFiring()
{
    CatalogueLibrary library;
    RecordingLookupProxy lookupProxy;
    UuidStore uuids;
    CanonicalDocumentService service;
    service.setCanonicalDocumentCache(&library.cache);
    service.setLookupProxy(&lookupProxy);
    service.setDataStore(&uuids);
    QList<Document::Pointer> documents;
    for (const QString &uuid : { u"{d-1}"_s, u"{d-2}"_s, u"{d-3}"_s })
        documents.append(library.addDocument(uuid));
    uuids.setRemoteId(documents.at(1), 4711);

    for (int i = 0; i < 5; ++i)
        service.canonicalDocumentSearch(documents.at(0));
    service.canonicalDocumentSearch(documents.at(1));
    service.canonicalDocumentSearch(documents.at(2));
    service.canonicalDocumentSearch(documents.at(0));
    QVERIFY(lookupProxy.lookups.isEmpty()); // the burst is collected first

    QTRY_COMPARE(lookupProxy.lookups.size(), 1);
    QCOMPARE(lookupProxy.lookups.first(), QStringList { u"{d-1}"_s });
    // Nobody asks again, and still the others follow, each in a request of its own.
    QTRY_COMPARE_WITH_TIMEOUT(lookupProxy.lookups.size(), 3, 10000);
    QCOMPARE(lookupProxy.lookups,
        (QList<QStringList> { { u"{d-1}"_s }, { u"{d-2}"_s }, { u"{d-3}"_s } }));
    QCOMPARE(lookupProxy.remoteIds, (QList<quint64> { 0, 4711, 0 }));
    QTest::qWait(700);
    QCOMPARE(lookupProxy.lookups.size(), 3);
}

void TestCanonicalDocumentService::failedLookupsKeepTheQueueDraining()
{
    CatalogueLibrary library;
    RecordingLookupProxy lookupProxy;
    UuidStore uuids;
    CanonicalDocumentService service;
    service.setCanonicalDocumentCache(&library.cache);
    service.setLookupProxy(&lookupProxy);
    service.setDataStore(&uuids);
    Answers answers(&service);
    const Document::Pointer first = library.addDocument(u"{d-1}"_s);
    const Document::Pointer second = library.addDocument(u"{d-2}"_s);
    uuids.add(first);
    uuids.add(second);
    service.canonicalDocumentSearch(first);
    service.canonicalDocumentSearch(second);

    // A failure that names no document (the connection broke) still answers the one sent.
    QTRY_COMPARE(lookupProxy.lookups.size(), 1);
    ApiError broken(ApiError::UNKNOWN, u"connection closed"_s);
    broken.setRequestId(lookupProxy.lastRequestId());
    Q_EMIT lookupProxy.canonicalLookupFailed(broken);
    QCOMPARE(answers.said, QStringList { failed(u"{d-1}"_s, Reason::UNAVAILABLE, Source::LOOKUP) });

    QTRY_COMPARE(lookupProxy.lookups.size(), 2);
    Q_EMIT lookupProxy.canonicalLookupSuccess(answer(0, { u"{d-2}"_s }, { {} }));
    QCOMPARE(answers.said.last(), failed(u"{d-2}"_s, Reason::NOTFOUND, Source::LOOKUP));

    // Nothing was cached for the failure: the next request asks again.
    answers.said.clear();
    service.canonicalDocumentSearch(first);
    service.canonicalDocumentSearch(second);
    QCOMPARE(answers.said, QStringList { failed(u"{d-2}"_s, Reason::NOTFOUND, Source::CACHE) });
    QTRY_COMPARE(lookupProxy.lookups.size(), 3);
    QCOMPARE(lookupProxy.lookups.last(), QStringList { u"{d-1}"_s });

    // An answer that leaves a document out leaves it unanswered, not waiting for ever.
    answers.said.clear();
    Q_EMIT lookupProxy.canonicalLookupSuccess(answer(lookupProxy.lastRequestId(), {}, {}));
    QCOMPARE(answers.said, QStringList { failed(u"{d-1}"_s, Reason::UNAVAILABLE, Source::LOOKUP) });
    service.canonicalDocumentSearch(first);
    QTRY_COMPARE(lookupProxy.lookups.size(), 4);
}

void TestCanonicalDocumentService::lookupAnswersFillTheCache()
{
    CatalogueLibrary library;
    RecordingLookupProxy lookupProxy;
    UuidStore uuids;
    CanonicalDocumentService service;
    service.setCanonicalDocumentCache(&library.cache);
    service.setLookupProxy(&lookupProxy);
    service.setDataStore(&uuids);
    Answers answers(&service);
    const Document::Pointer found = library.addDocument(u"{found}"_s);
    const Document::Pointer missing = library.addDocument(u"{missing}"_s);
    uuids.add(found);
    uuids.add(missing);
    library.cache.linkDocument(missing, CanonicalDocument(u"old"_s));
    library.now += 86401; // the old link has expired

    Q_EMIT lookupProxy.canonicalLookupSuccess(
        answer(0, { u"{found}"_s, u"{missing}"_s, u"{gone}"_s },
            { { CanonicalDocument(u"cat-1"_s), CanonicalDocument(u"cat-2"_s) }, {},
                { CanonicalDocument(u"cat-3"_s) } }));
    QCOMPARE(answers.said,
        (QStringList { result(u"{found}"_s, u"cat-1"_s, Source::LOOKUP),
            failed(u"{missing}"_s, Reason::NOTFOUND, Source::LOOKUP),
            result(u"{gone}"_s, u"cat-3"_s, Source::LOOKUP) }));
    QCOMPARE(library.count(u"DocumentCanonicalIds"_s), 1);
    QVERIFY(!library.cache.hasDocument(u"cat-3"_s));

    answers.said.clear();
    library.now += 3599;
    service.canonicalDocumentSearch(found);
    service.canonicalDocumentSearch(missing);
    QCOMPARE(answers.said,
        (QStringList { result(u"{found}"_s, u"cat-1"_s, Source::CACHE),
            failed(u"{missing}"_s, Reason::NOTFOUND, Source::CACHE) }));
}

void TestCanonicalDocumentService::lookupThroughTheCatalogue()
{
    CatalogueStandIn catalogue(LoopbackTls::serverConfiguration());
    QVERIFY(catalogue.isListening());
    QJsonObject entry = CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, u"A Catalogued Paper"_s }, { u"DoiField"_s, u"10.1000/cat"_s } });
    entry.insert(u"canonicalId"_s, u"cat-'1'"_s);
    catalogue.addEntry(entry);
    CatalogueLibrary library;
    RemoteDocumentsProxy lookupProxy(testAccount(catalogue.url()));
    UuidStore uuids;
    CanonicalDocumentService service;
    service.setCanonicalDocumentCache(&library.cache);
    service.setLookupProxy(&lookupProxy);
    service.setDataStore(&uuids);
    QSignalSpy found(&service, &CanonicalDocumentService::canonicalDocumentSearchResult);
    QSignalSpy notFound(&service, &CanonicalDocumentService::canonicalDocumentSearchFailed);
    const Document::Pointer document
        = library.addDocument(u"{aaaaaaaa-0000-0000-0000-000000000001}"_s);
    document->setFieldValue(Document::TitleField, u"A Catalogued Paper"_s);
    document->setFieldValue(Document::DoiField, u"10.1000/cat"_s);
    uuids.add(document);

    service.canonicalDocumentSearch(document);
    QVERIFY(found.wait(5000));
    QCOMPARE(found.first().at(0).toString(), document->uuid());
    QCOMPARE(found.first().at(1).value<CanonicalDocument>().id(), u"cat-'1'"_s);
    QCOMPARE(library.cache.fetchLastKnownCanonicalId(document).value(), u"cat-'1'"_s);

    // The service down: the document is told, and asked about again next time.
    catalogue.setFailing(true);
    library.now += 86401;
    service.canonicalDocumentSearch(document);
    QVERIFY(notFound.wait(5000));
    QCOMPARE(notFound.first().at(1).value<Reason>(), Reason::UNAVAILABLE);
    QCOMPARE(notFound.first().at(2).value<Source>(), Source::LOOKUP);
}

QTEST_GUILESS_MAIN(TestCanonicalDocumentService)
#include "tst_CanonicalDocumentService.moc"
