/*
 * These tests run a folder tree and its document links through a SQLite-backed store and compare
 * what the objects hold with what the tables hold. Many of them write a library inside an inner
 * scope, let the store close at its end, and open the same directory again, so that what is
 * checked afterwards comes from disk. Pointers and ids from the first store are not carried over:
 * folders are found again by name and documents by uuid. Some tests plant temporary triggers or
 * odd rows through the store's own connection to make a write fail or to give the reader bad data.
 * The only state shared between tests is the temporary directory, which is replaced before each
 * one.
 */
#include "LibraryTestSupport.h"

#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/sidebar/FavouritesFilter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/UngroupedFilter.h>
#include <data/store/LocalDataStore.h>
#include <quillery/Uuid.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

class TestLocalDataStoreFolders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the library another row wrote.
    void init();

    void treeAndLinksSurviveReopening();
    void removingAFolderUnfilesItsDocuments();
    void removedFolderUnfilesItsDocumentsTogether();
    void refusedFolderRemovalKeepsItsDocuments();
    void childListedBeforeItsParentKeepsIt();
    void documentFiledBeforeItIsStored();
    void documentsOutlivingTheStoreDropItsFolders();
    void failedFolderInsertKeepsNoId();
    void unknownStoredKeysStillOpen();
    void linkToAMissingFolderIsSkipped();
    void failedFolderLinkIsNotAnnounced();
    void membershipFromAFolderTheStoreLacks_data();
    void membershipFromAFolderTheStoreLacks();
    void folderOfARefusedCommitIsStoredWithItsNextChange();
    void libraryReadInSlicesKeepsItsFoldersTrashAndCounts();
    void documentsReadAreWatchedAndPubliclyFiledOnesIndexed_data();
    void documentsReadAreWatchedAndPubliclyFiledOnesIndexed();
    void storeGoneWhileItsLibraryIsReadInSlices();

private:
    // Looks through every folder the store knows, nested ones included, and returns the first with
    // this name, or null when there is none. Names are not unique keys, so a test that looks
    // folders up this way has to give them distinct names.
    static Folder *folderNamed(LocalDataStore *store, const QString &name);

    // Holds the library's directory for the running test. Stores are locals of the test functions,
    // so they are closed by the time the next test replaces the directory.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLocalDataStoreFolders::initTestCase()
{
    registerLibraryTypes();
}

void TestLocalDataStoreFolders::init()
{
    // Assigning a new directory destroys the previous QTemporaryDir, which removes the files of
    // the test before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

Folder *TestLocalDataStoreFolders::folderNamed(LocalDataStore *store, const QString &name)
{
    const QList<Folder *> folders = store->allFolders();
    for (Folder *folder : folders) {
        if (folder->name() == name)
            return folder;
    }
    return nullptr;
}

void TestLocalDataStoreFolders::treeAndLinksSurviveReopening()
{
    // The uuid is fixed outside the scope because it is what identifies the document across the
    // two stores.
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openLibraryStore(*m_dir);
        LibraryGroup *library = store->libraryGroup();
        auto *parent = new Folder(u"Parent"_s, nullptr, store.get(), store.get());
        // Only the parent is handed to the library. The two folders built under it below get their
        // ids without such a call, which the checks on the ids rely on.
        library->addFolder(parent);
        auto *child = new Folder(u"Child"_s, parent, store.get(), store.get());
        auto *loose = new Folder(u"Moved"_s, parent, store.get(), store.get());
        QVERIFY(store->idFromFolder(parent) > 0);
        QVERIFY(store->idFromFolder(child) > 0);
        QCOMPARE(store->folderFromUuid(child->uuid()), child);

        const QString parentOf = u"SELECT parentId FROM Folders WHERE name = '%1'"_s;
        // A folder created at the root is stored with parentId -1, while one moved there later
        // reads 0 below. Code that reads the column has to take both as having no parent.
        QCOMPARE(queryCell(store.get(), parentOf.arg(u"Parent"_s)).toInt(), -1);
        QCOMPARE(
            queryCell(store.get(), parentOf.arg(u"Child"_s)).toInt(), store->idFromFolder(parent));
        loose->setParentFolder(nullptr);
        QCOMPARE(queryCell(store.get(), parentOf.arg(u"Moved"_s)).toInt(), 0);

        const Document::Pointer document = Document::create(uuid);
        library->addDocument(document);
        // The spy is set up after the document has joined the library, so the count of one belongs
        // to the filing alone.
        QSignalSpy added(store.get(), &DataStore::documentsAddedToFolder);
        document->addToFolder(child);
        QCOMPARE(added.count(), 1);
        QSignalSpy renamed(store.get(), &DataStore::folderNameChanged);
        child->rename(u"Renamed child"_s);
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(renamed.first().first().value<Folder *>(), child);
    }
    // The first store closed at the brace above, so the folders and the document from here on are
    // new objects read from the tables.
    auto store = openLibraryStore(*m_dir);
    Folder *parent = folderNamed(store.get(), u"Parent"_s);
    Folder *child = folderNamed(store.get(), u"Renamed child"_s);
    Folder *moved = folderNamed(store.get(), u"Moved"_s);
    QVERIFY(parent && child && moved);
    QCOMPARE(child->parentFolder(), parent);
    // This is the folder stored with parentId 0: it must come back at the root, not under its
    // former parent.
    QCOMPARE(moved->parentFolder(), nullptr);
    // The group counts nested folders too: two at the root and one under Parent make 3.
    QCOMPARE(store->libraryGroup()->allFolders().size(), 3);
    const Document::Pointer document = store->documentFromUuid(uuid);
    QVERIFY(document);
    // The comparison is by pointer, so the document must refer to the very object the store lists,
    // not to a second folder with the same data.
    QCOMPARE(document->folders(), QList<Folder *> { child });
}

