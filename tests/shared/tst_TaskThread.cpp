#include <shared/TaskThread.h>

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What the tasks did, in order, from whichever thread.
class EventLog
{
public:
    void add(const QString &event)
    {
        QMutexLocker locker(&m_mutex);
        m_events.append(event);
    }
    QStringList events() const
    {
        QMutexLocker locker(&m_mutex);
        return m_events;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_events;
};

class RecordingTask : public Task
{
public:
    RecordingTask(const QString &label, int priority, EventLog *log)
        : m_label(label)
        , m_log(log)
    {
        setPriority(priority);
    }

    // run() signals started and then waits for the gate.
    void holdInRun(QSemaphore *started, QSemaphore *gate)
    {
        m_started = started;
        m_gate = gate;
    }

    void run() override
    {
        if (m_started)
            m_started->release();
        if (m_gate)
            m_gate->acquire();
        m_log->add(m_label + u":run"_s);
    }
    void cancel() override
    {
        Task::cancel();
        m_log->add(m_label + u":cancel"_s);
    }
    void finish() override
    {
        finishThread = QThread::currentThread();
        m_log->add(m_label + u":finish"_s);
    }

    QThread *finishThread = nullptr;

private:
    QString m_label;
    EventLog *m_log;
    QSemaphore *m_started = nullptr;
    QSemaphore *m_gate = nullptr;
};

Task::Pointer makeTask(const QString &label, int priority, EventLog *log)
{
    return Task::Pointer(new RecordingTask(label, priority, log));
}

QStringList runEvents(const QStringList &events)
{
    QStringList runs;
    for (const QString &event : events) {
        if (event.endsWith(u":run"_s))
            runs.append(event.section(u':', 0, 0));
    }
    return runs;
}

} // namespace

class TestTaskThread : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ordersByPriority_data();
    void ordersByPriority();
    void runningTaskIsNotInterrupted();
    void deferredTasksArriveAfterReturnInOrder();
    void cancelWithoutWorkerCompletesEverythingOnCaller();
    void cancelEndsIdleWorker();
    void taskEnqueuedAfterCancelIsCanceled();
    void pausedWorkerHoldsTasksUntilResume();
    void cancelReleasesPausedWorker();
    void destroyingPausedThreadCancelsQueuedTasks();
    void waitForDoneWithoutWorkerRunsQueue();
    void takenTaskIsLeftAloneAndTheRestRun();
};

void TestTaskThread::ordersByPriority_data()
{
    QTest::addColumn<QList<int>>("priorities");
    QTest::addColumn<QStringList>("expectedOrder");
    // Tasks are labelled by their enqueue position.
    QTest::newRow("higher first, equal in enqueue order")
        << QList<int> { 0, 5, 5, 1 } << QStringList { u"1"_s, u"2"_s, u"3"_s, u"0"_s };
    QTest::newRow("all equal") << QList<int> { 2, 2, 2 } << QStringList { u"0"_s, u"1"_s, u"2"_s };
    QTest::newRow("negative last")
        << QList<int> { -1, 0, -1, 3 } << QStringList { u"3"_s, u"1"_s, u"0"_s, u"2"_s };
}

void TestTaskThread::ordersByPriority()
{
    QFETCH(QList<int>, priorities);
    QFETCH(QStringList, expectedOrder);

    EventLog log;
    TaskThread thread;
    QSignalSpy finished(&thread, &TaskThread::taskFinished);
    QList<Task::Pointer> tasks;
    for (int i = 0; i < priorities.size(); ++i) {
        tasks.append(makeTask(QString::number(i), priorities.at(i), &log));
        thread.enqueue(tasks.last());
        QCOMPARE(tasks.last()->state(), Task::Queued);
    }
    thread.start();
    QTRY_COMPARE(finished.count(), priorities.size());
    QCOMPARE(runEvents(log.events()), expectedOrder);
    for (const Task::Pointer &task : std::as_const(tasks))
        QCOMPARE(task->state(), Task::Done);
}

