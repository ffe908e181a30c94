#include <textExtraction/FullTextCache.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

const QString Key = u"0123456789ABCDEF0123456789abcdef01234567"_s;

QByteArray intBytes(qint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    return QByteArray(buffer, 4);
}

qint32 intAt(const QByteArray &bytes, int position)
{
    return qFromLittleEndian<qint32>(bytes.constData() + position);
}

// Puts a correct checksum on a header changed on purpose, so that the check behind it is
// the one that must refuse the file.
void resealHeader(QByteArray &file)
{
    const int headerLength = intAt(file, 4);
    const QByteArray header = file.mid(8, headerLength);
    const auto crc = qint32(
        crc32(0, reinterpret_cast<const Bytef *>(header.constData()), uInt(header.size())));
    file.replace(0, 4, intBytes(crc));
}

} // namespace

class TestFullTextCache : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void roundTrip_data();
    void roundTrip();
    void fileLayout();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void pageOutsideTheEntry_data();
    void pageOutsideTheEntry();
    void rewriteLeavesOpenEntryOnItsOwnFile();
    void onlyFinishedExtractionIsCached_data();
    void onlyFinishedExtractionIsCached();
    void keyThatIsNoHashIsRefused_data();
    void keyThatIsNoHashIsRefused();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString cachePath() const { return m_dir->filePath(u"full-text"_s); }
    static QByteArray writtenFile(const QVector<QString> &pages);
};