void TestLocalDataStoreFolders::removingAFolderUnfilesItsDocuments()
{
    const QString inParent = Quillery::Uuid::createUuid().toString();
    const QString inChild = Quillery::Uuid::createUuid().toString();
    {
        auto store = openLibraryStore(*m_dir);
        LibraryGroup *library = store->libraryGroup();
        auto *parent = new Folder(u"Parent"_s, nullptr, store.get(), store.get());
        library->addFolder(parent);
        auto *child = new Folder(u"Child"_s, parent, store.get(), store.get());
        for (const QString &uuid : { inParent, inChild }) {
            const Document::Pointer document = Document::create(uuid);
            library->addDocument(document);
            document->addToFolder(uuid == inParent ? parent : child);
        }
        // The first document is filed in a second folder as well, so the removal has to take away
        // one of its links and leave the other.
        auto *kept = new Folder(u"Kept"_s, nullptr, store.get(), store.get());
        library->addFolder(kept);
        store->documentFromUuid(inParent)->addToFolder(kept);
    }
    auto store = openLibraryStore(*m_dir);
    Folder *parent = folderNamed(store.get(), u"Parent"_s);
    Folder *child = folderNamed(store.get(), u"Child"_s);
    Folder *kept = folderNamed(store.get(), u"Kept"_s);
    QVERIFY(parent && child && kept);
    const Document::Pointer first = store->documentFromUuid(inParent);
    const Document::Pointer second = store->documentFromUuid(inChild);
    QSignalSpy unfiled(store.get(), &DataStore::documentsRemovedFromFolder);

    // Removing the parent takes its child along, so both documents are affected although only one
    // folder is named.
    store->libraryGroup()->removeFolder(parent);

    // There is one signal per folder that loses documents: Parent and Child held one document
    // each, which makes two.
    QCOMPARE(unfiled.count(), 2);
    QCOMPARE(first->folders(), QList<Folder *> { kept });
    QVERIFY(second->folders().isEmpty());
    // An id of 0 means that the store does not hold the folder. The object itself outlives its
    // removal, since it is renamed further down.
    QCOMPARE(store->idFromFolder(parent), 0);
    QCOMPARE(store->idFromFolder(child), 0);
    QCOMPARE(store->allFolders(), QList<Folder *> { kept });
    // group_concat joins the names of all rows, so a leftover folder would show up next to Kept in
    // the text.
    QCOMPARE(
        queryCell(store.get(), u"SELECT group_concat(name) FROM Folders"_s).toString(), u"Kept"_s);
    // Three links were stored, two for the first document and one for the second. Only the one
    // from the first document to Kept remains.
    QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM DocumentFolders"_s).toInt(), 1);

    // The removed folder is no longer followed.
    parent->rename(u"Gone"_s);
    QCOMPARE(
        queryCell(store.get(), u"SELECT COUNT(*) FROM Folders WHERE name = 'Gone'"_s).toInt(), 0);
}

