/*
 * Checks how sync settings behave on folders and groups: when a change is announced, what cloning
 * copies, and how policy and download flag pass from a group through a parent folder to a folder.
 * Entries are built on the stack with null collaborators, so the parent pointer is the one link
 * between them. Setters are tested through stored functions run from a table, and the inheritance
 * rules through a table of policies. The last test covers the lookup from a sidebar entry to the
 * synced entry it belongs to.
 */
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/SyncedFilter.h>

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

using Setter = std::function<void(SyncedFilter *)>;
// Lets a Setter be stored in a QVariant, as a test data column needs.
Q_DECLARE_METATYPE(Setter)

class TestSyncedFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Test mode sends QStandardPaths to separate test locations, so a run stays away from the
    // user's own data and settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void settersSignalOnlyOnChange_data();
    void settersSignalOnlyOnChange();
    void cloneSignalsOnceEvenWhenEqual();
    void downloadFlagFollowsPolicyUnlessSeparate();
    void effectivePolicyComesDownTheChain_data();
    void effectivePolicyComesDownTheChain();
    void syncedFilterOfEntries();
};

// Each value must differ from what a new Folder holds, or the first call would be no change and
// the expected signal would be missing.
void TestSyncedFilter::settersSignalOnlyOnChange_data()
{
    QTest::addColumn<Setter>("set");
    QTest::newRow("access type") << Setter(
        [](SyncedFilter *f) { f->setAccessType(SyncedFilter::PublicAccess); });
    QTest::newRow("sync policy") << Setter(
        [](SyncedFilter *f) { f->setSyncPolicy(SyncedFilter::SyncAllFiles); });
    QTest::newRow("download flag")
        << Setter([](SyncedFilter *f) { f->setSyncDownloadFiles(true); });
    QTest::newRow("description") << Setter([](SyncedFilter *f) { f->setDescription(u"d"_s); });
    QTest::newRow("creator name parts") << Setter([](SyncedFilter *f) {
        f->setCreatorName(QStringList { u"Ada"_s, u"Lovelace"_s });
    });
    QTest::newRow("public url") << Setter(
        [](SyncedFilter *f) { f->setPublicUrl(QUrl(u"https://example.org/c"_s)); });
    QTest::newRow("creator profile url") << Setter(
        [](SyncedFilter *f) { f->setCreatorProfileUrl(QUrl(u"https://example.org/p"_s)); });
}

void TestSyncedFilter::settersSignalOnlyOnChange()
{
    // The same setter runs twice on one folder. The first call changes the value and emits both
    // signals; the second finds it equal and emits neither, so each count stays at 1.
    QFETCH(Setter, set);
    Folder folder(nullptr, nullptr);
    QSignalSpy syncData(&folder, &SyncedFilter::syncDataChanged);
    QSignalSpy data(&folder, &Filter::dataChanged);
    set(&folder);
    set(&folder);
    QCOMPARE(syncData.count(), 1);
    QCOMPARE(data.count(), 1);
}

void TestSyncedFilter::cloneSignalsOnceEvenWhenEqual()
{
    Folder source(nullptr, nullptr);
    source.setAccessType(SyncedFilter::SubscribedAccess);
    source.setCreatorName(QStringList { u"Ada"_s, u"Lovelace"_s });
    source.setSyncPolicy(SyncedFilter::SyncAllFiles);
    Folder target(nullptr, nullptr);
    QSignalSpy syncData(&target, &SyncedFilter::syncDataChanged);

    // The second clone brings in nothing new but signals all the same, unlike the setters, so two
    // calls give a count of 2.
    target.cloneSynchronizedData(&source);
    target.cloneSynchronizedData(&source);
    QCOMPARE(syncData.count(), 2);
    QCOMPARE(target.accessType(), SyncedFilter::SubscribedAccess);
    // Name parts are joined with a space when read back as one string.
    QCOMPARE(target.creatorName(), u"Ada Lovelace"_s);
    QCOMPARE(target.syncPolicy(), SyncedFilter::SyncPolicyNotSet); // not copied
}

