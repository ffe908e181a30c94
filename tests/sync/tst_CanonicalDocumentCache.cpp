#include "CatalogueLibrary.h"

#include <common/StatementTracer.h>
#include <data/records/CanonicalDocument.h>
#include <data/records/Document.h>
#include <data/sidebar/LibraryGroup.h>
#include <sync/RemoteDataStore.h>
#include <shared/Account.h>

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

CanonicalDocument entry(const QString &id, quint64 lastModified = 7)
{
    CanonicalDocument document(id);
    document.setCatalogUrl(QUrl(u"https://catalogue.example.org/entry/"_s + id));
    document.setDownloadUrl(QUrl(u"https://files.example.org/"_s + id + u".pdf"_s));
    document.setLastModified(lastModified);
    return document;
}

enum class Remembered { Miss, Link };

} // namespace

class TestCanonicalDocumentCache : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void answerExpiresWithItsAge_data();
    void answerExpiresWithItsAge();
    void unsavedDocumentIsNeverStored();
    void catalogueIdsAreBoundValues_data();
    void catalogueIdsAreBoundValues();
    void linksShareOneEntryAndFollowDeletion();
    void entryThatCannotBeStoredLinksNothing();
    void manyDocumentsAnswerAsOneByOne();
    void accountLibraryKeepsItsLinks();
};

void TestCanonicalDocumentCache::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
}

void TestCanonicalDocumentCache::answerExpiresWithItsAge_data()
{
    QTest::addColumn<Remembered>("remembered");
    QTest::addColumn<qint64>("age"); // seconds the clock moves on after remembering
    QTest::addColumn<int>("limit"); // -2: the default limit
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("linkRows"); // left in DocumentCanonicalIds afterwards

    QTest::newRow("miss just within the hour") << Remembered::Miss << 3599ll << -2 << true << 0;
    QTest::newRow("miss of an hour ago asks again")
        << Remembered::Miss << 3600ll << -2 << false << 0;
    QTest::newRow("misses switched off") << Remembered::Miss << 0ll << -1 << false << 0;
    QTest::newRow("link of exactly a day") << Remembered::Link << 86400ll << -2 << true << 1;
    QTest::newRow("link older than a day is deleted")
        << Remembered::Link << 86401ll << -2 << false << 0;
    QTest::newRow("link from the future (clock set back)")
        << Remembered::Link << -10ll << -2 << false << 0;
    QTest::newRow("links switched off") << Remembered::Link << 0ll << -1 << false << 0;
}

void TestCanonicalDocumentCache::answerExpiresWithItsAge()
{
    QFETCH(Remembered, remembered);
    QFETCH(qint64, age);
    QFETCH(int, limit);
    QFETCH(bool, answered);
    QFETCH(int, linkRows);
    CatalogueLibrary library;
    const Document::Pointer document = library.addDocument(u"{d-1}"_s);
    QVERIFY(document);
    if (remembered == Remembered::Miss) {
        library.cache.cacheFailedLookup(document);
        if (limit != -2)
            library.cache.setFailedLookupTimeLimit(limit);
    } else {
        library.cache.linkDocument(document, entry(u"cat-1"_s));
        if (limit != -2)
            library.cache.setSuccessfulLookupTimeLimit(limit);
    }
    library.now = uint(qint64(library.now) + age);

    CanonicalDocument found(u"stale"_s);
    QCOMPARE(library.cache.fetchCanonicalDocument(document, &found), answered);
    QCOMPARE(found.id(), answered && remembered == Remembered::Link ? u"cat-1"_s : QString());
    QCOMPARE(library.count(u"DocumentCanonicalIds"_s), linkRows);
    QCOMPARE(library.errors.failures, 0);
    if (remembered == Remembered::Miss && !answered) {
        // Forgotten, not merely skipped: an hour later it still asks.
        library.now += 10;
        QVERIFY(!library.cache.fetchCanonicalDocument(document, &found));
    }
}

