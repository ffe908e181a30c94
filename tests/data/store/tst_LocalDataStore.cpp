/*
 * Exercises the local library store on real SQLite files: opening and upgrading, look-ups, edits,
 * batches, transactions, and what remains when a write, a commit or the file fails. A typical test
 * works with a store in an inner block, whose end closes the library, then opens the same folder
 * again to see what reached the disk. Faults come from temporary triggers, a page limit,
 * permissions, a full disk or zeroed pages. A document id of 0 stands for "not stored", and
 * databaseError signals are counted to show that a failure is reported, and how often.
 */
#include "LibraryTestSupport.h"

#include <common/BusyThreadPool.h>
#include <common/EventLoopTicks.h>
#include <common/StatementTracer.h>
#include <common/TestUtils.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/DocumentValueComparison.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStoreSchema.h>
#include <data/store/ImportHistoryManager.h>
#include <data/store/LocalDataStore.h>
#include <data/store/SyncedEventLog.h>
#include <localData/Event.h>
#include <quillery/Uuid.h>
#include <shared/Notification.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <memory>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The tables that hold a document's lists by documentId. They name the injected failures and are
// searched for rows left without a document.
const QStringList ListTables { u"DocumentContributors"_s, u"DocumentFiles"_s, u"DocumentFolders"_s,
    u"DocumentKeywords"_s, u"DocumentTags"_s, u"DocumentUrls"_s };

// Two entries in every list, two folders and two files: a failure can come after the first row
// the document has in any table. The folders are not in the library yet; adding the document
// adds them.
Document::Pointer documentWithEveryList(LocalDataStore *store, const QString &uuid)
{
    const Document::Pointer document = Document::create(uuid);
    document->setFieldValue(Document::TitleField, u"Full"_s);
    document->setKeywords({ u"k1"_s, u"k2"_s });
    document->setTags({ u"t1"_s, u"t2"_s });
    document->setUrls({ QUrl(u"https://a.example/"_s), QUrl(u"https://b.example/"_s) });
    document->setAuthors({ { u"Ada"_s, u"Byron"_s }, { u"Plato"_s } });
    // Characters 1 to 8 skip the opening brace: "{0a1b2c3d-..." gives "0a1b2c3d", and 32 digits
    // more make a hash of 40 characters. The hashes differ between documents, and
    // refusingTrigger() can work out the second one from the UUID alone.
    const QString hash = uuid.mid(1, 8);
    document->setFiles({ DocumentFile(hash + QString(32, u'1'), QUrl(), QUrl()),
        DocumentFile(hash + QString(32, u'2'), QUrl(), QUrl()) });
    // The UUID in the name keeps two documents of one test from having folders of the same name.
    for (const QString &name : { u"Folder 1"_s, u"Folder 2"_s })
        document->addToFolder(new Folder(name + u' ' + uuid, nullptr, store, store));
    return document;
}

// Refuses the document's second row in the table; the Documents row itself for "Documents", and
// the second file's row for "Files".
QString refusingTrigger(const QString &table, const QString &uuid)
{
    QString condition;
    // The condition decides how far the store gets before the failure. In a list table the first
    // row finds a count of 0 and passes, the second finds 1 and is refused, so a list already
    // begun has to be undone. For "Documents" the document's own row is refused.
    if (table == u"Documents"_s)
        condition = u"NEW.uuid = '%1'"_s.arg(uuid);
    else if (table == u"Files"_s)
        condition = u"NEW.hash = '%1'"_s.arg(uuid.mid(1, 8) + QString(32, u'2'));
    else
        condition
            = u"NEW.documentId = (SELECT id FROM Documents WHERE uuid = '%1') AND "
              "(SELECT COUNT(*) FROM %2 WHERE documentId = NEW.documentId) >= 1"_s.arg(uuid, table);
    // A temporary trigger belongs to this connection and goes with it: the library file is not
    // changed, and a store opened later is not hindered.
    return u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON %1 WHEN %2 "
           "BEGIN SELECT RAISE(ABORT, 'injected'); END"_s.arg(table, condition);
}

// Runs on the store's own connection and so also sees rows of a transaction still open. A failed
// query or an empty result gives an invalid value.
QVariant cell(LocalDataStore *store, const QString &sql)
{
    SqliteQuery query(store->database());
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

bool wasAnnounced(const QSignalSpy &spy, const Document::Pointer &document)
{
    // The signal's first argument is the list of documents; one emission may carry several.
    for (const QList<QVariant> &arguments : spy) {
        if (arguments.at(0).value<QList<Document::Pointer>>().contains(document))
            return true;
    }
    return false;
}

// Lets the statements of a transaction that writes to Documents succeed and makes its COMMIT
// fail, as a full disk does when the writes reach the file only at the end.
bool refuseCommitsAfter(LocalDataStore *store, const QString &event)
{
    // CommitParent stays empty, so the row the trigger adds points to a missing parent. The
    // reference is deferred: SQLite accepts the statement and checks the reference at COMMIT,
    // which then fails. This needs foreign keys enforced on the store's connection. Dropping the
    // trigger lets commits through again.
    SqliteQuery query(store->database());
    return query.exec(u"CREATE TEMP TABLE CommitParent (id INTEGER PRIMARY KEY)"_s)
        && query.exec(u"CREATE TEMP TABLE CommitGuard (parent INTEGER REFERENCES "
                      "CommitParent(id) DEFERRABLE INITIALLY DEFERRED)"_s)
        && query.exec(u"CREATE TEMP TRIGGER refuseCommit AFTER %1 ON Documents "
                      "BEGIN INSERT INTO CommitGuard VALUES (1); END"_s.arg(event));
}

} // namespace

class TestLocalDataStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void newLibraryOpens();
    void openedComesAfterOpenReturns();
    void readDocumentsAreToldBeforeTheStoreOpens();
    void documentsReadInSlicesAreFoundByIdAndUuid();
    void lookUpsByUuidFindTheRecordHeldNow_data();
    void lookUpsByUuidFindTheRecordHeldNow();
    void lookUpsByUuidTellKeysApart_data();
    void lookUpsByUuidTellKeysApart();
    void fieldRoundTrip_data();
    void fieldRoundTrip();
    void nestedTransactionsCommitOnce();
    void commitsGoToTheLogBeforeTheDisk();
    void batchSkipsOnlyTheInvalidPair();
    void refusedUuidChangeKeepsTheLookups_data();
    void refusedUuidChangeKeepsTheLookups();
    void openBatchIsWrittenAtDestruction();
    void recordsKeptUntilExitAreStillWritten();
    void removeSkipsUnknownDocuments();
    void batchedChangesOfARemovedDocumentLeaveNoRows();
    void lockedLibraryRefusesEdits_data();
    void lockedLibraryRefusesEdits();
    void ownedRecordsLiveInTheLibrary();
    void failedNewDocumentIsNotStored_data();
    void failedNewDocumentIsNotStored();
    void unsavedDocumentIsStoredWithItsNextChange();
    void removedUnsavedDocumentIsForgotten();
    void failedChangeInABatchKeepsTheOldValue_data();
    void failedChangeInABatchKeepsTheOldValue();
    void failedRemovalKeepsTheDocument();
    void refusedCommitLeavesTheDocumentUnsaved_data();
    void refusedCommitLeavesTheDocumentUnsaved();
    void refusedCommitOfARemovalKeepsTheDocument();
    void diskFullPartWayKeepsEachRecordOnItsOwnRow();
    void schemaCheckRunsWhileTheEventLoopTurns_data();
    void schemaCheckRunsWhileTheEventLoopTurns();
    void storeGoneWhileItsLibraryIsUpgraded();
    void libraryWhoseDocumentsCannotAllBeReadTakesNoChange_data();
    void libraryWhoseDocumentsCannotAllBeReadTakesNoChange();
    void libraryWhoseDocumentsCannotAllBeReadIsNotWritten();

