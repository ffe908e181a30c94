/*
 * Checks that the first key or hover event after a long enough pause is recorded, with the length
 * of the pause in seconds, in the log currently set. The detector reads the time from a clock that
 * returns a local variable, so a pause is made by moving that variable instead of waiting. Events
 * go straight to eventFilter, and a recording log keeps what arrives.
 */
#include <ui/library/InactivityDetector.h>

#include <localData/EventLog.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

namespace {

class RecordingLog : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

// Gives -1 if the event has no such attribute, which matches none of the pauses expected in these
// tests.
int pauseOf(const Event &event)
{
    for (const Event::AttributeValue &value : event.attributes()) {
        if (value.attribute == Event::InactivityPeriodSeconds)
            return value.value.toInt();
    }
    return -1;
}

} // namespace

class tst_InactivityDetector : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The threshold is static and would carry over, so it is put back after each test and each
    // data row.
    void cleanup() { InactivityDetector::setInactivityThreshold(600); }
    void recordsLongPauses_data();
    void recordsLongPauses();
    void otherEventsNeitherRecordNorReset();
    void followsTheNewLog();
};

void tst_InactivityDetector::recordsLongPauses_data()
{
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("pause");
    QTest::addColumn<int>("recorded"); // -1: nothing

    QTest::newRow("just short") << 600 << 599 << -1;
    QTest::newRow("at the threshold") << 600 << 600 << 600;
    // The whole pause counts, not the part beyond the threshold: 1800, not 1200.
    QTest::newRow("whole pause recorded") << 600 << 1800 << 1800;
    QTest::newRow("lower threshold") << 60 << 61 << 61;
    // A pause of -3600 is below the threshold, so nothing is recorded.
    QTest::newRow("clock set back") << 600 << -3600 << -1;
}

void tst_InactivityDetector::recordsLongPauses()
{
    QFETCH(int, threshold);
    QFETCH(int, pause);
    QFETCH(int, recorded);

    InactivityDetector::setInactivityThreshold(threshold);
    RecordingLog log;
    InactivityDetector detector(&log);
    QDateTime now(QDate(2026, 1, 1), QTime(12, 0));
    // The lambda holds now by reference, so later changes reach the detector. The pause is
    // expected to count from the time this clock gives here, not from the real time at
    // construction.
    detector.setClock([&now] { return now; });
    QObject watched;

    now = now.addSecs(pause);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // False lets the event travel on to the watched object.
    QVERIFY(!detector.eventFilter(&watched, &key));
    // A burst right after the pause records nothing more.
    QHoverEvent hover(QEvent::HoverMove, QPointF(1, 1), QPointF(1, 1), QPointF(0, 0));
    // The clock has not moved since the key press, so this pause is 0.
    detector.eventFilter(&watched, &hover);

    QCOMPARE(log.events.size(), recorded < 0 ? 0 : 1);
    if (recorded >= 0) {
        QCOMPARE(log.events.first().type(), Event::InactivityPeriod);
        QCOMPARE(pauseOf(log.events.first()), recorded);
    }
}

void tst_InactivityDetector::otherEventsNeitherRecordNorReset()
{
    RecordingLog log;
    InactivityDetector detector(&log);
    QDateTime now(QDate(2026, 1, 1), QTime(12, 0));
    detector.setClock([&now] { return now; });
    QObject watched;

    now = now.addSecs(700);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    // 700 seconds is past the default threshold, yet neither a click nor a focus change is
    // recorded.
    detector.eventFilter(&watched, &click);
    QEvent focus(QEvent::FocusIn);
    detector.eventFilter(&watched, &focus);
    QVERIFY(log.events.isEmpty());

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    detector.eventFilter(&watched, &key);
    QCOMPARE(log.events.size(), 1);
    // The full 700 shows that the two earlier events did not restart the count.
    QCOMPARE(pauseOf(log.events.first()), 700);
}

void tst_InactivityDetector::followsTheNewLog()
{
    RecordingLog first, second;
    InactivityDetector detector(&first);
    QDateTime now(QDate(2026, 1, 1), QTime(12, 0));
    detector.setClock([&now] { return now; });
    // Swapped before the pause ends, so the event belongs to the second log alone.
    detector.setEventLog(&second);
    QObject watched;
    now = now.addSecs(601);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    detector.eventFilter(&watched, &key);
    QVERIFY(first.events.isEmpty());
    QCOMPARE(second.events.size(), 1);
}

QTEST_MAIN(tst_InactivityDetector)
#include "tst_InactivityDetector.moc"
