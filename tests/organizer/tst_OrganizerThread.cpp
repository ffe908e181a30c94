/*
 * Checks how a thread that runs file-organizing jobs keeps one document out of two running jobs
 * and gathers the jobs' reports into few commits. Each test starts with a new fixture, thread and
 * hand-driven clock, enqueues jobs on real files, waits in the event loop for their reports, then
 * advances the clock until the commit falls due. Jobs run in real time, while the commit delay
 * passes only through the clock, so a test can look at the state between report and commit. The
 * outcome is read from the documents' file paths, the store's counters and signal spies.
 */
#include <organizer/OrganizerJob.h>
#include <organizer/OrganizerThread.h>

#include <data/records/DocumentObserver.h>

#include "OrganizerTestSupport.h"

#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Time stands still until the test moves it on.
class ManualClock final : public UpdateTimer::Clock
{
public:
    qint64 now() const override { return m_now; }
    // The time is absolute, on the same scale as now(). There is one alarm at most, and setting
    // another replaces it.
    void setAlarm(qint64 time) override { m_alarm = time; }
    void clearAlarm() override { m_alarm.reset(); }
    void advance(qint64 milliseconds)
    {
        const qint64 target = m_now + milliseconds;
        // A loop, because ring() may set a new alarm that also falls within this step; it then
        // rings in the same call, at its own time.
        while (m_alarm && *m_alarm <= target) {
            // While an alarm rings, now() shows the alarm's time rather than the target. An alarm
            // set for a time already past rings at once without turning the clock back.
            m_now = std::max(m_now, *m_alarm);
            // Cleared before ringing, so that an alarm set from within ring() survives.
            m_alarm.reset();
            ring();
        }
        m_now = target;
    }

private:
    qint64 m_now = 0;
    std::optional<qint64> m_alarm;
};

// Counts the changes of the files of the documents it watches.
class FilesChangeCounter final : public DocumentObserver
{
public:
    int changes = 0;
    void documentModified(Document::Pointer, Document::Field field, const QVariant &) override
    {
        if (field == Document::FilesField)
            ++changes;
    }
};

class TestOrganizerThread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void oneDocumentIsNeverInTwoRunningJobs();
    void reportsAreCommittedAfterQuietInOnePass();
    void aSteadyStreamIsCommittedWithinTheMaximumDelay();
    void waitForFinishedDropsWaitingJobsAndCommitsWhatArrived();
    void aRemovedDocumentLeavesEveryJob();

private:
    Document::Pointer paperIn(const QString &folder, const QString &title);
    // Returns once the thread has the report of the job's last document.
    void waitForReport(OrganizerJob *job);

    std::unique_ptr<OrganizerFixture> m_fixture;
    CountingStore m_store;
    // Valid only as long as m_thread lives; init() sets it anew for each test.
    ManualClock *m_clock = nullptr; // owned by the thread's update timer
    std::unique_ptr<OrganizerThread> m_thread;
    FilesChangeCounter m_counter;
};

} // namespace

void TestOrganizerThread::initTestCase()
{
    // Comes before any fixture exists, so that standard paths already lead to Qt's test locations
    // and not to the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
}

void TestOrganizerThread::init()
{
    m_fixture = std::make_unique<OrganizerFixture>();
    // The store and the counter outlive a single test, so their counts start again from zero here.
    m_store.transactions = 0;
    m_store.batches = 0;
    m_counter.changes = 0;
    m_clock = new ManualClock;
    m_thread = std::make_unique<OrganizerThread>(
        m_fixture->organizer.get(), &m_store, std::unique_ptr<UpdateTimer::Clock>(m_clock));
}

void TestOrganizerThread::cleanup()
{
    // The thread was given a plain pointer to the fixture's organizer, so it finishes its work and
    // goes before the fixture does.
    m_thread->waitForFinished();
    m_thread.reset();
    m_fixture.reset();
}

Document::Pointer TestOrganizerThread::paperIn(const QString &folder, const QString &title)
{
    // The title serves as file name and as part of the content, so papers in one folder need
    // different titles. The tests also expect it as the file name after organizing.
    const QByteArray content = "%PDF " + title.toUtf8();
    const QString path = writeFile(folder + u'/' + title + u".pdf"_s, content);
    Document::Pointer document = documentWithFiles(title, { { path, content } });
    document->addObserver(&m_counter);
    return document;
}

