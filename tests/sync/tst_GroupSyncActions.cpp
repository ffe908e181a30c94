#include "LibraryTestSupport.h"

#include <common/TestUtils.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/SyncServiceStandIn.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiAnswers.h>
#include <common/webservice/XmlApiGroupsStandIn.h>
#include <data/records/ApiError.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/SharedGroup.h>
#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>
#include <sync/actions/CreateGroupsSyncAction.h>
#include <sync/actions/GetGroupsSyncAction.h>
#include <sync/actions/ModifyGroupsSyncAction.h>
#include <sync/actions/RemoveGroupsSyncAction.h>
#include <quillery/Uuid.h>
#include <shared/Account.h>
#include <shared/FileDebugLog.h>
#include <xmlapi/RemoteGroupPool.h>

#include <QDomDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString email = u"reader@example.org"_s;
const QString passwordHash = u"0123456789abcdef0123456789abcdef01234567"_s;

// Takes the steps' reports; restartSync() stands for a run that starts over.
class RecordingDriver final : public SyncDriver
{
public:
    RecordingDriver()
        : SyncDriver(nullptr)
    {
    }

    SynchronizeJob *syncJob() const override { return nullptr; }
    bool isSyncing() const override { return true; }
    bool pendingCancel() const override { return false; }
    void actionFailed(SyncAction *action, const ApiError &error) override
    {
        report(action, u"failed"_s);
        errors.append(error);
    }
    void actionDone(SyncAction *action) override { report(action, u"done"_s); }
    void reportConflictResolutionAbortedError() override { }
    void abortSync() override { reports.append(u"abort"_s); }
    void abortSync(SyncAction *action) override { report(action, u"abort"_s); }
    void restartSync(SyncAction *action) override { report(action, u"restart"_s); }
    void insertActionsAtTopOfQueue(const QQueue<SyncAction *> &) override { }
    void dataFetched(qint64, qint64) override { }
    void dataSent(qint64, qint64) override { }

    // Starts the step as the queue does and waits for its report.
    QString run(SyncAction *action)
    {
        const qsizetype before = reports.size();
        action->setInProgress(true);
        action->start();
        if (!QTest::qWaitFor([&] { return reports.size() > before; }, 20000))
            return u"no report"_s;
        return reports.last();
    }

    QStringList reports;
    QList<ApiError> errors;

private:
    void report(SyncAction *action, const QString &what)
    {
        action->setInProgress(false);
        reports.append(what);
    }
};

XmlApiAnswers::Error clash(const QList<QByteArray> &uuids)
{
    XmlApiAnswers::Error error;
    error.type = "UUIDCLASH";
    error.message = u"The UUID is taken."_s;
    error.uuids = uuids;
    return error;
}

QByteArray bare(const Quillery::Uuid &uuid)
{
    return uuid.toString(Quillery::Uuid::WithoutBraces).toLatin1();
}

// The four group steps against the web-service stand-in, with the account's real store.
class TestGroupSyncActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void stepsWithNothingToSendSendNothing();
    void listingAndCreationReachBothSides();
    void lostCreationIsJoinedByTheListing();
    void updateFailures_data();
    void updateFailures();
    void partialRemovalKeepsTheRestPending();
    void lostGroupCreationIsNotDoubled_data();
    void lostGroupCreationIsNotDoubled();
    void lostFolderCreationIsJoined_data();
    void lostFolderCreationIsJoined();
    void outOfDateFolderUpdateKeepsTheLocalName();
    void personalLibraryFoldersGoBothWays();

