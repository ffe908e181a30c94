#include "LibraryTestSupport.h"

#include <common/webservice/LoopbackTls.h>
#include <common/webservice/SyncServiceStandIn.h>
#include <common/webservice/WebServiceStandIn.h>

#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/SharedGroup.h>
#include <data/store/MergeDataMapper.h>
#include <quillery/Uuid.h>
#include <remote/RemoteDocumentsProxy.h>
#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>
#include <sync/RemoteDataStore.h>
#include <sync/RemoteDataStoreDocumentFeeder.h>
#include <sync/SyncDriver.h>
#include <sync/actions/CreateDocumentsSyncAction.h>
#include <sync/actions/FetchUnknownDocumentsSyncAction.h>
#include <sync/actions/GetDocumentsDownloadSyncAction.h>
#include <sync/actions/GetDocumentsProcessSyncAction.h>
#include <sync/actions/ModifyDocumentsSyncAction.h>
#include <sync/actions/RefetchDocumentsSyncAction.h>
#include <sync/actions/RemoveDocumentsSyncAction.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QQueue>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString email = u"reader@example.org"_s;
const QString passwordHash = u"0123456789abcdef0123456789abcdef01234567"_s;

// Runs steps one after another as the sync queue does: a failure goes on with the next step, a
// restart starts over from the full list (a bounded number of times), and steps inserted at the
// top run next. Each report is "<step> <done|failed|restart>".
class RunDriver final : public SyncDriver
{
public:
    RunDriver()
        : SyncDriver(nullptr)
    {
    }

    SynchronizeJob *syncJob() const override { return nullptr; }
    bool isSyncing() const override { return running; }
    // Once a run has ended or was aborted, a step that asks is told to cancel, which is why this
    // is simply the opposite of running.
    bool pendingCancel() const override { return !running; }
    // The error's content is dropped: a test sees a failure only as "<message> failed" in the
    // reports, and the run goes on with the next step.
    void actionFailed(SyncAction *action, const ApiError &) override
    {
        // A false result means the step was not in progress, so this report is a repeat or comes
        // too late. Advancing on it would start a further step while another is still at work.
        if (take(action, u"failed"_s))
            next();
    }
    void actionDone(SyncAction *action) override
    {
        if (take(action, u"done"_s))
            next();
    }
    void reportConflictResolutionAbortedError() override { }
    // Adds no report and leaves the current step marked as in progress. The queue keeps its
    // contents, but next() starts nothing while running is false.
    void abortSync() override { running = false; }
    // Unlike a failure, an abort ends the run: the steps still queued are not started, and run()
    // returns with the abort as its last report.
    void abortSync(SyncAction *action) override
    {
        if (take(action, u"abort"_s))
            running = false;
    }
    void restartSync(SyncAction *action) override
    {
        if (!take(action, u"restart"_s))
            return;
        // The first five restarts refill the queue and the sixth ends the run. That sixth one is
        // still in the reports, because take() has recorded it before the count is checked.
        if (++restarts > MaxRestarts) {
            running = false;
            return;
        }
        // What was left of the queue is thrown away in favour of fullRun. A push run that is
        // restarted therefore becomes a full run, listing included.
        queue = QQueue<SyncAction *>(fullRun);
        next();
    }
    void insertActionsAtTopOfQueue(const QQueue<SyncAction *> &actions) override
    {
        // Prepending from the last to the first keeps the given order: A, B put before a queue of
        // C gives B, C and then A, B, C.
        for (qsizetype i = actions.size() - 1; i >= 0; --i)
            queue.prepend(stand.value(actions.at(i), actions.at(i)));
    }
    void dataFetched(qint64, qint64) override { }
    void dataSent(qint64, qint64) override { }

    // Runs the steps until the run ends; the reports.
    QStringList run(const QList<SyncAction *> &steps)
    {
        // Reports and restarts start afresh with each run. reportedInTransaction is not cleared,
        // so one check at the end of a test covers all its runs.
        reports.clear();
        restarts = 0;
        queue = QQueue<SyncAction *>(steps);
        running = true;
        next();
        // A step that finishes inside start() may have ended the run already, and then this
        // returns at once. After 60 seconds the extra report makes exact comparisons of the
        // reports fail instead of letting the test hang.
        if (!QTest::qWaitFor([this] { return !running; }, 60000))
            reports.append(u"still running"_s);
        return reports;
    }

    static constexpr int MaxRestarts = 5;
    // What a restart runs. init() fills it with the seven steps of a full run; a test with its own
    // steps has to replace it, or a restart would go back to those of init().
    QList<SyncAction *> fullRun;
    // The store's own steps, by the test's stand-ins for them.
    QHash<SyncAction *, SyncAction *> stand;
    QQueue<SyncAction *> queue;
    QStringList reports;
    int restarts = 0;
    bool running = false;
    // Not owned. It is used for the transaction check alone, which is skipped while this is null.
    RemoteDataStore *store = nullptr;
    // A step reported while a transaction was open.
    bool reportedInTransaction = false;

private:
    // Accepts a report from a step that is in progress, records it and returns true. Any other
    // report is ignored and returns false, so a step counts once per start.
    bool take(SyncAction *action, const QString &what)
    {
        if (!action->inProgress())
            return false;
        // The mark is cleared before the caller moves on, since the same step can be started again
        // later in the run, as after a restart.
        action->setInProgress(false);
        // A step should report with its transaction closed, because the next one starts straight
        // from this report and would otherwise work inside it.
        if (store && store->database()->hasActiveTransaction())
            reportedInTransaction = true;
        reports.append(action->message() + u' ' + what);
        return true;
    }
    void next()
    {
        if (!running)
            return;
        // An empty queue is the normal end: clearing running lets the wait in run() return.
        if (queue.isEmpty()) {
            running = false;
            return;
        }
        SyncAction *step = queue.dequeue();
        // The mark has to be set before start(). A step with nothing to do can report from inside
        // start(), and take() would drop that report, leaving the run waiting until its time
        // limit.
        step->setInProgress(true);
        step->start();
    }
};

// Brings UUIDs from the library and from the server to one form so they can be compared: "{AB12}"
// has six characters, so mid(1, 4) leaves "ab12". A UUID without a leading brace is only put in
// lower case.
QString bare(QString uuid)
{
    uuid = uuid.toLower();
    if (uuid.startsWith(u'{'))
        uuid = uuid.mid(1, uuid.size() - 2);
    return uuid;
}

// Makes a document with a title and a UUID that is not yet in any group. An empty uuid stands for
// a freshly created one.
Document::Pointer titled(const QString &title, const QString &uuid = {})
{
    Document::Pointer document
        = Document::create(uuid.isEmpty() ? Quillery::Uuid::createUuid().toString() : uuid);
    document->setFieldValue(Document::TitleField, title);
    return document;
}

// Lists nothing, and refuses the first creates with a UUID clash naming the first document.
class ClashingDocumentsProxy final : public RemoteDocumentsProxy
{
public:
    // An empty account is enough, because the listing and creating calls overridden below answer
    // by themselves without a server.
    ClashingDocumentsProxy()
        : RemoteDocumentsProxy(Account())
    {
    }

    // How many of the coming creates are refused; it counts down with each refusal. A number far
    // above the resend limit, such as 99, means the clash does not end within a test.
    int clashes = 0;
    int creates = 0;