private:
    std::unique_ptr<LocalDataStore> openStore();
    // Writes the version marks into the library's file: the schema and last-run version, and
    // as compatible version the client's one, or the version itself when it is newer.
    void setSchemaVersion(int version);
    int schemaVersion();
    // Writes count documents into the library and zeros ten pages at that share of its file (the
    // middle by default), so that it opens but the read of its documents stops there; gives the
    // documents' UUIDs.
    QStringList writeDamagedLibrary(int count, double damagedAt = 0.5);
    // Replaced before each test; the library lies in its "library" folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLocalDataStore::initTestCase()
{
    // Sends the standard paths to test locations, so the user's own settings and data are left
    // alone.
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    DataStore::registerMetaTypes();
    DataStoreSchema::registerResources();
}

void TestLocalDataStore::init()
{
    // The new folder is made first and the old one then deletes itself with the library in it;
    // stores on it have to be closed by then.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

std::unique_ptr<LocalDataStore> TestLocalDataStore::openStore()
{
    return openLibraryStore(m_dir->path() + u"/library"_s);
}

void TestLocalDataStore::setSchemaVersion(int version)
{
    SqliteDatabase database;
    QVERIFY(database.open(m_dir->path() + u"/library/lib.sqlite"_s, SqliteDatabase::ReadWrite));
    SqliteQuery query(&database);
    // The first arg() fills both places marked %1, the second the remaining %2: version 64 gives
    // 64, 54 and 64, while 66 gives 66 three times, a library that asks for a newer program.
    QVERIFY(query.exec(u"INSERT OR REPLACE INTO SchemaVersion (key, value) VALUES "
                       u"('schemaVersion', %1), ('compatibleSchemaVersion', %2), "
                       u"('lastRunSchemaVersion', %1)"_s.arg(version)
                           .arg(version > 65 ? version : 54)));
}

// Reads the file over a connection of its own, so it tells what is stored and not what a store
// believes. Gives -1 if the file cannot be read and 0 if the mark is missing.
int TestLocalDataStore::schemaVersion()
{
    SqliteDatabase database;
    if (!database.open(m_dir->path() + u"/library/lib.sqlite"_s, SqliteDatabase::ReadOnly))
        return -1;
    SqliteQuery query(&database);
    if (!query.exec(u"SELECT value FROM SchemaVersion WHERE key = 'schemaVersion'"_s))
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
    // The id was made at the first call and stored, so the second opening gets the same one.
    QCOMPARE(store->getOrCreateSessionId(), sessionId);
    SqliteQuery query(store->database());
    QVERIFY(query.exec(u"SELECT count(*) FROM RunsSinceLastCleanup"_s));
    QVERIFY(query.next());
    // One row for each of the two openings.
    QCOMPARE(query.value(0).toInt(), 2);
}

// A library of several slices is read on workers, which map its documents as they come in.
void TestLocalDataStore::documentsReadInSlicesAreFoundByIdAndUuid()
{
    constexpr int Count = 6000;
    {
        auto store = openStore();
        // Added by SQL, past the store: it holds no records for these rows, so the next opening
        // has to read them from the file.
        SqliteQuery query(store->database());
        QVERIFY(query.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < %1) INSERT INTO Documents (uuid, title) SELECT "
                           "printf('{%08d-0000-4000-8000-000000000000}', i), 'Title ' || i "
                           "FROM n"_s.arg(Count)));
        store->commitAutoTransaction();
    }
    auto store = openStore();
    const QList<Document::Pointer> documents = store->libraryGroup()->documents();
    QCOMPARE(documents.size(), Count);
    QSet<int> ids;
    for (const Document::Pointer &document : documents) {
        const int id = document->id();
        ids.insert(id);
        QVERIFY2(store->documentFromId(id) == document, qPrintable(QString::number(id)));
        QVERIFY2(
            store->documentFromUuid(document->uuid()) == document, qPrintable(document->uuid()));
        // The eight digits after the brace are the row's number: "{00000042-..." belongs to "Title
        // 42", so a title read into the wrong record shows.
        QCOMPARE(document->fieldValue<QString>(Document::TitleField),
            u"Title %1"_s.arg(document->uuid().mid(1, 8).toInt()));
    }
    // As many different ids as documents: two records sharing an id would make the set smaller.
    QCOMPARE(ids.size(), Count);
}

void TestLocalDataStore::lookUpsByUuidFindTheRecordHeldNow_data()
{
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("madeAgain");
    QTest::addColumn<bool>("restored");
    QTest::newRow("kept") << false << false << false;
    QTest::newRow("removed") << true << false << false;
    QTest::newRow("removed and another made under its UUID") << true << true << false;
    QTest::newRow("removed and put back") << true << false << true;
}

// Every look-up by UUID answers with the record the store holds under it now, and the text the
// store keys it by.
void TestLocalDataStore::lookUpsByUuidFindTheRecordHeldNow()
{
    QFETCH(bool, removed);
    QFETCH(bool, madeAgain);
    QFETCH(bool, restored);
    auto store = openStore();
    const QString uuid = Quillery::Uuid::createUuid().toString();
    Document::Pointer held = Document::create(uuid);
    store->addDocument(held);
    QVERIFY(held->id() > 0);
    if (removed) {
        store->removeDocuments({ held });
        if (restored) {
            // As an undo of the removal does: the same record again, with a new id.
            store->addDocument(held);
            QVERIFY(held->id() > 0);
        } else {
            // With no record under the UUID, the null pointer becomes the expected answer of the
            // look-ups below.
            held.reset();
        }
    }
    if (madeAgain) {
        // A different record under the old UUID; a look-up that remembered the removed one would
        // fail here.
        held = Document::create(uuid);
        store->addDocument(held);
        QVERIFY(held->id() > 0);
    }
    // Asked with a text of its own, as a search index gives it.
    const QString asked = QString(uuid.constData(), uuid.size());
    QString stored;
    QCOMPARE(store->documentWithStoredUuid(asked, &stored), held);
    QString storedAgain;
    QCOMPARE(store->documentAddressWithStoredUuid(asked, &storedAgain), held.data());
    QCOMPARE(store->documentFromUuid(asked), held);
    if (held) {
        QCOMPARE(stored, uuid);
        // Compares the addresses of the characters: both look-ups hand out the store's own text,
        // not a copy made for the caller and not the text asked with.
        QCOMPARE(storedAgain.constData(), stored.constData());
        QVERIFY(stored.constData() != asked.constData());
    } else {
        QVERIFY(stored.isNull());
        QVERIFY(storedAgain.isNull());
    }
    // Null is accepted for the text when the caller does not need it.
    QVERIFY(!store->documentAddressWithStoredUuid(Quillery::Uuid::createUuid().toString(), nullptr));
}

void TestLocalDataStore::lookUpsByUuidTellKeysApart_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("change");
    const QString lower = u"{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"_s;
    // The second key differs from the first in one way per row: case, missing braces, a form that
    // is no UUID, or the last two digits changing places. Rows with a change give the first record
    // a new key instead of removing it.
    QTest::newRow("letter case") << lower << lower.toUpper() << QString();
    QTest::newRow("braces") << lower << lower.mid(1, 36) << QString();
    QTest::newRow("not a UUID") << lower << u"ref-0001"_s << QString();
    QTest::newRow("digits swapped")
        << lower << u"{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3cd4}"_s << QString();
    QTest::newRow("key changed to another")
        << lower << lower.toUpper() << u"{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4e}"_s;
    QTest::newRow("key changed to one of another form")
        << lower << lower.toUpper() << u"ref-0002"_s;
}