private:
    // The group steps of a full run, as the queue runs them: a restart starts over from the
    // listing, a failure goes on with the next step. Each entry "step:report".
    QStringList runGroupSteps();
    // Folder names of the account's groups on the server, by group name.
    QMap<QString, QStringList> serverFolders(const SyncServiceStandIn &service) const;
    Account account() const { return Account(email, passwordHash, m_service->url()); }
    int requestsTo(const QString &method) const;
    SharedGroup *sharedGroupNamed(const QString &name) const;

    QTemporaryDir m_home;
    QTemporaryDir m_logDir;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WebServiceStandIn> m_service;
    std::unique_ptr<XmlApiGroupsStandIn> m_groups;
    std::unique_ptr<RemoteDataStore> m_store;
    std::unique_ptr<RecordingDriver> m_driver;
    GetGroupsSyncAction *m_get = nullptr;
    CreateGroupsSyncAction *m_create = nullptr;
    ModifyGroupsSyncAction *m_modify = nullptr;
    RemoveGroupsSyncAction *m_remove = nullptr;
};

} // namespace

void TestGroupSyncActions::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    log->setLogFilePath(m_logDir.filePath(u"log"_s));
    registerLibraryTypes();
    QVERIFY(LoopbackTls::trustAuthority());
    m_service = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->isListening());
}

void TestGroupSyncActions::init()
{
    m_service->removeRoutes();
    m_service->clearRequests();
    m_groups = std::make_unique<XmlApiGroupsStandIn>(m_service.get());
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());

    m_store
        = std::make_unique<RemoteDataStore>(m_dir->path(), account(), nullptr, nullptr, nullptr);
    QSignalSpy opened(m_store.get(), &LocalDataStore::opened);
    QVERIFY(opened.wait(60000));
    QVERIFY(opened.at(0).at(0).toBool());
    QVERIFY(m_store->groupsProxy());

    // The store's own steps answer to the same proxy: they stay out of these runs.
    m_store->m_getGroupsAction->setGroupsProxy(nullptr);
    m_store->m_createGroupsAction->setGroupsProxy(nullptr);
    m_store->m_modifyGroupsAction->setGroupsProxy(nullptr);
    m_store->m_removeGroupsAction->setGroupsProxy(nullptr);
    m_driver = std::make_unique<RecordingDriver>();
    m_get = new GetGroupsSyncAction(m_store.get(), m_driver.get());
    m_create = new CreateGroupsSyncAction(m_store.get(), m_driver.get());
    m_modify = new ModifyGroupsSyncAction(m_store.get(), m_driver.get());
    m_remove = new RemoveGroupsSyncAction(m_store.get(), m_driver.get());
    m_get->setGroupsProxy(m_store->groupsProxy());
    m_create->setGroupsProxy(m_store->groupsProxy());
    m_modify->setGroupsProxy(m_store->groupsProxy());
    m_remove->setGroupsProxy(m_store->groupsProxy());
}

void TestGroupSyncActions::cleanup()
{
    m_store.reset();
    m_driver.reset();
    RemoteGroupPool::deleteInstance();
}

int TestGroupSyncActions::requestsTo(const QString &method) const
{
    int count = 0;
    const QList<RecordedRequest> requests = m_service->requests();
    for (const RecordedRequest &request : requests) {
        if (request.path == u"/api/groups/"_s + method + u".xml"_s)
            ++count;
    }
    return count;
}

SharedGroup *TestGroupSyncActions::sharedGroupNamed(const QString &name) const
{
    for (Group *group : m_store->groups()) {
        auto *shared = qobject_cast<SharedGroup *>(group);
        if (shared && shared->name() == name)
            return shared;
    }
    return nullptr;
}

void TestGroupSyncActions::stepsWithNothingToSendSendNothing()
{
    QCOMPARE(m_driver->run(m_create), u"done"_s);
    QCOMPARE(m_driver->run(m_modify), u"done"_s);
    QCOMPARE(m_driver->run(m_remove), u"done"_s);
    QCOMPARE(m_service->requests().size(), 0);
}