    void getAll() override { finishListing(); }
    void getSince(int) override { finishListing(); }
    void getRevision(const QString &) override { finishListing(); }
    // Refuses the whole batch while clashes are left, though the error names its first document
    // alone. After that it confirms every document of the batch with a new remote id.
    void create(const QList<RemoteDocument> &documents) override
    {
        ++creates;
        if (clashes > 0) {
            --clashes;
            ApiError error(ApiError::UUIDCLASH, u"The UUID is taken."_s);
            error.setUuidList(
                { documents.first().document->fieldValue<QString>(Document::UuidField) });
            // The answer is sent from the event loop, as a network reply would be, so the step has
            // returned from its call before it is told. The error is captured by value because the
            // local one is gone by then.
            QTimer::singleShot(0, this, [this, error] { Q_EMIT createFailed(error); });
            return;
        }
        // The answer is a copy with the ids filled in. The counter runs on over all creates, 7001,
        // 7002 and so on, so no id is given out twice.
        QList<RemoteDocument> answer = documents;
        for (RemoteDocument &document : answer)
            document.remoteId = ++m_lastId;
        QTimer::singleShot(0, this, [this, answer] { Q_EMIT created(answer); });
    }

private:
    // Answers any listing with one empty batch followed by the end signal, in that order. The
    // revision is the same every time, as this server's contents never change for a listing.
    void finishListing()
    {
        QTimer::singleShot(0, this, [this] {
            Q_EMIT gotBatch({});
            Q_EMIT getFinished(u"r1"_s);
        });
    }

    quint64 m_lastId = 7000;
};

// Sets the kind and leaves the other members at their defaults; a slow fault needs its delayMs set
// by the caller.
SyncServiceStandIn::Fault fault(SyncServiceStandIn::FaultKind kind)
{
    SyncServiceStandIn::Fault result;
    result.kind = kind;
    return result;
}

// The steps that send created, modified and removed documents, the lookup and the refetch,
// against the stateful stand-in with the account's real store.
class TestDocumentSendSyncActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void createdDocumentsGoOutInBatches_data();
    void createdDocumentsGoOutInBatches();
    void frozenGroupHoldsNoOtherCreatesBack();
    void interruptedCreateIsNeverDoubled_data();
    void interruptedCreateIsNeverDoubled();
    void documentsStillClashingAfterAListingGetNewUuids_data();
    void documentsStillClashingAfterAListingGetNewUuids();
    void modifiedDocumentsReachTheServer_data();
    void modifiedDocumentsReachTheServer();
    void firstEditAfterAPushedCreateCarriesItsVersion();
    void emptiedIdentifierIsClearedOnTheServer_data();
    void emptiedIdentifierIsClearedOnTheServer();
    void editWhileSendingIsKept_data();
    void editWhileSendingIsKept();
    void unconfirmedUpdateIsNotResentEndlessly();
    void removedWhileBeingCreatedGoesFromTheServer();
    void linkToAFolderNotYetOnTheServerWaits_data();
    void linkToAFolderNotYetOnTheServerWaits();
    void unresolvedConflictIsNotSent_data();
    void unresolvedConflictIsNotSent();
    void removalsReachTheServerAndAreForgotten_data();
    void removalsReachTheServerAndAreForgotten();
    void removalTheLibraryRefusedStaysSynced_data();
    void removalTheLibraryRefusedStaysSynced();
    void lookupAsksForAtMostFiveHundred_data();
    void lookupAsksForAtMostFiveHundred();
    void refetchListsAgainOnlyAfterSending_data();
    void refetchListsAgainOnlyAfterSending();
    void storeRunsCarryEveryChange();

private:
    // Reads the URL of the listening server, so it can be called only after initTestCase() has
    // created m_server.
    Account account() const { return Account(email, passwordHash, m_server->url()); }
    QList<Document::Pointer> addLocal(int count, const QString &prefix);
    QStringList fullRun() { return m_driver->run(m_driver->fullRun); }
    // Sends without listing first. If one of the three steps asks for a restart, the driver goes
    // on with the full list instead.
    QStringList pushRun() { return m_driver->run({ m_create, m_modify, m_remove }); }
    QJsonArray serverDocuments() const
    {
        return m_service->state(email).value(u"documents"_s).toArray();
    }
    // The server's titles by UUID without braces.
    QHash<QString, QString> serverTitles() const;
    // The number of rows in RemoteDocuments, or -1 when the query fails, which no test expects and
    // so shows up as a mismatch.
    int remoteDocumentRows();

    // Serves as HOME for the whole test program, unlike m_dir, which holds the store of a single
    // test.
    QTemporaryDir m_home;
    std::unique_ptr<WebServiceStandIn> m_server;
    std::unique_ptr<SyncServiceStandIn> m_service;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RemoteDataStore> m_store;
    std::unique_ptr<RunDriver> m_driver;
    GetDocumentsDownloadSyncAction *m_download = nullptr;
    GetDocumentsProcessSyncAction *m_process = nullptr;
    FetchUnknownDocumentsSyncAction *m_fetch = nullptr;
    CreateDocumentsSyncAction *m_create = nullptr;
    ModifyDocumentsSyncAction *m_modify = nullptr;
    RemoveDocumentsSyncAction *m_remove = nullptr;
    RefetchDocumentsSyncAction *m_refetch = nullptr;
    // The proxy taken from the store in init(), kept so that storeRunsCarryEveryChange() can give
    // it back to the store's own steps.
    RemoteDocumentsProxy *m_storeProxy = nullptr;
};

} // namespace

void TestDocumentSendSyncActions::initTestCase()
{
    QVERIFY(m_home.isValid());
    // HOME is redirected before any store is made, so that paths derived from it lie in the
    // temporary directory and not in the user's own.
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    registerLibraryTypes();
    // Trust in the loopback authority is set up before the server starts, so the first TLS
    // connection of a store already finds it.
    QVERIFY(LoopbackTls::trustAuthority());
    m_server = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_server->isListening());
}

void TestDocumentSendSyncActions::init()
{
    m_service = std::make_unique<SyncServiceStandIn>(m_server.get());
    m_service->addAccount(email, passwordHash);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store
        = std::make_unique<RemoteDataStore>(m_dir->path(), account(), nullptr, nullptr, nullptr);
    // The spy is attached before control returns to the event loop, where the store announces that
    // it has opened. Its first argument tells whether the opening succeeded.
    QSignalSpy opened(m_store.get(), &LocalDataStore::opened);
    QVERIFY(opened.wait(60000));
    QVERIFY(opened.at(0).at(0).toBool());
    RemoteDocumentsProxy *proxy = m_store->documentsProxy();
    QVERIFY(proxy);
    m_storeProxy = proxy;

    // The store's own steps answer to the same proxy: they stay out of these runs.
    m_store->setDocumentsProxy(nullptr);
    m_driver = std::make_unique<RunDriver>();
    // Lets the driver check on each report that the step has left no transaction open in this
    // store's database.
    m_driver->store = m_store.get();
    RemoteDataStore *store = m_store.get();
    // The download step works on the store's own m_getDocumentsData. The processing step is given
    // the store alone, so the two meet there.
    m_download
        = new GetDocumentsDownloadSyncAction(store, m_driver.get(), &store->m_getDocumentsData);
    m_process = new GetDocumentsProcessSyncAction(store, m_driver.get());
    m_fetch = new FetchUnknownDocumentsSyncAction(store, m_driver.get());
    m_create = new CreateDocumentsSyncAction(store, m_driver.get());
    m_modify = new ModifyDocumentsSyncAction(store, m_driver.get());
    m_remove = new RemoveDocumentsSyncAction(store, m_driver.get());
    m_refetch = new RefetchDocumentsSyncAction(store, m_driver.get());
    // The five steps that make requests get the proxy. The processing step and the refetch step
    // are given none.
    m_download->setDocumentsProxy(proxy);
    m_fetch->setDocumentsProxy(proxy);
    m_create->setDocumentsProxy(proxy);
    m_modify->setDocumentsProxy(proxy);
    m_remove->setDocumentsProxy(proxy);
    // The order of a full run: listing, processing and lookup come before anything is sent, and
    // the refetch comes last because it depends on whether this run sent something.
    m_driver->fullRun = { m_download, m_process, m_fetch, m_create, m_modify, m_remove, m_refetch };
    // The refetch step inserts the store's own download and processing steps, which have no proxy
    // here. The driver runs the test's steps in their place.
    m_driver->stand = { { store->m_getDocumentsDownloadAction, m_download },
        { store->m_getDocumentsProcessAction, m_process } };
    // The batch size is a static setting and not part of one store, so it is set again for each
    // test.
    RemoteDataStoreDocumentFeeder::setBatchSize(250);
}

