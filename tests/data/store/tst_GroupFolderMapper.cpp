/*
 * Checks the mapper that turns folders, groups and folder sync records into table rows and back.
 * Tests either write through the mapper and look at the stored cells with plain SQL, or plant rows
 * with SQL and read them through the fetch methods. Failed statements are collected in m_errors,
 * which the mapper reports to through a pointer, so a test can require exactly one failure or
 * none. Database, mapper and folder owner are rebuilt for each test.
 */
#include "FakeDataStore.h"

#include <common/CountingSqlErrorHandler.h>
#include <common/SchemaDatabase.h>
#include <common/SyncTables.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/SharedGroup.h>
#include <data/store/DataStoreSchema.h>
#include <data/store/GroupFolderMapper.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestGroupFolderMapper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void folderRoundTrip();
    void parentLinks();
    void uploadFlagFollowsPolicy_data();
    void uploadFlagFollowsPolicy();
    void failedInsertReturnsNoId();
    void unknownStoredKeysAreDefaulted_data();
    void unknownStoredKeysAreDefaulted();
    void updatesAndRemoval();
    void failedSyncDataUpdateInOpenTransactionUndoesOnlyItself();
    void syncRows();
    void groupRoundTrip();
    void sharedGroupBeforeLibraryHasNoLibrary();
    void failedGroupInsertReturnsNoId();
    void unknownGroupKeysAreDefaulted_data();
    void unknownGroupKeysAreDefaulted();

private:
    // Reads on the mapper's own connection, so it also sees the writes of an open transaction,
    // which committed() does not.
    QVariant cell(const QString &sql) const;
    QVariant committed(const QString &sql) const;
    Folder *newFolder(const QString &name);

    std::unique_ptr<SchemaDatabase> m_database;
    CountingSqlErrorHandler m_errors;
    std::unique_ptr<GroupFolderMapper> m_mapper;
    // Owner handed to the folders of a test, both those from newFolder() and the copies
    // fetchAllFolders() makes; the tests delete none of them by hand.
    std::unique_ptr<QObject> m_owner;
};

void TestGroupFolderMapper::init()
{
    m_database = std::make_unique<SchemaDatabase>(DataStoreSchema::schemaFiles());
    QVERIFY(createSyncTables(m_database->database()));
    // Assigned in place rather than replaced, so the errors of the previous test are gone while
    // the member keeps the address that the mapper is given below.
    m_errors = CountingSqlErrorHandler();
    m_mapper = std::make_unique<GroupFolderMapper>(m_database->database(), &m_errors);
    m_owner = std::make_unique<QObject>();
}

void TestGroupFolderMapper::cleanup()
{
    m_owner.reset();
    m_mapper.reset();
    m_database.reset();
}

