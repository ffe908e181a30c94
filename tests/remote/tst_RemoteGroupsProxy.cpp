#include <remote/RemoteGroupsProxy.h>
#include <xmlapi/RemoteGroupPool.h>

#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiAnswers.h>
#include <common/webservice/XmlApiGroupsStandIn.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <shared/Account.h>

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The account is built from these two, and the expected Authorization header is computed from them
// as well.
const QString email = u"reader@example.org"_s;
const QString passwordHash = u"0123456789abcdef0123456789abcdef01234567"_s;
// The folder uuid is kept without braces and the group uuid with them. Request bodies carry both
// without braces, while SharedGroup takes and returns the braced form.
const QString newFolderUuid = u"11111111-2222-4333-8444-555555555555"_s;
const QString newGroupUuid = u"{aaaaaaaa-0000-4000-8000-000000000001}"_s;

// The order is part of the contract: Spies uses the value as an array index, and the data tables
// store it as an int. A new call needs an entry at the same place in both arrays of Spies and a
// case in call().
enum class Call { Get, Create, Update, Unlink, Clear, CreateNone };

// Every signal of one proxy, recorded.
struct Spies
{
    // Has to be built before the call under test, since a QSignalSpy records only what is emitted
    // after it was connected.
    explicit Spies(RemoteGroupsProxy *proxy)
        : got(proxy, &RemoteGroupsProxy::got)
        , getFailed(proxy, &RemoteGroupsProxy::getFailed)
        , created(proxy, &RemoteGroupsProxy::created)
        , createFailed(proxy, &RemoteGroupsProxy::createFailed)
        , updated(proxy, &RemoteGroupsProxy::updated)
        , updateFailed(proxy, &RemoteGroupsProxy::updateFailed)
        , unlinked(proxy, &RemoteGroupsProxy::unlinked)
        , unlinkFailed(proxy, &RemoteGroupsProxy::unlinkFailed)
        , cleared(proxy, &RemoteGroupsProxy::clearedPersonal)
        , clearFailed(proxy, &RemoteGroupsProxy::clearPersonalFailed)
    {
    }

    // Picks the spy by position, so the array follows the order of Call: Unlink is 3 and gives
    // &unlinked. CreateNone is 5 and shares the created spy with Create, as both go through
    // create().
    QSignalSpy *success(Call call)
    {
        QSignalSpy *spies[] = { &got, &created, &updated, &unlinked, &cleared, &created };
        return spies[int(call)];
    }
    QSignalSpy *failure(Call call)
    {
        QSignalSpy *spies[] = { &getFailed, &createFailed, &updateFailed, &unlinkFailed,
            &clearFailed, &createFailed };
        return spies[int(call)];
    }
    // Adds up the success and failure signals alike. A test that expects one answer compares this
    // with 1, which also shows that no second or contrary signal came with it.
    int total() const
    {
        int count = 0;
        for (const QSignalSpy *spy : { &got, &getFailed, &created, &createFailed, &updated,
                 &updateFailed, &unlinked, &unlinkFailed, &cleared, &clearFailed })
            count += int(spy->count());
        return count;
    }

    QSignalSpy got, getFailed, created, createFailed, updated, updateFailed, unlinked, unlinkFailed,
        cleared, clearFailed;
};

// Reads the first argument of the emission numbered index, counted from 0. That emission must
// already be recorded, so callers wait for the spy's count first.
QList<RemoteGroup> groupsOf(const QSignalSpy &spy, int index = 0)
{
    return spy.at(index).at(0).value<QList<RemoteGroup>>();
}

} // namespace

// The groups proxy: its request bodies byte for byte, and its calls against the stand-in.
class TestRemoteGroupsProxy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs initTestCase() once, but init() and cleanup() around each test function and
    // also around each row of a data table. Rows therefore do not see each other's changes.
    void initTestCase();
    void init();
    void cleanup();
    void requests_data();
    void requests();
    void createdGroupsComeBackWithIds();
    void getListsTheGroupsAndRestoresLocalIds();
    void updateAndUnlinkChangeTheServer();
    void clearPersonalAnswersThePersonalLibrary();
    void failures_data();
    void failures();
    void answersMatchedByMethodName();

