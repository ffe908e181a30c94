/*
 * Exercises two caches keyed by file hash. The annotation cache is filled through insert and read
 * through fetch, and the tests push it past its limit to see which entries survive. The status
 * cache is driven through recordStatus and queryStatus, whose results are read from the
 * statusUpdate signal as well as from entry. The test functions build their own cache, so no state
 * passes from one to the next.
 */
#include <localData/EnrichmentStatusCache.h>
#include <localData/EntityAnnotationCache.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString firstHash = u"1111111111111111111111111111111111111111"_s;
const QString secondHash = u"2222222222222222222222222222222222222222"_s;

// Builds an entry whose cost in the cache is set by count, since the number of annotations is what
// these tests measure against the limit. A count of 0 gives an entry with an empty list, which is
// still a result and not a missing one.
EntityAnnotationCache::Entry entryOf(int count)
{
    EntityAnnotationCache::Entry entry;
    for (int i = 0; i < count; ++i)
        entry.annotations.append(QSharedPointer<EntityAnnotation>::create(
            QString(), firstHash, QString(), QDateTime(), Annotation::Linked));
    return entry;
}

} // namespace

class TestEnrichmentCaches : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void annotationCacheCost_data();
    void annotationCacheCost();
    void annotationCacheSharesAndReplaces();
    void recordStatusMovesTypes_data();
    void recordStatusMovesTypes();
    void queryAnnouncesWithoutAdding();
};

void TestEnrichmentCaches::annotationCacheCost_data()
{
    // The rows imply a limit of 100 annotations for the cache as a whole. 40 + 60 just fits, while
    // 60 + 50 = 110 pushes out the entry inserted first. With 10 then 101, the second can never
    // fit, and refusing it must not cost the first its place.
    QTest::addColumn<int>("firstCount");
    QTest::addColumn<int>("secondCount");
    QTest::addColumn<bool>("firstKept");
    QTest::addColumn<bool>("secondKept");
    QTest::newRow("both fit") << 40 << 60 << true << true;
    QTest::newRow("60 then 50 drops the older") << 60 << 50 << false << true;
    QTest::newRow("empty results are kept at no cost") << 0 << 100 << true << true;
    QTest::newRow("above the limit is not stored") << 10 << 101 << true << false;
}

void TestEnrichmentCaches::annotationCacheCost()
{
    QFETCH(int, firstCount);
    QFETCH(int, secondCount);
    EntityAnnotationCache cache;
    cache.insert(firstHash, entryOf(firstCount));
    cache.insert(secondHash, entryOf(secondCount));

    const Option<EntityAnnotationCache::Entry> first = cache.fetch(firstHash);
    const Option<EntityAnnotationCache::Entry> second = cache.fetch(secondHash);
    // Presence is checked before size because a dropped entry has no annotations to count.
    QTEST(first.isSet(), "firstKept");
    QTEST(second.isSet(), "secondKept");
    if (first)
        QCOMPARE(first->annotations.size(), firstCount);
    if (second)
        QCOMPARE(second->annotations.size(), secondCount);
}

void TestEnrichmentCaches::annotationCacheSharesAndReplaces()
{
    EntityAnnotationCache cache;
    const EntityAnnotationCache::Entry entry = entryOf(2);
    cache.insert(firstHash, entry);
    // Compares shared pointers, so this passes only if the cache hands back the same annotation
    // object and not an equal copy.
    QCOMPARE(cache.fetch(firstHash)->annotations.first(), entry.annotations.first());

    // Inserting under a hash already in use replaces the entry: 3 annotations are found, not 2 +
    // 3.
    cache.insert(firstHash, entryOf(3));
    QCOMPARE(cache.fetch(firstHash)->annotations.size(), 3);

    // A too large result for a cached file leaves no stale entry behind.
    cache.insert(firstHash, entryOf(101));
    QVERIFY(!cache.fetch(firstHash));

    // Fetching makes an entry the most recently used, so the other one is dropped first.
    cache.insert(firstHash, entryOf(40));
    cache.insert(secondHash, entryOf(40));
    QVERIFY(cache.fetch(firstHash));
    // The two entries of 40 make 80, and a third makes 120, so one has to go. By insertion order
    // that would be firstHash, but the fetch just before moved it ahead of secondHash.
    cache.insert(u"3333333333333333333333333333333333333333"_s, entryOf(40));
    QVERIFY(cache.fetch(firstHash));
    QVERIFY(!cache.fetch(secondHash));
}