// A folder's documents leave it together: the store tells of them in one list, and the entries
// whose count they change tell of it once, with the counts the documents leave.
void TestLocalDataStoreFolders::removedFolderUnfilesItsDocumentsTogether()
{
    auto store = openLibraryStore(*m_dir);
    LibraryGroup *library = store->libraryGroup();
    auto *folder = new Folder(u"Gone"_s, nullptr, store.get(), store.get());
    library->addFolder(folder);
    auto *kept = new Folder(u"Kept"_s, nullptr, store.get(), store.get());
    library->addFolder(kept);
    QList<Document::Pointer> filed;
    for (int i = 0; i < 3; ++i) {
        const Document::Pointer document = Document::create();
        library->addDocument(document);
        document->addToFolder(folder);
        filed.append(document);
    }
    // The first document is now in both folders and the other two are only in the one to be
    // removed, so the removal leaves two documents without a folder, not three.
    filed.first()->addToFolder(kept);
    UngroupedFilter *ungrouped = library->ungroupedFilter();
    QVERIFY(ungrouped);
    // Every document is filed at this point, so the count starts at 0 and the later 2 comes from
    // the removal alone.
    QCOMPARE(ungrouped->count(), 0);
    QSignalSpy unfiled(store.get(), &DataStore::documentsRemovedFromFolder);
    QSignalSpy ungroupedCounts(ungrouped, &Filter::countChanged);
    QSignalSpy keptCounts(kept, &Filter::countChanged);

    library->removeFolder(folder);

    QCOMPARE(unfiled.count(), 1);
    // The signal carries the folder first and the list of documents second.
    QCOMPARE(unfiled.first().at(0).value<Folder *>(), folder);
    const auto left = unfiled.first().at(1).value<QList<Document::Pointer>>();
    // The documents are compared as sets because the order in which they leave is not part of what
    // is promised.
    QCOMPARE(QSet<Document::Pointer>(left.cbegin(), left.cend()),
        QSet<Document::Pointer>(filed.cbegin(), filed.cend()));
    // The count goes from 0 to 2 in one step. Unfiling the documents one by one would announce 1
    // and then 2.
    QCOMPARE(ungroupedCounts.count(), 1);
    QCOMPARE(ungrouped->count(), 2);
    // Kept neither gains nor loses a document, so it must stay silent.
    QCOMPARE(keptCounts.count(), 0);
    QCOMPARE(kept->count(), 1);
    for (const Document::Pointer &document : std::as_const(filed))
        QVERIFY(!document->folders().contains(folder));
    QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM DocumentFolders"_s).toInt(), 1);
}

// The removal of a folder is one unit: when the library does not commit it, the folder keeps
// every document it had.
void TestLocalDataStoreFolders::refusedFolderRemovalKeepsItsDocuments()
{
    {
        auto store = openLibraryStore(*m_dir);
        auto *folder = new Folder(u"Folder"_s, nullptr, store.get(), store.get());
        store->libraryGroup()->addFolder(folder);
        for (int i = 0; i < 2; ++i) {
            const Document::Pointer document = Document::create();
            store->libraryGroup()->addDocument(document);
            document->addToFolder(folder);
        }
    }
    {
        auto store = openLibraryStore(*m_dir);
        Folder *folder = folderNamed(store.get(), u"Folder"_s);
        QVERIFY(folder);
        // The deletion's commit fails, as on a full disk.
        SqliteQuery query(store->database());
        // The commit is made to fail with a deferred foreign key. The trigger adds a CommitGuard
        // row pointing at parent 1, which CommitParent does not have. SQLite checks a deferred key
        // only at COMMIT, so the DELETE itself succeeds and the commit is what is refused. This
        // needs foreign keys to be enforced on the connection.
        QVERIFY(query.exec(u"CREATE TEMP TABLE CommitParent (id INTEGER PRIMARY KEY)"_s));
        QVERIFY(query.exec(u"CREATE TEMP TABLE CommitGuard (parent INTEGER REFERENCES "
                           "CommitParent(id) DEFERRABLE INITIALLY DEFERRED)"_s));
        // Temporary tables and triggers belong to the connection, so they are gone when the
        // library is opened again and do not disturb the final checks.
        QVERIFY(query.exec(u"CREATE TEMP TRIGGER refuseCommit AFTER DELETE ON Folders "
                           "BEGIN INSERT INTO CommitGuard VALUES (1); END"_s));
        QSignalSpy errors(store.get(), &LocalDataStore::databaseError);
        // The counter is checked before the removal too, so that the 1 afterwards can only come
        // from the refused deletion.
        QCOMPARE(store->failedCommits(), 0);
        store->libraryGroup()->removeFolder(folder);
        QCOMPARE(errors.count(), 1);
        // What the organiser asks before its journal forgets a move.
        QCOMPARE(store->failedCommits(), 1);
    }
    auto store = openLibraryStore(*m_dir);
    QVERIFY(folderNamed(store.get(), u"Folder"_s));
    // The rollback must restore the links along with the folder row: two documents were filed, so
    // two links are still there.
    QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM DocumentFolders"_s).toInt(), 2);
}