private:
    // Asks the running service for its URL, so it can be used only after initTestCase() has made
    // the service.
    Account account() const { return Account(email, passwordHash, m_service->url()); }
    void call(RemoteGroupsProxy *proxy, Call call);

    QTemporaryDir m_home;
    std::unique_ptr<WebServiceStandIn> m_service;
    std::unique_ptr<XmlApiGroupsStandIn> m_groups;
    // The local side of the calls.
    std::unique_ptr<LibraryGroup> m_library;
    std::unique_ptr<SharedGroup> m_newShared;
    std::unique_ptr<SharedGroup> m_knownShared;
    std::unique_ptr<Folder> m_newFolder;
    std::unique_ptr<Folder> m_renamedFolder;
    // The records point to the library, groups and folders above without owning them. init()
    // replaces both together, so no test uses a record whose objects are gone.
    RemoteGroup m_personalRecord;
    RemoteGroup m_newSharedRecord;
    RemoteGroup m_knownSharedRecord;
};

void TestRemoteGroupsProxy::initTestCase()
{
    // The home directory and the test mode are set before the service or a proxy exists, so what
    // looks up standard paths afterwards is led away from the user's own files.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(LoopbackTls::trustAuthority());
    m_service = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->isListening());
}

void TestRemoteGroupsProxy::init()
{
    m_service->removeRoutes();
    m_service->clearRequests();
    m_groups = std::make_unique<XmlApiGroupsStandIn>(m_service.get());

    m_library = std::make_unique<LibraryGroup>(nullptr, nullptr);
    // These settings can be followed into the expected create body: all files gives
    // syncAllDocumentsFiles="true", selected collections gives syncMyPublicationsFiles="false",
    // and 30 becomes recentlyAddedDuration.
    m_library->setSyncPolicy(SyncedFilter::SyncAllFiles);
    m_library->myPublicationsFilter()->setSyncPolicy(SyncedFilter::SyncFilesInSelectedCollections);
    m_library->setRecentlyAddedDuration(30);
    // The ampersand is there for the escaping: the request must carry it as &amp;, and the name
    // must come back from the server as plain "Lab & co".
    m_newShared = std::make_unique<SharedGroup>(u"Lab & co"_s, nullptr, nullptr, nullptr);
    m_newShared->setUuid(newGroupUuid);
    m_knownShared = std::make_unique<SharedGroup>(u"Team"_s, nullptr, nullptr, nullptr);
    m_newFolder = std::make_unique<Folder>(u"Reading"_s, nullptr, nullptr, nullptr);
    m_newFolder->setUuid(Quillery::Uuid::fromString(newFolderUuid));
    m_newFolder->setAccessType(SyncedFilter::PublicAccess);
    // U+1D11E lies outside the 16-bit range, so the QString holds it as a surrogate pair. The body
    // must have it as the single four-byte UTF-8 sequence F0 9D 84 9E, not as two encoded halves.
    m_newFolder->setDescription(u"Week \U0001D11E"_s);
    m_renamedFolder = std::make_unique<Folder>(u"Renamed"_s, nullptr, nullptr, nullptr);
    m_renamedFolder->setSyncPolicy(SyncedFilter::SyncAllFiles);

    // The status decides which list of the request a folder goes to: created, updated or deleted.
    // This one has no remote id yet, so its element is expected without m:id.
    RemoteFolder created;
    created.folder = m_newFolder.get();
    created.localId = 11;
    created.status = RemoteEnums::ObjectCreated;
    RemoteFolder renamed;
    renamed.folder = m_renamedFolder.get();
    renamed.localId = 12;
    renamed.remoteId = 21;
    renamed.status = RemoteEnums::ObjectModified;
    renamed.version = 2;
    renamed.parentRemoteId = 20;
    // A removed folder has no Folder object any more. The record's remote id is all that the
    // request needs to name it.
    RemoteFolder removed;
    removed.localId = 13;
    removed.remoteId = 22;
    removed.status = RemoteEnums::ObjectRemoved;

    // The test object lives through the whole run and tests may alter the records, as
    // updateAndUnlinkChangeTheServer() does, so each record is reset before it is filled. No type
    // is set on this one; the expected body shows it sent as personal.
    m_personalRecord = RemoteGroup();
    m_personalRecord.group = m_library.get();
    m_personalRecord.localId = 1;
    m_personalRecord.folders = { created, renamed, removed };
    m_newSharedRecord = RemoteGroup();
    m_newSharedRecord.group = m_newShared.get();
    m_newSharedRecord.localId = 2;
    m_newSharedRecord.type = RemoteEnums::SharedGroupType;
    m_newSharedRecord.status = RemoteEnums::ObjectCreated;
    m_newSharedRecord.folders = { created };
    m_knownSharedRecord = RemoteGroup();
    m_knownSharedRecord.group = m_knownShared.get();
    m_knownSharedRecord.localId = 3;
    m_knownSharedRecord.remoteId = 100;
    m_knownSharedRecord.type = RemoteEnums::SharedGroupType;
    m_knownSharedRecord.status = RemoteEnums::ObjectModified;
    m_knownSharedRecord.folders = { renamed, removed };
}

