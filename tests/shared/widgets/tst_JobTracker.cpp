/*
 * Drives a JobTracker with jobs that end on command and checks what it shows and signals: label,
 * bar, cancel button, summaries and the count of active jobs. Jobs signal progress and end to the
 * tracker, at once on the GUI thread and through the event loop from a worker thread, and several
 * tests delete a job between those two moments. One test runs random steps against BarModel, a
 * second reckoning of the bar. Most jobs belong to the test; the tracker owns those set to
 * auto-delete.
 */
#include <shared/widgets/JobTracker.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// Finishes when told to; the test sets its steps and message.
class TestJob : public WorkerJob
{
    Q_OBJECT
public:
    // The steps are set before the job reaches a tracker, so its total counts from the moment it
    // is added.
    explicit TestJob(int priority = 0, int totalSteps = 1)
    {
        setPriority(priority);
        setProgress(0, totalSteps);
    }
    // Does no work and leaves the completed steps as they are; it only signals the end, on
    // whichever thread calls it.
    void run() override { Q_EMIT finished(); }
};

// The batch is an index into StatusCase::batchTexts and has to stay below that list's size.
struct JobSetup
{
    int batch;
    int priority;
    QString message;
};

// The first jobsToFinish jobs are ended in list order. With 0, shownAfter is not looked at and may
// stay empty.
struct StatusCase
{
    QList<JobSetup> jobs;
    QStringList batchTexts;
    QString shown;
    int jobsToFinish;
    QString shownAfter;
};

} // namespace

Q_DECLARE_METATYPE(StatusCase)

class TestJobTracker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsOneBarAndCancelButton();
    void statusText_data();
    void statusText();
    void progressBar_data();
    void progressBar();
    void cancelButtonCancelsAndSaysSo();
    void summariesAddUp();
    void summaryCountsReadAsEnglish_data();
    void summaryCountsReadAsEnglish();
    void hiddenTrackerOffersEachSummary();
    void takesOverAutoDeleteJobsOnly();
    void jobAddedTwiceIsCountedOnce();
    void jobDeletedBeforeItsEndIsHandled();
    void finishingOnAnotherThreadDoesNotWaitForTracker();
    void barFollowsJobsThatChangeAfterTheyWereAdded_data();
    void barFollowsJobsThatChangeAfterTheyWereAdded();
    void jobDeletedWhileItsProgressIsQueued();
    void addressTakenByAnotherJobWhileNewsIsQueued();
    void slotsThatAddFinishAndDeleteJobs();
    void trackerDestroyedWithTheJobsItOwns();

private:
    // A label elides to the width the layout gives it once shown.
    static void showWide(JobTracker &tracker)
    {
        tracker.resize(1200, 30);
        tracker.show();
    }
    // The child widgets are found by object name, here and in label(), so these names have to
    // match the ones the tracker sets.
    QProgressBar *bar(JobTracker &tracker)
    {
        return tracker.findChild<QProgressBar *>(u"jobProgressBar"_s);
    }
    QString label(JobTracker &tracker)
    {
        return tracker.findChild<QLabel *>(u"jobStatusLabel"_s)->text();
    }
};