// Keys whose texts differ, however little, name different records, before and after the records
// change, and a text the store does not hold names none.
void TestLocalDataStore::lookUpsByUuidTellKeysApart()
{
    QFETCH(QString, key);
    QFETCH(QString, other);
    QFETCH(QString, change);
    auto store = openStore();
    const Document::Pointer first = Document::create(key);
    const Document::Pointer second = Document::create(other);
    store->addDocument(first);
    store->addDocument(second);
    QVERIFY(first->id() > 0 && second->id() > 0);
    // Asks three look-ups for each text and wants the same record from them. A null document means
    // the text must find nothing and the stored text must stay null.
    const auto findsEach = [&store](const QList<QPair<QString, Document::Pointer>> &expected) {
        for (const auto &[text, document] : expected) {
            const QString asked = QString(text.constData(), text.size());
            QString stored;
            if (store->documentAddressWithStoredUuid(asked, &stored) != document.data()
                || store->documentWithStoredUuid(asked, nullptr) != document
                || store->documentFromUuid(asked) != document)
                return false;
            if (document ? stored != text : !stored.isNull())
                return false;
        }
        return true;
    };
    // A spelling neither record has: the key in capitals or, where the other record uses that one,
    // the key without its braces.
    const QString unknown = key.toUpper() == other ? key.mid(1, 36) : key.toUpper();
    QVERIFY(findsEach({ { key, first }, { other, second }, { unknown, {} } }));

    if (change.isEmpty()) {
        // Made again under its own key after the look-ups.
        store->removeDocuments({ first });
        // The removed key finds nothing now, and the key that nearly equals it still finds its own
        // record.
        QVERIFY(findsEach({ { key, {} }, { other, second } }));
        const Document::Pointer again = Document::create(key);
        store->addDocument(again);
        QVERIFY(findsEach({ { key, again }, { other, second }, { unknown, {} } }));
    } else {
        first->setFieldValue(Document::UuidField, change);
        // The old text must stop finding the record at once, and the new one find it, though a
        // look-up of the old one came before.
        QVERIFY(findsEach({ { key, {} }, { change, first }, { other, second } }));
    }
}

void TestLocalDataStore::openedComesAfterOpenReturns()
{
    // A store that opens itself in its constructor is connected to only after open() returns.
    LocalDataStore store;
    store.open(m_dir->path() + u"/library"_s, u"lib"_s, {}, nullptr);
    // open() only starts the work. The result arrives through the event loop, which first runs in
    // opened.wait(), so the spy is in time although it is connected afterwards.
    QVERIFY(!store.isOpen());
    QSignalSpy opened(&store, &LocalDataStore::opened);
    QVERIFY(opened.wait());
    QVERIFY(store.isOpen());
    QVERIFY(store.libraryGroup());
}

void TestLocalDataStore::readDocumentsAreToldBeforeTheStoreOpens()
{
    {
        auto store = openStore();
        SqliteQuery query(store->database());
        QVERIFY(query.exec(u"INSERT INTO Documents (uuid, title) VALUES "
                           "('{00000001-0000-4000-8000-000000000000}', 'One'), "
                           "('{00000002-0000-4000-8000-000000000000}', 'Two')"_s));
        store->commitAutoTransaction();
    }
    LocalDataStore store;
    QStringList heard;
    QList<Document::Pointer> read;
    // Both handlers write to one list, so their order can be compared. Comparing the whole list
    // also shows that neither signal had come twice by then.
    connect(&store, &LocalDataStore::documentsRead, &store,
        [&](const QList<Document::Pointer> &documents) {
            heard.append(u"read"_s);
            read = documents;
        });
    connect(&store, &LocalDataStore::opened, &store, [&heard] { heard.append(u"opened"_s); });
    store.open(m_dir->path() + u"/library"_s, u"lib"_s, {}, nullptr);
    QTRY_COMPARE(heard, (QStringList { u"read"_s, u"opened"_s }));
    const QList<Document::Pointer> members = store.libraryGroup()->documents();
    // Compared as sets, since the order in which documents are read is not checked here; the size
    // below rules out a document told twice.
    QCOMPARE(QSet<Document::Pointer>(read.cbegin(), read.cend()),
        QSet<Document::Pointer>(members.cbegin(), members.cend()));
    QCOMPARE(read.size(), 2);
}

void TestLocalDataStore::fieldRoundTrip_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << int(Document::TitleField) << QVariant(u"A title"_s);
    // Handled as a text that ends at its first NUL, this title would come back as "A".
    QTest::newRow("title holding a NUL")
        << int(Document::TitleField) << QVariant(QString(u"A"_s + QChar(0) + u"title"_s));
    QTest::newRow("note holding a NUL")
        << int(Document::NoteField) << QVariant(QString(u"First"_s + QChar(0) + u"second"_s));
    QTest::newRow("integer") << int(Document::YearField) << QVariant(1998);
    QTest::newRow("bool") << int(Document::FavouriteField) << QVariant(true);
    QTest::newRow("list") << int(Document::KeywordsField)
                          << QVariant(QStringList{u"one"_s, u"two"_s});
    QTest::newRow("people") << int(Document::AuthorsField)
                            << QVariant::fromValue(
                                   QList<QStringList>{{u"Ada"_s, u"Byron"_s}, {u"Plato"_s}});
    // The last character lies outside the 16-bit range and takes two QChars.
    QTest::newRow("non-Latin title")
        << int(Document::TitleField) << QVariant(u"日本語の題名 Ελληνικά עברית \U0001F600"_s);
    QTest::newRow("100 KB note") << int(Document::NoteField) << QVariant(QString(100 * 1024, u'n'));
    // Before the epoch, so the time counted from 1970 is negative.
    QTest::newRow("date before 1970") << int(
        Document::AddedField) << QVariant(QDateTime(QDate(1969, 7, 20), QTime(20, 17), Qt::UTC));
    QList<QStringList> manyAuthors;
    for (int i = 0; i < 1000; ++i)
        manyAuthors.append({ u"Given%1"_s.arg(i), u"Family%1"_s.arg(i) });
    QTest::newRow("1,000 authors")
        << int(Document::AuthorsField) << QVariant::fromValue(manyAuthors);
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
        // A different value to start from, so that the edit below is a real change in the title
        // rows too.
        document->setFieldValue(Document::TitleField, u"Before"_s);
        store->addDocument(document);
        QVERIFY(document->id() > 0);
        QCOMPARE(store->documentFromUuid(uuid), document);

        // Connected after the document was added, so it counts the edit alone: one signal for one
        // change.
        QSignalSpy changed(store.get(), &DataStore::documentsChanged);
        document->setFieldValue(key, value);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(errors.count(), 0);
    }
    // A new store has to read the value from the file; the first one's record would show it even
    // if nothing had been written.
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
    // Two levels: the inner end must not commit, as the outer caller has not finished yet; the
    // outer end sends the one COMMIT that matches the one BEGIN.
    store->startTransaction();
    store->startTransaction();
    store->addDocument(Document::create());
    store->endTransaction();
    QCOMPARE(tracer.statements().count(u"COMMIT"_s), 0);
    store->endTransaction();
    QCOMPARE(tracer.statements().count(u"BEGIN"_s), 1);
    QCOMPARE(tracer.statements().count(u"COMMIT"_s), 1);
}

// A commit returns once it is in the write-ahead log, which the disk has only once it is synced:
// the store names it for those whose commits must outlast a power cut.
void TestLocalDataStore::commitsGoToTheLogBeforeTheDisk()
{
    auto store = openStore();
    // 1 is NORMAL: with a write-ahead log SQLite then does not sync at each commit.
    QCOMPARE(queryCell(store.get(), u"PRAGMA synchronous"_s).toInt(), 1);
    store->addDocument(Document::create());
    const QStringList files = store->commitFiles();
    // SQLite names the log after the database file with "-wal" added; this is the file a caller
    // has to sync.
    QCOMPARE(files, QStringList { store->database()->filePath() + u"-wal"_s });
    // Not empty: the document just added is still in the log.
    QVERIFY(QFileInfo(files.first()).size() > 0);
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
        // Told to the store by hand, about a document it does not hold. It comes first in the
        // batch, so giving up at the bad entry would lose the three good ones after it.
        store->documentModified(stranger, Document::TitleField, u"Stranger"_s);
        document->setFieldValue(Document::TitleField, u"First"_s);
        document->setFieldValue(Document::YearField, 2001);
        document->setFieldValue(Document::TitleField, u"Second"_s);
        store->endModificationBatch();
    }
    auto store = openStore();
    const Document::Pointer read = store->documentFromUuid(uuid);
    QVERIFY(read);
    // The title was changed twice; the later value has to be the one written.
    QCOMPARE(read->fields().value(Document::TitleField).toString(), u"Second"_s);
    QCOMPARE(read->fields().value(Document::YearField).toInt(), 2001);
}

