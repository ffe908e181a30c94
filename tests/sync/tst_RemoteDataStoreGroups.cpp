/*
 * Feeds a RemoteDataStore, opened on a temporary directory, with group listings and answers built
 * as XML, then checks the groups, folders and statuses it holds. ServerGroup and ServerFolder
 * describe the server's side; records() turns them into the RemoteGroup list that the store's
 * processListedRemoteGroups(), groupsModified() and groupsCreated() take. A typical test lists
 * seededTeam(), changes something through the local group and folder objects, feeds a second
 * listing or an answer, and compares the result with an expected text form. Calling
 * unsyncedAddedGroups() or unsyncedModifiedGroups() plays the part of sending, so its place among
 * the steps decides what counts as changed while an update is under way. Several tests call
 * openStore() again on the same directory to see what was saved.
 */
#include "LibraryTestSupport.h"

#include <data/records/Folder.h>
#include <data/records/RemoteGroup.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/SharedGroup.h>
#include <data/store/FolderSyncMap.h>
#include <sync/RemoteDataStore.h>
#include <sync/SyncNotification.h>
#include <quillery/Uuid.h>
#include <shared/Account.h>
#include <xmlapi/RemoteGroupPool.h>
#include <xmlapi/XmlApiGroup.h>

#include <QDomDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The server id seededTeam() is listed under. Looking the team up by it works across a reopened
// store, where earlier SharedGroup pointers are no longer valid.
const unsigned long long teamId = 100;

// The tests fill this by position, so the field order matters: { 3, "C", uuid, 1, 1 } is folder 3
// at version 1 below folder 1, and leaving out the tail gives version 1 at the top of the group.
struct ServerFolder
{
    unsigned long long id = 0;
    QString name;
    QString uuid;
    int version = 1;
    // 0 puts the folder at the top of the group; it is still written out as a parentId element.
    unsigned long long parentId = 0;
    QString parentUuid; // names the parent in place of parentId
};

// Filled by position like ServerFolder. An empty uuid or an empty folder list leaves the matching
// XML element out altogether.
struct ServerGroup
{
    unsigned long long id = 0;
    QString name;
    QString uuid;
    // Decides in the listing tests whether a local rename of the group holds out against the
    // server's name.
    bool isOwner = true;
    QList<ServerFolder> folders = {};
};

// Names and uuids are put into the XML as they are, so test data must hold no markup characters
// such as & or <.
QByteArray folderElements(const QList<ServerFolder> &folders)
{
    if (folders.isEmpty())
        return {};
    QByteArray xml = "<m:folders>";
    for (const ServerFolder &folder : folders) {
        xml += "<m:folder m:type=\"private\" m:syncFiles=\"NOTSET\"><m:id>"
            + QByteArray::number(folder.id) + "</m:id><m:name>" + folder.name.toUtf8()
            + "</m:name><m:uuid>" + folder.uuid.toUtf8() + "</m:uuid><m:version>"
            + QByteArray::number(folder.version) + "</m:version>";
        // Just one way of naming the parent is written, and the uuid wins when it is set. A
        // parentId given alongside it has no effect.
        if (folder.parentUuid.isEmpty())
            xml += "<m:parentId>" + QByteArray::number(folder.parentId) + "</m:parentId>";
        else
            xml += "<m:parentUuid>" + folder.parentUuid.toUtf8() + "</m:parentUuid>";
        xml += "</m:folder>";
    }
    return xml + "</m:folders>";
}

// The records the groups proxy reads from an answer listing these groups; the personal library
// comes first when withPersonal is set.
QList<RemoteGroup> records(const QList<ServerGroup> &groups, bool withPersonal = true)
{
    QByteArray xml = "<m:getGroupsResult xmlns:m=\"https://www.quillery.org/api\"><m:groups>";
    // The owner id 7 is what groupOfNoKnownKindLeavesTheLibraryAlone() expects to find in the
    // settings. Answers to a change are built without this entry, as they hold only the groups
    // concerned.
    if (withPersonal)
        xml += "<m:group m:type=\"personal\"><m:ownerId>7</m:ownerId></m:group>";
    for (const ServerGroup &group : groups) {
        xml += "<m:group m:type=\"shared\" m:permissions=\"READWRITE\" m:isOwner=\""
            + QByteArray(group.isOwner ? "true" : "false") + "\"><m:id>"
            + QByteArray::number(group.id) + "</m:id><m:name>" + group.name.toUtf8() + "</m:name>";
        if (!group.uuid.isEmpty())
            xml += "<m:urns><m:urn><m:nid>uuid</m:nid><m:nss>" + group.uuid.toUtf8()
                + "</m:nss></m:urn></m:urns>";
        xml += folderElements(group.folders) + "</m:group>";
    }
    xml += "</m:groups></m:getGroupsResult>";
    QDomDocument document;
    // Parsed without namespace processing, so tag names keep their prefix; that is why the loop
    // below looks for "m:groups" and "m:group" rather than the bare names.
    document.setContent(xml);
    QList<RemoteGroup> result;
    for (QDomElement element = document.documentElement()
                                   .firstChildElement(u"m:groups"_s)
                                   .firstChildElement(u"m:group"_s);
         !element.isNull(); element = element.nextSiblingElement(u"m:group"_s))
        result.append(XmlApiGroup::fromDomElement(element));
    return result;
}

// The form without braces is the one put into the server's XML. A uuid handed to a SharedGroup
// needs the braces added.
QString newUuid()
{
    return Quillery::Uuid::createUuid().toString(Quillery::Uuid::WithoutBraces);
}

