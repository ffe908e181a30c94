/*
 * Runs a document download against a real RemoteDataStore in a temporary directory: one step takes
 * in a listing, the next applies removals and stores the new token. Most cases script the server's
 * answers through a proxy, while the last three test methods talk to a local web service. A small
 * driver replaces the sync queue and turns the end of each step into a line of text that the tests
 * compare. openStore() wires store, proxy, driver and steps together, and calling it again on the
 * same directory acts as a program restart. The rule behind most checks is that the token moves on
 * only after a complete listing, so an interrupted one is asked for again from the old token.
 */
#include "RecordTestSupport.h"

#include <common/webservice/LoopbackTls.h>
#include <common/webservice/SyncServiceStandIn.h>
#include <common/webservice/WebServiceStandIn.h>

#include <data/sidebar/LibraryGroup.h>
#include <data/store/AnnotationService.h>
#include <data/store/DataStoreSchema.h>
#include <data/store/MergeDataMapper.h>
#include <localData/AnnotationMapper.h>
#include <localData/PdfNote.h>
#include <network/NetworkError.h>
#include <quillery/Uuid.h>
#include <remote/RemoteDocumentsProxy.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <sync/AnnotationSyncEngine.h>
#include <sync/DocumentConflictResolver.h>
#include <sync/RemoteDataStore.h>
#include <sync/RemoteDataStoreDocumentFeeder.h>
#include <sync/SyncDriver.h>
#include <sync/SyncNotification.h>
#include <sync/actions/GetDocumentsDownloadSyncAction.h>
#include <sync/actions/GetDocumentsProcessSyncAction.h>

#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// The server's side of a listing: what the proxy delivers for the next request, and how it
// breaks off, if it does.
struct ScriptedListing
{
    // Each inner list goes out as one gotBatch signal. With no inner list at all, the end or the
    // failure is the first thing the receiver hears.
    QList<QList<RemoteDocument>> pieces;
    // Passed to getFinished as the starting point for the next listing. It goes unused when a
    // failure is set.
    QString token;
    // Delivered instead of the end, after the pieces.
    std::optional<ApiError> failure;
};

// A documents proxy answering listings from a script, asynchronously as the real one does.
class ScriptedDocumentsProxy final : public RemoteDocumentsProxy
{
public:
    ScriptedDocumentsProxy()
        : RemoteDocumentsProxy(Account())
    {
    }

    // Stays in place after a request, so a second request without a new script gets the same
    // answer again.
    ScriptedListing next;
    // The requests in the order they came, as text, so that a test can tell which starting point
    // the download step chose.
    QStringList requests;

    void getSince(int since) override
    {
        // Any start other than 0 is logged as "since now", because its value may differ from run
        // to run and could not be compared.
        requests.append(since == 0 ? u"since 0"_s : u"since now"_s);
        deliver();
    }
    void getRevision(const QString &token) override
    {
        requests.append(u"revision "_s + token);
        deliver();
    }

private:
    void deliver()
    {
        // Copied at the time of the request, so a test that changes the script before the timer
        // fires does not alter an answer already under way.
        const ScriptedListing listing = next;
        // The request returns before any signal is sent. With the proxy as context object, the
        // timer delivers nothing once the proxy is destroyed.
        QTimer::singleShot(0, this, [this, listing] {
            // The pieces go out back to back without returning to the event loop. Pauses inside a
            // listing therefore come from the receiver's own batching, not from here.
            for (const QList<RemoteDocument> &piece : listing.pieces)
                Q_EMIT gotBatch(piece);
            if (listing.failure)
                Q_EMIT getFailed(*listing.failure);
            else
                Q_EMIT getFinished(listing.token);
        });
    }
};

// Runs the two steps one after the other, as the sync queue does, and notes their reports.
class RecordingDriver final : public SyncDriver
{
public:
    RecordingDriver()
        : SyncDriver(nullptr)
    {
    }

    // Plain pointers the driver does not own. They have to stay valid until the run stops, and
    // run() starts them in list order.
    QList<SyncAction *> steps;
    QStringList reports;
    // True from run() until the last step is done or a step fails, aborts or restarts. Tests wait
    // for it to fall.
    bool running = false;

    void run()
    {
        // All state is reset before the first step starts, since a step may finish inside start().
        // With no steps, startNext() turns running off again at once.
        reports.clear();
        m_next = 0;
        running = true;
        startNext();
    }

    SynchronizeJob *syncJob() const override { return nullptr; }
    bool isSyncing() const override { return running; }
    // Derived from running: once a step has failed or aborted the run, any step that asks is told
    // that the run is cancelled.
    bool pendingCancel() const override { return !running; }
    void actionFailed(SyncAction *action, const ApiError &error) override
    {
        finish(action, u"failed "_s + QString::number(int(error.errorType())));
    }
    void actionDone(SyncAction *action) override
    {
        // A step whose run has already ended may still report. Without this check its late report
        // would start the following step, or start one too early.
        if (!action->inProgress())
            return;
        action->setInProgress(false);
        reports.append(u"done "_s + action->message());
        startNext();
    }
    // Records the event without ending the run. When the user cancels, the process step also
    // aborts, which gives two reports in a row: "conflicts left", then "abort
    // GetDocumentsProcess".
    void reportConflictResolutionAbortedError() override { reports.append(u"conflicts left"_s); }
    void abortSync() override { running = false; }
    void abortSync(SyncAction *action) override { finish(action, u"abort "_s + action->message()); }
    // The restart is noted but not carried out: the run ends here, so a test sees the request
    // itself instead of a second listing.
    void restartSync(SyncAction *action) override
    {
        finish(action, u"restart "_s + action->message());
    }
    void insertActionsAtTopOfQueue(const QQueue<SyncAction *> &) override { }
    void dataFetched(qint64, qint64) override { }
    void dataSent(qint64, qint64) override { }

private:
    // Common end for failure, abort and restart. startNext() is not called, so the remaining steps
    // do not run.
    void finish(SyncAction *action, const QString &report)
    {
        action->setInProgress(false);
        reports.append(report);
        running = false;
    }
    void startNext()
    {
        if (m_next >= steps.size()) {
            running = false;
            return;
        }
        // The index moves on and the step is marked as in progress before start(). A step that
        // finishes inside start() calls actionDone() at once, which ignores steps not in progress
        // and would otherwise start the same step again.
        SyncAction *step = steps.at(m_next++);
        step->setInProgress(true);
        step->start();
    }

