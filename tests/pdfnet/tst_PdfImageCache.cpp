/*
 * Checks the image cache on its own: images are inserted, fetched, pinned and evicted directly,
 * and the byte count and the cached page numbers are compared afterwards. The helpers build
 * requests that differ by page and white images of a known byte size, so that limits can be
 * written as multiples of 40000. A test function builds its own cache, so no test depends on
 * another. The last test covers the ordered set, where adding an item again moves it.
 */
#include <pdfnet/PdfImageCache.h>

#include <QTest>

namespace {

PdfRenderRequest request(int page, double zoom = 1)
{
    PdfRenderRequest r;
    r.pageNumber = page;
    r.zoom = zoom;
    return r;
}

// 100 x 100 pixels of 4 bytes: 40000 bytes.
PdfImageCache::CacheImage image(int side = 100)
{
    // A row of 32-bit pixels needs no padding, so the image takes side * side * 4 bytes; image(50)
    // takes 10000.
    QImage pixels(side, side, QImage::Format_ARGB32);
    pixels.fill(Qt::white);
    return { QPixmap(), pixels };
}

QList<int> cachedPages(const PdfImageCache &cache)
{
    QList<int> pages;
    for (const PdfRenderRequest &r : cache.cacheKeys())
        pages.append(r.pageNumber);
    // Sorted, the pages can be compared with a literal list whatever order the keys come in. A
    // page cached at two zooms would appear twice.
    std::sort(pages.begin(), pages.end());
    return pages;
}

} // namespace

class TestPdfImageCache : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void leastRecentlyUsedGoesFirst();
    void pinnedImagesStay();
    void oversizedImageIsStored();
    void replacingKeepsTheCount();
    void evictAndClear();
    void hasRoomFor_data();
    void hasRoomFor();
    void loweringTheLimitEvicts();
    void orderedSetKeepsItsOrder();
};

void TestPdfImageCache::leastRecentlyUsedGoesFirst()
{
    PdfImageCache cache;
    cache.setMaxCachedDataSize(3 * 40000);
    cache.insert(request(1), image());
    cache.insert(request(2), image());
    cache.insert(request(3), image());
    // The fetch makes page 1 the most recently used, so page 2 is the oldest when page 4 brings
    // the total to 160000 of 120000 bytes. Without the fetch, page 1 would go.
    QVERIFY(!cache.fetch(request(1)).isNull());
    cache.insert(request(4), image());
    QCOMPARE(cachedPages(cache), (QList<int> { 1, 3, 4 }));
    QCOMPARE(cache.currentDataSize(), 3 * 40000);
    QVERIFY(cache.fetch(request(2)).isNull());
}

void TestPdfImageCache::pinnedImagesStay()
{
    PdfImageCache cache;
    cache.setMaxCachedDataSize(2 * 40000);
    cache.insert(request(1), image());
    cache.insert(request(2), image());
    cache.pin(request(1));
    cache.pin(request(2));
    cache.insert(request(3), image());
    // Three images take 120000 bytes against a limit of 80000: pins win over the limit, and the
    // image just inserted stays although it has no pin.
    QCOMPARE(cachedPages(cache), (QList<int> { 1, 2, 3 }));
    QVERIFY(cache.currentDataSize() > cache.maxCachedDataSize());
    cache.unpin(request(1));
    cache.insert(request(4), image());
    // Page 1 was the only one left to evict; page 3 was not pinned either and goes too.
    QCOMPARE(cachedPages(cache), (QList<int> { 2, 4 }));
}

void TestPdfImageCache::oversizedImageIsStored()
{
    PdfImageCache cache;
    cache.setMaxCachedDataSize(1000);
    cache.insert(request(1), image());
    QVERIFY(cache.contains(request(1)));
    QCOMPARE(cache.currentDataSize(), 40000);
}