void TestJobTracker::showsOneBarAndCancelButton()
{
    JobTracker tracker;
    tracker.resize(1200, 30);
    tracker.setAutoHide(true);
    QVERIFY(tracker.isHidden());
    QCOMPARE(tracker.findChildren<QProgressBar *>().size(), 1);
    auto *cancel = tracker.findChild<QAbstractButton *>(u"cancelJobsButton"_s);
    QVERIFY(cancel);
    QCOMPARE(cancel->sizeHint(), QSize(16, 16));
    // The button paints only its icon: without one there is nothing to click.
    QVERIFY(!cancel->icon().pixmap(16).isNull());

    QSignalSpy added(&tracker, &JobTracker::jobAdded);
    QSignalSpy allFinished(&tracker, &JobTracker::allJobsFinished);
    TestJob job;
    tracker.addJob(&job);
    QCOMPARE(added.count(), 1);
    QCOMPARE(tracker.activeJobs(), 1);
    QVERIFY(!tracker.isHidden());
    QVERIFY(bar(tracker)->isVisibleTo(&tracker));
    QVERIFY(cancel->isVisibleTo(&tracker));
    // Added without a text and without a message of its own, the job gets the generic text. The
    // number is the ended jobs plus one, so it reads 1 of 1 while nothing has ended.
    QCOMPARE(label(tracker), u"Completed 1 of 1 tasks"_s);

    job.run();
    QCOMPARE(tracker.activeJobs(), 0);
    QCOMPARE(allFinished.count(), 1);
    QVERIFY(tracker.isHidden());
}

void TestJobTracker::statusText_data()
{
    QTest::addColumn<StatusCase>("statusCase");
    const QString importing = u"Importing file %1 of %2"_s;
    // The first number is the ended jobs plus one: with none ended it reads 1 of 2, after one end
    // 2 of 2.
    QTest::newRow("two jobs of one batch") << StatusCase { { { 0, 0, {} }, { 0, 0, {} } },
        { importing }, u"Importing file 1 of 2"_s, 1, u"Importing file 2 of 2"_s };
    // The message of a lone job wins over the text of its batch.
    QTest::newRow("single job shows its message")
        << StatusCase { { { 0, 0, u"Reading paper.pdf"_s } }, { importing }, u"Reading paper.pdf"_s,
               0, {} };
    QTest::newRow("single job without message")
        << StatusCase { { { 0, 0, {} } }, { importing }, u"Importing file 1 of 1"_s, 0, {} };
    QTest::newRow("text without placeholders")
        << StatusCase { { { 0, 0, {} } }, { u"Scanning Folders"_s }, u"Scanning Folders"_s, 0, {} };
    // Neither batch text fits both jobs, so the generic one stands in and counts the jobs of both
    // batches: 0 ended plus 1, of 2.
    QTest::newRow("two batches share the generic text")
        << StatusCase { { { 0, 0, {} }, { 1, 0, {} } }, { importing, u"Exporting %1 of %2"_s },
               u"Completed 1 of 2 tasks"_s, 0, {} };
    // Only the highest priority present is shown and counted: the job of priority -1 is left out
    // of "1 of 1" and gets the label once the job of priority 0 has ended.
    QTest::newRow("background job waits for the foreground")
        << StatusCase { { { 0, 0, {} }, { 1, -1, u"Finding duplicates"_s } },
               { importing, u"Dup"_s }, u"Importing file 1 of 1"_s, 1, u"Finding duplicates"_s };
}

void TestJobTracker::statusText()
{
    QFETCH(StatusCase, statusCase);
    JobTracker tracker;
    showWide(tracker);
    // Declared after the tracker and so destroyed before it: jobs that have not ended vanish while
    // the tracker still knows them.
    std::vector<std::unique_ptr<TestJob>> jobs;
    QList<QList<WorkerJob *>> batches(statusCase.batchTexts.size());
    for (const JobSetup &setup : std::as_const(statusCase.jobs)) {
        jobs.push_back(std::make_unique<TestJob>(setup.priority));
        jobs.back()->setProgressMessage(setup.message);
        batches[setup.batch].append(jobs.back().get());
    }
    // Priority and message are already set here, so the label is right without any later news from
    // the jobs.
    for (int i = 0; i < batches.size(); ++i)
        tracker.addJobs(batches.at(i), statusCase.batchTexts.at(i));
    QCOMPARE(label(tracker), statusCase.shown);

    for (int i = 0; i < statusCase.jobsToFinish; ++i)
        jobs.at(i)->run();
    if (statusCase.jobsToFinish > 0)
        QCOMPARE(label(tracker), statusCase.shownAfter);
}