void TestDocumentSendSyncActions::cleanup()
{
    m_store.reset();
    m_driver.reset();
    m_dir.reset();
    m_server->removeRoutes();
    m_service.reset();
}

// Makes documents titled prefix0, prefix1 and so on, and adds them to the library in one call.
// They are then pending creates until a run sends them; a count of 0 adds an empty list.
QList<Document::Pointer> TestDocumentSendSyncActions::addLocal(int count, const QString &prefix)
{
    QList<Document::Pointer> documents;
    for (int i = 0; i < count; ++i)
        documents.append(titled(prefix + QString::number(i)));
    m_store->libraryGroup()->addDocuments(documents);
    return documents;
}

// Documents with the same UUID fall into one entry, so the size of the result counts distinct
// UUIDs.
QHash<QString, QString> TestDocumentSendSyncActions::serverTitles() const
{
    QHash<QString, QString> titles;
    const QJsonArray documents = serverDocuments();
    for (const QJsonValue &value : documents) {
        const QJsonObject document = value.toObject();
        // The server may write a UUID in another form than the library, so both sides go through
        // bare() before they are compared.
        titles.insert(bare(document.value(u"uuid"_s).toString()),
            document.value(u"fields"_s).toObject().value(u"title"_s).toString());
    }
    return titles;
}

int TestDocumentSendSyncActions::remoteDocumentRows()
{
    SqlQuery query(m_store->database());
    if (!query.exec(u"SELECT count(*) FROM RemoteDocuments"_s) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// The column names have to match the QFETCH names in the test. With 50 documents to a request, 120
// need three; a frozen library needs none whatever the count.
void TestDocumentSendSyncActions::createdDocumentsGoOutInBatches_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<int>("requests");
    QTest::newRow("nothing to send") << 0 << false << 0;
    QTest::newRow("120 as 50, 50, 20") << 120 << false << 3;
    QTest::newRow("frozen library") << 3 << true << 0;
}

void TestDocumentSendSyncActions::createdDocumentsGoOutInBatches()
{
    QFETCH(int, count);
    QFETCH(bool, frozen);
    QFETCH(int, requests);
    const QList<Document::Pointer> local = addLocal(count, u"new "_s);
    // The library is frozen after the documents were added, so they are already pending when the
    // step finds their group frozen.
    m_store->libraryGroup()->setFrozen(frozen);

    QCOMPARE(m_driver->run({ m_create }), QStringList { u"CreateDocuments done"_s });
    QCOMPARE(m_service->callCount(u"documents/create"_s), requests);
    // The flag follows the count and not the number of requests: the frozen row expects it set
    // too, although nothing goes out there.
    QCOMPARE(m_store->m_dataTransferred, count > 0);
    QVERIFY(!m_driver->reportedInTransaction);
    // Documents held back are not a failure: the step reports done and they stay pending for a
    // later run.
    if (frozen) {
        QCOMPARE(m_store->m_createdDocuments.size(), count);
        return;
    }
    QVERIFY(m_store->m_createdDocuments.isEmpty());
    QVERIFY(m_store->m_documentsToCreate.isEmpty());
    const QHash<QString, QString> titles = serverTitles();
    QCOMPARE(titles.size(), count);
    for (const Document::Pointer &document : local) {
        // A remote id of 0 means the server does not know the document, so this shows that the
        // answer to the create was stored.
        QVERIFY(m_store->remoteIdFromDocument(document) != 0);
        QCOMPARE(titles.value(bare(document->fieldValue<QString>(Document::UuidField))),
            document->fieldValue<QString>(Document::TitleField));
    }
}

// Mixes two documents of a frozen group with 101 free ones. The free ones need three requests of
// 50, 50 and 1, so a step that gave up after meeting held-back documents would leave some of them
// unsent.
void TestDocumentSendSyncActions::frozenGroupHoldsNoOtherCreatesBack()
{
    auto *lab = new SharedGroup(u"Lab"_s, m_store->libraryGroup(), nullptr, nullptr);
    QVERIFY(m_store->addGroup(lab));
    lab->setFrozen(true);
    // Which documents a batch passes over follows the order of the pending set: several rounds
    // meet the orders in which the held-back ones are passed over batch after batch.
    int created = 0;
    for (int round = 0; round < 8; ++round) {
        QList<Document::Pointer> held { titled(u"held a"_s), titled(u"held b"_s) };
        lab->addDocuments(held);
        const QList<Document::Pointer> local = addLocal(101, u"new "_s + QString::number(round));

        QCOMPARE(m_driver->run({ m_create }), QStringList { u"CreateDocuments done"_s });
        created += int(local.size());
        // The server keeps the documents of earlier rounds, so the expected number grows by 101 a
        // round: 101, 202, 303 and on to 808.
        QCOMPARE(serverTitles().size(), created);
        for (const Document::Pointer &document : local)
            QVERIFY(m_store->remoteIdFromDocument(document) != 0);
        for (const Document::Pointer &document : held)
            QCOMPARE(m_store->remoteIdFromDocument(document), 0);
        // Taking the held documents out again gives every round the same start, with two held ones
        // instead of a growing number.
        lab->removeDocuments(held);
    }
}

// Covers creates the server carried out without the library learning of it, and one it refused
// outright. pushFirst tells whether the run that meets the fault lists first. The enum travels as
// an int and is cast back in the test.
void TestDocumentSendSyncActions::interruptedCreateIsNeverDoubled_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("pushFirst");
    QTest::newRow("applied, reply dropped, full run")
        << int(SyncServiceStandIn::FaultKind::ApplyThenDrop) << false;
    QTest::newRow("applied, reply dropped, push run")
        << int(SyncServiceStandIn::FaultKind::ApplyThenDrop) << true;
    QTest::newRow("applied, body cut, push run")
        << int(SyncServiceStandIn::FaultKind::CutBody) << true;
    QTest::newRow("503, push run") << int(SyncServiceStandIn::FaultKind::Status) << true;
}

