/*
 * Tests WorkerJob with a job that counts its runs, and the ways of running it: directly, through
 * asyncRun(), and as a RunWorkerJobTask on a TaskThread. Job and task share a destroy mutex, which
 * settles whether the task may still touch the job. The later tests cancel, lock or delete at
 * chosen moments, with semaphores to hold a run in the middle where needed.
 */
#include <shared/RunWorkerJobTask.h>
#include <shared/TaskThread.h>
#include <shared/WorkerJob.h>

#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Stops at once when canceled; may be held in run() by a gate.
class CountingJob : public WorkerJob
{
    Q_OBJECT
public:
    using WorkerJob::WorkerJob;
    // Locked in the most derived destructor, before the members go, so that a run() still at work
    // on another thread ends while runs, started and gate exist.
    ~CountingJob() override { destroyMutex()->lock(); }

    void run() override
    {
        ++runs;
        runThread = QThread::currentThread();
        // Tells a waiting test that run() has been entered; the gate then holds it there until the
        // test lets go.
        if (started)
            started->release();
        if (gate)
            gate->acquire();
        // A canceled run leaves completedSteps() at 0, which is how
        // canceledThreadStillRunsJobOnce() recognizes it.
        if (!isCanceled())
            setProgress(1, 1);
        Q_EMIT finished();
    }

    std::atomic<int> runs { 0 };
    std::atomic<QThread *> runThread { nullptr };
    // Both semaphores belong to the test and have to outlive the job; null means not used.
    QSemaphore *started = nullptr;
    QSemaphore *gate = nullptr;
};

} // namespace

class TestWorkerJob : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void progressSteps();
    void progressMessageSignalsOnlyChanges();
    void asyncRunOfCanceledJobOnlyFinishes();
    void asyncRunRunsOnPool();
    void autoDeleteCanBeSwitchedOff();
    void canceledThreadStillRunsJobOnce();
    void taskLeavesJobAloneOnceDestructionBegan();
    void destructionWaitsForRunningTask();
};

void TestWorkerJob::progressSteps()
{
    CountingJob job;
    QCOMPARE(job.completedSteps(), 0);
    QCOMPARE(job.totalSteps(), 1);

    QSignalSpy progress(&job, &WorkerJob::progressChanged);
    // With one argument the total is 100, as the recorded signal shows.
    job.setProgress(30);
    job.setProgress(3, 7);
    QCOMPARE(progress.count(), 2);
    QCOMPARE(progress.at(0), (QList<QVariant> { 30, 100 }));
    QCOMPARE(progress.at(1), (QList<QVariant> { 3, 7 }));
    QCOMPARE(job.totalSteps(), 7);
}

void TestWorkerJob::progressMessageSignalsOnlyChanges()
{
    CountingJob job;
    job.setProgress(2, 5);
    QSignalSpy progress(&job, &WorkerJob::progressChanged);
    // A job starts with no message, so setting an empty one changes nothing and stays silent.
    job.setProgressMessage(QString());
    QCOMPARE(progress.count(), 0);
    job.setProgressMessage(u"Reading"_s);
    job.setProgressMessage(u"Reading"_s);
    QCOMPARE(progress.count(), 1);
    // A new message is signaled with the steps as they stand, here still 2 of 5.
    QCOMPARE(progress.at(0), (QList<QVariant> { 2, 5 }));
    QCOMPARE(job.progressMessage(), u"Reading"_s);
}

void TestWorkerJob::asyncRunOfCanceledJobOnlyFinishes()
{
    CountingJob job;
    QSignalSpy finished(&job, &WorkerJob::finished);
    QSignalSpy canceled(&job, &WorkerJob::canceled);
    job.cancel();
    QCOMPARE(canceled.count(), 1);

    const QFuture<void> future = job.asyncRun();
    // finished() has been emitted by the time asyncRun() returns, without an event loop, while
    // run() was never entered.
    QCOMPARE(finished.count(), 1);
    QVERIFY(future.isFinished());
    QVERIFY(future.isCanceled());
    QCOMPARE(job.runs.load(), 0);
}

