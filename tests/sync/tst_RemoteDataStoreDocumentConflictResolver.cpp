/*
 * Checks that document conflicts recorded in a local database can be listed, fetched and resolved,
 * and that the outcome survives reopening the store. Before each test a temporary folder gets a
 * fresh store with two documents, and a mapper on the store's database writes base and conflict
 * values for them directly, so no server takes part. The tests then build a resolver on that same
 * store and mapper and compare what it reports with what the mapper and the store hold. Mapper,
 * store and folder depend on one another in that order, and are taken down in that order.
 */
#include <LibraryTestSupport.h>
#include <data/store/MergeDataMapper.h>
#include <sync/RemoteDataStore.h>
#include <sync/RemoteDataStoreDocumentConflictResolver.h>

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using FieldValues = DocumentConflictResolver::FieldValues;

// Puts field pairs in a fixed order so that lists can be compared element by element. The argument
// is a copy, so the caller's list keeps its order. Expected lists must follow the numeric order of
// the field enum: title, publisher, year.
FieldValues sortedByField(FieldValues values)
{
    std::sort(values.begin(), values.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    return values;
}

} // namespace

class TestRemoteDataStoreDocumentConflictResolver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void listsAndFetchesConflicts();
    void resolvingKeepsTheChosenValues_data();
    void resolvingKeepsTheChosenValues();

private:
    void openStore();

    // Declared so that implicit destruction, which runs in reverse, also drops the mapper first
    // and the folder last.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<RemoteDataStore> m_store;
    std::unique_ptr<MergeDataMapper> m_mapper;
    int m_twoConflicts = 0;
    int m_oneConflict = 0;
};

void TestRemoteDataStoreDocumentConflictResolver::initTestCase()
{
    registerLibraryTypes();
}

// Serves both for the first opening and for reopening the same folder. A failed check here returns
// only from this function, not from the caller.
void TestRemoteDataStoreDocumentConflictResolver::openStore()
{
    // The mapper holds the store's database and pointer, so it goes first. The old store is then
    // gone before a new one opens the same folder.
    m_mapper.reset();
    m_store.reset();
    m_store
        = std::make_unique<RemoteDataStore>(m_folder->path(), Account(), nullptr, nullptr, nullptr);
    // The spy is attached after construction, so this relies on the signal arriving later, while
    // wait() runs the event loop.
    QSignalSpy opened(m_store.get(), &LocalDataStore::opened);
    QVERIFY(opened.wait(60000));
    QVERIFY(m_store->isOpen());
    m_mapper = std::make_unique<MergeDataMapper>(m_store->database(), m_store.get());
}

// Two documents changed here and on the server: the first in its title and year, the second
// in its volume.
void TestRemoteDataStoreDocumentConflictResolver::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    openStore();
    const Document::Pointer first = Document::create();
    first->setFieldValue(Document::TitleField, u"Local title"_s);
    first->setFieldValue(Document::YearField, 2001);
    first->setFieldValue(Document::PublisherField, u"Press"_s);
    const Document::Pointer second = Document::create();
    second->setFieldValue(Document::TitleField, u"Second"_s);
    second->setFieldValue(Document::VolumeField, u"2"_s);
    m_store->addDocument(first);
    m_store->addDocument(second);
    m_twoConflicts = m_store->idFromDocument(first);
    m_oneConflict = m_store->idFromDocument(second);
    QVERIFY(m_twoConflicts > 0 && m_oneConflict > 0);

    // Title and year differ in all three versions: for the year, base 2000, local 2001 and web
    // 2002. The publisher has a base value but no conflict value, which makes it a purely local
    // change.
    m_mapper->recordBaseValue(m_twoConflicts, Document::TitleField, u"Old title"_s);
    m_mapper->recordBaseValue(m_twoConflicts, Document::YearField, 2000);
    m_mapper->recordBaseValue(m_twoConflicts, Document::PublisherField, u"Old press"_s);
    m_mapper->recordConflictValue(m_twoConflicts, Document::TitleField, u"Web title"_s);
    m_mapper->recordConflictValue(m_twoConflicts, Document::YearField, 2002);
    m_mapper->recordBaseValue(m_oneConflict, Document::VolumeField, u"1"_s);
    m_mapper->recordConflictValue(m_oneConflict, Document::VolumeField, u"3"_s);
}