void TestLocalDataStoreFolders::childListedBeforeItsParentKeepsIt()
{
    {
        auto store = openLibraryStore(*m_dir);
        // The owner is declared after the store and so is destroyed before it, taking both folders
        // with it while the store is still alive.
        QObject owner;
        auto *parent = new Folder(u"Parent"_s, nullptr, &owner, nullptr);
        // Both folders are built with a null last argument, unlike those of the other tests, and
        // reach the store through the list below.
        auto *child = new Folder(u"Child"_s, parent, &owner, nullptr);
        // The method is invoked by its name and argument type as text, so renaming it or changing
        // its parameter breaks this test at run time, not at compile time. The inner parentheses
        // keep the comma of the list from splitting the macro argument.
        QVERIFY(QMetaObject::invokeMethod(store.get(), "addFolders",
            Q_ARG(QList<Folder *>, (QList<Folder *> { child, parent }))));
        QVERIFY(store->idFromFolder(child) > 0);
        // The child comes first in the list, so its parent has no id yet when the child's turn
        // comes. The stored parentId must nevertheless be the parent's real id.
        QCOMPARE(
            queryCell(store.get(), u"SELECT parentId FROM Folders WHERE name = 'Child'"_s).toInt(),
            store->idFromFolder(parent));
    }
    auto store = openLibraryStore(*m_dir);
    QCOMPARE(folderNamed(store.get(), u"Child"_s)->parentFolder(),
        folderNamed(store.get(), u"Parent"_s));
}

void TestLocalDataStoreFolders::documentFiledBeforeItIsStored()
{
    auto store = openLibraryStore(*m_dir);
    auto *folder = new Folder(u"Inbox"_s, nullptr, store.get(), store.get());
    store->libraryGroup()->addFolder(folder);
    const Document::Pointer document = Document::create();
    // The document was never added to the library. Filing it has to store it first, because the
    // link row needs its id.
    document->addToFolder(folder);
    QVERIFY(document->id() > 0);
    // Both ids are read as one text, such as 1/1 for document 1 in folder 1, so a link written
    // before the document had its id would not match.
    QCOMPARE(queryCell(store.get(), u"SELECT documentId || '/' || folderId FROM DocumentFolders"_s)
                 .toString(),
        u"%1/%2"_s.arg(document->id()).arg(store->idFromFolder(folder)));
}

void TestLocalDataStoreFolders::documentsOutlivingTheStoreDropItsFolders()
{
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openLibraryStore(*m_dir);
        auto *folder = new Folder(u"Inbox"_s, nullptr, store.get(), store.get());
        store->libraryGroup()->addFolder(folder);
        const Document::Pointer document = Document::create(uuid);
        store->addDocument(document);
        document->addToFolder(folder);
    }
    auto store = openLibraryStore(*m_dir);
    const Document::Pointer document = store->documentFromUuid(uuid);
    QCOMPARE(document->folders().size(), 1);
    // The document is still held here when the store is destroyed. Its list has to be emptied by
    // then, or it would go on handing out pointers to the folders of a store that no longer
    // exists.
    store.reset();
    QVERIFY(document->folders().isEmpty());
}

void TestLocalDataStoreFolders::failedFolderInsertKeepsNoId()
{
    auto store = openLibraryStore(*m_dir);
    auto *first = new Folder(u"First"_s, nullptr, store.get(), store.get());
    store->libraryGroup()->addFolder(first);
    QSignalSpy errors(store.get(), &LocalDataStore::databaseError);
    auto *clash = new Folder(u"Clash"_s, nullptr, store.get(), store.get());
    // Giving the second folder the uuid of the first is what makes its insert fail.
    clash->setUuid(first->uuid());

    store->addFolder(clash);

    QCOMPARE(errors.count(), 1);
    // After a failed insert SQLite still reports the row id of the last successful one. Taking
    // that id unchecked would give Clash the id of First, which this check and the next rule out.
    QCOMPARE(store->idFromFolder(clash), 0);
    QCOMPARE(store->folderFromId(store->idFromFolder(first)), first);
    QCOMPARE(store->allFolders(), QList<Folder *> { first });
}

