/*
 * Runs a LocalDataStore against a real SQLite library in a temporary directory that is made anew
 * for each test function. Several tests edit through one store, let it be destroyed at the end of
 * an inner block and open a second one on the same directory, so that the values compared come
 * from the file and not from memory. Others reach the file through a connection of their own, to
 * lock it or to change its recorded version. The upgrade tests keep the thread pool busy to fix
 * the order of upgrade, event loop and destruction.
 */
#include "LibraryTestSupport.h"

#include <common/BusyThreadPool.h>
#include <common/EventLoopTicks.h>

#include <data/DataStoreSchema.h>
#include <data/Document.h>
#include <data/DocumentValueComparison.h>
#include <data/ImportHistoryManager.h>
#include <data/LocalDataStore.h>
#include <data/SyncedEventLog.h>
#include <localData/Event.h>
#include <quillery/Uuid.h>
#include <shared/Notification.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <sqlite3.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
// Called by SQLite for each traced statement; context is the QStringList given when the trace was
// set up. sqlite3_sql returns the statement's text as it was prepared, so a plain COMMIT is
// recorded as exactly that word and can be counted by comparing whole entries.
int recordStatement(unsigned type, void *context, void *statement, void *)
{
    if (type == SQLITE_TRACE_STMT) {
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
        static_cast<QStringList *>(context)->append(QString::fromUtf8(sql ? sql : ""));
    }
    return 0;
}
} // namespace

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
    void schemaCheckRunsWhileTheEventLoopTurns_data();
    void schemaCheckRunsWhileTheEventLoopTurns();
    void storeGoneWhileItsLibraryIsUpgraded();

private:
    std::unique_ptr<LocalDataStore> openStore();
    // Writes the version into the library's file; 0 removes it, as in a library made before
    // versions were recorded.
    void setSchemaVersion(int version);
    int schemaVersion();
    // Replacing it in init deletes the directory of the test before. By then the stores of that
    // test are gone, as they are local to their functions.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLocalDataStore::initTestCase()
{
    // Sends standard paths to test locations, so that the user's own data and settings are left
    // alone. It has to come before anything asks for such a path.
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

// Calls within one test function open the same library; the first one creates it.
std::unique_ptr<LocalDataStore> TestLocalDataStore::openStore()
{
    return openLibraryStore(m_dir->path() + u"/library"_s);
}

// Needs a library that openStore has already created and whose store is closed again. The
// connection is local, so it is closed before the next store opens the file.
void TestLocalDataStore::setSchemaVersion(int version)
{
    SqliteDatabase database;
    QVERIFY(database.open(m_dir->path() + u"/library/lib.sqlite"_s, SqliteDatabase::ReadWrite));
    SqliteQuery query(&database);
    if (version == 0) {
        QVERIFY(query.exec(u"DELETE FROM SchemaVersion"_s));
    } else {
        QVERIFY(query.exec(
            u"INSERT OR REPLACE INTO SchemaVersion (key, value) VALUES ('version', %1)"_s.arg(
                version)));
    }
}

// Returns -1 when the file cannot be opened or queried and 0 when no version is recorded, matching
// the 0 that setSchemaVersion takes. It reports by value because QVERIFY can only be used in a
// function that returns nothing.
int TestLocalDataStore::schemaVersion()
{
    SqliteDatabase database;
    if (!database.open(m_dir->path() + u"/library/lib.sqlite"_s, SqliteDatabase::ReadOnly))
        return -1;
    SqliteQuery query(&database);
    if (!query.exec(u"SELECT value FROM SchemaVersion WHERE key = 'version'"_s))
        return -1;
    return query.next() ? query.value(0).toInt() : 0;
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
    // The first store created the session id; the second must find it in the library instead of
    // making another.
    QCOMPARE(store->getOrCreateSessionId(), sessionId);
    SqliteQuery query(store->database());
    QVERIFY(query.exec(u"SELECT count(*) FROM RunsSinceLastCleanup"_s));
    QVERIFY(query.next());
    // Each of the two openings above has left one row.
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
    // One name has two parts and the other only one, so the inner lists must keep their different
    // lengths.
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
        // The title is set before the document is added, so the text row later replaces a stored
        // value while the other rows set a field for the first time.
        document->setFieldValue(Document::TitleField, u"Before"_s);
        store->addDocument(document);
        QVERIFY(document->id() > 0);
        // The store hands out the very object that was added, not a copy of it.
        QCOMPARE(store->documentFromUuid(uuid), document);

        QSignalSpy changed(store.get(), &DataStore::documentsChanged);
        // No save is called: once a document has been added, the store writes its changes by
        // itself and has announced this one by the time the setter returns.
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
    QStringList statements;
    // Tracing starts after the library is open, so transactions used for opening it are not
    // counted.
    sqlite3_trace_v2(store->database()->sqliteDatabaseHandle(), SQLITE_TRACE_STMT,
        recordStatement, &statements);
    store->startTransaction();
    store->startTransaction();
    store->addDocument(Document::create());
    store->endTransaction();
    // Ending the inner transaction must not commit; only the end that matches the first start
    // does.
    QCOMPARE(statements.count(u"COMMIT"_s), 0);
    store->endTransaction();
    // The list is declared after the store and so is destroyed before it. With the trace left on,
    // a statement run while the store closes would be appended to a list that no longer exists.
    sqlite3_trace_v2(store->database()->sqliteDatabaseHandle(), 0, nullptr, nullptr);
    QCOMPARE(statements.count(u"BEGIN"_s), 1);
    QCOMPARE(statements.count(u"COMMIT"_s), 1);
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
        // The stranger was never added, so the change is reported to the store by hand. It comes
        // first in the batch to show that the pairs after it are still written.
        store->documentModified(stranger, Document::TitleField, u"Stranger"_s);
        document->setFieldValue(Document::TitleField, u"First"_s);
        document->setFieldValue(Document::YearField, 2001);
        // The title is set twice within the batch and the later value has to win, with the year
        // between them kept.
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
        // The batch is never ended, so the title can reach the file only through the store's
        // destructor.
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
        // The unknown document stands first, so skipping it must not end the removal. One signal
        // follows, and it lists only the document that was really removed.
        store->removeDocuments({Document::create(), document});
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).value<QList<Document::Pointer>>(),
            QList<Document::Pointer>{document});
        // A removed document goes back to id 0, the same value idFromDocument gives for one the
        // store does not know.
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
        // Creates the library and closes it again, so that the lock below is taken on a complete
        // file.
        auto store = openStore();
        QVERIFY(store->isOpen());
    }
    SqliteDatabase holder;
    QVERIFY(holder.open(m_dir->path() + u"/library/lib.sqlite"_s,
        SqliteDatabase::ReadWrite));
    SqliteQuery lock(&holder);
    // Nothing commits this transaction, so the lock lasts until holder is destroyed at the end of
    // the function, after the store.
    QVERIFY(lock.exec(u"BEGIN EXCLUSIVE"_s));

    auto store = openStore();
    QCOMPARE(store->openError(), 3);
    QVERIFY(!store->isOpen());
    // The key is set even though opening failed.
    QCOMPARE(store->key(), u"lib"_s);

    QSignalSpy errors(store.get(), &LocalDataStore::databaseError);
    const Document::Pointer document = Document::create();
    // Two documents are refused but a single error is reported, so a user is not told again for
    // each edit.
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
        // The count and the event below are recorded without an explicit save and must be in the
        // file once the store is gone.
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

