/*
 * Drives a SyncQueue with scripted steps and checks what it starts, signals and leaves behind. A
 * started step logs its name and then calls back into the queue through m_driver, often from
 * inside start(), so a whole run can be over when startSync() returns. A step scripted as "later"
 * holds the run open until the test reports for it by hand. The helpers share one store, queue and
 * log, which are renewed for each test function and data row. Besides the queued steps there is a
 * default list, from which a restart runs.
 */
#include <sync/RemoteDataStore.h>
#include <sync/SyncEngine.h>
#include <sync/SyncEngineAction.h>
#include <sync/SyncNotification.h>
#include <sync/SyncQueue.h>
#include <shared/Account.h>

#include <QMetaEnum>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using QueueActions = QSet<SynchronizeJob::Action>;

namespace {

// The name must be spelled exactly like the enum key. An unknown one sets ok to false, which stops
// a debug build at the assert.
SynchronizeJob::Action queueActionFromName(const QString &name)
{
    bool ok = false;
    const int value = QMetaEnum::fromType<SynchronizeJob::Action>().keyToValue(
        name.toLatin1().constData(), &ok);
    Q_ASSERT(ok);
    return SynchronizeJob::Action(value);
}

// A step that follows a script, one entry per start (the last entry repeats): "done",
// "later" (reports nothing yet), "fail:<error kind>", "restart", "stop", "conflict". Every start
// is logged with the Action's name.
class ScriptedSyncStep final : public SyncAction
{
public:
    ScriptedSyncStep(QObject *parent, SyncDriver *driver, SynchronizeJob::Action action,
        const QStringList &script, QStringList *log)
        : SyncAction(parent, driver, action)
        , m_script(script)
        , m_log(log)
    {
    }

    // The name is logged before the report, because a report may start further steps before it
    // returns and their names would then come first.
    void start() override
    {
        m_log->append(message());
        ++m_starts;
        // An entry is taken while more than one is left: {"restart", "done"} restarts on the first
        // start and finishes on the later ones. It is removed before report() runs, so a start
        // nested in the report already sees the next entry. An empty script counts as "later".
        report(m_script.size() > 1 ? m_script.takeFirst() : m_script.value(0, u"later"_s));
        // A step may go on after its report; a one-off step must still exist here.
        ++m_reports;
    }

    // Translates one script word into the matching driver call. Tests also call it directly, to
    // finish a waiting step or to report for a run that has ended. A word that matches no branch,
    // such as "later", does nothing.
    void report(const QString &what)
    {
        if (what == u"done"_s) {
            m_driver->actionDone(this);
        } else if (what.startsWith(u"fail:"_s)) {
            bool ok = false;
            // mid(5) cuts off "fail:", so "fail:OVERQUOTA" looks up the key OVERQUOTA.
            const int kind = QMetaEnum::fromType<ApiError::Error>().keyToValue(
                what.mid(5).toLatin1().constData(), &ok);
            Q_ASSERT(ok);
            m_driver->actionFailed(this, ApiError(ApiError::Error(kind), u"scripted"_s));
        } else if (what == u"restart"_s) {
            m_driver->restartSync(this);
        } else if (what == u"stop"_s) {
            m_driver->abortSync(this);
        } else if (what == u"conflict"_s) {
            // A conflict is two driver calls, the error and then the stop;
            // conflictsStopWithANotice() checks the result of the pair.
            m_driver->reportConflictResolutionAbortedError();
            m_driver->abortSync(this);
        }
    }

    int starts() const { return m_starts; }
    int reports() const { return m_reports; }

private:
    QStringList m_script;
    QStringList *m_log;
    int m_starts = 0;
    // Counts the starts that have got past their report, "later" included. It lags behind m_starts
    // while a report is still on the stack, and direct calls of report() do not change it.
    int m_reports = 0;
};

// The first argument becomes the head of the queue.
QQueue<SyncAction *> stepQueue(std::initializer_list<SyncAction *> steps)
{
    QQueue<SyncAction *> queue;
    for (SyncAction *s : steps)
        queue.enqueue(s);
    return queue;
}

// Offers no steps and only notes the Actions it is asked to perform, so that stepMessages() can
// see what a SyncEngineAction passes on.
class RecordingSyncEngine final : public SyncEngine
{
public:
    QQueue<SyncAction *> syncActionQueue() const override { return {}; }
    QQueue<SyncAction *> pushSyncActionQueue() const override { return {}; }
    void performAction(const SynchronizeJob::Action &action) override { performed.append(action); }
    QList<SynchronizeJob::Action> performed;
};

} // namespace