void TestJobTracker::progressBar_data()
{
    QTest::addColumn<QList<int>>("totalSteps");
    QTest::addColumn<QList<int>>("completedSteps");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    // The totals add up to 10 + 20 = 30 and the completed steps to 5 + 5 = 10.
    QTest::newRow("steps of all jobs") << QList<int> { 10, 20 } << QList<int> { 5, 5 } << 30 << 10;
    // A range of 0 to 0 makes a QProgressBar show its busy indicator.
    QTest::newRow("single job without steps is busy")
        << QList<int> { 0 } << QList<int> { 0 } << 0 << 0;
    QTest::newRow("two jobs without steps count one each")
        << QList<int> { 0, 0 } << QList<int> { 0, 0 } << 2 << 0;
    // 120 completed steps of 100 are cut to 100, or the job would eat into the share of others.
    QTest::newRow("job counting past its total stops at it")
        << QList<int> { 100 } << QList<int> { 120 } << 100 << 100;
    // The job without steps counts as 1 and its 7 completed steps are cut to that 1. With 2 of 4
    // from the other job this gives 1 + 2 = 3 of 1 + 4 = 5.
    QTest::newRow("job without steps counting in a group")
        << QList<int> { 0, 4 } << QList<int> { 7, 2 } << 5 << 3;
}

void TestJobTracker::progressBar()
{
    QFETCH(QList<int>, totalSteps);
    QFETCH(QList<int>, completedSteps);
    QFETCH(int, maximum);
    QFETCH(int, value);

    JobTracker tracker;
    std::vector<std::unique_ptr<TestJob>> jobs;
    QList<WorkerJob *> batch;
    for (int steps : std::as_const(totalSteps)) {
        jobs.push_back(std::make_unique<TestJob>(0, steps));
        batch.append(jobs.back().get());
    }
    tracker.addJobs(batch, u"Working %1 of %2"_s);
    for (int i = 0; i < completedSteps.size(); ++i)
        jobs.at(i)->setProgress(completedSteps.at(i), totalSteps.at(i));
    // Read without running the event loop: progress made on the tracker's own thread has to reach
    // the bar before setProgress() returns.
    QCOMPARE(bar(tracker)->maximum(), maximum);
    QCOMPARE(bar(tracker)->value(), value);
}

void TestJobTracker::cancelButtonCancelsAndSaysSo()
{
    JobTracker tracker;
    showWide(tracker);
    TestJob job;
    QSignalSpy canceled(&job, &WorkerJob::canceled);
    tracker.addJobs({ &job }, u"Syncing"_s);

    auto *cancel = tracker.findChild<QAbstractButton *>(u"cancelJobsButton"_s);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(canceled.count(), 1);
    QVERIFY(job.isCanceled());
    // The job was canceled but has not ended, so it stays active and the label wraps its text.
    QCOMPARE(label(tracker), u"Canceling... (Syncing)"_s);

    TestJob next;
    // The first job is still running. The same text is given again, as two different texts would
    // bring up the generic count.
    tracker.addJobs({ &next }, u"Syncing"_s);
    QCOMPARE(label(tracker), u"Syncing"_s); // canceling ends with the next jobs
}

void TestJobTracker::summariesAddUp()
{
    JobTracker tracker;
    tracker.show();
    QSignalSpy summaries(&tracker, &JobTracker::displaySummary);
    const char *text = "%n document(s) imported from monitored folders";
    TestJob jobs[3];
    const int counts[3] = { 2, 3, 1 };
    // All jobs are added before the first one runs; otherwise each end would be the last one and
    // offer a summary of its own.
    for (int i = 0; i < 3; ++i) {
        jobs[i].setSummary(text, counts[i]);
        tracker.addJob(&jobs[i]);
    }
    for (TestJob &job : jobs)
        job.run();
    // Visible: offered once, when the last job ends.
    QCOMPARE(summaries.count(), 1);
    // Equal source texts are merged by adding their counts: 2 + 3 + 1 = 6.
    QCOMPARE(summaries.at(0).at(0).toString(), u"6 documents imported from monitored folders"_s);
    QCOMPARE(summaries.at(0).at(1).toInt(), 30000);
}

