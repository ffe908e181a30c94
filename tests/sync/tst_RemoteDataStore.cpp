/*
 * Tests the store that adds synchronisation to a local document library, through its SQLite file,
 * its in-memory registries and its signals. Most tests open a library in a temporary folder of
 * their own, change rows by SQL or call the store, and then compare both the tables and the
 * registries. Where loading is under test, the file is prepared while no store has it open, and a
 * fresh store then reads it. No test needs a server: answers and errors are handed to the store
 * directly, and runs are kept going by an action or a proxy that does nothing.
 */
#include "LibraryTestSupport.h"

#include <data/maintenance/DataCleaner.h>
#include <data/records/Folder.h>
#include <data/records/NotificationTemplateMap.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/SharedGroup.h>
#include <sync/RemoteDataStore.h>
#include <sync/ResourceMapper.h>
#include <sync/SyncAction.h>
#include <sync/SyncQueue.h>
#include <remote/RemoteGroupsProxy.h>
#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <shared/UpdateTimer.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Opens the library of the key "online" (an account that is not signed in: no proxies) in the
// folder and returns once its sync state is read; stops the test run where the library cannot
// be opened, rather than leaving the test to a null record.
std::unique_ptr<RemoteDataStore> openRemoteStore(const QString &dataDirectory)
{
    // Account() and the three null proxies keep the store off the network, so nothing but the
    // opening itself happens here.
    auto store
        = std::make_unique<RemoteDataStore>(dataDirectory, Account(), nullptr, nullptr, nullptr);
    // The spy is attached after the constructor has returned, so this relies on the signal coming
    // later, from the event loop that wait() runs. A signal emitted inside the constructor would
    // be missed and the wait would last its full 60 seconds.
    QSignalSpy opened(store.get(), &LocalDataStore::opened);
    const bool answered = opened.wait(60000);
    // The signal's first argument tells whether the opening succeeded. The order of the test
    // matters: without an answer the spy is empty, and at(0) must not be reached.
    QTEST_ASSERT(answered && opened.at(0).at(0).toBool());
    return store;
}

// Returns the first column of each result row as text. A query that fails gives one entry,
// "failed: " and the statement, so the caller's QCOMPARE fails and prints the SQL instead of an
// empty list that could pass for "no rows".
QStringList column(LocalDataStore *store, const QString &sql)
{
    QStringList result;
    SqliteQuery query(store->database());
    if (!query.exec(sql))
        return { u"failed: "_s + sql };
    while (query.next())
        result.append(query.value(0).toString());
    return result;
}

// Runs a statement on the store's own connection. QVERIFY2 returns from this helper alone: after a
// failure the test is marked as failed, but the calling function still runs on.
void exec(LocalDataStore *store, const QString &sql)
{
    SqliteQuery query(store->database());
    QVERIFY2(query.exec(sql), qPrintable(sql));
}

// A library of three documents, the last with an id far from the others, once opened as the
// account's library, which gave it its sync rows; its file, or nothing where a step failed.
QString libraryWithAFarId(const QString &dataDirectory)
{
    {
        // The inner block closes the library before the file is opened by hand below, so the two
        // connections do not overlap.
        const auto library = openLibraryStore(dataDirectory, u"online"_s);
        // The three documents get the ids 1, 2 and 3; the update below relies on this to find the
        // last one.
        library->addDocuments(titledDocuments(3));
    }
    const QString path = QDir(dataDirectory).filePath(u"online.sqlite"_s);
    {
        SqliteDatabase database;
        if (!database.open(path, SqliteDatabase::ReadWrite))
            return {};
        SqliteQuery query(&database);
        // The ids become 1, 2 and 50000. The gap is what matters: it puts the last document far
        // outside any small range of ids that starts at 1.
        if (!query.exec(u"UPDATE Documents SET id = 50000 WHERE id = 3"_s))
            return {};
    }
    // The returned store is a temporary and is destroyed at the end of this statement, which
    // closes the library again. By then the helper has waited for the sync state, so the sync rows
    // are in the file and the caller can edit it.
    openRemoteStore(dataDirectory);
    return path;
}

// Builds an error with two texts that tests can tell apart: "debug" for the log side and "server
// text" for what the server would say. With connectionFailed it also carries a network error,
// which is how translateError can tell an unreachable host from one that answered.
ApiError apiError(ApiError::Error kind, bool connectionFailed = false)
{
    ApiError error(kind, u"debug"_s);
    error.setErrorMessage(RemoteMessage(u"server text"_s));
    if (connectionFailed)
        error.setNetworkError(
            NetworkError(QNetworkReply::HostNotFoundError, 0, u"host not found"_s));
    return error;
}

// A step whose start() does nothing and so never reports an end. Once it is enqueued and started,
// the queue counts as syncing until it is aborted.
class PendingAction final : public SyncAction
{
public:
    explicit PendingAction(SyncDriver *driver)
        : SyncAction(nullptr, driver, SynchronizeJob::GetInformation)
    {
    }
    void start() override {}
};

// Answers nothing: a clearing or a run waits for as long as the test wants.
class SilentGroupsProxy final : public RemoteGroupsProxy
{
public:
    // An empty account is enough, because both requests are overridden and nothing is sent.
    SilentGroupsProxy()
        : RemoteGroupsProxy(Account())
    {
    }
    void get() override {}
    void clearPersonal() override {}
};

// A 4 by 4 opaque red image, so that a test can look at one inner pixel after a save and a load.
// QPixmap needs a GUI application, which QTEST_MAIN creates.
QPixmap redSquare()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return QPixmap::fromImage(image);
}

} // namespace

// Qt Test finds the private slots by name and runs them in the order declared. A slot ending in
// _data is not a test itself: it fills the table of rows that the test of the same name is then
// run with, once per row.
class TestRemoteDataStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test, because Qt Test gives this name a special meaning.
    void initTestCase();

    void newLibraryHasTheSyncTablesAndThePersonalGroup();
    void unsyncedLibraryKeepsItsDataAndMarksItForTheServer();
    void unsyncedLibraryLeftHalfwayIsMarkedOnceAtTheNextStart();
    void syncRowsAreReadAgainAndOnlyThoseOfMissingDocumentsDropped();
    void groupRowsFillTheRegistries();
    void syncTablesStoreNamesAndBooleanTexts();
    void addGroupTakesSharedGroupsOnly();

    void translateError_data();
    void translateError();
    void serverTextShowsAsItStands_data();
    void serverTextShowsAsItStands();
    void processErrorShowsEachErrorOnce_data();
    void processErrorShowsEachErrorOnce();

    void clearingThePersonalLibraryNeedsItInTheAnswer_data();
    void clearingThePersonalLibraryNeedsItInTheAnswer();
    void syncWaitsWhileTheServerCopyIsCleared_data();
    void syncWaitsWhileTheServerCopyIsCleared();

    void serverTokenKeepsTheLatestOnly();
    void unsyncedLibraryFollowsTheAccountKey_data();
    void unsyncedLibraryFollowsTheAccountKey();
    void librariesKeptApartAreFound();
    void pushTimerFollowsTheSetting_data();
    void pushTimerFollowsTheSetting();
    void informationAnswerUpdatesLimitsMessagesAndResources();

    void resourcesRoundTrip();
    void resourceRowsThatDoNotReadAreSkipped();
    void notificationTemplatesStartWithTheOfflineNotice();
};

void TestRemoteDataStore::initTestCase()
{
    // Done ahead of the first store, since signals and invokeMethod calls below carry the
    // library's own types in their arguments.
    registerLibraryTypes();
}