void TestWorkerJob::asyncRunRunsOnPool()
{
    CountingJob job;
    QSignalSpy finished(&job, &WorkerJob::finished);
    QFuture<void> future = job.asyncRun();
    future.waitForFinished();
    // Processes events while it waits, so a finished() that reaches the spy by way of the event
    // loop is counted too.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(job.runs.load(), 1);
    QVERIFY(job.runThread.load() != QThread::currentThread());
}

void TestWorkerJob::autoDeleteCanBeSwitchedOff()
{
    auto *raw = new CountingJob; // deleted by itself below
    const QPointer<CountingJob> job = raw;
    raw->setAutoDelete(true);
    raw->setAutoDelete(false);
    raw->run();
    // Deferred deletions are carried out here; otherwise the job would still exist at the next
    // check even if its deletion had been requested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(job);

    raw->setAutoDelete(true);
    raw->run();
    QTRY_VERIFY(!job);
}

void TestWorkerJob::canceledThreadStillRunsJobOnce()
{
    CountingJob job;
    QSignalSpy canceled(&job, &WorkerJob::canceled);
    QSignalSpy finished(&job, &WorkerJob::finished);
    // Declared after the job and so destroyed before it, as its queue holds a task pointing to the
    // job.
    TaskThread thread;
    thread.enqueue(Task::Pointer(new RunWorkerJobTask(&job, job.destroyMutex())));
    // Canceling still passes the job through run() once, so finished() is emitted for whoever
    // waits for it. The checks follow without waiting, since all of this has happened when
    // cancel() returns.
    thread.cancel();

    QCOMPARE(canceled.count(), 1);
    QCOMPARE(job.runs.load(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(job.completedSteps(), 0);
}

void TestWorkerJob::taskLeavesJobAloneOnceDestructionBegan()
{
    CountingJob job;
    QSignalSpy canceled(&job, &WorkerJob::canceled);
    RunWorkerJobTask task(&job, job.destroyMutex());
    // The destructor of job locks again at the end of this test, so a second lock() from the same
    // thread must return.
    job.destroyMutex()->lock(); // what the destructor does first
    task.cancel();
    task.run();
    task.finish();
    QCOMPARE(job.runs.load(), 0);
    QCOMPARE(canceled.count(), 0);
    // The task records its own cancellation although the job was not told.
    QVERIFY(task.isCanceled());
}

void TestWorkerJob::destructionWaitsForRunningTask()
{
    QSemaphore started;
    QSemaphore gate;
    auto *job = new CountingJob; // deleted below, while its task runs
    job->started = &started;
    job->gate = &gate;
    // A shared reference keeps the mutex alive for the checks made after the job is gone.
    const QSharedPointer<WorkerJobDestroyMutex> mutex = job->destroyMutex();
    auto task = QSharedPointer<RunWorkerJobTask>::create(job, mutex);

    TaskThread thread;
    thread.setAutoStart(true);
    thread.enqueue(task);
    // Returns once run() is on the other thread, so the deletion below really meets a running
    // task.
    started.acquire();

    std::atomic<bool> runReturned { false };
    // The direct connection runs the lambda on the job's thread inside run(). A queued call could
    // not arrive, because this thread is busy deleting the receiver.
    QObject::connect(
        job, &WorkerJob::finished, job, [&runReturned] { runReturned = true; },
        Qt::DirectConnection);
    // Opened before the deletion: the destructor waits for run(), and run() waits for the gate.
    gate.release();
    delete job; // must wait for run() to return, never deadlock
    QVERIFY(runReturned.load());
    QVERIFY(mutex->isDestroying());
    // The destructor leaves the mutex locked, which keeps the task away from the deleted job.
    QVERIFY(!mutex->tryLock());
    task->finish(); // the task never touches the job again
    thread.waitForDone();
}

QTEST_GUILESS_MAIN(TestWorkerJob)
#include "tst_WorkerJob.moc"
