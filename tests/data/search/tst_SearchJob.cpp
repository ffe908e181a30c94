/*
 * Follows a SearchJob from asyncSearch() through start, result and finished, and checks what
 * happens when the job is cancelled or deleted, or when its engine goes away. GateEngine searches
 * on pool threads and can hold its searches at a gate, which gives the tests a moment when a
 * search is certainly under way. ManualEngine hands out jobs that end only when the test calls
 * run(), so the test decides the order of the ends. Splitting text into words with SearchTokenizer
 * is checked last.
 */
#include "GatedSearchEngine.h"

#include <common/EventLoopTicks.h>

#include <data/records/Document.h>
#include <data/search/SearchEngine.h>
#include <data/search/SearchJob.h>
#include <data/search/SearchTokenizer.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Finds one document per must-contain title term; while the gate is closed every search waits
// in it.
class GateEngine final : public GatedSearchEngine
{
public:
    // The searches must have stopped before this part of the object is destroyed, because they
    // call find(); the base destructor would come too late for that.
    ~GateEngine() override { stopSearches(); }

protected:
    SearchResult find(const QList<SearchParameters> &parameters) override
    {
        SearchResult found;
        for (const SearchParameters &alternative : parameters) {
            for (const QString &title : alternative.mustContain(Document::TitleField))
                found.addResult(title, {}, 1);
        }
        return found;
    }
};

// Jobs that do nothing until the test finishes them.
class ManualJob final : public SearchJob
{
public:
    using SearchJob::SearchJob;
    void start() override { }
    void wait() override { }
    // start() does nothing, so the end of the job comes exactly when a test calls this.
    void run() override { Q_EMIT finished(); }
    int cancelQueries = 0;

protected:
    void cancelQuery() override { ++cancelQueries; }
};

class ManualEngine final : public SearchEngine
{
public:
    bool makesJobs = true;

protected:
    SearchJob *createSearchJob(const QList<SearchParameters> &query, SearchFlags flags) override
    {
        return makesJobs ? new ManualJob(query, flags) : nullptr;
    }
};

// One alternative requiring two titles, for which GateEngine finds two documents.
const QList<SearchParameters> twoTitles { SearchParameters(
    Document::TitleField, { u"first"_s, u"second"_s }, {}) };

} // namespace

class TestSearchJob : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void resultComesWithFinishedOnTheJobsThread();
    void canceledBeforeStartFinishesWithoutSearching();
    void deletedWhileSearchingReturnsAtOnce();
    void engineGoingWaitsForItsSearches();
    void engineTracksItsRunningJobs();
    void waitingCancelsRunningJobsWithoutAnEventLoop();
    void canceledEngineMakesNoJobs_data();
    void canceledEngineMakesNoJobs();
    void canceledJobPublishesNothing();
    void partsMakeTheWholeResult();
    void tokenize_data();
    void tokenize();
};

void TestSearchJob::initTestCase()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
}

void TestSearchJob::resultComesWithFinishedOnTheJobsThread()
{
    GateEngine engine;
    engine.closeGate();
    const std::unique_ptr<SearchJob> job(
        engine.asyncSearch(twoTitles, SearchEngine::NoSearchFlags));
    QThread *finishedOn = nullptr;
    int countAtFinish = -1;
    // The direct connection runs the lambda on the thread that emits, so finishedOn shows where
    // finished() really came from; a queued one would report this thread in any case. Reading the
    // result inside the lambda shows that it is set before the signal.
    connect(
        job.get(), &WorkerJob::finished, this,
        [&] {
            finishedOn = QThread::currentThread();
            countAtFinish = job->result().count();
        },
        Qt::DirectConnection);

    EventLoopTicks ticks;
    job->start();
    QTRY_COMPARE(engine.started.load(), 1);
    // The event loop has to turn while the search is held at the gate, which shows that start()
    // does not block this thread.
    const int ticksBefore = ticks.count();
    QTRY_VERIFY(ticks.count() > ticksBefore);
    QVERIFY(!finishedOn);

    engine.openGate();
    QTRY_VERIFY(finishedOn);
    QCOMPARE(finishedOn, QThread::currentThread());
    QCOMPARE(countAtFinish, 2);
}

void TestSearchJob::canceledBeforeStartFinishesWithoutSearching()
{
    GateEngine engine;
    const std::unique_ptr<SearchJob> job(
        engine.asyncSearch(twoTitles, SearchEngine::NoSearchFlags));
    QSignalSpy finished(job.get(), &WorkerJob::finished);
    job->cancel();
    job->start();
    // No event loop has run since start(), so a cancelled job must finish within that call.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(job->result().count(), 0);
    QCOMPARE(engine.started.load(), 0);
}