// Opens an empty folder as an account's library and checks what the first opening leaves behind:
// the tables, their indexes, and the personal group both as a row and in the registries.
void TestRemoteDataStore::newLibraryHasTheSyncTablesAndThePersonalGroup()
{
    // Declared before the store here and in the other tests, so it is destroyed after it: the
    // library is closed before its folder is deleted.
    QTemporaryDir dir;
    const auto store = openRemoteStore(dir.path());
    QVERIFY(store->isOpen());
    QVERIFY(store->isSyncStateLoaded());

    // The list names thirteen tables, of which twelve are expected. SynchronisationToken is asked
    // for as well to show that it is absent: other tests here take its presence as the sign of a
    // library that has been synchronised.
    const QStringList tables = column(store.get(),
        u"SELECT name FROM sqlite_master WHERE type = 'table' AND name IN ('RemoteDocuments', "
        "'Groups', 'RemoteFolders', 'DocumentDetailsBase', 'DocumentFields', 'DocumentVersion', "
        "'RemoteFileHighlights', 'RemoteFileNotes', 'DocumentFoldersBase', 'Resources', "
        "'CanonicalDocuments', 'DocumentCanonicalIds', 'SynchronisationToken')"_s);
    QCOMPARE(tables.size(), 12);
    QVERIFY(!tables.contains(u"SynchronisationToken"_s));
    // Counting by name gives 5 when every listed index exists; a missing or renamed one lowers the
    // count.
    QCOMPARE(column(store.get(),
                 u"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                 "('RemoteDocuments_DocumentIdIndex', 'RemoteDocuments_RemoteIdIndex', "
                 "'DocumentDetailsBase_DocumentIdIndex', 'DocumentFoldersBase_DocumentIdIndex', "
                 "'DocumentCanonicalIds_CanonicalIdIndex')"_s),
        QStringList { u"5"_s });

    // In SQLite, joining with || gives NULL as soon as one part is NULL, so a column left unset
    // would fail this comparison too. The personal group has id 0 and remoteId 0, and its boolean
    // is the text 'true', not 1.
    QCOMPARE(column(store.get(),
                 u"SELECT id || ' ' || remoteId || ' ' || groupType || ' ' || status || ' ' || "
                 "isOwner FROM Groups"_s),
        QStringList { u"0 0 PersonalGroupType ObjectUnchanged true"_s });
    QVERIFY(store->libraryGroup());
    QCOMPARE(store->groups(), QList<Group *> { store->libraryGroup().data() });
    QCOMPARE(store->m_remoteGroupMap.value(store->libraryGroup()).remoteId, 0ull);
}

// Takes a library with documents, a folder, a highlight and a note but without sync tables, opens
// it as an account's library, and checks that nothing is lost and that each item gets a sync row
// marked ObjectCreated.
void TestRemoteDataStore::unsyncedLibraryKeepsItsDataAndMarksItForTheServer()
{
    // A library written before synchronisation: documents, a folder, no sync tables at all.
    QTemporaryDir dir;
    {
        const auto library = openLibraryStore(dir.path(), u"online"_s);
        const QList<Document::Pointer> documents = titledDocuments(3);
        // The folder is attached before the documents are added, so that adding them saves the
        // folder too; the count of 1 below confirms it.
        documents.first()->addToFolder(
            new Folder(u"Reading"_s, nullptr, library.get(), library.get()));
        library->addDocuments(documents);
        QCOMPARE(queryCell(library.get(), u"SELECT count(*) FROM Folders"_s).toInt(), 1);
    }
    {
        SqliteDatabase database;
        QVERIFY(database.open(dir.filePath(u"online.sqlite"_s), SqliteDatabase::ReadWrite));
        SqliteQuery query(&database);
        // Confirms the starting point: if the library already had a Groups table, the test would
        // pass without testing the first marking. exec, next and value are chained so that a
        // failed query also counts as a failure.
        QCOMPARE(query.exec(u"SELECT count(*) FROM sqlite_master WHERE name = 'Groups'"_s)
                && query.next() && query.value(0).toInt() == 0,
            true);
        // A text of 40 equal characters serves as the file hash of both annotations; the test
        // needs no file that matches it.
        const QString hash(40, u'a');
        QVERIFY(query.exec(u"INSERT INTO FileHighlights (uuid, documentId, fileHash, "
                            "createdTime, unlinked) VALUES ('{h}', 1, '%1', '', 'false')"_s.arg(hash)));
        // The highlight and the note are written straight into their tables, both for document 1.
        // Their uuids, '{h}' and '{n}', are what the sync rows are looked up by at the end.
        QVERIFY(query.exec(u"INSERT INTO FileNotes (uuid, documentId, fileHash, page, x, y, note, "
                            "modifiedTime, createdTime, unlinked) VALUES ('{n}', 1, '%1', 1, 0, 0, "
                            "'', '', '', 'false')"_s.arg(hash)));
    }

    // The sync tables are made as the library opens: nothing may look into them before.
    QTest::failOnWarning(QRegularExpression(u"no such table"_s));
    const auto store = openRemoteStore(dir.path());
    // One group means that the marking created the personal group and did not make a second one.
    QCOMPARE(store->groups().size(), 1);
    const QStringList ids = column(store.get(), u"SELECT id FROM Documents"_s);
    // Looks each document up by id and checks its group, because a document can be in the table
    // and still not be assigned to the personal group in memory.
    for (const QString &id : ids) {
        const Document::Pointer document = store->documentFromId(id.toInt());
        QVERIFY(document);
        QCOMPARE(document->group(), store->libraryGroup().data());
    }
    QCOMPARE(column(store.get(), u"SELECT count(*) FROM Documents"_s), QStringList { u"3"_s });
    // DISTINCT folds equal rows, so a single result shows that the rows agree: no server id yet
    // (0), the personal group (0), and still to be sent. It hides how many there are, which is why
    // the count is compared separately.
    QCOMPARE(column(store.get(),
                 u"SELECT DISTINCT remoteId || ' ' || groupId || ' ' || status FROM "
                 "RemoteDocuments"_s),
        QStringList { u"0 0 ObjectCreated"_s });
    QCOMPARE(
        column(store.get(), u"SELECT count(*) FROM RemoteDocuments"_s), QStringList { u"3"_s });
    QCOMPARE(column(store.get(), u"SELECT status FROM RemoteFolders"_s),
        QStringList { u"ObjectCreated"_s });
    // A revision of 0 goes with ObjectCreated. Both annotation tables are read in one query, so a
    // missing row in either shortens the list.
    QCOMPARE(column(store.get(),
                 u"SELECT uuid || ' ' || status || ' ' || revision FROM RemoteFileHighlights "
                 "UNION ALL SELECT uuid || ' ' || status || ' ' || revision FROM "
                 "RemoteFileNotes"_s),
        (QStringList { u"{h} ObjectCreated 0"_s, u"{n} ObjectCreated 0"_s }));
    QCOMPARE(column(store.get(), u"SELECT groupType FROM Groups WHERE id = 0"_s),
        QStringList { u"PersonalGroupType"_s });
}

// Recreates the state of a marking that was cut short and checks that the next opening finishes it
// without marking a document twice.
void TestRemoteDataStore::unsyncedLibraryLeftHalfwayIsMarkedOnceAtTheNextStart()
{
    // The marking goes in slices of ids and writes the personal row last: a program ended
    // midway leaves some documents marked and no row. Ids far apart fall in slices of their own.
    QTemporaryDir dir;
    const QString path = libraryWithAFarId(dir.path());
    QVERIFY(!path.isEmpty());
    {
        SqliteDatabase database;
        QVERIFY(database.open(path, SqliteDatabase::ReadWrite));
        SqliteQuery query(&database);
        // The missing personal row is what says the marking did not finish. Leaving it in place
        // would make the library look complete, and documents 2 and 50000 would stay without rows.
        QVERIFY(query.exec(u"DELETE FROM Groups"_s));
        // Keeps the row of document 1, as if the program had ended after the first slice.
        QVERIFY(query.exec(u"DELETE FROM RemoteDocuments WHERE documentId <> 1"_s));
    }

    const auto store = openRemoteStore(dir.path());
    // Three rows show that the gap was filled and the existing row was left alone. Had the marking
    // simply been repeated, document 1 would appear twice and the list would have four entries.
    QCOMPARE(column(store.get(),
                 u"SELECT documentId || ' ' || remoteId || ' ' || status FROM RemoteDocuments "
                 "ORDER BY documentId"_s),
        (QStringList {
            u"1 0 ObjectCreated"_s, u"2 0 ObjectCreated"_s, u"50000 0 ObjectCreated"_s }));
    QCOMPARE(column(store.get(), u"SELECT id || ' ' || groupType FROM Groups"_s),
        QStringList { u"0 PersonalGroupType"_s });
    // The in-memory set must cover document 1 as well, whose row came from the earlier, unfinished
    // marking, not just the two marked now.
    QCOMPARE(store->m_createdDocuments, (QSet<int> { 1, 2, 50000 }));
    QVERIFY(store->isSyncStateLoaded());
}

void TestRemoteDataStore::syncRowsAreReadAgainAndOnlyThoseOfMissingDocumentsDropped()
{
    // Rows of documents of the library keep their state at the next start, one far from the
    // others too; the row of a document that is gone is dropped.
    QTemporaryDir dir;
    const QString path = libraryWithAFarId(dir.path());
    QVERIFY(!path.isEmpty());
    {
        SqliteDatabase database;
        QVERIFY(database.open(path, SqliteDatabase::ReadWrite));
        SqliteQuery query(&database);
        // Each document gets a server id of its own, 11, 12 and 13, so that rows mixed up while
        // loading would show in the comparison.
        QVERIFY(query.exec(u"UPDATE RemoteDocuments SET remoteId = 11, status = "
                           "'ObjectUnchanged' WHERE documentId = 1"_s));
        QVERIFY(query.exec(u"UPDATE RemoteDocuments SET remoteId = 12, status = "
                           "'ObjectModified' WHERE documentId = 2"_s));
        QVERIFY(query.exec(u"UPDATE RemoteDocuments SET remoteId = 13, status = "
                           "'ObjectUnchanged' WHERE documentId = 50000"_s));
        // No document has the id 7, as the library holds 1, 2 and 50000. This row is the one that
        // has to go.
        QVERIFY(query.exec(u"INSERT INTO RemoteDocuments (documentId, remoteId, status, groupId) "
                           "VALUES (7, 14, 'ObjectUnchanged', 0)"_s));
    }

    const auto store = openRemoteStore(dir.path());
    // Compares the table after loading: the row of document 7 is gone from the file, and the
    // others keep both server id and status, so they were not marked as created again.
    QCOMPARE(column(store.get(),
                 u"SELECT documentId || ' ' || remoteId || ' ' || status FROM RemoteDocuments "
                 "ORDER BY documentId"_s),
        (QStringList {
            u"1 11 ObjectUnchanged"_s, u"2 12 ObjectModified"_s, u"50000 13 ObjectUnchanged"_s }));
    QCOMPARE(store->m_documentSyncStatus.value(1), RemoteEnums::ObjectUnchanged);
    QCOMPARE(store->m_documentSyncStatus.value(2), RemoteEnums::ObjectModified);
    QCOMPARE(store->m_documentSyncStatus.value(50000), RemoteEnums::ObjectUnchanged);
    QVERIFY(!store->m_documentSyncStatus.contains(7));
    // Of the three statuses only ObjectModified puts a document in this set. Both unchanged
    // documents stay out of it, and so nothing would be sent for them.
    QCOMPARE(store->m_modifiedDocuments, QSet<int> { 2 });
    QVERIFY(store->m_createdDocuments.isEmpty());
    QVERIFY(store->isSyncStateLoaded());
}

// Writes group rows of different statuses into the table and reopens the library, to see which
// registries each status ends up in.
void TestRemoteDataStore::groupRowsFillTheRegistries()
{
    QTemporaryDir dir;
    {
        const auto store = openRemoteStore(dir.path());
        // A template with four places: id, server id, name and status. The booleans are written as
        // the texts 'true' and 'false', the form the store itself uses.
        const QString row = u"INSERT INTO Groups (id, remoteId, name, groupType, status, access, "
                            "syncPolicy, downloadFilesPolicy, uploadFilesPolicy, publicUrl, "
                            "isOwner, isReadOnly, isPrivate) VALUES (%1, %2, '%3', "
                            "'SharedGroupType', '%4', 'PrivateAccess', 'SyncAllFiles', 'true', "
                            "'true', '', 'true', 'false', 'true')"_s;
        // The rows go into the table behind the back of this store, whose registries do not
        // change. They are read by the second store, opened once this block has closed the first.
        exec(store.get(), row.arg(u"1"_s, u"0"_s, u"created"_s, u"ObjectCreated"_s));
        exec(store.get(), row.arg(u"2"_s, u"5"_s, u"modified"_s, u"ObjectModified"_s));
        exec(store.get(), row.arg(u"3"_s, u"7"_s, u"removed"_s, u"ObjectRemoved"_s));
        // A status no version wrote: the row is left out, and loading goes on past it.
        exec(store.get(), row.arg(u"4"_s, u"9"_s, u"odd"_s, u"ObjectVanished"_s));
        // Row 5 comes after the unreadable row 4, so it can only be loaded if the loading does not
        // stop there.
        exec(store.get(), row.arg(u"5"_s, u"11"_s, u"after"_s, u"ObjectUnchanged"_s));
    }
    const auto store = openRemoteStore(dir.path());

    QStringList visible;
    // The personal group is no SharedGroup, so the cast gives null and it is listed as "personal".
    // That avoids depending on its display name.
    for (Group *group : store->groups()) {
        auto *shared = qobject_cast<SharedGroup *>(group);
        visible.append(shared ? shared->name() : u"personal"_s);
    }
    // Row 3 is missing because it is removed, and row 4 because its status cannot be read. The
    // order is that of the ids, which the lookups by index below rely on.
    QCOMPARE(visible, (QStringList { u"personal"_s, u"created"_s, u"modified"_s, u"after"_s }));
    QCOMPARE(store->m_createdGroups, QSet<int> { 1 });
    QCOMPARE(store->m_modifiedGroups, QSet<int> { 2 });
    // A removed group is hidden from the user but still remembered with its server id, 7, by which
    // the server can be told of the removal.
    QCOMPARE(store->m_removedGroups.size(), 1);
    QCOMPARE(store->m_removedGroups.first().remoteId, 7ull);
    // Not yet on the server: no server id to find it by; removed: nothing lands in it.
    QCOMPARE(QSet<unsigned long long>(
                 store->m_groupsByRemoteId.keyBegin(), store->m_groupsByRemoteId.keyEnd()),
        (QSet<unsigned long long> { 0, 5, 11 }));
    // Five entries are the four visible groups and the removed one, which keeps its sync record.
    // The map by uuid holds just the four visible ones.
    QCOMPARE(store->m_remoteGroupMap.size(), 5);
    QCOMPARE(store->m_groupsByUuid.size(), 4);
    // Skipping the row while loading must not delete it: it is still in the table with its name.
    QCOMPARE(column(store.get(), u"SELECT name FROM Groups WHERE id = 4"_s),
        QStringList { u"odd"_s });
    QVERIFY(store->libraryGroup());
    // Index 2 is "modified", after "personal" and "created"; its server id is 5.
    QCOMPARE(store->groupFromRemoteId(5), store->groups().at(2));
    auto *created = qobject_cast<SharedGroup *>(store->groups().at(1));
    QVERIFY(created);
    QCOMPARE(created->libraryGroup(), store->libraryGroup().data());
}

// Checks the text form in which enum values and booleans reach the table, since rows written in
// one form must be found again by queries that expect it.
void TestRemoteDataStore::syncTablesStoreNamesAndBooleanTexts()
{
    QTemporaryDir dir;
    const auto store = openRemoteStore(dir.path());
    auto *group = new SharedGroup(u"Lab"_s, store->libraryGroup(), nullptr, nullptr);
    // Set before addGroup, which writes the row, so that the policy is part of what is saved.
    group->setSyncPolicy(SyncedFilter::SyncAllFiles);
    QVERIFY(store->addGroup(group));

    // Leaves out the personal row, id 0. The new group gets id 1, and its enum columns hold the
    // names of the values instead of numbers.
    QCOMPARE(column(store.get(),
                 u"SELECT id || ' ' || status || ' ' || groupType || ' ' || syncPolicy || ' ' || "
                 "isOwner || ' ' || uploadFilesPolicy FROM Groups WHERE id > 0"_s),
        QStringList { u"1 ObjectCreated SharedGroupType SyncAllFiles true true"_s });
    // Hand-written filters on boolean columns take both forms.
    exec(store.get(), u"UPDATE Groups SET isOwner = 1 WHERE id = 0"_s);
    // Row 0 now holds a 1 and row 1 the text 'true'. A filter on one form would find one of the
    // two; the query with both has to find them both.
    QCOMPARE(column(store.get(),
                 u"SELECT id FROM Groups WHERE isOwner = 'true' OR isOwner = 1 ORDER BY id"_s),
        (QStringList { u"0"_s, u"1"_s }));
}

// Offers the store a group of the wrong kind and then a shared one, and compares signal, ownership
// and registries in both cases.
void TestRemoteDataStore::addGroupTakesSharedGroupsOnly()
{
    QTemporaryDir dir;
    const auto store = openRemoteStore(dir.path());
    QSignalSpy added(store.get(), &DataStore::groupsAdded);

    auto *library = new LibraryGroup(nullptr, nullptr);
    QVERIFY(!store->addGroup(library));
    // A refused group stays with the caller, which must delete it. For an accepted group the
    // opposite holds: the store becomes its parent, as checked below.
    delete library;
    // A refusal has no side effects: no signal, and the list still holds just the personal group.
    QCOMPARE(added.size(), 0);
    QCOMPARE(store->groups().size(), 1);

    auto *group = new SharedGroup(u"Lab"_s, store->libraryGroup(), nullptr, nullptr);
    QVERIFY(store->addGroup(group));
    QCOMPARE(added.size(), 1);
    QCOMPARE(group->parent(), store.get());
    QCOMPARE(store->groups().size(), 2);
    // The new group is recorded under its local id, 1, as still to be created on the server.
    QCOMPARE(store->m_createdGroups, QSet<int> { 1 });
    // It has no server id yet, so it must not be reachable by one; the map is searched by value in
    // case it was filed under 0. Until the server answers, the uuid is the way to find it.
    QVERIFY(!store->m_groupsByRemoteId.values().contains(group));
    QCOMPARE(store->m_groupsByUuid.value(group->uuid()), group);
}

// One row per kind of error. Enum values are passed as int, so the columns need no registered
// types, and the test casts them back.
void TestRemoteDataStore::translateError_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("connectionFailed");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("severity");
    QTest::addColumn<bool>("serverMessage");
    QTest::addColumn<bool>("ownText"); // the store's text, not the server's
    QTest::addColumn<bool>("keepsDebug");

    // Kept as an int because the type column is one; most kinds have no notification type of their
    // own.
    const int unknown = SyncNotification::Unknown;
    QTest::newRow("command failed")
        << int(ApiError::COMMANDFAILED) << false << unknown << 0 << false << false << true;
    QTest::newRow("server error") << int(ApiError::SERVERERROR) << false << unknown << 0 << false
                                  << false << true;
    QTest::newRow("invalid command")
        << int(ApiError::INVALIDCOMMAND) << false << unknown << 0 << false << true << true;
    QTest::newRow("unsupported format")
        << int(ApiError::UNSUPPORTEDFORMAT) << false << unknown << 0 << false << true << true;
    QTest::newRow("authorisation failed")
        << int(ApiError::AUTHORISATIONFAILED) << false << int(SyncNotification::WrongLogin) << 1
        << false << true << false;
    QTest::newRow("parse failed") << int(ApiError::PARSEFAILED) << false << unknown << 0 << false
                                  << true << true;
    // serverMessage is true just here and in the group limit row. Both show the server's own text
    // and drop the debug text, but their severities differ: 2 here, 0 there.
    QTest::newRow("over quota") << int(ApiError::OVERQUOTA) << false << unknown << 2 << true
                                << false << false;
    QTest::newRow("unsupported client") << int(ApiError::UNSUPPORTEDCLIENTVERSION) << false
                                        << unknown << 1 << false << true << false;
    QTest::newRow("server message")
        << int(ApiError::SERVERMESSAGE) << false << unknown << 1 << false << false << false;
    QTest::newRow("service unavailable")
        << int(ApiError::SERVICEUNAVAILABLE) << false << unknown << 1 << false << false << false;
    QTest::newRow("client parse failed")
        << int(ApiError::CLIENTPARSEFAILED) << false << unknown << 0 << false << true << true;
    // Has severity 2 like over quota, but without the serverMessage flag, and it keeps its debug
    // text.
    QTest::newRow("file too large")
        << int(ApiError::FILESIZELIMITEXCEEDED) << false << unknown << 2 << false << false << true;
    QTest::newRow("unverified") << int(ApiError::UNVERIFIEDUSER) << false << unknown << 1 << false
                                << true << false;
    QTest::newRow("banned") << int(ApiError::BANNEDUSER) << false << unknown << 1 << false << true
                            << false;
    QTest::newRow("group limit") << int(ApiError::SHAREDCOLLECTIONLIMITEXCEEDED) << false << unknown
                                 << 0 << true << false << false;
    // The same kind of error appears twice, because the outcome hangs on the network error.
    // Offline, the store gives its own advice about the connection settings with severity 1; if
    // the host answered, the server's text is shown with severity 0.
    QTest::newRow("host not found, offline")
        << int(ApiError::HOSTNOTFOUND) << true << int(SyncNotification::ConnectionSettings) << 1
        << false << true << true;
    QTest::newRow("host not found, answered")
        << int(ApiError::HOSTNOTFOUND) << false << unknown << 0 << false << false << true;
    QTest::newRow("uuid clash") << int(ApiError::UUIDCLASH) << false << unknown << 0 << false
                                << false << true;
    // Shows that a failed connection outweighs the kind: out of date gives the same result here as
    // host not found does offline.
    QTest::newRow("out of date, offline")
        << int(ApiError::OUTOFDATE) << true << int(SyncNotification::ConnectionSettings) << 1
        << false << true << true;
}

