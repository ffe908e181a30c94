/*
 * Runs Qt Test cases against the objects that web pages call and the static helpers that build
 * page paths and links. Around each test function, or each row of its table, init() opens a new
 * RemoteDataStore in a temporary directory and feeds it the XML from teamListing(), and cleanup()
 * drops the store and the group pool again. Most script tests hand that store to a script object,
 * call it with server ids and text names, then read the effect from the store's groups, from
 * signal spies or from the script's own getters. Sync progress is imitated by emitting the store's
 * signals by hand, so the expected states don't depend on a network.
 */
#include "LibraryTestSupport.h"

#include <data/models/DocumentsModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/records/Folder.h>
#include <data/records/RemoteGroup.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/RecentlyAddedFilter.h>
#include <data/sidebar/RecommendationsFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <sync/RemoteDataStore.h>
#include <sync/SyncNotification.h>
#include <sync/SyncQueue.h>
#include <localData/EventLog.h>
#include <quillery/Uuid.h>
#include <shared/Account.h>
#include <ui/webScripts/JSGroupSettings.h>
#include <ui/webScripts/JSQuickstart.h>
#include <ui/webScripts/JSRecommended.h>
#include <ui/web/WebViewGroupSettings.h>
#include <ui/web/WebViewQuickstart.h>
#include <xmlapi/RemoteGroupPool.h>
#include <xmlapi/XmlApiGroup.h>

#include <QDomDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The listing must not contain the next number, because several tests use TeamId + 1 (101) as an
// id that belongs to no group.
constexpr unsigned long long TeamId = 100;
// Beyond what a script number holds exactly.
constexpr unsigned long long BigFolderId = 9007199254740993ULL;

// The braces are left out because the value goes as plain text into the XML. Each call gives a new
// value, so the group and its two folders never share one.
QString newUuid()
{
    return Quillery::Uuid::createUuid().toString(Quillery::Uuid::WithoutBraces);
}

// The server's listing: the personal library and the group "Team" with the folders "A" (id 1)
// and "Big" (a 64-bit id).
QList<RemoteGroup> teamListing()
{
    // The placeholders are filled by QString::arg in the order id, name, uuid. Nothing is escaped,
    // so a name put in here must not contain XML markup characters.
    const QByteArray folder = "<m:folder m:type=\"private\" m:syncFiles=\"NOTSET\"><m:id>%1</m:id>"
                              "<m:name>%2</m:name><m:uuid>%3</m:uuid><m:version>1</m:version>"
                              "<m:parentId>0</m:parentId></m:folder>";
    // Pieces are joined as UTF-8 bytes, so each filled folder template is converted back from
    // QString with toUtf8(). The two folders sit inside the shared group's element, which is how
    // they reach the store as folders of "Team".
    const QByteArray xml
        = "<m:getGroupsResult xmlns:m=\"https://www.quillery.org/api\"><m:groups>"
          "<m:group m:type=\"personal\"><m:ownerId>7</m:ownerId></m:group>"
          "<m:group m:type=\"shared\" m:permissions=\"READWRITE\" m:isOwner=\"true\"><m:id>"
        + QByteArray::number(TeamId) + "</m:id><m:name>Team</m:name><m:urns><m:urn><m:nid>uuid"
        + "</m:nid><m:nss>" + newUuid().toUtf8() + "</m:nss></m:urn></m:urns><m:folders>"
        + QString::fromLatin1(folder).arg(u"1"_s, u"A"_s, newUuid()).toUtf8()
        + QString::fromLatin1(folder)
              .arg(QString::number(BigFolderId), u"Big"_s, newUuid())
              .toUtf8()
        + "</m:folders></m:group></m:groups></m:getGroupsResult>";
    QDomDocument document;
    // The outcome isn't tested here. With malformed XML the document would stay empty, the loop
    // below would run zero times, and init() would stop at its check that team() exists.
    document.setContent(xml);
    QList<RemoteGroup> result;
    // Elements are matched by their prefixed names, since the document is parsed without asking
    // for namespace processing. The walk yields two entries in document order: the personal
    // library, then "Team".
    for (QDomElement element = document.documentElement()
                                   .firstChildElement(u"m:groups"_s)
                                   .firstChildElement(u"m:group"_s);
         !element.isNull(); element = element.nextSiblingElement(u"m:group"_s))
        result.append(XmlApiGroup::fromDomElement(element));
    return result;
}

// Stands in for a real event log by keeping a copy of each recorded event in arrival order, so
// that a test can compare type and attributes afterwards.
class CapturingLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

// Names the sidebar object a table row is about. The table holds only this value, and
// settingsPageAndParameters() builds the matching object, because the objects themselves can't be
// shared between rows.
enum class Entry { Library, Shared, MyPublications, Folder, PlainGroup, RecentlyAdded, NoOp };

} // namespace

// Lets Entry travel through the QVariant-based test table. The macro has to stand at global scope,
// which is why it follows the unnamed namespace instead of sitting next to the enum.
Q_DECLARE_METATYPE(Entry)

// The script objects of the group settings, sync, recommendations and quick-start pages, and
// what their views send and follow, without a web engine.
class TestGroupSettingsScripts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls initTestCase() once before everything else, but init() and cleanup() around
    // each test function and, where there is a table, around each of its rows.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data only fills the table. Qt Test pairs it by name with the slot of the
    // same name without the ending and runs that once per row, so the two must be renamed
    // together.
    void settingsPageAndParameters_data();
    void settingsPageAndParameters();
    void namesOfPoliciesAndAccessTypes_data();
    void namesOfPoliciesAndAccessTypes();
    void folderSettingsByServerId();
    void groupFileTransfer();
    void myLibraryAndMyPublicationsPolicies();
    void unknownIdsAndNoStoreChangeNothing();
    void pageRequestsReachTheProgram();
    void syncStateFollowsTheStore_data();
    void syncStateFollowsTheStore();
    void anotherStoreStartsOver();
    void pendingChangesAsText_data();
    void pendingChangesAsText();
    void selectGroupByServerId();
    void recommendationsCountTheCollection();
    void sidebarQuestionsAreAnsweredByTheView();
    void recommendedDocumentIds_data();
    void recommendedDocumentIds();
    void quickstartLinks_data();
    void quickstartLinks();
    void quickstartPageRequests();