void TestDocumentSendSyncActions::interruptedCreateIsNeverDoubled()
{
    QFETCH(int, kind);
    QFETCH(bool, pushFirst);
    // The library knows the server: a listing has been made.
    QCOMPARE(fullRun().size(), m_driver->fullRun.size());
    // Sixty documents take more than one request of 50, and the fault hits one request, so part of
    // the creation is lost and part is not.
    const QList<Document::Pointer> local = addLocal(60, u"new "_s);

    m_service->failNext(u"documents/create"_s, 1, fault(SyncServiceStandIn::FaultKind(kind)));
    const QStringList first = pushFirst ? pushRun() : fullRun();
    QVERIFY2(first.contains(u"CreateDocuments failed"_s), qPrintable(first.join(u", "_s)));

    // The next push finds the lost creation clashing; the restarted run links it instead.
    const QStringList second = pushRun();
    // A clash is answered by a restart and not by a failure, so the report of a failed step must
    // not appear here even though the first batch may be on the server already.
    QVERIFY2(!second.contains(u"CreateDocuments failed"_s), qPrintable(second.join(u", "_s)));
    const QStringList third = fullRun();
    QVERIFY2(!third.contains(u"restart"_s), qPrintable(third.join(u", "_s)));

    const QHash<QString, QString> titles = serverTitles();
    QCOMPARE(titles.size(), local.size());
    for (const Document::Pointer &document : local) {
        QVERIFY(m_store->remoteIdFromDocument(document) != 0);
        QVERIFY(titles.contains(bare(document->fieldValue<QString>(Document::UuidField))));
    }
    // Checks the library as well as the server: a lost creation that was listed as a stranger
    // would have been added as a second copy, giving more than 60.
    QCOMPARE(m_store->libraryGroup()->documents().size(), local.size());
    QVERIFY(m_store->m_createdDocuments.isEmpty());
    QVERIFY(!m_driver->reportedInTransaction);
}

// The three documents fit one request. With one clash the first create is refused, the listing
// follows and the second passes: two requests. With two clashes the second is refused as well, one
// UUID is renewed and the third passes. Clashing for good takes those first two requests and then
// one for each allowed resend.
void TestDocumentSendSyncActions::documentsStillClashingAfterAListingGetNewUuids_data()
{
    QTest::addColumn<int>("clashes");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("renewed");
    QTest::addColumn<QString>("result");
    QTest::newRow("resolved by the listing") << 1 << 2 << 0 << u"CreateDocuments done"_s;
    QTest::newRow("still clashing after the listing") << 2 << 3 << 1 << u"CreateDocuments done"_s;
    QTest::newRow("clashing for good")
        << 99 << 2 + CreateDocumentsSyncAction::MaxClashResends
        << CreateDocumentsSyncAction::MaxClashResends << u"CreateDocuments failed"_s;
}

void TestDocumentSendSyncActions::documentsStillClashingAfterAListingGetNewUuids()
{
    QFETCH(int, clashes);
    QFETCH(int, requests);
    QFETCH(int, renewed);
    QFETCH(QString, result);
    ClashingDocumentsProxy proxy;
    proxy.clashes = clashes;
    RemoteDataStore *store = m_store.get();
    // The test makes its own steps because those of init() already answer to the store's proxy.
    auto *download
        = new GetDocumentsDownloadSyncAction(store, m_driver.get(), &store->m_getDocumentsData);
    auto *process = new GetDocumentsProcessSyncAction(store, m_driver.get());
    auto *fetch = new FetchUnknownDocumentsSyncAction(store, m_driver.get());
    auto *create = new CreateDocumentsSyncAction(store, m_driver.get());
    download->setDocumentsProxy(&proxy);
    fetch->setDocumentsProxy(&proxy);
    create->setDocumentsProxy(&proxy);
    m_driver->fullRun = { download, process, fetch, create };

    const QList<Document::Pointer> local = addLocal(3, u"new "_s);
    QStringList uuids;
    for (const Document::Pointer &document : local)
        uuids.append(document->fieldValue<QString>(Document::UuidField));

    // Starts with the create step alone, so any listing in this run can come only from the
    // restart.
    const QStringList reports = m_driver->run({ create });
    // The first clash always lists again before any UUID changes.
    QCOMPARE(reports.first(), u"CreateDocuments restart"_s);
    // A clash after the restart is settled by renewing a UUID, not by listing once more, hence
    // exactly one restart even when the clash does not end.
    QCOMPARE(reports.count(u"CreateDocuments restart"_s), 1);
    QCOMPARE(reports.last(), result);
    QCOMPARE(proxy.creates, requests);
    // Counts documents and not renewals: a document renewed several times differs from its first
    // UUID once, which is why the expected value is capped at 1.
    int changed = 0;
    for (qsizetype i = 0; i < local.size(); ++i) {
        if (local.at(i)->fieldValue<QString>(Document::UuidField) != uuids.at(i))
            ++changed;
    }
    // Only the document the server named gets a new UUID, once per clash.
    QCOMPARE(changed, qMin(renewed, 1));
    // After the final failure the documents stay pending, so a later run can try again.
    QCOMPARE(m_store->m_createdDocuments.isEmpty(), result.endsWith(u"done"_s));
    QVERIFY(!m_driver->reportedInTransaction);
}

// An empty serverChange is a plain update. With "version" the server's copy moves ahead of the
// library, and with "drop" the server applies an update whose answer is lost; both leave the
// library with an old version, hence one restart.
void TestDocumentSendSyncActions::modifiedDocumentsReachTheServer_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("serverChange");
    QTest::addColumn<int>("restarts");
    QTest::newRow("70 as 50 and 20") << 70 << QString() << 0;
    QTest::newRow("out of date on the server") << 3 << u"version"_s << 1;
    QTest::newRow("applied, reply dropped") << 3 << u"drop"_s << 1;
}

void TestDocumentSendSyncActions::modifiedDocumentsReachTheServer()
{
    QFETCH(int, count);
    QFETCH(QString, serverChange);
    QFETCH(int, restarts);
    const QList<Document::Pointer> local = addLocal(count, u"t"_s);
    QCOMPARE(fullRun().size(), m_driver->fullRun.size() + 2); // the refetch lists once more
    QVERIFY(m_store->m_createdDocuments.isEmpty());

    for (const Document::Pointer &document : local)
        document->setFieldValue(Document::TitleField,
            document->fieldValue<QString>(Document::TitleField) + u" edited"_s);
    QCOMPARE(m_store->m_modifiedDocuments.size(), count);
    // The calls made so far are subtracted later, so the count covers the updates of the edit
    // alone.
    const int updatesBefore = m_service->callCount(u"documents/update"_s);

    if (serverChange == u"version"_s) {
        QVERIFY(
            m_service->bumpDocumentVersion(email, m_store->remoteIdFromDocument(local.first())));
    } else if (serverChange == u"drop"_s) {
        m_service->failNext(
            u"documents/update"_s, 1, fault(SyncServiceStandIn::FaultKind::ApplyThenDrop));
        // A failed update leaves all its documents pending, as the library cannot tell whether the
        // server applied it.
        QVERIFY(pushRun().contains(u"ModifyDocuments failed"_s));
        QCOMPARE(m_store->m_modifiedDocuments.size(), count);
    }

    // A push run has no listing of its own: an out-of-date refusal restarts it as a full run.
    const QStringList reports = pushRun();
    QCOMPARE(int(reports.count(u"ModifyDocuments restart"_s)), restarts);
    QVERIFY2(reports.contains(u"ModifyDocuments done"_s), qPrintable(reports.join(u", "_s)));
    // Seventy documents go out as 50 and 20, so two requests. The other rows send again after a
    // refusal and their number is not checked.
    if (serverChange.isEmpty())
        QCOMPARE(m_service->callCount(u"documents/update"_s) - updatesBefore, 2);
    QVERIFY(m_store->m_modifiedDocuments.isEmpty());
    QVERIFY(!m_driver->reportedInTransaction);

    const QHash<QString, QString> titles = serverTitles();
    QCOMPARE(titles.size(), count);
    for (const Document::Pointer &document : local) {
        QCOMPARE(titles.value(bare(document->fieldValue<QString>(Document::UuidField))),
            document->fieldValue<QString>(Document::TitleField));
        QVERIFY(document->fieldValue<QString>(Document::TitleField).endsWith(u" edited"_s));
    }
    // In the dropped-reply row the server already holds the same edit. Listing it again must merge
    // quietly and not count as a conflict with the local change.
    QCOMPARE(m_store->m_mergeDataMapper->countDocumentsWithConflicts(), 0);
}

