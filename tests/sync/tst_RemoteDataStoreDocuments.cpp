/*
 * Sets up a library on disk, feeds it hand-built server records and removals, and checks what the
 * store makes of them: the documents, the sync state in memory and the rows of the RemoteDocuments
 * table. Each test gets a fresh RemoteDataStore in its own temporary directory. A test first
 * brings a document into a starting state, then hands records to the store and looks the document
 * up again by its server id. Tests that call openStore() a second time reopen the same directory,
 * so there only what reached the disk counts.
 */
#include "RecordTestSupport.h"

#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStoreSchema.h>
#include <data/store/FolderSyncMap.h>
#include <data/store/MergeDataMapper.h>
#include <quillery/Uuid.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>
#include <sync/RemoteDataStore.h>
#include <xmlapi/XmlApiGroup.h>

#include <QDomDocument>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// How the library holds the document before the server's record arrives.
enum class LocalState {
    Absent,
    Synced, // on the server, unchanged since
    EditedLocally, // on the server, title changed here since
    RemovedLocally, // removed here, removal not yet sent
    CreatedHere, // never linked to a server id
    CreatedHereEditedSince, // as CreatedHere, title changed after the creation went out
};

// The first three fields set the scene, the rest are expectations. The defaults describe a library
// that ends up without the document, so a row names only what differs: "removed here" sets just
// the local state and the server's title.
struct ListingCase
{
    LocalState local = LocalState::Absent;
    // Whether the server lists the document with its data (changed since the last listing).
    bool withData = true;
    QString serverTitle = {};
    // Expected number of documents in the personal library. With 0 the test stops after checking
    // that RemoteId leads to no document, so title, status and conflictValue are not compared.
    int documents = 0;
    QString title = {};
    RemoteEnums::RemoteStatusType status = RemoteEnums::ObjectUnchanged;
    // Text of the first conflict value stored for the document, or empty if none may be stored.
    QString conflictValue = {};
    // Whether RemoteId must end up in m_unknownDocumentIds, as when the server names a document by
    // id only and the library does not hold it.
    bool unknown = false;
};

// Tests that need more documents on the server count up from here (RemoteId + 1, RemoteId + 5), so
// ids stay distinct within a test.
constexpr quint64 RemoteId = 501;

// The title is set before the document joins a library, so it is part of the starting state and
// not an edit that the store has to track.
Document::Pointer titled(const QString &uuid, const QString &title)
{
    Document::Pointer document = Document::create(uuid);
    document->setFieldValue(Document::TitleField, title);
    return document;
}

// Group id 0 puts the record in the personal library. The folder ids are the server's, not local
// ones, so each must have been linked with addSyncedFolder() first. The version is derived from
// the id, "v501" for 501, which lets a test check that it was stored.
RemoteDocument listed(quint64 remoteId, const QString &uuid, const QString &title,
    const QList<quint64> &folderIds = {})
{
    RemoteDocument record;
    record.remoteId = remoteId;
    record.remoteGroupId = 0;
    record.status = RemoteEnums::ObjectModified;
    record.document = titled(uuid, title);
    record.folderIds = folderIds;
    record.version = u"v"_s + QString::number(remoteId);
    return record;
}

// Leaves document and status at their defaults: the record says only that the id exists on the
// server, which is enough to tell which documents are still there.
RemoteDocument listedWithoutData(quint64 remoteId)
{
    RemoteDocument record;
    record.remoteId = remoteId;
    record.remoteGroupId = 0;
    return record;
}

// The server's personal library and one shared group, as a group listing gives them.
QList<RemoteGroup> personalAndSharedGroup(quint64 sharedId)
{
    // Only the shared group carries an id. The groups go through XmlApiGroup, so they reach the
    // store parsed from XML and not assembled field by field.
    const QByteArray xml = "<m:getGroupsResult xmlns:m=\"https://www.quillery.org/api\"><m:groups>"
                           "<m:group m:type=\"personal\"><m:ownerId>7</m:ownerId></m:group>"
                           "<m:group m:type=\"shared\" m:permissions=\"READWRITE\" "
                           "m:isOwner=\"true\"><m:id>"
        + QByteArray::number(sharedId)
        + "</m:id><m:name>Team</m:name></m:group>"
          "</m:groups></m:getGroupsResult>";
    // Parsed without namespace processing, so the "m:" prefix stays part of the tag names and the
    // lookups below have to spell it out.
    QDomDocument document;
    document.setContent(xml);
    QList<RemoteGroup> groups;
    for (QDomElement element = document.documentElement()
                                   .firstChildElement(u"m:groups"_s)
                                   .firstChildElement(u"m:group"_s);
         !element.isNull(); element = element.nextSiblingElement(u"m:group"_s))
        groups.append(XmlApiGroup::fromDomElement(element));
    return groups;
}

// One row of the sync table. A removal waiting to be sent has documentId 0, since the local
// document is gone; a document the server does not have yet has remoteId 0.
struct SyncRow
{
    int documentId = 0;
    quint64 remoteId = 0;
    QString status;
    bool operator==(const SyncRow &other) const
    {
        return documentId == other.documentId && remoteId == other.remoteId
            && status == other.status;
    }
};