private:
    // Looks the group up on each call instead of keeping a pointer, since the store is replaced
    // between tests and an old pointer would dangle. Gives null if the id is unknown or isn't a
    // SharedGroup; m_store itself must be set.
    SharedGroup *team() const
    {
        return qobject_cast<SharedGroup *>(m_store->groupFromRemoteId(TeamId));
    }

    // Declared before m_store so that it is destroyed after it: the directory's files are deleted
    // with this object, and the store works inside that directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RemoteDataStore> m_store;
};

void TestGroupSettingsScripts::initTestCase()
{
    // Sends standard locations to Qt's test directories, so that code asking for them doesn't
    // touch the real data of the user running the tests.
    QStandardPaths::setTestModeEnabled(true);
    registerLibraryTypes();
}

void TestGroupSettingsScripts::init()
{
    // Assigning a new directory deletes the one from the previous run. That is fine at this point
    // because cleanup() has already destroyed the store that used it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store
        = std::make_unique<RemoteDataStore>(m_dir->path(), Account(), nullptr, nullptr, nullptr);
    // The store reports opening through the event loop, after its constructor has returned. The
    // spy must be attached before the event loop runs again, otherwise wait() could miss the one
    // signal it needs and run into its 60-second limit.
    QSignalSpy opened(m_store.get(), &LocalDataStore::opened);
    QVERIFY(opened.wait(60000));
    // wait() only tells that the signal came. Whether opening succeeded is in the signal's first
    // argument.
    QVERIFY(opened.at(0).at(0).toBool());
    // Must come after the store has opened. From here on a test can rely on "Team" and the folders
    // "A" and "Big" being found by their server ids.
    m_store->processListedRemoteGroups(teamListing());
    QVERIFY(team());
}

void TestGroupSettingsScripts::cleanup()
{
    // The store goes before the pool, so no store is alive when the shared pool instance is
    // deleted. Deleting it keeps groups of one run from turning up in the next.
    m_store.reset();
    RemoteGroupPool::deleteInstance();
}

void TestGroupSettingsScripts::settingsPageAndParameters_data()
{
    // Column types must match exactly what the rows stream in and what QFETCH names, hence the
    // explicit quint64(0) and int(...) in the rows below.
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<quint64>("serverId");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariantMap>("parameters");

    const QString settings = u"/clientcontent/collectionSettings/"_s;
    // Makes the variant hold an unsigned 64-bit number whatever the literal's type, so the
    // expected map has the same form the page parameters must have.
    const auto id = [](quint64 value) { return QVariant::fromValue<quint64>(value); };
    QTest::newRow("personal library")
        << Entry::Library << quint64(0) << int(WebEnums::EditGroupSettings) << settings
        << QVariantMap { { u"type"_s, u"AllDocuments"_s } };
    // This is the largest unsigned 64-bit value, 2^64 - 1. It would turn negative in a signed type
    // and lose digits in a double.
    QTest::newRow("shared group, 64-bit id")
        << Entry::Shared << quint64(18446744073709551615ULL) << int(WebEnums::EditGroupSettings)
        << settings
        << QVariantMap { { u"groupId"_s, id(18446744073709551615ULL) },
               { u"type"_s, u"Shared"_s } };
    QTest::newRow("deleting a synchronised group")
        << Entry::Shared << quint64(5) << int(WebEnums::DeleteGroup) << settings
        << QVariantMap { { u"groupId"_s, id(5) }, { u"delete"_s, true },
               { u"type"_s, u"Shared"_s } };
    // Server id 0 marks a shared group that the server doesn't know. It leads to a different page
    // and no groupId is sent, whereas the row above with id 5 goes to the settings page with both
    // groupId and the delete flag.
    QTest::newRow("deleting a group only here")
        << Entry::Shared << quint64(0) << int(WebEnums::DeleteGroup)
        << u"/clientcontent/deleteLocalGroup/"_s
        << QVariantMap { { u"delete"_s, true }, { u"type"_s, u"Shared"_s } };
    QTest::newRow("my publications")
        << Entry::MyPublications << quint64(0) << int(WebEnums::EditGroupSettings) << settings
        << QVariantMap { { u"type"_s, u"MyPublications"_s } };
    // Folders differ from shared groups here: an id of 0 is still sent as folderId=0 instead of
    // being left out.
    QTest::newRow("private folder never sent keeps its id 0")
        << Entry::Folder << quint64(0) << int(WebEnums::EditGroupSettings) << settings
        << QVariantMap { { u"folderId"_s, id(0) }, { u"type"_s, u"Private"_s } };
    QTest::newRow("deleting a private folder")
        << Entry::Folder << quint64(12) << int(WebEnums::DeleteGroup) << settings
        << QVariantMap { { u"folderId"_s, id(12) }, { u"delete"_s, true },
               { u"type"_s, u"Private"_s } };
    QTest::newRow("plain group counts as private")
        << Entry::PlainGroup << quint64(3) << int(WebEnums::EditGroupSettings) << settings
        << QVariantMap { { u"folderId"_s, id(3) }, { u"type"_s, u"Private"_s } };
    QTest::newRow("recently added")
        << Entry::RecentlyAdded << quint64(0) << int(WebEnums::EditGroupSettings) << settings
        << QVariantMap { { u"type"_s, u"RecentlyAdded"_s } };
    QTest::newRow("any other entry: all documents")
        << Entry::NoOp << quint64(0) << int(WebEnums::DeleteGroup) << settings
        << QVariantMap { { u"delete"_s, true }, { u"type"_s, u"AllDocuments"_s } };
    // Creation has its own page and sends no delete flag. The type still describes the entry that
    // was selected, and groupId is missing only because this row's id is 0.
    QTest::newRow("creating a group, whatever the entry")
        << Entry::Shared << quint64(0) << int(WebEnums::CreateGroup)
        << u"/clientcontent/createGroup/"_s << QVariantMap { { u"type"_s, u"Shared"_s } };
    QTest::newRow("creating from a folder")
        << Entry::Folder << quint64(4) << int(WebEnums::CreateGroup)
        << u"/clientcontent/createGroup/"_s
        << QVariantMap { { u"folderId"_s, id(4) }, { u"type"_s, u"Private"_s } };
}

