#include <common/StatementTracer.h>
#include <data/records/Document.h>
#include <data/records/DocumentValueComparison.h>
#include <data/store/DataStoreSchema.h>
#include <data/store/ImportHistoryManager.h>
#include <data/store/LocalDataStore.h>
#include <data/store/SyncedEventLog.h>
#include <localData/Event.h>
#include <quillery/Uuid.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

class TestLocalDataStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void newLibraryOpens();
    void fieldRoundTrip_data();
    void fieldRoundTrip();
    void nestedTransactionsCommitOnce();
    void batchSkipsOnlyTheInvalidPair();
    void openBatchIsWrittenAtDestruction();
    void removeSkipsUnknownDocuments();
    void lockedLibraryRefusesEdits();
    void ownedRecordsLiveInTheLibrary();

private:
    std::unique_ptr<LocalDataStore> openStore();
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLocalDataStore::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    DataStore::registerMetaTypes();
    DataStoreSchema::registerResources();
}

void TestLocalDataStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

std::unique_ptr<LocalDataStore> TestLocalDataStore::openStore()
{
    return std::make_unique<LocalDataStore>(m_dir->path() + u"/library"_s, u"lib"_s);
}

void TestLocalDataStore::newLibraryOpens()
{
    QString sessionId;
    {
        auto store = openStore();
        QVERIFY(store->isOpen());
        QCOMPARE(store->openError(), 0);
        QCOMPARE(store->key(), u"lib"_s);
        QVERIFY(QFile::exists(m_dir->path() + u"/library/lib.sqlite"_s));
        sessionId = store->getOrCreateSessionId();
        QVERIFY(!sessionId.isEmpty());
        QVERIFY(store->libraryGroup());
    }
    auto store = openStore();
    QCOMPARE(store->getOrCreateSessionId(), sessionId);
    SqliteQuery query(store->database());
    QVERIFY(query.exec(u"SELECT count(*) FROM RunsSinceLastCleanup"_s));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 2);
}

void TestLocalDataStore::fieldRoundTrip_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << int(Document::TitleField) << QVariant(u"A title"_s);
    QTest::newRow("integer") << int(Document::YearField) << QVariant(1998);
    QTest::newRow("bool") << int(Document::FavouriteField) << QVariant(true);
    QTest::newRow("list") << int(Document::KeywordsField)
                          << QVariant(QStringList{u"one"_s, u"two"_s});
    QTest::newRow("people") << int(Document::AuthorsField)
                            << QVariant::fromValue(
                                   QList<QStringList>{{u"Ada"_s, u"Byron"_s}, {u"Plato"_s}});
}

void TestLocalDataStore::fieldRoundTrip()
{
    QFETCH(int, field);
    QFETCH(QVariant, value);
    const auto key = Document::Field(field);
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openStore();
        QSignalSpy errors(store.get(), &LocalDataStore::databaseError);
        const Document::Pointer document = Document::create(uuid);
        document->setFieldValue(Document::TitleField, u"Before"_s);
        store->addDocument(document);
        QVERIFY(document->id() > 0);
        QCOMPARE(store->documentFromUuid(uuid), document);

        QSignalSpy changed(store.get(), &DataStore::documentsChanged);
        document->setFieldValue(key, value);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(errors.count(), 0);
    }
    auto store = openStore();
    const Document::Pointer read = store->documentFromUuid(uuid);
    QVERIFY(read);
    QVERIFY2(Quillery::valueEquals(read->fields().value(key), value),
        qPrintable(QDebug::toString(read->fields().value(key))));
}

void TestLocalDataStore::nestedTransactionsCommitOnce()
{
    auto store = openStore();
    StatementTracer tracer(store->database());
    store->startTransaction();
    store->startTransaction();
    store->addDocument(Document::create());
    store->endTransaction();
    QCOMPARE(tracer.statements().count(u"COMMIT"_s), 0);
    store->endTransaction();
    QCOMPARE(tracer.statements().count(u"BEGIN"_s), 1);
    QCOMPARE(tracer.statements().count(u"COMMIT"_s), 1);
}