    qsizetype m_next = 0;
};

namespace {

// A record that carries content, as for a new or changed document. listed(7, "t7") gets the UUID
// {00000000-0000-0000-0000-000000000007}, so listing it again after an interruption names the same
// document.
RemoteDocument listed(quint64 remoteId, const QString &title)
{
    RemoteDocument record;
    record.remoteId = remoteId;
    record.remoteGroupId = 0;
    record.status = RemoteEnums::ObjectModified;
    // Server documents keep their UUID: derived from the id, the same in every listing.
    record.document = Document::create(
        u"{00000000-0000-0000-0000-%1}"_s.arg(remoteId, 12, 10, QLatin1Char('0')));
    record.document->setFieldValue(Document::TitleField, title);
    // The version follows the title, so a record with a changed title also has a changed version.
    record.version = title;
    return record;
}

// A record with an id and no document says that the document still exists. In these tests, a known
// id that a complete listing leaves out counts as removed.
RemoteDocument unchanged(quint64 remoteId)
{
    RemoteDocument record;
    record.remoteId = remoteId;
    record.remoteGroupId = 0;
    return record;
}

// Sorted as text, so results do not depend on the order in which documents were applied. Expected
// lists need the same order: "t1 changed", "t10", "t3", since a space sorts before a digit and "1"
// before "3".
QStringList titles(RemoteDataStore *store)
{
    QStringList result;
    const QList<Document::Pointer> documents = store->libraryGroup()->documents();
    for (const Document::Pointer &document : documents)
        result.append(document->fieldValue<QString>(Document::TitleField));
    std::sort(result.begin(), result.end());
    return result;
}

// Used both to register the account with the service and to open the store, so that the two sides
// agree.
const QString serviceEmail = u"reader@example.org"_s;
const QString servicePasswordHash = u"0123456789abcdef0123456789abcdef01234567"_s;

QJsonObject entry(const QString &title)
{
    return { { u"fields"_s, QJsonObject { { u"TitleField"_s, title } } } };
}

// All but the last are made by editing the script. StoppedBeforeToken uses a complete listing, but
// runs the download step alone and then reopens the store.
enum class ListingFault {
    None,
    Unavailable, // 503 before anything arrives
    Dropped, // the connection drops after a piece
    CutOff, // the body is cut off after every piece came
    StoppedBeforeToken, // the program stops after the listing ended, before removals and token
};

ApiError networkDrop()
{
    return ApiError(ApiError::UNKNOWN, u"connection closed"_s);
}

} // namespace

// Test data columns hold their values through Qt's meta-type system, which has to know the enum
// before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(ListingFault)

class TestGetDocumentsDownloadSyncAction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // QTest runs a slot once for each row of the _data slot with the same name, with init() and
    // cleanup() around every row, so rows share no library.
    void massDeletionAsksFirst_data();
    void massDeletionAsksFirst();
    void interruptedListingResumesFromTheOldToken_data();
    void interruptedListingResumesFromTheOldToken();
    void editDuringTheListingSurvivesAnInterruption();
    void inconsistentBatchRestartsTheRun();
    void removalsAreAppliedInSlices();
    void unsentEditsSurviveServerRemovalsAndTheUserIsToldOnce();
    void unsentNotesKeepARemovedDocumentWithAllItsNotes_data();
    void unsentNotesKeepARemovedDocumentWithAllItsNotes();
    void specialFirstSyncListsEverything();
    void conflictsAreOfferedOnceEverythingIsCommitted_data();
    void conflictsAreOfferedOnceEverythingIsCommitted();
    void serviceFaultThenCleanRun_data();
    void serviceFaultThenCleanRun();
    void fullRunsThroughTheStoresQueue();
    void oneDocumentIsFetchedOnRequest();

private:
    // The scripted proxy, or with a service account the store's own proxy to the stand-in.
    void openStore(
        const Account &account = Account(u"reader@example.com"_s, u"hash"_s, u"localhost"_s));
    // Lists with the script and runs both steps until they stop; the reports.
    QStringList runListing(const ScriptedListing &listing);
    // Makes the server's first listing the library: documents 1..count, token r1.
    void syncFirstListing(int count);

    // Lives as long as the test object, unlike m_dir, which is replaced for each test and holds
    // the store's files.
    QTemporaryDir m_home;
    std::unique_ptr<WebServiceStandIn> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RemoteDataStore> m_store;
    std::unique_ptr<ScriptedDocumentsProxy> m_proxy;
    std::unique_ptr<RecordingDriver> m_driver;
    // The test does not delete the steps itself. A QPointer turns null when its object is
    // destroyed, so none is left dangling after the store is reopened.
    QPointer<GetDocumentsDownloadSyncAction> m_download;
    QPointer<GetDocumentsProcessSyncAction> m_process;
    // Whether a transaction stayed open while the event loop ran during a listing.
    bool m_transactionSeenOpen = false;
};