QVariant TestGroupFolderMapper::cell(const QString &sql) const
{
    SqlQuery query(m_database->database());
    // A failed query and one without rows both give an invalid QVariant, which reads as 0 or an
    // empty string.
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

// What the file holds, read on a connection of its own: only committed writes.
QVariant TestGroupFolderMapper::committed(const QString &sql) const
{
    SqliteDatabase reader;
    if (!reader.open(m_database->filePath(), SqliteDatabase::ReadOnly))
        return {};
    SqliteQuery query(&reader);
    return query.exec(sql) && query.next() ? query.value(0) : QVariant();
}

Folder *TestGroupFolderMapper::newFolder(const QString &name)
{
    return new Folder(name, nullptr, m_owner.get(), nullptr);
}

void TestGroupFolderMapper::folderRoundTrip()
{
    Folder *folder = newFolder(u"Reading list"_s);
    folder->setAccessType(SyncedFilter::PublicAccess);
    folder->setSyncPolicy(SyncedFilter::SyncFilesInSelectedCollections);
    folder->setSyncDownloadFiles(true);
    folder->setPublicUrl(QUrl(u"https://example.org/f/1"_s));
    folder->setDescription(u"Papers, to read"_s);
    folder->setCreatorName(u"A. Author"_s);
    folder->setCreatorProfileUrl(QUrl(u"https://example.org/p/2"_s));
    QVERIFY(folder->uuid().isNull());

    const int id = m_mapper->saveNewFolder(folder, -1);
    QVERIFY(id > 0);
    // Saving creates the missing uuid and sets it on the passed folder, so object and row carry
    // the same one.
    QVERIFY(!folder->uuid().isNull());
    QCOMPARE(cell(u"SELECT uuid FROM Folders"_s).toString(), folder->uuid().toString());
    // 38 characters are 32 hex digits, 4 hyphens and 2 braces, so the uuid is stored as braced
    // text and not as 16 raw bytes.
    QCOMPARE(cell(u"SELECT length(uuid) FROM Folders"_s).toInt(), 38);
    QCOMPARE(cell(u"SELECT access || '/' || syncPolicy FROM Folders"_s).toString(),
        u"PublicAccess/SyncFilesInSelectedCollections"_s);

    TwoWayHash<Folder *, int> ids;
    const QList<Folder *> read = m_mapper->fetchAllFolders(&ids, m_owner.get());
    QCOMPARE(read.size(), 1);
    const Folder *copy = read.first();
    QCOMPARE(ids.value(read.first()), id);
    QCOMPARE(copy->name(), folder->name());
    QCOMPARE(copy->uuid(), folder->uuid());
    QCOMPARE(copy->accessType(), SyncedFilter::PublicAccess);
    QCOMPARE(copy->syncPolicy(), SyncedFilter::SyncFilesInSelectedCollections);
    QCOMPARE(copy->syncDownloadFiles(), folder->syncDownloadFiles());
    QCOMPARE(copy->publicUrl(), folder->publicUrl());
    QCOMPARE(copy->description(), folder->description());
    QCOMPARE(copy->creatorName(), folder->creatorName());
    QCOMPARE(copy->creatorProfileUrl(), folder->creatorProfileUrl());
    QVERIFY(m_errors.statements.isEmpty());
}

void TestGroupFolderMapper::parentLinks()
{
    // The child row comes before its parent's row; -1, 0 and a missing id mean top level.
    const int child = m_mapper->saveNewFolder(newFolder(u"child"_s), -1);
    const int parent = m_mapper->saveNewFolder(newFolder(u"parent"_s), -1);
    m_mapper->updateFolderParent(child, parent);
    m_mapper->saveNewFolder(newFolder(u"minus one"_s), -1);
    m_mapper->saveNewFolder(newFolder(u"zero"_s), 0);
    m_mapper->saveNewFolder(newFolder(u"orphan"_s), 999);

    TwoWayHash<Folder *, int> ids;
    const QList<Folder *> read = m_mapper->fetchAllFolders(&ids, m_owner.get());
    QCOMPARE(read.size(), 5);
    for (const Folder *folder : read) {
        // ids.key() turns the parent's row id back into the Folder object of this fetch, so the
        // link is checked by identity and not by name.
        const Folder *expected = folder->name() == u"child"_s ? ids.key(parent) : nullptr;
        QCOMPARE(folder->parentFolder(), expected);
    }
}

void TestGroupFolderMapper::uploadFlagFollowsPolicy_data()
{
    QTest::addColumn<SyncedFilter::SyncPolicy>("policy");
    QTest::addColumn<bool>("download");
    QTest::addColumn<QString>("upload");
    // The download flag is the opposite of the expected upload value in each row, so a mix-up of
    // the two columns would show. Of the three policies, only SyncAllFiles gives 'true'.
    QTest::newRow("all files") << SyncedFilter::SyncAllFiles << false << u"true"_s;
    QTest::newRow("selected collections")
        << SyncedFilter::SyncFilesInSelectedCollections << true << u"false"_s;
    QTest::newRow("not set") << SyncedFilter::SyncPolicyNotSet << true << u"false"_s;
}

void TestGroupFolderMapper::uploadFlagFollowsPolicy()
{
    QFETCH(SyncedFilter::SyncPolicy, policy);
    QFETCH(bool, download);
    QFETCH(QString, upload);
    Folder *folder = newFolder(u"f"_s);
    folder->setSyncPolicy(policy);
    folder->setSyncDownloadFiles(download);
    const int id = m_mapper->saveNewFolder(folder, -1);
    QCOMPARE(cell(u"SELECT uploadFilesPolicy FROM Folders"_s).toString(), upload);

    // A later change of the sync settings writes the same form.
    m_database->exec(u"UPDATE Folders SET uploadFilesPolicy = 'x'"_s);
    // The planted 'x' goes away only if this call writes the column itself; a call that skipped it
    // because the folder is unchanged would fail here.
    m_mapper->updateSyncData(id, folder);
    QCOMPARE(cell(u"SELECT uploadFilesPolicy FROM Folders"_s).toString(), upload);
}

void TestGroupFolderMapper::failedInsertReturnsNoId()
{
    Folder *first = newFolder(u"first"_s);
    QVERIFY(m_mapper->saveNewFolder(first, -1) > 0);
    Folder *clash = newFolder(u"clash"_s);
    // A uuid that is already set is kept on save, so this row collides with the first one.
    clash->setUuid(first->uuid());

    QCOMPARE(m_mapper->saveNewFolder(clash, -1), -1);
    QCOMPARE(m_errors.statements.size(), 1);
    QCOMPARE(cell(u"SELECT COUNT(*) FROM Folders"_s).toInt(), 1);
}

void TestGroupFolderMapper::unknownStoredKeysAreDefaulted_data()
{
    // Keys match without regard to case. Text that is no key falls back to ObjectUnchanged, and so
    // does '1': a number is not taken as an enum value.
    QTest::addColumn<QString>("status");
    QTest::addColumn<RemoteEnums::RemoteStatusType>("expected");
    QTest::newRow("exact key") << u"ObjectModified"_s << RemoteEnums::ObjectModified;
    QTest::newRow("lower case") << u"objectcreated"_s << RemoteEnums::ObjectCreated;
    QTest::newRow("digit") << u"1"_s << RemoteEnums::ObjectUnchanged;
    QTest::newRow("unknown text") << u"Gone"_s << RemoteEnums::ObjectUnchanged;
}

void TestGroupFolderMapper::unknownStoredKeysAreDefaulted()
{
    QFETCH(QString, status);
    QFETCH(RemoteEnums::RemoteStatusType, expected);
    // The values go in by position: folder 4, remote id 40, a NULL, group 2, then the status text
    // and version 3.
    QVERIFY(m_database->exec(
        u"INSERT INTO RemoteFolders VALUES (4, 40, NULL, 2, '%1', 3)"_s.arg(status)));
    const QVector<RemoteFolder> rows = m_mapper->fetchFolderSyncData();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().status, expected);
    QCOMPARE(rows.first().remoteId, 40ULL);
    QCOMPARE(rows.first().localGroupId, 2);
    QCOMPARE(rows.first().version, 3);

    // The same text goes into the access column, where all four must count as unknown, so the
    // folder gets the default access in every data row. The lower-case policy must still be
    // recognised.
    QVERIFY(m_database->exec(u"INSERT INTO Folders (name, access, syncPolicy, "
                             "downloadFilesPolicy, uploadFilesPolicy) "
                             "VALUES ('f', '%1', 'syncallfiles', 'true', 'true')"_s.arg(status)));
    TwoWayHash<Folder *, int> ids;
    const QList<Folder *> folders = m_mapper->fetchAllFolders(&ids, m_owner.get());
    QCOMPARE(folders.size(), 1);
    // The default is taken from a newly built Folder, so the check holds even if that default
    // changes.
    QCOMPARE(folders.first()->accessType(), Folder(m_owner.get(), nullptr).accessType());
    QCOMPARE(folders.first()->syncPolicy(), SyncedFilter::SyncAllFiles);
}