// Drops the groups the pool holds, so that the next test does not find objects known from this
// one. The test's proxy is a local variable and is already destroyed by now.
void TestRemoteGroupsProxy::cleanup()
{
    RemoteGroupPool::deleteInstance();
}

void TestRemoteGroupsProxy::call(RemoteGroupsProxy *proxy, Call call)
{
    switch (call) {
    case Call::Get:
        proxy->get();
        break;
    case Call::Create:
        proxy->create({ m_personalRecord, m_newSharedRecord });
        break;
    case Call::Update:
        proxy->update(m_knownSharedRecord);
        break;
    case Call::Unlink:
        proxy->unlink(m_knownSharedRecord);
        break;
    case Call::Clear:
        proxy->clearPersonal();
        break;
    case Call::CreateNone:
        // The list type is written out because create() also takes a single record, and bare
        // braces could stand for either.
        proxy->create(QList<RemoteGroup>());
        break;
    }
}

void TestRemoteGroupsProxy::requests_data()
{
    // The bodies are compared byte for byte, so indentation, attribute order and the form of empty
    // elements all count. The call travels as an int and is cast back by the test.
    QTest::addColumn<int>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");

    // The last hex escape ends at the "<", which is no hex digit. A letter from a to f placed
    // directly after it would become part of the escape.
    const QByteArray createdFolder
        = "        <m:folder m:syncFiles=\"NOTSET\" m:type=\"public\">\n"
          "          <m:name>Reading</m:name>\n"
          "          <m:description>Week \xF0\x9D\x84\x9E</m:description>\n"
          "          <m:uuid>11111111-2222-4333-8444-555555555555</m:uuid>\n"
          "          <m:version>0</m:version>\n"
          "          <m:parentId>0</m:parentId>\n"
          "        </m:folder>\n";
    // An empty description is expected as an opening and a closing tag, unlike an empty folder
    // list, which is a single self-closed element.
    const QByteArray renamedFolder
        = "        <m:folder m:syncFiles=\"true\" m:type=\"private\">\n"
          "          <m:id>21</m:id>\n"
          "          <m:name>Renamed</m:name>\n"
          "          <m:description></m:description>\n"
          "          <m:uuid>00000000-0000-0000-0000-000000000000</m:uuid>\n"
          "          <m:version>2</m:version>\n"
          "          <m:parentId>20</m:parentId>\n"
          "        </m:folder>\n";
    const QByteArray removedFolder = "        <m:folder>\n"
                                     "          <m:id>22</m:id>\n"
                                     "        </m:folder>\n";

    QTest::newRow("get") << int(Call::Get) << QByteArray("GET") << u"/api/groups/get.xml"_s
                         << QByteArray();
    // The personal record has one folder of each status, so each of its three lists gets one
    // entry. The shared group has only a created folder, yet its other two lists are still
    // written, as empty elements. In the expression, + binds tighter than <<, so the whole sum is
    // one cell.
    QTest::newRow("create, personal and new shared")
        << int(Call::Create) << QByteArray("POST") << u"/api/groups/create.xml"_s
        << "<m:createGroups xmlns:m=\"https://www.quillery.org/api\">\n"
           "  <m:groups>\n"
           "    <m:group m:syncAllDocumentsFiles=\"true\" m:syncMyPublicationsFiles=\"false\" "
           "m:type=\"personal\">\n"
           "      <m:recentlyAddedDuration>30</m:recentlyAddedDuration>\n"
           "      <m:createFolders>\n"
            + createdFolder
            + "      </m:createFolders>\n"
              "      <m:updateFolders>\n"
            + renamedFolder
            + "      </m:updateFolders>\n"
              "      <m:deleteFolders>\n"
            + removedFolder
            + "      </m:deleteFolders>\n"
              "    </m:group>\n"
              "    <m:group m:type=\"shared\">\n"
              "      <m:name>Lab &amp; co</m:name>\n"
              "      <m:urns>\n"
              "        <m:urn>\n"
              "          <m:nid>uuid</m:nid>\n"
              "          <m:nss>aaaaaaaa-0000-4000-8000-000000000001</m:nss>\n"
              "        </m:urn>\n"
              "      </m:urns>\n"
              "      <m:createFolders>\n"
            + createdFolder
            + "      </m:createFolders>\n"
              "      <m:updateFolders/>\n"
              "      <m:deleteFolders/>\n"
              "    </m:group>\n"
              "  </m:groups>\n"
              "</m:createGroups>\n";
    // A group already on the server is named by its id, and its lists depend on folder status: the
    // modified folder 21 is updated, 22 is deleted, and the create list stays empty.
    QTest::newRow("update of one group")
        << int(Call::Update) << QByteArray("POST") << u"/api/groups/update.xml"_s
        << "<m:updateGroups xmlns:m=\"https://www.quillery.org/api\">\n"
           "  <m:groups>\n"
           "    <m:group m:type=\"shared\">\n"
           "      <m:id>100</m:id>\n"
           "      <m:name>Team</m:name>\n"
           "      <m:createFolders/>\n"
           "      <m:updateFolders>\n"
            + renamedFolder
            + "      </m:updateFolders>\n"
              "      <m:deleteFolders>\n"
            + removedFolder
            + "      </m:deleteFolders>\n"
              "    </m:group>\n"
              "  </m:groups>\n"
              "</m:updateGroups>\n";
    // For unlinking, status plays no part: both folders of the record, 21 and 22, appear by id in
    // each of the three lists, and the group's name is left out.
    const QByteArray folderIds = "        <m:folder>\n"
                                 "          <m:id>21</m:id>\n"
                                 "        </m:folder>\n"
                                 "        <m:folder>\n"
                                 "          <m:id>22</m:id>\n"
                                 "        </m:folder>\n";
    QTest::newRow("unlink, ids only")
        << int(Call::Unlink) << QByteArray("POST") << u"/api/groups/unlink.xml"_s
        << "<m:unlinkGroups xmlns:m=\"https://www.quillery.org/api\">\n"
           "  <m:groups>\n"
           "    <m:group m:type=\"shared\">\n"
           "      <m:id>100</m:id>\n"
           "      <m:createFolders>\n"
            + folderIds + "      </m:createFolders>\n      <m:updateFolders>\n" + folderIds
            + "      </m:updateFolders>\n      <m:deleteFolders>\n" + folderIds
            + "      </m:deleteFolders>\n"
              "    </m:group>\n"
              "  </m:groups>\n"
              "</m:unlinkGroups>\n";
    // An empty list is not skipped. A request with an empty m:groups element goes out, and
    // requests() expects the created signal for it.
    QTest::newRow("create nothing")
        << int(Call::CreateNone) << QByteArray("POST") << u"/api/groups/create.xml"_s
        << QByteArray("<m:createGroups xmlns:m=\"https://www.quillery.org/api\">\n"
                      "  <m:groups/>\n"
                      "</m:createGroups>\n");
    QTest::newRow("clear personal")
        << int(Call::Clear) << QByteArray("POST") << u"/api/groups/clear.xml"_s
        << QByteArray("<m:clearGroups xmlns:m=\"https://www.quillery.org/api\">\n"
                      "  <m:groups>\n"
                      "    <m:group m:type=\"personal\"/>\n"
                      "  </m:groups>\n"
                      "</m:clearGroups>\n");
}

