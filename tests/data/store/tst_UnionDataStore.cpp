/*
 * Checks that a UnionDataStore presents several stores as one, using FakeDataStore objects whose
 * groups, answers and call log the tests control. Queries and calls go from the union down to the
 * joined stores in the order they were added, and signals come back up from them through the
 * union. Membership decides both: a store takes part from addDataStore until removeDataStore.
 */
#include "FakeDataStore.h"

#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/store/UnionDataStore.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestUnionDataStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void emptyUnionAnswersNothing();
    void joiningAndRemovingAnnouncesGroupsAndRelays();
    void storeAddedTwiceCountsTwice();
    void answersCombineInStoreOrder();
};

void TestUnionDataStore::initTestCase()
{
    DataStore::registerMetaTypes();
}

void TestUnionDataStore::emptyUnionAnswersNothing()
{
    UnionDataStore store;
    Group group(u"G"_s, nullptr, nullptr);
    const Document::Pointer document = Document::create();
    QVERIFY(store.groups().isEmpty());
    QVERIFY(!store.documentFromUuid(document->uuid()));
    QVERIFY(!store.fetchDocument(document->uuid(), document));
    QVERIFY(!store.addGroup(&group));
    QVERIFY(store.key().isEmpty());
    // Nothing is compared from here on; the transaction and the batch just have to run through
    // with no store to pass them to.
    DataStore::Transaction transaction(&store);
    store.startModificationBatch();
    store.endModificationBatch();
}

void TestUnionDataStore::joiningAndRemovingAnnouncesGroupsAndRelays()
{
    UnionDataStore store;
    FakeDataStore joined;
    Group first(u"A"_s, nullptr, &joined);
    Group second(u"B"_s, nullptr, &joined);
    joined.setGroups({ &first });
    QSignalSpy added(&store, &DataStore::groupsAdded);
    QSignalSpy removed(&store, &DataStore::groupsRemoved);
    QSignalSpy changed(&store, &DataStore::documentsChanged);
    QSignalSpy toFolder(&store, &DataStore::documentsAddedToFolder);
    QSignalSpy fromFolder(&store, &DataStore::documentsRemovedFromFolder);
    QSignalSpy renamed(&store, &DataStore::folderNameChanged);

    // The group was set before joining, so the union itself has to announce it, in a single
    // signal.
    store.addDataStore(&joined);
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.at(0).at(0).value<QList<Group *>>(), QList<Group *>({ &first }));

    Folder folder(u"F"_s, &first, nullptr, &joined);
    const QList<Document::Pointer> documents { Document::create() };
    // Each signal is emitted by the joined store and must arrive once at the union with its
    // arguments unchanged.
    Q_EMIT joined.documentsChanged(documents);
    Q_EMIT joined.documentsAddedToFolder(&folder, documents);
    Q_EMIT joined.documentsRemovedFromFolder(&folder, documents);
    Q_EMIT joined.folderNameChanged(&folder);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).value<QList<Document::Pointer>>(), documents);
    QCOMPARE(toFolder.size(), 1);
    QCOMPARE(toFolder.at(0).at(0).value<Folder *>(), &folder);
    QCOMPARE(fromFolder.size(), 1);
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(renamed.at(0).at(0).value<Folder *>(), &folder);

    // The second group appears without an announcement from the union, as the count of added
    // signals stays at 1 to the end. Removal must still report both, so it goes by the groups the
    // store has at that moment, not those it joined with.
    joined.setGroups({ &first, &second });
    store.removeDataStore(&joined);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0).at(0).value<QList<Group *>>(), QList<Group *>({ &first, &second }));
    QVERIFY(store.groups().isEmpty());

    // After removal the store's signals must no longer get through, so both counts stay where they
    // were.
    Q_EMIT joined.documentsChanged(documents);
    Q_EMIT joined.groupsAdded({ &first });
    QCOMPARE(changed.size(), 1);
    QCOMPARE(added.size(), 1);
}

void TestUnionDataStore::storeAddedTwiceCountsTwice()
{
    UnionDataStore store;
    FakeDataStore joined;
    Group group(u"A"_s, nullptr, &joined);
    joined.setGroups({ &group });
    store.addDataStore(&joined);
    // The union does not filter duplicates: the second call lists the store again and connects its
    // signals again, so one group shows up twice and one removed file is reported twice.
    store.addDataStore(&joined);
    QCOMPARE(store.groups(), QList<Group *>({ &group, &group }));

    QSignalSpy removedFile(&store, &DataStore::fileRemoved);
    Q_EMIT joined.fileRemoved(u"hash"_s, QUrl());
    QCOMPARE(removedFile.size(), 2);
}

void TestUnionDataStore::answersCombineInStoreOrder()
{
    UnionDataStore store;
    FakeDataStore a(u"a"_s);
    FakeDataStore b(u"b"_s);
    Group groupA(u"A"_s, nullptr, &a);
    Group groupB(u"B"_s, nullptr, &b);
    a.setGroups({ &groupA });
    b.setGroups({ &groupB });
    // Only b is told to accept groups, so the addGroup call further down has to get past a to
    // succeed.
    b.setTakesGroups(true);
    const Document::Pointer inB = Document::create();
    inB->setFieldValue(Document::TitleField, u"In B"_s);
    groupB.addDocuments({ inB });
    store.addDataStore(&a);
    store.addDataStore(&b);

    QCOMPARE(store.key(), u"ab"_s);
    QCOMPARE(store.groups(), QList<Group *>({ &groupA, &groupB }));
    // The document is in b alone, so a miss in a must not end the search.
    QCOMPARE(store.documentFromUuid(inB->uuid()), inB);
    // Each fake answers with its own key here, which shows that the results are joined in store
    // order.
    QCOMPARE(store.documentsModifiedSince(QDateTime(), {}), QStringList({ u"a"_s, u"b"_s }));

    const Document::Pointer target = Document::create();
    QVERIFY(store.fetchDocument(inB->uuid(), target));
    QCOMPARE(target->fieldValue<QString>(Document::TitleField), u"In B"_s);

    QStringList log;
    // Both stores write to the same list, so it records the order of calls across them and not
    // just within each.
    a.shareLog(&log);
    b.shareLog(&log);
    Group offered(u"New"_s, nullptr, nullptr);
    QVERIFY(store.addGroup(&offered));
    {
        // The transaction ends in its destructor. The inner block makes that happen before the log
        // is compared; without it the two "end" entries would be missing.
        DataStore::Transaction transaction(&store);
        store.startModificationBatch();
        store.endModificationBatch();
    }
    // Each step reaches a and then b before the next step begins, and the closing calls keep that
    // order instead of reversing it.
    QCOMPARE(log,
        QStringList({ u"addGroup a"_s, u"addGroup b"_s, u"begin a"_s, u"begin b"_s, u"batch a"_s,
            u"batch b"_s, u"endBatch a"_s, u"endBatch b"_s, u"end a"_s, u"end b"_s }));
}

QTEST_GUILESS_MAIN(TestUnionDataStore)
#include "tst_UnionDataStore.moc"