void TestGroupFolderMapper::updatesAndRemoval()
{
    Folder *folder = newFolder(u"old"_s);
    const int id = m_mapper->saveNewFolder(folder, -1);
    const int other = m_mapper->saveNewFolder(newFolder(u"other"_s), -1);
    folder->setName(u"new"_s);
    m_mapper->updateFolderName(id, folder);
    folder->setUuid(Quillery::Uuid::createUuid());
    m_mapper->updateFolderUuid(id, folder);
    folder->setDescription(u"about"_s);
    m_mapper->updateSyncData(id, folder);
    QCOMPARE(
        cell(u"SELECT name || ' ' || uuid || ' ' || description FROM Folders WHERE id = %1"_s.arg(
                 id))
            .toString(),
        u"new %1 about"_s.arg(folder->uuid().toString()));

    m_mapper->removeFolder(id);
    // With one row left, group_concat gives just its id. Were both still there, the text would be
    // like '1,2', which toInt() turns into 0, so the check also proves that the removed row is
    // gone.
    QCOMPARE(cell(u"SELECT group_concat(id) FROM Folders"_s).toInt(), other);

    QVERIFY(m_database->exec(u"INSERT INTO Groups VALUES (5, 50, 'g', 'SharedGroupType', "
                             "'ObjectUnchanged', 'PrivateAccess', 'SyncAllFiles', 'true', "
                             "'true', '', 'true', 'false', 'false', NULL)"_s));
    m_mapper->removeGroup(5);
    QCOMPARE(cell(u"SELECT COUNT(*) FROM Groups"_s).toInt(), 0);
    QVERIFY(m_errors.statements.isEmpty());
}