// The sync queue driving scripted steps: the order of a run, what each report does, restarts
// and their limit, reports that come too late, runs asked for while one goes on.
class TestSyncQueue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void stepMessages();
    void run_data();
    void run();
    void signalsOfARun();
    void restartLimit_data();
    void restartLimit();
    void lateReportsAreIgnored_data();
    void lateReportsAreIgnored();
    void pushJoinsARunningRun();
    void withoutAccountOnlyInformationRuns();
    void oneOffStepsGoAfterTheirRun_data();
    void oneOffStepsGoAfterTheirRun();
    void insertActionsAtTopOfQueue();
    void jobFollowsTheRun();
    void conflictsStopWithANotice();

private:
    // "Action=entry,entry" per step; the steps become the queue's default list too.
    QList<ScriptedSyncStep *> makeSteps(const QStringList &steps);
    ScriptedSyncStep *step(SynchronizeJob::Action action, const QStringList &script);
    void startSteps(const QList<ScriptedSyncStep *> &steps);

    // Lives as long as the test object, so the stores that init() makes one after the other all
    // use the same directory.
    QTemporaryDir m_dir;
    std::unique_ptr<RemoteDataStore> m_store;
    // Holds a queue that was given a raw pointer to the store. Being declared after m_store, it is
    // also destroyed before it.
    std::unique_ptr<SyncQueue> m_queue;
    QStringList m_log;
};

// Runs before each test function and each data row, so none sees the queue or log of another. The
// account is filled in because an empty one keeps GetGroups from running, as
// withoutAccountOnlyInformationRuns() shows.
void TestSyncQueue::init()
{
    QVERIFY(m_dir.isValid());
    m_store = std::make_unique<RemoteDataStore>(m_dir.path(),
        Account(u"reader@example.org"_s, QString(), u"127.0.0.1:9"_s), nullptr, nullptr, nullptr);
    m_queue = std::make_unique<SyncQueue>(m_store.get(), nullptr);
    m_log.clear();
}

// The queue goes first, since it was built on a pointer to the store.
void TestSyncQueue::cleanup()
{
    m_queue.reset();
    m_store.reset();
}

// Uses the current store as parent and the current queue as driver, so a test that replaces either
// must do so before it makes steps.
ScriptedSyncStep *TestSyncQueue::step(SynchronizeJob::Action action, const QStringList &script)
{
    return new ScriptedSyncStep(m_store.get(), m_queue.get(), action, script, &m_log);
}

// "GetGroups=restart,done" becomes a GetGroups step with the script {"restart", "done"}. The steps
// are only registered as the default list here; startSteps() queues them, which leaves room to
// connect spies or change the list in between.
QList<ScriptedSyncStep *> TestSyncQueue::makeSteps(const QStringList &steps)
{
    QList<ScriptedSyncStep *> made;
    QQueue<SyncAction *> queue;
    for (const QString &text : steps) {
        const QString name = text.section(u'=', 0, 0);
        made.append(step(queueActionFromName(name), text.section(u'=', 1).split(u',')));
        queue.append(made.last());
    }
    m_queue->setDefaultSyncQueue(queue);
    return made;
}

// Steps that report at once have finished their run when this returns, so spies and connections
// must be in place before the call.
void TestSyncQueue::startSteps(const QList<ScriptedSyncStep *> &steps)
{
    for (ScriptedSyncStep *s : steps)
        m_queue->enqueue(s);
    m_queue->startSync();
}

