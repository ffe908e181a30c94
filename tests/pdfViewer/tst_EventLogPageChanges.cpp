/*
 * Checks that EventLogPageChanges logs a page only after no further page change has come for its
 * quiet period. The recorder is given pageEvent() to build its events and a log that keeps them in
 * a list, from which pageOf() reads the pages back. The tests run in real time, with waits shorter
 * and longer than the quiet period.
 */
#include <localData/EventLog.h>
#include <pdfViewer/EventLogPageChanges.h>

#include <QElapsedTimer>
#include <QTest>

namespace {

class RecordingLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

int pageOf(const Event &event)
{
    const auto attributes = event.attributes();
    for (const Event::AttributeValue &attribute : attributes) {
        if (attribute.attribute == Event::Page)
            return attribute.value.toInt();
    }
    // No page attribute. The tests use pages from 1 up, so this cannot pass for a recorded page.
    return -1;
}

Event pageEvent(int page)
{
    Event event(Event::PdfPageChanged);
    event.addAttribute(Event::Page, page);
    return event;
}

} // namespace

class TestEventLogPageChanges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pagingIsDebounced_data();
    void pagingIsDebounced();
    void nothingWithoutLogOrAfterTheRecorderGoes();
};

void TestEventLogPageChanges::pagingIsDebounced_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<QList<int>>("recordedPages");
    QTest::newRow("1.5 s apart: the second page only") << 1500 << QList<int> { 8 };
    QTest::newRow("2.5 s apart: both pages") << 2500 << QList<int> { 7, 8 };
}

void TestEventLogPageChanges::pagingIsDebounced()
{
    QFETCH(int, gapMs);
    QFETCH(QList<int>, recordedPages);
    RecordingLog log;
    EventLogPageChanges recorder(&pageEvent);
    recorder.setEventLog(&log);

    QElapsedTimer clock;
    clock.start();
    // The event loop does not run between these calls, so no timer can fire and only the last
    // page, 7, is left waiting.
    for (int page = 1; page <= 7; ++page)
        recorder.currentPageChanged(page);
    // After 1500 ms page 7 is still waiting and is replaced by 8. After 2500 ms it has already
    // been logged, so both appear.
    QTest::qWait(gapMs);
    recorder.currentPageChanged(8);
    const qint64 lastChange = clock.elapsed();
    QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), recordedPages.size(), 4000);
    // Recorded once the quiet period has passed (a coarse timer may fire 5 % early).
    QVERIFY(clock.elapsed() - lastChange >= EventLogPageChanges::QuietPeriodMs * 9 / 10);
    QTest::qWait(300); // nothing follows without a further page change

    QList<int> pages;
    for (const Event &event : std::as_const(log.events)) {
        QCOMPARE(event.type(), Event::PdfPageChanged);
        pages.append(pageOf(event));
    }
    QCOMPARE(pages, recordedPages);
}

void TestEventLogPageChanges::nothingWithoutLogOrAfterTheRecorderGoes()
{
    RecordingLog log;
    {
        EventLogPageChanges unlogged(&pageEvent);
        unlogged.currentPageChanged(3);
        auto closing = std::make_unique<EventLogPageChanges>(&pageEvent);
        closing->setEventLog(&log);
        closing->currentPageChanged(4);
        QTest::qWait(500);
        // Page 4 has been waiting for 500 ms. Destroying the recorder must discard it, and the
        // full wait below would reveal an event that still came.
        closing.reset(); // the tab closes within the quiet period
        QTest::qWait(EventLogPageChanges::QuietPeriodMs);
    }
    QVERIFY(log.events.isEmpty());
}

QTEST_GUILESS_MAIN(TestEventLogPageChanges)
#include "tst_EventLogPageChanges.moc"
