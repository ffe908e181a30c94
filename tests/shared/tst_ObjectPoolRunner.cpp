/*
 * Checks that ObjectPoolRunner starts queued objects only up to its limit, starts another for each
 * one reported finished, and announces the empty queue once. Lookup merely counts its starts, and
 * the test itself reports each finish.
 */
#include <shared/ObjectPoolRunner.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace {

class Lookup : public QObject
{
    Q_OBJECT
public:
    explicit Lookup(int *started)
        : m_started(started)
    {
    }
public Q_SLOTS:
    void run() { ++*m_started; }

private:
    int *m_started;
};

} // namespace

class TestObjectPoolRunner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsAtMostTheMaximum_data();
    void startsAtMostTheMaximum();
};

void TestObjectPoolRunner::startsAtMostTheMaximum_data()
{
    QTest::addColumn<int>("objects");
    QTest::addColumn<int>("maximum");
    // A maximum of 0 means the runner's own default is kept and read back.
    QTest::newRow("fifteen, default maximum") << 15 << 0;
    QTest::newRow("one at a time") << 3 << 1;
}

void TestObjectPoolRunner::startsAtMostTheMaximum()
{
    QFETCH(int, objects);
    QFETCH(int, maximum);

    // The leading 1 is the code that Qt's SLOT() macro puts before a signature.
    ObjectPoolRunner runner("1run()");
    if (maximum > 0)
        runner.setMaximumNumberRunning(maximum);
    const int limit = runner.maximumNumberRunning();
    QSignalSpy empty(&runner, &ObjectPoolRunner::queueEmpty);
    int started = 0;
    std::vector<std::unique_ptr<Lookup>> lookups;
    for (int i = 0; i < objects; ++i) {
        lookups.push_back(std::make_unique<Lookup>(&started));
        runner.enqueue(lookups.back().get());
    }
    QCOMPARE(started, 0); // started through the event loop
    QTRY_COMPARE(started, std::min(limit, objects));

    for (int finished = 1; finished <= objects; ++finished) {
        runner.objectFinishedRunning();
        // With 3 objects and a limit of 1, started goes 2, 3, 3, and queueEmpty comes only with
        // the third finish.
        QTRY_COMPARE(started, std::min(limit + finished, objects));
        QCOMPARE(empty.count(), finished == objects ? 1 : 0);
    }
}

QTEST_GUILESS_MAIN(TestObjectPoolRunner)
#include "tst_ObjectPoolRunner.moc"
