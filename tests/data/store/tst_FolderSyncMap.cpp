/*
 * Drives folder sync state through creation, commit, change, removal and loss of a group, and
 * checks that the map in memory and the RemoteFolders table agree. Calls on the map reach the
 * table through the mapper, and rows() reads the table back as one string. The fixture is built
 * afresh for each test, so ids can be reused between tests.
 */
#include <common/SchemaDatabase.h>
#include <common/SyncTables.h>
#include <data/store/DataStoreSchema.h>
#include <data/store/FolderSyncMap.h>
#include <data/store/GroupFolderMapper.h>
#include <shared/SqlQuery.h>

#include <QObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestFolderSyncMap : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void reloadedMapMatchesTheLiveOne();
    void removalOfCreatedAndSyncedFolders();
    void statusTransitions();
    void groupRemovedForgetsItsFolders();

private:
    QString rows() const;

    std::unique_ptr<SchemaDatabase> m_database;
    std::unique_ptr<GroupFolderMapper> m_mapper;
    std::unique_ptr<FolderSyncMap> m_map;
};

void TestFolderSyncMap::init()
{
    m_database = std::make_unique<SchemaDatabase>(DataStoreSchema::schemaFiles());
    QVERIFY(createSyncTables(m_database->database()));
    m_mapper = std::make_unique<GroupFolderMapper>(m_database->database(), nullptr);
    m_map = std::make_unique<FolderSyncMap>(m_mapper.get());
}

void TestFolderSyncMap::cleanup()
{
    // Taken down in reverse order of init(): the map was given a raw pointer to the mapper, and
    // the mapper one to the database.
    m_map.reset();
    m_mapper.reset();
    m_database.reset();
}

QString TestFolderSyncMap::rows() const
{
    SqlQuery query(m_database->database());
    // A row reads folderId:remoteId:groupId:status:version. An empty table still yields one result
    // row, holding NULL, which turns into the empty string the removal tests compare with.
    if (!query.exec(u"SELECT group_concat(folderId || ':' || remoteId || ':' || groupId || ':' "
                    "|| status || ':' || version, ' ') FROM (SELECT * FROM RemoteFolders "
                    "ORDER BY folderId)"_s)
        || !query.next())
        return {};
    return query.value(0).toString();
}

void TestFolderSyncMap::reloadedMapMatchesTheLiveOne()
{
    m_map->markAsCreated(1, 5);
    m_map->markAsCreated(2, 5);
    m_map->createCommitted(2, 20, 3);
    m_map->markAsCreated(3, 6);
    m_map->createCommitted(3, 30, 1);
    m_map->markAsModified(3);
    m_map->markAsCreated(4, 6);
    m_map->createCommitted(4, 40, 1);
    m_map->markAsRemoved(4);
    QCOMPARE(rows(),
        u"1:0:5:ObjectCreated:0 2:20:5:ObjectUnchanged:3 3:30:6:ObjectModified:1 "
        "4:40:6:ObjectRemoved:1"_s);

    // This map shares the table but none of the live map's memory, so its answers after loadAll()
    // come from the four rows.
    FolderSyncMap reloaded(m_mapper.get());
    const QVector<RemoteFolder> loaded = reloaded.loadAll();
    QCOMPARE(loaded.size(), 4);
    for (int folder = 1; folder <= 4; ++folder) {
        QCOMPARE(reloaded.status(folder), m_map->status(folder));
        QCOMPARE(reloaded.serverId(folder), m_map->serverId(folder));
        QCOMPARE(reloaded.clientVersion(folder), m_map->clientVersion(folder));
        QCOMPARE(reloaded.isSynced(folder), m_map->isSynced(folder));
        // Remote ids are ten times the local ones. Folder 1 was not committed, so 10 must be
        // unknown to both maps.
        QCOMPARE(reloaded.localId(folder * 10ULL), m_map->localId(folder * 10ULL));
    }
    QCOMPARE(reloaded.localId(40), 0);
    QVERIFY(reloaded.isRemoved(40));
    QCOMPARE(reloaded.removedFolders(6), QVector<unsigned long long> { 40 });
}

void TestFolderSyncMap::removalOfCreatedAndSyncedFolders()
{
    m_map->markAsCreated(1, 5);
    // Folder 1 has no remote id yet, so removing it drops the row at once instead of keeping it as
    // ObjectRemoved.
    m_map->markAsRemoved(1);
    QCOMPARE(rows(), QString());
    QVERIFY(m_map->removedFolders(5).isEmpty());

    m_map->markAsCreated(2, 5);
    m_map->createCommitted(2, 20, 1);
    QCOMPARE(m_map->localId(20), 2);
    m_map->markAsRemoved(2);
    QCOMPARE(rows(), u"2:20:5:ObjectRemoved:1"_s);
    QVERIFY(m_map->isRemoved(20));
    QCOMPARE(m_map->localId(20), 0);
    QCOMPARE(m_map->removedFolders(5), QVector<unsigned long long> { 20 });

    m_map->removeCommitted(20);
    QCOMPARE(rows(), QString());
    QVERIFY(!m_map->isRemoved(20));
}

void TestFolderSyncMap::statusTransitions()
{
    m_map->markAsCreated(1, 5);
    m_map->markAsModified(1);
    m_map->modifyCommitted(1, 7);
    // Neither the change nor its commit ends the created state; the commit stores version 7 all
    // the same.
    QVERIFY(m_map->isCreated(1));
    QVERIFY(!m_map->isSynced(1));
    QCOMPARE(m_map->clientVersion(1), 7);

    QVERIFY(!m_map->isSynced(2));
    m_map->markAsModified(2);
    QVERIFY(m_map->isModified(2));
    QVERIFY(m_map->isSynced(2));
    RemoteFolder record;
    m_map->fillRemoteFolder(2, &record);
    QCOMPARE(record.remoteId, 0ULL);
    QCOMPARE(record.localGroupId, -1);
    QCOMPARE(record.status, RemoteEnums::ObjectModified);

    // The record still holds ObjectModified from folder 2, so filling it for the unknown folder 3
    // must overwrite the old values with defaults.
    m_map->fillRemoteFolder(3, &record);
    QCOMPARE(record.status, RemoteEnums::ObjectUnchanged);
    QCOMPARE(record.localGroupId, -1);
    QCOMPARE(record.version, 0);
}

void TestFolderSyncMap::groupRemovedForgetsItsFolders()
{
    m_map->markAsCreated(1, 5);
    m_map->createCommitted(1, 10, 1);
    m_map->markAsCreated(2, 5);
    m_map->createCommitted(2, 20, 1);
    m_map->markAsRemoved(2);
    m_map->markAsCreated(3, 6);
    m_map->createCommitted(3, 30, 1);

    // Group 5 holds a committed folder and one awaiting removal; both must go, while folder 3 of
    // group 6 stays.
    m_map->groupRemoved(5);
    QVERIFY(!m_map->isSynced(1));
    QCOMPARE(m_map->serverId(1), 0ULL);
    QCOMPARE(m_map->localId(10), 0);
    QVERIFY(!m_map->isRemoved(20));
    QVERIFY(m_map->removedFolders(5).isEmpty());
    QCOMPARE(m_map->localId(30), 3);
    QCOMPARE(rows(), u"3:30:6:ObjectUnchanged:1"_s);
}

QTEST_GUILESS_MAIN(TestFolderSyncMap)
#include "tst_FolderSyncMap.moc"