void TestGroupSettingsScripts::settingsPageAndParameters()
{
    QFETCH(Entry, entry);
    QFETCH(quint64, serverId);
    QFETCH(int, action);
    QFETCH(QString, path);
    QFETCH(QVariantMap, parameters);

    // Serves both as the parent of the folder and shared group and as the shown object for
    // Entry::Library. It is declared before the filter so that it outlives its children.
    LibraryGroup library(nullptr, nullptr);
    std::unique_ptr<Filter> filter;
    switch (entry) {
    case Entry::Library:
        break;
    case Entry::Shared:
        filter = std::make_unique<SharedGroup>(u"Team"_s, &library, nullptr, nullptr);
        break;
    case Entry::MyPublications:
        filter = std::make_unique<MyPublicationsFilter>(nullptr, nullptr);
        break;
    case Entry::Folder:
        filter = std::make_unique<Folder>(u"Papers"_s, &library, nullptr, nullptr);
        break;
    case Entry::PlainGroup:
        filter = std::make_unique<Group>(u"Plain"_s, nullptr, nullptr);
        break;
    case Entry::RecentlyAdded:
        filter = std::make_unique<RecentlyAddedFilter>(nullptr);
        break;
    case Entry::NoOp:
        filter = std::make_unique<NoOpFilter>(u"Label"_s, nullptr);
        break;
    }
    // A null filter means Entry::Library, the one case in the switch that builds nothing.
    const Filter *shown = filter ? filter.get() : &library;
    const auto settingsAction = WebEnums::GroupSettingsAction(action);

    QCOMPARE(WebViewGroupSettings::pagePath(shown, serverId, settingsAction), path);
    const QVariantMap sent = WebViewGroupSettings::pageParameters(shown, serverId, settingsAction);
    QCOMPARE(sent, parameters);
    // Ids go out as unsigned 64-bit numbers, digit for digit.
    for (const QString &key : { u"groupId"_s, u"folderId"_s }) {
        // QVariant compares numbers by value, so the map comparison above could pass with another
        // integer type. The type is therefore checked separately, and then the text form, for
        // example "groupId=18446744073709551615".
        if (sent.contains(key)) {
            QCOMPARE(sent.value(key).typeId(), QMetaType::ULongLong);
            QVERIFY(WebView::httpParametersToString(sent).toByteArray().contains(
                key.toLatin1() + '=' + QByteArray::number(serverId)));
        }
    }
}

void TestGroupSettingsScripts::namesOfPoliciesAndAccessTypes_data()
{
    // Each row gives the expected enum value as a number, or -1 where the text must be refused. A
    // text is offered to both readers, so a policy name must also fail as an access type and the
    // other way round.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("policy"); // -1: names none
    QTest::addColumn<int>("accessType");

    QTest::newRow("SyncAllFiles") << u"SyncAllFiles"_s << 0 << -1;
    QTest::newRow("lower case") << u"syncallfiles"_s << 0 << -1;
    QTest::newRow("selected collections") << u"SyncFilesInSelectedCollections"_s << 1 << -1;
    QTest::newRow("not set, upper case") << u"SYNCPOLICYNOTSET"_s << 2 << -1;
    QTest::newRow("private") << u"PrivateAccess"_s << -1 << 0;
    QTest::newRow("public, mixed case") << u"publicACCESS"_s << -1 << 1;
    QTest::newRow("subscribed") << u"SubscribedAccess"_s << -1 << 2;
    QTest::newRow("empty") << QString() << -1 << -1;
    // Value 0 exists in both enums, yet the text "0" must be refused: only names are accepted, not
    // the numbers behind them.
    QTest::newRow("a value's number") << u"0"_s << -1 << -1;
    QTest::newRow("with blanks") << u" SyncAllFiles"_s << -1 << -1;
}

void TestGroupSettingsScripts::namesOfPoliciesAndAccessTypes()
{
    QFETCH(QString, text);
    QFETCH(int, policy);
    QFETCH(int, accessType);

    const Option<SyncedFilter::SyncPolicy> readPolicy = JSGroupSettings::syncPolicyFromName(text);
    // The expected number doubles as a flag: 0 or more means the name must be recognised, -1 that
    // the option must stay empty.
    QCOMPARE(readPolicy.isSet(), policy >= 0);
    const Option<SyncedFilter::AccessType> readAccess = JSGroupSettings::accessTypeFromName(text);
    QCOMPARE(readAccess.isSet(), accessType >= 0);
    // Read back exactly as the table writes them.
    if (readPolicy) {
        QCOMPARE(int(*readPolicy), policy);
        // Case is ignored because the row may spell the name differently. "syncallfiles" reads as
        // 0, and 0 is written back as "SyncAllFiles".
        QCOMPARE(JSGroupSettings::syncPolicyName(policy).compare(text, Qt::CaseInsensitive), 0);
    }
    if (readAccess) {
        QCOMPARE(int(*readAccess), accessType);
        QCOMPARE(JSGroupSettings::accessTypeName(accessType).compare(text, Qt::CaseInsensitive), 0);
    }
    // 7 lies outside the known values 0 to 2 and must give an empty name instead of one taken from
    // a wrong table position.
    QCOMPARE(JSGroupSettings::syncPolicyName(7), QString());
}