void TestGroupSyncActions::listingAndCreationReachBothSides()
{
    const unsigned long long labId = m_groups->addSharedGroup(u"Lab"_s, { u"Papers"_s });
    QCOMPARE(m_driver->run(m_get), u"done"_s);
    SharedGroup *lab = sharedGroupNamed(u"Lab"_s);
    QVERIFY(lab);
    QCOMPARE(m_store->groupFromRemoteId(labId), lab);
    QCOMPARE(lab->allFolders().size(), 1);

    auto *mine = new SharedGroup(u"Mine"_s, nullptr, nullptr, nullptr);
    QVERIFY(m_store->addGroup(mine));
    auto *reading = new Folder(u"Reading"_s, nullptr, mine, m_store.get());
    mine->addFolder(reading);
    QCOMPARE(m_driver->run(m_create), u"done"_s);

    const unsigned long long mineId = m_store->remoteIdFromFilter(mine);
    QVERIFY(mineId != 0);
    QVERIFY(m_store->remoteIdFromFilter(reading) != 0);
    QCOMPARE(m_store->remoteGroupFromGroup(mine).status, RemoteEnums::ObjectUnchanged);
    const QList<XmlApiGroupsStandIn::Group> onServer = m_groups->groups();
    QCOMPARE(onServer.last().name, u"Mine"_s);
    QCOMPARE(onServer.last().folders.size(), 1);

    // Renaming the folder goes with the group's update.
    reading->rename(u"Reading list"_s);
    QCOMPARE(m_driver->run(m_modify), u"done"_s);
    QCOMPARE(m_groups->groups().last().folders.first().name, u"Reading list"_s);
    QVERIFY(m_store->unsyncedModifiedGroups().isEmpty());
}

void TestGroupSyncActions::lostCreationIsJoinedByTheListing()
{
    auto *mine = new SharedGroup(u"Mine"_s, nullptr, nullptr, nullptr);
    mine->setUuid(Quillery::Uuid::createUuid().toString());
    QVERIFY(m_store->addGroup(mine));
    auto *reading = new Folder(u"Reading"_s, nullptr, mine, m_store.get());
    mine->addFolder(reading);

    // An earlier creation reached the server, but its answer never came back: the server now
    // refuses the UUID, and lists the group as its own.
    m_service->reply("POST", u"/api/groups/create.xml"_s,
        XmlApiAnswers::failed(400, clash({ bare(Quillery::Uuid::fromString(mine->uuid())) })));
    XmlApiGroupsStandIn::Group made { 555, u"Mine"_s,
        Quillery::Uuid::fromString(mine->uuid()).toString(Quillery::Uuid::WithoutBraces),
        { { 556, u"Reading"_s, QString::fromLatin1(bare(reading->uuid())), 0 } } };
    m_service->reply("GET", u"/api/groups/get.xml"_s,
        XmlApiAnswers::ok(XmlApiAnswers::result("get", "groups",
            "<m:groups>" + XmlApiGroupsStandIn::groupElement(XmlApiGroupsStandIn::Group())
                + XmlApiGroupsStandIn::groupElement(made) + "</m:groups>")));

    QCOMPARE(m_driver->run(m_create), u"restart"_s);
    QCOMPARE(m_driver->run(m_get), u"done"_s);
    QCOMPARE(m_driver->run(m_create), u"done"_s);

    QCOMPARE(requestsTo(u"create"_s), 1);
    QCOMPARE(m_store->remoteIdFromFilter(mine), 555ull);
    QCOMPARE(m_store->remoteIdFromFilter(reading), 556ull);
    int shared = 0;
    for (Group *group : m_store->groups())
        shared += qobject_cast<SharedGroup *>(group) ? 1 : 0;
    QCOMPARE(shared, 1);
    QCOMPARE(mine->allFolders().size(), 1);
}

namespace {

enum class Fault { ClashOnSent, ClashOnSentThenSynced, ClashWithoutUuids, OutOfDate, Other };

struct UpdateFault
{
    Fault fault;
    int failures; // answers that fail before one passes; -1: all
};

} // namespace

Q_DECLARE_METATYPE(UpdateFault)

