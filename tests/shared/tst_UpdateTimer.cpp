/*
 * Runs UpdateTimer on a clock that moves only by hand, so the tests can name the exact millisecond
 * of an update. ManualTimer ties the two together: a test sets the delays, moves the clock and
 * requests updates; the clock rings the alarms that fall due, and a lambda connected to update()
 * notes the clock time in updateTimes for comparison. The tables hold whole request patterns and
 * call sequences as rows. The last test does without the manual clock and waits in a real event
 * loop.
 */
#include <shared/UpdateTimer.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
// Time stands still until the test moves it on.
class ManualClock final : public UpdateTimer::Clock
{
public:
    qint64 now() const override { return m_now; }
    // There is a single slot: setting an alarm replaces the one before it.
    void setAlarm(qint64 time) override { m_alarm = time; }
    void clearAlarm() override { m_alarm.reset(); }

    // Rings each alarm that falls due on the way at its own time; a ringing alarm may set the
    // next one.
    void advanceTo(qint64 time)
    {
        while (m_alarm && *m_alarm <= time) {
            // An alarm set for a time already past rings at the current time, so the clock never
            // runs backwards.
            m_now = std::max(m_now, *m_alarm);
            // Cleared before ringing, because ring() may set the next alarm; clearing afterwards
            // would erase that one and end the loop too early.
            m_alarm.reset();
            ring();
        }
        // The last alarm may lie before the target, so the rest of the way is covered here. A
        // target in the past leaves the clock where it is.
        m_now = std::max(m_now, time);
    }
    void advance(qint64 milliseconds) { advanceTo(m_now + milliseconds); }

private:
    qint64 m_now = 0;
    std::optional<qint64> m_alarm;
};

// A timer on a manual clock that notes the clock time of each update.
struct ManualTimer
{
    ManualTimer()
        : clock(new ManualClock) // owned by the timer
        , timer(std::unique_ptr<UpdateTimer::Clock>(clock))
    {
        // Connected in the constructor, so this lambda runs before any receiver a test connects
        // later; receiverMayScheduleTheNextBurst() relies on updateTimes being filled already.
        QObject::connect(
            &timer, &UpdateTimer::update, &timer, [this] { updateTimes.append(clock->now()); });
    }

    // Must stay declared before timer: members are initialized in this order, and timer takes
    // ownership of the object that clock points to.
    ManualClock *clock;
    UpdateTimer timer;
    QList<qint64> updateTimes;
};

// Request times from..to, every step milliseconds.
QList<qint64> stream(qint64 from, qint64 to, qint64 step)
{
    QList<qint64> times;
    // The end is included when a step lands on it: stream(0, 90, 10) gives ten times, the last of
    // them 90.
    for (qint64 time = from; time <= to; time += step)
        times.append(time);
    return times;
}
} // namespace

class TestUpdateTimer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void updateTimes_data();
    void updateTimes();
    void pendingUntilTheUpdate();
    void newDelaysApplyFromTheNextBurst();
    void controlSlots_data();
    void controlSlots();
    void receiverMayScheduleTheNextBurst();
    void systemClockRingsFromTheEventLoop();
};

struct BurstCase
{
    // In ascending order, since the clock cannot go back to an earlier request.
    QList<qint64> requests; // clock times of scheduleUpdate()
    int minimumDelay;
    // Counted from the first request of a burst; -1 and 0 both mean no maximum.
    int maximumDelay;
    QList<qint64> updates; // clock times of update()
};
Q_DECLARE_METATYPE(BurstCase)

void TestUpdateTimer::updateTimes_data()
{
    QTest::addColumn<BurstCase>("burst");
    // The minimum delay has to be exceeded, not just reached: 0 + 200 + 1 = 201.
    QTest::newRow("single request: just after the minimum delay")
        << BurstCase { { 0 }, 200, -1, { 201 } };
    // Last request at 90, so the update comes at 90 + 201 = 291.
    QTest::newRow("burst: minimum delay counts from its last request")
        << BurstCase { stream(0, 90, 10), 200, -1, { 291 } };
    // The request at 50 leads to an update at 251, before the request at 300 arrives; that one
    // opens a second burst ending at 501.
    QTest::newRow("pause longer than the minimum: two bursts")
        << BurstCase { { 0, 50, 300 }, 200, -1, { 251, 501 } };
    QTest::newRow("stream without maximum: one update after it")
        << BurstCase { stream(0, 800, 10), 200, -1, { 1001 } };
    // The maximum is met exactly, without the extra millisecond. The alarm at 250 rings before the
    // request made at 250, which therefore starts the next burst, and so on to 750. That last
    // burst ends at 750 + 250 = 1000, one millisecond before the minimum after the request at 800
    // would end it at 1001.
    QTest::newRow("stream with maximum: also updates during it")
        << BurstCase { stream(0, 800, 10), 200, 250, { 250, 500, 750, 1000 } };
    QTest::newRow("maximum longer than the stream changes nothing")
        << BurstCase { stream(0, 800, 10), 200, 5000, { 1001 } };
    QTest::newRow("maximum below the minimum") << BurstCase { { 0 }, 200, 50, { 50 } };
    QTest::newRow("zero maximum is none") << BurstCase { stream(0, 300, 100), 200, 0, { 501 } };
}