void TestGroupSettingsScripts::folderSettingsByServerId()
{
    JSGroupSettings script(nullptr);
    script.setRemoteDataStore(m_store.get());
    // Id 1 is folder "A" from the listing. The test holds the object itself so it can see that the
    // script's changes reach the store's folder and aren't just remembered by the script.
    auto *folder = qobject_cast<Folder *>(m_store->folderFromRemoteId(1));
    QVERIFY(folder);
    QSignalSpy changed(folder, &SyncedFilter::syncDataChanged);

    script.setFolderSyncPolicy(1, u"syncallfiles"_s);
    QCOMPARE(script.getFolderSyncPolicy(1), u"SyncAllFiles"_s);
    QVERIFY(folder->syncDownloadFiles());
    // How often one change emits the signal is left open. The test only needs at least one
    // emission here and none for the repeated value, so it compares with this count.
    const int afterFirst = changed.count();
    QVERIFY(afterFirst > 0);
    // The same value again reports no change.
    script.setFolderSyncPolicy(1, u"SyncAllFiles"_s);
    QCOMPARE(changed.count(), afterFirst);

    script.setFolderSyncPolicy(1, u"SyncFilesInSelectedCollections"_s);
    QCOMPARE(script.getFolderSyncPolicy(1), u"SyncFilesInSelectedCollections"_s);
    // The policy also steers the folder's download flag: on with SyncAllFiles, off once only
    // selected collections are synchronised.
    QVERIFY(!folder->syncDownloadFiles());

    // A text that names no policy changes nothing.
    const int beforeUnknown = changed.count();
    script.setFolderSyncPolicy(1, u"SyncSomeFiles"_s);
    QCOMPARE(script.getFolderSyncPolicy(1), u"SyncFilesInSelectedCollections"_s);
    QCOMPARE(changed.count(), beforeUnknown);

    QCOMPARE(script.getFolderAccessType(1), u"PrivateAccess"_s);
    script.setFolderAccessType(1, u"PUBLICACCESS"_s);
    QCOMPARE(script.getFolderAccessType(1), u"PublicAccess"_s);
    // Access type and sync policy are separate settings, so changing one must leave the other as
    // it was.
    QCOMPARE(folder->syncPolicy(), SyncedFilter::SyncFilesInSelectedCollections);
    script.setFolderAccessType(1, u"Everyone"_s);
    QCOMPARE(folder->accessType(), SyncedFilter::PublicAccess);

    // A folder whose id no script number holds exactly.
    QVERIFY(m_store->folderFromRemoteId(BigFolderId));
    script.setFolderAccessType(BigFolderId, u"SubscribedAccess"_s);
    QCOMPARE(script.getFolderAccessType(BigFolderId), u"SubscribedAccess"_s);
    // The neighbour 9007199254740992 is the value BigFolderId would round to as a double. An empty
    // answer for it, next to the right answer for BigFolderId, shows that the id keeps its last
    // digit on the way to the lookup.
    QCOMPARE(script.getFolderAccessType(BigFolderId - 1), QString());
}

void TestGroupSettingsScripts::groupFileTransfer()
{
    JSGroupSettings script(nullptr);
    script.setRemoteDataStore(m_store.get());
    SharedGroup *group = team();

    script.setGroupDownloadAttachedFiles(TeamId, true);
    QVERIFY(script.getGroupDownloadAttachedFiles(TeamId));
    script.setGroupUploadAttachedFiles(TeamId, true);
    QVERIFY(script.getGroupUploadAttachedFiles(TeamId));
    // The group's policy follows the upload switch: SyncAllFiles while upload is on,
    // SyncFilesInSelectedCollections once it is turned off below.
    QCOMPARE(group->syncPolicy(), SyncedFilter::SyncAllFiles);

    // Upload off leaves the download flag as it was.
    script.setGroupUploadAttachedFiles(TeamId, false);
    QVERIFY(!script.getGroupUploadAttachedFiles(TeamId));
    QCOMPARE(group->syncPolicy(), SyncedFilter::SyncFilesInSelectedCollections);
    QVERIFY(script.getGroupDownloadAttachedFiles(TeamId));
    // Turning download off changes only that flag. The policy was already set by the upload switch
    // and must stay at SyncFilesInSelectedCollections.
    script.setGroupDownloadAttachedFiles(TeamId, false);
    QVERIFY(!group->syncDownloadFiles());
    QCOMPARE(group->syncPolicy(), SyncedFilter::SyncFilesInSelectedCollections);

    // Nothing attached here waits to be sent.
    QVERIFY(!script.groupAttachmentFilesLocallyModified(TeamId));
    QVERIFY(!script.attachedFilesLocallyModified());
    QVERIFY(!script.myLibraryAttachedFilesLocallyModified());
}