// Gives the words used in the expected lists. A value outside the four cases becomes "?", which
// shows up as a mismatch in the comparison instead of passing unnoticed.
const char *statusName(RemoteEnums::RemoteStatusType status)
{
    switch (status) {
    case RemoteEnums::ObjectUnchanged:
        return "unchanged";
    case RemoteEnums::ObjectCreated:
        return "created";
    case RemoteEnums::ObjectModified:
        return "modified";
    case RemoteEnums::ObjectRemoved:
        return "removed";
    }
    return "?";
}

} // namespace

// The groups and folders of the account's store: applying the server's listing and answers,
// and the local changes it sends.
class TestRemoteDataStoreGroups : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void listingReconcilesGroups_data();
    void listingReconcilesGroups();
    void removedGroupIsTornDownWithoutSendingItsDocuments();
    void groupOfNoKnownKindLeavesTheLibraryAlone();
    void listingReconcilesFolders_data();
    void listingReconcilesFolders();
    void answerToFolderChanges_data();
    void answerToFolderChanges();
    void renameDuringAnUpdateIsSentAfterIt();
    void groupRemovalWaitsForTheServer();
    void groupRemovedWhileBeingMadeIsRemovedOnTheServer();
    void uuidClashRenewsOnlyUnsentFolders();

private:
    RemoteDataStore *openStore();
    // Looked up anew on each call, so it follows m_store when the store is reopened. It is null
    // when the team is unknown, and also once the user has removed it here, even while the server
    // has yet to confirm.
    SharedGroup *team() const
    {
        return qobject_cast<SharedGroup *>(m_store->groupFromRemoteId(teamId));
    }
    Folder *folderNamed(const QString &name) const;
    // Every folder of the team as "name<parent:status", sorted; a top-level folder has no
    // parent part.
    QStringList folderTree() const;
    RemoteEnums::RemoteStatusType groupStatus(Group *group) const
    {
        return m_store->remoteGroupFromGroup(group).status;
    }
    // The team as the server lists it first: folders A and B, and C inside A.
    ServerGroup seededTeam() const;

    // Declared before m_store so that it is destroyed after it: the directory must outlast the
    // store working in it. It also stays the same across openStore(), which is what makes a reopen
    // find the earlier data.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RemoteDataStore> m_store;
    // Kept for the whole test so that a second listing or an answer can name the same folders as
    // the first.
    QString m_uuidA, m_uuidB, m_uuidC;
};

// Test mode sends QStandardPaths to separate locations, keeping the run away from the user's own
// files, so it is switched on before any store is made.
void TestRemoteDataStoreGroups::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    registerLibraryTypes();
}

// Qt Test runs this before each test function and each data row, so rows start from an empty
// directory and share no groups or folders.
void TestRemoteDataStoreGroups::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_uuidA = newUuid();
    m_uuidB = newUuid();
    m_uuidC = newUuid();
    QVERIFY(openStore());
}

// The pool is a single shared instance that openStore() leaves alone, so it has to be dropped here
// or it would outlive the test.
void TestRemoteDataStoreGroups::cleanup()
{
    m_store.reset();
    RemoteGroupPool::deleteInstance();
}

// Closes the current store, if there is one, and opens another on the same directory. Group,
// folder and document pointers taken from the old store must not be used afterwards. Returns null
// when opening fails or takes longer than a minute.
RemoteDataStore *TestRemoteDataStoreGroups::openStore()
{
    // The old store has to be gone before the new one is constructed. The assignment below would
    // otherwise build the second while the first still had the directory in use.
    m_store.reset();
    m_store
        = std::make_unique<RemoteDataStore>(m_dir->path(), Account(), nullptr, nullptr, nullptr);
    // The spy can be attached only once the object exists, so this relies on the signal coming
    // later, from the event loop. Its first argument tells whether opening succeeded.
    QSignalSpy opened(m_store.get(), &LocalDataStore::opened);
    if (!opened.wait(60000) || !opened.at(0).at(0).toBool())
        return nullptr;
    return m_store.get();
}

// Searches the folders of the whole store and returns the first match, or null, so folder names
// must be unique within a test.
Folder *TestRemoteDataStoreGroups::folderNamed(const QString &name) const
{
    const QList<Folder *> folders = m_store->allFolders();
    const auto found = std::find_if(folders.cbegin(), folders.cend(),
        [&name](Folder *folder) { return folder->name() == name; });
    return found == folders.cend() ? nullptr : *found;
}

// For the seeded team this gives "A:unchanged", "B:unchanged", "C<A:unchanged". It is empty when
// there is no team, so a lost team fails the comparison instead of crashing.
QStringList TestRemoteDataStoreGroups::folderTree() const
{
    QStringList tree;
    if (!team())
        return tree;
    const QList<Folder *> folders = team()->allFolders();
    for (Folder *folder : folders) {
        QString entry = folder->name();
        if (folder->parentFolder())
            entry += u'<' + folder->parentFolder()->name();
        entry += u':'
            + QString::fromLatin1(statusName(m_store->remoteFolderFromFolder(folder).status));
        tree.append(entry);
    }
    // Sorting makes the result independent of the order the store keeps its folders in. Whole
    // entries are compared, so expected lists must be written in that order: "C<Mine:unchanged"
    // comes before "Mine:modified".
    tree.sort();
    return tree;
}

// The folder uuids come from the members, but the group gets a new uuid on each call. A test that
// lists the team twice must therefore keep one ServerGroup and change it, not call this again.
ServerGroup TestRemoteDataStoreGroups::seededTeam() const
{
    return ServerGroup { teamId, u"Team"_s, newUuid(), true,
        { { 1, u"A"_s, m_uuidA }, { 2, u"B"_s, m_uuidB }, { 3, u"C"_s, m_uuidC, 1, 1 } } };
}