void TestRemoteGroupsProxy::requests()
{
    QFETCH(int, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);

    // Added for every row, though only the update and the unlink name id 100.
    m_groups->addSharedGroup(u"Team"_s); // id 100
    RemoteGroupsProxy proxy(account());
    Spies spies(&proxy);
    // The local variable made by QFETCH hides the method of the same name, hence the explicit
    // this.
    this->call(&proxy, Call(call));
    // Waits for whichever signal comes first. A failure signal then shows up at once in the next
    // comparison instead of after the full timeout.
    QTRY_COMPARE(spies.total(), 1);
    QCOMPARE(spies.success(Call(call))->count(), 1);

    const QList<RecordedRequest> requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    const RecordedRequest &request = requests.first();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, path);
    QCOMPARE(request.body, body);
    // Only the names of the query items are compared, and their order counts.
    QStringList names;
    for (const auto &item : request.queryItems)
        names.append(item.first);
    QCOMPARE(names, QStringList({ u"av"_s, u"id"_s, u"cv"_s, u"l"_s, u"ins"_s, u"osv"_s }));
    QCOMPARE(request.header("Authorization"),
        "Basic " + (email + u':' + passwordHash).toUtf8().toBase64());
}

void TestRemoteGroupsProxy::createdGroupsComeBackWithIds()
{
    RemoteGroupsProxy proxy(account());
    Spies spies(&proxy);
    proxy.create({ m_personalRecord, m_newSharedRecord });
    QTRY_COMPARE(spies.created.count(), 1);
    QCOMPARE(spies.total(), 1);

    const QList<RemoteGroup> groups = groupsOf(spies.created);
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups.at(0).type, RemoteEnums::PersonalGroupType);
    // The record was sent with local id 1, but the personal group is answered with 0, so a caller
    // has to recognise it by its type.
    QCOMPARE(groups.at(0).localId, 0);
    QCOMPARE(groups.at(0).owner, 1ull);
    // Three folders were sent and one comes back: 21 and 22 were never on this server, so only the
    // created folder exists there.
    QCOMPARE(groups.at(0).folders.size(), 1);
    QCOMPARE(groups.at(0).folders.at(0).folder->name(), u"Reading"_s);
    QCOMPARE(groups.at(0).folders.at(0).remoteId, 100ull);

    // The server's id is new to the proxy; the group is known again by its uuid.
    const RemoteGroup &shared = groups.at(1);
    QCOMPARE(shared.type, RemoteEnums::SharedGroupType);
    QCOMPARE(shared.remoteId, 101ull);
    QCOMPARE(shared.localId, 0);
    QCOMPARE(shared.group->uuid(), newGroupUuid);
    QCOMPARE(qobject_cast<SharedGroup *>(shared.group.data())->name(), u"Lab & co"_s);
    QCOMPARE(shared.folders.size(), 1);
    QCOMPARE(shared.folders.at(0).remoteId, 102ull);
    QCOMPARE(
        shared.folders.at(0).folder->uuid().toString(Quillery::Uuid::WithoutBraces), newFolderUuid);

    const QList<XmlApiGroupsStandIn::Group> onServer = m_groups->groups();
    QCOMPARE(onServer.size(), 2);
    QCOMPARE(onServer.at(1).name, u"Lab & co"_s);
}

