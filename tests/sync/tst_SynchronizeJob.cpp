/*
 * Sets the state of a SynchronizeJob by hand, without a queue, and checks the text and the signals
 * that come of it. The table covers the wording for different Actions, counts and byte numbers;
 * the other two tests cover what a change of step resets and which changes are announced. A new
 * set of Actions clears the earlier progress, so setCurrentActions() has to come before the other
 * setters.
 */
#include <sync/SynchronizeJob.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using JobActions = QSet<SynchronizeJob::Action>;

// The text the user sees for a running synchronisation: which steps run, the step's own
// count or percentage, and the bytes it moved.
class TestSynchronizeJob : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void progressMessage_data();
    void progressMessage();
    void newStepForgetsTheLastOnesProgress();
    void bytesWithoutDataTextEmitNothing();
};

void TestSynchronizeJob::progressMessage_data()
{
    QTest::addColumn<JobActions>("actions");
    QTest::addColumn<int>("completed");
    QTest::addColumn<int>("total");
    // -1 marks a row without a percentage of its own; the test then leaves the setter out, as 0
    // would be a real value.
    QTest::addColumn<int>("percentage");
    QTest::addColumn<qint64>("fetched");
    QTest::addColumn<qint64>("sent");
    QTest::addColumn<QString>("text");

    using J = SynchronizeJob;
    QTest::newRow("new documents, 5 of 20") << JobActions { J::CreateDocuments } << 5 << 20 << -1
                                            << 0ll << 0ll << u"Sending New Documents (25% sent)"_s;
    // 2 of 3 is 66.7 percent, which is cut to 66 and not rounded to 67.
    QTest::newRow("percentage truncated") << JobActions { J::ModifyDocuments } << 2 << 3 << -1
                                          << 0ll << 0ll << u"Sending Document Changes (66% sent)"_s;
    // A total of 0 gives 0 percent whatever the completed count is, so nothing is divided by it.
    QTest::newRow("total 0") << JobActions { J::CreateDocuments } << 5 << 0 << -1 << 0ll << 0ll
                             << u"Sending New Documents (0% sent)"_s;
    // The limit itself is excluded: 1048576 bytes, or 1024 * 1024, show no size, while the 1572864
    // of the next row show 1.5 MB.
    QTest::newRow("exactly 1 MiB is not shown")
        << JobActions { J::GetDocumentsDownload } << 0 << 0 << -1 << 1048576ll << 0ll
        << u"Retrieving Documents"_s;
    QTest::newRow("1.5 MiB received")
        << JobActions { J::GetDocumentsDownload } << 0 << 0 << -1 << 1572864ll << 0ll
        << u"Retrieving Documents (1.5 MB received)"_s;
    // 5000000 bytes are well over the limit, so the size is missing because of the direction and
    // not the amount.
    QTest::newRow("refetch shows received bytes, not sent ones")
        << JobActions { J::RefetchDocuments } << 0 << 0 << -1 << 0ll << 5000000ll
        << u"Retrieving Documents"_s;
    QTest::newRow("step's own percentage") << JobActions { J::GetDocumentsDownload } << 0 << 0 << 40
                                           << 0ll << 0ll << u"Retrieving Documents (40%)"_s;
    // 3 of 4 gives 75, and 2097152 / 1048576 gives 2.0.
    QTest::newRow("files, count and bytes")
        << JobActions { J::DownloadFiles } << 3 << 4 << -1 << 2097152ll << 0ll
        << u"Downloading Files (75% downloaded)  2.0 MB of current file fetched"_s;
    // Both directions are over the limit; 3145728 / 1048576 = 3.0 shows that the sent bytes were
    // chosen.
    QTest::newRow("upload shows sent bytes")
        << JobActions { J::UploadFiles } << 0 << 2 << -1 << 9000000ll << 3145728ll
        << u"Uploading Files (0% uploaded)  3.0 MB of current file sent"_s;
    QTest::newRow("a plain count fills a one-mark template")
        << JobActions { J::GetDocumentsProcess } << 7 << 10 << -1 << 0ll << 0ll
        << u"Saving Documents to Your Library (70% added)"_s;
    QTest::newRow("groups: title only")
        << JobActions { J::GetGroups } << 3 << 4 << -1 << 0ll << 0ll << u"Retrieving Collections"_s;
    QTest::newRow("annotations fetched") << JobActions { J::FetchAnnotations } << 1 << 4 << -1
                                         << 0ll << 0ll << u"Retrieving Annotations (25% fetched)"_s;
    QTest::newRow("information: general text") << JobActions { J::GetInformation } << 0 << 0 << -1
                                               << 0ll << 0ll << u"Synchronizing (0% done)"_s;
    // With two Actions neither title is used, but the count still is: 1 of 2 gives 50.
    QTest::newRow("two steps: general text")
        << JobActions { J::GetGroups, J::GetDocumentsDownload } << 1 << 2 << -1 << 0ll << 0ll
        << u"Synchronizing (50% done)"_s;
    QTest::newRow("no step: general text")
        << JobActions {} << 0 << 0 << -1 << 0ll << 0ll << u"Synchronizing (0% done)"_s;
}

void TestSynchronizeJob::progressMessage()
{
    QFETCH(JobActions, actions);
    QFETCH(int, completed);
    QFETCH(int, total);
    QFETCH(int, percentage);
    QFETCH(qint64, fetched);
    QFETCH(qint64, sent);

    SynchronizeJob job;
    job.setCurrentActions(actions);
    job.setCurrentActionProgress(completed, total);
    if (percentage != -1)
        job.setCurrentActionPercentage(percentage);
    job.setDataFetched(fetched, 0);
    job.setDataSent(sent, 0);
    QTEST(job.progressMessage(), "text");
}

void TestSynchronizeJob::newStepForgetsTheLastOnesProgress()
{
    SynchronizeJob job;
    QSignalSpy progress(&job, &WorkerJob::progressChanged);
    job.setCurrentActions({ SynchronizeJob::DownloadFiles });
    job.setCurrentActionProgress(1, 2);
    job.incrementCurrentActionProgress(1);
    QCOMPARE(job.currentActionCompleted(), 2);
    job.setCurrentActionPercentage(10);
    job.setDataFetched(5000000, 0);
    // One signal for each of the five setter calls. The bytes are among them because the text of
    // DownloadFiles shows a size.
    QCOMPARE(progress.count(), 5);

    // The count was 2 of 2 and the percentage 10; neither may show up in the text of the new step.
    job.setCurrentActions({ SynchronizeJob::UploadFiles });
    QCOMPARE(job.currentActionCompleted(), 0);
    QCOMPARE(job.currentActionTotal(), 0);
    QCOMPARE(job.progressMessage(), u"Uploading Files (0% uploaded)"_s);
}

void TestSynchronizeJob::bytesWithoutDataTextEmitNothing()
{
    SynchronizeJob job;
    job.setCurrentActions({ SynchronizeJob::CreateDocuments });
    // Made after setCurrentActions(), whose own signal would otherwise be counted.
    QSignalSpy progress(&job, &WorkerJob::progressChanged);
    QSignalSpy finished(&job, &WorkerJob::finished);
    // The text of CreateDocuments has no place for a size, so even 5000000 bytes change nothing
    // the user sees and no signal is sent.
    job.setDataFetched(5000000, 0);
    job.setDataSent(5000000, 0);
    QCOMPARE(progress.count(), 0);
    job.syncFinished();
    QCOMPARE(finished.count(), 1);
}

QTEST_GUILESS_MAIN(TestSynchronizeJob)

#include "tst_SynchronizeJob.moc"