void TestSyncedFilter::downloadFlagFollowsPolicyUnlessSeparate()
{
    // A plain group has no separate download policy: its flag turns true as soon as the policy
    // becomes SyncAllFiles.
    Group group(u"Group"_s, nullptr, nullptr);
    QVERIFY(!group.syncDownloadFiles());
    group.setSyncPolicy(SyncedFilter::SyncAllFiles);
    QVERIFY(group.syncDownloadFiles());

    // A shared group starts out with SyncAllFiles but with downloads off, so here the flag does
    // not follow the policy.
    SharedGroup shared(u"Team"_s, nullptr, nullptr, nullptr);
    QCOMPARE(shared.syncPolicy(), SyncedFilter::SyncAllFiles);
    QVERIFY(!shared.syncDownloadFiles());
    Folder folder(u"f"_s, &shared, nullptr, nullptr);
    // The folder was given no setting of its own, so the separate policy comes from the shared
    // group above it.
    QVERIFY(folder.separateUploadDownloadPolicy());
    shared.setSyncDownloadFiles(true);
    QVERIFY(shared.syncDownloadFiles());
    // The folder's own flag stays false; just the effective value takes in the group's flag.
    QVERIFY(!folder.syncDownloadFiles());
    QVERIFY(folder.effectiveSyncDownloadFiles());
}

void TestSyncedFilter::effectivePolicyComesDownTheChain_data()
{
    QTest::addColumn<SyncedFilter::SyncPolicy>("groupPolicy");
    QTest::addColumn<SyncedFilter::SyncPolicy>("parentPolicy");
    QTest::addColumn<SyncedFilter::SyncPolicy>("ownPolicy");
    QTest::addColumn<SyncedFilter::SyncPolicy>("effective");
    // SyncAllFiles at the top overrides the narrower choice made on the folder itself.
    QTest::newRow("group syncs all")
        << SyncedFilter::SyncAllFiles << SyncedFilter::SyncPolicyNotSet
        << SyncedFilter::SyncFilesInSelectedCollections << SyncedFilter::SyncAllFiles;
    // SyncAllFiles also comes down from a parent folder when the group above it has no policy.
    QTest::newRow("parent folder syncs all")
        << SyncedFilter::SyncPolicyNotSet << SyncedFilter::SyncAllFiles
        << SyncedFilter::SyncPolicyNotSet << SyncedFilter::SyncAllFiles;
    QTest::newRow("nothing passed down")
        << SyncedFilter::SyncPolicyNotSet << SyncedFilter::SyncFilesInSelectedCollections
        << SyncedFilter::SyncFilesInSelectedCollections
        << SyncedFilter::SyncFilesInSelectedCollections;
    // SyncFilesInSelectedCollections is not inherited: the group has it, yet the folder still
    // reports SyncPolicyNotSet.
    QTest::newRow("own not set stays")
        << SyncedFilter::SyncFilesInSelectedCollections << SyncedFilter::SyncPolicyNotSet
        << SyncedFilter::SyncPolicyNotSet << SyncedFilter::SyncPolicyNotSet;
}

void TestSyncedFilter::effectivePolicyComesDownTheChain()
{
    QFETCH(SyncedFilter::SyncPolicy, groupPolicy);
    QFETCH(SyncedFilter::SyncPolicy, parentPolicy);
    QFETCH(SyncedFilter::SyncPolicy, ownPolicy);
    QFETCH(SyncedFilter::SyncPolicy, effective);
    // The chain is group, then parent, then folder. Locals are destroyed in reverse order, so each
    // entry goes before the one it was given as parent.
    Group group(u"Group"_s, nullptr, nullptr);
    Folder parent(u"parent"_s, &group, nullptr, nullptr);
    Folder folder(u"folder"_s, &parent, nullptr, nullptr);
    // The policies are set once the chain stands, so the effective value must reflect later
    // changes and not a state captured at construction.
    group.setSyncPolicy(groupPolicy);
    parent.setSyncPolicy(parentPolicy);
    folder.setSyncPolicy(ownPolicy);
    QCOMPARE(folder.effectiveSyncPolicy(), effective);
}

void TestSyncedFilter::syncedFilterOfEntries()
{
    LibraryGroup library(nullptr, nullptr);
    // An entry that is not synced itself resolves to the library above it, while a synced entry
    // resolves to itself.
    QCOMPARE(SyncedFilter::syncedFilter(library.allDocumentsFilter()), &library);
    QCOMPARE(SyncedFilter::syncedFilter(&library), &library);
    // Without a parent there is nothing to find, and the result is null.
    NoOpFilter orphan(u"All"_s, nullptr);
    QCOMPARE(SyncedFilter::syncedFilter(&orphan), nullptr);
    // Being a child of the library is not enough: its last child resolves to null.
    QCOMPARE(SyncedFilter::syncedFilter(library.childFilters().constLast()), nullptr);
}

QTEST_GUILESS_MAIN(TestSyncedFilter)
#include "tst_SyncedFilter.moc"
