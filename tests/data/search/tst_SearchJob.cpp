#include "GatedSearchEngine.h"

#include <common/EventLoopTicks.h>

#include <data/records/Document.h>
#include <data/search/SearchEngine.h>
#include <data/search/SearchJob.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Finds one document per must-contain title term; while the gate is closed every search waits
// in it.
class GateEngine final : public GatedSearchEngine
{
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
    job.reset();
    QVERIFY(watched.isNull());
    engine.openGate();
    QTRY_COMPARE(engine.finished.load(), 1);
}

QTEST_GUILESS_MAIN(TestSearchJob)
#include "tst_SearchJob.moc"