void TestGroupSettingsScripts::myLibraryAndMyPublicationsPolicies()
{
    MyPublicationsFilter publications(nullptr, nullptr);
    JSGroupSettings script(nullptr);
    script.setRemoteDataStore(m_store.get());
    // These two filters are handed over separately from the store. Until that is done the matching
    // getters answer with an empty string, as unknownIdsAndNoStoreChangeNothing() checks.
    script.setMyPublicationsFilter(&publications);
    script.setAllDocumentsFilter(m_store->libraryGroup().data());

    script.setFolderSyncPolicyMyPublications(u"syncPolicyNotSet"_s);
    QCOMPARE(script.getFolderSyncPolicyMyPublications(), u"SyncPolicyNotSet"_s);
    QVERIFY(!publications.syncDownloadFiles());
    script.setFolderSyncPolicyMyPublications(u"SYNCALLFILES"_s);
    QCOMPARE(publications.syncPolicy(), SyncedFilter::SyncAllFiles);
    QVERIFY(publications.syncDownloadFiles());

    script.setFolderSyncPolicyMyLibrary(u"SyncFilesInSelectedCollections"_s);
    QCOMPARE(script.getFolderSyncPolicyMyLibrary(), u"SyncFilesInSelectedCollections"_s);
    QCOMPARE(m_store->libraryGroup()->syncPolicy(), SyncedFilter::SyncFilesInSelectedCollections);
    script.setFolderSyncPolicyMyLibrary(u"SyncAllFiles"_s);
    QCOMPARE(m_store->libraryGroup()->syncPolicy(), SyncedFilter::SyncAllFiles);
}

void TestGroupSettingsScripts::unknownIdsAndNoStoreChangeNothing()
{
    JSGroupSettings script(nullptr);
    // No store and no filters: nothing to read or change.
    QCOMPARE(script.getFolderSyncPolicy(1), QString());
    QCOMPARE(script.getFolderSyncPolicyMyLibrary(), QString());
    QCOMPARE(script.getFolderSyncPolicyMyPublications(), QString());
    script.setFolderSyncPolicyMyLibrary(u"SyncAllFiles"_s);
    QVERIFY(!script.getGroupUploadAttachedFiles(TeamId));
    QVERIFY(!script.attachedFilesLocallyModified());
    QCOMPARE(script.syncState(), u"NotSynced"_s);
    QCOMPARE(script.pendingChangesInGroup(TeamId), QString());
    // Both calls must simply return when there is no store to synchronise.
    script.sync();
    script.pushSync();
    QSignalSpy switched(&script, &JSDataStore::switchToGroup);
    script.selectGroup(TeamId);
    QCOMPARE(switched.count(), 0);

    script.setRemoteDataStore(m_store.get());
    // Watches the real "Team" while the calls below use ids that aren't listed, 101 for a group
    // and 2 for a folder. A change here would mean that a request for an unknown id had landed on
    // an existing group.
    QSignalSpy changed(team(), &SyncedFilter::syncDataChanged);
    script.setGroupUploadAttachedFiles(TeamId + 1, true);
    script.setFolderSyncPolicy(2, u"SyncAllFiles"_s);
    QCOMPARE(script.getFolderAccessType(2), QString());
    QVERIFY(!script.getGroupDownloadAttachedFiles(TeamId + 1));
    QCOMPARE(changed.count(), 0);
}

void TestGroupSettingsScripts::pageRequestsReachTheProgram()
{
    JSGroupSettings script(nullptr);
    // One shared list instead of a spy per signal, because the order between different signals
    // matters as well as their number.
    QStringList seen;
    connect(&script, &JSGroupSettings::modified, this,
        [&seen](bool changed) { seen << (changed ? u"modified"_s : u"unmodified"_s); });
    connect(&script, &JSGeneral::closeSignal, this, [&seen] { seen << u"close"_s; });
    connect(&script, &JSGroupSettings::changeFolderSignal, this, [&seen] { seen << u"folder"_s; });
    connect(&script, &JSGroupSettings::deleteCurrentLocalSharedGroupSignal, this,
        [&seen] { seen << u"delete"_s; });

    script.setSettingsChanged(true);
    script.closeView();
    script.changeFolder();
    script.deleteCurrentLocalSharedGroup();
    // Without a store the synchronisation starts nothing, but the changes count as dealt with.
    script.sync();
    // Five calls give six entries: closeView() first reports "unmodified" and then asks to close,
    // so a listener sees the changes settled before the view goes. The last "unmodified" comes
    // from sync().
    QCOMPARE(seen,
        (QStringList { u"modified"_s, u"unmodified"_s, u"close"_s, u"folder"_s, u"delete"_s,
            u"unmodified"_s }));

    // The page's own sync slot is the settings object's.
    seen.clear();
    // Calling by name goes through Qt's meta-object, as a page's call does. The "unmodified"
    // report shows which sync() ran.
    QVERIFY(QMetaObject::invokeMethod(&script, "sync"));
    QCOMPARE(seen, QStringList { u"unmodified"_s });

    script.setChangeFolderCallback(u"pickFolder()"_s);
    script.setDeleteCallback(u"confirmDelete()"_s);
    QCOMPARE(script.changeFolderCallback(), u"pickFolder()"_s);
    QCOMPARE(script.deleteCallback(), u"confirmDelete()"_s);
}