void TestGetDocumentsDownloadSyncAction::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before the first store is opened, so that paths derived from HOME lie in the temporary
    // directory and not in the home of whoever runs the tests.
    qputenv("HOME", m_home.path().toUtf8());
    registerRecordTypes();
    DataStoreSchema::registerResources();
    QVERIFY(LoopbackTls::trustAuthority());
    // One server serves all tests. cleanup() takes its routes away, so a service set up by one
    // test does not answer in the next.
    m_server = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_server->isListening());
}

void TestGetDocumentsDownloadSyncAction::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Has to exist before openStore(), which hands it to the download step.
    m_proxy = std::make_unique<ScriptedDocumentsProxy>();
    m_transactionSeenOpen = false;
    openStore();
    // With two documents to a batch, even a listing of five is applied in several parts. That
    // opens the gaps in which interruptions and user edits are tested.
    RemoteDataStoreDocumentFeeder::setBatchSize(2);
}

void TestGetDocumentsDownloadSyncAction::cleanup()
{
    // Batch size and first-sync setting are global to the process. QTest calls cleanup() after a
    // failed test too, so they do not leak into the next one.
    RemoteDataStoreDocumentFeeder::setBatchSize(250);
    Settings::global()->remove(Settings::Feature_SpecialFirstSync);
    // The store goes first: its steps point at the driver and the proxy, and its files lie in
    // m_dir, so these have to outlast it.
    m_store.reset();
    m_driver.reset();
    m_proxy.reset();
    m_dir.reset();
    m_server->removeRoutes();
}

// Also called in the middle of tests. The directory stays the same, so the new store finds what
// the old one had saved, while anything held in memory is gone.
void TestGetDocumentsDownloadSyncAction::openStore(const Account &account)
{
    // The old store is closed before another opens on the same directory, and before the driver
    // its steps point at is replaced.
    m_store.reset();
    m_driver = std::make_unique<RecordingDriver>();
    m_store = std::make_unique<RemoteDataStore>(m_dir->path(), account, nullptr, nullptr, nullptr);
    // The spy can only be set up after construction, so this relies on the store announcing that
    // it is open later, from the event loop.
    QSignalSpy opened(m_store.get(), &LocalDataStore::opened);
    QVERIFY(opened.wait(20000));
    QVERIFY(m_store->isOpen());
    // The step works on the store's own listing data, which lets a test read the stage from the
    // store once the run has ended.
    m_download = new GetDocumentsDownloadSyncAction(
        m_store.get(), m_driver.get(), &m_store->m_getDocumentsData);
    // The server name picks the proxy: "localhost", as in the default account, gets the scripted
    // one, and a service URL gets the store's own.
    m_download->setDocumentsProxy(
        account.server() == u"localhost"_s ? m_proxy.get() : m_store->documentsProxy());
    m_process = new GetDocumentsProcessSyncAction(m_store.get(), m_driver.get());
    m_driver->steps = { m_download.data(), m_process.data() };
}

QStringList TestGetDocumentsDownloadSyncAction::runListing(const ScriptedListing &listing)
{
    // Has no effect with a service account, whose step uses another proxy. Those tests pass an
    // empty listing just to run both steps.
    m_proxy->next = listing;
    // The timer can fire only when control is back in the event loop, so a transaction it sees was
    // held open across it. The flag stays set until the next init(), covering every run of a test.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [this] {
        if (m_store && m_store->database()->hasActiveTransaction())
            m_transactionSeenOpen = true;
    });
    watch.start(1);
    m_driver->run();
    // A run that hangs gives a report no test expects, so the comparison fails with a readable
    // text.
    if (!QTest::qWaitFor([this] { return !m_driver->running; }, 20000))
        return { u"still running"_s };
    return m_driver->reports;
}

void TestGetDocumentsDownloadSyncAction::syncFirstListing(int count)
{
    ScriptedListing listing;
    // The empty list is needed for pieces.first() below, and also for a count of 0.
    listing.pieces.append(QList<RemoteDocument>());
    for (int i = 1; i <= count; ++i)
        listing.pieces.first().append(listed(quint64(i), u"t%1"_s.arg(i)));
    listing.token = u"r1"_s;
    // Large batches keep libraries of up to 2500 documents quick to set up. The small size comes
    // back before the checks, because a failing QCOMPARE leaves the method at once.
    RemoteDataStoreDocumentFeeder::setBatchSize(250);
    const QStringList reports = runListing(listing);
    RemoteDataStoreDocumentFeeder::setBatchSize(2);
    QCOMPARE(
        reports, (QStringList { u"done GetDocumentsDownload"_s, u"done GetDocumentsProcess"_s }));
    QCOMPARE(m_store->lastServerToken(), u"r1"_s);
    QCOMPARE(m_store->libraryGroup()->documents().size(), count);
}

void TestGetDocumentsDownloadSyncAction::massDeletionAsksFirst_data()
{
    QTest::addColumn<int>("library");
    QTest::addColumn<int>("removed");
    QTest::addColumn<bool>("asked");

    QTest::newRow("20 of 100: not asked") << 100 << 20 << false;
    QTest::newRow("21 of 100: asked") << 100 << 21 << true;
    // The share alone does not decide: 20 of 100 and 200 of 1000 are both a fifth, yet only the
    // second asks. A change to the limit has to satisfy all four rows.
    QTest::newRow("150 of 1000: not asked") << 1000 << 150 << false;
    QTest::newRow("200 of 1000: asked") << 1000 << 200 << true;
}