void TestSyncQueue::stepMessages()
{
    RecordingSyncEngine engine;
    SyncEngineAction engineStep(nullptr, m_queue.get(), &engine, SynchronizeJob::FetchAnnotations);
    QCOMPARE(engineStep.message(), u"SyncEngineAction: FetchAnnotations"_s);
    QVERIFY(!engineStep.abortSyncIfFailed());
    engineStep.start();
    QCOMPARE(engine.performed, QList { SynchronizeJob::FetchAnnotations });

    // The bare Action name matters beyond this test: start() logs message(), and the expected logs
    // in the other tests are made of these names.
    ScriptedSyncStep *information = step(SynchronizeJob::GetInformation, {});
    QCOMPARE(information->message(), u"GetInformation"_s);
    QVERIFY(!information->abortSyncIfFailed());
}

void TestSyncQueue::run_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("starts");
    // False stands for a run that still waits for a step. The test then expects a syncing queue
    // and one synchronising signal instead of two.
    QTest::addColumn<bool>("ended");
    QTest::addColumn<int>("restarts");

    const QStringList three = { u"GetInformation"_s, u"GetGroups"_s, u"CreateGroups"_s };
    const QStringList first = { u"GetInformation"_s };
    QTest::newRow("all report at once")
        << QStringList { u"GetInformation=done"_s, u"GetGroups=done"_s, u"CreateGroups=done"_s }
        << three << true << 0;
    // Steps go one after the other: CreateGroups is ready to finish but is not started, because
    // GetGroups has not reported.
    QTest::newRow("a step answering later holds the run")
        << QStringList { u"GetInformation=done"_s, u"GetGroups=later"_s, u"CreateGroups=done"_s }
        << QStringList { u"GetInformation"_s, u"GetGroups"_s } << false << 0;
    QTest::newRow("storage quota exceeded: goes on") << QStringList {
        u"GetInformation=fail:OVERQUOTA"_s, u"GetGroups=done"_s, u"CreateGroups=done"_s
    } << three << true << 0;
    QTest::newRow("file size limit exceeded: goes on") << QStringList { u"GetInformation=done"_s,
        u"GetGroups=fail:FILESIZELIMITEXCEEDED"_s, u"CreateGroups=done"_s }
                                                       << three << true << 0;
    // With these kinds the run ends at the failing step, so GetGroups is not started although it
    // would succeed. The two rows above hold the kinds that let the run go on.
    for (const char *kind :
        { "AUTHORISATIONFAILED", "SERVICEUNAVAILABLE", "UNKNOWN", "UUIDCLASH", "OUTOFDATE" }) {
        QTest::addRow("%s: stops", kind) << QStringList {
            u"GetInformation=fail:"_s + QLatin1StringView(kind), u"GetGroups=done"_s
        } << first << true << 0;
    }
    QTest::newRow("a step stops the run")
        << QStringList { u"GetInformation=done"_s, u"GetGroups=stop"_s, u"CreateGroups=done"_s }
        << QStringList { u"GetInformation"_s, u"GetGroups"_s } << true << 0;
    // After the restart the list begins at the top, which makes five starts for three steps: two
    // up to the restart, then all three. GetGroups takes "restart" the first time and "done" the
    // second, so one restart is counted.
    QTest::newRow("a restart runs the default list again")
        << QStringList { u"GetInformation=done"_s, u"GetGroups=restart,done"_s,
               u"CreateGroups=done"_s }
        << QStringList { u"GetInformation"_s, u"GetGroups"_s, u"GetInformation"_s, u"GetGroups"_s,
               u"CreateGroups"_s }
        << true << 1;
}

void TestSyncQueue::run()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, ended);
    QSignalSpy synchronising(m_queue.get(), &SyncQueue::synchronising);
    startSteps(makeSteps(steps));
    // QTEST fetches its column by name, which is why "starts" and "restarts" have no QFETCH above.
    QTEST(m_log, "starts");
    QCOMPARE(m_queue->isSyncing(), !ended);
    QCOMPARE(synchronising.count(), ended ? 2 : 1);
    QCOMPARE(synchronising.first().at(0).toBool(), true);
    if (ended) {
        QCOMPARE(synchronising.last().at(0).toBool(), false);
        QVERIFY(!m_queue->syncJob());
    }
    // The count outlives the run: the restart row still reads 1 here, after the queue has stopped
    // syncing.
    QTEST(m_queue->restartCount(), "restarts");
}