// A failing updateSyncData() inside a caller's transaction must take back its own writes alone:
// the earlier insert of another folder stays and the caller can still commit.
void TestGroupFolderMapper::failedSyncDataUpdateInOpenTransactionUndoesOnlyItself()
{
    Folder *folder = newFolder(u"shared"_s);
    folder->setDescription(u"old"_s);
    const int id = m_mapper->saveNewFolder(folder, -1);
    QVERIFY(id > 0);

    SqliteDatabase *database = m_database->database();
    database->startTransaction();
    const int other = m_mapper->saveNewFolder(newFolder(u"other"_s), -1);
    QVERIFY(other > 0);
    // The policies are written first; the description update after them fails.
    QVERIFY(m_database->exec(u"CREATE TEMP TRIGGER refuse BEFORE UPDATE OF description ON "
                             "Folders BEGIN SELECT RAISE(ABORT, 'injected'); END"_s));
    folder->setPublicUrl(QUrl(u"https://example.org/shared"_s));
    folder->setDescription(u"new"_s);
    // RAISE(ABORT) undoes only the statement that fired the trigger and leaves the transaction
    // open. Writes made by earlier statements of this call stay unless the mapper rolls them back
    // itself.
    m_mapper->updateSyncData(id, folder);
    QCOMPARE(m_errors.statements.size(), 1);
    QVERIFY(database->endTransaction());

    QCOMPARE(
        committed(u"SELECT name FROM Folders WHERE id = %1"_s.arg(other)).toString(), u"other"_s);
    // The result '|old' means an empty url and the first description. A url left over from the
    // failed call would stand before the bar, and a NULL url would make the whole text NULL.
    QCOMPARE(
        committed(u"SELECT publicUrl || '|' || description FROM Folders WHERE id = %1"_s.arg(id))
            .toString(),
        u"|old"_s);
}

void TestGroupFolderMapper::syncRows()
{
    // The fields are remote id, status, group and version. Folders 1 and 2 share group 7 and
    // folder 3 is alone in group 8, which the removals at the end rely on.
    m_mapper->saveFolderSyncData(1, { 0, RemoteEnums::ObjectCreated, 7, 0 });
    m_mapper->saveFolderSyncData(2, { 20, RemoteEnums::ObjectUnchanged, 7, 4 });
    m_mapper->saveFolderSyncData(3, { 30, RemoteEnums::ObjectUnchanged, 8, 1 });
    QCOMPARE(cell(u"SELECT status FROM RemoteFolders WHERE folderId = 1"_s).toString(),
        u"ObjectCreated"_s);

    // A second insert for a folder fails and keeps the row.
    m_mapper->saveFolderSyncData(2, { 99, RemoteEnums::ObjectRemoved, 9, 9 });
    QCOMPARE(m_errors.statements.size(), 1);
    QCOMPARE(cell(u"SELECT remoteId FROM RemoteFolders WHERE folderId = 2"_s).toInt(), 20);

    // An update leaves the group.
    m_mapper->updateFolderSyncData(1, { 10, RemoteEnums::ObjectModified, 99, 2 });
    // Remote id 10, status, group 7 and version 2 run together as '10ObjectModified72'; with the
    // passed group 99 the text would end in '992'.
    QCOMPARE(cell(u"SELECT remoteId || status || groupId || version FROM RemoteFolders "
                  "WHERE folderId = 1"_s)
                 .toString(),
        u"10ObjectModified72"_s);
    m_mapper->updateFolderSyncStatus(1, RemoteEnums::ObjectRemoved);
    QCOMPARE(cell(u"SELECT status FROM RemoteFolders WHERE folderId = 1"_s).toString(),
        u"ObjectRemoved"_s);

    // This takes the remote id, 30, and not the folder id, 3, which the save and update calls use.
    m_mapper->removeFolderSyncData(30);
    QCOMPARE(cell(u"SELECT group_concat(folderId) FROM RemoteFolders"_s).toString(), u"1,2"_s);
    m_mapper->removeFolderSyncDataForGroup(7);
    QCOMPARE(cell(u"SELECT COUNT(*) FROM RemoteFolders"_s).toInt(), 0);
}