void TestGetDocumentsDownloadSyncAction::massDeletionAsksFirst()
{
    QFETCH(int, library);
    QFETCH(int, removed);
    QFETCH(bool, asked);
    syncFirstListing(library);

    QStringList warnings;
    bool askedInTransaction = false;
    // Answers every question with abort, so a row that asks has to end without removals. The slot
    // runs during the emit, since the step reads the answer through the pointer.
    connect(
        m_store.get(), &RemoteDataStore::syncWarning, this, [&](const QString &text, bool *abort) {
            warnings.append(text);
            // Noted while the question is open: a transaction held here would last as long as the
            // user takes to answer.
            askedInTransaction = m_store->database()->hasActiveTransaction();
            *abort = true;
        });
    ScriptedListing listing;
    listing.pieces.append(QList<RemoteDocument>());
    // Leaves out the ids from 1 to removed. For 21 of 100 the listing starts at 22 and names 79
    // documents.
    for (int i = removed + 1; i <= library; ++i)
        listing.pieces.first().append(unchanged(quint64(i)));
    listing.token = u"r2"_s;
    const QStringList reports = runListing(listing);

    if (asked) {
        QCOMPARE(warnings,
            QStringList {
                u"%1 out of %2 documents have been deleted on Quillery Web."_s.arg(removed).arg(
                    library) });
        // A single report shows that the process step did not start. Library and token stay as
        // they were, so the next run lists the same removals again.
        QCOMPARE(reports, QStringList { u"abort GetDocumentsDownload"_s });
        QVERIFY(!askedInTransaction);
        QCOMPARE(m_store->libraryGroup()->documents().size(), library);
        QCOMPARE(m_store->lastServerToken(), u"r1"_s);
    } else {
        QVERIFY(warnings.isEmpty());
        QCOMPARE(reports.size(), 2);
        QCOMPARE(m_store->libraryGroup()->documents().size(), library - removed);
        QCOMPARE(m_store->lastServerToken(), u"r2"_s);
    }
}

void TestGetDocumentsDownloadSyncAction::interruptedListingResumesFromTheOldToken_data()
{
    QTest::addColumn<ListingFault>("fault");
    QTest::newRow("no fault") << ListingFault::None;
    QTest::newRow("service unavailable") << ListingFault::Unavailable;
    QTest::newRow("connection dropped mid-listing") << ListingFault::Dropped;
    QTest::newRow("body cut off") << ListingFault::CutOff;
    QTest::newRow("stopped before the token") << ListingFault::StoppedBeforeToken;
}

void TestGetDocumentsDownloadSyncAction::interruptedListingResumesFromTheOldToken()
{
    QFETCH(ListingFault, fault);
    syncFirstListing(6);

    // Since r1: 1 changed, 2 removed, 7 to 10 new. Batches of two changed documents each: the
    // last ones come from the feeder's timer, with the event loop running in between.
    const QList<RemoteDocument> firstPiece { listed(1, u"t1 changed"_s), unchanged(3),
        listed(7, u"t7"_s), listed(9, u"t9"_s), listed(10, u"t10"_s) };
    // Id 2 is in neither piece, while 4 to 6 are in the second one. After a break behind the first
    // piece those three look just as absent as 2, so removals must wait for the end of the
    // listing.
    const QList<RemoteDocument> secondPiece { unchanged(4), unchanged(5), unchanged(6),
        listed(8, u"t8"_s) };
    ScriptedListing clean { { firstPiece, secondPiece }, u"r2"_s, {} };

    ScriptedListing faulty = clean;
    if (fault == ListingFault::Unavailable) {
        faulty.pieces.clear();
        faulty.failure = ApiError(ApiError::SERVICEUNAVAILABLE, u"503"_s);
    } else if (fault == ListingFault::Dropped) {
        // Documents 4, 5, 6 and 8 do not arrive in this case.
        faulty.pieces = { firstPiece };
        faulty.failure = networkDrop();
    } else if (fault == ListingFault::CutOff) {
        // Both pieces stay in, so every record has come and just the end is missing. Even then the
        // listing must not count as complete.
        faulty.failure = ApiError(ApiError::CLIENTPARSEFAILED, u"premature end of document"_s);
    }
    if (fault == ListingFault::StoppedBeforeToken) {
        m_proxy->next = clean;
        // Without the process step the removal of 2 and the new token are still outstanding when
        // the store is closed and reopened.
        m_driver->steps = { m_download.data() };
        m_driver->run();
        QTRY_VERIFY(!m_driver->running);
        QCOMPARE(m_driver->reports, QStringList { u"done GetDocumentsDownload"_s });
        openStore();
    } else if (fault != ListingFault::None) {
        const QStringList reports = runListing(faulty);
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports.first().startsWith(u"failed"_s), qPrintable(reports.first()));
    }
    // Holds for every row: whatever was applied so far, the store still counts as being at r1.
    QCOMPARE(m_store->lastServerToken(), u"r1"_s);

    // Drops the requests of the earlier runs, so the check below sees the clean run's alone.
    m_proxy->requests.clear();
    const QStringList reports = runListing(clean);
    QCOMPARE(m_proxy->requests, QStringList { u"revision r1"_s });
    QCOMPARE(
        reports, (QStringList { u"done GetDocumentsDownload"_s, u"done GetDocumentsProcess"_s }));
    // The same result for every row: 6 documents, less 2, plus 7 to 10, makes 9. Documents applied
    // before the break are listed again and must not appear twice.
    QCOMPARE(titles(m_store.get()),
        (QStringList { u"t1 changed"_s, u"t10"_s, u"t3"_s, u"t4"_s, u"t5"_s, u"t6"_s, u"t7"_s,
            u"t8"_s, u"t9"_s }));
    QCOMPARE(m_store->lastServerToken(), u"r2"_s);
    QCOMPARE(m_store->m_localToRemoteIdMap.size(), 9);
    // Downloaded content must not be taken for the user's own work, or the next upload would send
    // it back.
    QVERIFY(m_store->m_createdDocuments.isEmpty());
    QVERIFY(m_store->m_modifiedDocuments.isEmpty());
    QVERIFY(!m_transactionSeenOpen);
}