// Reads the table itself and not the store's maps, so a test can see whether both agree. The ORDER
// BY gives a fixed order for comparing whole lists. A query that fails gives an empty list.
QList<SyncRow> syncRows(RemoteDataStore *store)
{
    QList<SyncRow> rows;
    SqliteQuery query(store->database());
    if (!query.exec(u"SELECT documentId, remoteId, status FROM RemoteDocuments "
                    "ORDER BY remoteId, documentId"_s))
        return rows;
    while (query.next())
        rows.append(
            { query.value(0).toInt(), query.value(1).toULongLong(), query.value(2).toString() });
    return rows;
}

} // namespace

// Test data columns need types known to the metatype system, and the macro has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(ListingCase)
Q_DECLARE_METATYPE(LocalState)

QDebug operator<<(QDebug debug, const SyncRow &row)
{
    return debug << row.documentId << row.remoteId << row.status;
}

// Besides the database, the checks look straight at members of the store such as
// m_modifiedDocuments, m_createdDocuments and m_mergeDataMapper. A change to how the store keeps
// its sync state has to be followed here.
class TestRemoteDataStoreDocuments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void applyingAListing_data();
    void applyingAListing();
    void batchWithUnknownGroupChangesNothing();
    void serverRemovals_data();
    void serverRemovals();
    void listingNamingEveryDocumentRemovesNothing();
    void folderLinksMergeThreeWay();
    void folderLinksOfACreationWhoseAnswerWasLost();
    void downloadRestrictionFollowsTheServer_data();
    void downloadRestrictionFollowsTheServer();
    void localEditsKeepTheFirstBaseValue();
    void localRemovalKeepsWhatTheServerMustHear();
    void syncStatusSurvivesReopening();
    void syncRowWrittenWhileOpeningIsTaken_data();
    void syncRowWrittenWhileOpeningIsTaken();
    void sharedGroupKeepsItsDocumentsAfterReopening();

private:
    void openStore();
    // A document of the personal library linked to RemoteId, as after a sync.
    Document::Pointer addSyncedDocument(const QString &uuid, const QString &title);
    Folder *addSyncedFolder(const QString &name, quint64 remoteId);

    // Declared before m_store, so that the store is destroyed first if cleanup() has not already
    // done it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RemoteDataStore> m_store;
};

// Runs once, ahead of the first init(), so the record types and schema resources are registered
// before any store opens.
void TestRemoteDataStoreDocuments::initTestCase()
{
    registerRecordTypes();
    DataStoreSchema::registerResources();
}

// A failed check here, or in openStore(), keeps Qt Test from running the test function on a store
// that did not open.
void TestRemoteDataStoreDocuments::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    openStore();
}

void TestRemoteDataStoreDocuments::cleanup()
{
    // The store goes first: its database lies in the directory, which the second reset deletes.
    m_store.reset();
    m_dir.reset();
}

// Serves for the first opening and for reopening. Any document, folder or group taken from the
// earlier store belongs to that store, so tests look them up again after this call, by server id
// or local id.
void TestRemoteDataStoreDocuments::openStore()
{
    // The old store is closed before the new one is made; the assignment below would construct the
    // new one while the old still had the database open.
    m_store.reset();
    m_store = std::make_unique<RemoteDataStore>(m_dir->path(),
        Account(u"reader@example.com"_s, u"hash"_s, u"localhost"_s), nullptr, nullptr, nullptr);
    // Opening completes through the event loop, after the constructor has returned, so a spy
    // attached here still catches the signal. The wait runs that loop for at most 20 seconds.
    QSignalSpy opened(m_store.get(), &LocalDataStore::opened);
    QVERIFY(opened.wait(20000));
    QVERIFY(m_store->isOpen());
    // The helpers and tests use libraryGroup() without checking it again.
    QVERIFY(m_store->libraryGroup());
}

// Adding the document gives it a local id and makes it a creation; linking it to the server id
// then turns it into a synced one. Edits made after this call therefore count as local changes
// against a known base. As the server id is fixed, a test can use this for one document only.
Document::Pointer TestRemoteDataStoreDocuments::addSyncedDocument(
    const QString &uuid, const QString &title)
{
    const Document::Pointer document = titled(uuid, title);
    m_store->libraryGroup()->addDocument(document);
    const int localId = m_store->localIdFromDocument(document);
    m_store->linkLocalServerDocumentIds(localId, RemoteId);
    return document;
}

// The folder joins the library before its id is asked for, and that id is then paired with the
// server's. Without the pair, a batch with a record naming the folder is refused, as
// batchWithUnknownGroupChangesNothing() shows for folder 777.
Folder *TestRemoteDataStoreDocuments::addSyncedFolder(const QString &name, quint64 remoteId)
{
    auto *folder = new Folder(name, nullptr, m_store.get(), m_store.get());
    m_store->libraryGroup()->addFolder(folder);
    m_store->m_folderSyncMap->createCommitted(m_store->idFromFolder(folder), remoteId, 1);
    return folder;
}

