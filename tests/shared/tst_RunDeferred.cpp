/*
 * Checks that RunDeferred runs queued runnables in order from the event loop, not inside defer(),
 * and that deleting it runs those still waiting. The tests share the object from instance(); the
 * last one deletes it and expects instance() to supply another.
 */
#include <shared/RunDeferred.h>

#include <QRunnable>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRunDeferred : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runsInOrderAfterReturn();
    void keepsRunnableWithoutAutoDelete();
    void destructionRunsWhatIsQueued();
};

void TestRunDeferred::runsInOrderAfterReturn()
{
    QStringList ran;
    for (const QString &name : { u"a"_s, u"b"_s, u"c"_s })
        RunDeferred::instance()->defer(QRunnable::create([&ran, name] { ran.append(name); }));
    QVERIFY(ran.isEmpty());
    QVERIFY(isMainAppThread());
    QTRY_COMPARE(ran, (QStringList { u"a"_s, u"b"_s, u"c"_s }));
}

void TestRunDeferred::keepsRunnableWithoutAutoDelete()
{
    int runs = 0;
    std::unique_ptr<QRunnable> runnable(QRunnable::create([&runs] { ++runs; }));
    // Without auto-delete the unique_ptr stays the owner, and the object must outlive its deferred
    // run for the direct call below.
    runnable->setAutoDelete(false);
    RunDeferred::instance()->defer(runnable.get());
    QTRY_COMPARE(runs, 1);
    runnable->run(); // still alive
    QCOMPARE(runs, 2);
}

void TestRunDeferred::destructionRunsWhatIsQueued()
{
    int runs = 0;
    RunDeferred *deferred = RunDeferred::instance();
    deferred->defer(QRunnable::create([&runs] { ++runs; }));
    deferred->defer(QRunnable::create([&runs] { ++runs; }));
    delete deferred;
    // No event loop turn lies between, so the destructor itself must have run both.
    QCOMPARE(runs, 2);
    QVERIFY(RunDeferred::instance());
    QCoreApplication::processEvents(); // the dead instance's calls go nowhere
}

QTEST_GUILESS_MAIN(TestRunDeferred)
#include "tst_RunDeferred.moc"