void TestJobTracker::summaryCountsReadAsEnglish_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shown");
    const QByteArray known = "%n documents are already in your library";
    const QByteArray watched = "%n document(s) imported from monitored folders";
    // The source has only the plural, so a count of 1 has to change both the noun and the verb.
    QTest::newRow("one known") << known << 1 << u"1 document is already in your library"_s;
    QTest::newRow("two known") << known << 2 << u"2 documents are already in your library"_s;
    QTest::newRow("none known") << known << 0 << u"0 documents are already in your library"_s;
    QTest::newRow("one watched") << watched << 1 << u"1 document imported from monitored folders"_s;
    QTest::newRow("many watched") << watched << 12
                                  << u"12 documents imported from monitored folders"_s;
    // The "(s)" is resolved in other texts too: 1 drops it.
    QTest::newRow("other (s) text") << QByteArray("%n file(s) skipped") << 1 << u"1 file skipped"_s;
    // A text without "(s)" gets just the number put in.
    QTest::newRow("other plain text") << QByteArray("%n items") << 3 << u"3 items"_s;
}

void TestJobTracker::summaryCountsReadAsEnglish()
{
    QFETCH(QByteArray, source);
    QFETCH(int, count);
    QFETCH(QString, shown);
    JobTracker tracker; // never shown: each end offers its summary
    QSignalSpy summaries(&tracker, &JobTracker::displaySummary);
    TestJob job;
    job.setSummary(source.constData(), count);
    tracker.addJob(&job);
    job.run();
    QVERIFY(!summaries.isEmpty());
    // A lone job on a hidden tracker offers its summary at its end and again as the last job, so
    // the latest signal is read, not a fixed number of them.
    QCOMPARE(summaries.last().at(0).toString(), shown);
}

void TestJobTracker::hiddenTrackerOffersEachSummary()
{
    JobTracker tracker; // never shown
    QSignalSpy summaries(&tracker, &JobTracker::displaySummary);
    TestJob first;
    TestJob second;
    first.setSummary("%n documents are already in your library", 1);
    second.setSummary("%n documents are already in your library", 4);
    tracker.addJobs({ &first, &second }, u"Importing"_s);
    first.run();
    QCOMPARE(summaries.count(), 1);
    second.run(); // at once, and again as the last job
    QCOMPARE(summaries.count(), 3);
    // The final summary adds up the whole run: 1 + 4 = 5.
    QCOMPARE(summaries.last().at(0).toString(), u"5 documents are already in your library"_s);
}

void TestJobTracker::takesOverAutoDeleteJobsOnly()
{
    JobTracker tracker;
    auto *ownedByTracker = new TestJob; // taken over by the tracker
    ownedByTracker->setAutoDelete(true);
    TestJob ownedByTest;
    // The null entry has to be skipped: it neither crashes nor counts, which leaves 2 active jobs.
    tracker.addJobs({ ownedByTracker, nullptr, &ownedByTest }, u"Working"_s);
    QCOMPARE(tracker.activeJobs(), 2);
    QCOMPARE(ownedByTracker->parent(), &tracker);

    const QPointer<TestJob> watched = ownedByTracker;
    ownedByTracker->run();
    ownedByTest.run();
    // Waits with the event loop running, as the job need not be deleted within its own finished
    // signal.
    QTRY_VERIFY(!watched);
    // This job lives on the stack; a tracker that became its parent could delete it a second time.
    QCOMPARE(ownedByTest.parent(), nullptr);
}