// Runs after each test and data row. The folder goes last because QTemporaryDir deletes its
// directory on destruction, and the store should have let go of its files by then.
void TestRemoteDataStoreDocumentConflictResolver::cleanup()
{
    m_mapper.reset();
    m_store.reset();
    m_folder.reset();
}

void TestRemoteDataStoreDocumentConflictResolver::listsAndFetchesConflicts()
{
    RemoteDataStoreDocumentConflictResolver resolver(m_store.get(), m_mapper.get(), nullptr);

    QList<int> listed = resolver.documentsWithConflicts();
    std::sort(listed.begin(), listed.end());
    // Expects the document added first to have the smaller id.
    QCOMPARE(listed, (QList<int> { m_twoConflicts, m_oneConflict }));

    const DocumentConflictResolver::ConflictData data = resolver.fetchConflictData(m_twoConflicts);
    QCOMPARE(sortedByField(data.baseValues),
        (FieldValues { { Document::TitleField, u"Old title"_s },
            { Document::PublisherField, u"Old press"_s }, { Document::YearField, 2000 } }));
    QCOMPARE(sortedByField(data.conflictValues),
        (FieldValues { { Document::TitleField, u"Web title"_s }, { Document::YearField, 2002 } }));
    QCOMPARE(data.currentValues, m_store->documentFromId(m_twoConflicts)->fields());

    // Only two documents exist, so this id is unknown and must give empty values.
    QVERIFY(resolver.fetchConflictData(m_oneConflict + 100).currentValues.isEmpty());
}

void TestRemoteDataStoreDocumentConflictResolver::resolvingKeepsTheChosenValues_data()
{
    QTest::addColumn<bool>("keepWeb");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("year");

    QTest::newRow("keep the local version") << false << u"Local title"_s << 2001;
    QTest::newRow("keep the web version") << true << u"Web title"_s << 2002;
}

void TestRemoteDataStoreDocumentConflictResolver::resolvingKeepsTheChosenValues()
{
    QFETCH(bool, keepWeb);
    QFETCH(QString, title);
    QFETCH(int, year);

    {
        // The inner scope destroys the resolver before openStore() replaces the store and mapper
        // it was given.
        RemoteDataStoreDocumentConflictResolver resolver(m_store.get(), m_mapper.get(), nullptr);
        const DocumentConflictResolver::ConflictData data
            = resolver.fetchConflictData(m_twoConflicts);
        // Starting from all current values keeps fields without a conflict, such as the publisher.
        // For the web row, insert() then overwrites the title with "Web title" and 2001 with 2002;
        // the local row leaves the hash as it is.
        QHash<Document::Field, QVariant> kept = data.currentValues;
        if (keepWeb) {
            for (const auto &[field, value] : data.conflictValues)
                kept.insert(field, value);
        }
        FieldValues values;
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            values.append({ it.key(), it.value() });
        resolver.resolveConflict(m_twoConflicts, values);

        QCOMPARE(resolver.documentsWithConflicts(), QList<int> { m_oneConflict });
        QCOMPARE(m_mapper->countDocumentsWithConflicts(), 1);
    }
    // The base values wait for the server to accept the document.
    QCOMPARE(m_mapper->fetchBaseValues(m_twoConflicts).size(), 3);

    // Reopening makes the checks below read what was written to disk, not what the earlier store
    // object held in memory.
    openStore();
    const Document::Pointer document = m_store->documentFromId(m_twoConflicts);
    QVERIFY(document);
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), title);
    QCOMPARE(document->year(), year);
    QCOMPARE(document->fieldValue<QString>(Document::PublisherField), u"Press"_s);
    // Resolving one document must leave the other's conflict in place.
    QCOMPARE(m_mapper->fetchConflictValues(m_oneConflict),
        (FieldValues { { Document::VolumeField, u"3"_s } }));
}

// Provides the core application whose event loop the signal wait needs, without requiring a
// display.
QTEST_GUILESS_MAIN(TestRemoteDataStoreDocumentConflictResolver)
#include "tst_RemoteDataStoreDocumentConflictResolver.moc"
