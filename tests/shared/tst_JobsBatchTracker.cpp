/*
 * Checks how a batch counts the ends of its jobs, announces completion and disposes of the jobs.
 * The jobs run directly on the test's thread, so the counts can be compared right after the loop.
 */
#include <shared/JobsBatchTracker.h>
#include <shared/WorkerJob.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {
class QuickJob : public WorkerJob
{
    Q_OBJECT
public:
    void run() override { Q_EMIT finished(); }
};
} // namespace

class TestJobsBatchTracker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reportsEachEndThenFinished();
    void emptyBatchNeverFinishes();
};

void TestJobsBatchTracker::reportsEachEndThenFinished()
{
    QList<WorkerJob *> jobs { new QuickJob, new QuickJob, new QuickJob }; // owned by the batch
    // Switched on so that the check below can show the batch switching it off; a thread pool would
    // otherwise delete the job itself.
    jobs.first()->setAutoDelete(true);
    QPointer<WorkerJob> first = jobs.first();
    {
        JobsBatchTracker batch(jobs);
        QVERIFY(!jobs.first()->autoDelete());
        QSignalSpy progress(&batch, qOverload<int, int>(&JobsBatchTracker::progress));
        QSignalSpy finished(&batch, &JobsBatchTracker::finished);
        for (WorkerJob *job : jobs)
            job->run();
        QCOMPARE(progress.count(), 3);
        QCOMPARE(progress.at(0), (QList<QVariant> { 1, 3 }));
        QCOMPARE(progress.at(2), (QList<QVariant> { 3, 3 }));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(batch.progress(), qMakePair(3, 3));
    }
    // Destroying the batch does not delete the job at once: the pointer clears later, while
    // QTRY_VERIFY runs the event loop.
    QVERIFY(first);
    QTRY_VERIFY(!first);
}

void TestJobsBatchTracker::emptyBatchNeverFinishes()
{
    JobsBatchTracker batch({});
    QSignalSpy finished(&batch, &JobsBatchTracker::finished);
    // Gives a queued signal the chance to arrive before the count is taken.
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    QCOMPARE(batch.progress(), qMakePair(0, 0));
}

QTEST_GUILESS_MAIN(TestJobsBatchTracker)
#include "tst_JobsBatchTracker.moc"