void TestLocalDataStoreFolders::unknownStoredKeysStillOpen()
{
    {
        auto store = openLibraryStore(*m_dir);
        store->libraryGroup()->addFolder(new Folder(u"Odd"_s, nullptr, store.get(), store.get()));
        SqliteQuery query(store->database());
        // The values are written past the Folder class, so that the reader meets keys it does not
        // know. There is one folder, so the statement needs no condition.
        QVERIFY(query.exec(u"UPDATE Folders SET access = 'Everyone', syncPolicy = '7'"_s));
    }
    auto store = openLibraryStore(*m_dir);
    QVERIFY(store->isOpen());
    Folder *folder = folderNamed(store.get(), u"Odd"_s);
    QVERIFY(folder);
    // The expected values are taken from a newly built folder and not spelled out, so the test
    // follows the defaults if they change.
    const Folder fresh(nullptr, nullptr);
    QCOMPARE(folder->accessType(), fresh.accessType());
    QCOMPARE(folder->syncPolicy(), fresh.syncPolicy());
}

void TestLocalDataStoreFolders::linkToAMissingFolderIsSkipped()
{
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openLibraryStore(*m_dir);
        auto *folder = new Folder(u"Real"_s, nullptr, store.get(), store.get());
        store->libraryGroup()->addFolder(folder);
        const Document::Pointer document = Document::create(uuid);
        store->addDocument(document);
        document->addToFolder(folder);
        SqliteQuery query(store->database());
        // The statement relies on the column order, document id before folder id. No folder has
        // the id 999, yet the insert goes through: the schema does not stop such a link, so the
        // reader has to skip it.
        QVERIFY(query.exec(u"INSERT INTO DocumentFolders VALUES (%1, 999)"_s.arg(document->id())));
    }
    auto store = openLibraryStore(*m_dir);
    QVERIFY(store->isOpen());
    // The good link must survive next to the bad one, and the list must not hold a null entry for
    // the folder that was not found.
    QCOMPARE(store->documentFromUuid(uuid)->folders(),
        QList<Folder *> { folderNamed(store.get(), u"Real"_s) });
}

