#include <shared/ThreadSafeLazyInitializer.h>

#include <QAtomicInt>
#include <QList>
#include <QtConcurrent/QtConcurrentRun>
#include <QTest>

namespace {
QAtomicInt s_builds;
struct Table
{
    Table() { s_builds.ref(); }
    int answer = 42;
};
} // namespace

class TestThreadSafeLazyInitializer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buildsOnceUnderContention();
    void customBuildFunction();
};

void TestThreadSafeLazyInitializer::buildsOnceUnderContention()
{
    ThreadSafeLazyInitializer<Table> table;
    QCOMPARE(s_builds.loadRelaxed(), 0);
    QList<QFuture<Table *>> futures;
    for (int i = 0; i < 16; ++i)
        futures.append(QtConcurrent::run([&table] { return table.get(); }));
    Table *first = table.get();
    for (auto &future : futures)
        QCOMPARE(future.result(), first);
    QCOMPARE(s_builds.loadRelaxed(), 1);
    QCOMPARE(table->answer, 42);
}

void TestThreadSafeLazyInitializer::customBuildFunction()
{
    ThreadSafeLazyInitializer<QList<int>> primes([] { return new QList<int>{2, 3, 5}; });
    QCOMPARE(primes->size(), 3);
}

QTEST_GUILESS_MAIN(TestThreadSafeLazyInitializer)
#include "tst_ThreadSafeLazyInitializer.moc"