void TestSyncQueue::signalsOfARun()
{
    QStringList seen;
    QList<QList<QueueActions>> progress;
    connect(m_queue.get(), &SyncQueue::syncJobStarted, this,
        [&seen](SynchronizeJob *job) { seen << (job ? u"job started"_s : u"null job"_s); });
    connect(
        m_queue.get(), &SyncQueue::syncJobFinished, this, [&seen] { seen << u"job finished"_s; });
    connect(
        m_queue.get(), &SyncQueue::synchronising, this, [&seen](bool running, SynchronizeJob *job) {
            // arg() prints the bool as a number, hence "synchronising 1 job" and "synchronising 0
            // null".
            seen << u"synchronising %1 %2"_s.arg(running).arg(job ? "job" : "null");
        });
    connect(m_queue.get(), &SyncQueue::progressChanged, this,
        [&seen, &progress](
            const QueueActions &done, const QueueActions &doing, const QueueActions &todo) {
            seen << u"progress"_s;
            progress.append({ done, doing, todo });
        });

    startSteps(makeSteps({ u"GetInformation=done"_s, u"UpdateAnnotations=done"_s }));
    // The job is announced before synchronising turns true, and it is already gone when
    // synchronising turns false. The two steps give four progress signals between them.
    QCOMPARE(seen,
        QStringList({ u"job started"_s, u"synchronising 1 job"_s, u"progress"_s, u"progress"_s,
            u"progress"_s, u"progress"_s, u"job finished"_s, u"synchronising 0 null"_s }));
    QCOMPARE(progress.first().at(0), QueueActions());
    // GetGroups is listed as being done along with GetInformation, although just GetInformation
    // was queued: the sets cover more Actions than the steps of this run.
    QCOMPARE(progress.first().at(1),
        QueueActions({ SynchronizeJob::GetInformation, SynchronizeJob::GetGroups }));
    QCOMPARE(progress.first().at(2).size(), 21);
    // GetGroups never ran, so it stays in "doing" and in "to do".
    QCOMPARE(progress.last().at(0),
        QueueActions({ SynchronizeJob::GetInformation, SynchronizeJob::UpdateAnnotations }));
    QCOMPARE(progress.last().at(1), QueueActions({ SynchronizeJob::GetGroups }));
    // Two fewer than the 21 of the first signal, in line with the two steps that finished.
    QCOMPARE(progress.last().at(2).size(), 19);
}

void TestSyncQueue::restartLimit_data()
{
    QTest::addColumn<int>("restarts");
    QTest::addColumn<bool>("completes");
    // The number is that of "restart" entries before "done". With 51, the 52nd start finishes the
    // run. With 52, the 52nd start asks once more and is refused. Both rows therefore end with 52
    // starts and 51 counted restarts, and differ in the done set and the error.
    QTest::newRow("51 restarts pass") << 51 << true;
    QTest::newRow("the 52nd stops the run") << 52 << false;
}

void TestSyncQueue::restartLimit()
{
    QFETCH(int, restarts);
    QFETCH(bool, completes);
    QStringList script(restarts, u"restart"_s);
    script << u"done"_s;
    const QList<ScriptedSyncStep *> steps = makeSteps({ u"GetGroups=done"_s });
    ScriptedSyncStep *restarting = step(SynchronizeJob::CreateGroups, script);
    // Replaces the list that makeSteps() has just set, which holds GetGroups alone. Without the
    // restarting step in it, the first restart would not bring that step back.
    m_queue->setDefaultSyncQueue(stepQueue({ steps.first(), restarting }));
    // Overwritten by each progress signal, so it ends as the done set of the last one.
    QueueActions lastDone;
    connect(m_queue.get(), &SyncQueue::progressChanged, this,
        [&lastDone](const QueueActions &done) { lastDone = done; });
    QSignalSpy errors(m_store.get(), &RemoteDataStore::error);

    startSteps({ steps.first(), restarting });
    QVERIFY(!m_queue->isSyncing());
    QCOMPARE(restarting->starts(), 52);
    QCOMPARE(m_queue->restartCount(), 51);
    QCOMPARE(lastDone.contains(SynchronizeJob::CreateGroups), completes);
    QCOMPARE(errors.count(), completes ? 0 : 1);
    if (!completes) {
        // The second argument of error carries the count as text; the first is the message for the
        // user, which contains a mail link.
        QCOMPARE(errors.first().at(1).toString(), u"Synchronization was restarted 51 times."_s);
        QVERIFY(errors.first().at(0).value<RemoteMessage>().text.contains(
            u"please contact <a href=\"mailto:"_s));
    }
}