// What has happened here by the time the second listing arrives.
enum class GroupSetup {
    None, // the server's group is unknown here
    Synced, // the team came with an earlier listing
    OwnerRenamed, // ... and its owner renamed it here
    MemberRenamed, // ... and a member renamed it here
    RemovedHere, // ... and the user removed it here, unsent
    CreatedHere, // the user made a group here, never sent
    CreatedHereAnswerLost, // ... and sent it; the server made it but its answer was lost
};
// Makes the enum known to the meta-type system, through which addColumn() and QFETCH pass the
// values.
Q_DECLARE_METATYPE(GroupSetup)

void TestRemoteDataStoreGroups::listingReconcilesGroups_data()
{
    QTest::addColumn<GroupSetup>("setup");
    QTest::addColumn<bool>("listed"); // the second listing holds the team
    QTest::addColumn<QStringList>("groupsAfter"); // shared groups here as "name:status"
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("removed");

    QTest::newRow("new on the server")
        << GroupSetup::None << true << QStringList { u"Team on server:unchanged"_s } << 1 << 0;
    // No local change stands against the new name, so it is taken over. The group was already
    // known, hence nothing is announced as added.
    QTest::newRow("renamed on the server")
        << GroupSetup::Synced << true << QStringList { u"Team on server:unchanged"_s } << 0 << 0;
    QTest::newRow("owner's rename waits to be sent")
        << GroupSetup::OwnerRenamed << true << QStringList { u"Renamed here:modified"_s } << 0 << 0;
    // The server's name comes back, while the modified status set by the rename stays.
    QTest::newRow("member's rename gives way")
        << GroupSetup::MemberRenamed << true << QStringList { u"Team on server:modified"_s } << 0
        << 0;
    QTest::newRow("removed here, still on the server")
        << GroupSetup::RemovedHere << true << QStringList {} << 0 << 0;
    // Of these rows, the only one that expects a removal to be announced: the user did not cause
    // it and has to hear of it.
    QTest::newRow("removed on the server")
        << GroupSetup::Synced << false << QStringList {} << 0 << 1;
    QTest::newRow("removed here and on the server: not announced twice")
        << GroupSetup::RemovedHere << false << QStringList {} << 0 << 0;
    // Missing from the listing does not mean removed here, because the server has not yet known
    // the group.
    QTest::newRow("made here, not yet sent")
        << GroupSetup::CreatedHere << false << QStringList { u"Mine:created"_s } << 0 << 0;
    // The group made here carries the uuid of the listed one, and that ties the two together. It
    // ends up modified rather than unchanged.
    QTest::newRow("made here, answer lost: joined, not doubled")
        << GroupSetup::CreatedHereAnswerLost << true << QStringList { u"Mine:modified"_s } << 0
        << 0;
}

void TestRemoteDataStoreGroups::listingReconcilesGroups()
{
    QFETCH(GroupSetup, setup);
    QFETCH(bool, listed);
    QFETCH(QStringList, groupsAfter);
    QFETCH(int, added);
    QFETCH(int, removed);

    ServerGroup onServer = seededTeam();
    if (setup != GroupSetup::None && setup != GroupSetup::CreatedHere
        && setup != GroupSetup::CreatedHereAnswerLost) {
        // Set before the first listing and kept in the same object, so both listings agree on who
        // owns the team.
        onServer.isOwner = setup != GroupSetup::MemberRenamed;
        m_store->processListedRemoteGroups(records({ onServer }));
        QVERIFY(team());
    }
    if (setup == GroupSetup::OwnerRenamed || setup == GroupSetup::MemberRenamed)
        team()->rename(u"Renamed here"_s);
    // From here on team() returns null, although the removal is still waiting to be sent.
    if (setup == GroupSetup::RemovedHere)
        team()->remove();
    // Both setups add the group in the same way. What tells them apart is whether the second
    // listing holds it, and under which name.
    if (setup == GroupSetup::CreatedHere || setup == GroupSetup::CreatedHereAnswerLost) {
        auto *mine = new SharedGroup(u"Mine"_s, nullptr, nullptr, nullptr);
        // Giving the local group the server's uuid lets the later listing be matched to it. The
        // braces turn the form from newUuid() into the one the group keeps.
        mine->setUuid(u"{"_s + onServer.uuid + u"}"_s);
        QVERIFY(m_store->addGroup(mine));
        QCOMPARE(m_store->unsyncedAddedGroups().size(), 1);
    }

    onServer.name = setup == GroupSetup::CreatedHereAnswerLost ? u"Mine"_s : u"Team on server"_s;
    // The spies start only now, so the announcement from the first listing is not counted: the
    // synced rows expect 0 added although that listing created the team.
    QSignalSpy groupsAdded(m_store.get(), &DataStore::groupsAdded);
    QSignalSpy groupsRemoved(m_store.get(), &DataStore::groupsRemoved);
    m_store->processListedRemoteGroups(
        records(listed ? QList { onServer } : QList<ServerGroup> {}));

    // The personal library is left out, so each list holds the team, the group made here, or
    // nothing.
    QStringList groups;
    const QList<Group *> all = m_store->groups();
    for (Group *group : all) {
        if (auto *shared = qobject_cast<SharedGroup *>(group))
            groups << shared->name() + u':' + QString::fromLatin1(statusName(groupStatus(shared)));
    }
    QCOMPARE(groups, groupsAfter);
    QCOMPARE(groupsAdded.count(), added);
    QCOMPARE(groupsRemoved.count(), removed);
    // A removal the server has carried out is not kept pending.
    if (!listed)
        QVERIFY(m_store->removedGroups().isEmpty());

    // What the listing left is what the library holds after a restart.
    QVERIFY(openStore());
    QStringList reopened;
    for (Group *group : m_store->groups()) {
        if (auto *shared = qobject_cast<SharedGroup *>(group))
            reopened << shared->name() + u':'
                    + QString::fromLatin1(statusName(groupStatus(shared)));
    }
    QCOMPARE(reopened, groupsAfter);
}