void TestRemoteDataStoreDocuments::applyingAListing_data()
{
    QTest::addColumn<ListingCase>("listingCase");
    using S = RemoteEnums::RemoteStatusType;
    QTest::newRow("new on the server")
        << ListingCase { .serverTitle = u"Server"_s, .documents = 1, .title = u"Server"_s };
    // No local edit stands in the way, so the server's title replaces "Base" and nothing is left
    // to send.
    QTest::newRow("changed on the server only") << ListingCase { .local = LocalState::Synced,
        .serverTitle = u"Server"_s,
        .documents = 1,
        .title = u"Server"_s };
    // The server still has the base title, so only this side changed: "Local" stays, remains to be
    // sent, and is no conflict.
    QTest::newRow("changed here only") << ListingCase { .local = LocalState::EditedLocally,
        .serverTitle = u"Base"_s,
        .documents = 1,
        .title = u"Local"_s,
        .status = S::ObjectModified };
    // Base "Base", here "Local", server "Server": the local title wins and stays marked for
    // sending, while the server's title is kept as the conflict value.
    QTest::newRow("changed on both sides") << ListingCase { .local = LocalState::EditedLocally,
        .serverTitle = u"Server"_s,
        .documents = 1,
        .title = u"Local"_s,
        .status = S::ObjectModified,
        .conflictValue = u"Server"_s };
    // A newer record from the server must not bring back a document whose removal is still waiting
    // to be sent.
    QTest::newRow("removed here") << ListingCase { .local = LocalState::RemovedLocally,
        .serverTitle = u"Server"_s };
    QTest::newRow("unknown and listed without data")
        << ListingCase { .withData = false, .unknown = true };
    // The document has no server id yet, so the UUID is what ties the record to it. Without that
    // match the library would end up with two documents instead of one.
    QTest::newRow("created here, same UUID") << ListingCase { .local = LocalState::CreatedHere,
        .serverTitle = u"Base"_s,
        .documents = 1,
        .title = u"Base"_s };
    // The server has the title as it was created, the library a later one. The two are linked by
    // UUID, and the later title is still to be sent as a modification.
    QTest::newRow("created here, edited after the creation went out")
        << ListingCase { .local = LocalState::CreatedHereEditedSince,
               .serverTitle = u"Base"_s,
               .documents = 1,
               .title = u"Local"_s,
               .status = S::ObjectModified };
}

// Brings the library into the row's local state, applies a single record, then checks in turn the
// library, the maps in memory, the sync table and the conflict values.
void TestRemoteDataStoreDocuments::applyingAListing()
{
    QFETCH(ListingCase, listingCase);
    const QString uuid = Quillery::Uuid::createUuid().toString();
    switch (listingCase.local) {
    case LocalState::Absent:
        break;
    case LocalState::Synced:
        addSyncedDocument(uuid, u"Base"_s);
        break;
    case LocalState::EditedLocally:
        // The edit comes after linking, so the store has "Base" as the value both sides last
        // agreed on.
        addSyncedDocument(uuid, u"Base"_s)->setFieldValue(Document::TitleField, u"Local"_s);
        break;
    case LocalState::RemovedLocally:
        m_store->removeDocuments({ addSyncedDocument(uuid, u"Base"_s) });
        break;
    case LocalState::CreatedHere:
        m_store->libraryGroup()->addDocument(titled(uuid, u"Base"_s));
        break;
    case LocalState::CreatedHereEditedSince: {
        const Document::Pointer document = titled(uuid, u"Base"_s);
        m_store->libraryGroup()->addDocument(document);
        document->setFieldValue(Document::TitleField, u"Local"_s);
        break;
    }
    }

    const RemoteDocument record = listingCase.withData
        ? listed(RemoteId, uuid, listingCase.serverTitle)
        : listedWithoutData(RemoteId);
    QVERIFY(m_store->processNewOrModifiedDocuments({ record }));

    QCOMPARE(m_store->libraryGroup()->documents().size(), listingCase.documents);
    QCOMPARE(m_store->m_unknownDocumentIds.contains(RemoteId), listingCase.unknown);
    if (listingCase.documents == 0) {
        // The removed and the unknown document must both be out of reach through the server id.
        QVERIFY(!m_store->documentFromRemoteId(RemoteId));
        return;
    }
    const Document::Pointer document = m_store->documentFromRemoteId(RemoteId);
    QVERIFY(document);
    QCOMPARE(document->uuid(), uuid);
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), listingCase.title);
    const int localId = m_store->localIdFromDocument(document);
    // The status map and the set of modified documents hold the same fact twice and must agree.
    QCOMPARE(m_store->m_documentSyncStatus.value(localId), listingCase.status);
    QCOMPARE(m_store->m_modifiedDocuments.contains(localId),
        listingCase.status == RemoteEnums::ObjectModified);
    // Once linked, the document must leave the set of creations, or it would be sent to the server
    // as new again.
    QVERIFY(!m_store->m_createdDocuments.contains(localId));
    QCOMPARE(m_store->m_mergeDataMapper->fetchVersion(localId), record.version);
    // Exactly one row may exist, also where a creation was matched by UUID. The table holds the
    // status as the name of the enum value, for example the text "ObjectModified", hence the
    // lookup by key.
    QCOMPARE(syncRows(m_store.get()),
        (QList<SyncRow> { { localId, RemoteId,
            QString::fromLatin1(QMetaEnum::fromType<RemoteEnums::RemoteStatusType>().valueToKey(
                listingCase.status)) } }));

    QString conflictValue;
    const MergeDataMapper::Values conflicts
        = m_store->m_mergeDataMapper->fetchConflictValues(localId);
    // Each entry is a pair with the value second. The cases differ in the title alone, so the
    // first entry is enough.
    if (!conflicts.isEmpty())
        conflictValue = conflicts.first().second.toString();
    QCOMPARE(conflictValue, listingCase.conflictValue);
}