void TestGroupSyncActions::updateFailures_data()
{
    QTest::addColumn<UpdateFault>("fault");
    // The step's reports; after each "restart" the test runs the listing, as the run would.
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<int>("updateRequests");
    QTest::addColumn<bool>("uuidRenewed");
    QTest::addColumn<bool>("created"); // the new folder has its server id
    QTest::addColumn<QString>("logged");

    const int many = ModifyGroupsSyncAction::MaxResends;
    QTest::newRow("clash on an unsent folder: listing first, then a new UUID")
        << UpdateFault { Fault::ClashOnSent, 2 } << QStringList { u"restart"_s, u"done"_s } << 3
        << true << true << u"UUID clashes.  Re-sending group updates"_s;
    QTest::newRow("clash gone after the listing: no new UUID")
        << UpdateFault { Fault::ClashOnSent, 1 } << QStringList { u"restart"_s, u"done"_s } << 2
        << false << true << QString();
    QTest::newRow("clash whose last UUID is synced fails, earlier ones renewed")
        << UpdateFault { Fault::ClashOnSentThenSynced, -1 }
        << QStringList { u"restart"_s, u"failed"_s } << 2 << true << false << QString();
    QTest::newRow("endless clash: resends are bounded")
        << UpdateFault { Fault::ClashOnSent, -1 } << QStringList { u"restart"_s, u"failed"_s }
        << 2 + many << true << false << u"UUID clashes.  Re-sending group updates"_s;
    QTest::newRow("clash without UUIDs: listing first, then it fails")
        << UpdateFault { Fault::ClashWithoutUuids, -1 } << QStringList { u"restart"_s, u"failed"_s }
        << 2 << false << false << QString();
    QTest::newRow("out of date restarts the run")
        << UpdateFault { Fault::OutOfDate, 1 } << QStringList { u"restart"_s, u"done"_s } << 2
        << false << true << u"Group update failed with OUTOFDATE error.  Re-fetching groups"_s;
    QTest::newRow("other errors fail")
        << UpdateFault { Fault::Other, -1 } << QStringList { u"failed"_s } << 1 << false << false
        << QString();
}

void TestGroupSyncActions::updateFailures()
{
    QFETCH(UpdateFault, fault);
    QFETCH(QStringList, reports);
    QFETCH(int, updateRequests);
    QFETCH(bool, uuidRenewed);
    QFETCH(bool, created);
    QFETCH(QString, logged);
    // What this row logs comes after what the log already holds.
    const auto readLog = [this] {
        applicationDebugLog()->close();
        return QString::fromUtf8(
            TestUtils::readFile(FileDebugLog::mostRecentLogPath(m_logDir.filePath(u"log"_s))));
    };
    const qsizetype logStart = readLog().size();

    const unsigned long long labId = m_groups->addSharedGroup(u"Lab"_s, { u"Papers"_s });
    const unsigned long long papersId = m_groups->groups().last().folders.first().id;
    QCOMPARE(m_driver->run(m_get), u"done"_s);
    SharedGroup *lab = sharedGroupNamed(u"Lab"_s);
    QVERIFY(lab);
    const QString papersUuid = QString::fromLatin1(bare(lab->allFolders().first()->uuid()));
    auto *fresh = new Folder(u"Fresh"_s, nullptr, lab, m_store.get());
    lab->addFolder(fresh);
    const Quillery::Uuid firstUuid = fresh->uuid();

    // Update answers: the fault while it lasts, then the group with the folder it created.
    auto failures = std::make_shared<std::atomic<int>>(fault.failures);
    m_service->route("POST", u"/api/groups/update.xml"_s, [=](const RecordedRequest &request) {
        QDomDocument body;
        body.setContent(request.body);
        const QString sent = body.documentElement()
                                 .elementsByTagName(u"m:createFolders"_s)
                                 .item(0)
                                 .toElement()
                                 .elementsByTagName(u"m:uuid"_s)
                                 .item(0)
                                 .toElement()
                                 .text();
        if (failures->fetch_sub(1) != 0) {
            XmlApiAnswers::Error error = clash({ sent.toLatin1() });
            if (fault.fault == Fault::ClashOnSentThenSynced)
                error.uuids.append(papersUuid.toLatin1());
            if (fault.fault == Fault::ClashWithoutUuids)
                error.uuids.clear();
            if (fault.fault == Fault::OutOfDate)
                error.type = "OUTOFDATE";
            if (fault.fault == Fault::Other)
                error.type = "COMMANDFAILED";
            return XmlApiAnswers::failed(400, error);
        }
        XmlApiGroupsStandIn::Group lab { labId, u"Lab"_s, {},
            { { papersId, u"Papers"_s, papersUuid, 0 }, { 999, u"Fresh"_s, sent, 0 } } };
        return XmlApiAnswers::ok(XmlApiAnswers::result("update", "groups",
            "<m:groups>" + XmlApiGroupsStandIn::groupElement(lab) + "</m:groups>"));
    });

    QStringList got;
    while (got.size() < reports.size()) {
        got << m_driver->run(m_modify);
        if (got.last() == u"restart"_s)
            QCOMPARE(m_driver->run(m_get), u"done"_s);
        else
            break;
    }
    QCOMPARE(got, reports);
    QCOMPARE(requestsTo(u"update"_s), updateRequests);
    QCOMPARE(fresh->uuid() != firstUuid, uuidRenewed);
    QCOMPARE(m_store->remoteIdFromFilter(fresh) == 999, created);
    QCOMPARE(m_store->unsyncedModifiedGroups().isEmpty(), created);
    if (!logged.isEmpty()) {
        const QString log = readLog().mid(logStart);
        QVERIFY2(log.contains(logged), qPrintable(log.right(2000)));
    }
}