// Translates one error and compares all five results with the row.
void TestRemoteDataStore::translateError()
{
    QFETCH(int, kind);
    QFETCH(bool, connectionFailed);
    const ApiError error = apiError(ApiError::Error(kind), connectionFailed);

    // Starts from a type that no row expects, so a translateError that left it unset would fail in
    // each row.
    SyncNotification::MessageType type = SyncNotification::SyncConflict;
    QString message;
    QString debugMessage;
    RemoteDataStore::ErrorSeverity severity = RemoteDataStore::NonFatalError;
    bool serverMessage = false;
    RemoteDataStore::translateError(
        error, &type, &message, &debugMessage, &severity, &serverMessage);

    QTEST(int(type), "type");
    QTEST(int(severity), "severity");
    QTEST(serverMessage, "serverMessage");
    QFETCH(bool, ownText);
    QVERIFY(!message.isEmpty());
    // Checks whether the text is the server's, not its wording, so the store's own messages can be
    // reworded freely. "server text" holds no markup characters and therefore comes through
    // escaping unchanged.
    QCOMPARE(message != u"server text"_s, ownText);
    QFETCH(bool, keepsDebug);
    // Where keepsDebug is false the debug text has to be empty, not merely different.
    QCOMPARE(debugMessage, keepsDebug ? u"debug"_s : QString());
}