void TestLocalDataStore::batchSkipsOnlyTheInvalidPair()
{
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openStore();
        const Document::Pointer document = Document::create(uuid);
        store->addDocument(document);
        const Document::Pointer stranger = Document::create();

        store->startModificationBatch();
        store->documentModified(stranger, Document::TitleField, u"Stranger"_s);
        document->setFieldValue(Document::TitleField, u"First"_s);
        document->setFieldValue(Document::YearField, 2001);
        document->setFieldValue(Document::TitleField, u"Second"_s);
        store->endModificationBatch();
    }
    auto store = openStore();
    const Document::Pointer read = store->documentFromUuid(uuid);
    QVERIFY(read);
    QCOMPARE(read->fields().value(Document::TitleField).toString(), u"Second"_s);
    QCOMPARE(read->fields().value(Document::YearField).toInt(), 2001);
}

void TestLocalDataStore::openBatchIsWrittenAtDestruction()
{
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openStore();
        const Document::Pointer document = Document::create(uuid);
        store->addDocument(document);
        store->startModificationBatch();
        document->setFieldValue(Document::TitleField, u"Kept"_s);
    }
    auto store = openStore();
    QCOMPARE(store->documentFromUuid(uuid)->fields().value(Document::TitleField).toString(),
        u"Kept"_s);
}

void TestLocalDataStore::removeSkipsUnknownDocuments()
{
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openStore();
        const Document::Pointer document = Document::create(uuid);
        store->addDocument(document);
        QSignalSpy removed(store.get(), &DataStore::documentsRemoved);
        store->removeDocuments({Document::create(), document});
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).value<QList<Document::Pointer>>(),
            QList<Document::Pointer>{document});
        QCOMPARE(document->id(), 0);
        QCOMPARE(store->idFromDocument(document), 0);
        QVERIFY(!store->documentFromUuid(uuid));
        QVERIFY(!store->fetchDocument(uuid, Document::create()));
    }
    auto store = openStore();
    QVERIFY(!store->documentFromUuid(uuid));
}

void TestLocalDataStore::lockedLibraryRefusesEdits()
{
    {
        auto store = openStore();
        QVERIFY(store->isOpen());
    }
    SqliteDatabase holder;
    QVERIFY(holder.open(m_dir->path() + u"/library/lib.sqlite"_s,
        SqliteDatabase::ReadWrite));
    SqliteQuery lock(&holder);
    QVERIFY(lock.exec(u"BEGIN EXCLUSIVE"_s));

    auto store = openStore();
    QCOMPARE(store->openError(), 3);
    QVERIFY(!store->isOpen());
    QCOMPARE(store->key(), u"lib"_s);

    QSignalSpy errors(store.get(), &LocalDataStore::databaseError);
    const Document::Pointer document = Document::create();
    store->addDocument(document);
    store->addDocument(Document::create());
    QCOMPARE(store->idFromDocument(document), 0);
    QCOMPARE(errors.count(), 1);
    QVERIFY(!errors.at(0).at(0).value<QSharedPointer<Notification>>()->text().isEmpty());
}

void TestLocalDataStore::ownedRecordsLiveInTheLibrary()
{
    {
        auto store = openStore();
        QVERIFY(store->annotationService());
        QVERIFY(store->pdfViewStateMapper());
        QVERIFY(store->notDuplicatesMapper());
        QVERIFY(store->htmlLocalStorageMapper());
        QCOMPARE(store->eventLog(), store->syncedEventLog());
        store->importHistoryManager()->setImportsFromFolder(u"/papers"_s, 3);
        store->eventLog()->recordEvent(Event(Event::StartApplication));
    }
    auto store = openStore();
    QCOMPARE(store->importHistoryManager()->importsFromFolder(u"/papers"_s), 3);
    SqliteQuery query(store->database());
    QVERIFY(query.exec(u"SELECT type FROM EventLog"_s));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), u"StartApplication"_s);
}

QTEST_GUILESS_MAIN(TestLocalDataStore)
#include "tst_LocalDataStore.moc"