// A listing may hold a group of a kind this version does not know: it stands for no group here,
// and the personal library keeps its owner, by which its database is found again.
void TestRemoteDataStoreGroups::groupOfNoKnownKindLeavesTheLibraryAlone()
{
    const ServerGroup onServer = seededTeam();
    m_store->processListedRemoteGroups(records({ onServer }));
    QVERIFY(team());
    QCOMPARE(m_store->readSetting(Settings::PersonalLibrary_OwnerId).toULongLong(), 7ull);

    // The known groups are listed as before, so any change seen after this listing is due to the
    // extra entry alone.
    QList<RemoteGroup> listing = records({ onServer });
    QDomDocument document;
    document.setContent(QByteArray("<m:group xmlns:m=\"https://www.quillery.org/api\" "
                                   "m:type=\"team\"><m:id>5</m:id><m:name>New kind</m:name>"
                                   "</m:group>"));
    listing.append(XmlApiGroup::fromDomElement(document.documentElement()));
    // A record without a group object is what the store has to cope with; this makes sure that the
    // parser really yields one for the unknown type.
    QVERIFY(!listing.last().group);
    QSignalSpy groupsAdded(m_store.get(), &DataStore::groupsAdded);
    QSignalSpy groupsRemoved(m_store.get(), &DataStore::groupsRemoved);
    m_store->processListedRemoteGroups(listing);
    // The extra entry has no ownerId, so taking it for the personal library would replace the 7.
    QCOMPARE(m_store->readSetting(Settings::PersonalLibrary_OwnerId).toULongLong(), 7ull);
    QVERIFY(team());
    QCOMPARE(groupsAdded.count(), 0);
    QCOMPARE(groupsRemoved.count(), 0);
}

// A group that disappears from the listing takes its documents with it. Nothing about them may
// stay queued, neither a modification nor a removal, since the group they belonged to no longer
// exists on the server.
void TestRemoteDataStoreGroups::removedGroupIsTornDownWithoutSendingItsDocuments()
{
    m_store->processListedRemoteGroups(records({ seededTeam() }));
    SharedGroup *group = team();
    QVERIFY(group);
    // Noted while the group is there: the queries at the end need the id, and the pointer must not
    // be used after the listing.
    const int groupId = m_store->remoteGroupFromGroup(group).localId;
    Document::Pointer document = Document::create(Quillery::Uuid::createUuid().toString());
    document->setFieldValue(Document::TitleField, u"Shared paper"_s);
    group->addDocument(document);
    const int documentId = m_store->idFromDocument(document);
    QVERIFY(documentId > 0);
    // Sent once, then changed here: both would go to the server.
    m_store->m_localToRemoteIdMap.insert(documentId, 4242);
    // Marked by hand, so the document counts as waiting to be sent without a real synchronisation.
    m_store->m_modifiedDocuments.insert(documentId);

    // Only the personal library is listed now, which is how the store learns that the team is
    // gone.
    m_store->processListedRemoteGroups(records({}));

    QVERIFY(!m_store->groupFromRemoteId(teamId));
    QVERIFY(!m_store->isDocumentLoaded(documentId));
    QVERIFY(!m_store->m_modifiedDocuments.contains(documentId));
    // Removals are kept by the server's id, modifications by the local one, hence 4242 here and
    // documentId above. Unloading the documents as if the user had deleted them would leave 4242
    // in this set.
    QVERIFY(!m_store->m_removedDocuments.contains(4242));
    QCOMPARE(queryCell(m_store.get(),
                 u"SELECT count(*) FROM RemoteDocuments WHERE groupId = %1"_s.arg(groupId))
                 .toInt(),
        0);
    QCOMPARE(queryCell(m_store.get(), u"SELECT count(*) FROM RemoteFolders"_s).toInt(), 0);
    // The one group left is the library itself.
    QCOMPARE(queryCell(m_store.get(), u"SELECT count(*) FROM Groups"_s).toInt(), 1);
}

// What the user does between the first and the second listing.
enum class FolderChange {
    None,
    RenameA, // the user renames A
    AddChildToA, // the user makes D inside A
    MoveAUnderC, // the user moves nothing; the server moves A below its own child C
    SendNewFolderAnswerLost, // the user makes D, it is sent, the answer is lost
    AddTopFolder, // the user makes F at the top of the team, not sent yet
};
Q_DECLARE_METATYPE(FolderChange)

