/*
 * Exercises the Zotero bookkeeping of LocalDataStore on a real SQLite store in a temporary
 * directory: the global last sync time, the per-document Zotero records, and the queries built on
 * them. A test opens its store with openLibraryStore(), fills it through addDocument() and the
 * store's own setters, then checks the getters, in places against the raw tables through
 * queryCell(). Two tests break the database on purpose, with a trigger or a dropped table, to pin
 * down what a failed write or read leaves behind. The tests share no data, because init() supplies
 * a new directory before each test function and data row.
 */
#include "LibraryTestSupport.h"

#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/store/LocalDataStore.h>
#include <quillery/Uuid.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A whole number of seconds, so comparing with == does not depend on fractions of a second
// surviving storage.
const QDateTime Synced = QDateTime::fromSecsSinceEpoch(1600000000);

} // namespace

class TestLocalDataStoreZotero : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void lastSync_data();
    void lastSync();
    void failedLastSyncWriteKeepsThePreviousTime_data();
    void failedLastSyncWriteKeepsThePreviousTime();
    void documentBookkeeping();
    void failedChangeCheckCountsAsEdited();
    void readersRunOnPoolThreads();
    void publications();

private:
    static Document::Pointer addDocument(LocalDataStore *store, bool fromZotero,
        const QDateTime &modified, const QString &publication = QString());

    // Replaced by init(), which also deletes the previous directory. Stores are locals of the test
    // functions, so they are closed before that happens.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLocalDataStoreZotero::initTestCase()
{
    registerLibraryTypes();
}

void TestLocalDataStoreZotero::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Importer and publication are set before the document enters the store, the modification time
// afterwards. Tests that tell edited from unedited documents therefore rely on this late change
// reaching the store.
Document::Pointer TestLocalDataStoreZotero::addDocument(
    LocalDataStore *store, bool fromZotero, const QDateTime &modified, const QString &publication)
{
    const Document::Pointer document = Document::create();
    if (fromZotero)
        document->setFieldValue(
            Document::ImporterField, QVariant::fromValue(Document::ZoteroImporter));
    // Tests for null, not empty: an empty but non-null publication is still written to the field,
    // while the default argument leaves the field untouched.
    if (!publication.isNull())
        document->setFieldValue(Document::PublicationField, publication);
    store->addDocument(document);
    document->setFieldValue(Document::ModifiedField, modified);
    return document;
}

void TestLocalDataStoreZotero::lastSync_data()
{
    QTest::addColumn<QList<QDateTime>>("written");
    QTest::addColumn<QDateTime>("expected");
    // QDateTime(QDate, QTime) means local time, so the default is local midnight. It is not the
    // instant fromSecsSinceEpoch(0), which documentBookkeeping() expects for a document without a
    // record, unless the zone is at UTC.
    QTest::newRow("never synchronised")
        << QList<QDateTime> {} << QDateTime(QDate(1970, 1, 1), QTime(0, 0));
    QTest::newRow("one run") << QList<QDateTime> { Synced } << Synced;
    QTest::newRow("a later run replaces the first")
        << QList<QDateTime> { Synced, Synced.addDays(3) } << Synced.addDays(3);
}

void TestLocalDataStoreZotero::lastSync()
{
    QFETCH(QList<QDateTime>, written);
    QFETCH(QDateTime, expected);
    auto store = openLibraryStore(*m_dir);
    for (const QDateTime &time : std::as_const(written))
        store->setZoteroLastSync(time);
    QCOMPARE(store->getZoteroLastSync(), expected);
    // At most one row may exist: two writes still count 1. The count runs after the read, so 0
    // also shows that getZoteroLastSync() does not store its default.
    QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM ZoteroLastSync"_s).toInt(),
        written.isEmpty() ? 0 : 1);
}

void TestLocalDataStoreZotero::failedLastSyncWriteKeepsThePreviousTime_data()
{
    QTest::addColumn<bool>("enclosed");
    QTest::newRow("alone") << false;
    QTest::newRow("in an open transaction") << true;
}