void TestFullTextCache::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QByteArray TestFullTextCache::writtenFile(const QVector<QString> &pages)
{
    // Also used by _data() functions, which run before init().
    QTemporaryDir dir;
    FullTextCache cache(dir.path());
    if (!cache.insert(Key, pages))
        return {};
    QFile file(cache.entryPath(Key));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void TestFullTextCache::roundTrip_data()
{
    QTest::addColumn<QVector<QString>>("pages");
    QTest::newRow("ASCII pages") << QVector<QString> { u"First page."_s, u"Second page."_s };
    QTest::newRow("non-ASCII text")
        << QVector<QString> { u"Élan vital, Straße, 東京"_s, u"emoji 😀 and ü"_s };
    QTest::newRow("empty page between and at the end")
        << QVector<QString> { u"one"_s, QString(), u"three"_s, QString() };
    QTest::newRow("only empty pages") << QVector<QString> { QString(), QString() };
    QTest::newRow("no pages") << QVector<QString> {};
}

void TestFullTextCache::roundTrip()
{
    QFETCH(QVector<QString>, pages);
    FullTextCache cache(cachePath());
    QVERIFY(cache.insert(Key, pages));

    FullTextCache::Entry entry = cache.find(Key);
    QVERIFY2(entry.isValid(), qPrintable(entry.error()));
    QCOMPARE(entry.sha1(), Key.toLower());
    QCOMPARE(entry.pageCount(), pages.size());
    // Empty last pages start at the file's end, which the entry tells but does not refuse.
    const QString error = !pages.isEmpty() && pages.last().isEmpty()
        ? u"Invalid page offset for page %1"_s.arg(pages.size() - 1)
        : QString();
    QCOMPARE(entry.error(), error);
    for (int i = 0; i < pages.size(); ++i) {
        const QString text = entry.pageText(i);
        QVERIFY2(!text.isNull(), qPrintable(entry.error()));
        QCOMPARE(text, pages.at(i));
    }
    // The entry was written whole: no temporary file stays beside it.
    QCOMPARE(QFileInfo(cache.entryPath(Key)).dir().entryList(QDir::Files).size(), 1);
}

void TestFullTextCache::fileLayout()
{
    FullTextCache cache(cachePath());
    QCOMPARE(
        cache.entryPath(Key), cachePath() + u"/01/23456789ABCDEF0123456789abcdef01234567.cache"_s);

    const QByteArray file = writtenFile({ u"aé"_s, u"b"_s });
    QCOMPARE(intAt(file, 4), 12 + 20 + 2 * 4); // header length
    QCOMPARE(intAt(file, 8), 4); // version
    QCOMPARE(intAt(file, 12), 20); // key bytes
    QCOMPARE(file.mid(16, 20), QByteArray::fromHex(Key.toLatin1()));
    QCOMPARE(intAt(file, 36), 2); // pages
    QCOMPARE(intAt(file, 40), 0);
    QCOMPARE(intAt(file, 44), 3); // offsets count bytes: "é" is two
    QCOMPARE(file.mid(48),
        "a\xc3\xa9"
        "b"_ba);
}

void TestFullTextCache::damagedFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");

    const QByteArray good = writtenFile({ u"alpha"_s, u"beta"_s, u"gamma"_s });
    QVERIFY(!good.isEmpty());
    const int headerLength = intAt(good, 4);
    const int pageCountAt = 8 + 8 + 20;
    const int offsetsAt = pageCountAt + 4;

    QTest::newRow("empty file") << QByteArray() << u"Unable to read header length or checksum"_s;
    QTest::newRow("shorter than 8 bytes")
        << good.left(6) << u"Unable to read header length or checksum"_s;
    QTest::newRow("truncated inside the header")
        << good.left(8 + headerLength / 2) << u"Header checksum mismatch"_s;

    QByteArray flipped = good;
    flipped[20] = char(flipped[20] ^ 0x01);
    QTest::newRow("one header byte changed") << flipped << u"Header checksum mismatch"_s;

    QByteArray badCrc = good;
    badCrc[0] = char(badCrc[0] ^ 0x80);
    QTest::newRow("checksum changed") << badCrc << u"Header checksum mismatch"_s;

    QByteArray hugeLength = good;
    hugeLength.replace(4, 4, intBytes(0x7fffffff));
    QTest::newRow("header length beyond the file") << hugeLength << u"Header checksum mismatch"_s;

    QByteArray negativeLength = good;
    negativeLength.replace(4, 4, intBytes(-5));
    QTest::newRow("negative header length") << negativeLength << u"Header checksum mismatch"_s;

    // Texts of the first version still hold letters and accents apart: they are redone.
    QByteArray olderVersion = good;
    olderVersion.replace(8, 4, intBytes(1));
    resealHeader(olderVersion);
    QTest::newRow("first version, checksum right")
        << olderVersion << u"Cache entry version mismatch"_s;
    // Texts of the second version still split small capitals from their first letter.
    QByteArray secondVersion = good;
    secondVersion.replace(8, 4, intBytes(2));
    resealHeader(secondVersion);
    QTest::newRow("second version, checksum right")
        << secondVersion << u"Cache entry version mismatch"_s;
    // Texts of the third version hold the scripts of web pages.
    QByteArray thirdVersion = good;
    thirdVersion.replace(8, 4, intBytes(3));
    resealHeader(thirdVersion);
    QTest::newRow("third version, checksum right")
        << thirdVersion << u"Cache entry version mismatch"_s;
    QByteArray otherVersion = good;
    otherVersion.replace(8, 4, intBytes(5));
    resealHeader(otherVersion);
    QTest::newRow("other version, checksum right")
        << otherVersion << u"Cache entry version mismatch"_s;

    QByteArray foreign = "%PDF-1.4 not a cache file at all, just some other bytes"_ba;
    QTest::newRow("foreign file") << foreign << u"Header checksum mismatch"_s;

    QByteArray morePages = good;
    morePages.replace(pageCountAt, 4, intBytes(4));
    resealHeader(morePages);
    QTest::newRow("page count larger than the header holds")
        << morePages << u"Unable to read page count"_s;

    QByteArray negativeOffset = good;
    negativeOffset.replace(offsetsAt + 4, 4, intBytes(-1));
    resealHeader(negativeOffset);
    QTest::newRow("negative page offset")
        << negativeOffset << u"Unable to read page offset for page 1"_s;

    QByteArray backwards = good;
    backwards.replace(offsetsAt + 8, 4, intBytes(1));
    resealHeader(backwards);
    QTest::newRow("page offsets going backwards")
        << backwards << u"Invalid page offset for page 2"_s;

    QTest::newRow("page text truncated before the last page")
        << good.left(good.size() - 6) << u"Invalid page offset for page 2"_s;
}