void TestDocumentSendSyncActions::firstEditAfterAPushedCreateCarriesItsVersion()
{
    // A push run lists nothing after its creates: only the create's answer names the version.
    const QList<Document::Pointer> local = addLocal(1, u"t"_s);
    QVERIFY(pushRun().contains(u"CreateDocuments done"_s));
    const Document::Pointer document = local.first();
    QVERIFY(m_store->remoteIdFromDocument(document) != 0);
    // The version is stored from the create's answer. Without it the first edit would go out with
    // no valid version and force a restart.
    QCOMPARE(m_store->m_mergeDataMapper->fetchVersion(document->id()), u"1"_s);

    document->setFieldValue(Document::TitleField, u"edited"_s);
    // Forgets the requests of the first push, so that the search below sees only those of the
    // second.
    m_server->clearRequests();
    const QStringList reports = pushRun();
    QVERIFY2(!reports.contains(u"ModifyDocuments restart"_s), qPrintable(reports.join(u", "_s)));
    // Holds the body of the last update request. It stays empty if none was made, and the check
    // for the version then fails.
    QByteArray sent;
    const QList<RecordedRequest> requests = m_server->requests();
    for (const RecordedRequest &request : requests) {
        if (request.path.contains(u"documents/update"_s))
            sent = request.body;
    }
    QVERIFY2(sent.contains("<m:version>1</m:version>"), sent.constData());
    QCOMPARE(serverTitles().value(bare(document->fieldValue<QString>(Document::UuidField))),
        u"edited"_s);
    // The update's answer moves the stored version on from 1 to 2, so a following edit would carry
    // 2.
    QCOMPARE(m_store->m_mergeDataMapper->fetchVersion(document->id()), u"2"_s);
}

// The field travels as an int and is cast back to Document::Field in the test. In each row the
// document also has an ISSN, which must outlive the emptied identifier.
void TestDocumentSendSyncActions::emptiedIdentifierIsClearedOnTheServer_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    // Another field changed on the server first: the update is refused, merged and sent again.
    QTest::addColumn<bool>("serverEdit");
    QTest::newRow("DOI") << int(Document::DoiField) << u"10.1000/xyz123"_s << false;
    QTest::newRow("arXiv id") << int(Document::ArxivIdField) << u"1234.5678"_s << false;
    QTest::newRow("PubMed id") << int(Document::PmidField) << u"12345"_s << false;
    QTest::newRow("ISBN") << int(Document::IsbnField) << u"9780262033848"_s << false;
    QTest::newRow("DOI, changed on the server")
        << int(Document::DoiField) << u"10.1000/xyz123"_s << true;
}

void TestDocumentSendSyncActions::emptiedIdentifierIsClearedOnTheServer()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(bool, serverEdit);
    const auto identifier = Document::Field(field);
    const Document::Pointer document = addLocal(1, u"t"_s).first();
    document->setFieldValue(identifier, value);
    // A second identifier keeps the server's list from becoming empty. It shows that the update
    // clears one entry and leaves the others alone. The condition avoids using the tested field
    // itself.
    document->setFieldValue(
        identifier == Document::IssnField ? Document::DoiField : Document::IssnField,
        u"1234-5678"_s);
    fullRun();
    // Reads the identifiers from the server anew at every call. Taking the first document is
    // enough, since the test creates just one.
    const auto serverIdentifiers = [this] {
        return serverDocuments()
            .first()
            .toObject()
            .value(u"fields"_s)
            .toObject()
            .value(u"urns"_s)
            .toString();
    };
    // The value has to be on the server first, or its absence after the update would prove
    // nothing.
    QVERIFY(serverIdentifiers().contains(value));

    // Changing another field moves the server's version on, so the update that empties the
    // identifier is refused at first and has to survive the merge.
    if (serverEdit) {
        QVERIFY(m_service->editDocument(email, m_store->remoteIdFromDocument(document),
            { { u"PublisherField"_s, u"Web press"_s } }));
    }
    document->setFieldValue(identifier, QString());
    QVERIFY(pushRun().contains(u"ModifyDocuments done"_s));
    QVERIFY2(!serverIdentifiers().contains(value), qPrintable(serverIdentifiers()));
    QVERIFY(serverIdentifiers().contains(u"1234-5678"_s));

    // The next listing leaves it empty.
    fullRun();
    // Had the server kept the value, this listing would bring it back into the library.
    QVERIFY(document->fieldValue<QString>(identifier).isEmpty());
    QCOMPARE(document->fieldValue<QString>(Document::IssnField), u"1234-5678"_s);
    QVERIFY(m_store->m_modifiedDocuments.isEmpty());
}

void TestDocumentSendSyncActions::editWhileSendingIsKept_data()
{
    QTest::addColumn<QString>("route");
    // Before the edit goes out, another client changes another field (a full run lists it)
    // and, for an update, the step's sending of the edit is refused.
    QTest::addColumn<bool>("serverEdit");
    QTest::newRow("edited while being created") << u"documents/create"_s << false;
    QTest::newRow("edited while being updated") << u"documents/update"_s << false;
    QTest::newRow("edited while being created, changed on the server")
        << u"documents/create"_s << true;
    QTest::newRow("edited while being updated, changed on the server")
        << u"documents/update"_s << true;
}

void TestDocumentSendSyncActions::editWhileSendingIsKept()
{
    QFETCH(QString, route);
    QFETCH(bool, serverEdit);
    const bool create = route == u"documents/create"_s;
    const QList<Document::Pointer> local = addLocal(2, u"t"_s);
    const Document::Pointer edited = local.first();
    // An update needs a document the server already has, so it is created in a full run and then
    // given the title "sent", which is what the slow request carries.
    if (!create) {
        fullRun();
        edited->setFieldValue(Document::TitleField, u"sent"_s);
    }
    // The answer is held for 300 ms, which leaves time for the edit to land between the request
    // and its answer.
    SyncServiceStandIn::Fault slow = fault(SyncServiceStandIn::FaultKind::Slow);
    slow.delayMs = 300;
    m_service->failNext(route, 1, slow);
    // This fault waits behind the slow one. The first update is answered late but succeeds; the
    // step then sends the newer title, and that request is refused. The edit is therefore still
    // pending when the server's copy changes.
    if (serverEdit && !create)
        m_service->failNext(route, 1, fault(SyncServiceStandIn::FaultKind::Status));
    // The edit lands after the request went out and before its answer arrives.
    QTimer::singleShot(
        0, this, [edited] { edited->setFieldValue(Document::TitleField, u"edited meanwhile"_s); });
    SyncAction *step = create ? static_cast<SyncAction *>(m_create) : m_modify;
    const QStringList reports = m_driver->run({ step });
    // The refused second update makes the step fail in that one row. In the other three it ends
    // with done.
    QVERIFY2(reports.last().endsWith(serverEdit && !create ? u"failed"_s : u"done"_s),
        qPrintable(reports.join(u", "_s)));
    // The late answer confirms the title that was sent, and it must not put that older title back
    // over the newer one.
    QCOMPARE(edited->fieldValue<QString>(Document::TitleField), u"edited meanwhile"_s);

    // A change on the server is only seen by a run that lists, so this branch needs a full run to
    // merge the publisher with the local title. Without such a change a push run is enough.
    if (serverEdit) {
        QVERIFY(m_service->editDocument(email, m_store->remoteIdFromDocument(edited),
            { { u"PublisherField"_s, u"Web press"_s } }));
        fullRun();
        QCOMPARE(edited->fieldValue<QString>(Document::PublisherField), u"Web press"_s);
    } else {
        pushRun();
    }
    QCOMPARE(edited->fieldValue<QString>(Document::TitleField), u"edited meanwhile"_s);
    QCOMPARE(serverTitles().value(bare(edited->fieldValue<QString>(Document::UuidField))),
        u"edited meanwhile"_s);
    QVERIFY(m_store->m_modifiedDocuments.isEmpty());
    QVERIFY(m_store->m_createdDocuments.isEmpty());
    QCOMPARE(m_store->m_mergeDataMapper->countDocumentsWithConflicts(), 0);
}