void TestTaskThread::runningTaskIsNotInterrupted()
{
    EventLog log;
    QSemaphore started;
    QSemaphore gate;
    TaskThread thread;
    thread.setAutoStart(true);
    auto low = QSharedPointer<RecordingTask>::create(u"low"_s, 0, &log);
    low->holdInRun(&started, &gate);
    thread.enqueue(low);
    started.acquire();
    thread.enqueue(makeTask(u"high"_s, 10, &log));
    gate.release();
    thread.waitForDone();
    QTRY_COMPARE(runEvents(log.events()), (QStringList { u"low"_s, u"high"_s }));
}

void TestTaskThread::deferredTasksArriveAfterReturnInOrder()
{
    EventLog log;
    TaskThread thread;
    QSignalSpy queued(&thread, &TaskThread::taskQueued);
    const QList<Task::Pointer> tasks { makeTask(u"a"_s, 0, &log), makeTask(u"b"_s, 9, &log),
        makeTask(u"c"_s, 0, &log) };
    for (const Task::Pointer &task : tasks)
        thread.enqueueLater(task);
    QCOMPARE(queued.count(), 0);
    QCOMPARE(tasks.first()->state(), Task::New);

    QTRY_COMPARE(queued.count(), 3);
    for (int i = 0; i < tasks.size(); ++i)
        QCOMPARE(queued.at(i).at(0).value<Task::Pointer>(), tasks.at(i));
    thread.cancel();
}

void TestTaskThread::cancelWithoutWorkerCompletesEverythingOnCaller()
{
    EventLog log;
    TaskThread thread;
    QSignalSpy finished(&thread, &TaskThread::taskFinished);
    auto queuedTask = QSharedPointer<RecordingTask>::create(u"queued"_s, 0, &log);
    auto deferredTask = QSharedPointer<RecordingTask>::create(u"deferred"_s, 0, &log);
    thread.enqueue(queuedTask);
    thread.enqueueLater(deferredTask);

    thread.cancel();

    QCOMPARE(log.events(),
        (QStringList {
            u"queued:cancel"_s, u"queued:finish"_s, u"deferred:cancel"_s, u"deferred:finish"_s }));
    QCOMPARE(finished.count(), 2);
    QCOMPARE(queuedTask->finishThread, QThread::currentThread());
    QCOMPARE(deferredTask->state(), Task::Done);
    QVERIFY(queuedTask->isCanceled());
    QVERIFY(!thread.isCanceled());
    QVERIFY(!thread.isRunning());
}

void TestTaskThread::cancelEndsIdleWorker()
{
    TaskThread thread;
    thread.start();
    QVERIFY(thread.isRunning());
    thread.cancel();
    QVERIFY(thread.wait(5000));
    QVERIFY(!thread.isCanceled());

    // A later start gets a fresh worker on the same queue.
    EventLog log;
    thread.setAutoStart(true);
    thread.enqueue(makeTask(u"again"_s, 0, &log));
    QTRY_COMPARE(runEvents(log.events()), QStringList { u"again"_s });
}

void TestTaskThread::taskEnqueuedAfterCancelIsCanceled()
{
    EventLog log;
    QSemaphore started;
    QSemaphore gate;
    TaskThread thread;
    thread.setAutoStart(true);
    auto running = QSharedPointer<RecordingTask>::create(u"running"_s, 0, &log);
    running->holdInRun(&started, &gate);
    thread.enqueue(running);
    started.acquire();

    thread.cancel();
    QVERIFY(thread.isCanceled());
    QVERIFY(running->isCanceled());
    auto late = QSharedPointer<RecordingTask>::create(u"late"_s, 0, &log);
    thread.enqueue(late);
    gate.release();

    QVERIFY(thread.wait(5000));
    QCOMPARE(late->state(), Task::Done);
    QVERIFY(log.events().contains(u"late:cancel"_s));
    QVERIFY(!log.events().contains(u"late:run"_s));
    QVERIFY(!thread.isCanceled());
}