// A batch is applied whole or not at all: one record with an unknown group or folder makes the
// call return false, and the good record beside it leaves no document and no sync row.
void TestRemoteDataStoreDocuments::batchWithUnknownGroupChangesNothing()
{
    RemoteDocument strayGroup = listed(RemoteId, Quillery::Uuid::createUuid().toString(), u"A"_s);
    // No group 999 was ever listed, and no folder was linked to 777 below.
    strayGroup.remoteGroupId = 999;
    RemoteDocument strayFolder
        = listed(RemoteId + 1, Quillery::Uuid::createUuid().toString(), u"B"_s, { 777 });
    const RemoteDocument fine
        = listed(RemoteId + 2, Quillery::Uuid::createUuid().toString(), u"C"_s);

    // The bad record stands first here and last in the next call, so a good record that precedes a
    // bad one is covered too.
    QVERIFY(!m_store->processNewOrModifiedDocuments({ strayGroup, fine }));
    QVERIFY(!m_store->processNewOrModifiedDocuments({ fine, strayFolder }));
    QVERIFY(m_store->libraryGroup()->documents().isEmpty());
    QVERIFY(syncRows(m_store.get()).isEmpty());
}

// The column kept is the value processRemovedDocuments() returns, the number of documents it held
// on to. An empty rowStatus means that no sync row may be left.
void TestRemoteDataStoreDocuments::serverRemovals_data()
{
    QTest::addColumn<LocalState>("local");
    QTest::addColumn<bool>("inLibrary");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("rowStatus");

    QTest::newRow("unchanged here: removed") << LocalState::Synced << false << 0 << QString();
    QTest::newRow("removed here too: removal still sent")
        << LocalState::RemovedLocally << false << 0 << u"ObjectRemoved"_s;
    QTest::newRow("unsent edit: kept and created again")
        << LocalState::EditedLocally << true << 1 << u"ObjectCreated"_s;
}

// Goes through both steps of a server removal: finding which linked documents a listing no longer
// names, then processing that id. The second step is run in every case, also when the first one
// did not report the id.
void TestRemoteDataStoreDocuments::serverRemovals()
{
    QFETCH(LocalState, local);
    QFETCH(bool, inLibrary);
    QFETCH(int, kept);
    QFETCH(QString, rowStatus);

    const QString uuid = Quillery::Uuid::createUuid().toString();
    const Document::Pointer document = addSyncedDocument(uuid, u"Base"_s);
    const int localId = m_store->localIdFromDocument(document);
    if (local == LocalState::EditedLocally)
        document->setFieldValue(Document::TitleField, u"Local"_s);
    if (local == LocalState::RemovedLocally)
        m_store->removeDocuments({ document });

    // An empty listing names nothing, so a linked document counts as gone on the server. One
    // already removed here is left out, as the library no longer holds it.
    QSet<quint64> removed;
    m_store->getRemovedDocumentRemoteIds({}, &removed);
    QCOMPARE(removed,
        local == LocalState::RemovedLocally ? QSet<quint64>() : QSet<quint64> { RemoteId });
    QCOMPARE(m_store->processRemovedDocuments({ RemoteId }), kept);

    QCOMPARE(bool(m_store->documentFromUuid(uuid)), inLibrary);
    // The removal made here stays queued even though the server has dropped the document as well.
    QCOMPARE(m_store->m_removedDocuments.contains(RemoteId), local == LocalState::RemovedLocally);
    // In all three cases the link to the server id is gone: the kept document must not go on
    // pointing at a server document that no longer exists.
    QVERIFY(!m_store->m_localToRemoteIdMap.containsValue(RemoteId));
    const QList<SyncRow> rows = syncRows(m_store.get());
    if (rowStatus.isEmpty()) {
        QVERIFY(rows.isEmpty());
    } else if (rowStatus == u"ObjectRemoved"_s) {
        // Document id 0, since the row outlives the local document.
        QCOMPARE(rows, (QList<SyncRow> { { 0, RemoteId, rowStatus } }));
    } else {
        // Kept: it goes back to the server as a new document with everything it has.
        QCOMPARE(rows, (QList<SyncRow> { { localId, 0, rowStatus } }));
        QVERIFY(m_store->m_createdDocuments.contains(localId));
        // It moves from modified to created; in both sets it would be due to be sent in two ways.
        QVERIFY(!m_store->m_modifiedDocuments.contains(localId));
        QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Local"_s);
        // The base values described the server's copy, and there is none left to merge with.
        QVERIFY(m_store->m_mergeDataMapper->fetchBaseValues(localId).isEmpty());
        QCOMPARE(m_store->createRemoteDocument(localId).status, RemoteEnums::ObjectCreated);
    }
}