void TestLocalDataStoreZotero::failedLastSyncWriteKeepsThePreviousTime()
{
    QFETCH(bool, enclosed);
    // Kept as text because the document is looked up again after the first store is gone.
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        // The inner scope closes this store, so the checks at the end read what reached the disk
        // and not objects still in memory.
        auto store = openLibraryStore(*m_dir);
        store->setZoteroLastSync(Synced);
        SqliteQuery trigger(store->database());
        // Installed after the first time is stored, so only the second write is refused.
        // RAISE(ABORT) undoes the failing statement but leaves an open transaction open; anything
        // the setter did before its insert has to be undone by the setter.
        QVERIFY(trigger.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON ZoteroLastSync "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
        // Created after the setup, so it counts errors of the writes below alone. The expected 1
        // means that the refused time is reported once and that adding the document raises no
        // error.
        QSignalSpy errors(store.get(), &LocalDataStore::databaseError);

        if (enclosed)
            store->startTransaction();
        store->addDocument(Document::create(uuid));
        store->setZoteroLastSync(Synced.addDays(1));
        if (enclosed)
            store->endTransaction();

        QCOMPARE(errors.count(), 1);
        QCOMPARE(store->getZoteroLastSync(), Synced);
    }
    // The other writes of the transaction stay.
    auto store = openLibraryStore(*m_dir);
    QVERIFY(store->documentFromUuid(uuid));
    QCOMPARE(store->getZoteroLastSync(), Synced);
}

// Four documents cover the cases: "unchanged" has a record as new as its modification, "edited"
// was modified 60 seconds after its sync, "unrecorded" was imported but has no record, and "own"
// did not come from Zotero.
void TestLocalDataStoreZotero::documentBookkeeping()
{
    auto store = openLibraryStore(*m_dir);
    const Document::Pointer unchanged = addDocument(store.get(), true, Synced);
    const Document::Pointer edited = addDocument(store.get(), true, Synced.addSecs(60));
    const Document::Pointer unrecorded = addDocument(store.get(), true, Synced);
    const Document::Pointer own = addDocument(store.get(), false, Synced);
    QCOMPARE(queryCell(store.get(),
                 u"SELECT importer FROM Documents WHERE id = %1"_s.arg(unchanged->id()))
                 .toString(),
        u"ZoteroImporter"_s);

    // A second insert for the same document replaces its record. Together with the unknown UUID
    // below, which adds nothing, four inserts leave two rows.
    store->insertZoteroDocumentInformation(unchanged->uuid(), 11, Synced.addDays(-1));
    store->insertZoteroDocumentInformation(unchanged->uuid(), 11, Synced);
    store->insertZoteroDocumentInformation(edited->uuid(), 12, Synced.addDays(-1));
    store->setLastZoteroSync(edited->uuid(), Synced);
    store->insertZoteroDocumentInformation(Quillery::Uuid::createUuid().toString(), 13, Synced);
    QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM DocumentZotero"_s).toInt(), 2);

    // The record was inserted with the day before, so reading Synced here proves that
    // setLastZoteroSync() updated it. Without a record the result is an invalid QDateTime.
    QCOMPARE(store->getZoteroSyncedTime(edited->id()), Synced);
    QCOMPARE(store->getZoteroSyncedTime(own->id()), QDateTime());
    // Equal times count as not changed; only a later modification does. No record and a UUID that
    // matches no document also give false.
    QVERIFY(!store->hasChangedSinceZoteroSync(unchanged->uuid()));
    QVERIFY(store->hasChangedSinceZoteroSync(edited->uuid()));
    QVERIFY(!store->hasChangedSinceZoteroSync(unrecorded->uuid()));
    QVERIFY(!store->hasChangedSinceZoteroSync(u"\" OR 1=1 --"_s));

    QHash<int, QString> ids { { 11, unchanged->uuid() }, { 12, edited->uuid() } };
    QCOMPARE(store->getAllQuilleryZoteroIds(), ids);

    // Keyed by UUID so that the order of getZoteroAll() does not matter. "own" is left out, which
    // gives 3, and a missing record shows as id 0 with the epoch as its time.
    QHash<QString, QPair<int, QDateTime>> all;
    for (const LocalDataStore::ZoteroQuillery &entry : store->getZoteroAll())
        all.insert(entry.uuid, { entry.zoteroId, entry.lastSyncTime });
    QCOMPARE(all.size(), 3);
    QCOMPARE(all.value(unchanged->uuid()), qMakePair(11, Synced));
    QCOMPARE(all.value(unrecorded->uuid()), qMakePair(0, QDateTime::fromSecsSinceEpoch(0)));

    // "unrecorded" is absent although hasChangedSinceZoteroSync() returns false for it: this list
    // needs an actual record, not just the lack of a change.
    const QList<LocalDataStore::ZoteroQuillery> notModified = store->getZoteroNotModified();
    QCOMPARE(notModified.size(), 1);
    QCOMPARE(notModified.first().uuid, unchanged->uuid());
}