void TestEnrichmentCaches::recordStatusMovesTypes_data()
{
    // The last two columns are the expected bit sets of types after the change. Bookmarks is
    // recorded as available beforehand and must stay in the available set in all rows, whatever
    // happens to Entities.
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("notAvailable");
    using C = EnrichmentStatusCache;
    QTest::newRow("not available to available")
        << int(C::NotAvailable) << int(C::Available) << int(C::Entities | C::Bookmarks) << 0;
    QTest::newRow("available to not available")
        << int(C::Available) << int(C::NotAvailable) << int(C::Bookmarks) << int(C::Entities);
    QTest::newRow("unknown clears both sets")
        << int(C::NotAvailable) << int(C::Unknown) << int(C::Bookmarks) << 0;
}

void TestEnrichmentCaches::recordStatusMovesTypes()
{
    QFETCH(int, before);
    QFETCH(int, after);
    EnrichmentStatusCache cache;
    cache.recordStatus(
        firstHash, EnrichmentStatusCache::Bookmarks, EnrichmentStatusCache::Available);
    cache.recordStatus(
        firstHash, EnrichmentStatusCache::Entities, EnrichmentStatusCache::Status(before));
    // The spy starts after the setup calls, so the count of 2 below covers just the two repeated
    // changes to Entities.
    QSignalSpy updates(&cache, &EnrichmentStatusCache::statusUpdate);
    cache.recordStatus(
        firstHash, EnrichmentStatusCache::Entities, EnrichmentStatusCache::Status(after));
    // Announced also when the status stays as it was.
    cache.recordStatus(
        firstHash, EnrichmentStatusCache::Entities, EnrichmentStatusCache::Status(after));

    QCOMPARE(updates.count(), 2);
    QCOMPARE(updates.last().at(0).toString(), firstHash);
    const auto entry = updates.last().at(1).value<EnrichmentStatusCache::Entry>();
    QTEST(int(entry.available()), "available");
    QTEST(int(entry.notAvailable()), "notAvailable");
    QCOMPARE(int(entry.status(EnrichmentStatusCache::Entities)), after);
    QCOMPARE(entry.status(EnrichmentStatusCache::Bookmarks), EnrichmentStatusCache::Available);
    // Contents was never recorded, and a type in neither set reads as Unknown.
    QCOMPARE(entry.status(EnrichmentStatusCache::Contents), EnrichmentStatusCache::Unknown);
}

void TestEnrichmentCaches::queryAnnouncesWithoutAdding()
{
    EnrichmentStatusCache cache;
    cache.recordStatus(
        firstHash, EnrichmentStatusCache::Contents, EnrichmentStatusCache::Available);
    QSignalSpy updates(&cache, &EnrichmentStatusCache::statusUpdate);
    // Asking about a hash with no record still sends an update, so a listener gets an answer in
    // both cases. The order of the two queries fixes which signal is read at index 0 and which at
    // index 1.
    cache.queryStatus(secondHash);
    cache.queryStatus(firstHash);

    QCOMPARE(updates.count(), 2);
    const auto unknown = updates.at(0).at(1).value<EnrichmentStatusCache::Entry>();
    QCOMPARE(updates.at(0).at(0).toString(), secondHash);
    for (const auto type : { EnrichmentStatusCache::Bookmarks, EnrichmentStatusCache::Contents,
             EnrichmentStatusCache::Entities })
        QCOMPARE(unknown.status(type), EnrichmentStatusCache::Unknown);
    const auto known = updates.at(1).at(1).value<EnrichmentStatusCache::Entry>();
    QCOMPARE(known.status(EnrichmentStatusCache::Contents), EnrichmentStatusCache::Available);
    // Both sets are still empty for the hash that was merely asked about, so the query recorded no
    // status for it.
    QCOMPARE(int(cache.entry(secondHash).available() | cache.entry(secondHash).notAvailable()), 0);
}

QTEST_GUILESS_MAIN(TestEnrichmentCaches)
#include "tst_EnrichmentCaches.moc"