// These two kinds pass the server's text on to the user, so its markup matters in both.
void TestRemoteDataStore::serverTextShowsAsItStands_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("server error") << int(ApiError::SERVERERROR);
    QTest::newRow("server message") << int(ApiError::SERVERMESSAGE);
}

void TestRemoteDataStore::serverTextShowsAsItStands()
{
    // The notice is shown as rich text; the server's markup must not become links or styling.
    QFETCH(int, kind);
    // Holds a tag, a bare ampersand and a link with the program's own scheme: the three things
    // that rich text would change or bring to life.
    const QString text = u"<b>Down</b> & <a href=\"quillery://login\">sign in</a>"_s;
    ApiError error(ApiError::Error(kind), u"debug"_s);
    error.setErrorMessage(RemoteMessage(text));
    SyncNotification::MessageType type = SyncNotification::Unknown;
    QString message;
    QString debugMessage;
    RemoteDataStore::ErrorSeverity severity = RemoteDataStore::NonFatalError;
    bool serverMessage = false;
    RemoteDataStore::translateError(
        error, &type, &message, &debugMessage, &severity, &serverMessage);
    // Reads the message as rich text, the way a notice shows it. The plain text equals the
    // original only if it was escaped exactly once: unescaped it would read "Down & sign in", and
    // escaped twice it would show entities such as &lt;.
    QTextDocument shown;
    shown.setHtml(message);
    QCOMPARE(shown.toPlainText(), text);
    // toHtml() writes a literal "<" as an entity, so "<a " can appear in it only for a real link.
    QVERIFY(!shown.toHtml().contains(u"<a "_s));

    // The program's own advice (an answer that no error document could be read from) keeps its
    // link to the connection settings and shows no tags.
    RemoteMessage own(u"Unable to contact Quillery Web.<ul><li>See the <a "
                      "href=\"quillery://connection-settings\">settings dialog</a>.</li></ul>"_s);
    // This flag marks the text as markup to be kept. Without it the message would be escaped like
    // the server's, and the link would show as plain characters.
    own.isRichText = true;
    error.setErrorMessage(own);
    // The variables still hold the first result, so this call has to overwrite them.
    RemoteDataStore::translateError(
        error, &type, &message, &debugMessage, &severity, &serverMessage);
    shown.setHtml(message);
    QVERIFY2(!shown.toPlainText().contains(u"<li>"_s), qPrintable(shown.toPlainText()));
    QVERIFY(shown.toHtml().contains(u"quillery://connection-settings"_s));
}

