/*
 * Checks that a cache keyed by uuid gives back a document's fields as they stood at the last
 * update, whatever happened to the source since. A document is filled, passed to update() and read
 * back through fetch() into a second one, so the two can be compared. The last test does the same
 * from several threads on one shared cache.
 */
#include <data/records/Document.h>
#include <data/store/DocumentCache.h>

#include <QAtomicInt>
#include <QTest>
#include <QtConcurrent>

#include <numeric>

using namespace Qt::StringLiterals;

class TestDocumentCache : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void keepsACopyByUuid();
    void laterUpdateReplacesTheWholeTable();
    void servesSeveralThreads();
};

void TestDocumentCache::initTestCase()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
}

void TestDocumentCache::keepsACopyByUuid()
{
    DocumentCache cache;
    const Document::Pointer original = Document::create();
    original->setFieldValue(Document::TitleField, u"Cached"_s);
    cache.update(original->uuid(), original);
    original->setFieldValue(Document::TitleField, u"Changed later"_s);

    const Document::Pointer fetched = Document::create();
    QVERIFY(cache.fetch(original->uuid(), fetched));
    QCOMPARE(fetched->uuid(), original->uuid());
    QCOMPARE(fetched->fieldValue<QString>(Document::TitleField), u"Cached"_s);

    cache.remove(original->uuid());
    // The target still holds the title from the fetch above, so this also shows that a miss
    // empties the fields.
    QVERIFY(!cache.fetch(original->uuid(), fetched));
    QVERIFY(fetched->fields().isEmpty());
}

void TestDocumentCache::laterUpdateReplacesTheWholeTable()
{
    DocumentCache cache;
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Title"_s);
    document->setFieldValue(Document::NoteField, u"Note"_s);
    cache.update(document->uuid(), document);
    // The second update carries no note. Were it merged into the first entry, the old "Note" would
    // come back.
    document->setFieldValue(Document::NoteField, QString());
    cache.update(document->uuid(), document);

    const Document::Pointer fetched = Document::create();
    QVERIFY(cache.fetch(document->uuid(), fetched));
    QVERIFY(!fetched->fields().contains(Document::NoteField));
    cache.remove(u"not cached"_s);
    QVERIFY(cache.fetch(document->uuid(), fetched));
}

void TestDocumentCache::servesSeveralThreads()
{
    DocumentCache cache;
    QList<int> numbers(200);
    std::iota(numbers.begin(), numbers.end(), 1);
    QAtomicInt mismatches;
    QtConcurrent::blockingMap(numbers, [&cache, &mismatches](int number) {
        // The 200 numbers share ten uuids: 7, 17 and so on up to 197 all write to "uuid-7".
        const Document::Pointer document = Document::create(u"uuid-%1"_s.arg(number % 10));
        document->setFieldValue(Document::YearField, number);
        cache.update(document->uuid(), document);
        const Document::Pointer reader = Document::create();
        // Another thread may replace or remove the entry between update and fetch, so a miss is
        // fine and the year may differ. The last digit must agree: for number 7 a year of 17
        // passes, 18 counts as a mismatch.
        if (cache.fetch(document->uuid(), reader) && reader->year() % 10 != number % 10)
            mismatches.ref();
        if (number % 3 == 0)
            cache.remove(document->uuid());
    });
    QCOMPARE(mismatches.loadRelaxed(), 0);
}

QTEST_GUILESS_MAIN(TestDocumentCache)
#include "tst_DocumentCache.moc"