// Three ways to end the first run, each with four late reports, make twelve rows.
void TestSyncQueue::lateReportsAreIgnored_data()
{
    QTest::addColumn<QString>("firstRunEnds");
    QTest::addColumn<QString>("lateReport");
    for (const char *end : { "cancel", "done", "stop" }) {
        for (const char *report : { "done", "fail:UNKNOWN", "restart", "stop" })
            QTest::addRow("%s, then %s", end, report)
                << QString::fromLatin1(end) << QString::fromLatin1(report);
    }
}

void TestSyncQueue::lateReportsAreIgnored()
{
    QFETCH(QString, firstRunEnds);
    QFETCH(QString, lateReport);
    // "cancel" is no script word. The step stays silent for it, and the test ends the run with
    // abortSync() below.
    ScriptedSyncStep *early = step(
        SynchronizeJob::GetGroups, { firstRunEnds == u"cancel"_s ? u"later"_s : firstRunEnds });
    ScriptedSyncStep *current = step(SynchronizeJob::CreateGroups, { u"later"_s });
    // A restart accepted from the late report would run this list and show up in the restart
    // count.
    m_queue->setDefaultSyncQueue(stepQueue({ early, current }));
    startSteps({ early });
    if (firstRunEnds == u"cancel"_s)
        m_queue->abortSync();
    QVERIFY(!m_queue->isSyncing());

    // The spies are made after the first run has ended, so they count the second run alone.
    QSignalSpy synchronising(m_queue.get(), &SyncQueue::synchronising);
    QSignalSpy progress(m_queue.get(), &SyncQueue::progressChanged);
    QSignalSpy errors(m_store.get(), &RemoteDataStore::error);
    startSteps({ current });
    SynchronizeJob *job = m_queue->syncJob();
    QVERIFY(job);
    // The start has already sent progress signals, so the later check compares with this number
    // and not with zero.
    const int progressBefore = progress.count();

    // The early step reports for a run that is over while another step is in progress. Nothing of
    // the new run may change: neither its job, its step and its progress, nor the restart count,
    // the errors and the log.
    early->report(lateReport);
    QVERIFY(m_queue->isSyncing());
    QCOMPARE(m_queue->syncJob(), job);
    QVERIFY(current->inProgress());
    QCOMPARE(m_queue->restartCount(), 0);
    QCOMPARE(progress.count(), progressBefore);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(m_log.count(u"CreateGroups"_s), 1);

    // The report of the step that is really in progress still counts and ends the run, which
    // brings the second synchronising signal.
    current->report(u"done"_s);
    QVERIFY(!m_queue->isSyncing());
    QCOMPARE(synchronising.count(), 2);
}

void TestSyncQueue::pushJoinsARunningRun()
{
    ScriptedSyncStep *running = step(SynchronizeJob::GetDocumentsDownload, { u"later"_s });
    ScriptedSyncStep *waiting = step(SynchronizeJob::GetDocumentsProcess, { u"done"_s });
    QSignalSpy jobs(m_queue.get(), &SyncQueue::syncJobStarted);
    QSignalSpy synchronising(m_queue.get(), &SyncQueue::synchronising);
    startSteps({ running, waiting });

    // What a push asks for while the run goes on: its steps, then a start.
    m_queue->enqueue(stepQueue({ step(SynchronizeJob::CreateDocuments, { u"done"_s }),
        step(SynchronizeJob::UpdateAnnotations, { u"done"_s }) }));
    // A start during a run opens no second one: the log and the number of jobs stay as they are,
    // and the two new steps wait behind GetDocumentsProcess.
    m_queue->startSync();
    QCOMPARE(m_log, QStringList { u"GetDocumentsDownload"_s });
    QCOMPARE(jobs.count(), 1);

    // This single report releases the rest. The three waiting steps are scripted "done", so all
    // four names are logged when it returns, still under one job and with one pair of
    // synchronising signals.
    running->report(u"done"_s);
    QCOMPARE(m_log,
        QStringList({ u"GetDocumentsDownload"_s, u"GetDocumentsProcess"_s, u"CreateDocuments"_s,
            u"UpdateAnnotations"_s }));
    QVERIFY(!m_queue->isSyncing());
    QCOMPARE(jobs.count(), 1);
    QCOMPARE(synchronising.count(), 2);
}