void TestGroupSyncActions::partialRemovalKeepsTheRestPending()
{
    const unsigned long long a = m_groups->addSharedGroup(u"A"_s);
    const unsigned long long b = m_groups->addSharedGroup(u"B"_s);
    const unsigned long long c = m_groups->addSharedGroup(u"C"_s);
    QCOMPARE(m_driver->run(m_get), u"done"_s);
    // A document removal of each of A and B waits for the server too.
    m_store->m_removedDocuments.insert(
        9001, m_store->remoteGroupFromGroup(sharedGroupNamed(u"A"_s)).localId);
    m_store->m_removedDocuments.insert(
        9002, m_store->remoteGroupFromGroup(sharedGroupNamed(u"B"_s)).localId);
    for (const QString &name : { u"A"_s, u"B"_s, u"C"_s })
        sharedGroupNamed(name)->remove();
    QCOMPARE(m_store->removedGroups().size(), 3);

    // The server confirms two of the three.
    const QByteArray answer = XmlApiAnswers::result("unlink", "groups",
        "<m:groups><m:group m:type=\"shared\"><m:id>" + QByteArray::number(a)
            + "</m:id></m:group><m:group m:type=\"shared\"><m:id>" + QByteArray::number(c)
            + "</m:id></m:group></m:groups>");
    m_service->reply("POST", u"/api/groups/unlink.xml"_s, XmlApiAnswers::ok(answer));
    QCOMPARE(m_driver->run(m_remove), u"done"_s);
    QCOMPARE(m_store->removedGroups().size(), 1);
    QCOMPARE(m_store->removedGroups().first().remoteId, b);
    QVERIFY(!m_store->groupFromRemoteId(a));
    QVERIFY(!m_store->groupFromRemoteId(b));
    QVERIFY(!m_store->m_removedDocuments.contains(9001));
    QVERIFY(m_store->m_removedDocuments.contains(9002));

    // The rest goes with the next run, alone.
    const QByteArray rest = XmlApiAnswers::result("unlink", "groups",
        "<m:groups><m:group m:type=\"shared\"><m:id>" + QByteArray::number(b)
            + "</m:id></m:group></m:groups>");
    m_service->reply("POST", u"/api/groups/unlink.xml"_s, XmlApiAnswers::ok(rest));
    m_service->clearRequests();
    QCOMPARE(m_driver->run(m_remove), u"done"_s);
    QCOMPARE(requestsTo(u"unlink"_s), 1);
    const QByteArray sent = m_service->requests().first().body;
    QVERIFY(sent.contains("<m:id>" + QByteArray::number(b) + "</m:id>"));
    QVERIFY(!sent.contains("<m:id>" + QByteArray::number(a) + "</m:id>"));
    QVERIFY(m_store->removedGroups().isEmpty());
}