void TestGroupSettingsScripts::syncStateFollowsTheStore_data()
{
    // events and states run in parallel: states[i] is what syncState() must return right after
    // events[i]. callbacks is the total over the whole row.
    QTest::addColumn<QStringList>("events"); // "start", "stop", "error N"
    QTest::addColumn<QStringList>("states"); // after each event
    QTest::addColumn<int>("callbacks");

    QTest::newRow("two runs in a row")
        << QStringList { u"start"_s, u"stop"_s, u"start"_s, u"stop"_s }
        << QStringList { u"Syncing"_s, u"SyncCompleted"_s, u"Syncing"_s, u"SyncCompleted"_s } << 2;
    // An error with code 1 ends in SyncFailed, and the later stop must not turn that into
    // SyncCompleted. The callback is tied to the stop, not to success, so it still runs once.
    QTest::newRow("fatal error: failed, callback still runs")
        << QStringList { u"start"_s, u"error 1"_s, u"stop"_s }
        << QStringList { u"Syncing"_s, u"SyncFailed"_s, u"SyncFailed"_s } << 1;
    QTest::newRow("unexpected error")
        << QStringList { u"start"_s, u"error 0"_s, u"stop"_s }
        << QStringList { u"Syncing"_s, u"SyncFailed"_s, u"SyncFailed"_s } << 1;
    QTest::newRow("non-fatal error leaves the run going")
        << QStringList { u"start"_s, u"error 2"_s, u"stop"_s }
        << QStringList { u"Syncing"_s, u"Syncing"_s, u"SyncCompleted"_s } << 1;
    QTest::newRow("failed run, then a good one")
        << QStringList { u"start"_s, u"error 1"_s, u"stop"_s, u"start"_s, u"stop"_s }
        << QStringList { u"Syncing"_s, u"SyncFailed"_s, u"SyncFailed"_s, u"Syncing"_s,
               u"SyncCompleted"_s }
        << 2;
    // A stop alone doesn't count as a completed run, so the state stays NotSynced, but the
    // callback runs all the same.
    QTest::newRow("an end without a start")
        << QStringList { u"stop"_s } << QStringList { u"NotSynced"_s } << 1;
}

void TestGroupSettingsScripts::syncStateFollowsTheStore()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, states);
    QFETCH(int, callbacks);

    JSDataStore script(nullptr);
    script.setRemoteDataStore(m_store.get());
    // The page registers a function name, and the script adds the call itself: "page.refresh" is
    // later triggered as "page.refresh();".
    QVERIFY(script.setPostSyncCallback(u"page.refresh"_s));
    QSignalSpy triggered(&script, &JSDataStore::triggerPostSyncCallback);
    for (int i = 0; i < events.size(); ++i) {
        const QString &event = events.at(i);
        if (event == u"start" || event == u"stop") {
            Q_EMIT m_store->synchronising(event == u"start", nullptr);
        } else {
            // For "error 1", section() returns everything after the first blank, "1", which
            // becomes the notification's code. The notification lives only until the end of this
            // block, so a receiver must use it during the emission.
            SyncNotification notification(
                SyncNotification::Unknown, u"failed"_s, {}, event.section(u' ', 1).toInt());
            Q_EMIT m_store->firstError(&notification);
        }
        // The state can be read without waiting because a directly connected slot runs inside the
        // emission.
        QCOMPARE(script.syncState(), states.at(i));
    }
    QCOMPARE(triggered.count(), callbacks);
    for (const auto &arguments : std::as_const(triggered))
        QCOMPARE(arguments.at(0).toString(), u"page.refresh();"_s);
}

void TestGroupSettingsScripts::anotherStoreStartsOver()
{
    JSDataStore script(nullptr);
    script.setRemoteDataStore(m_store.get());
    Q_EMIT m_store->synchronising(true, nullptr);
    QCOMPARE(script.syncState(), u"Syncing"_s);
    // Setting the same store again must not reset the state, or a page would lose sight of a run
    // in progress.
    script.setRemoteDataStore(m_store.get());
    QCOMPARE(script.syncState(), u"Syncing"_s);

    QTemporaryDir otherDir;
    // Declared after the script and therefore destroyed before it. Setting the script's store to
    // null at the end keeps it from holding on to a store that is gone.
    RemoteDataStore other(otherDir.path(), Account(), nullptr, nullptr, nullptr);
    QSignalSpy opened(&other, &LocalDataStore::opened);
    QVERIFY(opened.wait(60000));
    script.setRemoteDataStore(&other);
    QCOMPARE(script.syncState(), u"NotSynced"_s);
    // The first store no longer reaches the object.
    QSignalSpy triggered(&script, &JSDataStore::triggerPostSyncCallback);
    Q_EMIT m_store->synchronising(false, nullptr);
    QCOMPARE(triggered.count(), 0);
    script.setRemoteDataStore(nullptr);
    QCOMPARE(script.remoteDataStore(), nullptr);
}

void TestGroupSettingsScripts::pendingChangesAsText_data()
{
    // The number is a set of bits: 1 added, 2 modified, 4 removed. So 5 = 1 + 4 gives
    // "DocumentsAdded|DocumentsRemoved", and the names keep this fixed order.
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("added") << 1 << u"DocumentsAdded"_s;
    QTest::newRow("added and removed") << 5 << u"DocumentsAdded|DocumentsRemoved"_s;
    QTest::newRow("all") << 7 << u"DocumentsAdded|DocumentsModified|DocumentsRemoved"_s;
    QTest::newRow("modified") << 2 << u"DocumentsModified"_s;
}

void TestGroupSettingsScripts::pendingChangesAsText()
{
    QFETCH(int, changes);
    QFETCH(QString, text);
    QCOMPARE(JSDataStore::pendingChangesText(changes), text);
}

void TestGroupSettingsScripts::selectGroupByServerId()
{
    JSDataStore script(nullptr);
    script.setRemoteDataStore(m_store.get());
    QSignalSpy switched(&script, &JSDataStore::switchToGroup);
    script.selectGroup(TeamId + 1);
    QCOMPARE(switched.count(), 0);
    script.selectGroup(TeamId);
    QCOMPARE(switched.count(), 1);
    // The signal carries the group as a Group pointer, so the value must be read back as exactly
    // that type; the same address as team() shows that the right group was found.
    QCOMPARE(switched.at(0).at(0).value<Group *>(), team());

    // A document added in the team waits to be sent.
    Document::Pointer document = Document::create(Quillery::Uuid::createUuid().toString());
    document->setFieldValue(Document::TitleField, u"New here"_s);
    team()->addDocument(document);
    QCOMPARE(script.pendingChangesInGroup(TeamId), u"DocumentsAdded"_s);
    QCOMPARE(script.pendingChangesInGroup(TeamId + 1), QString());
}