void TestOrganizerThread::waitForReport(OrganizerJob *job)
{
    // Connected after the thread: it runs once the thread's slot has run.
    bool arrived = false;
    // Call this before the event loop has had a chance to deliver the report, since a report that
    // came earlier is not noticed.
    connect(job, &OrganizerJob::documentFilesChanged, this, [&arrived] { arrived = true; });
    QTRY_VERIFY(arrived);
}

void TestOrganizerThread::oneDocumentIsNeverInTwoRunningJobs()
{
    // Moved out of "Downloaded": a second job working on the old path would fail.
    const Document::Pointer document = paperIn(m_fixture->downloaded(), u"Moved"_s);
    const Document::Pointer withoutFiles = Document::create();
    QList<QSignalSpy *> reports;
    QList<QSignalSpy *> failures;
    QList<OrganizerJob *> jobs;
    for (int i = 0; i < 3; ++i) {
        OrganizerJob *job
            = m_thread->enqueue({ document, withoutFiles }, Organizer::OrganizeOperation, {});
        QVERIFY(job);
        jobs.append(job);
        reports.append(new QSignalSpy(job, &OrganizerJob::documentFilesChanged));
        failures.append(new QSignalSpy(job, &OrganizerJob::failedToOrganize));
    }
    waitForReport(jobs.at(0));
    // The first job has reported but its new path is not committed yet, so the second job must
    // still be held back.
    QCOMPARE(reports.at(1)->count(), 0);
    const QString destination = m_fixture->organizerFolder() + u"/Moved.pdf"_s;
    QCOMPARE(reports.at(0)->first().at(0).toString(), document->uuid());

    // The commit falls due 201 ms after the last report. It puts the new path into the document
    // and thereby frees it for the second job.
    m_clock->advance(201);
    QCOMPARE(document->files().first().localFilePath(), destination);
    waitForReport(jobs.at(1));
    m_clock->advance(201);

    // One report for two documents: the one without files yields none.
    QCOMPARE(reports.at(0)->count(), 1);
    QCOMPARE(reports.at(1)->count(), 1);
    // The second job saw the committed path, found the file in place and had nothing to move,
    // hence a report with an empty list.
    QVERIFY(reports.at(1)->first().at(1).value<QList<OrganizerJob::FilePathUpdate>>().isEmpty());
    // The third request found the document covered twice and left it out.
    QCOMPARE(reports.at(2)->count(), 0);
    for (QSignalSpy *spy : std::as_const(failures))
        QCOMPARE(spy->count(), 0);
    QVERIFY(QFile::exists(destination));
    QCOMPARE(document->files().first().localFilePath(), destination);
    qDeleteAll(reports);
    qDeleteAll(failures);
}

void TestOrganizerThread::reportsAreCommittedAfterQuietInOnePass()
{
    const Document::Pointer first = paperIn(m_fixture->path(u"user"_s), u"First"_s);
    const Document::Pointer second = paperIn(m_fixture->path(u"user"_s), u"Second"_s);
    waitForReport(m_thread->enqueue({ first }, Organizer::OrganizeOperation, {}));
    // The first report came at 0 and would be committed at 201. The second arrives at 100 and
    // starts the quiet time again.
    m_clock->advance(100);
    waitForReport(m_thread->enqueue({ second }, Organizer::OrganizeOperation, {}));

    // Now at 300, exactly 200 ms after the second report: still too early. The next millisecond,
    // 301, brings the commit of both.
    m_clock->advance(200);
    QCOMPARE(m_store.transactions, 0);
    QVERIFY(first->files().first().localFilePath().startsWith(m_fixture->path(u"user"_s)));

    m_clock->advance(1);
    QCOMPARE(m_store.transactions, 1);
    QCOMPARE(m_store.batches, 1);
    QCOMPARE(m_store.openTransactions, 0);
    QCOMPARE(
        first->files().first().localFilePath(), m_fixture->organizerFolder() + u"/First.pdf"_s);
    QCOMPARE(
        second->files().first().localFilePath(), m_fixture->organizerFolder() + u"/Second.pdf"_s);
    // One change of each document's files.
    QCOMPARE(m_counter.changes, 2);
}