void TestRemoteGroupsProxy::getListsTheGroupsAndRestoresLocalIds()
{
    m_groups->addSharedGroup(u"Team"_s, { u"A"_s, u"B"_s }); // 100, folders 101 and 102
    m_groups->addSharedGroup(u"Other"_s); // 103
    RemoteGroupsProxy proxy(account());
    Spies spies(&proxy);
    proxy.update(m_knownSharedRecord); // the proxy learns local id 3 for remote id 100
    QTRY_COMPARE(spies.updated.count(), 1);
    QCOMPARE(groupsOf(spies.updated).at(0).localId, 3);

    proxy.get();
    QTRY_COMPARE(spies.got.count(), 1);
    const QList<RemoteGroup> groups = groupsOf(spies.got);
    QCOMPARE(groups.size(), 3);
    QCOMPARE(groups.at(0).type, RemoteEnums::PersonalGroupType);
    QCOMPARE(groups.at(1).remoteId, 100ull);
    QCOMPARE(groups.at(1).localId, 3);
    // The update named folders 21 and 22, which match neither 101 nor 102, so both folders of the
    // group are still there.
    QCOMPARE(groups.at(1).folders.size(), 2);
    QCOMPARE(groups.at(2).remoteId, 103ull);
    // Group 103 was never passed to this proxy, so it has no local id to restore and keeps 0.
    QCOMPARE(groups.at(2).localId, 0);
    // The group read by the update is updated in place by the next read.
    QCOMPARE(groups.at(1).group.data(), groupsOf(spies.updated).at(0).group.data());
}