void TestLocalDataStore::refusedUuidChangeKeepsTheLookups_data()
{
    QTest::addColumn<bool>("inBatch");
    QTest::addColumn<bool>("thenRemoved");
    QTest::newRow("at once") << false << false;
    QTest::newRow("in a batch") << true << false;
    QTest::newRow("at once, then removed") << false << true;
    QTest::newRow("in a batch, then removed") << true << true;
}

void TestLocalDataStore::refusedUuidChangeKeepsTheLookups()
{
    QFETCH(bool, inBatch);
    QFETCH(bool, thenRemoved);
    auto store = openStore();
    const Document::Pointer first = Document::create();
    const Document::Pointer second = Document::create();
    store->libraryGroup()->addDocuments({ first, second });
    const QString firstUuid = first->uuid();
    const QString secondUuid = second->uuid();
    QSignalSpy errors(store.get(), &LocalDataStore::databaseError);

    // The library holds each uuid once: the second document's is refused to the first.
    if (inBatch)
        store->startModificationBatch();
    // The record takes the new value although its row cannot: from here on it shows the second's
    // uuid while the library keeps the old one.
    first->setFieldValue(Document::UuidField, secondUuid);
    if (inBatch)
        store->endModificationBatch();

    // The same single error, whether the change is written at once or with the batch.
    QCOMPARE(errors.count(), 1);
    if (thenRemoved) {
        // The first now shows the second's uuid: its removal takes its own entry only.
        store->removeDocuments({ first });
        QCOMPARE(store->documentFromUuid(secondUuid), second);
        QCOMPARE(store->documentAddressWithStoredUuid(secondUuid, nullptr), second.data());
        // The first is gone under its old key, which the store must have remembered, since the
        // record no longer shows it.
        QVERIFY(!store->documentFromUuid(firstUuid));
        QVERIFY(!store->documentAddressWithStoredUuid(firstUuid, nullptr));
        return;
    }
    // Look-ups go by what the library holds, not by the refused value the record shows; otherwise
    // the second document could no longer be found by its uuid.
    QCOMPARE(store->documentFromUuid(secondUuid), second);
    QCOMPARE(store->documentFromUuid(firstUuid), first);
    QCOMPARE(cell(store.get(), u"SELECT uuid FROM Documents WHERE id = %1"_s.arg(first->id()))
                 .toString(),
        firstUuid);
}

void TestLocalDataStore::openBatchIsWrittenAtDestruction()
{
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openStore();
        const Document::Pointer document = Document::create(uuid);
        store->addDocument(document);
        store->startModificationBatch();
        // No endModificationBatch() follows: the destructor has to write the open batch.
        document->setFieldValue(Document::TitleField, u"Kept"_s);
    }
    auto store = openStore();
    QCOMPARE(store->documentFromUuid(uuid)->fields().value(Document::TitleField).toString(),
        u"Kept"_s);
}

void TestLocalDataStore::recordsKeptUntilExitAreStillWritten()
{
    const QString uuid = Quillery::Uuid::createUuid().toString();
    // A weak pointer does not keep the record alive, so getting it back below shows that the store
    // did.
    QWeakPointer<Document> kept;
    {
        auto store = openStore();
        const Document::Pointer document = Document::create(uuid);
        store->addDocument(document);
        kept = document;
        store->startModificationBatch();
        document->setFieldValue(Document::TitleField, u"Kept"_s);
        // Called with a batch still open: keeping the records must not cost the pending write.
        store->keepRecordsUntilExit();
    }
    // The record outlives its store, with no pointer left to the store's group.
    const Document::Pointer survivor = kept.toStrongRef();
    QVERIFY(survivor);
    // The group was the store's and is gone; a pointer left to it would dangle.
    QCOMPARE(survivor->group(), nullptr);
    auto store = openStore();
    QCOMPARE(
        store->documentFromUuid(uuid)->fields().value(Document::TitleField).toString(), u"Kept"_s);
}

void TestLocalDataStore::removeSkipsUnknownDocuments()
{
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openStore();
        const Document::Pointer document = Document::create(uuid);
        store->addDocument(document);
        QSignalSpy removed(store.get(), &DataStore::documentsRemoved);
        // The unknown document comes first, so stopping at it would keep the second from being
        // removed.
        store->removeDocuments({Document::create(), document});
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).value<QList<Document::Pointer>>(),
            QList<Document::Pointer>{document});
        // Back to 0, the sign of a document that is not stored, so it can be added again.
        QCOMPARE(document->id(), 0);
        QCOMPARE(store->idFromDocument(document), 0);
        QVERIFY(!store->documentFromUuid(uuid));
        QVERIFY(!store->fetchDocument(uuid, Document::create()));
    }
    auto store = openStore();
    QVERIFY(!store->documentFromUuid(uuid));
}

void TestLocalDataStore::batchedChangesOfARemovedDocumentLeaveNoRows()
{
    auto store = openStore();
    const Document::Pointer document
        = documentWithEveryList(store.get(), Quillery::Uuid::createUuid().toString());
    const Document::Pointer other = Document::create();
    store->libraryGroup()->addDocuments({ document, other });
    const int id = document->id();
    store->startModificationBatch();
    document->setTags({ u"t3"_s });
    document->setKeywords({ u"k3"_s });
    document->setAuthors({ { u"Grace"_s, u"Hopper"_s } });
    document->setUrls({ QUrl(u"https://c.example/"_s) });
    other->setTags({ u"kept"_s });
    // The document goes while its changes still wait in the batch. Written later, they would leave
    // rows under an id that no document has.
    store->removeDocuments({ document });
    store->endModificationBatch();

    for (const QString &list : ListTables) {
        QVERIFY2(
            cell(store.get(), u"SELECT COUNT(*) FROM %1 WHERE documentId = %2"_s.arg(list).arg(id))
                    .toInt()
                == 0,
            qPrintable(list));
    }
    // The other document's change from the same batch is still written.
    QCOMPARE(
        cell(store.get(), u"SELECT tag FROM DocumentTags WHERE documentId = %1"_s.arg(other->id()))
            .toString(),
        u"kept"_s);
}

void TestLocalDataStore::lockedLibraryRefusesEdits_data()
{
    // The test chooses its steps by the wording of this text: "read-only" anywhere, "read-only
    // folder" at the end, "cut short" at the start, or "garbage" and "held" as a whole. A new
    // cause has to fit these patterns.
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("held by another connection") << u"held"_s << false << false << false;
    // A file SQLite can open for reading only takes the lock it asks for, and then no edit.
    QTest::newRow("file that cannot be written") << u"read-only"_s << true << false << false;
    // Nor can a file that may be written have its journal in a folder that may not.
    QTest::newRow("folder that cannot be written")
        << u"read-only folder"_s << true << false << false;
    // Told apart from one another program holds, so that the user is not sent to look for it.
    QTest::newRow("file that is no database") << u"garbage"_s << false << true << false;
    QTest::newRow("file cut short") << u"cut short"_s << false << true << false;
    // The damage is what the user has to know of first.
    QTest::newRow("file cut short in a folder that cannot be written")
        << u"cut short, read-only folder"_s << false << true << false;
    // Nor has a disk without room the space for the journal: the user frees space, and looks
    // for no other program.
    QTest::newRow("disk that is full") << u"full disk"_s << false << false << true;
}