void TestCanonicalDocumentCache::unsavedDocumentIsNeverStored()
{
    CatalogueLibrary library;
    const Document::Pointer unsaved = Document::create(u"{new}"_s);
    library.cache.linkDocument(unsaved, entry(u"cat-1"_s));
    library.cache.cacheFailedLookup(unsaved);
    CanonicalDocument found(u"stale"_s);
    QVERIFY(!library.cache.fetchCanonicalDocument(unsaved, &found));
    QVERIFY(found.id().isEmpty());
    QVERIFY(!library.cache.fetchLastKnownCanonicalId(unsaved).isSet());
    QCOMPARE(library.count(u"CanonicalDocuments"_s), 0);
    QCOMPARE(library.count(u"DocumentCanonicalIds"_s), 0);
}

void TestCanonicalDocumentCache::catalogueIdsAreBoundValues_data()
{
    QTest::addColumn<QString>("catalogId");
    QTest::newRow("plain") << u"0f3c2a"_s;
    QTest::newRow("single quote") << u"o'brien-1969"_s;
    QTest::newRow("statement in an id") << u"x'; DELETE FROM Documents; --"_s;
    QTest::newRow("parameter look-alike") << u":uuid %1 ?"_s;
}

void TestCanonicalDocumentCache::catalogueIdsAreBoundValues()
{
    QFETCH(QString, catalogId);
    CatalogueLibrary library;
    const Document::Pointer document = library.addDocument(u"{d-1}"_s);
    const CanonicalDocument stored = entry(catalogId, Q_UINT64_C(18446744073709551610));

    library.cache.linkDocument(document, stored);
    library.cache.linkDocument(document, stored); // again: updated in place

    QCOMPARE(library.errors.failures, 0);
    QCOMPARE(library.count(u"Documents"_s), 1);
    QCOMPARE(library.count(u"CanonicalDocuments"_s), 1);
    QCOMPARE(library.mapper.canonicalDocumentMapperUuidId(catalogId), 1);
    QVERIFY(library.cache.hasDocument(catalogId));
    QCOMPARE(library.cache.fetchLastKnownCanonicalId(document).value(), catalogId);
    CanonicalDocument found;
    QVERIFY(library.cache.fetchCanonicalDocument(document, &found));
    QCOMPARE(found.id(), catalogId);
    QCOMPARE(found.catalogUrl(), stored.catalogUrl());
    QCOMPARE(found.downloadUrl(), stored.downloadUrl());
    QCOMPARE(found.lastModified(), stored.lastModified());
}

void TestCanonicalDocumentCache::linksShareOneEntryAndFollowDeletion()
{
    CatalogueLibrary library;
    const Document::Pointer first = library.addDocument(u"{d-1}"_s);
    const Document::Pointer second = library.addDocument(u"{d-2}"_s);
    CanonicalDocument withMetadata = entry(u"cat-1"_s);
    withMetadata.setMetadata(Document::create());
    library.cache.linkDocument(first, withMetadata);
    library.cache.linkDocument(second, entry(u"cat-1"_s, 8));
    QCOMPARE(library.count(u"CanonicalDocuments"_s), 1);
    QCOMPARE(library.count(u"DocumentCanonicalIds"_s), 2);

    CanonicalDocument found;
    QVERIFY(library.cache.fetchCanonicalDocument(first, &found));
    QCOMPARE(found.lastModified(), 8u); // the second link updated the shared entry
    QVERIFY(!found.metadata());

    library.setDeletionPending(first);
    QVERIFY(library.cache.hasDocument(u"cat-1"_s));
    library.setDeletionPending(second);
    QVERIFY(!library.cache.hasDocument(u"cat-1"_s));

    // An expired link still names its entry until a fetch removes it.
    library.now += 86401;
    QCOMPARE(library.cache.fetchLastKnownCanonicalId(first).value(), u"cat-1"_s);
    QVERIFY(!library.cache.fetchCanonicalDocument(first, &found));
    QVERIFY(!library.cache.fetchLastKnownCanonicalId(first).isSet());
    QCOMPARE(library.count(u"CanonicalDocuments"_s), 1);
}