void TestGroupSettingsScripts::recommendationsCountTheCollection()
{
    LibraryGroup *library = m_store->libraryGroup().data();
    QVERIFY(library);
    QList<Document::Pointer> documents;
    for (int i = 0; i < 3; ++i) {
        Document::Pointer document = Document::create(Quillery::Uuid::createUuid().toString());
        document->setFieldValue(Document::TitleField, u"Paper %1"_s.arg(i));
        library->addDocument(document);
        documents.append(document);
    }
    // Gives the first of three library documents a server id, so it no longer counts as
    // unsynchronised: 3 documents, of which 3 - 1 = 2 remain.
    m_store->linkLocalServerDocumentIds(m_store->localIdFromDocument(documents.at(0)), 501);
    Document::Pointer inTeam = Document::create(Quillery::Uuid::createUuid().toString());
    // This document must not show up in the library's count of 3. It is counted only after the
    // parent filter is switched to the team.
    team()->addDocument(inTeam);

    DocumentsModel model(m_store.get(), nullptr);
    FolderDocumentsFilter documentsFilter;
    documentsFilter.setSourceModel(&model);
    RecommendationsFilter recommendations(nullptr);
    recommendations.setParentFilter(library);

    JSRecommended script(&documentsFilter, &recommendations, nullptr);
    QCOMPARE(script.documentCount(), 3);
    // Counting needs the store.
    QCOMPARE(script.unsyncedDocumentCount(), 0);
    script.setRemoteDataStore(m_store.get());
    QCOMPARE(script.unsyncedDocumentCount(), 2);

    // The script asks the recommendations filter for its parent at each count, so switching the
    // collection needs no new script object.
    recommendations.setParentFilter(team());
    QCOMPARE(script.documentCount(), 1);
    QCOMPARE(script.unsyncedDocumentCount(), 1);

    JSRecommended withoutFilters(nullptr, nullptr, nullptr);
    withoutFilters.setRemoteDataStore(m_store.get());
    QCOMPARE(withoutFilters.documentCount(), 0);
    QCOMPARE(withoutFilters.unsyncedDocumentCount(), 0);
}

void TestGroupSettingsScripts::sidebarQuestionsAreAnsweredByTheView()
{
    // The script keeps no sidebar state. It emits a signal carrying a pointer to a bool, and the
    // connected view writes the answer there before the emission returns, which only works with a
    // direct connection.
    JSRecommended script(nullptr, nullptr, nullptr);
    // Without a view nobody says yes.
    QVERIFY(!script.isSidebarOpen());
    bool open = true;
    connect(
        &script, &JSRecommended::sidebarOpenAsked, this, [&open](bool *answer) { *answer = open; });
    connect(
        &script, &JSRecommended::sidebarVisibleAsked, this, [](bool *answer) { *answer = false; });
    QVERIFY(script.isSidebarOpen());
    // Changing the captured variable changes the next answer, which shows that the question is
    // asked anew and the earlier reply isn't kept.
    open = false;
    QVERIFY(!script.isSidebarOpen());
    QVERIFY(!script.isSidebarVisible());

    QSignalSpy opened(&script, &JSRecommended::openSidebarRequested);
    QSignalSpy closed(&script, &JSRecommended::closeSidebarRequested);
    QSignalSpy refreshed(&script, &JSRecommended::refreshSidebarRequested);
    // The page calls them as it calls any operation.
    QVERIFY(QMetaObject::invokeMethod(&script, "openSidebar", Q_ARG(bool, true)));
    // Leaving the argument out must work through the meta-object too, and it stands for false, as
    // the second recorded call confirms.
    QVERIFY(QMetaObject::invokeMethod(&script, "openSidebar"));
    QVERIFY(QMetaObject::invokeMethod(&script, "closeSidebar"));
    QVERIFY(QMetaObject::invokeMethod(&script, "refreshSidebar"));
    QCOMPARE(opened.count(), 2);
    QCOMPARE(opened.at(0).at(0).toBool(), true);
    QCOMPARE(opened.at(1).at(0).toBool(), false);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(refreshed.count(), 1);
}

void TestGroupSettingsScripts::recommendedDocumentIds_data()
{
    // An id of 0 means that the text names no document. Only plain decimal digits within 64 bits
    // are accepted; 2^64, one above the largest value, must give 0 through refusal and not by
    // wrapping round.
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("id");
    QTest::newRow("decimal") << u"4711"_s << quint64(4711);
    QTest::newRow("largest") << u"18446744073709551615"_s << quint64(18446744073709551615ULL);
    QTest::newRow("too large") << u"18446744073709551616"_s << quint64(0);
    QTest::newRow("negative") << u"-1"_s << quint64(0);
    QTest::newRow("signed") << u"+5"_s << quint64(0);
    QTest::newRow("blanks") << u" 5"_s << quint64(0);
    QTest::newRow("hexadecimal") << u"0x10"_s << quint64(0);
    QTest::newRow("word") << u"abc"_s << quint64(0);
    QTest::newRow("empty") << QString() << quint64(0);
}