void TestLocalDataStore::lockedLibraryRefusesEdits()
{
    QFETCH(QString, cause);
    QFETCH(bool, readOnly);
    QFETCH(bool, damaged);
    QFETCH(bool, fullDisk);
    const QString path = m_dir->path() + u"/library/lib.sqlite"_s;
    const QString uuid = Quillery::Uuid::createUuid().toString();
    // A disk of its own, small enough to be filled: only where the test may mount one.
    const QString disk = QFileInfo(path).absolutePath();
    const QString filler = m_dir->path() + u"/library/filler"_s;
    bool mounted = false;
    // Declared before the connections and stores below and so run after they are closed; a disk
    // with open files may refuse to be unmounted.
    const auto unmount = qScopeGuard([&mounted, &disk] {
        if (mounted)
            TestUtils::unmountDisk(disk);
    });
    if (fullDisk) {
        // Mounted over the library's folder before the library exists, so that the library is
        // created on it.
        mounted = TestUtils::mountSmallDisk(disk, u"4m"_s);
        if (!mounted)
            QSKIP("this system lets the test mount no disk of its own");
    }
    {
        auto store = openStore();
        QVERIFY(store->isOpen());
        const Document::Pointer kept = Document::create(uuid);
        // 100 KB make the file long enough for cutting it in half to lose pages, and are read back
        // in full at the end.
        kept->setFieldValue(Document::TitleField, QString(100 * 1024, u'k'));
        store->libraryGroup()->addDocument(kept);
    }
    SqliteDatabase holder;
    SqliteQuery lock(&holder);
    // Root may write whatever the permissions say: the file or folder is made immutable as well.
    const bool makeReadOnly = cause.contains(u"read-only"_s);
    const QString readOnlyPath
        = cause.endsWith(u"read-only folder"_s) ? QFileInfo(path).absolutePath() : path;
    // Taken before anything is changed, so makeWritable() can restore them.
    const QFile::Permissions permissions = QFile::permissions(readOnlyPath);
    // Runs in the test before the library is opened again, and once more from the guard, which
    // also covers an early return; left read-only, the temporary folder might not be deletable.
    // The immutable mark goes first, as it blocks the change of permissions.
    const auto makeWritable = [makeReadOnly, &readOnlyPath, permissions] {
        if (makeReadOnly && ::geteuid() == 0)
            QProcess::execute(u"chattr"_s, { u"-i"_s, readOnlyPath });
        QFile::setPermissions(readOnlyPath, permissions);
    };
    const auto writable = qScopeGuard(makeWritable);
    QFile file(path);
    if (cause == u"garbage"_s || cause.startsWith(u"cut short"_s)) {
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Garbage overwrites the first 8,192 bytes and with them the file header by which SQLite
        // knows a database; cutting keeps the header and loses the second half.
        QVERIFY(cause == u"garbage"_s ? file.write(QByteArray(8192, 'G')) == 8192
                                      : file.resize(file.size() / 2));
        file.close();
    }
    // Comes after the damage, since a file made read-only could no longer be damaged.
    if (makeReadOnly) {
        QVERIFY(QFile::setPermissions(readOnlyPath,
            permissions
                & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther)));
        if (::geteuid() == 0)
            QProcess::execute(u"chattr"_s, { u"+i"_s, readOnlyPath });
        // Tries the write that should fail. Where it succeeds, the permissions are not enforced
        // and the test would prove nothing, so it is skipped.
        QFile probe(QFileInfo(path).absolutePath() + u"/probe"_s);
        if (readOnlyPath == path ? file.open(QIODevice::ReadWrite)
                                 : probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this system lets the test write where it should not");
        }
    } else if (cause == u"held"_s) {
        QVERIFY(holder.open(path, SqliteDatabase::ReadWrite));
        // Keeps the lock until the ROLLBACK further down, so the store meets a held library for
        // its whole life.
        QVERIFY(lock.exec(u"BEGIN EXCLUSIVE"_s));
    } else if (fullDisk) {
        QVERIFY(TestUtils::fillDisk(filler));
    }

    auto store = openStore();
    // The same error for each cause; the three flags below tell them apart, and a library held by
    // another connection has none set.
    QCOMPARE(store->openError(), 3);
    QVERIFY(!store->isOpen());
    QCOMPARE(store->key(), u"lib"_s);
    QCOMPARE(store->libraryReadOnly(), readOnly);
    QCOMPARE(store->libraryDamaged(), damaged);
    QCOMPARE(store->libraryOnFullDisk(), fullDisk);

    QSignalSpy errors(store.get(), &LocalDataStore::databaseError);
    const Document::Pointer document = Document::create();
    store->addDocument(document);
    // A second refused edit adds no second notice: one error for both.
    store->addDocument(Document::create());
    QCOMPARE(store->idFromDocument(document), 0);
    QCOMPARE(errors.count(), 1);
    QVERIFY(!errors.at(0).at(0).value<QSharedPointer<Notification>>()->text().isEmpty());
    store.reset();
    // A damaged file does not recover when the cause is lifted, so there is nothing to open again.
    if (damaged)
        return;
    if (cause == u"held"_s)
        QVERIFY(lock.exec(u"ROLLBACK"_s));
    if (fullDisk)
        QVERIFY(QFile::remove(filler));
    makeWritable();
    // Once the cause is gone, the library opens and its document is whole.
    QCOMPARE(openStore()->documentFromUuid(uuid)->fields().value(Document::TitleField).toString(),
        QString(100 * 1024, u'k'));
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
        // Two writes with nothing done to save them; they have to be in the library once the store
        // is destroyed.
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

void TestLocalDataStore::failedNewDocumentIsNotStored_data()
{
    QTest::addColumn<QString>("table");
    // Six list tables and two more make eight runs: each stops the failing document at a different
    // point of being written.
    for (const QString &table : ListTables + QStringList { u"Documents"_s, u"Files"_s })
        QTest::newRow(qPrintable(table)) << table;
}

void TestLocalDataStore::failedNewDocumentIsNotStored()
{
    QFETCH(QString, table);
    const QString earlierUuid = Quillery::Uuid::createUuid().toString();
    const QString failingUuid = Quillery::Uuid::createUuid().toString();
    const QString laterUuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openStore();
        LibraryGroup *library = store->libraryGroup();
        const Document::Pointer failing = documentWithEveryList(store.get(), failingUuid);
        const Document::Pointer later = documentWithEveryList(store.get(), laterUuid);
        SqliteQuery trigger(store->database());
        QVERIFY(trigger.exec(refusingTrigger(table, failingUuid)));
        QSignalSpy errors(store.get(), &LocalDataStore::databaseError);
        QSignalSpy changed(store.get(), &DataStore::documentsChanged);

        // One open transaction around all three: the failure must not undo the others.
        store->startTransaction();
        library->addDocument(Document::create(earlierUuid));
        // In one call, with the failing document first, so the later one shows that the store goes
        // on after a failure.
        library->addDocuments({ failing, later });
        store->endTransaction();

        QCOMPARE(errors.count(), 1);
        QCOMPARE(failing->id(), 0);
        QCOMPARE(store->idFromDocument(failing), 0);
        QVERIFY(!store->documentFromUuid(failingUuid));
        // Announcing it would tell listeners of a document that has no id in the library.
        QVERIFY(!wasAnnounced(changed, failing));
        QVERIFY(later->id() > 0);
        QVERIFY(wasAnnounced(changed, later));
        // Still shown, as the user left it.
        QVERIFY(library->documents().contains(failing));
        QCOMPARE(failing->tags(), (QStringList { u"t1"_s, u"t2"_s }));
        QCOMPARE(failing->files().size(), 2);
        QCOMPARE(failing->folders().size(), 2);
    }
    auto store = openStore();
    // Two: the earlier and the later document, from the same transaction as the failure.
    QCOMPARE(cell(store.get(), u"SELECT COUNT(*) FROM Documents"_s).toInt(), 2);
    QVERIFY(store->documentFromUuid(earlierUuid));
    QVERIFY(!store->documentFromUuid(failingUuid));
    const Document::Pointer later = store->documentFromUuid(laterUuid);
    QVERIFY(later);
    QCOMPARE(later->tags(), (QStringList { u"t1"_s, u"t2"_s }));
    QCOMPARE(later->authors().size(), 2);
    QCOMPARE(later->urls().size(), 2);
    QCOMPARE(later->files().size(), 2);
    QCOMPARE(later->folders().size(), 2);
    // Rows of lists written before the failure must be gone too: this finds those whose document
    // does not exist.
    for (const QString &list : ListTables) {
        QVERIFY2(
            cell(store.get(),
                u"SELECT COUNT(*) FROM %1 WHERE documentId NOT IN (SELECT id FROM Documents)"_s.arg(
                    list))
                    .toInt()
                == 0,
            qPrintable(list));
    }
    // The two files of the later document; one left by the failing document would make it three.
    QCOMPARE(cell(store.get(), u"SELECT COUNT(*) FROM Files"_s).toInt(), 2);
}