// Each row says how many signals one error may cause. The idle rows differ from the running ones
// in the notice: a failed authorisation raises error in both cases, but firstError only during a
// run.
void TestRemoteDataStore::processErrorShowsEachErrorOnce_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("severity");
    QTest::addColumn<int>("shown"); // showMessage: the server's own message
    QTest::addColumn<int>("notices"); // firstError: the run's notice
    QTest::addColumn<int>("errors"); // error
    QTest::addColumn<bool>("repair");

    QTest::newRow("over quota, idle")
        << int(ApiError::OVERQUOTA) << false << 2 << 1 << 0 << 0 << false;
    QTest::newRow("authorisation, idle")
        << int(ApiError::AUTHORISATIONFAILED) << false << 1 << 0 << 0 << 1 << false;
    QTest::newRow("over quota") << int(ApiError::OVERQUOTA) << true << 2 << 1 << 0 << 0 << false;
    QTest::newRow("group limit")
        << int(ApiError::SHAREDCOLLECTIONLIMITEXCEEDED) << true << 0 << 1 << 0 << 0 << false;
    QTest::newRow("authorisation")
        << int(ApiError::AUTHORISATIONFAILED) << true << 1 << 0 << 1 << 1 << false;
    QTest::newRow("uuid clash") << int(ApiError::UUIDCLASH) << true << 0 << 0 << 1 << 1 << false;
    QTest::newRow("out of date") << int(ApiError::OUTOFDATE) << true << 0 << 0 << 1 << 1 << false;
    // The last two rows are the ones that ask for a repair of the library; uuid clash and out of
    // date have the same signal counts but leave it alone.
    QTest::newRow("parse failed")
        << int(ApiError::PARSEFAILED) << true << 0 << 0 << 1 << 1 << true;
    QTest::newRow("command failed")
        << int(ApiError::COMMANDFAILED) << true << 0 << 0 << 1 << 1 << true;
}

// Hands one error to an idle or a running store and counts the signals, so that the user does not
// see the same error by two routes.
void TestRemoteDataStore::processErrorShowsEachErrorOnce()
{
    QFETCH(int, kind);
    QFETCH(bool, running);
    QTemporaryDir dir;
    const auto store = openRemoteStore(dir.path());
    // A step that never reports keeps the run going.
    PendingAction pending(store->syncQueue());
    if (running) {
        // The account is not signed in, so its key is declared valid by hand before the run is
        // started.
        store->setAccountKeyValid(true);
        // Reset comes before enqueue: the other way round it would clear out the action that keeps
        // the run going.
        store->syncQueue()->resetQueue();
        store->syncQueue()->enqueue(&pending);
        store->syncQueue()->startSync();
        // Makes sure the running rows really test a run, as their expected counts differ from the
        // idle ones.
        QVERIFY(store->isSyncing());
    }
    QSignalSpy shown(store.get(), &RemoteDataStore::showMessage);
    QSignalSpy notices(store.get(), &RemoteDataStore::firstError);
    QSignalSpy errors(store.get(), &RemoteDataStore::error);

    QTEST(int(store->processError(apiError(ApiError::Error(kind)))), "severity");
    QTEST(int(shown.size()), "shown");
    QTEST(int(notices.size()), "notices");
    QTEST(int(errors.size()), "errors");
    if (!shown.isEmpty()) {
        // The signal carries a whole notification template; its text must be the server's,
        // unchanged.
        QCOMPARE(shown.first().first().value<NotificationTemplateMap::NotificationTemplate>().text,
            u"server text"_s);
    }
    if (!notices.isEmpty()) {
        // The receiver takes the notice over.
        const std::unique_ptr<SyncNotification> notice(
            notices.first().first().value<SyncNotification *>());
        // The notice has to carry the same severity that processError returned.
        QTEST(notice->severity(), "severity");
    }
    // The request for a repair is kept in the database, so it is read back from there with
    // RepairIfNeeded, not from the store.
    QTEST(DataCleaner().requiresUpgradeOrRepair(store->database(), DataCleaner::RepairIfNeeded),
        "repair");
    // Ends the run while the pending action still exists. It is a local declared after the store,
    // so it is destroyed first.
    store->syncQueue()->abortSync();
}

// An answer is written as a list of group types, and the list holding just -1 stands for a failed
// request. A successful answer without the personal group counts as a failure, since it does not
// confirm that anything was cleared.
void TestRemoteDataStore::clearingThePersonalLibraryNeedsItInTheAnswer_data()
{
    QTest::addColumn<QList<int>>("answerTypes"); // -1: the request failed
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("cleared");
    QTest::addColumn<QString>("errorText");

    QTest::newRow("personal and shared")
        << QList<int> { RemoteEnums::SharedGroupType, RemoteEnums::PersonalGroupType }
        << int(RemoteDataStore::ClearingPersonalConfirmed) << 1 << QString();
    QTest::newRow("shared only") << QList<int> { RemoteEnums::SharedGroupType }
                                 << int(RemoteDataStore::ClearingPersonalFailed) << 0
                                 << u"Response from server did not include personal group"_s;
    QTest::newRow("request failed") << QList<int> { -1 }
                                    << int(RemoteDataStore::ClearingPersonalFailed) << 0
                                    << u"server text"_s;
}