void TestRemoteDataStoreDocuments::listingNamingEveryDocumentRemovesNothing()
{
    const QString uuid = Quillery::Uuid::createUuid().toString();
    addSyncedDocument(uuid, u"Base"_s);
    // This document was never sent and has no server id, so its absence from the listing must not
    // count as a removal.
    m_store->libraryGroup()->addDocument(titled(Quillery::Uuid::createUuid().toString(), u"New"_s));
    // The set starts with stale ids to show that the call replaces its content and does not add to
    // it.
    QSet<quint64> removed { 1, 2 };
    m_store->getRemovedDocumentRemoteIds({ listedWithoutData(RemoteId) }, &removed);
    QVERIFY(removed.isEmpty());
}

// Folder links are merged against the folders of the last agreed state: what the server took away
// goes, what it added comes, and what was added here stays. Three listings in a row check that
// this base moves along each time.
void TestRemoteDataStoreDocuments::folderLinksMergeThreeWay()
{
    Folder *a = addSyncedFolder(u"A"_s, 71);
    Folder *b = addSyncedFolder(u"B"_s, 72);
    Folder *c = addSyncedFolder(u"C"_s, 73);
    const QString uuid = Quillery::Uuid::createUuid().toString();

    // Synced in A; the user adds it to C; the server moves it from A to B.
    QVERIFY(m_store->processNewOrModifiedDocuments({ listed(RemoteId, uuid, u"T"_s, { 71 }) }));
    const Document::Pointer document = m_store->documentFromRemoteId(RemoteId);
    QVERIFY(document);
    const int localId = m_store->localIdFromDocument(document);
    QCOMPARE(document->folders(), QList<Folder *> { a });
    QVERIFY(!m_store->m_modifiedDocuments.contains(localId));
    document->addToFolder(c);
    QVERIFY(m_store->m_modifiedDocuments.contains(localId));

    QVERIFY(m_store->processNewOrModifiedDocuments({ listed(RemoteId, uuid, u"T"_s, { 72 }) }));
    QSet<Folder *> folders(document->folders().cbegin(), document->folders().cend());
    // Base { A }, here { A, C }, server { B }: A was dropped by the server, B was added by it, and
    // C was added here, which gives { B, C }.
    QCOMPARE(folders, (QSet<Folder *> { b, c }));
    // Being taken out of a folder by the server does not mark the document itself for deletion.
    QVERIFY(!document->fieldValue<bool>(Document::DeletionPendingField));

    // The local change has not gone out yet when the server puts it back in A: it joins A
    // again, and C, added here, stays.
    QVERIFY(m_store->processNewOrModifiedDocuments({ listed(RemoteId, uuid, u"T"_s, { 71, 72 }) }));
    folders = QSet<Folder *>(document->folders().cbegin(), document->folders().cend());
    // The base is now { B }, so A counts as added by the server although the document was in it
    // before. Measured against the first base { A }, it would have looked like a local removal.
    QCOMPARE(folders, (QSet<Folder *> { a, b, c }));
    QVERIFY(m_store->m_modifiedDocuments.contains(localId));

    // Once the server has the local change, the applied folders become the base, and nothing
    // is marked.
    m_store->markDocumentAsUnmodified(localId);
    // Together with the line above, this stands in for a successful upload: no local change is
    // pending and the base is { A, B, C }.
    m_store->m_mergeDataMapper->recordBaseFolders(localId, m_store->documentFolderIdList(document));
    QVERIFY(m_store->processNewOrModifiedDocuments({ listed(RemoteId, uuid, u"T"_s, { 73 }) }));
    // Base and library both hold { A, B, C } and the server { C }, so A and B go and nothing is
    // added.
    QCOMPARE(document->folders(), QList<Folder *> { c });
    QCOMPARE(m_store->m_mergeDataMapper->fetchBaseFolders(localId),
        QList<int> { m_store->idFromFolder(c) });
    // A change that came from the server must not be marked, or it would be sent straight back.
    QVERIFY(!m_store->m_modifiedDocuments.contains(localId));
}