void TestLocalDataStore::unsavedDocumentIsStoredWithItsNextChange()
{
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openStore();
        const Document::Pointer document = documentWithEveryList(store.get(), uuid);
        SqliteQuery trigger(store->database());
        QVERIFY(trigger.exec(refusingTrigger(u"DocumentTags"_s, uuid)));
        QSignalSpy errors(store.get(), &LocalDataStore::databaseError);
        store->libraryGroup()->addDocument(document);
        // The record stays in the library's group with id 0, and the store still listens to it, so
        // that a later change can bring it in.
        QCOMPARE(document->id(), 0);

        // Still failing: tried again, still nothing of it kept.
        document->setFieldValue(Document::YearField, 1999);
        QCOMPARE(errors.count(), 2);
        QCOMPARE(document->id(), 0);
        // Counted on the store's own connection, so the failed attempts left no row even in a
        // transaction still open.
        QCOMPARE(cell(store.get(), u"SELECT COUNT(*) FROM Documents"_s).toInt(), 0);

        QVERIFY(trigger.exec(u"DROP TRIGGER refuse"_s));
        QSignalSpy changed(store.get(), &DataStore::documentsChanged);
        // A change to one field stores the whole document, lists included, as there is no row to
        // update yet.
        document->setFieldValue(Document::TitleField, u"Retitled"_s);
        QVERIFY(document->id() > 0);
        QCOMPARE(store->documentFromUuid(uuid), document);
        // The change that stored it is announced once, like an ordinary edit.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(errors.count(), 2);

        // Stored now: a change is a field write again, not a second copy.
        document->setFieldValue(Document::YearField, 2001);
        QCOMPARE(cell(store.get(), u"SELECT COUNT(*) FROM Documents"_s).toInt(), 1);
    }
    auto store = openStore();
    const Document::Pointer read = store->documentFromUuid(uuid);
    QVERIFY(read);
    QCOMPARE(read->fields().value(Document::TitleField).toString(), u"Retitled"_s);
    QCOMPARE(read->fields().value(Document::YearField).toInt(), 2001);
    QCOMPARE(read->tags(), (QStringList { u"t1"_s, u"t2"_s }));
    QCOMPARE(read->files().size(), 2);
    QCOMPARE(read->folders().size(), 2);
}

void TestLocalDataStore::removedUnsavedDocumentIsForgotten()
{
    auto store = openStore();
    const Document::Pointer document = Document::create();
    SqliteQuery trigger(store->database());
    QVERIFY(trigger.exec(refusingTrigger(u"Documents"_s, document->uuid())));
    QSignalSpy errors(store.get(), &LocalDataStore::databaseError);
    store->libraryGroup()->addDocument(document);
    QCOMPARE(errors.count(), 1);

    QSignalSpy removed(store.get(), &DataStore::documentsRemoved);
    store->libraryGroup()->removeDocument(document);
    // The store did not have it in the library, so there is no removal to tell of.
    QCOMPARE(removed.count(), 0);
    document->setFieldValue(Document::TitleField, u"Gone"_s);
    // The trigger is still there, so another attempt to store the document would have raised this
    // to 2.
    QCOMPARE(errors.count(), 1);
    QVERIFY(!document->observers().contains(store.get()));
}

void TestLocalDataStore::failedChangeInABatchKeepsTheOldValue_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QVariant>("value");
    // Filled in two steps: %1 becomes the table here, while "%2" is put back in its place for the
    // test, which alone knows the document's id. For keywords the text then begins "BEFORE INSERT
    // ON DocumentKeywords WHEN NEW.documentId = %2".
    const QString listTrigger
        = u"BEFORE INSERT ON %1 WHEN NEW.documentId = %2 AND (SELECT COUNT(*) FROM %1 WHERE "
          "documentId = %2) >= 1"_s;
    QTest::newRow("title") << int(Document::TitleField)
                           << u"BEFORE UPDATE ON Documents WHEN NEW.id = %2"_s
                           << QVariant(u"New title"_s);
    QTest::newRow("keywords") << int(Document::KeywordsField)
                              << listTrigger.arg(u"DocumentKeywords"_s, u"%2"_s)
                              << QVariant(QStringList { u"n1"_s, u"n2"_s });
    QTest::newRow("tags") << int(Document::TagsField) << listTrigger.arg(u"DocumentTags"_s, u"%2"_s)
                          << QVariant(QStringList { u"n1"_s, u"n2"_s });
    QTest::newRow("urls") << int(Document::UrlsField) << listTrigger.arg(u"DocumentUrls"_s, u"%2"_s)
                          << QVariant::fromValue(QList<QUrl> {
                                 QUrl(u"https://n1.example/"_s), QUrl(u"https://n2.example/"_s) });
    QTest::newRow("authors") << int(Document::AuthorsField)
                             << listTrigger.arg(u"DocumentContributors"_s, u"%2"_s)
                             << QVariant::fromValue(
                                    QList<QStringList> { { u"New"_s, u"One"_s }, { u"Two"_s } });
}

void TestLocalDataStore::failedChangeInABatchKeepsTheOldValue()
{
    QFETCH(int, field);
    QFETCH(QString, trigger);
    QFETCH(QVariant, value);
    const auto key = Document::Field(field);
    const QString failingUuid = Quillery::Uuid::createUuid().toString();
    const QString otherUuid = Quillery::Uuid::createUuid().toString();
    QVariant oldValue;
    {
        auto store = openStore();
        const Document::Pointer failing = documentWithEveryList(store.get(), failingUuid);
        const Document::Pointer other = documentWithEveryList(store.get(), otherUuid);
        store->libraryGroup()->addDocuments({ failing, other });
        QVERIFY(failing->id() > 0 && other->id() > 0);
        // Kept for the comparison after reopening, because the record itself will show the new
        // value.
        oldValue = failing->fields().value(key);
        SqliteQuery refuse(store->database());
        QVERIFY(refuse.exec(u"CREATE TEMP TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, "
                            "'injected'); END"_s.arg(trigger.arg(failing->id()))));
        QSignalSpy errors(store.get(), &LocalDataStore::databaseError);

        store->startModificationBatch();
        // The failing change lies between two changes of the other document, so one of these is
        // lost if the failure either undoes what came before or ends the batch.
        other->setFieldValue(key, value);
        failing->setFieldValue(key, value);
        other->setFieldValue(Document::YearField, 2020);
        store->endModificationBatch();

        QCOMPARE(errors.count(), 1);
        // The user's edit stays on screen.
        QVERIFY(Quillery::valueEquals(failing->fields().value(key), value));
    }
    auto store = openStore();
    const Document::Pointer failing = store->documentFromUuid(failingUuid);
    const Document::Pointer other = store->documentFromUuid(otherUuid);
    QVERIFY(failing && other);
    // The old value whole: for a list, neither its first new row nor the loss of old ones may
    // remain from the refused change.
    QVERIFY2(Quillery::valueEquals(failing->fields().value(key), oldValue),
        qPrintable(QDebug::toString(failing->fields().value(key))));
    QVERIFY(Quillery::valueEquals(other->fields().value(key), value));
    QCOMPARE(other->fields().value(Document::YearField).toInt(), 2020);
}

void TestLocalDataStore::failedRemovalKeepsTheDocument()
{
    const QString failingUuid = Quillery::Uuid::createUuid().toString();
    const QString otherUuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openStore();
        const Document::Pointer failing = documentWithEveryList(store.get(), failingUuid);
        const Document::Pointer other = documentWithEveryList(store.get(), otherUuid);
        store->libraryGroup()->addDocuments({ failing, other });
        const int failingId = failing->id();
        SqliteQuery refuse(store->database());
        // Refuses the deletion of the failing document's tags, so rows of it deleted before that
        // point have to come back.
        QVERIFY(refuse.exec(
            u"CREATE TEMP TRIGGER refuse BEFORE DELETE ON DocumentTags WHEN "
            "OLD.documentId = %1 BEGIN SELECT RAISE(ABORT, 'injected'); END"_s.arg(failingId)));
        QSignalSpy errors(store.get(), &LocalDataStore::databaseError);
        QSignalSpy removed(store.get(), &DataStore::documentsRemoved);

        store->removeDocuments({ failing, other });

        QCOMPARE(errors.count(), 1);
        // One signal, which names the other document alone: the failing one is still there.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).value<QList<Document::Pointer>>(),
            QList<Document::Pointer> { other });
        // Still has its id, so later changes reach its row.
        QCOMPARE(failing->id(), failingId);
        QCOMPARE(store->documentFromUuid(failingUuid), failing);
    }
    auto store = openStore();
    QVERIFY(!store->documentFromUuid(otherUuid));
    const Document::Pointer failing = store->documentFromUuid(failingUuid);
    QVERIFY(failing);
    QCOMPARE(failing->tags(), (QStringList { u"t1"_s, u"t2"_s }));
    QCOMPARE(failing->keywords(), (QStringList { u"k1"_s, u"k2"_s }));
}