// Plays both kinds of server answer into the store and checks the status it ends in and which of
// the two closing signals it emits.
void TestRemoteDataStore::clearingThePersonalLibraryNeedsItInTheAnswer()
{
    QFETCH(QList<int>, answerTypes);
    QTemporaryDir dir;
    const auto store = openRemoteStore(dir.path());
    QSignalSpy statuses(store.get(), &RemoteDataStore::clearingPersonalStatusChanged);
    QSignalSpy cleared(store.get(), &RemoteDataStore::clearedPersonal);
    QSignalSpy failed(store.get(), &RemoteDataStore::clearedPersonalError);

    // Without a web service nothing is cleared, and that is no failure.
    store->clearPersonal();
    QCOMPARE(store->clearingPersonalStatus(), RemoteDataStore::ClearingPersonalUnavailable);
    // One change of status, straight to unavailable, with no running state in between.
    QCOMPARE(statuses.size(), 1);

    // The slots are called by name. The store lives in this thread, so the call is direct and its
    // effects can be checked on the next line. The type names in Q_ARG must match the slot's
    // signature.
    if (answerTypes == QList<int> { -1 }) {
        QVERIFY(QMetaObject::invokeMethod(store.get(), "remoteGroupsClearPersonalError",
            Q_ARG(ApiError, apiError(ApiError::SERVERERROR))));
    } else {
        QList<RemoteGroup> answer;
        for (int type : answerTypes) {
            RemoteGroup group;
            group.type = RemoteEnums::RemoteGroupType(type);
            answer.append(group);
        }
        QVERIFY(QMetaObject::invokeMethod(store.get(), "remoteGroupsClearedPersonal",
            Q_ARG(QList<RemoteGroup>, answer)));
    }
    QTEST(int(store->clearingPersonalStatus()), "status");
    QTEST(int(cleared.size()), "cleared");
    QFETCH(QString, errorText);
    // A failure is reported exactly once, and a success not at all.
    QCOMPARE(failed.size(), errorText.isEmpty() ? 0 : 1);
    if (!errorText.isEmpty())
        QCOMPARE(failed.first().first().value<ApiError>().errorMessage().text, errorText);
}

// Two questions are crossed: was a run under way when the clearing began, and did the server
// confirm it. Only the second decides: one run follows a confirmation, none a refusal, even if a
// run had been interrupted.
void TestRemoteDataStore::syncWaitsWhileTheServerCopyIsCleared_data()
{
    QTest::addColumn<bool>("syncingBefore");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("runsAfter"); // runs started once the server has answered

    QTest::newRow("asked for meanwhile, cleared") << false << true << 1;
    QTest::newRow("asked for meanwhile, refused") << false << false << 0;
    QTest::newRow("under way, cleared") << true << true << 1;
    QTest::newRow("under way, refused") << true << false << 0;
}

// A run while the server empties its copy of the personal library would bring the old documents
// back into a restored library: runs wait for the server's answer, and only a confirmed clearing
// lets them go.
void TestRemoteDataStore::syncWaitsWhileTheServerCopyIsCleared()
{
    QFETCH(bool, syncingBefore);
    QFETCH(bool, confirmed);
    QFETCH(int, runsAfter);
    QTemporaryDir dir;
    // Signed in against a port nobody answers on: runs start, and their other steps fail late.
    auto store = std::make_unique<RemoteDataStore>(dir.path(),
        Account(u"reader@example.org"_s, Account::hashPassword(u"secret"_s),
            QUrl(u"http://127.0.0.1:9"_s)),
        nullptr, nullptr, nullptr);
    // The shared helper is not used here because it opens a library without a signed-in account,
    // for which no run would start.
    QSignalSpy opened(store.get(), &LocalDataStore::opened);
    QVERIFY(opened.wait(60000));
    SilentGroupsProxy proxy;
    // From here on the clearing request goes to a proxy that does not answer, so the state
    // "running" lasts until the test itself plays the answer.
    store->setGroupsProxy(&proxy);
    QSignalSpy runs(store->syncQueue(), &SyncQueue::synchronising);

    // In these rows the clearing meets a run already under way and has to stop it, as the check on
    // isSyncing() below shows.
    if (syncingBefore) {
        store->syncAll();
        QVERIFY(store->isSyncing());
    }
    store->clearPersonal();
    QCOMPARE(store->clearingPersonalStatus(), RemoteDataStore::ClearingPersonalRunning);
    QVERIFY(!store->isSyncing());
    // Forgets the signals of the first run and of its end, so that the counts below cover just
    // what happens during and after the clearing.
    runs.clear();
    // Asks in both ways, for a full run and for a push, since either could bring old documents
    // back. The event loop is then given a turn, as a run might start from a posted event and not
    // in the call.
    store->syncAll();
    store->pushSync();
    QCoreApplication::processEvents();
    QVERIFY(!store->isSyncing());
    QCOMPARE(runs.size(), 0);

    if (confirmed) {
        RemoteGroup personal;
        personal.type = RemoteEnums::PersonalGroupType;
        QVERIFY(QMetaObject::invokeMethod(store.get(), "remoteGroupsClearedPersonal",
            Q_ARG(QList<RemoteGroup>, QList<RemoteGroup> { personal })));
    } else {
        QVERIFY(QMetaObject::invokeMethod(store.get(), "remoteGroupsClearPersonalError",
            Q_ARG(ApiError, apiError(ApiError::SERVERERROR))));
    }
    // Two passes give a turn also to work that is posted while the first one is being handled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The signal is sent for both the start and the end of a run, with true for a start. Counting
    // its emissions would count a finished run twice.
    int started = 0;
    for (const QList<QVariant> &run : std::as_const(runs))
        started += run.first().toBool() ? 1 : 0;
    QCOMPARE(started, runsAfter);
    store->syncQueue()->abortSync();
    // The proxy is a local declared after the store and would be destroyed first. Detaching it and
    // then deleting the store by hand keeps the store from holding a pointer to a proxy that is
    // gone.
    store->setGroupsProxy(nullptr);
    store.reset();
}

