#include <shared/UpdateTimer.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestUpdateTimer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void burstGivesOneUpdate();
    void streamIsAnsweredByMaximumDelay_data();
    void streamIsAnsweredByMaximumDelay();
    void controlSlots_data();
    void controlSlots();
    void receiverMayScheduleTheNextBurst();
};

void TestUpdateTimer::burstGivesOneUpdate()
{
    UpdateTimer timer;
    timer.setMinimumDelay(200);
    QSignalSpy updates(&timer, &UpdateTimer::update);
    QSignalSpy scheduled(&timer, &UpdateTimer::updateScheduled);
    for (int i = 0; i < 10; ++i) {
        timer.scheduleUpdate();
        QCOMPARE(scheduled.count(), 1);
        QTest::qWait(10);
    }
    QVERIFY(timer.isUpdatePending());
    QVERIFY(updates.wait(5000));
    QVERIFY(timer.elapsedDelay() > 200);
    QTest::qWait(500);
    QCOMPARE(updates.count(), 1);
    QCOMPARE(scheduled.count(), 1);
    QVERIFY(!timer.isUpdatePending());
}

void TestUpdateTimer::streamIsAnsweredByMaximumDelay_data()
{
    QTest::addColumn<int>("maximumDelay");
    QTest::addColumn<bool>("updatesDuringStream");
    QTest::newRow("no maximum: only after the stream") << -1 << false;
    QTest::newRow("maximum: also during the stream") << 250 << true;
}

void TestUpdateTimer::streamIsAnsweredByMaximumDelay()
{
    QFETCH(int, maximumDelay);
    QFETCH(bool, updatesDuringStream);

    UpdateTimer timer;
    timer.setMinimumDelay(200);
    timer.setMaximumDelay(maximumDelay);
    QSignalSpy updates(&timer, &UpdateTimer::update);
    QElapsedTimer stream;
    stream.start();
    // The stream ends with a request, so exactly one update is still to come.
    for (;;) {
        timer.scheduleUpdate();
        if (stream.elapsed() >= 800)
            break;
        QTest::qWait(10);
    }
    QVERIFY(timer.isUpdatePending());
    const int duringStream = static_cast<int>(updates.count());
    QCOMPARE(duringStream > 0, updatesDuringStream);

    QVERIFY(updates.wait(5000));
    QTest::qWait(500);
    QCOMPARE(updates.count(), duringStream + 1);
}

struct SlotCase
{
    QString calls; // s schedule, e emitPendingUpdate, i immediateUpdate, c cancelUpdate, f finish
    int updates;
    int scheduled;
};
Q_DECLARE_METATYPE(SlotCase)

void TestUpdateTimer::controlSlots_data()
{
    QTest::addColumn<SlotCase>("slotCase");
    QTest::newRow("emitPendingUpdate with nothing pending") << SlotCase { u"e"_s, 0, 0 };
    QTest::newRow("emitPendingUpdate while pending") << SlotCase { u"se"_s, 1, 1 };
    QTest::newRow("immediateUpdate with nothing pending") << SlotCase { u"i"_s, 1, 0 };
    QTest::newRow("cancel, then schedule again") << SlotCase { u"scs"_s, 1, 2 };
    QTest::newRow("cancel only") << SlotCase { u"sc"_s, 0, 1 };
    QTest::newRow("finish emits pending") << SlotCase { u"sf"_s, 1, 1 };
    QTest::newRow("nothing after finish") << SlotCase { u"fsie"_s, 0, 0 };
}

void TestUpdateTimer::controlSlots()
{
    QFETCH(SlotCase, slotCase);
    UpdateTimer timer;
    timer.setMinimumDelay(20);
    QSignalSpy updates(&timer, &UpdateTimer::update);
    QSignalSpy scheduled(&timer, &UpdateTimer::updateScheduled);
    for (const QChar call : std::as_const(slotCase.calls)) {
        switch (call.toLatin1()) {
        case 's':
            timer.scheduleUpdate();
            break;
        case 'e':
            timer.emitPendingUpdate();
            break;
        case 'i':
            timer.immediateUpdate();
            break;
        case 'c':
            timer.cancelUpdate();
            break;
        case 'f':
            timer.finish();
            break;
        }
    }
    // Let a pending update (if any) fire, then count.
    QTest::qWait(200);
    QCOMPARE(updates.count(), slotCase.updates);
    QCOMPARE(scheduled.count(), slotCase.scheduled);
    QVERIFY(!timer.isUpdatePending());
}

void TestUpdateTimer::receiverMayScheduleTheNextBurst()
{
    UpdateTimer timer;
    timer.setMinimumDelay(20);
    int updates = 0;
    connect(&timer, &UpdateTimer::update, this, [&] {
        if (++updates == 1)
            timer.scheduleUpdate();
    });
    timer.scheduleUpdate();
    QTRY_COMPARE(updates, 2);
}

QTEST_GUILESS_MAIN(TestUpdateTimer)
#include "tst_UpdateTimer.moc"