void TestLocalDataStore::refusedCommitLeavesTheDocumentUnsaved_data()
{
    // In the first run the COMMIT comes inside addDocument(), in the second at endTransaction(),
    // after addDocument() has returned; an id given meanwhile has to be taken back in both.
    QTest::addColumn<bool>("callersTransaction");
    QTest::newRow("the store's own transaction") << false;
    QTest::newRow("the caller's transaction") << true;
}

void TestLocalDataStore::refusedCommitLeavesTheDocumentUnsaved()
{
    QFETCH(bool, callersTransaction);
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openStore();
        QVERIFY(refuseCommitsAfter(store.get(), u"INSERT"_s));
        QSignalSpy errors(store.get(), &LocalDataStore::databaseError);
        const Document::Pointer document = Document::create(uuid);
        document->setFieldValue(Document::TitleField, u"Kept"_s);
        if (callersTransaction)
            store->startTransaction();
        store->libraryGroup()->addDocument(document);
        if (callersTransaction)
            store->endTransaction();

        QCOMPARE(errors.count(), 1);
        // Asked on the same connection, so the transaction was rolled back and not left open with
        // the row in it.
        QCOMPARE(cell(store.get(), u"SELECT COUNT(*) FROM Documents"_s).toInt(), 0);
        QCOMPARE(document->id(), 0);
        QVERIFY(!store->documentFromUuid(uuid));

        // The next change stores it whole, now that commits go through.
        SqliteQuery drop(store->database());
        QVERIFY(drop.exec(u"DROP TRIGGER refuseCommit"_s));
        document->setFieldValue(Document::YearField, 2001);
        QVERIFY(document->id() > 0);
        QCOMPARE(store->documentFromUuid(uuid), document);
    }
    auto store = openStore();
    const Document::Pointer read = store->documentFromUuid(uuid);
    QVERIFY(read);
    QCOMPARE(read->fields().value(Document::TitleField).toString(), u"Kept"_s);
    QCOMPARE(read->fields().value(Document::YearField).toInt(), 2001);
}

void TestLocalDataStore::refusedCommitOfARemovalKeepsTheDocument()
{
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openStore();
        const Document::Pointer document = documentWithEveryList(store.get(), uuid);
        store->libraryGroup()->addDocument(document);
        const int id = document->id();
        QVERIFY(id > 0);
        // Set up after the document is stored, and for deletions alone, so adding it went through.
        QVERIFY(refuseCommitsAfter(store.get(), u"DELETE"_s));
        QSignalSpy errors(store.get(), &LocalDataStore::databaseError);
        QSignalSpy removed(store.get(), &DataStore::documentsRemoved);

        store->removeDocuments({ document });

        QCOMPARE(errors.count(), 1);
        // Listeners hear nothing of a removal whose commit failed; told earlier, they would drop a
        // document the library still has.
        QCOMPARE(removed.count(), 0);
        QCOMPARE(document->id(), id);
        QCOMPARE(store->documentFromUuid(uuid), document);
        // Still the store's: its changes are written.
        document->setFieldValue(Document::TitleField, u"Still here"_s);
        QCOMPARE(cell(store.get(), u"SELECT title FROM Documents"_s).toString(), u"Still here"_s);
    }
    auto store = openStore();
    const Document::Pointer read = store->documentFromUuid(uuid);
    QVERIFY(read);
    QCOMPARE(read->tags(), (QStringList { u"t1"_s, u"t2"_s }));
}

// A full disk makes SQLite roll the whole open transaction back on its own: the writes that
// follow in the same call must not be committed one by one under row ids the lost ones had.
void TestLocalDataStore::diskFullPartWayKeepsEachRecordOnItsOwnRow()
{
    QList<Document::Pointer> documents;
    {
        auto store = openStore();
        for (int i = 0; i < 5; ++i) {
            documents.append(Document::create(Quillery::Uuid::createUuid().toString()));
            documents.last()->setFieldValue(Document::TitleField, u"Small %1"_s.arg(i));
        }
        store->libraryGroup()->addDocuments(documents);
        // Commits the five small documents first, so the coming rollback cannot take them and the
        // page count includes them.
        store->commitAutoTransaction();
        const int pages = cell(store.get(), u"PRAGMA page_count"_s).toInt();
        // Three pages of room; the statement answers with the limit in force, which shows that it
        // was accepted.
        QCOMPARE(
            cell(store.get(), u"PRAGMA max_page_count = %1"_s.arg(pages + 3)).toInt(), pages + 3);
        QSignalSpy errors(store.get(), &LocalDataStore::databaseError);

        QList<Document::Pointer> large;
        for (int i = 0; i < 20; ++i) {
            large.append(Document::create(Quillery::Uuid::createUuid().toString()));
            // Twenty notes of 4,000 characters are some 80,000 bytes, far beyond three pages of
            // 4,096, so the room runs out somewhere within these writes.
            large.last()->setFieldValue(Document::NoteField, QString(4000, u'n'));
        }
        store->libraryGroup()->addDocuments(large);
        store->commitAutoTransaction();
        QVERIFY(errors.count() > 0);
        documents += large;

        // What the library holds and what the store takes it to hold agree row by row.
        SqliteQuery rows(store->database());
        QVERIFY(rows.exec(u"SELECT id, uuid FROM Documents"_s));
        int stored = 0;
        while (rows.next()) {
            ++stored;
            const Document::Pointer document = store->documentFromId(rows.value(0).toInt());
            // A row whose id belongs to another record in the store would send that record's later
            // edits to the wrong row.
            QVERIFY2(document && document->uuid() == rows.value(1).toString(),
                qPrintable(rows.value(1).toString()));
        }
        int loaded = 0;
        for (const Document::Pointer &document : std::as_const(documents)) {
            if (document->id() > 0) {
                ++loaded;
                QCOMPARE(store->documentFromId(document->id()), document);
            }
        }
        // Counted from both sides: a record with an id but no row would raise the first number,
        // and a row without its record is caught in the loop over the rows.
        QCOMPARE(loaded, stored);

        // With room again, every record is stored whole with its next change.
        QVERIFY(cell(store.get(), u"PRAGMA max_page_count = 1000000"_s).toInt() > pages);
        for (const Document::Pointer &document : std::as_const(documents))
            document->setFieldValue(Document::YearField, 2024);
    }
    auto store = openStore();
    // Five small and twenty large documents, with none stored twice.
    QCOMPARE(store->libraryGroup()->documents().size(), documents.size());
    for (const Document::Pointer &document : std::as_const(documents)) {
        const Document::Pointer read = store->documentFromUuid(document->uuid());
        QVERIFY2(read, qPrintable(document->uuid()));
        QCOMPARE(read->fields().value(Document::YearField).toInt(), 2024);
        QCOMPARE(read->fields().value(Document::TitleField),
            document->fields().value(Document::TitleField));
        QCOMPARE(read->fields().value(Document::NoteField),
            document->fields().value(Document::NoteField));
    }
}