void TestRemoteGroupsProxy::updateAndUnlinkChangeTheServer()
{
    m_groups->addSharedGroup(u"Old name"_s, { u"x"_s }); // 100, folder 101
    RemoteFolder renamed;
    renamed.folder = m_renamedFolder.get();
    renamed.remoteId = 101;
    renamed.status = RemoteEnums::ObjectModified;
    m_knownSharedRecord.folders = { renamed };

    RemoteGroupsProxy proxy(account());
    Spies spies(&proxy);
    proxy.update(m_knownSharedRecord);
    QTRY_COMPARE(spies.updated.count(), 1);
    QCOMPARE(m_groups->groups().at(1).name, u"Team"_s);
    QCOMPARE(m_groups->groups().at(1).folders.at(0).name, u"Renamed"_s);

    proxy.unlink(m_knownSharedRecord);
    QTRY_COMPARE(spies.unlinked.count(), 1);
    const QList<RemoteGroup> unlinked = groupsOf(spies.unlinked);
    QCOMPARE(unlinked.size(), 1);
    QCOMPARE(unlinked.at(0).remoteId, 100ull);
    // The local id is given back for a group that is now gone from the server, so the caller can
    // still find its own record.
    QCOMPARE(unlinked.at(0).localId, 3);
    // Only the personal group is left.
    QCOMPARE(m_groups->groups().size(), 1);
    QCOMPARE(spies.total(), 2);
}

void TestRemoteGroupsProxy::clearPersonalAnswersThePersonalLibrary()
{
    RemoteGroupsProxy proxy(account());
    Spies spies(&proxy);
    proxy.create(m_personalRecord);
    QTRY_COMPARE(spies.created.count(), 1);
    QCOMPARE(m_groups->groups().at(0).folders.size(), 1);

    proxy.clearPersonal();
    QTRY_COMPARE(spies.cleared.count(), 1);
    const QList<RemoteGroup> groups = groupsOf(spies.cleared);
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.at(0).type, RemoteEnums::PersonalGroupType);
    // Clearing empties the library on the server, but the personal group itself remains at index
    // 0.
    QVERIFY(m_groups->groups().at(0).folders.isEmpty());

    // An answer that lists no group is no failure.
    m_service->reply("POST", u"/api/groups/clear.xml"_s,
        XmlApiAnswers::ok(XmlApiAnswers::result("clear", "groups")));
    proxy.clearPersonal();
    // The spy keeps the first clearing, so the second is awaited as count 2 and read at index 1.
    // Together with the created signal that makes the total of 3 below.
    QTRY_COMPARE(spies.cleared.count(), 2);
    QVERIFY(groupsOf(spies.cleared, 1).isEmpty());
    QCOMPARE(spies.total(), 3);
}