QStringList TestGroupSyncActions::runGroupSteps()
{
    const QList<SyncAction *> steps { m_get, m_create, m_modify, m_remove };
    QStringList trail;
    int restarts = 0;
    for (int i = 0; i < steps.size() && restarts < 5; ++i) {
        const QString report = m_driver->run(steps.at(i));
        trail << steps.at(i)->message() + u':' + report;
        if (report == u"restart"_s) {
            ++restarts;
            i = -1;
        }
    }
    return trail;
}

QMap<QString, QStringList> TestGroupSyncActions::serverFolders(
    const SyncServiceStandIn &service) const
{
    QMap<QString, QStringList> result;
    const QJsonArray groups = service.state(email).value(u"groups"_s).toArray();
    for (const QJsonValue &group : groups) {
        QStringList folders;
        for (const QJsonValue &folder : group.toObject().value(u"folders"_s).toArray())
            folders << folder.toObject().value(u"name"_s).toString();
        result.insert(group.toObject().value(u"name"_s).toString(), folders);
    }
    return result;
}

void TestGroupSyncActions::lostGroupCreationIsNotDoubled_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("clash names the UUIDs") << true;
    QTest::newRow("clash names none") << false;
}

void TestGroupSyncActions::lostGroupCreationIsNotDoubled()
{
    QFETCH(bool, named);
    SyncServiceStandIn service(m_service.get());
    service.addAccount(email, passwordHash);
    service.setClashesNameUuids(named);
    auto *mine = new SharedGroup(u"Mine"_s, nullptr, nullptr, nullptr);
    QVERIFY(m_store->addGroup(mine));
    auto *reading = new Folder(u"Reading"_s, nullptr, mine, m_store.get());
    mine->addFolder(reading);
    auto *chapter = new Folder(u"Chapter"_s, reading, mine, m_store.get());

    // The server creates the group, and its answer is lost.
    service.failNext(u"groups/create"_s, 1, { SyncServiceStandIn::FaultKind::ApplyThenDrop });
    QCOMPARE(m_driver->run(m_create), u"failed"_s);
    QCOMPARE(m_store->remoteIdFromFilter(mine), 0ull);

    // A push sends it again and meets its own copy: the run starts over, and its listing finds
    // the group by UUID.
    QCOMPARE(m_driver->run(m_create), u"restart"_s);
    const QStringList trail = runGroupSteps();
    QCOMPARE(trail,
        (QStringList { u"GetGroups:done"_s, u"CreateGroups:done"_s, u"ModifyGroups:done"_s,
            u"RemoveGroups:done"_s }));
    QCOMPARE(service.callCount(u"groups/create"_s), 2);
    QCOMPARE(serverFolders(service),
        (QMap<QString, QStringList> {
            { QString(), {} }, { u"Mine"_s, { u"Reading"_s, u"Chapter"_s } } }));
    QVERIFY(m_store->remoteIdFromFilter(mine) != 0);
    QVERIFY(m_store->remoteIdFromFilter(reading) != 0);
    QCOMPARE(chapter->parentFolder(), reading);
    // The server keeps the child below its parent, sent by UUID while neither had an id.
    const QJsonArray groups = service.state(email).value(u"groups"_s).toArray();
    const QJsonArray folders = groups.last().toObject().value(u"folders"_s).toArray();
    QCOMPARE(folders.last().toObject().value(u"parent"_s).toString().toULongLong(),
        m_store->remoteIdFromFilter(reading));
    int shared = 0;
    for (Group *group : m_store->groups())
        shared += qobject_cast<SharedGroup *>(group) ? 1 : 0;
    QCOMPARE(shared, 1);
    QCOMPARE(mine->allFolders().size(), 2);
}