// The document has no server id when the record arrives, so it is found by UUID, and no earlier
// exchange has left a base for its folders. The server's folders become the base and the local
// ones are kept.
void TestRemoteDataStoreDocuments::folderLinksOfACreationWhoseAnswerWasLost()
{
    Folder *a = addSyncedFolder(u"A"_s, 71);
    Folder *b = addSyncedFolder(u"B"_s, 72);
    Folder *c = addSyncedFolder(u"C"_s, 73);
    const QString uuid = Quillery::Uuid::createUuid().toString();
    const Document::Pointer document = titled(uuid, u"T"_s);
    m_store->libraryGroup()->addDocument(document);
    document->addToFolder(a);
    document->addToFolder(b);
    const int localId = m_store->localIdFromDocument(document);

    // The creation went out in A and B and the server made it, but its answer was lost; the
    // user has since taken it out of A and put it in C.
    document->removeFromFolder(a);
    document->addToFolder(c);
    QVERIFY(m_store->processNewOrModifiedDocuments({ listed(RemoteId, uuid, u"T"_s, { 71, 72 }) }));

    // The record was tied to the existing document; no second one was made.
    QCOMPARE(m_store->documentFromRemoteId(RemoteId), document);
    QSet<Folder *> folders(document->folders().cbegin(), document->folders().cend());
    // A is not put back although the server lists it, because the local removal is newer than what
    // the server holds.
    QCOMPARE(folders, (QSet<Folder *> { b, c }));
    // The server has A and B: the move is still to be sent.
    QVERIFY(m_store->m_modifiedDocuments.contains(localId));
    const QList<int> base = m_store->m_mergeDataMapper->fetchBaseFolders(localId);
    // With the base at { A, B } and the document in { B, C }, the difference is exactly what is
    // still to be sent: out of A, into C.
    QCOMPARE(QSet<int>(base.cbegin(), base.cend()),
        (QSet<int> { m_store->idFromFolder(a), m_store->idFromFolder(b) }));
}

// The first column is the flag before the record arrives, and the record carries its opposite. The
// second adds an unsent local change to the same list of files.
void TestRemoteDataStoreDocuments::downloadRestrictionFollowsTheServer_data()
{
    QTest::addColumn<bool>("restrictedHere");
    QTest::addColumn<bool>("addedHere");
    QTest::newRow("became downloadable") << true << false;
    QTest::newRow("became restricted") << false << false;
    QTest::newRow("became downloadable, a file added here") << true << true;
    QTest::newRow("became restricted, a file added here") << false << true;
}

void TestRemoteDataStoreDocuments::downloadRestrictionFollowsTheServer()
{
    // The server changed nothing of the file but whether it may be downloaded.
    QFETCH(bool, restrictedHere);
    QFETCH(bool, addedHere);
    const QString hash = u"a"_s.repeated(40);
    const QUrl remoteUrl(u"https://localhost/files/1"_s);
    // Builds the same file each time, with equal hash and URL, so that the flag is the only
    // difference between the two sides.
    const auto fileOf = [&](bool restricted) {
        DocumentFile file(hash, QUrl(), remoteUrl);
        file.setDownloadRestricted(restricted);
        return file;
    };
    const QString uuid = Quillery::Uuid::createUuid().toString();
    const Document::Pointer document = titled(uuid, u"T"_s);
    document->setFiles({ fileOf(restrictedHere) });
    m_store->libraryGroup()->addDocument(document);
    const int localId = m_store->localIdFromDocument(document);
    m_store->linkLocalServerDocumentIds(localId, RemoteId);
    // Done after linking, so it counts as a local edit of the files. The test never writes b.pdf;
    // the record needs just its URL.
    if (addedHere)
        document->setFiles({ fileOf(restrictedHere),
            DocumentFile(
                u"b"_s.repeated(40), QUrl::fromLocalFile(m_dir->filePath(u"b.pdf"_s)), QUrl()) });
    // Taken after the local edit, so the later comparison shows only what applying the record
    // adds.
    const MergeDataMapper::Values base = m_store->m_mergeDataMapper->fetchBaseValues(localId);

    RemoteDocument record = listed(RemoteId, uuid, u"T"_s);
    record.document->setFiles({ fileOf(!restrictedHere) });
    QVERIFY(m_store->processNewOrModifiedDocuments({ record }));

    // The file added here must survive, though the server's list does not contain it.
    QCOMPARE(document->files().size(), addedHere ? 2 : 1);
    QCOMPARE(document->files().first().isDownloadRestricted(), !restrictedHere);
    // The server's own change: nothing to send back, no base value of it.
    QCOMPARE(m_store->m_modifiedDocuments.contains(localId), addedHere);
    QCOMPARE(m_store->m_mergeDataMapper->fetchBaseValues(localId).size(), base.size());
    // Reopening shows that the new flag was written to the database and not only set on the object
    // in memory.
    openStore();
    const Document::Pointer stored = m_store->documentFromRemoteId(RemoteId);
    QVERIFY(stored);
    QCOMPARE(stored->files().first().isDownloadRestricted(), !restrictedHere);
}