void TestLocalDataStoreZotero::failedChangeCheckCountsAsEdited()
{
    // The deleted-item pass removes a document only on a clear "not changed".
    auto store = openLibraryStore(*m_dir);
    const Document::Pointer document = addDocument(store.get(), true, Synced);
    store->insertZoteroDocumentInformation(document->uuid(), 11, Synced);
    QVERIFY(!store->hasChangedSinceZoteroSync(document->uuid()));
    // The same call returned false a moment ago, so the dropped table alone turns the answer to
    // true. A failed query must not look like a missing record, which means "not changed".
    SqliteQuery drop(store->database());
    QVERIFY(drop.exec(u"DROP TABLE DocumentZotero"_s));
    QVERIFY(store->hasChangedSinceZoteroSync(document->uuid()));
}

void TestLocalDataStoreZotero::readersRunOnPoolThreads()
{
    auto store = openLibraryStore(*m_dir);
    const Document::Pointer document = addDocument(store.get(), true, Synced);
    store->insertZoteroDocumentInformation(document->uuid(), 21, Synced);
    store->setZoteroLastSync(Synced);
    LocalDataStore *shared = store.get();

    // result() blocks until the pool thread is done, so the raw pointer stays valid and the calls
    // do not overlap. What is tested is reading, from another thread, data written on this one.
    QCOMPARE(QtConcurrent::run([shared] { return shared->getZoteroLastSync(); }).result(), Synced);
    QCOMPARE(QtConcurrent::run([shared] { return shared->getAllQuilleryZoteroIds(); }).result(),
        (QHash<int, QString> { { 21, document->uuid() } }));
    const QList<LocalDataStore::ZoteroQuillery> notModified
        = QtConcurrent::run([shared] { return shared->getZoteroNotModified(); }).result();
    QCOMPARE(notModified.size(), 1);
    QCOMPARE(notModified.first().zoteroId, 21);
}

void TestLocalDataStoreZotero::publications()
{
    auto store = openLibraryStore(*m_dir);
    addDocument(store.get(), false, Synced, u"Nature"_s);
    addDocument(store.get(), false, Synced, u"Nature"_s);
    addDocument(store.get(), false, Synced, u"Cell"_s);
    addDocument(store.get(), false, Synced, u""_s);
    addDocument(store.get(), false, Synced);
    // The result is a set, so the two documents in Nature give one entry, and a document whose
    // publication was never set gives none.
    QCOMPARE(store->listAllPublications(), (QSet<QString> { u"Nature"_s, u"Cell"_s }));
}

QTEST_GUILESS_MAIN(TestLocalDataStoreZotero)
#include "tst_LocalDataStoreZotero.moc"