void TestGetDocumentsDownloadSyncAction::editDuringTheListingSurvivesAnInterruption()
{
    syncFirstListing(3);
    // Document 3 is in no part of the listing, so a lost edit could not be put down to a server
    // version overwriting it.
    const Document::Pointer mine = m_store->documentFromRemoteId(3);
    QVERIFY(mine);

    // The listing's batches come apart, the event loop running between them; the user edits
    // between two of them, then the connection drops and the program ends.
    ScriptedListing faulty { { { listed(1, u"t1 changed"_s), listed(2, u"t2 changed"_s),
                                 listed(4, u"t4"_s), listed(5, u"t5"_s) } },
        {}, networkDrop() };
    m_proxy->next = faulty;
    connect(m_proxy.get(), &RemoteDocumentsProxy::gotBatch, this,
        [mine] { mine->setFieldValue(Document::TitleField, u"mine"_s); });
    m_driver->run();
    QTRY_VERIFY(!m_driver->running);
    // Reopening reads from disk, so the checks below show what was saved and not what was still in
    // memory.
    openStore();

    QCOMPARE(
        m_store->documentFromRemoteId(3)->fieldValue<QString>(Document::TitleField), u"mine"_s);
    // The edit must also still be marked as unsent. With the title alone saved, the server would
    // not learn of it.
    QVERIFY(m_store->m_modifiedDocuments.contains(
        m_store->localIdFromDocument(m_store->documentFromRemoteId(3))));
    // What was applied before the drop stays applied, and the old token lists it again.
    QCOMPARE(m_store->documentFromRemoteId(1)->fieldValue<QString>(Document::TitleField),
        u"t1 changed"_s);
    QCOMPARE(m_store->lastServerToken(), u"r1"_s);
}

void TestGetDocumentsDownloadSyncAction::inconsistentBatchRestartsTheRun()
{
    RemoteDocument stray = listed(9, u"t9"_s);
    // The group does not fit the other records, which all have group 0. It comes in a second piece
    // so that the first is applied before the contradiction shows.
    stray.remoteGroupId = 12345;
    const QStringList reports = runListing({ { { listed(1, u"t1"_s) }, { stray } }, u"r1"_s, {} });
    QCOMPARE(reports, QStringList { u"restart GetDocumentsDownload"_s });
    QCOMPARE(titles(m_store.get()), QStringList { u"t1"_s });
    // The script's token r1 is not taken over, so the next run starts from the beginning.
    QVERIFY(m_store->lastServerToken().isEmpty());

    // What the abandoned listing still delivers is not applied.
    Q_EMIT m_proxy->gotBatch({ listed(2, u"late"_s) });
    Q_EMIT m_proxy->getFinished(u"late"_s);
    // Gives timers time to fire, since a late batch could also be applied in parts from the event
    // loop.
    QTest::qWait(50);
    QCOMPARE(titles(m_store.get()), QStringList { u"t1"_s });
    QCOMPARE(m_store->m_getDocumentsData.stage, 0);
}

void TestGetDocumentsDownloadSyncAction::removalsAreAppliedInSlices()
{
    syncFirstListing(2500);
    int slices = 0;
    connect(m_store.get(), &DataStore::documentsRemoved, this, [&slices] { ++slices; });
    // The listing names no document, so all 2500 count as removed. Nothing is connected to
    // syncWarning, so no one sets its abort flag and both steps finish.
    const QStringList reports = runListing({ { {} }, u"r2"_s, {} });
    QCOMPARE(reports.size(), 2);
    QVERIFY(m_store->libraryGroup()->documents().isEmpty());
    // Counts signals, one for each slice. With slices of equal size and a smaller last one, 3
    // signals for 2500 documents mean a size from 834 to 1249.
    QCOMPARE(slices, 3);
    QCOMPARE(m_store->lastServerToken(), u"r2"_s);
}

void TestGetDocumentsDownloadSyncAction::unsentEditsSurviveServerRemovalsAndTheUserIsToldOnce()
{
    syncFirstListing(4);
    for (quint64 id : { 2, 3 })
        m_store->documentFromRemoteId(id)->setFieldValue(Document::TitleField, u"mine"_s);
    QStringList told;
    // The slot owns the notification it receives, so it takes the text and then deletes the
    // object.
    connect(
        m_store.get(), &RemoteDataStore::firstError, this, [&told](SyncNotification *notification) {
            told.append(notification->text());
            delete notification;
        });

    // The server lost 2, 3 and 4; only 4 had nothing waiting to be sent.
    const QStringList reports = runListing({ { { unchanged(1) } }, u"r2"_s, {} });
    QCOMPARE(reports.size(), 2);
    QCOMPARE(titles(m_store.get()), (QStringList { u"mine"_s, u"mine"_s, u"t1"_s }));
    // Their server ids are gone, so 2 and 3 have to be sent as new documents. They leave the list
    // of modified ones, and of the id mappings just the one for document 1 is left.
    QCOMPARE(m_store->m_createdDocuments.size(), 2);
    QVERIFY(m_store->m_modifiedDocuments.isEmpty());
    QCOMPARE(m_store->m_localToRemoteIdMap.size(), 1);
    // Both rescued documents share one message, which begins with their number.
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(u"2 document"_s), qPrintable(told.first()));
    QCOMPARE(m_store->lastServerToken(), u"r2"_s);
}