// Covers when an edit records a base value: once for a synced document, not for one the server has
// never had, and not while server values are being written.
void TestRemoteDataStoreDocuments::localEditsKeepTheFirstBaseValue()
{
    const Document::Pointer synced
        = addSyncedDocument(Quillery::Uuid::createUuid().toString(), u"First"_s);
    const int syncedId = m_store->localIdFromDocument(synced);
    synced->setFieldValue(Document::TitleField, u"Second"_s);
    synced->setFieldValue(Document::TitleField, u"Third"_s);
    const MergeDataMapper::Values base = m_store->m_mergeDataMapper->fetchBaseValues(syncedId);
    // Two edits leave one entry, and it holds "First". Recording "Second" would compare the
    // server's copy with a value it never had.
    QCOMPARE(base.size(), 1);
    QCOMPARE(base.first().second.toString(), u"First"_s);
    QVERIFY(m_store->m_modifiedDocuments.contains(syncedId));

    // Never sent: the server has no copy to merge with, so no base, but it is still sent.
    const Document::Pointer created = titled(Quillery::Uuid::createUuid().toString(), u"New"_s);
    m_store->libraryGroup()->addDocument(created);
    const int createdId = m_store->localIdFromDocument(created);
    created->setFieldValue(Document::TitleField, u"Newer"_s);
    QVERIFY(m_store->m_mergeDataMapper->fetchBaseValues(createdId).isEmpty());
    QVERIFY(m_store->m_createdDocuments.contains(createdId));

    // Server values written into the library are no local edits.
    const Document::Pointer other = titled(Quillery::Uuid::createUuid().toString(), u"Other"_s);
    m_store->libraryGroup()->addDocument(other);
    const int otherId = m_store->localIdFromDocument(other);
    m_store->linkLocalServerDocumentIds(otherId, RemoteId + 1);
    // While this counter is above zero, edits to documents are taken as the server's and neither
    // marked nor given a base. Each increment needs its decrement, or later edits by the user
    // would go unnoticed.
    ++m_store->m_applyingServerChanges;
    other->setFieldValue(Document::TitleField, u"From the server"_s);
    --m_store->m_applyingServerChanges;
    QVERIFY(m_store->m_mergeDataMapper->fetchBaseValues(otherId).isEmpty());
    QVERIFY(!m_store->m_modifiedDocuments.contains(otherId));
}

// Removes a synced and a never-sent document in one call. Only the first leaves a row, because the
// server knows nothing of the second.
void TestRemoteDataStoreDocuments::localRemovalKeepsWhatTheServerMustHear()
{
    const Document::Pointer synced
        = addSyncedDocument(Quillery::Uuid::createUuid().toString(), u"Synced"_s);
    const Document::Pointer created
        = titled(Quillery::Uuid::createUuid().toString(), u"Never sent"_s);
    m_store->libraryGroup()->addDocument(created);
    const int createdId = m_store->localIdFromDocument(created);
    QCOMPARE(syncRows(m_store.get()).size(), 2);

    m_store->removeDocuments({ synced, created });
    QCOMPARE(syncRows(m_store.get()), (QList<SyncRow> { { 0, RemoteId, u"ObjectRemoved"_s } }));
    // The default of -1 tells a missing entry from the stored value 0, which matches the document
    // id in the row.
    QCOMPARE(m_store->m_removedDocuments.value(RemoteId, -1), 0);
    QVERIFY(!m_store->m_createdDocuments.contains(createdId));
    QVERIFY(m_store->m_localToRemoteIdMap.isEmpty());
}

// Prepares one document of each kind that has something to send, plus a stray row, and checks that
// opening rebuilds the sets from the table.
void TestRemoteDataStoreDocuments::syncStatusSurvivesReopening()
{
    const Document::Pointer modified
        = addSyncedDocument(Quillery::Uuid::createUuid().toString(), u"Synced"_s);
    modified->setFieldValue(Document::TitleField, u"Edited"_s);
    const int modifiedId = m_store->localIdFromDocument(modified);
    const Document::Pointer created
        = titled(Quillery::Uuid::createUuid().toString(), u"Never sent"_s);
    m_store->libraryGroup()->addDocument(created);
    const int createdId = m_store->localIdFromDocument(created);
    const Document::Pointer removed = titled(Quillery::Uuid::createUuid().toString(), u"Gone"_s);
    m_store->libraryGroup()->addDocument(removed);
    // Linked by hand, since addSyncedDocument() has already used RemoteId in this test.
    m_store->linkLocalServerDocumentIds(m_store->localIdFromDocument(removed), RemoteId + 5);
    m_store->removeDocuments({ removed });
    // A row left behind by a document that is gone without a removal to send.
    {
        SqliteQuery query(m_store->database());
        // No document has the local id 4242, so on opening the row must be neither loaded into the
        // maps nor left in the table.
        QVERIFY(query.exec(u"INSERT INTO RemoteDocuments (documentId, remoteId, groupId, status) "
                           "VALUES (4242, 31337, 0, 'ObjectUnchanged')"_s));
    }

    openStore();
    QVERIFY(m_store->m_annotationSyncEngine);
    // Its server document is not taken for one this library holds.
    QVERIFY(!m_store->m_localToRemoteIdMap.containsValue(31337));
    QVERIFY(!m_store->documentFromRemoteId(31337));
    for (const SyncRow &row : syncRows(m_store.get()))
        QVERIFY(row.documentId != 4242);
    // The sets are compared whole, so a document that lands in the wrong one, or in two, fails the
    // test. Local ids stay the same across openings, which is why the old ones can be used.
    QCOMPARE(m_store->m_modifiedDocuments, QSet<int> { modifiedId });
    QCOMPARE(m_store->m_createdDocuments, QSet<int> { createdId });
    // Removals are keyed by server id, as their documents no longer have a local one.
    QCOMPARE(m_store->m_removedDocuments.keys(), QList<quint64> { RemoteId + 5 });
    QCOMPARE(m_store->m_localToRemoteIdMap.value(modifiedId), RemoteId);
    QCOMPARE(m_store->documentFromRemoteId(RemoteId)->fieldValue<QString>(Document::TitleField),
        u"Edited"_s);
}