void TestGroupSettingsScripts::recommendedDocumentIds()
{
    QFETCH(QString, text);
    QFETCH(quint64, id);
    QCOMPARE(JSRecommended::remoteIdFromText(text), id);

    // A page's fetch is queued only for a text that names an id.
    JSRecommended script(nullptr, nullptr, nullptr);
    script.setRemoteDataStore(m_store.get());
    // Taken first because the queue may already hold actions of its own; only growth beyond this
    // number is put down to the fetch.
    const qsizetype queued = m_store->syncQueue()->queuedActions().size();
    script.fetchRemoteDocument(text);
    // Compares two truth values: the queue must grow for an id other than 0 and must not grow for
    // 0. How many actions a fetch adds is left open.
    QCOMPARE(m_store->syncQueue()->queuedActions().size() > queued, id != 0);
}

void TestGroupSettingsScripts::quickstartLinks_data()
{
    // followed is the link after withReferrer(), and trackingCode is what the log must extract
    // from it.
    QTest::addColumn<QUrl>("link");
    QTest::addColumn<QUrl>("followed");
    QTest::addColumn<QString>("trackingCode");

    QTest::newRow("web link") << QUrl(u"https://www.example.org/guide"_s)
                              << QUrl(u"https://www.example.org/guide?referrer=quickstart"_s)
                              << QString();
    QTest::newRow("referrer of its own kept")
        << QUrl(u"https://www.example.org/guide?referrer=mail&trackingCode=qs1"_s)
        << QUrl(u"https://www.example.org/guide?referrer=mail&trackingCode=qs1"_s) << u"qs1"_s;
    // The referrer is appended behind existing query items, so the tracking code keeps its place
    // and value.
    QTest::newRow("program link with a tracking code")
        << QUrl(u"quillery://library/filter/favourites/?trackingCode=t-7"_s)
        << QUrl(u"quillery://library/filter/favourites/?trackingCode=t-7&referrer=quickstart"_s)
        << u"t-7"_s;
    // What counts is whether the item is present, not whether it has a value, so the link stays
    // unchanged.
    QTest::newRow("empty referrer counts as one")
        << QUrl(u"https://www.example.org/?referrer="_s)
        << QUrl(u"https://www.example.org/?referrer="_s) << QString();
}

void TestGroupSettingsScripts::quickstartLinks()
{
    QFETCH(QUrl, link);
    QFETCH(QUrl, followed);
    QFETCH(QString, trackingCode);

    const QUrl result = WebViewQuickstart::withReferrer(link);
    QCOMPARE(result, followed);
    CapturingLog log;
    // Receives the link with the referrer already added, so the log records the address that is
    // followed and not the one written in the page.
    WebViewQuickstart::recordLinkClicked(&log, result);
    QCOMPARE(log.events.size(), 1);
    QCOMPARE(int(log.events.at(0).type()), int(Event::QuilleryLinkClick));
    // The order is part of the comparison: address first, then tracking code. The second attribute
    // is expected even when the link has no code, with an empty value.
    QCOMPARE(log.events.at(0).attributes(),
        (QVector<Event::AttributeValue> {
            { Event::Url, followed.toString() }, { Event::TrackingCode, trackingCode } }));
    // Without a log the call must return quietly. There is nothing to compare, so getting past
    // this line is the check.
    WebViewQuickstart::recordLinkClicked(nullptr, result);
}

void TestGroupSettingsScripts::quickstartPageRequests()
{
    QCOMPARE(WebViewQuickstart::filterLink(u"favourites"_s, u"qs-fav"_s),
        QUrl(u"quillery://library/filter/favourites/?trackingCode=qs-fav"_s));
    // A name stays one path segment and a code one query value.
    const QUrl odd = WebViewQuickstart::filterLink(u"a/b?c"_s, u"x&referrer=y#z"_s);
    // Read in encoded form because decoding could make the escaped characters look like real
    // separators. "a/b?c" must come out as "a%2Fb%3Fc", one segment between "/filter/" and the
    // closing slash.
    QCOMPARE(odd.path(QUrl::FullyEncoded), u"/filter/a%2Fb%3Fc/"_s);
    QCOMPARE(
        QUrlQuery(odd).queryItemValue(u"trackingCode"_s, QUrl::FullyDecoded), u"x&referrer=y#z"_s);
    // Had "&" or "#" been put in unescaped, the code "x&referrer=y#z" would have added a referrer
    // item and a fragment to the link.
    QVERIFY(!QUrlQuery(odd).hasQueryItem(u"referrer"_s));
    QVERIFY(!odd.hasFragment());

    JSQuickstart script(nullptr);
    // The quick-start script is checked only for the signals it emits in reply to page calls;
    // acting on them is left to whoever is connected.
    QSignalSpy logged(&script, &JSQuickstart::linkClickLogged);
    QSignalSpy selected(&script, &JSQuickstart::filterSelected);
    QSignalSpy closed(&script, &JSGeneral::closeSignal);
    QVERIFY(QMetaObject::invokeMethod(
        &script, "logLinkClicked", Q_ARG(QString, u"https://example.org/?trackingCode=a"_s)));
    QVERIFY(QMetaObject::invokeMethod(
        &script, "selectFilter", Q_ARG(QString, u"favourites"_s), Q_ARG(QString, u"t"_s)));
    QVERIFY(QMetaObject::invokeMethod(&script, "close"));
    QCOMPARE(logged.count(), 1);
    QCOMPARE(selected.count(), 1);
    // Both arguments must arrive unchanged and in the order filter name, tracking code. Both are
    // strings, so a swap would still compile.
    QCOMPARE(selected.at(0), (QVariantList { u"favourites"_s, u"t"_s }));
    QCOMPARE(closed.count(), 1);
}

// Supplies main() and runs the private slots of the class. The .moc file has to be included after
// it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestGroupSettingsScripts)
#include "tst_GroupSettingsScripts.moc"