void TestJobTracker::jobAddedTwiceIsCountedOnce()
{
    JobTracker tracker;
    QSignalSpy allFinished(&tracker, &JobTracker::allJobsFinished);
    TestJob job;
    tracker.addJob(&job);
    tracker.addJob(&job);
    // Counted twice, the job would leave one active after its single end, and allJobsFinished
    // would never come.
    QCOMPARE(tracker.activeJobs(), 1);
    job.run();
    QCOMPARE(allFinished.count(), 1);
}

void TestJobTracker::jobDeletedBeforeItsEndIsHandled()
{
    JobTracker tracker;
    QSignalSpy allFinished(&tracker, &JobTracker::allJobsFinished);
    auto *job = new TestJob; // deleted below, before the tracker hears of its end
    job->setSummary("%n document(s) imported from monitored folders", 2);
    tracker.addJob(job);
    // The signal is sent from the worker thread while the tracker lives on this one, so its
    // delivery is queued until the event loop runs.
    QThread *worker = QThread::create([job] { job->run(); });
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;
    // Deleted before any event is handled: the tracker learns of the end when the job can no
    // longer be asked for its summary or steps.
    delete job;

    QTRY_COMPARE(allFinished.count(), 1);
    QCOMPARE(tracker.activeJobs(), 0);
}

void TestJobTracker::finishingOnAnotherThreadDoesNotWaitForTracker()
{
    JobTracker tracker;
    QSignalSpy allFinished(&tracker, &JobTracker::allJobsFinished);
    TestJob job;
    QThread *mainThread = QThread::currentThread();
    // Only the thread an object lives in may move it elsewhere, so the worker hands the job back
    // itself. The job can then be destroyed on the main thread.
    QThread *worker = QThread::create([&job, mainThread] {
        job.run();
        job.moveToThread(mainThread);
    });
    job.moveToThread(worker);
    tracker.addJob(&job);
    worker->start();
    // The GUI thread handles no events while it waits: a blocking delivery would hang here.
    QVERIFY(worker->wait(5000));
    delete worker;
    // The end is still waiting in the event queue; the next check runs the loop and lets it
    // through.
    QCOMPARE(allFinished.count(), 0);
    QTRY_COMPARE(allFinished.count(), 1);
}

namespace {

// The bar worked out from every job the tracker was given, as the tracker defines it: the
// group of the highest priority present counts its ended jobs' steps and the steps of each
// job added with that priority that still exists, has not ended and still has that priority;
// a job without steps counts one step in a group of several. The bar is updated when jobs are
// added, progress or end, and stands between (a priority changed or a job deleted shows at
// the next update).
class BarModel
{
public:
    // The priority at adding is kept apart from the job's present one, as the two may differ
    // later. Once the job is deleted the pointer is null and only alive tells so.
    struct Job
    {
        std::unique_ptr<TestJob> job;
        int addedPriority = 0;
        bool alive = true;
        bool ended = false;
    };
    // Deleted jobs stay in the running count, since their end never comes. A group that lost a job
    // this way therefore outlives its other jobs.
    struct Group
    {
        int running = 0;
        int ended = 0;
        int endedSteps = 0;
    };