void TestDocumentSendSyncActions::removedWhileBeingCreatedGoesFromTheServer()
{
    const QList<Document::Pointer> local = addLocal(2, u"t"_s);
    // The UUID is read now because the document leaves the library during the run and is looked up
    // by it afterwards.
    const QString uuid = local.first()->fieldValue<QString>(Document::UuidField);
    SyncServiceStandIn::Fault slow = fault(SyncServiceStandIn::FaultKind::Slow);
    // The removal comes at 100 ms and the answer after 300 ms, so the document is gone locally
    // before its remote id is known.
    slow.delayMs = 300;
    m_service->failNext(u"documents/create"_s, 1, slow);
    // The removal lands after the request went out and before its answer arrives.
    QTimer::singleShot(100, this,
        [this, removed = local.first()] { m_store->libraryGroup()->removeDocuments({ removed }); });
    QCOMPARE(m_driver->run({ m_create }), QStringList { u"CreateDocuments done"_s });

    // The server created both documents. This run has to send the removal that could not go out
    // while the create was unanswered.
    fullRun();
    QCOMPARE(serverTitles().keys(),
        QStringList { bare(local.last()->fieldValue<QString>(Document::UuidField)) });
    QVERIFY(!m_store->documentFromUuid(uuid));
    QVERIFY(m_store->m_removedDocuments.isEmpty());
    // The remaining row belongs to the document that was kept; the removed one must leave no
    // bookkeeping behind.
    QCOMPARE(remoteDocumentRows(), 1);
}

void TestDocumentSendSyncActions::linkToAFolderNotYetOnTheServerWaits_data()
{
    QTest::addColumn<bool>("create");
    QTest::newRow("new document") << true;
    QTest::newRow("document on the server") << false;
}

void TestDocumentSendSyncActions::linkToAFolderNotYetOnTheServerWaits()
{
    QFETCH(bool, create);
    // A folder made here whose creation has not reached the server (no group steps run here,
    // as when the group update failed or the folder came while it was under way).
    auto *folder = new Folder(u"Unsent"_s, nullptr, m_store->libraryGroup(), m_store.get());
    m_store->libraryGroup()->addFolder(folder);
    const Document::Pointer document = addLocal(1, u"t"_s).first();
    if (!create)
        fullRun();
    // For a new document the link exists before its first send; in the other row the document is
    // on the server already and the link is a later change.
    document->addToFolder(folder);
    fullRun();
    // The missing folder holds back the link and not the document itself, which gets its remote id
    // as usual.
    QVERIFY(m_store->remoteIdFromDocument(document) != 0);

    // The link has not gone out: a listing of a server change keeps it, and the document
    // waits to send it.
    QVERIFY(m_service->editDocument(email, m_store->remoteIdFromDocument(document),
        { { u"PublisherField"_s, u"Web press"_s } }));
    fullRun();
    QCOMPARE(document->fieldValue<QString>(Document::PublisherField), u"Web press"_s);
    QCOMPARE(document->folders(), QList<Folder *> { folder });
    // Staying in the modified set is what makes a later run send the link once the folder has a
    // remote id.
    QVERIFY(m_store->m_modifiedDocuments.contains(document->id()));
}

void TestDocumentSendSyncActions::unconfirmedUpdateIsNotResentEndlessly()
{
    const QList<Document::Pointer> local = addLocal(3, u"t"_s);
    fullRun();
    for (const Document::Pointer &document : local)
        document->setFieldValue(Document::TitleField, u"edited"_s);
    // Removed on the server meanwhile: the update leaves it out of its answer.
    QVERIFY(m_service->removeDocument(email, m_store->remoteIdFromDocument(local.first())));
    const int updatesBefore = m_service->callCount(u"documents/update"_s);

    QCOMPARE(pushRun(),
        (QStringList {
            u"CreateDocuments done"_s, u"ModifyDocuments done"_s, u"RemoveDocuments done"_s }));
    // The first update carries all three documents and two are confirmed. The third is sent again
    // alone until it has gone out as often as the limit allows; without that limit the step would
    // keep finding it pending.
    QCOMPARE(m_service->callCount(u"documents/update"_s) - updatesBefore,
        ModifyDocumentsSyncAction::MaxSendsPerDocument);
    // The unconfirmed document remains pending although the step reported done, so its edit is not
    // lost.
    QCOMPARE(m_store->m_modifiedDocuments.size(), 1);

    // The next full run finds the removal and sends the edited document again as new.
    fullRun();
    const QHash<QString, QString> titles = serverTitles();
    QCOMPARE(titles.size(), 3);
    QCOMPARE(titles.values(), QStringList(3, u"edited"_s));
    QVERIFY(m_store->m_modifiedDocuments.isEmpty());
    QVERIFY(m_store->m_createdDocuments.isEmpty());
}

// Both rows end in the same state, a conflict that is still open when the modify step runs, but
// they reach it by different ways.
void TestDocumentSendSyncActions::unresolvedConflictIsNotSent_data()
{
    QTest::addColumn<bool>("sentBeforeListing");
    // The conflict was offered and left unresolved; a run that sends only follows.
    QTest::newRow("left unresolved, then a push run") << false;
    // A run restarted after its creates went out offers no conflict resolution.
    QTest::newRow("run that sent before its listing") << true;
}