void TestGroupFolderMapper::groupRoundTrip()
{
    FakeDataStore store;
    LibraryGroup library(nullptr, &store);
    library.setPermissions(Group::ReadOnly);
    library.setIconName(u"home"_s);
    SharedGroup shared(u"Lab"_s, &library, nullptr, &store);
    shared.setIsOwner(false);
    shared.setPrivacy(Group::Public);
    shared.setAccessType(SyncedFilter::PublicAccess);
    shared.setSyncPolicy(SyncedFilter::SyncFilesInSelectedCollections);
    shared.setPublicUrl(QUrl(u"https://example.org/g/9"_s));

    // The personal group has the fixed row id 0, so 0 is a success here and -1 is the value that
    // means failure.
    QCOMPARE(m_mapper->saveNewGroup(
                 &library, 0, RemoteEnums::ObjectCreated, RemoteEnums::PersonalGroupType),
        0);
    // The remote id is 2^64 - 1, the largest unsigned 64-bit value and beyond SQLite's signed
    // 64-bit integers; the insert must not fail on it.
    const int sharedId = m_mapper->saveNewGroup(&shared, 18446744073709551615ULL,
        RemoteEnums::ObjectUnchanged, RemoteEnums::SharedGroupType);
    QVERIFY(sharedId > 0);
    QCOMPARE(cell(u"SELECT name || '/' || isOwner || '/' || groupType FROM Groups WHERE id = 0"_s)
                 .toString(),
        u"/true/PersonalGroupType"_s);

    // Owner flag and name now differ from the inserted row, so the read below can match only if
    // the update wrote them.
    shared.setIsOwner(true);
    shared.setName(u"Lab renamed"_s);
    m_mapper->saveUpdatedGroup(&shared, 77, RemoteEnums::ObjectModified, sharedId);

    const QList<RemoteGroup> groups = m_mapper->fetchAllGroups(&store);
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups.at(0).localId, 0);
    QCOMPARE(groups.at(0).type, RemoteEnums::PersonalGroupType);
    QCOMPARE(groups.at(0).status, RemoteEnums::ObjectCreated);
    // qobject_cast gives null for a group of another class, so this also checks that the stored
    // type selected the right class.
    auto *readLibrary = qobject_cast<LibraryGroup *>(groups.at(0).group.data());
    QVERIFY(readLibrary);
    QCOMPARE(readLibrary->permissions(), Group::ReadOnly);
    QCOMPARE(readLibrary->iconName(), u"home"_s);

    const RemoteGroup &second = groups.at(1);
    QCOMPARE(second.localId, sharedId);
    QCOMPARE(second.remoteId, 77ULL);
    QCOMPARE(second.status, RemoteEnums::ObjectModified);
    QCOMPARE(second.type, RemoteEnums::SharedGroupType);
    auto *readShared = qobject_cast<SharedGroup *>(second.group.data());
    QVERIFY(readShared);
    QCOMPARE(readShared->name(), u"Lab renamed"_s);
    QCOMPARE(readShared->isOwner(), true);
    // Must be the library built by this same fetch, not the local object that was saved.
    QCOMPARE(readShared->libraryGroup(), readLibrary);
    QCOMPARE(readShared->privacy(), Group::Public);
    QCOMPARE(readShared->accessType(), SyncedFilter::PublicAccess);
    QCOMPARE(readShared->syncPolicy(), SyncedFilter::SyncFilesInSelectedCollections);
    QCOMPARE(readShared->publicUrl(), shared.publicUrl());
    QVERIFY(m_errors.statements.isEmpty());
}

void TestGroupFolderMapper::sharedGroupBeforeLibraryHasNoLibrary()
{
    // Id -3 sorts before the personal group's 0, and here there is no row 0 at all. The shared
    // group must still come back, with a null library.
    QVERIFY(m_database->exec(u"INSERT INTO Groups VALUES (-3, 5, 'early', 'SharedGroupType', "
                             "'ObjectUnchanged', 'PrivateAccess', 'SyncAllFiles', 'false', "
                             "'true', '', 'true', 'false', 'true', NULL)"_s));
    FakeDataStore store;
    const QList<RemoteGroup> groups = m_mapper->fetchAllGroups(&store);
    QCOMPARE(groups.size(), 1);
    auto *shared = qobject_cast<SharedGroup *>(groups.first().group.data());
    QVERIFY(shared);
    QCOMPARE(shared->libraryGroup(), nullptr);
}