void TestRemoteDataStoreDocuments::syncRowWrittenWhileOpeningIsTaken_data()
{
    QTest::addColumn<bool>("ownConnection");
    QTest::newRow("by the store's connection") << true;
    QTest::newRow("by another connection") << false;
}

// The sync rows are read on a worker while the documents are: a row written after that read
// and before the sync state is taken in is taken as written.
void TestRemoteDataStoreDocuments::syncRowWrittenWhileOpeningIsTaken()
{
    QFETCH(bool, ownConnection);
    const Document::Pointer edited
        = addSyncedDocument(Quillery::Uuid::createUuid().toString(), u"Synced"_s);
    const int editedId = m_store->localIdFromDocument(edited);
    // Closes the library with the row still unchanged. The next store is built here and not
    // through openStore(), which would wait until opening is over and leave no gap to write in.
    m_store.reset();

    m_store = std::make_unique<RemoteDataStore>(m_dir->path(),
        Account(u"reader@example.com"_s, u"hash"_s, u"localhost"_s), nullptr, nullptr, nullptr);
    QSignalSpy opened(m_store.get(), &LocalDataStore::opened);
    // Blocks until the workers have finished reading, but runs no event loop, so what they read
    // has not been taken in yet. The update below falls into that gap; waiting with the spy
    // instead would close it.
    QThreadPool::globalInstance()->waitForDone();
    const QString edit
        = u"UPDATE RemoteDocuments SET status = 'ObjectModified' WHERE documentId = %1"_s.arg(
            editedId);
    // In SQLite a connection sees its own changes and those of others by different means, so a
    // store may notice one kind and miss the other.
    if (ownConnection) {
        SqliteQuery query(m_store->database());
        QVERIFY(query.exec(edit));
    } else {
        SqliteDatabase other;
        QVERIFY(other.open(m_store->database()->filePath(), SqliteDatabase::ReadWrite));
        SqliteQuery query(&other);
        QVERIFY(query.exec(edit));
    }
    // Only now does the event loop run and opening complete. An earlier signal would have been
    // missed by this wait.
    QVERIFY(opened.wait(20000));

    // The worker read the row before the update, so the status shows that the newer value was
    // taken and not the one first read.
    QCOMPARE(m_store->m_documentSyncStatus.value(editedId), RemoteEnums::ObjectModified);
    QCOMPARE(m_store->m_modifiedDocuments, QSet<int> { editedId });
}

// Applies one batch with documents for two groups, reopens, and checks that each document is back
// in its own group.
void TestRemoteDataStoreDocuments::sharedGroupKeepsItsDocumentsAfterReopening()
{
    constexpr quint64 teamId = 900;
    // The group has to be known before its records arrive, since a batch that names an unknown
    // group is refused.
    m_store->processListedRemoteGroups(personalAndSharedGroup(teamId));
    QVERIFY(m_store->m_groupsByRemoteId.value(teamId));
    RemoteDocument shared = listed(RemoteId, Quillery::Uuid::createUuid().toString(), u"Ours"_s);
    shared.remoteGroupId = teamId;
    const RemoteDocument mine
        = listed(RemoteId + 1, Quillery::Uuid::createUuid().toString(), u"Mine"_s);
    QVERIFY(m_store->processNewOrModifiedDocuments({ shared, mine }));

    openStore();
    // No group listing is processed after reopening, so the group and its server id must come from
    // the disk.
    Group *team = m_store->m_groupsByRemoteId.value(teamId);
    QVERIFY(team);
    const Document::Pointer ours = m_store->documentFromRemoteId(RemoteId);
    QVERIFY(ours);
    QCOMPARE(ours->group(), team);
    QCOMPARE(team->documents(), QList<Document::Pointer> { ours });
    // The personal library must hold its own document alone; one that lost its group on loading
    // would show up in one of these two lists or be missing from the other.
    QCOMPARE(m_store->libraryGroup()->documents(),
        QList<Document::Pointer> { m_store->documentFromRemoteId(RemoteId + 1) });
    QCOMPARE(syncRows(m_store.get()).size(), 2);
}

// Provides the application object, without which the signal spies could not wait for a store to
// open.
QTEST_MAIN(TestRemoteDataStoreDocuments)

#include "tst_RemoteDataStoreDocuments.moc"