void TestRemoteDataStoreGroups::listingReconcilesFolders_data()
{
    QTest::addColumn<FolderChange>("local");
    // The second listing: each entry "id:name:version:parentId"; uuids of A, B, C by id. A
    // parent "u<id>" names the parent by that folder's uuid.
    QTest::addColumn<QStringList>("server");
    QTest::addColumn<QStringList>("treeAfter");
    QTest::addColumn<bool>("groupToSend");
    QTest::addColumn<int>("notices"); // the user hears of folders kept against the server

    const QStringList seeded { u"1:A:1:0"_s, u"2:B:1:0"_s, u"3:C:1:1"_s };
    QTest::newRow("listed again unchanged")
        << FolderChange::None << seeded
        << QStringList { u"A:unchanged"_s, u"B:unchanged"_s, u"C<A:unchanged"_s } << false << 0;
    // The version decides whether a folder has changed. It is 1 here and 1 on the server, so the
    // name X is not even taken over.
    QTest::newRow("same version, other name: nothing changed")
        << FolderChange::None << QStringList { u"1:X:1:0"_s, u"2:B:1:0"_s, u"3:C:1:1"_s }
        << QStringList { u"A:unchanged"_s, u"B:unchanged"_s, u"C<A:unchanged"_s } << false << 0;
    // B goes to version 2 with parent 1 and lands in A; C goes to version 2 with parent 0 and
    // moves out of A to the top.
    QTest::newRow("renamed and moved on the server")
        << FolderChange::None << QStringList { u"1:A:1:0"_s, u"2:B2:2:1"_s, u"3:C:2:0"_s }
        << QStringList { u"A:unchanged"_s, u"B2<A:unchanged"_s, u"C:unchanged"_s } << false << 0;
    // E names parent 4, which comes only after it in the listing, so a parent cannot be settled
    // while going through the entries in order.
    QTest::newRow("new child listed before its new parent")
        << FolderChange::None << (seeded + QStringList { u"5:E:1:4"_s, u"4:D:1:0"_s })
        << QStringList { u"A:unchanged"_s, u"B:unchanged"_s, u"C<A:unchanged"_s, u"D:unchanged"_s,
               u"E<D:unchanged"_s }
        << false << 0;
    // Folder 99 is neither listed nor known here. E is left out rather than put at the top, and
    // nothing is sent back.
    QTest::newRow("parent exists nowhere: the folder goes")
        << FolderChange::None << (seeded + QStringList { u"5:E:1:99"_s })
        << QStringList { u"A:unchanged"_s, u"B:unchanged"_s, u"C<A:unchanged"_s } << false << 0;
    QTest::newRow("removed on the server")
        << FolderChange::None << QStringList { u"1:A:1:0"_s, u"3:C:1:1"_s }
        << QStringList { u"A:unchanged"_s, u"C<A:unchanged"_s } << false << 0;
    // The server's version 2 does not override an unsent rename. C stays below the same folder
    // object and so shows under its new name.
    QTest::newRow("renamed on both sides: ours wins")
        << FolderChange::RenameA << QStringList { u"1:A2:2:0"_s, u"2:B:1:0"_s, u"3:C:1:1"_s }
        << QStringList { u"B:unchanged"_s, u"C<Mine:unchanged"_s, u"Mine:modified"_s } << true << 0;
    // Both A and C are missing from the listing. C has no local change and goes; A has one, so it
    // stays as a folder to be created anew, and the user gets one notice.
    QTest::newRow("renamed here, removed on the server: kept and sent again")
        << FolderChange::RenameA << QStringList { u"2:B:1:0"_s }
        << QStringList { u"B:unchanged"_s, u"Mine:created"_s } << true << 1;
    // D loses its parent along with A and moves to the top. The server has not had D, so there is
    // nothing to tell the user.
    QTest::newRow("new here inside a folder removed on the server: kept")
        << FolderChange::AddChildToA << QStringList { u"2:B:1:0"_s }
        << QStringList { u"B:unchanged"_s, u"D:created"_s } << true << 0;
    // With C inside A, putting A inside C would close a loop and cut both off from the group. A
    // keeps its place and is marked modified, so the server gets the old position back.
    QTest::newRow("server move below its own child: refused and sent back")
        << FolderChange::None << QStringList { u"1:A:2:3"_s, u"2:B:1:0"_s, u"3:C:1:1"_s }
        << QStringList { u"A:modified"_s, u"B:unchanged"_s, u"C<A:unchanged"_s } << true << 0;
    // D is listed with the uuid it was given here, so it joins the local folder. The group still
    // counts as one to send, although each folder in it is unchanged.
    QTest::newRow("sent, answer lost, listed: one folder, not two")
        << FolderChange::SendNewFolderAnswerLost << (seeded + QStringList { u"4:D:1:1"_s })
        << QStringList { u"A:unchanged"_s, u"B:unchanged"_s, u"C<A:unchanged"_s,
               u"D<A:unchanged"_s }
        << true << 0;
    // Not below the folder made here, which the server does not know yet.
    QTest::newRow("parents named by uuid, a folder made here not sent")
        << FolderChange::AddTopFolder
        << QStringList { u"1:A:1:0"_s, u"2:B:1:0"_s, u"3:C:2:u2"_s, u"5:E:1:u4"_s, u"4:D:1:0"_s }
        << QStringList { u"A:unchanged"_s, u"B:unchanged"_s, u"C<B:unchanged"_s, u"D:unchanged"_s,
               u"E<D:unchanged"_s, u"F:created"_s }
        << true << 0;
}