    void added(Job &job) { ++m_groups[job.addedPriority].running; }
    void ended(Job &job)
    {
        job.ended = true;
        // Looked up by the present priority, not the one at adding. A job added with 0 and moved
        // to 1 ends in group 1 and stays counted as running in group 0; if there is no group 1,
        // its end changes nothing.
        const auto group = m_groups.find(job.job->priority());
        if (group == m_groups.end())
            return;
        ++group->ended;
        // An ended job counts its real total, even 0. Of two jobs without steps the maximum is 2
        // at first, and 0 + 1 = 1 after one has ended.
        group->endedSteps += job.job->totalSteps();
        // The ended steps go with the group, so later jobs of this priority start again from zero.
        if (--group->running <= 0)
            m_groups.erase(group);
    }
    bool hasGroups() const { return !m_groups.isEmpty(); }
    // What the tracker's bar shows after an update.
    void update(const std::vector<Job> &jobs)
    {
        // With no group left, the bar keeps what it last showed.
        if (m_groups.isEmpty())
            return;
        // QMap is sorted by key, so the last entry is the highest priority present.
        const int priority = m_groups.lastKey();
        const Group &group = m_groups.last();
        const int jobsInGroup = group.running + group.ended;
        int maximum = group.endedSteps;
        int value = group.endedSteps;
        for (const Job &job : jobs) {
            // A job whose priority was changed counts in no group: it fails the first test for its
            // new group and the second for its old one. Changed back, it counts again.
            if (!job.alive || job.ended || job.addedPriority != priority
                || job.job->priority() != priority)
                continue;
            int steps = job.job->totalSteps();
            // Applies to the total of the group, ended jobs included. A lone job keeps its 0,
            // which makes the bar busy.
            if (steps <= 0 && jobsInGroup > 1)
                steps = 1;
            maximum += steps;
            // The inner max keeps the upper bound from falling below 0, which std::clamp does not
            // allow.
            value += std::clamp(job.job->completedSteps(), 0, std::max(steps, 0));
        }
        if (m_bar.maximum() != maximum)
            m_bar.setRange(0, maximum);
        m_bar.setValue(value);
    }
    int maximum() const { return m_bar.maximum(); }
    int value() const { return m_bar.value(); }

private:
    QMap<int, Group> m_groups;
    // A real progress bar, because it has rules of its own that the tracker's bar follows too: a
    // negative maximum becomes 0, and a new range that excludes the present value resets it.
    QProgressBar m_bar;
};

} // namespace

void TestJobTracker::barFollowsJobsThatChangeAfterTheyWereAdded_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds make a failure repeatable; the row name gives the seed and the failure message
    // the step.
    for (quint32 seed : { 1u, 7u, 42u, 2026u, 90001u })
        QTest::addRow("seed %u", seed) << seed;
}

// Jobs added, progressing, ending, deleted before their end and given another priority or
// another number of steps after they were added, in a random order: the bar shows what the
// jobs it follows add up to at every update.
void TestJobTracker::barFollowsJobsThatChangeAfterTheyWereAdded()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    JobTracker tracker;
    BarModel model;
    std::vector<BarModel::Job> jobs;
    // The upper bound is left out: steps run from -1 to 6 and priorities from -1 to 1, so jobs
    // without steps and three competing groups come up often.
    const auto someSteps = [&random] { return int(random.bounded(-1, 7)); };
    const auto somePriority = [&random] { return int(random.bounded(-1, 2)); };
    // A job that exists and has not ended, or null.
    const auto runningJob = [&]() -> BarModel::Job * {
        std::vector<BarModel::Job *> running;
        for (BarModel::Job &job : jobs) {
            if (job.alive && !job.ended)
                running.push_back(&job);
        }
        return running.empty() ? nullptr : running.at(random.bounded(int(running.size())));
    };

    for (int step = 0; step < 400; ++step) {
        const int what = random.bounded(100);
        // Points into the jobs vector, so it must not be used after the push_back below, which may
        // move the elements. Null, when nothing is running, leads to the adding branch.
        BarModel::Job *job = runningJob();
        QString done;
        if (what < 25 || !job) {
            QList<WorkerJob *> batch;
            const int count = random.bounded(1, 4);
            for (int i = 0; i < count; ++i) {
                BarModel::Job added;
                added.addedPriority = somePriority();
                added.job = std::make_unique<TestJob>(added.addedPriority, someSteps());
                batch.append(added.job.get());
                // Every job of the batch is entered before the single update, as the tracker also
                // gets them in one call.
                model.added(added);
                jobs.push_back(std::move(added));
            }
            tracker.addJobs(batch, u"Working %1 of %2"_s);
            model.update(jobs);
            done = u"added %1"_s.arg(count);
        } else if (what < 55) {
            job->job->setProgress(int(random.bounded(-1, 9)), someSteps());
            model.update(jobs);
            done = u"progress"_s;
        } else if (what < 68) {
            // No model update here: the bar is expected to stand still until other news arrives.
            job->job->setPriority(somePriority());
            done = u"priority"_s;
        } else if (what < 75) {
            // The group keeps counting the job as running, and the bar still includes its steps
            // until the next update.
            job->job.reset();
            job->alive = false;
            done = u"deleted"_s;
        } else if (what < 80) {
            // A known job is ignored, so the bar must not even catch up on priority changes or
            // deletions that are still pending.
            tracker.addJobs({ job->job.get() }, u"Again"_s);
            done = u"added again"_s;
        } else {
            // Entered before the end is signaled, with the priority and total the job has at this
            // moment.
            model.ended(*job);
            job->job->run();
            if (model.hasGroups())
                model.update(jobs);
            done = u"ended"_s;
        }
        QVERIFY2(
            bar(tracker)->maximum() == model.maximum() && bar(tracker)->value() == model.value(),
            qPrintable(u"step %1 (%2): bar %3 of %4, expected %5 of %6"_s.arg(step)
                           .arg(done)
                           .arg(bar(tracker)->value())
                           .arg(bar(tracker)->maximum())
                           .arg(model.value())
                           .arg(model.maximum())));
    }
}