void TestGetDocumentsDownloadSyncAction::unsentNotesKeepARemovedDocumentWithAllItsNotes_data()
{
    // The sync states of the document's two notes when the server removes it, and whether its
    // own fields were edited here.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("kept");
    QTest::newRow("note added here")
        << int(RemoteEnums::ObjectCreated) << int(RemoteEnums::ObjectUnchanged) << false << true;
    QTest::newRow("note edited here")
        << int(RemoteEnums::ObjectModified) << int(RemoteEnums::ObjectUnchanged) << false << true;
    QTest::newRow("document edited, notes in step")
        << int(RemoteEnums::ObjectUnchanged) << int(RemoteEnums::ObjectUnchanged) << true << true;
    // The edited note is what keeps the document. As the last row shows, a note removed here does
    // not do so by itself, since there is nothing of it left to send.
    QTest::newRow("note removed here, the other edited")
        << int(RemoteEnums::ObjectRemoved) << int(RemoteEnums::ObjectModified) << false << true;
    QTest::newRow("notes in step")
        << int(RemoteEnums::ObjectUnchanged) << int(RemoteEnums::ObjectUnchanged) << false << false;
    QTest::newRow("note removed here")
        << int(RemoteEnums::ObjectRemoved) << int(RemoteEnums::ObjectUnchanged) << false << false;
}

void TestGetDocumentsDownloadSyncAction::unsentNotesKeepARemovedDocumentWithAllItsNotes()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, edited);
    QFETCH(bool, kept);
    syncFirstListing(2);
    const Document::Pointer document = m_store->documentFromRemoteId(2);
    QVERIFY(document);
    AnnotationService *annotations = m_store->annotationService();
    // Writes sync states directly to the store's database, which makes a note look as if an
    // earlier run had sent it.
    AnnotationMapper mapper(m_store->database(), nullptr);
    QStringList uuids;
    QList<Annotation::Pointer> notes;
    const QList<int> states { first, second };
    // notes, uuids and states share one index throughout the test, so uuids.at(i) belongs to the
    // note meant to be in states.at(i).
    for (int i = 0; i < 2; ++i) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        notes.append(Annotation::Pointer(
            new PdfNote(PdfPoint(1, QPointF(10, 20)), QString(), QString(), now, now,
                Quillery::Uuid::createUuid().toString(), u"note %1"_s.arg(i), Annotation::Linked)));
        QVERIFY(annotations->addAnnotation(document, notes.last()));
        uuids.append(notes.last()->uuid());
        // Sent by an earlier run.
        if (states.at(i) != RemoteEnums::ObjectCreated)
            QVERIFY(mapper.saveSyncInfo(
                uuids.at(i), Annotation::Note, RemoteEnums::ObjectUnchanged, 3));
    }
    // The mapper wrote to the database without telling the sync engine. Loading has to come before
    // the edits, so that they are judged against notes already sent and not against new ones.
    m_store->m_annotationSyncEngine->loadSyncStatus();
    // The user's edits since.
    for (int i = 0; i < 2; ++i) {
        if (states.at(i) == RemoteEnums::ObjectModified) {
            notes.at(i)->setNote(u"edited here"_s);
            notes.at(i)->save();
        } else if (states.at(i) == RemoteEnums::ObjectRemoved) {
            notes.at(i)->unlink();
        }
    }
    // Checks the setup first: if a note were not in its intended state, the outcome below would
    // prove nothing about that row.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(int(m_store->m_annotationSyncEngine
                         ->annotationsWithStatus(RemoteEnums::RemoteStatusType(states.at(i)))
                         .contains(uuids.at(i))),
            1);
    if (edited)
        document->setFieldValue(Document::TitleField, u"mine"_s);

    // Lists just document 1, so 2 counts as removed on the server. Two reports mean that both
    // steps ran to the end.
    QCOMPARE(runListing({ { { unchanged(1) } }, u"r2"_s, {} }).size(), 2);

    QCOMPARE(m_store->libraryGroup()->documents().contains(document), kept);
    const QSet<Annotation::Pointer> held = annotations->annotationsForDocument(document->id());
    // When the document goes, its notes have to go with it, or they would be left without a
    // document.
    if (!kept) {
        QVERIFY(held.isEmpty());
        return;
    }
    QVERIFY(m_store->m_createdDocuments.contains(document->id()));
    // Every note of the document goes back with it as a new one; one removed here is forgotten.
    QStringList expected;
    for (int i = 0; i < 2; ++i) {
        if (states.at(i) != RemoteEnums::ObjectRemoved)
            expected.append(uuids.at(i));
    }
    QStringList left;
    for (const Annotation::Pointer &note : held)
        left.append(note->uuid());
    // The notes come from a set, which has no fixed order, so both lists are sorted before they
    // are compared.
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
    // Looks in the database as well as in the engine's memory. If the two differed, the notes
    // would change state at the next start.
    for (const QString &uuid : std::as_const(expected)) {
        SqlQuery query(m_store->database());
        QVERIFY(query.prepare(u"SELECT status FROM RemoteFileNotes WHERE uuid = :uuid"_s));
        query.bindValue(":uuid", uuid);
        QVERIFY(query.exec() && query.next());
        QCOMPARE(query.value(0).toString(), u"ObjectCreated"_s);
    }
    QCOMPARE(
        m_store->m_annotationSyncEngine->annotationsWithStatus(RemoteEnums::ObjectCreated).size(),
        expected.size());
    // The server dropped the document along with its notes, so no deletion may be left waiting for
    // a note it no longer has.
    QVERIFY(m_store->m_annotationSyncEngine->annotationsWithStatus(RemoteEnums::ObjectRemoved)
                .isEmpty());
}