void TestTaskThread::pausedWorkerHoldsTasksUntilResume()
{
    EventLog log;
    TaskThread thread;
    thread.setAutoStart(true);
    QVERIFY(thread.pause().isNull());

    const Task::Pointer task = makeTask(u"held"_s, 0, &log);
    thread.enqueue(task);
    QTest::qWait(50);
    QCOMPARE(task->state(), Task::Queued);

    thread.resume();
    QTRY_COMPARE(task->state(), Task::Done);
    QCOMPARE(runEvents(log.events()), QStringList { u"held"_s });
}

void TestTaskThread::cancelReleasesPausedWorker()
{
    EventLog log;
    QSemaphore started;
    QSemaphore gate;
    TaskThread thread;
    thread.setAutoStart(true);
    auto running = QSharedPointer<RecordingTask>::create(u"running"_s, 0, &log);
    running->holdInRun(&started, &gate);
    thread.enqueue(running);
    started.acquire();
    QCOMPARE(thread.pause(), Task::Pointer(running));
    const Task::Pointer waiting = makeTask(u"waiting"_s, 0, &log);
    thread.enqueue(waiting);
    gate.release();

    thread.cancel();
    QVERIFY(thread.wait(5000));
    QCOMPARE(waiting->state(), Task::Done);
    QVERIFY(waiting->isCanceled());
}

void TestTaskThread::destroyingPausedThreadCancelsQueuedTasks()
{
    EventLog log;
    QList<Task::Pointer> tasks { makeTask(u"a"_s, 0, &log), makeTask(u"b"_s, 0, &log) };
    {
        TaskThread thread;
        thread.start();
        (void)thread.pause();
        for (const Task::Pointer &task : std::as_const(tasks))
            thread.enqueue(task);
    }
    for (const Task::Pointer &task : std::as_const(tasks)) {
        QCOMPARE(task->state(), Task::Done);
        QVERIFY(task->isCanceled());
    }
    QVERIFY(runEvents(log.events()).isEmpty());
}

void TestTaskThread::waitForDoneWithoutWorkerRunsQueue()
{
    EventLog log;
    TaskThread thread;
    thread.waitForDone(); // nothing queued: returns at once
    thread.enqueue(makeTask(u"a"_s, 0, &log));
    thread.enqueue(makeTask(u"b"_s, 1, &log));
    thread.waitForDone();
    QCOMPARE(log.events(), (QStringList { u"b:run"_s, u"b:finish"_s, u"a:run"_s, u"a:finish"_s }));
}

void TestTaskThread::takenTaskIsLeftAloneAndTheRestRun()
{
    EventLog log;
    QSemaphore started;
    QSemaphore gate;
    TaskThread thread;
    thread.setAutoStart(true);
    auto running = QSharedPointer<RecordingTask>::create(u"running"_s, 0, &log);
    running->holdInRun(&started, &gate);
    thread.enqueue(running);
    started.acquire();
    const Task::Pointer a = makeTask(u"a"_s, 0, &log);
    const Task::Pointer b = makeTask(u"b"_s, 0, &log);
    const Task::Pointer c = makeTask(u"c"_s, 0, &log);
    for (const Task::Pointer &task : { a, b, c })
        thread.enqueue(task);

    QVERIFY(!thread.takeQueued(running));
    QVERIFY(thread.takeQueued(b));
    QVERIFY(!thread.takeQueued(b));
    gate.release();
    thread.waitForDone();
    QTRY_COMPARE(c->state(), Task::Done);
    QCOMPARE(runEvents(log.events()), (QStringList { u"running"_s, u"a"_s, u"c"_s }));
    QVERIFY(!log.events().join(u' ').contains(u"b:"_s));
    // The worker still takes what comes after.
    const Task::Pointer d = makeTask(u"d"_s, 0, &log);
    thread.enqueue(d);
    QTRY_COMPARE(d->state(), Task::Done);
}

QTEST_GUILESS_MAIN(TestTaskThread)
#include "tst_TaskThread.moc"