void TestJobTracker::jobDeletedWhileItsProgressIsQueued()
{
    JobTracker tracker;
    TestJob stays(0, 4);
    auto *deleted = new TestJob(0, 10);
    tracker.addJobs({ &stays, deleted }, u"Working %1 of %2"_s);
    QCOMPARE(bar(tracker)->maximum(), 14);
    // Its progress reaches the tracker through the event loop, after the job is gone.
    QThread *worker = QThread::create([deleted] { deleted->setProgress(3, 10); });
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;
    // The order matters: the progress is queued by now but not handled, so processEvents()
    // delivers it for a job that no longer exists.
    delete deleted;
    QCoreApplication::processEvents();
    // The late news still updates the bar: the deleted job falls out, 14 - 10 = 4, and its 3
    // completed steps count nowhere.
    QCOMPARE(bar(tracker)->maximum(), 4);
    QCOMPARE(bar(tracker)->value(), 0);
    stays.setProgress(2, 4);
    QCOMPARE(bar(tracker)->maximum(), 4);
    QCOMPARE(bar(tracker)->value(), 2);
    QCOMPARE(tracker.activeJobs(), 2); // the deleted job never ended
}

// A job's news that arrives after the job is gone and another job has its address.
void TestJobTracker::addressTakenByAnotherJobWhileNewsIsQueued()
{
    JobTracker tracker;
    // Storage for two jobs, one after the other. Placement new makes sure of the equal address,
    // which the heap would give only by chance.
    alignas(TestJob) unsigned char place[sizeof(TestJob)];
    auto *before = new (place) TestJob(0, 10);
    tracker.addJob(before);
    QThread *worker = QThread::create([before] { before->setProgress(3, 10); });
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;
    before->~TestJob();
    auto *after = new (place) TestJob(0, 4);
    // Has to be taken as a new job, although its address is one the tracker has already seen.
    tracker.addJob(after);
    QCoreApplication::processEvents();
    // The old job's 3 of 10 must not be put down to the new one, which has 0 of 4.
    QCOMPARE(bar(tracker)->maximum(), 4);
    QCOMPARE(bar(tracker)->value(), 0);
    after->setProgress(1, 4);
    QCOMPARE(bar(tracker)->value(), 1);
    // Nothing else ends an object made by placement new, so its destructor is called by hand,
    // while its storage and the tracker still exist.
    after->~TestJob();
}