void TestGetDocumentsDownloadSyncAction::specialFirstSyncListsEverything()
{
    syncFirstListing(1);
    // The store already holds token r1, from which a listing would normally continue. The setting
    // has to win over it and make the request start from 0.
    Settings::global()->setValue(Settings::Feature_SpecialFirstSync, true);
    m_proxy->requests.clear();
    runListing({ { { listed(1, u"t1"_s) } }, u"r2"_s, {} });
    QCOMPARE(m_proxy->requests, QStringList { u"since 0"_s });
}

void TestGetDocumentsDownloadSyncAction::conflictsAreOfferedOnceEverythingIsCommitted_data()
{
    // Controls the test: "web" accepts the server's values, "cancel" leaves the conflict alone,
    // and "sent" marks the run as having already sent data.
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("conflictsLeft");
    const QString downloaded = u"done GetDocumentsDownload"_s;
    QTest::newRow("user keeps the web version")
        << u"web"_s << true << QStringList { downloaded, u"done GetDocumentsProcess"_s }
        << u"theirs"_s << 0;
    QTest::newRow("user cancels: conflicts stay, run stops")
        << u"cancel"_s << true
        << QStringList { downloaded, u"conflicts left"_s, u"abort GetDocumentsProcess"_s }
        << u"mine"_s << 1;
    QTest::newRow("run already sent data: not offered")
        << u"sent"_s << false << QStringList { downloaded, u"done GetDocumentsProcess"_s }
        << u"mine"_s << 1;
}

void TestGetDocumentsDownloadSyncAction::conflictsAreOfferedOnceEverythingIsCommitted()
{
    QFETCH(QString, user);
    QFETCH(bool, offered);
    QFETCH(QStringList, reports);
    QFETCH(QString, title);
    QFETCH(int, conflictsLeft);
    syncFirstListing(1);
    const Document::Pointer document = m_store->documentFromRemoteId(1);
    // An unsent edit here and a changed record in the listing below touch the same title, which
    // makes the conflict.
    document->setFieldValue(Document::TitleField, u"mine"_s);
    m_store->m_dataTransferred = user == u"sent"_s;

    int offers = 0;
    // Starts as true, so the check below passes only if the slot really ran and saw no open
    // transaction.
    bool inTransaction = true;
    QString tokenWhenOffered;
    connect(m_store.get(), &RemoteDataStore::conflictResolutionRequested, this,
        [&](DocumentConflictResolver *resolver) {
            ++offers;
            inTransaction = m_store->database()->hasActiveTransaction();
            tokenWhenOffered = m_store->lastServerToken();
            const QList<int> ids = resolver->documentsWithConflicts();
            // For "cancel" the slot returns without resolving anything, and the conflict that
            // remains is what tells the step to stop.
            if (user == u"web"_s && ids.size() == 1) {
                // Passing the conflicting values back unchanged chooses the server's side, so the
                // title becomes "theirs".
                resolver->resolveConflict(
                    ids.first(), resolver->fetchConflictData(ids.first()).conflictValues);
            }
        });
    QCOMPARE(runListing({ { { listed(1, u"theirs"_s) } }, u"r2"_s, {} }), reports);
    QCOMPARE(offers, offered ? 1 : 0);
    if (offered) {
        QVERIFY(!inTransaction);
        // The new token is in place before the user is asked, so cancelling does not undo the
        // listing or cause it to be fetched again.
        QCOMPARE(tokenWhenOffered, u"r2"_s);
    }
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), title);
    QCOMPARE(m_store->m_mergeDataMapper->countDocumentsWithConflicts(), conflictsLeft);
    // True for all three rows, including the aborted one: an open conflict is kept on its own and
    // does not hold back the token.
    QCOMPARE(m_store->lastServerToken(), u"r2"_s);
}

void TestGetDocumentsDownloadSyncAction::serviceFaultThenCleanRun_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("503") << int(SyncServiceStandIn::FaultKind::Status);
    QTest::newRow("connection dropped") << int(SyncServiceStandIn::FaultKind::Drop);
    QTest::newRow("body cut off") << int(SyncServiceStandIn::FaultKind::CutBody);
}

void TestGetDocumentsDownloadSyncAction::serviceFaultThenCleanRun()
{
    QFETCH(int, kind);
    SyncServiceStandIn service(m_server.get());
    service.addAccount(serviceEmail, servicePasswordHash);
    QList<quint64> ids;
    for (int i = 1; i <= 6; ++i)
        ids.append(service.addDocument(serviceEmail, entry(u"t%1"_s.arg(i))));
    // Replaces the store that init() opened. The server is a URL here, so the download step uses
    // the store's own proxy and real requests.
    openStore(Account(serviceEmail, servicePasswordHash, m_server->url()));
    QVERIFY(m_store->documentsProxy());
    RemoteDataStoreDocumentFeeder::setBatchSize(250);
    const QStringList bothDone { u"done GetDocumentsDownload"_s, u"done GetDocumentsProcess"_s };
    // Without a token a listing names documents by id only; a first sync asks for them whole.
    Settings::global()->setValue(Settings::Feature_SpecialFirstSync, true);
    QCOMPARE(runListing({}), bothDone);
    Settings::global()->remove(Settings::Feature_SpecialFirstSync);
    QCOMPARE(titles(m_store.get()).size(), 6);
    RemoteDataStoreDocumentFeeder::setBatchSize(2);
    const QString firstToken = m_store->lastServerToken();
    QVERIFY(!firstToken.isEmpty());

    // One edit, one removal and two additions turn 6 documents into 7, so the clean run has to
    // handle every kind of change.
    QVERIFY(
        service.editDocument(serviceEmail, ids.at(0), { { u"TitleField"_s, u"t1 changed"_s } }));
    QVERIFY(service.removeDocument(serviceEmail, ids.at(1)));
    service.addDocument(serviceEmail, entry(u"t7"_s));
    service.addDocument(serviceEmail, entry(u"t8"_s));

    // Affects just the next documents/get call, so the run after it gets through without further
    // setup.
    service.failNext(u"documents/get"_s, 1, { SyncServiceStandIn::FaultKind(kind), 503 });
    const QStringList failed = runListing({});
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.first().startsWith(u"failed"_s), qPrintable(failed.first()));
    QCOMPARE(m_store->lastServerToken(), firstToken);

    // The clean run lists from the old token and ends where a run without the fault ends.
    QCOMPARE(runListing({}), bothDone);
    QCOMPARE(titles(m_store.get()),
        (QStringList { u"t1 changed"_s, u"t3"_s, u"t4"_s, u"t5"_s, u"t6"_s, u"t7"_s, u"t8"_s }));
    // The service counts revisions and the token is "r" followed by that number, so the store has
    // to end at the service's current state.
    QCOMPARE(m_store->lastServerToken(),
        u"r"_s + service.state(serviceEmail).value(u"revision"_s).toString());
    QVERIFY(m_store->m_modifiedDocuments.isEmpty());
    QVERIFY(m_store->m_createdDocuments.isEmpty());
    QVERIFY(!m_transactionSeenOpen);
}