void TestSearchJob::deletedWhileSearchingReturnsAtOnce()
{
    GateEngine engine;
    engine.closeGate();
    auto job
        = std::unique_ptr<SearchJob>(engine.asyncSearch(twoTitles, SearchEngine::NoSearchFlags));
    job->start();
    QTRY_COMPARE(engine.started.load(), 1);

    // The search still waits in the gate: deleting the job must neither wait for it nor leave
    // it writing into freed memory.
    QPointer<SearchJob> watched(job.get());
    // Were the destructor to wait for the search, it would hang here, as the gate is opened only
    // afterwards.
    job.reset();
    QVERIFY(watched.isNull());
    engine.openGate();
    QTRY_COMPARE(engine.finished.load(), 1);
}

// A test may be done with the engine while searches still wait in its gate or on the pool (a
// window that shows every row again without waiting for the blank query's answer): the engine
// waits for them when it goes, and they find nothing; their jobs end as usual afterwards.
void TestSearchJob::engineGoingWaitsForItsSearches()
{
    // More than the pool runs at once: some searches are still queued when the engine goes.
    const int searches = QThreadPool::globalInstance()->maxThreadCount() + 2;
    std::vector<std::unique_ptr<SearchJob>> jobs;
    std::vector<std::unique_ptr<QSignalSpy>> ends;
    auto engine = std::make_unique<GateEngine>();
    engine->closeGate();
    for (int i = 0; i < searches; ++i) {
        jobs.emplace_back(engine->asyncSearch(twoTitles, SearchEngine::NoSearchFlags));
        ends.push_back(std::make_unique<QSignalSpy>(jobs.back().get(), &WorkerJob::finished));
        jobs.back()->start();
    }
    QTRY_VERIFY(engine->started.load() > 0);
    // The gate is still closed, so stopSearches() in the destructor has to get the waiting
    // searches out, or this line would never return.
    engine.reset();

    for (int i = 0; i < searches; ++i) {
        QTRY_COMPARE(ends.at(size_t(i))->size(), 1);
        QCOMPARE(jobs.at(size_t(i))->result().count(), 0);
    }
}

void TestSearchJob::engineTracksItsRunningJobs()
{
    ManualEngine engine;
    QSignalSpy ended(&engine, &SearchEngine::searchFinished);
    const std::unique_ptr<SearchJob> first(
        engine.asyncSearch(twoTitles, SearchEngine::SearchDocuments));
    const std::unique_ptr<SearchJob> second(
        engine.asyncSearch({}, SearchEngine::SearchFlags(0x7f)));
    QCOMPARE(first->query(), twoTitles);
    QCOMPARE(int(second->flags()), 0x7f);

    // The jobs end in the reverse order of their creation, so the spy tells whether searchFinished
    // names the right job.
    second->run();
    first->run();
    QTRY_COMPARE(ended.size(), 2);
    QCOMPARE(ended.at(0).at(0).value<SearchJob *>(), second.get());
    QCOMPARE(ended.at(1).at(0).value<SearchJob *>(), first.get());

    // A job deleted before its end arrives leaves nothing to wait for.
    SearchJob *gone = engine.asyncSearch({}, SearchEngine::SearchDocuments);
    delete gone;
    engine.waitForFinished();
    QCOMPARE(ended.size(), 2);
}

void TestSearchJob::waitingCancelsRunningJobsWithoutAnEventLoop()
{
    ManualEngine engine;
    QSignalSpy ended(&engine, &SearchEngine::searchFinished);
    const std::unique_ptr<SearchJob> running(engine.asyncSearch(twoTitles, {}));
    const std::unique_ptr<SearchJob> ending(engine.asyncSearch(twoTitles, {}));
    ending->run(); // its end is on the way

    EventLoopTicks ticks;
    engine.waitForFinished();
    // No tick means that the wait did not run an event loop of its own, in which other events
    // could have been handled during the call.
    QCOMPARE(ticks.count(), 0);
    QVERIFY(running->isCanceled());
    QCOMPARE(static_cast<ManualJob *>(running.get())->cancelQueries, 1);
    // Ends that arrive later are no longer the engine's.
    running->run();
    // The pause gives both ends the chance to arrive, the one of ending that was already under way
    // and the late one of running; neither may reach the spy.
    QTest::qWait(10);
    QCOMPARE(ended.size(), 0);
}