// What the tracker tells may make its listeners add, end and delete jobs while it is busy
// with another job.
void TestJobTracker::slotsThatAddFinishAndDeleteJobs()
{
    JobTracker tracker;
    showWide(tracker);
    TestJob first(0, 4);
    TestJob second(0, 6);
    auto *third = new TestJob(0, 8);
    TestJob later(0, 5);
    // Each canceled job ends at once, inside the tracker's loop over its jobs.
    for (TestJob *job : { &first, &second, third })
        connect(job, &WorkerJob::canceled, job, &TestJob::run);
    bool addedLater = false;
    bool progressed = false;
    // Reports progress from inside addJobs(), at the first jobAdded. The flag keeps the later
    // signals, including the one for the job added below, from setting it again.
    connect(&tracker, &JobTracker::jobAdded, &tracker, [&] {
        if (!progressed)
            first.setProgress(1, 4);
        progressed = true;
    });
    first.setSummary("%n items", 1);
    connect(&tracker, &JobTracker::displaySummary, &tracker, [&] {
        // Summaries are offered more than once while the tracker is hidden, but the third job can
        // be deleted only once.
        if (addedLater)
            return;
        addedLater = true;
        delete third; // ends no more
        third = nullptr;
        tracker.addJob(&later);
    });
    tracker.addJobs({ &first, &second, third }, u"Working %1 of %2"_s);
    // 4 + 6 + 8 = 18, with the one step reported while the jobs were being added.
    QCOMPARE(bar(tracker)->maximum(), 18);
    QCOMPARE(bar(tracker)->value(), 1);

    // Hidden: the first end offers its summary at once, which deletes the third job and adds
    // another before the tracker has updated its bar for the end.
    tracker.hide();
    first.run();
    // Of the three first jobs one has ended and one was added: 3 - 1 + 1 = 3. The deleted job
    // still counts as active.
    QCOMPARE(tracker.activeJobs(), 3);
    // The ended job keeps its 4 steps, the deleted one loses its 8 and the new one brings 5.
    QCOMPARE(bar(tracker)->maximum(), 4 + 6 + 5);
    // Ending counts the first job in full, 4 steps, although it had reported only 1.
    QCOMPARE(bar(tracker)->value(), 4);
    later.setProgress(2, 5);
    // 4 steps of the ended job plus 2 of the later one.
    QCOMPARE(bar(tracker)->value(), 6);

    QSignalSpy allFinished(&tracker, &JobTracker::allJobsFinished);
    tracker.cancelJobs();
    QCOMPARE(tracker.activeJobs(), 2); // the deleted job and the later one, never canceled
    QCOMPARE(bar(tracker)->maximum(), 4 + 6 + 5);
    // The second job ended when it was canceled and counts its full 6; the later one stays at 2.
    QCOMPARE(bar(tracker)->value(), 4 + 6 + 2);
    later.run();
    QCOMPARE(allFinished.count(), 0); // the deleted job's end never came
    QCOMPARE(bar(tracker)->value(), 4 + 6 + 5);
}

void TestJobTracker::trackerDestroyedWithTheJobsItOwns()
{
    // Declared outside the block, so it can tell after the tracker is gone whether the job went
    // too.
    QPointer<TestJob> owned;
    {
        JobTracker tracker;
        // Declared after the tracker and so destroyed first, which leaves the tracker to end while
        // it still knows a job that is gone.
        TestJob running(0, 4);
        auto *job = new TestJob(0, 3);
        job->setAutoDelete(true);
        owned = job;
        tracker.addJobs({ job, &running }, u"Working"_s);
        job->setProgress(1, 3);
        QCOMPARE(owned->parent(), &tracker);
    }
    // Read without running the event loop: the owned job, still unfinished, has to be deleted
    // together with its parent.
    QVERIFY(!owned);
}

QTEST_MAIN(TestJobTracker)
#include "tst_JobTracker.moc"