void TestDocumentSendSyncActions::unresolvedConflictIsNotSent()
{
    QFETCH(bool, sentBeforeListing);
    const Document::Pointer document = addLocal(1, u"t"_s).first();
    fullRun();
    const QString uuid = bare(document->fieldValue<QString>(Document::UuidField));
    // Both sides change the title from the same common value, so the merge cannot choose between
    // them and records a conflict.
    document->setFieldValue(Document::TitleField, u"local"_s);
    QVERIFY(m_service->editDocument(email, m_store->remoteIdFromDocument(document),
        { { u"TitleField"_s, u"server"_s } }));

    // As the queue starts a run; a restart keeps what the run sent.
    m_store->m_dataTransferred = sentBeforeListing;
    QStringList reports;
    // With data already sent, processing stores the conflict and reports done, and the same run
    // goes on to the modify step. Otherwise processing aborts the run before that step, and a push
    // run has to follow to reach it.
    if (sentBeforeListing) {
        reports = fullRun();
        QVERIFY2(
            reports.contains(u"GetDocumentsProcess done"_s), qPrintable(reports.join(u", "_s)));
    } else {
        // Nobody answers the request for resolution: the conflict stays and the run stops.
        reports = fullRun();
        QVERIFY2(
            reports.contains(u"GetDocumentsProcess abort"_s), qPrintable(reports.join(u", "_s)));
        reports = pushRun();
    }
    // The step passes over the conflicting document and still reports done; it neither fails nor
    // asks for a restart.
    QVERIFY2(reports.contains(u"ModifyDocuments done"_s), qPrintable(reports.join(u", "_s)));
    QCOMPARE(serverTitles().value(uuid), u"server"_s);
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"local"_s);
    QCOMPARE(m_store->m_mergeDataMapper->countDocumentsWithConflicts(), 1);
    // The edit stays pending while the conflict is open, which is what lets it go out after the
    // values are cleared below.
    QVERIFY(m_store->m_modifiedDocuments.contains(document->id()));

    // Once resolved, the kept version goes out.
    m_store->m_mergeDataMapper->clearConflictValues(document->id());
    pushRun();
    QCOMPARE(serverTitles().value(uuid), u"local"_s);
    QVERIFY(m_store->m_modifiedDocuments.isEmpty());
}

void TestDocumentSendSyncActions::removalsReachTheServerAndAreForgotten_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("dropReply");
    QTest::addColumn<bool>("frozen"); // the library is frozen at first, its removals held back
    QTest::addColumn<int>("requests");
    QTest::newRow("120 as 50, 50, 20") << 120 << false << false << 3;
    // Sent again, the removals are no longer there to confirm: they go out as often as a step
    // sends one.
    QTest::newRow("applied, reply dropped")
        << 3 << true << false << 1 + RemoveDocumentsSyncAction::MaxSendsPerRemoval;
    QTest::newRow("held while frozen, more than a batch") << 60 << false << true << 2;
}

void TestDocumentSendSyncActions::removalsReachTheServerAndAreForgotten()
{
    QFETCH(int, count);
    QFETCH(bool, dropReply);
    QFETCH(bool, frozen);
    QFETCH(int, requests);
    const QList<Document::Pointer> local = addLocal(count, u"t"_s);
    // One document stays throughout, so the checks at the end can tell the intended removals from
    // an emptied library.
    const Document::Pointer kept = titled(u"kept"_s);
    m_store->libraryGroup()->addDocuments({ kept });
    fullRun();
    QCOMPARE(serverDocuments().size(), count + 1);

    m_store->removeDocuments(local);
    QCOMPARE(m_store->m_documentsToRemove.size(), count);
    // While the group is frozen the step reports done without a request, and both the pending set
    // and the server keep every document. After the thaw the 60 removals go out as 50 and 10.
    if (frozen) {
        m_store->libraryGroup()->setFrozen(true);
        QCOMPARE(pushRun(),
            (QStringList {
                u"CreateDocuments done"_s, u"ModifyDocuments done"_s, u"RemoveDocuments done"_s }));
        QCOMPARE(m_service->callCount(u"documents/unlink"_s), 0);
        QCOMPARE(m_store->m_documentsToRemove.size(), count);
        QCOMPARE(serverDocuments().size(), count + 1);
        m_store->libraryGroup()->setFrozen(false);
    }
    if (dropReply) {
        m_service->failNext(
            u"documents/unlink"_s, 1, fault(SyncServiceStandIn::FaultKind::ApplyThenDrop));
        QVERIFY(pushRun().contains(u"RemoveDocuments failed"_s));
        // The server has carried out the removals, but the library has no answer and must keep
        // them pending.
        QCOMPARE(m_store->m_documentsToRemove.size(), count);
    }
    const QStringList reports = fullRun();
    QVERIFY2(reports.contains(u"RemoveDocuments done"_s), qPrintable(reports.join(u", "_s)));
    QCOMPARE(m_service->callCount(u"documents/unlink"_s), requests);
    QVERIFY(m_store->m_documentsToRemove.isEmpty());
    QCOMPARE(remoteDocumentRows(), 1);
    QCOMPARE(serverTitles().keys(), { bare(kept->fieldValue<QString>(Document::UuidField)) });
    QCOMPARE(m_store->libraryGroup()->documents().size(), 1);
    QVERIFY(!m_driver->reportedInTransaction);
    fullRun();
    // Another full run makes no further request, so the removals are really forgotten, even those
    // the server did not confirm.
    QCOMPARE(m_service->callCount(u"documents/unlink"_s), requests);
}

void TestDocumentSendSyncActions::removalTheLibraryRefusedStaysSynced_data()
{
    QTest::addColumn<bool>("commitRefused"); // else the deletion of the refused one alone
    QTest::newRow("commit refused") << true;
    QTest::newRow("one deletion refused") << false;
}