void TestRemoteGroupsProxy::failures_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("path"); // empty: the stand-in's own answer
    // Status and body are used only when a path is given.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");

    XmlApiAnswers::Error limit;
    limit.type = "sharedCollectionLimitExceeded";
    limit.message = u"Too many groups."_s;
    XmlApiAnswers::Error quota;
    quota.type = "OVERQUOTA";

    // There is no body here, so the status alone must lead to the kind.
    QTest::newRow("get, 503") << int(Call::Get) << u"/api/groups/get.xml"_s << 503 << QByteArray()
                              << int(ApiError::SERVICEUNAVAILABLE);
    // Status 200 does not make a success: the error document in the body has to be noticed and its
    // type turned into the kind.
    QTest::newRow("create, error document in a good answer")
        << int(Call::Create) << u"/api/groups/create.xml"_s << 200
        << XmlApiAnswers::errorDocument(limit) << int(ApiError::SHAREDCOLLECTIONLIMITEXCEEDED);
    QTest::newRow("update of a group the server lacks")
        << int(Call::Update) << QString() << 0 << QByteArray() << int(ApiError::COMMANDFAILED);
    QTest::newRow("unlink, over quota")
        << int(Call::Unlink) << u"/api/groups/unlink.xml"_s << 403
        << XmlApiAnswers::errorDocument(quota) << int(ApiError::OVERQUOTA);
    QTest::newRow("clear, fatal error")
        << int(Call::Clear) << u"/api/groups/clear.xml"_s << 200
        << XmlApiAnswers::fatalError(u"boom"_s) << int(ApiError::SERVERERROR);
    QTest::newRow("get, cut answer")
        << int(Call::Get) << u"/api/groups/get.xml"_s << 200
        << QByteArray("<?xml version=\"1.0\"?><m:getGroupsResult><m:groups>")
        << int(ApiError::CLIENTPARSEFAILED);
    // A listing without m:groups is a failure, whereas the answer to clearPersonal() may lack it.
    // Taken as an empty listing, it would look as if the account had no groups.
    QTest::newRow("get, answer without its list")
        << int(Call::Get) << u"/api/groups/get.xml"_s << 200
        << XmlApiAnswers::result("get", "groups") << int(ApiError::CLIENTPARSEFAILED);
    // Read as the server's id 0, such a group stood for the personal library: its folders,
    // permissions and uuid were applied to it, and its folders not listed there removed.
    const QByteArray personal = "<m:group m:type=\"personal\"><m:ownerId>9</m:ownerId></m:group>";
    // The personal group before it is well formed, so the shared group alone causes the failure.
    // The whole answer is refused, not just that one entry.
    QTest::newRow("get, shared group without id")
        << int(Call::Get) << u"/api/groups/get.xml"_s << 200
        << XmlApiAnswers::result("get", "groups",
               "<m:groups>" + personal
                   + "<m:group m:type=\"shared\"><m:name>Team</m:name></m:group></m:groups>")
        << int(ApiError::CLIENTPARSEFAILED);
    // The id begins with digits, and the row makes sure that it is read neither as 12 nor as 0.
    QTest::newRow("get, shared group whose id is no number")
        << int(Call::Get) << u"/api/groups/get.xml"_s << 200
        << XmlApiAnswers::result("get", "groups",
               "<m:groups>" + personal
                   + "<m:group m:type=\"shared\"><m:id>12a</m:id><m:name>Team</m:name></m:group>"
                     "</m:groups>")
        << int(ApiError::CLIENTPARSEFAILED);
    // Never known by an id, such a folder was added to the group again at every listing.
    QTest::newRow("get, folder without id")
        << int(Call::Get) << u"/api/groups/get.xml"_s << 200
        << XmlApiAnswers::result("get", "groups",
               "<m:groups>" + personal
                   + "<m:group m:type=\"shared\"><m:id>100</m:id><m:name>Team</m:name>"
                     "<m:folders><m:folder><m:name>A</m:name></m:folder></m:folders>"
                     "</m:group></m:groups>")
        << int(ApiError::CLIENTPARSEFAILED);
    // Both copies were one object read twice, the second's name over the first's folders, and a
    // group new here was made twice.
    const QByteArray team = "<m:group m:type=\"shared\"><m:id>100</m:id><m:name>Team</m:name>"
                            "<m:folders><m:folder><m:id>101</m:id><m:name>A</m:name></m:folder>"
                            "</m:folders></m:group>";
    QTest::newRow("get, one shared group listed twice")
        << int(Call::Get) << u"/api/groups/get.xml"_s << 200
        << XmlApiAnswers::result(
               "get", "groups", "<m:groups>" + personal + team + team + "</m:groups>")
        << int(ApiError::CLIENTPARSEFAILED);
    // The second copy was made here beside the first, which was given a new uuid.
    const QByteArray folder = "<m:folder><m:id>101</m:id><m:name>A</m:name>"
                              "<m:uuid>11111111-2222-4333-8444-555555555555</m:uuid></m:folder>";
    // Here the repeated id is inside one group, so checking group ids alone would not find it.
    QTest::newRow("get, one folder listed twice")
        << int(Call::Get) << u"/api/groups/get.xml"_s << 200
        << XmlApiAnswers::result("get", "groups",
               "<m:groups>" + personal
                   + "<m:group m:type=\"shared\"><m:id>100</m:id><m:name>Team</m:name><m:folders>"
                   + folder + folder + "</m:folders></m:group></m:groups>")
        << int(ApiError::CLIENTPARSEFAILED);
}