void TestRemoteDataStoreGroups::listingReconcilesFolders()
{
    QFETCH(FolderChange, local);
    QFETCH(QStringList, server);
    QFETCH(QStringList, treeAfter);
    QFETCH(bool, groupToSend);
    QFETCH(int, notices);

    ServerGroup onServer = seededTeam();
    m_store->processListedRemoteGroups(records({ onServer }));
    QCOMPARE(
        folderTree(), (QStringList { u"A:unchanged"_s, u"B:unchanged"_s, u"C<A:unchanged"_s }));
    // Taking over a listing must not itself look like a local change, or the store would send back
    // what it has just received.
    QVERIFY(m_store->unsyncedModifiedGroups().isEmpty());

    // Replaced below by the uuid of the local D when the user makes one. Otherwise it stays a uuid
    // unknown to the store, and folder 4 in the listing is new here.
    QString uuidD = newUuid();
    if (local == FolderChange::RenameA)
        folderNamed(u"A"_s)->rename(u"Mine"_s);
    if (local == FolderChange::AddChildToA || local == FolderChange::SendNewFolderAnswerLost) {
        auto *folderD = new Folder(u"D"_s, folderNamed(u"A"_s), team(), m_store.get());
        QVERIFY(m_store->idFromFolder(folderD) > 0);
        uuidD = folderD->uuid().toString(Quillery::Uuid::WithoutBraces);
    }
    // Collecting the changes stands for sending them. No answer is fed in afterwards, which is how
    // it gets lost.
    if (local == FolderChange::SendNewFolderAnswerLost)
        QCOMPARE(m_store->unsyncedModifiedGroups().size(), 1);
    if (local == FolderChange::AddTopFolder) {
        // Without a parent folder it has to be handed to the group by addFolder(); D above is
        // placed by its parent.
        auto *folderF = new Folder(u"F"_s, nullptr, team(), m_store.get());
        team()->addFolder(folderF);
        QVERIFY(m_store->idFromFolder(folderF) > 0);
        QVERIFY(openStore()); // as the next start reads it: the library's, with no server id
    }

    const QHash<unsigned long long, QString> uuids { { 1, m_uuidA }, { 2, m_uuidB }, { 3, m_uuidC },
        { 4, uuidD }, { 5, newUuid() } };
    // Only the folders are replaced; the group keeps its id, uuid and name, so the listing is
    // about the same team.
    onServer.folders.clear();
    for (const QString &entry : std::as_const(server)) {
        // "3:C:2:u2" becomes folder 3 at version 2. Its parent "u2" is no number and gives
        // parentId 0, while the part after the u picks the uuid of folder 2, so the XML names B by
        // uuid.
        const QStringList parts = entry.split(u':');
        const unsigned long long id = parts.at(0).toULongLong();
        const QString parent = parts.at(3);
        onServer.folders.append(ServerFolder { id, parts.at(1), uuids.value(id),
            parts.at(2).toInt(), parent.toULongLong(),
            parent.startsWith(u'u') ? uuids.value(parent.mid(1).toULongLong()) : QString() });
    }
    QSignalSpy told(m_store.get(), &RemoteDataStore::firstError);
    m_store->processListedRemoteGroups(records({ onServer }));

    QCOMPARE(folderTree(), treeAfter);
    QCOMPARE(!m_store->unsyncedModifiedGroups().isEmpty(), groupToSend);
    QCOMPARE(told.count(), notices);
    // The signal hands over the notification as a plain pointer, and with the spy as receiver the
    // test has to delete it.
    for (const QList<QVariant> &notice : std::as_const(told))
        delete notice.at(0).value<SyncNotification *>();
    // The group takes part in the next update through its own status, so it must be modified when
    // one of its folders has something to send.
    QCOMPARE(groupStatus(team()),
        groupToSend ? RemoteEnums::ObjectModified : RemoteEnums::ObjectUnchanged);

    // The saved folders must return below the team. One whose group was not stored would turn up
    // in the personal library, which has to stay empty.
    QVERIFY(openStore());
    QCOMPARE(folderTree(), treeAfter);
    QVERIFY(m_store->libraryGroup()->allFolders().isEmpty());
}

// The change that goes out with the update. The last two values add a second one before the answer
// arrives.
enum class SentChange {
    Create, // D made in B
    Rename, // A renamed
    RemoveSynced, // B removed
    CreateThenRemove, // D made in B, removed while its creation is under way
    CreateThenRename, // D made in B, renamed D2 while its creation is under way
};
Q_DECLARE_METATYPE(SentChange)

void TestRemoteDataStoreGroups::answerToFolderChanges_data()
{
    QTest::addColumn<SentChange>("change");
    QTest::addColumn<bool>("answerLists"); // the answer holds the changed folder
    QTest::addColumn<bool>("changeInFlight"); // the user makes E in A while it is under way
    QTest::addColumn<QStringList>("treeAfter");
    QTest::addColumn<int>("removedPending");
    QTest::addColumn<bool>("groupToSend");

    QTest::newRow("created, confirmed") << SentChange::Create << true << false
                                        << QStringList { u"A:unchanged"_s, u"B:unchanged"_s,
                                               u"C<A:unchanged"_s, u"D<B:unchanged"_s }
                                        << 0 << false;
    // D was part of the update that was sent, so its absence from the answer means the server did
    // not take it, and it is dropped here.
    QTest::newRow("created, refused: removed here")
        << SentChange::Create << false << false
        << QStringList { u"A:unchanged"_s, u"B:unchanged"_s, u"C<A:unchanged"_s } << 0 << false;
    // E is missing from the answer too, but it was made after the update had gone out. It must not
    // be mistaken for a refused folder, and stays created.
    QTest::newRow("created while another creation was under way: kept for the next update")
        << SentChange::Create << true << true
        << QStringList { u"A:unchanged"_s, u"B:unchanged"_s, u"C<A:unchanged"_s, u"D<B:unchanged"_s,
               u"E<A:created"_s }
        << 0 << true;
    QTest::newRow("renamed, confirmed")
        << SentChange::Rename << true << false
        << QStringList { u"B:unchanged"_s, u"C<Mine:unchanged"_s, u"Mine:unchanged"_s } << 0
        << false;
    QTest::newRow("removed, confirmed")
        << SentChange::RemoveSynced << false << false
        << QStringList { u"A:unchanged"_s, u"C<A:unchanged"_s } << 0 << false;
    // The user no longer sees B, yet the server still has it. One removal stays pending, and the
    // group is sent again.
    QTest::newRow("removed, still listed: stays pending")
        << SentChange::RemoveSynced << true << false
        << QStringList { u"A:unchanged"_s, u"C<A:unchanged"_s } << 1 << true;
    // By the time the answer names D as folder 4, the user has removed it. The new id is kept for
    // a pending removal instead of bringing D back.
    QTest::newRow("created, removed meanwhile: the server's copy is removed")
        << SentChange::CreateThenRemove << true << false
        << QStringList { u"A:unchanged"_s, u"B:unchanged"_s, u"C<A:unchanged"_s } << 1 << true;
    // The answer confirms D, but the folder is called D2 by then, so it goes from created to
    // modified, not to unchanged.
    QTest::newRow("created, renamed meanwhile: the rename follows")
        << SentChange::CreateThenRename << true << false
        << QStringList { u"A:unchanged"_s, u"B:unchanged"_s, u"C<A:unchanged"_s,
               u"D2<B:modified"_s }
        << 0 << true;
}