void TestCanonicalDocumentCache::entryThatCannotBeStoredLinksNothing()
{
    CatalogueLibrary library;
    QVERIFY(library.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON CanonicalDocuments "
                         "WHEN NEW.uuid = 'refused' BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    const Document::Pointer first = library.addDocument(u"{d-1}"_s);
    const Document::Pointer second = library.addDocument(u"{d-2}"_s);
    library.cache.linkDocument(first, entry(u"cat-1"_s));

    // The failed insert leaves the row id of cat-1 as the last one inserted.
    library.cache.linkDocument(second, entry(u"refused"_s));
    library.cache.linkDocument(first, entry(u"refused"_s));

    QCOMPARE(library.errors.failures, 2);
    QCOMPARE(library.count(u"DocumentCanonicalIds"_s), 0);
    CanonicalDocument found;
    QVERIFY(!library.cache.fetchCanonicalDocument(second, &found));
    QVERIFY(!library.cache.fetchCanonicalDocument(first, &found));
}

// A large folder's links in one query, with the answers the one-by-one look-up gives: old links
// too, documents without a link or unsaved ones left out.
void TestCanonicalDocumentCache::manyDocumentsAnswerAsOneByOne()
{
    CatalogueLibrary library;
    QList<Document::Pointer> documents;
    for (int n = 0; n < 300; ++n) {
        documents.append(library.addDocument(u"{d-%1}"_s.arg(n)));
        if (n % 3 == 0)
            library.cache.linkDocument(documents.last(), entry(u"cat-%1"_s.arg(n % 7)));
    }
    library.now += 86401; // every link has expired; the last known id is still the answer
    const Document::Pointer unsaved = Document::create();
    library.cache.linkDocument(unsaved, entry(u"cat-unsaved"_s));
    documents << unsaved << Document::Pointer();

    const StatementTracer tracer(library.database());
    const QHash<ObjectId, QString> found = library.cache.fetchLastKnownCanonicalIds(documents);
    QCOMPARE(tracer.statements().size(), 1);
    QCOMPARE(found.size(), 100);
    for (const Document::Pointer &document : std::as_const(documents)) {
        if (!document)
            continue;
        const Option<QString> one = library.cache.fetchLastKnownCanonicalId(document);
        QCOMPARE(found.contains(document->id()), one.isSet());
        if (one.isSet())
            QCOMPARE(found.value(document->id()), one.value());
    }
    QVERIFY(library.cache.fetchLastKnownCanonicalIds({}).isEmpty());
    QCOMPARE(library.errors.failures, 0);
}

void TestCanonicalDocumentCache::accountLibraryKeepsItsLinks()
{
    QTemporaryDir directory;
    const QString uuid = u"{aaaaaaaa-0000-0000-0000-00000000000a}"_s;
    {
        RemoteDataStore store(directory.path(), Account(), nullptr, nullptr, nullptr);
        QVERIFY(!store.canonicalDocumentCache()); // not while the library opens
        QSignalSpy opened(&store, &LocalDataStore::opened);
        QVERIFY(opened.wait(60000));
        QVERIFY2(opened.at(0).at(0).toBool(), "the library did not open");
        const Document::Pointer document = Document::create(uuid);
        store.libraryGroup()->addDocuments({ document });
        store.commitAutoTransaction();
        QVERIFY(document->id() != 0);
        QVERIFY(store.canonicalDocumentCache());
        store.canonicalDocumentCache()->linkDocument(document, entry(u"cat-'1'"_s));
    }
    RemoteDataStore store(directory.path(), Account(), nullptr, nullptr, nullptr);
    QSignalSpy opened(&store, &LocalDataStore::opened);
    QVERIFY(opened.wait(60000));
    const Document::Pointer document = store.documentFromUuid(uuid);
    QVERIFY(document);
    CanonicalDocumentCache *cache = store.canonicalDocumentCache();
    CanonicalDocument found;
    QVERIFY(cache->fetchCanonicalDocument(document, &found));
    QCOMPARE(found.catalogUrl(), entry(u"cat-'1'"_s).catalogUrl());
    QVERIFY(cache->hasDocument(u"cat-'1'"_s));
}

QTEST_GUILESS_MAIN(TestCanonicalDocumentCache)
#include "tst_CanonicalDocumentCache.moc"