void TestGroupFolderMapper::failedGroupInsertReturnsNoId()
{
    FakeDataStore store;
    LibraryGroup library(nullptr, &store);
    SharedGroup shared(u"Lab"_s, &library, nullptr, &store);
    // The shared group goes in first, so the 0 returned for the library next is not just the id of
    // the first row.
    QVERIFY(
        m_mapper->saveNewGroup(&shared, 1, RemoteEnums::ObjectCreated, RemoteEnums::SharedGroupType)
        > 0);
    QCOMPARE(m_mapper->saveNewGroup(
                 &library, 0, RemoteEnums::ObjectCreated, RemoteEnums::PersonalGroupType),
        0);

    // The personal group has one row only; a second insert fails.
    QCOMPARE(m_mapper->saveNewGroup(
                 &library, 0, RemoteEnums::ObjectCreated, RemoteEnums::PersonalGroupType),
        -1);
    QCOMPARE(m_errors.statements.size(), 1);
}

void TestGroupFolderMapper::unknownGroupKeysAreDefaulted_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("groupType");
    QTest::addColumn<QString>("status");
    QTest::addColumn<RemoteEnums::RemoteGroupType>("expectedType");
    QTest::addColumn<RemoteEnums::RemoteStatusType>("expectedStatus");
    QTest::newRow("known keys, any case")
        << 4 << u"sharedgrouptype"_s << u"OBJECTREMOVED"_s << RemoteEnums::SharedGroupType
        << RemoteEnums::ObjectRemoved;
    // An unknown type is decided by the row id: 0 becomes the personal group, another id such as 4
    // a shared one. An unknown status has its own fallback, ObjectUnchanged.
    QTest::newRow("unknown type of row 0 is the personal group")
        << 0 << u"Team"_s << u"ObjectCreated"_s << RemoteEnums::PersonalGroupType
        << RemoteEnums::ObjectCreated;
    QTest::newRow("unknown type of another row is shared")
        << 4 << u"1"_s << u"Gone"_s << RemoteEnums::SharedGroupType << RemoteEnums::ObjectUnchanged;
}

void TestGroupFolderMapper::unknownGroupKeysAreDefaulted()
{
    QFETCH(int, id);
    QFETCH(QString, groupType);
    QFETCH(QString, status);
    QFETCH(RemoteEnums::RemoteGroupType, expectedType);
    QFETCH(RemoteEnums::RemoteStatusType, expectedStatus);
    // 'Everyone' and 'Sometimes' must count as unknown access and policy in every data row. The
    // first arg() fills %1; the two-argument form then fills %2 and %3 in one pass.
    QVERIFY(m_database->exec(
        u"INSERT INTO Groups VALUES (%1, 5, 'g', '%2', '%3', 'Everyone', "
        "'Sometimes', 'false', 'true', '', 'true', 'false', 'true', NULL)"_s.arg(id)
            .arg(groupType, status)));
    FakeDataStore store;
    const QList<RemoteGroup> groups = m_mapper->fetchAllGroups(&store);
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first().type, expectedType);
    QCOMPARE(groups.first().status, expectedStatus);
    Group *group = groups.first().group.data();
    QVERIFY(group);
    // Unreadable settings keep the defaults of a new group of the same kind.
    std::unique_ptr<Group> fresh;
    // The two kinds need not share the same defaults, so the comparison object is of the class the
    // fetch should have built.
    if (expectedType == RemoteEnums::SharedGroupType)
        fresh = std::make_unique<SharedGroup>(u"fresh"_s, nullptr, nullptr, nullptr);
    else
        fresh = std::make_unique<LibraryGroup>(nullptr, nullptr);
    QCOMPARE(group->accessType(), fresh->accessType());
    QCOMPARE(group->syncPolicy(), fresh->syncPolicy());
}

QTEST_GUILESS_MAIN(TestGroupFolderMapper)
#include "tst_GroupFolderMapper.moc"