// Documents the library did not let go stay what they were for the synchronisation: their
// removal is never sent, and an edit made before it still is.
void TestDocumentSendSyncActions::removalTheLibraryRefusedStaysSynced()
{
    QFETCH(bool, commitRefused);
    const Document::Pointer refused = titled(u"refused"_s);
    // The tag gives the document a row in DocumentTags. The second trigger below fires on the
    // deletion of that row and would have nothing to refuse without it.
    refused->setTags({ u"kept"_s });
    const Document::Pointer other = titled(u"other"_s);
    m_store->libraryGroup()->addDocuments({ refused, other });
    fullRun();
    QCOMPARE(serverDocuments().size(), 2);
    refused->setFieldValue(Document::TitleField, u"refused, edited"_s);
    // Read before the removal, since the trigger and the checks afterwards need the id the
    // document had while it was in the library.
    const int refusedId = m_store->localIdFromDocument(refused);

    SqliteQuery query(m_store->database());
    if (commitRefused) {
        // The commit fails, as on a full disk.
        QVERIFY(query.exec(u"CREATE TEMP TABLE CommitParent (id INTEGER PRIMARY KEY)"_s));
        // The reference is checked at commit and not at the insert. CommitParent stays empty, so
        // inserting 1 is accepted and the commit is what fails, after the deletions themselves
        // have succeeded.
        QVERIFY(query.exec(u"CREATE TEMP TABLE CommitGuard (parent INTEGER REFERENCES "
                           "CommitParent(id) DEFERRABLE INITIALLY DEFERRED)"_s));
        QVERIFY(query.exec(u"CREATE TEMP TRIGGER refuse AFTER DELETE ON Documents "
                           "BEGIN INSERT INTO CommitGuard VALUES (1); END"_s));
    } else {
        // RAISE(ABORT) undoes the one statement and leaves the transaction open. The deletion of
        // the other document can therefore still be committed, and no failed commit is counted.
        QVERIFY(query.exec(
            u"CREATE TEMP TRIGGER refuse BEFORE DELETE ON DocumentTags "
            "WHEN old.documentId = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s.arg(refusedId)));
    }
    m_store->removeDocuments({ refused, other });
    // The trigger goes before the push run, so that what follows is not refused as well.
    QVERIFY(query.exec(u"DROP TRIGGER refuse"_s));
    QCOMPARE(m_store->failedCommits(), commitRefused ? 1 : 0);

    QCOMPARE(m_store->localIdFromDocument(refused), refusedId);
    QVERIFY(m_store->remoteIdFromDocument(refused) != 0);
    QVERIFY(m_store->m_modifiedDocuments.contains(refusedId));
    // A refused commit rolls back both deletions, so no removal is pending. When one deletion is
    // refused, the other document is gone and its removal waits to be sent.
    QCOMPARE(m_store->m_documentsToRemove.size(), commitRefused ? 0 : 1);
    SqlQuery row(m_store->database());
    QVERIFY(row.exec(u"SELECT status FROM RemoteDocuments WHERE documentId = %1"_s.arg(refusedId)));
    QVERIFY(row.next());
    // The status in the table has to agree with the modified set in memory: the edit made before
    // the removal is still to be sent.
    QCOMPARE(row.value(0).toString(), u"ObjectModified"_s);

    QCOMPARE(pushRun(),
        (QStringList {
            u"CreateDocuments done"_s, u"ModifyDocuments done"_s, u"RemoveDocuments done"_s }));
    QHash<QString, QString> expected { { bare(refused->fieldValue<QString>(Document::UuidField)),
        u"refused, edited"_s } };
    // After a refused commit the other document is still in the library and so must still be on
    // the server, with its title unchanged.
    if (commitRefused)
        expected.insert(bare(other->fieldValue<QString>(Document::UuidField)), u"other"_s);
    QCOMPARE(serverTitles(), expected);
}

// Known and missing ids share the requests: 1001 ids make 500, 500 and 1, while two known and
// three missing ones fit into one.
void TestDocumentSendSyncActions::lookupAsksForAtMostFiveHundred_data()
{
    QTest::addColumn<int>("onServer");
    QTest::addColumn<int>("missing");
    QTest::addColumn<int>("requests");
    QTest::newRow("nothing unknown") << 0 << 0 << 0;
    QTest::newRow("1001 as 500, 500, 1") << 1001 << 0 << 3;
    // Ids the server answers nothing for are asked once, not again and again.
    QTest::newRow("three the server lacks") << 2 << 3 << 1;
}

void TestDocumentSendSyncActions::lookupAsksForAtMostFiveHundred()
{
    QFETCH(int, onServer);
    QFETCH(int, missing);
    QFETCH(int, requests);
    QSet<quint64> ids;
    for (int i = 0; i < onServer; ++i) {
        ids.insert(m_service->addDocument(
            email, { { u"fields"_s, QJsonObject { { u"TitleField"_s, u"s%1"_s.arg(i) } } } }));
    }
    for (int i = 0; i < missing; ++i)
        ids.insert(900000 + quint64(i));
    // Half of them come as out-of-date ids, the rest as unknown ones.
    for (quint64 id : std::as_const(ids)) {
        if (id % 2)
            m_store->m_outOfDateRemoteIds.insert(id);
        else
            m_store->m_unknownRemoteIds.insert(id);
    }

    // The fetch step runs without a listing before it, so the ids placed in the two sets are all
    // it has to ask for.
    QCOMPARE(m_driver->run({ m_fetch }), QStringList { u"FetchUnknownDocuments done"_s });
    QCOMPARE(m_service->callCount(u"documents/lookup"_s), requests);
    QCOMPARE(m_store->libraryGroup()->documents().size(), onServer);
    // Ids without an answer end in the unknown set wherever they came from. Of 900000, 900001 and
    // 900002 the odd one was put in as out of date, yet three are unknown afterwards and the
    // out-of-date set is empty.
    QCOMPARE(m_store->m_unknownRemoteIds.size(), missing);
    QVERIFY(m_store->m_outOfDateRemoteIds.isEmpty());
    QVERIFY(!m_driver->reportedInTransaction);
}

void TestDocumentSendSyncActions::refetchListsAgainOnlyAfterSending_data()
{
    QTest::addColumn<bool>("sent");
    QTest::newRow("nothing sent") << false;
    QTest::newRow("data sent") << true;
}

void TestDocumentSendSyncActions::refetchListsAgainOnlyAfterSending()
{
    QFETCH(bool, sent);
    if (sent)
        addLocal(2, u"new "_s);
    const QStringList reports = fullRun();
    QStringList expected { u"GetDocumentsDownload done"_s, u"GetDocumentsProcess done"_s,
        u"FetchUnknownDocuments done"_s, u"CreateDocuments done"_s, u"ModifyDocuments done"_s,
        u"RemoveDocuments done"_s, u"RefetchDocuments done"_s };
    // The refetch step puts a download and a processing step at the top of the queue, and the
    // driver runs them after it has reported. Nothing is added when the run sent no data.
    if (sent)
        expected << u"GetDocumentsDownload done"_s << u"GetDocumentsProcess done"_s;
    QCOMPARE(reports, expected);
    QCOMPARE(m_service->callCount(u"documents/get"_s), sent ? 2 : 1);
    // The second listing leaves the sent documents as they are.
    QCOMPARE(m_store->libraryGroup()->documents().size(), sent ? 2 : 0);
    QVERIFY(m_store->m_modifiedDocuments.isEmpty());
}

void TestDocumentSendSyncActions::storeRunsCarryEveryChange()
{
    // The store's own queue and steps, as the window starts them.
    m_download->setDocumentsProxy(nullptr);
    m_fetch->setDocumentsProxy(nullptr);
    m_create->setDocumentsProxy(nullptr);
    m_modify->setDocumentsProxy(nullptr);
    m_remove->setDocumentsProxy(nullptr);
    // The store's steps get the proxy after the test's steps have let go of it, so that one answer
    // is not handled by both. RunDriver takes no part in the runs that follow.
    m_store->setDocumentsProxy(m_storeProxy);
    // Waits for the run to begin before waiting for it to end. A run that starts from the event
    // loop is not under way yet when this is called, and the second wait alone would return at
    // once.
    const auto waitForRun = [this] {
        return QTest::qWaitFor([this] { return m_store->isSyncing(); }, 20000)
            && QTest::qWaitFor([this] { return !m_store->isSyncing(); }, 60000);
    };

    const QList<Document::Pointer> local = addLocal(3, u"t"_s);
    m_store->syncAll();
    QVERIFY(waitForRun());
    QCOMPARE(serverTitles().size(), 3);
    QVERIFY(m_store->m_createdDocuments.isEmpty());

    local.at(0)->setFieldValue(Document::TitleField, u"edited"_s);
    m_store->removeDocuments({ local.at(1) });
    m_store->pushSync();
    QVERIFY(waitForRun());
    // One push carries both changes: t0 has its new title, t1 is gone and t2 is as it was.
    QCOMPARE(serverTitles(),
        (QHash<QString, QString> {
            { bare(local.at(0)->fieldValue<QString>(Document::UuidField)), u"edited"_s },
            { bare(local.at(2)->fieldValue<QString>(Document::UuidField)), u"t2"_s } }));
    QVERIFY(m_store->m_modifiedDocuments.isEmpty());
    QVERIFY(m_store->m_documentsToRemove.isEmpty());

    const QList<Document::Pointer> pushed = { titled(u"pushed"_s) };
    m_store->libraryGroup()->addDocuments(pushed);
    m_store->pushDocumentsToServer(pushed);
    QVERIFY(waitForRun());
    QVERIFY(m_store->remoteIdFromDocument(pushed.first()) != 0);
    // Three documents were created and one removed, so the pushed one brings the number from two
    // back to three.
    QCOMPARE(serverTitles().size(), 3);
}

QTEST_MAIN(TestDocumentSendSyncActions)

#include "tst_DocumentSendSyncActions.moc"