void TestPdfImageCache::replacingKeepsTheCount()
{
    PdfImageCache cache;
    cache.insert(request(1), image());
    cache.insert(request(2), image());
    // The request equals the first one, so the old 40000 bytes must come off before the new 10000
    // are added; otherwise the count would be 90000.
    cache.insert(request(1), image(50));
    QCOMPARE(cache.currentDataSize(), 40000 + 10000);
    cache.setMaxCachedDataSize(40000);
    // Page 1 moved to the front: page 2 is the least recently used.
    QCOMPARE(cachedPages(cache), QList<int> { 1 });
}

void TestPdfImageCache::evictAndClear()
{
    PdfImageCache cache;
    cache.insert(request(1), image());
    cache.pin(request(1));
    // Page 2 was never cached, so evicting it changes nothing. Evicting page 1 by name works
    // despite its pin, which holds only against the limit.
    cache.evict(request(2));
    QCOMPARE(cache.currentDataSize(), 40000);
    cache.evict(request(1));
    QCOMPARE(cache.currentDataSize(), 0);
    cache.insert(request(1), image());
    cache.clear();
    QCOMPARE(cache.currentDataSize(), 0);
    QVERIFY(cache.cacheKeys().isEmpty());
    QVERIFY(!cache.isPinned(request(1)));
}

void TestPdfImageCache::hasRoomFor_data()
{
    QTest::addColumn<QList<int>>("pinned");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("room");
    // Limit 100000; pages 1 and 2 cached with 40000 bytes each; page 5 pinned but not cached.
    QTest::newRow("nothing pinned: the limit") << QList<int> {} << 100000 << true;
    QTest::newRow("nothing pinned: above the limit") << QList<int> {} << 100001 << false;
    QTest::newRow("beside one pinned image") << QList<int> { 1 } << 60000 << true;
    QTest::newRow("not beside two") << QList<int> { 1, 2 } << 30000 << false;
    QTest::newRow("a pinned request without image counts nothing")
        << QList<int> { 1, 5 } << 60000 << true;
}

void TestPdfImageCache::hasRoomFor()
{
    QFETCH(QList<int>, pinned);
    QFETCH(int, bytes);
    QFETCH(bool, room);
    PdfImageCache cache;
    cache.setMaxCachedDataSize(100000);
    cache.insert(request(1), image());
    cache.insert(request(2), image());
    for (int page : pinned)
        cache.pin(request(page));
    // Only images both pinned and cached reduce the room: with page 1 pinned, 100000 - 40000 =
    // 60000 bytes fit; with pages 1 and 2 pinned, 20000. Unpinned images can be evicted and count
    // as free.
    QCOMPARE(cache.hasRoomFor(bytes), room);
}

void TestPdfImageCache::loweringTheLimitEvicts()
{
    PdfImageCache cache;
    for (int page = 1; page <= 4; ++page)
        cache.insert(request(page), image());
    cache.pin(request(1));
    // The new limit takes effect at once, without waiting for the next insert.
    cache.setMaxCachedDataSize(0);
    QCOMPARE(cachedPages(cache), QList<int> { 1 });
}

void TestPdfImageCache::orderedSetKeepsItsOrder()
{
    OrderedSet<QString> set;
    const auto items = [&set] { return QStringList(set.begin(), set.end()); };
    set.prepend(QStringLiteral("A"));
    set.prepend(QStringLiteral("B"));
    set.prepend(QStringLiteral("C"));
    QCOMPARE(
        items(), (QStringList { QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A") }));
    // A is in the set already: it moves to the front and is not listed twice.
    set.prepend(QStringLiteral("A"));
    QCOMPARE(
        items(), (QStringList { QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B") }));
    set.append(QStringLiteral("C"));
    QCOMPARE(
        items(), (QStringList { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }));
    set.remove(QStringLiteral("X"));
    QCOMPARE(QStringList(set.rbegin(), set.rend()),
        (QStringList { QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A") }));
}

QTEST_GUILESS_MAIN(TestPdfImageCache)
#include "tst_PdfImageCache.moc"