void TestRemoteGroupsProxy::failures()
{
    QFETCH(int, call);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);

    // Has to be in place before the call starts. The method is left empty because the rows cover
    // both GET and POST calls.
    if (!path.isEmpty())
        m_service->reply({}, path, StandInReply::withStatus(status, body));
    RemoteGroupsProxy proxy(account());
    Spies spies(&proxy);
    this->call(&proxy, Call(call));
    // Waits for the failure signal that belongs to this call; the total then rules out a success
    // signal beside it.
    QTRY_COMPARE(spies.failure(Call(call))->count(), 1);
    QCOMPARE(spies.total(), 1);
    QCOMPARE(int(spies.failure(Call(call))->at(0).at(0).value<ApiError>().errorType()), kind);
}

void TestRemoteGroupsProxy::answersMatchedByMethodName()
{
    // Two shared groups without remote id: the later one's local id stands for id 0.
    RemoteGroup first = m_newSharedRecord;
    first.localId = 5;
    RemoteGroup second = m_newSharedRecord;
    second.localId = 6;
    m_service->reply("POST", u"/api/groups/create.xml"_s,
        XmlApiAnswers::ok(XmlApiAnswers::result("create", "groups",
            "<m:groups><m:group m:type=\"shared\"><m:name>No id</m:name></m:group>"
            "<m:group m:type=\"shared\"><m:id>7</m:id></m:group>"
            "<m:group m:type=\"odd\"/></m:groups>")));
    RemoteGroupsProxy proxy(account());
    Spies spies(&proxy);
    proxy.create({ first, second });
    QTRY_COMPARE(spies.created.count(), 1);
    const QList<RemoteGroup> groups = groupsOf(spies.created);
    QCOMPARE(groups.size(), 3);
    // Traced through the answer: the group without id counts as id 0 and gets 6, which replaced 5.
    // Id 7 was never sent, so its group gets 0. Unlike a listing, a create answer with a missing
    // id is accepted.
    QCOMPARE(groups.at(0).localId, 6);
    QCOMPARE(groups.at(1).localId, 0);
    QVERIFY(!groups.at(2).group); // unreadable, still listed

    // An answer or failure of a method this proxy does not have is dropped.
    QDomDocument answer;
    // The content is a readable personal group, so the method named in the URL is the only reason
    // for dropping it.
    answer.setContent(XmlApiAnswers::result(
        "information", "members", "<m:groups><m:group m:type=\"personal\"/></m:groups>"));
    const QString otherUrl = m_service->url(u"/api/members/information.xml"_s).toString();
    // Called by name on an object of the same thread, the slot runs before invokeMethod() returns,
    // so the total can be checked without waiting. QVERIFY catches a slot whose name or argument
    // types no longer match.
    QVERIFY(QMetaObject::invokeMethod(&proxy, "processMethodCallResult", Q_ARG(QString, otherUrl),
        Q_ARG(QDomDocument, answer), Q_ARG(QVariant, QVariant())));
    QVERIFY(QMetaObject::invokeMethod(&proxy, "processMethodCallFailed", Q_ARG(QString, otherUrl),
        Q_ARG(ApiError, ApiError()), Q_ARG(QVariant, QVariant())));
    // Still only the created signal from above.
    QCOMPARE(spies.total(), 1);
}

QTEST_MAIN(TestRemoteGroupsProxy)
#include "tst_RemoteGroupsProxy.moc"