void TestSyncQueue::withoutAccountOnlyInformationRuns()
{
    // The queue was built on the store from init(), so it has to go before that store is replaced.
    m_queue.reset();
    m_store = std::make_unique<RemoteDataStore>(m_dir.path(), Account(), nullptr, nullptr, nullptr);
    QVERIFY(!m_store->isAccountKeyValid());
    m_queue = std::make_unique<SyncQueue>(m_store.get(), nullptr);
    // Made after the exchange, because step() hands the current store and queue to each step.
    const QList<ScriptedSyncStep *> steps
        = makeSteps({ u"GetInformation=done"_s, u"GetGroups=done"_s });
    QSignalSpy synchronising(m_queue.get(), &SyncQueue::synchronising);
    startSteps(steps);
    QCOMPARE(m_log, QStringList { u"GetInformation"_s });
    QCOMPARE(synchronising.count(), 0);
    QVERIFY(!m_queue->isSyncing());
    // GetInformation was started without being taken off the queue, and GetGroups was not started
    // at all, so both are still queued. No run was opened either, as the missing signals show.
    QCOMPARE(m_queue->queuedActions().size(), 2);
    QVERIFY(!steps.first()->inProgress());
}

void TestSyncQueue::oneOffStepsGoAfterTheirRun_data()
{
    QTest::addColumn<QString>("firstStep");
    QTest::addColumn<QString>("oneOffStep");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("run completes")
        << u"done"_s << u"done"_s
        << QStringList { u"GetGroups"_s, u"FetchUnknownDocuments"_s, u"CreateDocuments"_s };
    // A waiting one-off step runs after the restarted list, once.
    QTest::newRow("run restarted") << u"restart,done"_s << u"done"_s
                                   << QStringList { u"GetGroups"_s, u"GetGroups"_s,
                                          u"FetchUnknownDocuments"_s, u"CreateDocuments"_s };
    // The one-off step that asked for the restart has not done its work: it runs again.
    QTest::newRow("restarted by the one-off step")
        << u"done"_s << u"restart,done"_s
        << QStringList { u"GetGroups"_s, u"FetchUnknownDocuments"_s, u"CreateDocuments"_s,
               u"GetGroups"_s, u"FetchUnknownDocuments"_s, u"CreateDocuments"_s };
    // The one-off step is not started here, yet the test expects it to be deleted like those that
    // ran.
    QTest::newRow("run stopped") << u"stop"_s << u"done"_s << QStringList { u"GetGroups"_s };
}

void TestSyncQueue::oneOffStepsGoAfterTheirRun()
{
    QFETCH(QString, firstStep);
    QFETCH(QString, oneOffStep);
    QFETCH(QStringList, log);
    // The default list leaves out the one-off step. If it runs after a restart, the queue has
    // carried it over, as the list alone would not bring it back.
    const QList<ScriptedSyncStep *> steps
        = makeSteps({ u"GetGroups="_s + firstStep, u"FetchUnknownDocuments=done"_s });
    // A QPointer becomes null when its object is deleted, so the test can check for the deletion
    // without touching freed memory.
    QPointer<ScriptedSyncStep> oneOff
        = step(SynchronizeJob::CreateDocuments, oneOffStep.split(u','));
    oneOff->setDeleteOnSyncFinish(true);
    // A step without the delete flag must outlive the run, since the default list still refers to
    // it.
    QPointer<ScriptedSyncStep> kept = steps.last();
    QSignalSpy synchronising(m_queue.get(), &SyncQueue::synchronising);
    startSteps({ steps.first(), steps.last(), oneOff });
    // A restart stays inside the run: even the rows with one give a single pair of signals.
    QCOMPARE(synchronising.count(), 2);
    QCOMPARE(m_log, log);
    // Not while it may still be reporting.
    QVERIFY(oneOff);
    // Equal numbers mean that each start of the step returned from its report and reached the line
    // after it.
    QCOMPARE(oneOff->reports(), log.count(u"CreateDocuments"_s));
    // The deletion is a posted event, and no event loop runs here, so it is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!oneOff);
    QVERIFY(kept);
}