// Follows the token that marks how far the library is synchronised: it is replaced, survives a
// failed write and a restart, and ties the library to its key.
void TestRemoteDataStore::serverTokenKeepsTheLatestOnly()
{
    QTemporaryDir dir;
    {
        const auto store = openRemoteStore(dir.path());
        QCOMPARE(store->lastServerToken(), QString());
        // A table from an older way of recording the sync time. Saving a token has to remove it,
        // as the last check in this block shows.
        exec(store.get(), u"CREATE TABLE SynchronisationTime (time DATETIME)"_s);
        store->setServerToken(u"first"_s);
        store->setServerToken(u"second"_s);
        // One row remains after two saves: the second token replaces the first and is not added
        // beside it.
        QCOMPARE(column(store.get(), u"SELECT token FROM SynchronisationToken"_s),
            QStringList { u"second"_s });
        // A token that cannot be written leaves the last one saved.
        exec(store.get(),
            u"CREATE TRIGGER refuseToken BEFORE INSERT ON SynchronisationToken "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
        // The trigger refuses the insert. For "second" to survive, removing the old token must be
        // undone together with the failed insert.
        store->setServerToken(u"third"_s);
        QCOMPARE(column(store.get(), u"SELECT token FROM SynchronisationToken"_s),
            QStringList { u"second"_s });
        exec(store.get(), u"DROP TRIGGER refuseToken"_s);
        QCOMPARE(column(store.get(),
                     u"SELECT count(*) FROM sqlite_master WHERE name = 'SynchronisationTime'"_s),
            QStringList { u"0"_s });
    }
    const auto store = openRemoteStore(dir.path());
    // Read by a new store, so the value comes from the file.
    QCOMPARE(store->lastServerToken(), u"second"_s);
    // A synchronised library stays under its key.
    QVERIFY(!RemoteDataStore::changeKeyIfNotSynced(dir.path(), u"online"_s, u"a@b"_s));
}

// A library changes its key only if it was never synchronised and the account has no used library
// of its own. Either of the two sync tables in the old library is enough to prevent it.
void TestRemoteDataStore::unsyncedLibraryFollowsTheAccountKey_data()
{
    QTest::addColumn<QString>("oldTable"); // a table of the old library; empty: no old library
    QTest::addColumn<QString>("newLibrary"); // the account's library: empty, unused, used
    QTest::addColumn<bool>("renamed");

    QTest::newRow("never synchronised") << u"Documents"_s << QString() << true;
    QTest::newRow("has a sync token") << u"SynchronisationToken"_s << QString() << false;
    QTest::newRow("has an old sync time") << u"SynchronisationTime"_s << QString() << false;
    QTest::newRow("the account has a library") << u"Documents"_s << u"used"_s << false;
    // The empty library a start opened while the account could not sign in.
    QTest::newRow("the account's library is unused") << u"Documents"_s << u"unused"_s << true;
    QTest::newRow("no old library") << QString() << QString() << false;
}

void TestRemoteDataStore::unsyncedLibraryFollowsTheAccountKey()
{
    QFETCH(QString, oldTable);
    QFETCH(QString, newLibrary);
    QTemporaryDir dir;
    // Writes a minimal library file with a single table, with or without a row. Renaming looks at
    // the presence of tables and rows, so no full schema is needed. The file is closed when the
    // function returns, before it is renamed.
    const auto write = [&dir](const QString &key, const QString &table, bool withRow) {
        SqliteDatabase database;
        QVERIFY(database.open(dir.filePath(key + u".sqlite"_s),
            SqliteDatabase::ReadWrite | SqliteDatabase::Create));
        SqliteQuery query(&database);
        QVERIFY(query.exec(u"CREATE TABLE %1 (value VARCHAR)"_s.arg(table)));
        if (withRow)
            QVERIFY(query.exec(u"INSERT INTO %1 VALUES ('old')"_s.arg(table)));
    };
    if (!oldTable.isEmpty())
        write(u"online"_s, oldTable, true);
    // The account's library has an empty Documents table when "unused" and one row when "used";
    // this row alone decides whether it may give way.
    if (!newLibrary.isEmpty())
        write(u"a@b"_s, u"Documents"_s, newLibrary == u"used"_s);

    QVERIFY(!RemoteDataStore::changeKeyIfNotSynced(dir.path(), QString(), u"a@b"_s));
    QTEST(RemoteDataStore::changeKeyIfNotSynced(dir.path(), u"online"_s, u"a@b"_s), "renamed");
    QFETCH(bool, renamed);
    // The old file is still there unless it was renamed, and a file under the new key exists if
    // there was one before or the old one was moved. So a refusal leaves both names as they were.
    QCOMPARE(QFile::exists(dir.filePath(u"online.sqlite"_s)), !oldTable.isEmpty() && !renamed);
    QCOMPARE(QFile::exists(dir.filePath(u"a@b.sqlite"_s)), !newLibrary.isEmpty() || renamed);
    // An unused library is set aside, never deleted.
    const QStringList aside = QDir(dir.path()).entryList({ u"a@b.sqlite.unused-*"_s });
    // One file is set aside in the "unused" row and none in the others; the pattern leaves the
    // rest of its name open.
    QCOMPARE(aside.size(), newLibrary == u"unused"_s ? 1 : 0);
    // Looks inside the renamed file. In the "unused" case a file of the same name existed before,
    // so its existence proves nothing; the row 'old' shows that it is the old library.
    if (renamed && oldTable == u"Documents"_s) {
        SqliteDatabase database;
        QVERIFY(database.open(dir.filePath(u"a@b.sqlite"_s), SqliteDatabase::ReadOnly));
        SqliteQuery query(&database);
        QVERIFY(query.exec(u"SELECT value FROM Documents"_s) && query.next());
        QCOMPARE(query.value(0).toString(), u"old"_s);
    }
}

// The libraries whose documents another key's window does not show: never synchronised, not
// empty, and a library at all.
void TestRemoteDataStore::librariesKeptApartAreFound()
{
    QTemporaryDir dir;
    // Creates a file for the key and runs the given statements, so each library below differs in
    // just the table or row that matters.
    const auto write = [&dir](const QString &key, const QStringList &statements) {
        SqliteDatabase database;
        QVERIFY(database.open(
            dir.filePath(key + u".sqlite"_s), SqliteDatabase::ReadWrite | SqliteDatabase::Create));
        SqliteQuery query(&database);
        for (const QString &statement : statements)
            QVERIFY(query.exec(statement));
    };
    const QString documents = u"CREATE TABLE Documents (id INTEGER)"_s;
    const QString oneDocument = u"INSERT INTO Documents VALUES (1)"_s;
    write(u"online"_s, { documents, oneDocument });
    write(u"ada@example.org@host"_s, { documents, oneDocument });
    write(u"new@example.org@host"_s, { documents });
    write(u"synced@example.org@host"_s,
        { documents, oneDocument, u"CREATE TABLE SynchronisationToken (token VARCHAR)"_s });
    // Has a document and no token, just like the first two, yet it must not be reported: its key
    // is not one of a library.
    write(u"monitor"_s, { documents, oneDocument });

    // Of the five files one is left: "online" is the key asked about, "new@..." is empty,
    // "synced@..." has a token table, and "monitor" is no library.
    QCOMPARE(RemoteDataStore::unsyncedLibrariesBesides(dir.path(), u"online"_s),
        QStringList { u"ada@example.org@host"_s });
    // Asked from another key, "online" is reported as well. The result is compared as an ordered
    // list, with "ada@..." before "online".
    QCOMPARE(RemoteDataStore::unsyncedLibrariesBesides(dir.path(), u"new@example.org@host"_s),
        QStringList({ u"ada@example.org@host"_s, u"online"_s }));
}

void TestRemoteDataStore::pushTimerFollowsTheSetting_data()
{
    QTest::addColumn<bool>("pushSync");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

// Opens a store with push sync on or off and reads the delays its timer was given.
void TestRemoteDataStore::pushTimerFollowsTheSetting()
{
    QFETCH(bool, pushSync);
    // Set before the store is made, as the timer is set up during the opening. SessionOnly keeps
    // the value out of the saved settings, and it is removed directly after the opening so that
    // later tests do not see it.
    Settings::global()->setValue(Settings::Feature_PushSync, pushSync, Settings::SessionOnly);
    QTemporaryDir dir;
    const auto store = openRemoteStore(dir.path());
    Settings::global()->remove(Settings::Feature_PushSync);

    QVERIFY(store->m_pushSyncTimer);
    // Off, the timer keeps its defaults and starts nothing.
    QCOMPARE(store->m_pushSyncTimer->minimumDelay() == 2000, pushSync);
    // Both sides are booleans: with the setting on the delay must be 10000, with it off it must be
    // something else, so the test does not fix the default values.
    QCOMPARE(store->m_pushSyncTimer->maximumDelay() == 10000, pushSync);
}

// Plays the same information answer into the store twice, to tell apart what is reported on a
// change and what is carried out each time.
void TestRemoteDataStore::informationAnswerUpdatesLimitsMessagesAndResources()
{
    QTemporaryDir dir;
    const auto store = openRemoteStore(dir.path());
    QSignalSpy limitsChanged(store.get(), &RemoteDataStore::policyLimitsChanged);
    QSignalSpy shown(store.get(), &RemoteDataStore::showMessage);
    QSignalSpy recommendations(store.get(), &RemoteDataStore::enableRecommendations);
    QSignalSpy quickshare(store.get(), &RemoteDataStore::enableQuicksharePane);

    RemotePolicyLimits limits;
    limits.maximumSharedCollections = 3;
    RemoteMessage limitMessage(u"Only three groups"_s);
    limitMessage.id = RemoteEnums::SharedCollectionsLimitMessage;
    // Names the resource with the id "groups" that comes in the same answer; message and picture
    // are joined by this text.
    limitMessage.icon = u"groups"_s;
    limitMessage.isLimitMessage = true;
    RemoteAction show;
    show.action = RemoteEnums::ShowMessage;
    show.message = RemoteMessage(u"Welcome"_s);
    RemoteAction capitalTrue;
    capitalTrue.action = RemoteEnums::EnableRecommendations;
    // The capital T is deliberate: the argument is compared exactly, so "True" does not switch the
    // recommendations on, while "true" does switch the other pane on.
    capitalTrue.argument = u"True"_s;
    RemoteAction quick;
    quick.action = RemoteEnums::EnableQuicksharePane;
    quick.argument = u"true"_s;
    RemoteResource icon;
    icon.id = u"groups"_s;
    icon.type = RemoteEnums::ImageType;
    icon.icon = redSquare();

    // Wrapped in a function so that it can be sent again unchanged. The inner parentheses keep the
    // commas of the braced lists from being read as further macro arguments.
    const auto answer = [&] {
        QVERIFY(QMetaObject::invokeMethod(store.get(), "processInformationMembers",
            Q_ARG(RemotePolicyLimits, limits),
            Q_ARG(QList<RemoteAction>, (QList<RemoteAction> { show, capitalTrue, quick })),
            Q_ARG(QList<RemoteMessage>, QList<RemoteMessage> { limitMessage }),
            Q_ARG(HashRemoteResource, (HashRemoteResource { { icon.id, icon } }))));
    };
    answer();
    answer();

    // The second answer brings the same limits, so there is no second change to report. The
    // actions are carried out again, which gives 2 for the message and for the pane.
    QCOMPARE(limitsChanged.size(), 1);
    QCOMPARE(store->policyLimits().maximumSharedCollections, 3ull);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(recommendations.size(), 0);
    QCOMPARE(quickshare.size(), 2);
    const NotificationTemplateMap::NotificationTemplate limit
        = store->remoteMessages().value(RemoteEnums::SharedCollectionsLimitMessage);
    QCOMPARE(limit.text, u"Only three groups"_s);
    QCOMPARE(limit.iconName, u"groups"_s);
    // The message was sent as a limit message, and its template is one that goes away with a sync.
    QVERIFY(limit.dismissWhenSync);
    QVERIFY(!NotificationTemplateMap::icon(u"groups"_s).isNull());
    // One row after two answers: the resource is replaced under its id, not added again.
    QCOMPARE(column(store.get(), u"SELECT id || ' ' || type FROM Resources"_s),
        QStringList { u"groups ImageType"_s });
}

// Saves resources through the mapper and reads them back, including a second save under the same
// id and a resource without a picture.
void TestRemoteDataStore::resourcesRoundTrip()
{
    QTemporaryDir dir;
    const auto store = openRemoteStore(dir.path());
    ResourceMapper mapper(store->database(), nullptr);

    // An unknown id gives a default resource whose own id is empty; that is how a caller
    // recognises that nothing was found.
    QCOMPARE(mapper.fetch(u"none"_s).id, QString());
    Resource image { u"image"_s, RemoteEnums::ImageType, redSquare() };
    // Saved first without type and picture, and then again by saveAll with both. Reading back
    // ImageType and a red pixel shows that the second save replaced the first.
    mapper.save(Resource { u"image"_s, RemoteEnums::UnknownType, QPixmap() });
    mapper.saveAll({ { image.id, image },
        { u"blank"_s, Resource { u"blank"_s, RemoteEnums::UnknownType, QPixmap() } } });

    const QHash<QString, Resource> all = mapper.fetchAll();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.value(u"image"_s).type, RemoteEnums::ImageType);
    QCOMPARE(all.value(u"image"_s).icon.toImage().pixelColor(1, 1), QColor(Qt::red));
    QVERIFY(all.value(u"blank"_s).icon.isNull());
    // A missing picture is stored as an empty value and not as NULL: length() of NULL would be
    // NULL, which would read as an empty text instead of "0".
    QCOMPARE(column(store.get(), u"SELECT length(iconData) FROM Resources WHERE id = 'blank'"_s),
        QStringList { u"0"_s });
}

void TestRemoteDataStore::resourceRowsThatDoNotReadAreSkipped()
{
    QTemporaryDir dir;
    const auto store = openRemoteStore(dir.path());
    // Four rows, each odd in its own way: a type in small letters with bytes that are no picture,
    // an empty id, a type name that does not exist, and a valid row of unknown type.
    exec(store.get(),
        u"INSERT INTO Resources (id, type, iconData) VALUES ('a', 'imagetype', X'00'), "
        "('', 'ImageType', NULL), ('b', 'SoundType', NULL), ('c', 'UnknownType', NULL)"_s);
    ResourceMapper mapper(store->database(), nullptr);

    const QHash<QString, Resource> all = mapper.fetchAll();
    // "a" and "c" remain. The type is read without regard to case, and unreadable picture bytes
    // cost the resource its icon but not its place; an empty id or an unknown type name drops the
    // row.
    QCOMPARE(QSet<QString>(all.keyBegin(), all.keyEnd()), (QSet<QString> { u"a"_s, u"c"_s }));
    QCOMPARE(all.value(u"a"_s).type, RemoteEnums::ImageType);
    QVERIFY(all.value(u"a"_s).icon.isNull());
    // Fetching a single row applies the same rule as fetchAll: a row of an unreadable type looks
    // like one that does not exist.
    QCOMPARE(mapper.fetch(u"b"_s).id, QString());
}

// Covers a template map before any server answer, and the icons, which belong to the class and not
// to a single map.
void TestRemoteDataStore::notificationTemplatesStartWithTheOfflineNotice()
{
    NotificationTemplateMap map;
    QVERIFY(map.contains(RemoteEnums::SharedCollectionsLimitMessage));
    QVERIFY(!map.contains(RemoteEnums::UnknownMessage));
    QCOMPARE(map.value(RemoteEnums::SharedCollectionsLimitMessage).text,
        u"Please connect to the Internet to create Groups."_s);
    // Asking for a missing template gives an empty one, so a caller can tell by the text.
    QCOMPARE(map.value(RemoteEnums::UnknownMessage).text, QString());

    // The icons are shared through static functions and may still hold those of an earlier test.
    // Setting an empty set first gives a known start, and shows that a new set replaces the old
    // one.
    NotificationTemplateMap::setMessagesResources({});
    QVERIFY(NotificationTemplateMap::icon(u"x"_s).isNull());
    NotificationTemplateMap::setMessagesResources(
        { { u"x"_s, Resource { u"x"_s, RemoteEnums::ImageType, redSquare() } } });
    QVERIFY(!NotificationTemplateMap::icon(u"x"_s).isNull());
    QVERIFY(NotificationTemplateMap::icon(u"y"_s).isNull());
}

// Creates the application object and runs the slots. The .moc file is included after it because
// the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestRemoteDataStore)
#include "tst_RemoteDataStore.moc"