void TestRemoteDataStoreGroups::answerToFolderChanges()
{
    QFETCH(SentChange, change);
    QFETCH(bool, answerLists);
    QFETCH(bool, changeInFlight);
    QFETCH(QStringList, treeAfter);
    QFETCH(int, removedPending);
    QFETCH(bool, groupToSend);

    ServerGroup onServer = seededTeam();
    m_store->processListedRemoteGroups(records({ onServer }));

    QString uuidD;
    const bool createsD = change == SentChange::Create || change == SentChange::CreateThenRemove
        || change == SentChange::CreateThenRename;
    if (createsD) {
        auto *folderD = new Folder(u"D"_s, folderNamed(u"B"_s), team(), m_store.get());
        uuidD = folderD->uuid().toString(Quillery::Uuid::WithoutBraces);
    } else if (change == SentChange::Rename) {
        folderNamed(u"A"_s)->rename(u"Mine"_s);
    } else {
        folderNamed(u"B"_s)->remove();
        // The row stays behind with a removed status, so the removal can be sent and would not be
        // forgotten at a restart.
        QCOMPARE(queryCell(m_store.get(), u"SELECT status FROM RemoteFolders WHERE remoteId = 2"_s)
                     .toString(),
            u"ObjectRemoved"_s);
    }

    // The dividing line of the test: changes above are part of the update, those below happen
    // while it is under way. Moving this call would change what the rows check.
    const QList<RemoteGroup> sent = m_store->unsyncedModifiedGroups();
    QCOMPARE(sent.size(), 1);
    if (changeInFlight)
        new Folder(u"E"_s, folderNamed(u"A"_s), team(), m_store.get());
    if (change == SentChange::CreateThenRemove)
        folderNamed(u"D"_s)->remove();
    if (change == SentChange::CreateThenRename)
        folderNamed(u"D"_s)->rename(u"D2"_s);

    // The server's answer lists the group's folders as they now are.
    onServer.folders = { { 1, change == SentChange::Rename ? u"Mine"_s : u"A"_s, m_uuidA, 2 },
        { 3, u"C"_s, m_uuidC, 1, 1 } };
    // B is left out only where the server has carried out its removal.
    if (change != SentChange::RemoveSynced || answerLists)
        onServer.folders.append({ 2, u"B"_s, m_uuidB });
    // The answer gives D its server id 4, under its uuid from here and below B, which is folder 2.
    if (createsD && answerLists)
        onServer.folders.append({ 4, u"D"_s, uuidD, 1, 2 });
    QList<RemoteGroup> answer = records({ onServer }, false);
    // The XML holds no local id, so it is copied from the record that was sent to tie the answer
    // to that group.
    answer.first().localId = sent.first().localId;
    m_store->groupsModified(answer);

    QCOMPARE(folderTree(), treeAfter);
    // The record also holds folders waiting to be removed, which the tree leaves out. For a
    // removed B that is still listed, it has A, B and C against A and C in the tree: 3 - 2 = 1
    // pending.
    QCOMPARE(m_store->remoteGroupFromGroup(team()).folders.size() - int(treeAfter.size()),
        removedPending);
    QCOMPARE(!m_store->unsyncedModifiedGroups().isEmpty(), groupToSend);
    // Later changes to D have to name it by the server's id, so the one from the answer must have
    // been stored.
    if (change == SentChange::Create && answerLists)
        QCOMPARE(m_store->remoteIdFromFilter(folderNamed(u"D"_s)), 4ull);
}

// The answer confirms a name that is already out of date here. It must neither bring back the old
// name nor clear the newer change.
void TestRemoteDataStoreGroups::renameDuringAnUpdateIsSentAfterIt()
{
    ServerGroup onServer = seededTeam();
    m_store->processListedRemoteGroups(records({ onServer }));
    folderNamed(u"A"_s)->rename(u"First"_s);
    const QList<RemoteGroup> sent = m_store->unsyncedModifiedGroups();
    QCOMPARE(sent.size(), 1);
    // Made after the changes were collected, so the update under way still carries "First".
    folderNamed(u"First"_s)->rename(u"Second"_s);

    onServer.folders[0] = { 1, u"First"_s, m_uuidA, 2 };
    QList<RemoteGroup> answer = records({ onServer }, false);
    answer.first().localId = sent.first().localId;
    m_store->groupsModified(answer);

    const QList<RemoteGroup> next = m_store->unsyncedModifiedGroups();
    QCOMPARE(next.size(), 1);
    // A record may come without a local folder object, so the pointer is checked before its name
    // is read.
    const auto second = std::find_if(
        next.first().folders.cbegin(), next.first().folders.cend(), [](const RemoteFolder &folder) {
            return folder.folder && folder.folder->name() == u"Second"_s;
        });
    QVERIFY(second != next.first().folders.cend());
    QCOMPARE(second->status, RemoteEnums::ObjectModified);
    // The next update has to build on version 2 from the answer. Sending the 1 from before would
    // refer to a state the server has left behind.
    QCOMPARE(second->version, 2);
}