void TestFullTextCache::damagedFileIsRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    FullTextCache cache(cachePath());
    QFile file(cache.entryPath(Key));
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();

    FullTextCache::Entry entry = cache.find(Key);
    QVERIFY(!entry.isValid());
    QCOMPARE(entry.pageCount(), 0);
    QCOMPARE(entry.error(), error);
    QVERIFY(entry.pageText(0).isNull());

    // What the indexing task does with a refused entry: extract again and store anew.
    QVERIFY(cache.insert(Key, { u"again"_s }));
    FullTextCache::Entry fresh = cache.find(Key);
    QVERIFY(fresh.isValid());
    QCOMPARE(fresh.pageText(0), u"again"_s);
}

void TestFullTextCache::pageOutsideTheEntry_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("-1") << -1;
    QTest::newRow("page count") << 2;
}

void TestFullTextCache::pageOutsideTheEntry()
{
    QFETCH(int, page);
    FullTextCache cache(cachePath());
    QVERIFY(cache.insert(Key, { u"a"_s, u"b"_s }));
    FullTextCache::Entry entry = cache.find(Key);
    QVERIFY(entry.pageText(page).isNull());
    QCOMPARE(entry.error(), u"Page %1 does not exist in cache file"_s.arg(page));

    FullTextCache::Entry missing = cache.find(u"ffff"_s);
    QVERIFY(!missing.isValid());
    QCOMPARE(missing.error(), u"Cache file does not exist"_s);
}

void TestFullTextCache::rewriteLeavesOpenEntryOnItsOwnFile()
{
    FullTextCache cache(cachePath());
    QVERIFY(cache.insert(Key, { u"old first page"_s, u"old second page"_s }));
    FullTextCache::Entry reading = cache.find(Key);
    QVERIFY(reading.isValid());

    // The new file replaces the old one by a rename: the open entry is never read through a
    // file that is being truncated and written.
    QVERIFY(cache.insert(Key, { u"new"_s }));
    QCOMPARE(reading.pageText(1), u"old second page"_s);
    QCOMPARE(cache.find(Key).pageCount(), 1);
    QVERIFY(cache.remove(Key));
    QVERIFY(!cache.find(Key).isValid());
}

void TestFullTextCache::onlyFinishedExtractionIsCached_data()
{
    QTest::addColumn<int>("pagesRead");
    QTest::addColumn<bool>("canceled");
    QTest::addColumn<bool>("stored");
    QTest::newRow("all pages") << 3 << false << true;
    QTest::newRow("cancelled after the last page was read") << 3 << true << false;
    QTest::newRow("cancelled part-way") << 1 << true << false;
    QTest::newRow("stopped part-way without cancel") << 2 << false << false;
    QTest::newRow("cancelled before the first page") << 0 << true << false;
}

void TestFullTextCache::onlyFinishedExtractionIsCached()
{
    QFETCH(int, pagesRead);
    QFETCH(bool, canceled);
    QFETCH(bool, stored);
    FullTextCache cache(cachePath());
    const QVector<QString> all { u"one"_s, u"two"_s, u"three"_s };
    QCOMPARE(cache.insertExtraction(Key, all.mid(0, pagesRead), int(all.size()), canceled), stored);
    FullTextCache::Entry entry = cache.find(Key);
    QCOMPARE(entry.isValid(), stored);
    if (stored)
        QCOMPARE(entry.pageCount(), 3);

    // An entry stored earlier survives a cancelled run over the same content.
    QVERIFY(cache.insert(Key, all));
    QVERIFY(!cache.insertExtraction(Key, { u"one"_s }, 3, true));
    QCOMPARE(cache.find(Key).pageCount(), 3);
}

void TestFullTextCache::keyThatIsNoHashIsRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("empty") << QString();
    QTest::newRow("parent folder") << u"../../etc/passwd"_s;
    QTest::newRow("separator inside") << u"ab/cdef"_s;
    QTest::newRow("odd length") << u"abc"_s;
}

void TestFullTextCache::keyThatIsNoHashIsRefused()
{
    QFETCH(QString, key);
    FullTextCache cache(cachePath());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Invalid cache key"_s));
    QVERIFY(!cache.insert(key, { u"text"_s }));
    QVERIFY(!cache.find(key).isValid());
    QVERIFY(!QFileInfo::exists(m_dir->filePath(u"etc"_s)));
}

QTEST_GUILESS_MAIN(TestFullTextCache)
#include "tst_FullTextCache.moc"