void TestSyncQueue::insertActionsAtTopOfQueue()
{
    ScriptedSyncStep *a = step(SynchronizeJob::GetDocumentsDownload, {});
    ScriptedSyncStep *b = step(SynchronizeJob::GetDocumentsProcess, {});
    ScriptedSyncStep *c = step(SynchronizeJob::UploadFiles, {});
    m_queue->enqueue(c);
    // The inserted steps keep their own order in front of the waiting one: {a, b} before c gives
    // a, b, c and not b, a, c.
    m_queue->insertActionsAtTopOfQueue(stepQueue({ a, b }));
    QCOMPARE(m_queue->queuedActions(), stepQueue({ a, b, c }));
    QCOMPARE(m_queue->lastSyncJobAction(), SynchronizeJob::UploadFiles);
}

void TestSyncQueue::jobFollowsTheRun()
{
    // Without a job the answer is true. It turns false once a run has its job, and true again when
    // that job is cancelled.
    QVERIFY(m_queue->pendingCancel());
    ScriptedSyncStep *download = step(SynchronizeJob::DownloadFiles, { u"later"_s });
    startSteps({ step(SynchronizeJob::GetGroups, { u"done"_s }), download });
    SynchronizeJob *job = m_queue->syncJob();
    QVERIFY(job);
    QVERIFY(!m_queue->pendingCancel());
    // Done: GetGroups, of the 13 Actions up to DownloadFiles.
    QCOMPARE(job->completedSteps(), 1);
    QCOMPARE(job->totalSteps(), 13);
    // 2097152 is 2 * 1024 * 1024, hence "2.0 MB". The bytes are given to the queue, which passes
    // them to the job.
    m_queue->dataFetched(2097152, 0);
    QVERIFY(job->progressMessage().contains(u"2.0 MB"_s));

    QSignalSpy finished(job, &WorkerJob::finished);
    job->cancel();
    QVERIFY(m_queue->pendingCancel());
    m_queue->abortSync();
    // The job is cancelled and the run then aborted, but finished may come just once over both
    // calls.
    QCOMPARE(finished.count(), 1);
    QVERIFY(!m_queue->syncJob());
    QVERIFY(!download->inProgress());
}

void TestSyncQueue::conflictsStopWithANotice()
{
    QList<SyncNotification *> notices;
    connect(m_store.get(), &RemoteDataStore::firstError, this,
        [&notices](SyncNotification *notice) { notices.append(notice); });
    QSignalSpy errors(m_store.get(), &RemoteDataStore::error);
    ScriptedSyncStep *process = step(SynchronizeJob::GetDocumentsProcess, { u"conflict"_s });
    startSteps({ process, step(SynchronizeJob::CreateDocuments, { u"done"_s }) });

    QCOMPARE(m_log, QStringList { u"GetDocumentsProcess"_s });
    QVERIFY(!m_queue->isSyncing());
    QVERIFY(!process->inProgress());
    QCOMPARE(notices.size(), 1);
    // The test takes the notice over from the signal, so it is deleted at the end of this
    // function.
    const std::unique_ptr<SyncNotification> notice(notices.first());
    QCOMPARE(notice->type(), SyncNotification::SyncConflict);
    QCOMPARE(notice->severity(), 1);
    // With no details a conflict offers no actions at all, so the text has to say everything.
    QVERIFY(notice->detailsText().isEmpty());
    QVERIFY(notice->text().startsWith(u"Changes have been made on Quillery Web"_s));
    QCOMPARE(errors.count(), 1);
    // The same conflict is told twice, as a notice through firstError and as a message through
    // error, and both must carry the same text.
    QCOMPARE(errors.first().at(0).value<RemoteMessage>().text, notice->text());
    QCOMPARE(errors.first().at(2).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestSyncQueue)

#include "tst_SyncQueue.moc"