void TestSearchJob::canceledEngineMakesNoJobs_data()
{
    QTest::addColumn<bool>("canceled");
    QTest::addColumn<bool>("makesJobs");
    // Both rows lead to a null job: the first because the engine is cancelled, the second because
    // createSearchJob() returns none.
    QTest::newRow("canceled") << true << true;
    QTest::newRow("no job made") << false << false;
}

void TestSearchJob::canceledEngineMakesNoJobs()
{
    QFETCH(bool, canceled);
    QFETCH(bool, makesJobs);
    ManualEngine engine;
    engine.makesJobs = makesJobs;
    if (canceled)
        engine.cancel();
    QCOMPARE(engine.isCanceled(), canceled);
    QVERIFY(!engine.asyncSearch(twoTitles, SearchEngine::SearchDocuments));
    EventLoopTicks ticks;
    engine.waitForFinished();
    QCOMPARE(ticks.count(), 0);
}

void TestSearchJob::canceledJobPublishesNothing()
{
    ManualJob job(twoTitles, SearchEngine::SearchDocuments);
    QSignalSpy ready(&job, &SearchJob::resultReady);
    SearchResult first;
    first.addResult(u"a"_s, {}, 1);
    job.setResult(first);
    QCOMPARE(ready.size(), 1);
    QCOMPARE(job.result().count(), 1);

    job.cancel();
    QCOMPARE(job.cancelQueries, 1);
    SearchResult later;
    later.addResult(u"b"_s, {}, 1);
    later.addResult(u"c"_s, {}, 1);
    job.setResult(later);
    // The result set before the cancel stays. One set after it is neither stored nor announced, so
    // the count is 1 and not 2 or 3.
    QCOMPARE(ready.size(), 1);
    QCOMPARE(job.result().count(), 1);
}

void TestSearchJob::partsMakeTheWholeResult()
{
    ManualJob job(twoTitles, SearchEngine::SearchDocuments);
    QSignalSpy grew(&job, &SearchJob::resultGrew);
    SearchResult first;
    first.addResult(u"a"_s, {}, 1);
    first.addResult(u"b"_s, {}, 1);
    job.addToResult(first);
    // Nobody listens for the whole result: result() has the parts merged all the same.
    SearchResult second;
    second.addResult(u"b"_s, {}, 5);
    second.addResult(u"c"_s, {}, 2);
    second.setErrorText(u"later"_s);
    job.addToResult(second);
    QCOMPARE(grew.size(), 2);
    // resultGrew carries just the part that was added, b and c, not the merged result.
    QCOMPARE(grew.at(1).at(0).value<SearchResult>().count(), 2);
    SearchResult whole = job.result();
    // The first part has a and b, the second b and c: b counts once, and its score goes from 1 to
    // 5, not to the sum of 6.
    QCOMPARE(whole.count(), 3);
    QCOMPARE(whole.score(u"a"_s), 1);
    QCOMPARE(whole.score(u"b"_s), 5);
    QCOMPARE(whole.errorText(), u"later"_s);

    // A listener for the whole result gets it with each part.
    QSignalSpy ready(&job, &SearchJob::resultReady);
    SearchResult third;
    third.addResult(u"a"_s, {}, 3);
    job.addToResult(third);
    // The spy came after two parts and gets one signal for the third, with everything merged: a
    // rises from 1 to 3 and b keeps 5.
    QCOMPARE(ready.size(), 1);
    whole = ready.first().at(0).value<SearchResult>();
    QCOMPARE(whole.count(), 3);
    QCOMPARE(whole.score(u"a"_s), 3);
    QCOMPARE(whole.score(u"b"_s), 5);
    QCOMPARE(job.result().count(), 3);
}

void TestSearchJob::tokenize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("punctuation separates")
        << u"Smith-Jones, J. (2010)"_s << QStringList { u"Smith"_s, u"Jones"_s, u"J"_s, u"2010"_s };
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("only punctuation") << u" -- ,;' "_s << QStringList();
    // The i and its combining diaeresis U+0308 are two characters here; the mark is no letter or
    // digit, so it cuts the word in two.
    QTest::newRow("combining mark separates")
        << u"nai\u0308ve"_s << QStringList { u"nai"_s, u"ve"_s };
    // The underscore separates too, unlike in the usual word class of regular expressions.
    QTest::newRow("underscore and apostrophe")
        << u"a_b o'neil"_s << QStringList { u"a"_s, u"b"_s, u"o"_s, u"neil"_s };
}

void TestSearchJob::tokenize()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(SearchTokenizer().tokenize(text), words);
}

QTEST_GUILESS_MAIN(TestSearchJob)
#include "tst_SearchJob.moc"
