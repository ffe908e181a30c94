/*
 * Checks that WeakPointer notices the end of its target and how two such pointers compare. Targets
 * are destroyed by resetting their unique_ptr while weak pointers to them live on.
 */
#include <shared/WeakPointer.h>

#include <QTest>

#include <memory>

namespace {
// The base is virtual, and C++ allows no static_cast from a virtual base down to Observer.
struct Observer : public virtual WeakPointerTarget
{
    int value = 7;
};
} // namespace

class TestWeakPointer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void becomesInvalidWhenTargetDies();
    void equality();
};

void TestWeakPointer::becomesInvalidWhenTargetDies()
{
    auto observer = std::make_unique<Observer>();
    WeakPointer<Observer> weak(observer.get());
    // A copy tracks the target by itself: both must turn invalid below.
    WeakPointer<Observer> copy = weak;
    QVERIFY(weak.isValid());
    QCOMPARE(copy->value, 7);
    observer.reset();
    QVERIFY(!weak.isValid());
    QVERIFY(!copy.isValid());
    QCOMPARE(copy.data(), nullptr);
    QVERIFY(!WeakPointer<Observer>().isValid());
}

void TestWeakPointer::equality()
{
    Observer a;
    auto b = std::make_unique<Observer>();
    auto c = std::make_unique<Observer>();
    QVERIFY(WeakPointer<Observer>(&a) == WeakPointer<Observer>(&a));
    WeakPointer<Observer> weakB(b.get());
    WeakPointer<Observer> weakC(c.get());
    QVERIFY(weakB != weakC);
    QVERIFY(weakB != WeakPointer<Observer>(&a));
    // Until here weakB and weakC differ; from here both compare equal to a default-constructed
    // pointer.
    b.reset();
    c.reset();
    // Two dead pointers are equal, whatever they pointed to.
    QVERIFY(weakB == weakC);
    QVERIFY(weakB == WeakPointer<Observer>());
}

QTEST_GUILESS_MAIN(TestWeakPointer)
#include "tst_WeakPointer.moc"