// Uses syncAll(), and so the store's own queue of steps, in place of the recording driver and the
// two steps made by openStore().
void TestGetDocumentsDownloadSyncAction::fullRunsThroughTheStoresQueue()
{
    SyncServiceStandIn service(m_server.get());
    service.addAccount(serviceEmail, servicePasswordHash);
    const quint64 first = service.addDocument(serviceEmail, entry(u"t1"_s));
    service.addDocument(serviceEmail, entry(u"t2"_s));
    openStore(Account(serviceEmail, servicePasswordHash, m_server->url()));
    RemoteDataStoreDocumentFeeder::setBatchSize(250);
    // True means that the run has ended, not that it went well, so it also holds for the failed
    // run below. Each call makes its own spy before syncAll(), so the end of an earlier run is not
    // mistaken for this one's.
    const auto runAll = [this] {
        QSignalSpy synchronising(m_store.get(), &RemoteDataStore::synchronising);
        m_store->syncAll();
        return QTest::qWaitFor(
            [&synchronising] {
                return !synchronising.isEmpty() && !synchronising.last().first().toBool();
            },
            20000);
    };

    Settings::global()->setValue(Settings::Feature_SpecialFirstSync, true);
    QVERIFY(runAll());
    Settings::global()->remove(Settings::Feature_SpecialFirstSync);
    QCOMPARE(titles(m_store.get()), (QStringList { u"t1"_s, u"t2"_s }));

    // A failed listing stops the run and keeps the token; the next run picks the change up.
    QVERIFY(service.editDocument(serviceEmail, first, { { u"TitleField"_s, u"t1 changed"_s } }));
    service.failNext(u"documents/get"_s, 1, { SyncServiceStandIn::FaultKind::Status, 503 });
    const QString token = m_store->lastServerToken();
    QVERIFY(runAll());
    // runAll() does not tell a failed listing from a good one. The unchanged token is what shows
    // that the failure was noticed.
    QCOMPARE(m_store->lastServerToken(), token);
    QVERIFY(runAll());
    QCOMPARE(titles(m_store.get()), (QStringList { u"t1 changed"_s, u"t2"_s }));
    QCOMPARE(m_store->lastServerToken(),
        u"r"_s + service.state(serviceEmail).value(u"revision"_s).toString());
}

void TestGetDocumentsDownloadSyncAction::oneDocumentIsFetchedOnRequest()
{
    SyncServiceStandIn service(m_server.get());
    service.addAccount(serviceEmail, servicePasswordHash);
    const quint64 id = service.addDocument(serviceEmail, entry(u"Wanted"_s));
    service.addDocument(serviceEmail, entry(u"Not asked for"_s));
    openStore(Account(serviceEmail, servicePasswordHash, m_server->url()));

    QSignalSpy synchronising(m_store.get(), &RemoteDataStore::synchronising);
    m_store->fetchRemoteDocument(id);
    QTRY_VERIFY_WITH_TIMEOUT(
        !synchronising.isEmpty() && !synchronising.last().first().toBool(), 20000);
    // The other document on the server must stay out: fetching one by id is not a listing.
    QCOMPARE(titles(m_store.get()), QStringList { u"Wanted"_s });
    QCOMPARE(
        m_store->documentFromRemoteId(id)->fieldValue<QString>(Document::TitleField), u"Wanted"_s);

    // Two ids name a document of a group: both go in one key, "12:34", which the request
    // spells out as document 12 of group 34.
    m_store->fetchRemoteDocument(12, 34);
    // The spy still holds the end of the first fetch, so its last entry alone would satisfy the
    // wait at once. The second lookup call shows that the new request has really been made.
    QTRY_VERIFY_WITH_TIMEOUT(!synchronising.isEmpty() && !synchronising.last().first().toBool()
            && service.callCount(u"documents/lookup"_s) == 2,
        20000);
    const QList<RecordedRequest> requests = m_server->requests();
    // Searches the request bodies, where m:id carries the group and m:nss the document. Swapping
    // the two numbers would make this fail.
    QVERIFY(std::any_of(requests.cbegin(), requests.cend(), [](const RecordedRequest &request) {
        return request.path.contains(u"lookup"_s) && request.body.contains("<m:id>34</m:id>")
            && request.body.contains("<m:nss>12</m:nss>");
    }));
}

// The test class is declared in this source file, so its generated meta-object code has to be
// included here, after the class.
QTEST_MAIN(TestGetDocumentsDownloadSyncAction)

#include "tst_GetDocumentsDownloadSyncAction.moc"
