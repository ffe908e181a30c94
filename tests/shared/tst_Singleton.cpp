/*
 * Requests the singleton from eight pool tasks and from the test's own thread, and checks that
 * they get one and the same object.
 */
#include <shared/Singleton.h>

#include <QtConcurrent/QtConcurrentRun>
#include <QTest>

namespace {
struct Registry
{
    int value = 0;
};
} // namespace

class TestSingleton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneInstanceAcrossThreads();
};

void TestSingleton::oneInstanceAcrossThreads()
{
    QList<QFuture<Registry *>> futures;
    for (int i = 0; i < 8; ++i)
        futures.append(QtConcurrent::run([] { return Singleton<Registry>::instance(); }));
    Registry *instance = Singleton<Registry>::instance();
    instance->value = 3;
    // result() waits for its task, so the comparison also covers tasks that have not started by
    // now.
    for (auto &future : futures)
        QCOMPARE(future.result(), instance);
    QCOMPARE(Singleton<Registry>::instance()->value, 3);
}

QTEST_GUILESS_MAIN(TestSingleton)
#include "tst_Singleton.moc"