void TestOrganizerThread::aSteadyStreamIsCommittedWithinTheMaximumDelay()
{
    QList<Document::Pointer> documents;
    for (int i = 0; i < 34; ++i) {
        const Document::Pointer document
            = paperIn(m_fixture->path(u"user"_s), u"Paper %1"_s.arg(i));
        documents.append(document);
        waitForReport(m_thread->enqueue({ document }, Organizer::OrganizeOperation, {}));
        // Checked up to time 4950, when the last of the 34 reports is in. The step to 5100 then
        // commits them all together, well before the quiet time after that report would end at
        // 5151.
        QCOMPARE(m_store.transactions, 0);
        // 150 ms apart: never quiet for 200 ms, and the 34th step passes 5000 ms.
        m_clock->advance(150);
    }
    QCOMPARE(m_store.transactions, 1);
    for (const Document::Pointer &document : std::as_const(documents))
        QVERIFY(document->files().first().localFilePath().startsWith(m_fixture->organizerFolder()));
}

void TestOrganizerThread::waitForFinishedDropsWaitingJobsAndCommitsWhatArrived()
{
    const Document::Pointer done = paperIn(m_fixture->path(u"user"_s), u"Done"_s);
    waitForReport(m_thread->enqueue({ done }, Organizer::OrganizeOperation, {}));

    const Document::Pointer waiting = paperIn(m_fixture->path(u"user"_s), u"Waiting"_s);
    const QString waitingPath = waiting->files().first().localFilePath();
    // The first of these two jobs can start; the second has the same document and must wait for
    // it, which makes it the one to be dropped.
    m_thread->enqueue({ waiting }, Organizer::OrganizeOperation, {});
    const QPointer<OrganizerJob> dropped
        = m_thread->enqueue({ waiting }, Organizer::OrganizeOperation, {});
    QSignalSpy droppedReports(dropped.data(), &OrganizerJob::documentFilesChanged);

    // The clock has not moved since the report for "Done" came in, so its commit can only come
    // from this call.
    m_thread->waitForFinished();
    QCOMPARE(done->files().first().localFilePath(), m_fixture->organizerFolder() + u"/Done.pdf"_s);
    // The job that was already running is cancelled, unless it finished first: then what it
    // reported is committed, as a busy machine can show.
    const QString afterWait = waiting->files().first().localFilePath();
    QVERIFY2(
        afterWait == waitingPath || afterWait == m_fixture->organizerFolder() + u"/Waiting.pdf"_s,
        qPrintable(afterWait));
    // Whichever way the race went, the recorded path must match where the file really is.
    QVERIFY(QFile::exists(afterWait));
    // The pointer clears itself when the job is deleted, which may need a turn of the event loop.
    QTRY_VERIFY(!dropped);
    QCOMPARE(droppedReports.count(), 0);

    // A fresh start: the document is free again.
    waitForReport(m_thread->enqueue({ waiting }, Organizer::OrganizeOperation, {}));
    m_clock->advance(201);
    QCOMPARE(
        waiting->files().first().localFilePath(), m_fixture->organizerFolder() + u"/Waiting.pdf"_s);
}

void TestOrganizerThread::aRemovedDocumentLeavesEveryJob()
{
    const Document::Pointer removed = paperIn(m_fixture->path(u"user"_s), u"Removed"_s);
    const QString path = removed->files().first().localFilePath();
    OrganizerJob *running = m_thread->enqueue({ removed }, Organizer::OrganizeOperation, {});
    OrganizerJob *waiting = m_thread->enqueue({ removed }, Organizer::OrganizeOperation, {});
    QSignalSpy waitingReports(waiting, &OrganizerJob::documentFilesChanged);
    QSignalSpy waitingFinished(waiting, &WorkerJob::finished);
    // Sent before the event loop runs again, so the thread has handled no report for this document
    // yet.
    removed->notifyRemoved();

    waitForReport(running);
    // The waiting job starts without the document; the report of the job that was under way
    // is dropped.
    QTRY_COMPARE(waitingFinished.count(), 1);
    QCOMPARE(waitingReports.count(), 0);
    // Far more than the 201 ms a pending report would need, so an unchanged path shows that
    // nothing was left to commit. Only the record is checked, not where the file lies on disk.
    m_clock->advance(5000);
    QCOMPARE(removed->files().first().localFilePath(), path);
    QCOMPARE(m_store.transactions, 0);
}

// Supplies a main() with an event loop but no GUI, which the waiting macros need. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestOrganizerThread)
#include "tst_OrganizerThread.moc"