void TestUpdateTimer::updateTimes()
{
    QFETCH(BurstCase, burst);

    ManualTimer manual;
    manual.timer.setMinimumDelay(burst.minimumDelay);
    manual.timer.setMaximumDelay(burst.maximumDelay);
    QSignalSpy scheduled(&manual.timer, &UpdateTimer::updateScheduled);
    for (qint64 time : std::as_const(burst.requests)) {
        // The clock moves first, so an alarm due at the very time of a request rings before that
        // request is made.
        manual.clock->advanceTo(time);
        manual.timer.scheduleUpdate();
    }
    // An hour is far beyond the delays in the table, so an update that is still due, or one too
    // many, shows up in the list.
    manual.clock->advance(3600 * 1000);
    QCOMPARE(manual.updateTimes, burst.updates);
    // One announcement per burst, each answered by one update.
    QCOMPARE(scheduled.count(), burst.updates.size());
    QVERIFY(!manual.timer.isUpdatePending());
}

void TestUpdateTimer::pendingUntilTheUpdate()
{
    ManualTimer manual;
    // No request has been made yet, so there is no delay to measure.
    QCOMPARE(manual.timer.elapsedDelay(), -1);
    manual.timer.setMinimumDelay(200);
    manual.timer.scheduleUpdate();
    // At exactly the minimum delay the update is still pending; the next millisecond brings it.
    manual.clock->advance(200);
    QVERIFY(manual.timer.isUpdatePending());
    QCOMPARE(manual.timer.elapsedDelay(), 200);
    QVERIFY(manual.updateTimes.isEmpty());

    manual.clock->advance(1);
    QCOMPARE(manual.updateTimes, QList<qint64> { 201 });
    QVERIFY(!manual.timer.isUpdatePending());
    manual.clock->advance(50);
    // The delay goes on counting from the request at 0 after the update has been emitted: 201 + 50
    // = 251.
    QCOMPARE(manual.timer.elapsedDelay(), 251);
}

void TestUpdateTimer::newDelaysApplyFromTheNextBurst()
{
    ManualTimer manual;
    manual.timer.setMinimumDelay(200);
    manual.timer.setMaximumDelay(1000);
    manual.timer.scheduleUpdate();
    manual.clock->advanceTo(100);
    manual.timer.setMinimumDelay(20);
    manual.timer.setMaximumDelay(150);
    // This request extends the running burst, which keeps its old delays: 100 + 201 = 301. The new
    // minimum would have given 121 and the new maximum 150.
    manual.timer.scheduleUpdate();
    manual.clock->advanceTo(1000);
    QCOMPARE(manual.updateTimes, QList<qint64> { 301 });

    manual.timer.scheduleUpdate();
    manual.clock->advanceTo(1010);
    // The new burst began at 1000 and uses the new minimum of 20: 1010 + 21 = 1031, well before
    // its maximum at 1150.
    manual.timer.scheduleUpdate();
    manual.clock->advanceTo(5000);
    QCOMPARE(manual.updateTimes, (QList<qint64> { 301, 1031 }));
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
    // An immediate update needs no request before it and is not announced by updateScheduled().
    QTest::newRow("immediateUpdate with nothing pending") << SlotCase { u"i"_s, 1, 0 };
    // Canceling ends the burst, so the second request is announced anew, yet only one update
    // follows.
    QTest::newRow("cancel, then schedule again") << SlotCase { u"scs"_s, 1, 2 };
    QTest::newRow("cancel only") << SlotCase { u"sc"_s, 0, 1 };
    QTest::newRow("finish emits pending") << SlotCase { u"sf"_s, 1, 1 };
    // After finish() requests are neither announced nor answered, and even immediateUpdate() stays
    // silent.
    QTest::newRow("nothing after finish") << SlotCase { u"fsie"_s, 0, 0 };
}

void TestUpdateTimer::controlSlots()
{
    QFETCH(SlotCase, slotCase);
    ManualTimer manual;
    UpdateTimer &timer = manual.timer;
    timer.setMinimumDelay(20);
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
    // A pending update, if any, comes now; none comes twice.
    manual.clock->advance(1000);
    QCOMPARE(manual.updateTimes.size(), slotCase.updates);
    QCOMPARE(scheduled.count(), slotCase.scheduled);
    QVERIFY(!timer.isUpdatePending());
}

void TestUpdateTimer::receiverMayScheduleTheNextBurst()
{
    ManualTimer manual;
    manual.timer.setMinimumDelay(20);
    // The size is 1 only during the first update, so exactly one more burst is requested, from
    // inside the signal. It starts at 21 and ends at 21 + 21 = 42.
    connect(&manual.timer, &UpdateTimer::update, this, [&manual] {
        if (manual.updateTimes.size() == 1)
            manual.timer.scheduleUpdate();
    });
    manual.timer.scheduleUpdate();
    manual.clock->advance(1000);
    QCOMPARE(manual.updateTimes, (QList<qint64> { 21, 42 }));
}

void TestUpdateTimer::systemClockRingsFromTheEventLoop()
{
    UpdateTimer timer;
    timer.setMinimumDelay(0);
    QSignalSpy updates(&timer, &UpdateTimer::update);
    timer.scheduleUpdate();
    // Even with a minimum delay of zero, update() is not emitted from within scheduleUpdate(); it
    // takes the event loop that wait() runs.
    QVERIFY(updates.isEmpty());
    QVERIFY(updates.wait());
    QCOMPARE(updates.count(), 1);
    QVERIFY(!timer.isUpdatePending());
}

QTEST_GUILESS_MAIN(TestUpdateTimer)
#include "tst_UpdateTimer.moc"