void TestLocalDataStore::schemaCheckRunsWhileTheEventLoopTurns_data()
{
    QTest::addColumn<int>("versionBefore");
    QTest::addColumn<int>("openError");
    QTest::addColumn<int>("versionAfter");
    // Error 0 is an open store, 1 a library newer than the program, 2 an upgrade that failed. In
    // the two refusals the version after equals the one before: the file is left at its version.
    QTest::newRow("older schema: upgraded") << 64 << 0 << 65;
    QTest::newRow("newer than this program: refused") << 66 << 1 << 66;
    // A new library has HtmlLocalStorage already: the step of version 60 fails, and the run
    // leaves the library as it was.
    QTest::newRow("failed upgrade: refused, unchanged") << 59 << 2 << 59;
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
    // A direct connection runs the handler on the thread that sends the signal, which is what is
    // recorded. A queued one would move it to the notification's thread and hide a wrong sender.
    connect(
        &notification, &Notification::isBusyChanged, &notification,
        [&toldOn] { toldOn.append(QThread::currentThread()); }, Qt::DirectConnection);

    LocalDataStore store;
    // Connected before open(), as the block below spends time in the event loop.
    QSignalSpy opened(&store, &LocalDataStore::opened);
    {
        // The upgrade cannot start before the pool is released: ticks counted meanwhile show
        // that opening did not wait for it.
        BusyThreadPool busy;
        EventLoopTicks ticks;
        store.open(m_dir->path() + u"/library"_s, u"lib"_s, {}, &notification);
        QTRY_VERIFY(ticks.count() > 0);
        QVERIFY(opened.isEmpty());
        QVERIFY(!store.isOpen());
    }
    // The pool is free from here on; the upgrade runs, and its result comes through the event
    // loop.
    QVERIFY(opened.wait());
    QCOMPARE(opened.at(0).at(0).toBool(), openError == 0);
    QCOMPARE(store.openError(), openError);
    QCOMPARE(store.isOpen(), openError == 0);
    QCOMPARE(bool(store.documentFromUuid(uuid)), openError == 0);
    QCOMPARE(schemaVersion(), versionAfter);
    QVERIFY(!notification.isBusy());
    // The run's notices reach the notification on its own thread only.
    QVERIFY(!toldOn.isEmpty());
    for (QThread *thread : std::as_const(toldOn))
        QCOMPARE(thread, QThread::currentThread());

    QSignalSpy errors(&store, &LocalDataStore::databaseError);
    store.addDocument(Document::create());
    // An open store takes the document silently; a refused library reports the edit.
    QCOMPARE(errors.count(), openError == 0 ? 0 : 1);
}

void TestLocalDataStore::storeGoneWhileItsLibraryIsUpgraded()
{
    // The store returned is destroyed at the end of this statement and leaves a new, closed
    // library to mark as old.
    openStore();
    setSchemaVersion(64);
    {
        BusyThreadPool busy;
        auto store = std::make_unique<LocalDataStore>();
        store->open(m_dir->path() + u"/library"_s, u"lib"_s);
        // Destroyed while the pool is still blocked, so the upgrade begins without the store that
        // asked for it and must not use it.
        store.reset();
    }
    // The upgrade ran to its end on its own connection; nothing is left half done.
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(schemaVersion(), 65);
    auto store = openStore();
    QVERIFY(store->isOpen());
}

QStringList TestLocalDataStore::writeDamagedLibrary(int count, double damagedAt)
{
    QStringList uuids;
    {
        auto store = openStore();
        // One transaction around the additions saves a commit for each. Declared after the store,
        // it ends before the store is closed.
        DataStore::Transaction transaction(store.get());
        for (int i = 0; i < count; ++i) {
            const Document::Pointer document = Document::create();
            document->setFieldValue(Document::TitleField, u"Paper %1"_s.arg(i));
            document->setFieldValue(Document::AbstractField, QString(300, QChar(u'a' + i % 26)));
            store->addDocument(document);
            uuids.append(document->uuid());
        }
    }
    const QString path = m_dir->path() + u"/library/lib.sqlite"_s;
    {
        SqliteDatabase database;
        if (!database.open(path, SqliteDatabase::ReadWrite))
            return {};
        SqliteQuery query(&database);
        // Moves what is in the log into the main file and empties the log. Pages left there would
        // be read in place of the zeroed ones and hide the damage.
        if (!query.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s))
            return {};
    }
    QFile file(path);
    // Rounds the position down to the start of a 4,096-byte page: half of 1,000,000 bytes is
    // 500,000, which becomes 499,712. Ten whole pages are then zeroed. An empty list tells the
    // caller that a step failed.
    if (!file.open(QIODevice::ReadWrite)
        || !file.seek(qint64(double(file.size()) * damagedAt) / 4096 * 4096)
        || file.write(QByteArray(10 * 4096, '\0')) != 10 * 4096)
        return {};
    return uuids;
}

void TestLocalDataStore::libraryWhoseDocumentsCannotAllBeReadTakesNoChange_data()
{
    QTest::addColumn<double>("damagedAt");
    QTest::newRow("in the middle") << 0.5;
    // The first slices are read whole before the damaged one is met.
    QTest::newRow("near the end") << 0.8;
}

// Zeros over pages of the file: the library opens, but the read of its documents stops there.
void TestLocalDataStore::libraryWhoseDocumentsCannotAllBeReadTakesNoChange()
{
    QFETCH(double, damagedAt);
    constexpr int Count = 3000;
    const QStringList uuids = writeDamagedLibrary(Count, damagedAt);
    // The helper gives an empty list if it could not do the damage; the test ends here then.
    QCOMPARE(uuids.size(), Count);

    LocalDataStore store;
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(m_dir->path() + u"/library"_s, u"lib"_s, {}, nullptr);
    QVERIFY(opened.wait(60000));
    // Counts the documents that were read, by asking for each UUID written.
    const auto read = std::count_if(uuids.cbegin(), uuids.cend(),
        [&store](const QString &uuid) { return bool(store.documentFromUuid(uuid)); });
    // If the zeros had missed the documents, the checks that follow would say nothing about a
    // partial read.
    QVERIFY2(read < Count, "the damage was not met");
    QCOMPARE(opened.at(0).at(0).toBool(), false);
    // Documents that were read can be looked up, yet the library does not count as open.
    QVERIFY(!store.isOpen());
    QVERIFY(store.libraryDamaged());
    QVERIFY(store.libraryPartlyRead());
    // The slices read before the damaged one were read again with the rest: the group holds
    // the records read again, each once.
    const QList<Document::Pointer> members = store.libraryGroup()->documents();
    QVERIFY(members.size() >= read);
    // A record left from the first reading would not be the one its id leads to.
    for (const Document::Pointer &member : members)
        QCOMPARE(store.documentFromId(member->id()), member);

    QSignalSpy errors(&store, &LocalDataStore::databaseError);
    store.addDocument(Document::create());
    QCOMPARE(errors.count(), 1);
    // The refused addition changed nothing in how many of the documents can be looked up.
    QCOMPARE(std::count_if(uuids.cbegin(), uuids.cend(),
                 [&store](const QString &uuid) { return bool(store.documentFromUuid(uuid)); }),
        read);
}

// What the store keeps of its own in the library (the event log, its settings) goes nowhere once
// the file is found damaged: its bytes stay as the store found them, for a rescue or a restore.
void TestLocalDataStore::libraryWhoseDocumentsCannotAllBeReadIsNotWritten()
{
    QCOMPARE(writeDamagedLibrary(3000).size(), 3000);
    const QString path = m_dir->path() + u"/library/lib.sqlite"_s;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Taken after the damage and before the store opens, for a comparison byte by byte.
    const QByteArray damaged = file.readAll();
    file.close();

    {
        LocalDataStore store;
        QSignalSpy opened(&store, &LocalDataStore::opened);
        store.open(m_dir->path() + u"/library"_s, u"lib"_s, {}, nullptr);
        QVERIFY(opened.wait(60000));
        QVERIFY(store.libraryPartlyRead());
        QSignalSpy errors(&store, &LocalDataStore::databaseError);
        // The event and the import count are writes that ownedRecordsLiveInTheLibrary() finds
        // again in a sound library; here they must not reach the file.
        store.eventLog()->recordEvent(Event(Event::StartApplication));
        store.writeSetting(Settings::DatabaseSessionId, u"another session"_s);
        store.importHistoryManager()->setImportsFromFolder(u"/papers"_s, 3);
        // The user was told that changes are not saved: the refused writes add no notice.
        QCOMPARE(errors.count(), 0);
    }
    // Read after the block has closed the store, since its destructor could write as well.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(file.readAll() == damaged, "the damaged library file was written");
}

QTEST_GUILESS_MAIN(TestLocalDataStore)
#include "tst_LocalDataStore.moc"