void TestLocalDataStoreFolders::failedFolderLinkIsNotAnnounced()
{
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openLibraryStore(*m_dir);
        auto *folder = new Folder(u"Inbox"_s, nullptr, store.get(), store.get());
        store->libraryGroup()->addFolder(folder);
        const Document::Pointer document = Document::create(uuid);
        store->libraryGroup()->addDocument(document);
        SqliteQuery trigger(store->database());
        // RAISE(ABORT) refuses the insert statement itself, unlike the deferred key used in other
        // tests, which lets the statement pass and fails the commit.
        QVERIFY(trigger.exec(u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON DocumentFolders "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
        QSignalSpy errors(store.get(), &LocalDataStore::databaseError);
        QSignalSpy added(store.get(), &DataStore::documentsAddedToFolder);

        document->addToFolder(folder);

        QCOMPARE(errors.count(), 1);
        QCOMPARE(added.count(), 0);
        // The document in memory keeps the folder although the link was not written. Only the
        // signal is held back, so listeners are not told of a link the library lacks.
        QCOMPARE(document->folders(), QList<Folder *> { folder });
    }
    auto store = openLibraryStore(*m_dir);
    // Nothing was stored, so the filing seen in memory above does not come back when the library
    // is opened again.
    QVERIFY(store->documentFromUuid(uuid)->folders().isEmpty());
}

void TestLocalDataStoreFolders::membershipFromAFolderTheStoreLacks_data()
{
    QTest::addColumn<bool>("withDocument");
    QTest::addColumn<int>("announced");
    QTest::newRow("a document: nothing is filed") << true << 0;
    // The folder is looked at per document: an empty list goes on as it came.
    QTest::newRow("no document: passed on empty") << false << 1;
}

void TestLocalDataStoreFolders::membershipFromAFolderTheStoreLacks()
{
    QFETCH(bool, withDocument);
    QFETCH(int, announced);
    auto store = openLibraryStore(*m_dir);
    const Document::Pointer document = Document::create();
    store->addDocument(document);
    // The folder has neither a parent nor a store, so it has no id that a link could be written
    // with.
    Folder stray(u"Stray"_s, nullptr, nullptr, nullptr);
    // Signal and slot are matched as text at run time, so connect can fail here without a compile
    // error, which is why its result is checked.
    QVERIFY(connect(&stray, SIGNAL(documentsAdded(QList<Document::Pointer>)), store.get(),
        SLOT(handleDocumentsAddedToFolder(QList<Document::Pointer>))));
    QSignalSpy added(store.get(), &DataStore::documentsAddedToFolder);

    Q_EMIT stray.documentsAdded(withDocument ? QList<Document::Pointer> { document }
                                             : QList<Document::Pointer>());

    // With a document the count is 0, as its folder is not in the store. With an empty list there
    // is no document to check, and the signal goes on once.
    QCOMPARE(added.count(), announced);
    if (announced > 0)
        QVERIFY(added.first().at(1).value<QList<Document::Pointer>>().isEmpty());
    SqliteQuery links(store->database());
    // The query and its step to the first row are checked separately, so the 0 below is a count
    // that was really read and not the default of an empty value.
    QVERIFY(links.exec(u"SELECT COUNT(*) FROM DocumentFolders"_s));
    QVERIFY(links.next());
    QCOMPARE(links.value(0).toInt(), 0);
}

// A full disk refuses the commit that would have kept a new folder: the folder, still in the
// tree, is stored with its next change, not left on an id another folder then takes.
void TestLocalDataStoreFolders::folderOfARefusedCommitIsStoredWithItsNextChange()
{
    const QString uuid = Quillery::Uuid::createUuid().toString();
    {
        auto store = openLibraryStore(*m_dir);
        LibraryGroup *library = store->libraryGroup();
        SqliteQuery refuse(store->database());
        QVERIFY(refuse.exec(u"CREATE TEMP TABLE CommitParent (id INTEGER PRIMARY KEY)"_s));
        QVERIFY(refuse.exec(u"CREATE TEMP TABLE CommitGuard (parent INTEGER REFERENCES "
                            "CommitParent(id) DEFERRABLE INITIALLY DEFERRED)"_s));
        // This is the same kind of deferred refusal as for the removal, but tied to inserts, so
        // each new folder row passes and its commit then fails.
        QVERIFY(refuse.exec(u"CREATE TEMP TRIGGER refuseCommit AFTER INSERT ON Folders "
                            "BEGIN INSERT INTO CommitGuard VALUES (1); END"_s));
        auto *refused = new Folder(u"Refused"_s, nullptr, store.get(), store.get());
        library->addFolder(refused);
        auto *child = new Folder(u"Refused child"_s, refused, store.get(), store.get());
        // SQLite leaves a transaction open when a deferred key refuses its commit. This count is
        // read on the same connection and would still see the row if the store had not rolled
        // back.
        QCOMPARE(queryCell(store.get(), u"SELECT COUNT(*) FROM Folders"_s).toInt(), 0);
        QCOMPARE(store->idFromFolder(refused), 0);
        QCOMPARE(store->idFromFolder(child), 0);

        // The rollbacks also took away the CommitGuard rows, so commits succeed again once the
        // trigger is gone.
        QVERIFY(refuse.exec(u"DROP TRIGGER refuseCommit"_s));
        // This folder is stored while the refused one still has no id. It may take the id that the
        // rolled back insert had used.
        auto *kept = new Folder(u"Kept"_s, nullptr, store.get(), store.get());
        library->addFolder(kept);
        const Document::Pointer document = Document::create(uuid);
        library->addDocument(document);
        // The child first: its parent is stored before it, so that it keeps its place.
        document->addToFolder(child);
        // Refused was not touched directly: filing a document in its child is what got it stored.
        QVERIFY(store->idFromFolder(refused) > 0);
        QVERIFY(store->idFromFolder(refused) != store->idFromFolder(kept));
        // The rename must reach the row under the new id. The check after reopening looks for this
        // name.
        refused->rename(u"Stored later"_s);
    }
    auto store = openLibraryStore(*m_dir);
    QVERIFY(folderNamed(store.get(), u"Kept"_s));
    Folder *later = folderNamed(store.get(), u"Stored later"_s);
    Folder *child = folderNamed(store.get(), u"Refused child"_s);
    QVERIFY(later && child);
    QCOMPARE(child->parentFolder(), later);
    const Document::Pointer document = store->documentFromUuid(uuid);
    QVERIFY(document);
    QCOMPARE(document->folders(), QList<Folder *> { child });
}

// A library read in several slices on workers: each document keeps its folders and its place
// in the Trash, and every entry counts what it would count had the library been read whole.
// The documents in the Trash and the public folder's documents are spread over all the slices.
void TestLocalDataStoreFolders::libraryReadInSlicesKeepsItsFoldersTrashAndCounts()
{
    // Numbers are spread by divisibility with divisors that share no factor, so the memberships
    // overlap: 15 is in Parent and Child, 33 is in Parent and in the Trash, and 0 is in
    // everything. 4000 is also the size that the next test's data calls read in slices.
    constexpr int Count = 4000;
    const auto inParent = [](int i) { return i % 3 == 0; };
    const auto inChild = [](int i) { return i % 5 == 0; };
    const auto inPublic = [](int i) { return i % 7 == 0; };
    const auto favourite = [](int i) { return i % 4 == 0; };
    const auto trashed = [](int i) { return i % 11 == 0; };
    {
        auto store = openLibraryStore(*m_dir);
        LibraryGroup *library = store->libraryGroup();
        auto *parent = new Folder(u"Parent"_s, nullptr, store.get(), store.get());
        library->addFolder(parent);
        auto *child = new Folder(u"Child"_s, parent, store.get(), store.get());
        auto *shared = new Folder(u"Public"_s, nullptr, store.get(), store.get());
        shared->setAccessType(SyncedFilter::PublicAccess);
        library->addFolder(shared);
        // The thousands of writes share one transaction, which spares a commit for each of them.
        // It has to be ended before the store closes.
        store->startTransaction();
        for (int i = 0; i < Count; ++i) {
            const Document::Pointer document = Document::create();
            // The title carries the number, so the expected memberships can be worked out again
            // after reopening, in whatever order the documents come back.
            document->setFieldValue(Document::TitleField, QString::number(i));
            library->addDocument(document);
            if (inParent(i))
                document->addToFolder(parent);
            if (inChild(i))
                document->addToFolder(child);
            if (inPublic(i))
                document->addToFolder(shared);
            if (favourite(i))
                document->setFieldValue(Document::FavouriteField, true);
            // The mark is set after the filing, so documents in the Trash have folders too, and
            // losing those on reading would be noticed.
            if (trashed(i))
                document->setFieldValue(Document::DeletionPendingField, true);
        }
        store->endTransaction();
    }

    auto store = openLibraryStore(*m_dir);
    Folder *parent = folderNamed(store.get(), u"Parent"_s);
    Folder *child = folderNamed(store.get(), u"Child"_s);
    Folder *shared = folderNamed(store.get(), u"Public"_s);
    QVERIFY(parent && child && shared);
    QCOMPARE(child->parentFolder(), parent);
    LibraryGroup *library = store->libraryGroup();
    const QList<Document::Pointer> documents = library->documents();
    QCOMPARE(documents.size(), Count);
    int parentCount = 0, childCount = 0, sharedCount = 0, favourites = 0, kept = 0, loose = 0;
    for (const Document::Pointer &document : documents) {
        const int i = document->fieldValue<QString>(Document::TitleField).toInt();
        QList<Folder *> folders;
        if (inParent(i))
            folders.append(parent);
        if (inChild(i))
            folders.append(child);
        if (inPublic(i))
            folders.append(shared);
        QList<Folder *> filed = document->folders();
        // The order of a document's folders is not promised. Sorting both lists by address makes
        // them comparable.
        std::sort(filed.begin(), filed.end());
        std::sort(folders.begin(), folders.end());
        QCOMPARE(filed, folders);
        QCOMPARE(document->fieldValue<bool>(Document::DeletionPendingField), trashed(i));
        QCOMPARE(document->group(), library);
        QCOMPARE(store->documentFromId(document->id()), document);
        // The checks above hold for documents in the Trash as well, but no entry counts them. Of
        // the numbers 0 to 3999, 364 are multiples of 11, which leaves 3636 to be counted.
        if (trashed(i))
            continue;
        ++kept;
        // A folder counts the documents of its subfolders too, each once: 5 is only in Child and
        // adds one to Parent, and 15 is in both and still adds one.
        parentCount += inParent(i) || inChild(i);
        childCount += inChild(i);
        sharedCount += inPublic(i);
        favourites += favourite(i);
        // This counts documents in none of the three folders, such as 1 and 4. Being a favourite
        // does not make a document filed.
        loose += folders.isEmpty();
    }
    QCOMPARE(parent->count(), parentCount);
    QCOMPARE(child->count(), childCount);
    QCOMPARE(shared->count(), sharedCount);
    QCOMPARE(library->favouritesFilter()->count(), favourites);
    QCOMPARE(library->allDocumentsFilter()->count(), kept);
    QCOMPARE(library->ungroupedFilter()->count(), loose);
}

void TestLocalDataStoreFolders::documentsReadAreWatchedAndPubliclyFiledOnesIndexed_data()
{
    QTest::addColumn<int>("count");
    // The two rows are meant to take the two ways of reading, a small library in one go and a
    // large one in parts. If the size at which the store switches is changed, these numbers have
    // to stay on either side of it.
    QTest::newRow("read on the store's connection") << 40;
    QTest::newRow("read in slices") << 4000;
}

// Every document read is watched by the store, so that a change made after the opening is
// written, and one filed in a public folder is shown in the web index again, whichever way
// the library was read.
void TestLocalDataStoreFolders::documentsReadAreWatchedAndPubliclyFiledOnesIndexed()
{
    QFETCH(int, count);
    const auto inPublic = [](int i) { return i % 7 == 0; };
    const auto inOwn = [](int i) { return i % 3 == 0; };
    {
        auto store = openLibraryStore(*m_dir);
        LibraryGroup *library = store->libraryGroup();
        auto *shared = new Folder(u"Public"_s, nullptr, store.get(), store.get());
        shared->setAccessType(SyncedFilter::PublicAccess);
        library->addFolder(shared);
        auto *own = new Folder(u"Own"_s, nullptr, store.get(), store.get());
        library->addFolder(own);
        store->startTransaction();
        for (int i = 0; i < count; ++i) {
            const Document::Pointer document = Document::create();
            document->setFieldValue(Document::TitleField, QString::number(i));
            library->addDocument(document);
            if (inOwn(i))
                document->addToFolder(own);
            if (inPublic(i))
                document->addToFolder(shared);
            // The flag is set last and on every document, those in the public folder included, so
            // a public one found without it after reopening was changed by the opening.
            document->setFieldValue(Document::HideFromQuilleryWebIndexField, true);
        }
        store->endTransaction();
    }
    // The last number is 39 or 3999. Both are multiples of 3 and not of 7, so the changed document
    // is filed in Own and not in the public folder.
    const int changed = count - 1;
    {
        auto store = openLibraryStore(*m_dir);
        const QList<Document::Pointer> documents = store->libraryGroup()->documents();
        QCOMPARE(documents.size(), count);
        for (const Document::Pointer &document : documents) {
            const int i = document->fieldValue<QString>(Document::TitleField).toInt();
            QVERIFY(document->isObservedBy(store.get()));
            // Document 7 must have lost the flag and document 8 must still have it: opening clears
            // it for publicly filed documents and leaves the others alone.
            QCOMPARE(
                document->fieldValue<bool>(Document::HideFromQuilleryWebIndexField), !inPublic(i));
            // Nothing asks the store to save. The new title reaches the disk only if the store is
            // watching this document.
            if (i == changed)
                document->setFieldValue(Document::TitleField, u"changed"_s);
        }
    }
    auto store = openLibraryStore(*m_dir);
    const QList<Document::Pointer> documents = store->libraryGroup()->documents();
    // Exactly one match shows that the change was written and that it went to no other document's
    // row.
    QCOMPARE(std::count_if(documents.cbegin(), documents.cend(),
                 [](const Document::Pointer &document) {
                     return document->fieldValue<QString>(Document::TitleField) == u"changed"_s;
                 }),
        1);
}

// The worker that files the slices read goes on after the store is gone, touching none of it.
void TestLocalDataStoreFolders::storeGoneWhileItsLibraryIsReadInSlices()
{
    constexpr int Count = 4000;
    {
        auto store = openLibraryStore(*m_dir);
        LibraryGroup *library = store->libraryGroup();
        auto *folder = new Folder(u"Folder"_s, nullptr, store.get(), store.get());
        library->addFolder(folder);
        store->startTransaction();
        for (int i = 0; i < Count; ++i) {
            const Document::Pointer document = Document::create();
            library->addDocument(document);
            if (i % 2 == 0)
                document->addToFolder(folder);
        }
        store->endTransaction();
    }
    {
        auto store = std::make_unique<LocalDataStore>();
        // The store is destroyed at the brace right after this call, so workers started by the
        // opening may still be running when it goes.
        store->open(m_dir->path(), u"lib"_s);
    }
    // Waiting for the global pool makes a late worker finish within this test, so that a touch on
    // the destroyed store shows up here and not in a later one.
    QThreadPool::globalInstance()->waitForDone();
    auto store = openLibraryStore(*m_dir);
    Folder *folder = folderNamed(store.get(), u"Folder"_s);
    QVERIFY(folder);
    // The interrupted reading must not have harmed the library: all 4000 documents are there, and
    // the even numbers, 2000 of them, are still in the folder.
    QCOMPARE(store->libraryGroup()->documents().size(), Count);
    QCOMPARE(folder->count(), Count / 2);
}

// The guiless main sets up a QCoreApplication, so no display is needed. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLocalDataStoreFolders)
#include "tst_LocalDataStoreFolders.moc"