void TestGroupSyncActions::lostFolderCreationIsJoined_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("clash names the UUIDs") << true;
    QTest::newRow("clash names none") << false;
}

void TestGroupSyncActions::lostFolderCreationIsJoined()
{
    QFETCH(bool, named);
    SyncServiceStandIn service(m_service.get());
    service.addAccount(email, passwordHash);
    service.setClashesNameUuids(named);
    service.addGroup(email, u"Lab"_s);
    runGroupSteps();
    SharedGroup *lab = sharedGroupNamed(u"Lab"_s);
    QVERIFY(lab);
    auto *fresh = new Folder(u"Fresh"_s, nullptr, lab, m_store.get());
    lab->addFolder(fresh);
    const Quillery::Uuid uuid = fresh->uuid();

    service.failNext(u"groups/update"_s, 1, { SyncServiceStandIn::FaultKind::ApplyThenDrop });
    QCOMPARE(m_driver->run(m_modify), u"failed"_s);
    QCOMPARE(m_driver->run(m_modify), u"restart"_s);
    QCOMPARE(runGroupSteps().last(), u"RemoveGroups:done"_s);

    QCOMPARE(serverFolders(service).value(u"Lab"_s), QStringList { u"Fresh"_s });
    QCOMPARE(lab->allFolders(), QList<Folder *> { fresh });
    QCOMPARE(fresh->uuid(), uuid);
    QVERIFY(m_store->remoteIdFromFilter(fresh) != 0);
}

void TestGroupSyncActions::outOfDateFolderUpdateKeepsTheLocalName()
{
    SyncServiceStandIn service(m_service.get());
    service.addAccount(email, passwordHash);
    const quint64 labId = service.addGroup(email, u"Lab"_s);
    const quint64 papersId = service.addFolder(email, labId, u"Papers"_s);
    runGroupSteps();
    Folder *papers = m_store->folderFromRemoteId(papersId);
    QVERIFY(papers);

    // Renamed on both sides; the push meets the newer version, the full run lists it and sends
    // the local name on top of it.
    papers->rename(u"Ours"_s);
    QVERIFY(service.renameFolder(email, papersId, u"Theirs"_s));
    QCOMPARE(m_driver->run(m_modify), u"restart"_s);
    QCOMPARE(runGroupSteps().last(), u"RemoveGroups:done"_s);
    QCOMPARE(serverFolders(service).value(u"Lab"_s), QStringList { u"Ours"_s });
    QCOMPARE(papers->name(), u"Ours"_s);
    QVERIFY(m_store->unsyncedModifiedGroups().isEmpty());
}

void TestGroupSyncActions::personalLibraryFoldersGoBothWays()
{
    SyncServiceStandIn service(m_service.get());
    service.addAccount(email, passwordHash);
    LibraryGroup *library = m_store->libraryGroup();
    QVERIFY(library);
    auto *mine = new Folder(u"Mine"_s, nullptr, library, m_store.get());
    library->addFolder(mine);

    QCOMPARE(runGroupSteps().last(), u"RemoveGroups:done"_s);
    QCOMPARE(serverFolders(service).value(QString()), QStringList { u"Mine"_s });
    const quint64 mineId = m_store->remoteIdFromFilter(mine);
    QVERIFY(mineId != 0);

    QVERIFY(service.renameFolder(email, mineId, u"Renamed on the web"_s));
    const quint64 theirsId = service.addFolder(email, 0, u"Theirs"_s, mineId);
    QCOMPARE(runGroupSteps().last(), u"RemoveGroups:done"_s);
    QCOMPARE(mine->name(), u"Renamed on the web"_s);
    Folder *theirs = m_store->folderFromRemoteId(theirsId);
    QVERIFY(theirs);
    QCOMPARE(theirs->parentFolder(), mine);
    QCOMPARE(theirs->ascendToGroup(), library);
    QVERIFY(m_store->unsyncedModifiedGroups().isEmpty());
}

QTEST_MAIN(TestGroupSyncActions)
#include "tst_GroupSyncActions.moc"