// Compares two removals: a group that was not sent vanishes at once, while one the server knows is
// kept as removed until the server confirms.
void TestRemoteDataStoreGroups::groupRemovalWaitsForTheServer()
{
    m_store->processListedRemoteGroups(records({ seededTeam() }));
    SharedGroup *group = team();
    // Both local ids are noted before the removals, because the rows are checked by id when the
    // group objects may no longer be used.
    const int groupId = m_store->remoteGroupFromGroup(group).localId;
    auto *unsent = new SharedGroup(u"Unsent"_s, nullptr, nullptr, nullptr);
    QVERIFY(m_store->addGroup(unsent));
    const int unsentId = m_store->remoteGroupFromGroup(unsent).localId;

    unsent->remove();
    group->remove();
    const QString statusOf = u"SELECT status FROM Groups WHERE id = %1"_s;
    // No valid value means that the row is gone: there is nothing to tell the server about this
    // group.
    QVERIFY(!queryCell(m_store.get(), statusOf.arg(unsentId)).isValid());
    QCOMPARE(queryCell(m_store.get(), statusOf.arg(groupId)).toString(), u"ObjectRemoved"_s);
    QCOMPARE(m_store->removedGroups().size(), 1);
    // Server documents of the group find no group to land in.
    QVERIFY(!m_store->groupFromRemoteId(teamId));

    // Still pending after a restart; gone once the server confirms.
    QVERIFY(openStore());
    QCOMPARE(m_store->removedGroups().size(), 1);
    QVERIFY(!m_store->groupFromRemoteId(teamId));
    // The confirmation carries only the server's id and the type, so the store has to find the
    // pending group by these, without a local id or group object.
    RemoteGroup confirmed;
    confirmed.remoteId = teamId;
    confirmed.type = RemoteEnums::SharedGroupType;
    m_store->remoteGroupsRemoved({ confirmed });
    QVERIFY(m_store->removedGroups().isEmpty());
    QVERIFY(!m_store->groupFromRemoteId(teamId));
    QVERIFY(!queryCell(m_store.get(), statusOf.arg(groupId)).isValid());
    // The team's folders go along with it, so none are left pointing to a group that no longer
    // exists.
    QCOMPARE(queryCell(m_store.get(), u"SELECT count(*) FROM RemoteFolders"_s).toInt(), 0);
}

// The removal comes after the group was collected for sending but before the answer, when there is
// no server id yet by which to remove it.
void TestRemoteDataStoreGroups::groupRemovedWhileBeingMadeIsRemovedOnTheServer()
{
    auto *mine = new SharedGroup(u"Mine"_s, nullptr, nullptr, nullptr);
    QVERIFY(m_store->addGroup(mine));
    // Read while the group is still there, and changed to the form without braces that the
    // server's XML uses.
    const QString uuid
        = Quillery::Uuid::fromString(mine->uuid()).toString(Quillery::Uuid::WithoutBraces);
    QCOMPARE(m_store->unsyncedAddedGroups().size(), 1);
    mine->remove();
    // Nothing can be requested yet, as the server's id is not known.
    QVERIFY(m_store->removedGroups().isEmpty());

    // The server made it all the same: it is removed there instead of coming back.
    m_store->groupsCreated(records({ ServerGroup { 555, u"Mine"_s, uuid } }, false));
    // The answer supplies the id 555, and with it the removal can be asked for.
    const QList<RemoteGroup> removed = m_store->removedGroups();
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.first().remoteId, 555ull);
    QVERIFY(!m_store->groupFromRemoteId(555));
    QSignalSpy groupsAdded(m_store.get(), &DataStore::groupsAdded);
    // A listing may still hold the group before its removal is carried out, and that must not
    // bring it back.
    m_store->processListedRemoteGroups(records({ ServerGroup { 555, u"Mine"_s, uuid } }));
    QCOMPARE(groupsAdded.count(), 0);
}

// A new uuid is given only to a folder the server does not know. Changing it for A would break the
// tie to the server's folder, and a uuid that belongs to no folder has nothing to renew; both
// calls return false.
void TestRemoteDataStoreGroups::uuidClashRenewsOnlyUnsentFolders()
{
    m_store->processListedRemoteGroups(records({ seededTeam() }));
    auto *folderD = new Folder(u"D"_s, nullptr, team(), m_store.get());
    team()->addFolder(folderD);
    const QString oldD = folderD->uuid().toString();

    QVERIFY(!m_store->generateNewUuidForFolder(m_uuidA, false));
    QVERIFY(!m_store->generateNewUuidForFolder(newUuid(), false));
    QVERIFY(m_store->generateNewUuidForFolder(oldD, false));
    QVERIFY(folderD->uuid().toString() != oldD);
    // The new uuid must be saved too, or the clashing one would return with the next start.
    QCOMPARE(queryCell(m_store.get(),
                 u"SELECT uuid FROM Folders WHERE id = %1"_s.arg(m_store->idFromFolder(folderD)))
                 .toString(),
        folderD->uuid().toString());
}

// Supplies main() with an application object, whose event loop openStore() needs while it waits
// for the store.
QTEST_MAIN(TestRemoteDataStoreGroups)
#include "tst_RemoteDataStoreGroups.moc"