void TestLocalDataStore::schemaCheckRunsWhileTheEventLoopTurns_data()
{
    QTest::addColumn<int>("versionBefore");
    QTest::addColumn<int>("openError");
    QTest::addColumn<int>("versionAfter");
    // The current version is 1. A library without a version is brought up to 1 and opens; one at
    // version 2 gives error 1 and its file keeps the 2.
    QTest::newRow("no version recorded: upgraded") << 0 << 0 << 1;
    QTest::newRow("newer than this program: refused") << 2 << 1 << 2;
}

void TestLocalDataStore::schemaCheckRunsWhileTheEventLoopTurns()
{
    QFETCH(int, versionBefore);
    QFETCH(int, openError);
    QFETCH(int, versionAfter);
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openStore();
        store->addDocument(Document::create(uuid));
    }
    setSchemaVersion(versionBefore);
    Notification notification(QIcon(), u"Upgrading"_s, true, nullptr);
    QList<QThread *> toldOn;
    // With a direct connection the slot runs on whichever thread emits the signal, so the list
    // shows where the notification was changed. A queued call would run here in either case and
    // hide a change made on a worker thread.
    connect(
        &notification, &Notification::isBusyChanged, &notification,
        [&toldOn] { toldOn.append(QThread::currentThread()); }, Qt::DirectConnection);

    LocalDataStore store;
    QSignalSpy opened(&store, &LocalDataStore::opened);
    {
        // The upgrade cannot start before the pool is released: ticks counted meanwhile show
        // that opening did not wait for it.
        BusyThreadPool busy;
        EventLoopTicks ticks;
        store.open(m_dir->path() + u"/library"_s, u"lib"_s, {}, &notification);
        QTRY_VERIFY(ticks.count() > 0);
        // Still empty after the event loop has turned: open has returned while the check waits for
        // a thread.
        QVERIFY(opened.isEmpty());
        QVERIFY(!store.isOpen());
    }
    // Leaving the block released the pool, so the result can arrive while wait runs the event
    // loop.
    QVERIFY(opened.wait());
    QCOMPARE(opened.at(0).at(0).toBool(), openError == 0);
    QCOMPARE(store.openError(), openError);
    QCOMPARE(store.isOpen(), openError == 0);
    // The document added before the version was changed is found after an upgrade, while a refused
    // library gives out nothing.
    QCOMPARE(bool(store.documentFromUuid(uuid)), openError == 0);
    QCOMPARE(schemaVersion(), versionAfter);
    QVERIFY(!notification.isBusy());
    // Exactly one change of the busy state, made on the test's own thread.
    QCOMPARE(toldOn, QList<QThread *> { QThread::currentThread() });

    QSignalSpy errors(&store, &LocalDataStore::databaseError);
    store.addDocument(Document::create());
    QCOMPARE(errors.count(), openError == 0 ? 0 : 1);
}

void TestLocalDataStore::storeGoneWhileItsLibraryIsUpgraded()
{
    // The returned store is destroyed at the end of this statement; the call is made only to
    // create the library.
    openStore();
    setSchemaVersion(0);
    {
        BusyThreadPool busy;
        auto store = std::make_unique<LocalDataStore>();
        store->open(m_dir->path() + u"/library"_s, u"lib"_s);
        // The store is destroyed while the pool is still blocked, so the upgrade gets its turn
        // only after the store has gone.
        store.reset();
    }
    // The upgrade ran to its end on its own connection; nothing is left half done.
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(schemaVersion(), 1);
    auto store = openStore();
    QVERIFY(store->isOpen());
}

QTEST_GUILESS_MAIN(TestLocalDataStore)
#include "tst_LocalDataStore.moc"
