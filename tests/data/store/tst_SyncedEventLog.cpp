/*
 * Runs a SyncedEventLog on an SQLite database built from the schema files, with a proxy that holds
 * each request until the test reports success or failure. Events start in memory, go out in a
 * request and, once it is answered, are written to the table, marked as sent only if they were
 * acknowledged. Each test builds its own Library, so no rows or numbers carry over, and the row
 * counts are checked after the report because the report decides them.
 */
#include <data/store/DataStoreSchema.h>
#include <data/store/RemoteEventsProxy.h>
#include <data/store/SyncedEventLog.h>

#include <common/CountingSqlErrorHandler.h>
#include <common/SchemaDatabase.h>
#include <localData/EventMapper.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteUtils.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// markAsSent writes 1, a save writes the bound boolean "true".
const QString Sent = u"(sent = 'true' OR sent = 1)"_s;
const QString Unsent = u"(sent = 'false' OR sent = 0)"_s;

// A library database with a mapper and a log on its event tables.
class Library
{
public:
    Library() { openLog(); }
    // The new log is built before the old one is destroyed, because the assignment comes last. A
    // test that needs the old log's events in the table first has to call log.reset() itself.
    void openLog() { log = std::make_unique<SyncedEventLog>(&mapper, u"session"_s); }
    RemoteEventsProxy *proxy() const { return log->proxy(); }
    int rows(const QString &where = u"1"_s) const
    {
        return SqliteUtils::queryResultOneData(
            database.database(), u"SELECT COUNT(*) FROM EventLog WHERE "_s + where)
            .toInt();
    }
    void start() { log->recordEvent(Event(Event::StartApplication)); }
    void record(int count)
    {
        for (int i = 0; i < count; ++i)
            log->recordEvent(Event(Event::Import));
    }

    // Declaration order matters: the mapper is built from the database and the handler, and the
    // log writes its remaining events through the mapper when destroyed. Being declared last, it
    // is destroyed first.
    SchemaDatabase database { DataStoreSchema::schemaFiles() };
    CountingSqlErrorHandler handler;
    EventMapper mapper { database.database(), &handler };
    std::unique_ptr<SyncedEventLog> log;
};

QList<int> numbers(const QList<Event> &events)
{
    QList<int> result;
    for (const Event &event : events)
        result.append(event.sequenceNumber());
    return result;
}

} // namespace

class TestSyncedEventLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Event::registerMetaType(); }
    void recordsOnlyBetweenStartAndClose();
    void numberingContinuesAcrossRuns();
    void manyPendingEventsStartOneSend();
    void emptySendMakesNoRequest();
    void sendsAtMost150AndMarksOnlyThose();
    void failedSendKeepsEventsUnsent();
    void savedEventCannotBeAmended();
    void focusEventsDroppedWhileQuiet();
    void eventSavedBeforeSendGoesOnce();
    void failedSaveKeepsEventsAndMarksNothing();
};

void TestSyncedEventLog::recordsOnlyBetweenStartAndClose()
{
    Library library;
    QSignalSpy added(library.log.get(), &EventLog::eventAdded);
    library.record(1);
    library.start();
    library.record(1);
    library.log->recordEvent(Event(Event::CloseApplication));
    library.record(1);

    // Five events were offered and three kept. The import before the start used up no number, so
    // start, import and close get 1, 2 and 3.
    QCOMPARE(added.count(), 3);
    QCOMPARE(library.log->count(), 3);
    QCOMPARE(library.log->fetchEvent(2).type(), Event::CloseApplication);
    QCOMPARE(numbers({ library.log->fetchEvent(0), library.log->fetchEvent(1),
                 library.log->fetchEvent(2) }),
        QList<int>({ 1, 2, 3 }));
    // Index 3 is one past the last event; the answer is an event without a type, not a failure.
    QCOMPARE(library.log->fetchEvent(3).type(), Event::NoTypeSet);
}

void TestSyncedEventLog::numberingContinuesAcrossRuns()
{
    Library library;
    library.start();
    library.record(2);
    library.log.reset(); // writes what is in memory
    QCOMPARE(library.rows(Unsent), 3);

    library.openLog();
    library.start();
    QCOMPARE(library.log->fetchEvent(0).sequenceNumber(), 4);
    QCOMPARE(library.log->maximumSequenceNumber(), 4);
}

void TestSyncedEventLog::manyPendingEventsStartOneSend()
{
    Library library;
    library.start();
    // With the start event this makes 100 pending events, which do not yet start a send. The next
    // import is the 101st and does.
    library.record(99);
    QVERIFY(library.proxy()->sentRequests().isEmpty());

    library.record(1);
    QCOMPARE(library.proxy()->sentRequests().size(), 1);
    QCOMPARE(library.proxy()->sentRequests().at(0).size(), 101);

    // The first request is still unanswered, so these five just wait in memory: 101 + 5 = 106.
    library.record(5);
    QCOMPARE(library.log->count(), 106);
    QCOMPARE(library.proxy()->sentRequests().size(), 1);
}

void TestSyncedEventLog::emptySendMakesNoRequest()
{
    Library library;
    library.log->sendEventLog();
    QVERIFY(library.proxy()->sentRequests().isEmpty());

    library.start();
    library.log->sendEventLog();
    QCOMPARE(library.proxy()->sentRequests().size(), 1);
}

void TestSyncedEventLog::sendsAtMost150AndMarksOnlyThose()
{
    Library library;
    QList<Event> stored;
    for (int i = 1; i <= 400; ++i) {
        Event event(Event::Import);
        event.setSequenceNumber(i);
        stored.append(event);
    }
    // Saving through the mapper bypasses the log, which already exists here. The 401 below
    // therefore shows that the log takes the highest stored number into account after its
    // construction.
    QVERIFY(library.mapper.save(stored));
    library.start();
    QCOMPARE(library.log->fetchEvent(0).sequenceNumber(), 401);

    library.log->sendEventLog();
    const QList<Event> request = library.proxy()->sentRequests().value(0);
    QCOMPARE(request.size(), 150);
    QCOMPARE(request.first().sequenceNumber(), 1);
    QCOMPARE(request.last().sequenceNumber(), 150);

    library.record(1); // while the request runs
    library.proxy()->reportSuccess();
    QCOMPARE(library.log->count(), 0);
    QCOMPARE(library.rows(Sent), 150);
    // 400 stored rows less the 150 acknowledged leave 250; events 401 and 402, written when the
    // request ended, make it 252.
    QCOMPARE(library.rows(Unsent), 252);
    // The brackets inside Sent are needed here: AND binds tighter than OR, so without them the id
    // limit would apply to the second half alone.
    QCOMPARE(library.rows(Sent + u" AND id > 150"_s), 0);

    library.log->sendEventLog();
    QCOMPARE(library.proxy()->sentRequests().size(), 2);
    QCOMPARE(library.proxy()->sentRequests().at(1).first().sequenceNumber(), 151);
}

void TestSyncedEventLog::failedSendKeepsEventsUnsent()
{
    Library library;
    library.start();
    library.record(2);
    library.log->sendEventLog();
    library.proxy()->reportFailure();

    // A failed request empties the memory too. The three events are now unsent rows, and the next
    // send picks them up from the table with their old numbers.
    QCOMPARE(library.log->count(), 0);
    QCOMPARE(library.rows(Unsent), 3);
    QCOMPARE(library.rows(Sent), 0);

    library.log->sendEventLog();
    QCOMPARE(numbers(library.proxy()->sentRequests().value(1)), QList<int>({ 1, 2, 3 }));
}

void TestSyncedEventLog::savedEventCannotBeAmended()
{
    Library library;
    library.start();
    QVERIFY(library.log->addAttributeToEvent(1, Event::Online, true));
    QCOMPARE(library.log->fetchEvent(0).attributes().size(), 1);

    library.log->sendEventLog();
    library.proxy()->reportFailure();
    // The failed send moved event 1 out of memory, so it can no longer be amended. The count below
    // stays at 1, the attribute added earlier.
    QVERIFY(!library.log->addAttributeToEvent(1, Event::Page, 3));
    QCOMPARE(SqliteUtils::queryResultOneData(
                 library.database.database(), u"SELECT COUNT(*) FROM EventAttributes"_s)
                 .toInt(),
        1);
}

void TestSyncedEventLog::focusEventsDroppedWhileQuiet()
{
    Library library;
    library.start();
    library.log->recordEvent(Event(Event::QuilleryFocusIn));
    QCOMPARE(library.log->count(), 2);

    library.log->ignoreFocusEventsSeconds(60);
    // Both focus events fall within the 60 seconds and are dropped, while the import is kept: 2 +
    // 1 = 3.
    library.log->recordEvent(Event(Event::QuilleryFocusOut));
    library.log->recordEvent(Event(Event::QuilleryFocusIn));
    library.record(1);
    QCOMPARE(library.log->count(), 3);
    QCOMPARE(library.log->fetchEvent(2).type(), Event::Import);
}

void TestSyncedEventLog::eventSavedBeforeSendGoesOnce()
{
    Library library;
    library.start();
    library.record(1);
    QVERIFY(library.log->saveToDatabase());
    // An explicit save, unlike a finished send, leaves the event open to amendment. The request
    // must then hold event 2 once, with the new attribute, although it is also stored.
    QVERIFY(library.log->addAttributeToEvent(2, Event::Page, 7));

    library.log->sendEventLog();
    const QList<Event> request = library.proxy()->sentRequests().value(0);
    QCOMPARE(numbers(request), QList<int>({ 1, 2 }));
    QCOMPARE(request.at(1).attributes().size(), 1);
}

void TestSyncedEventLog::failedSaveKeepsEventsAndMarksNothing()
{
    Library library;
    library.start();
    library.record(1);
    // The trigger makes every insert into EventLog fail, while reading from the table still works.
    QVERIFY(library.database.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON EventLog "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    QVERIFY(!library.log->saveToDatabase());
    QVERIFY(library.handler.failures > 0);

    library.log->sendEventLog();
    library.proxy()->reportSuccess();
    // The events were acknowledged but could not be written, so they stay in memory rather than
    // being lost.
    QCOMPARE(library.log->count(), 2);
    QCOMPARE(library.rows(), 0);

    // Acknowledged events kept in memory are not offered again, and are stored as sent.
    QVERIFY(library.database.exec(u"DROP TRIGGER refuse"_s));
    library.record(1);
    library.log->sendEventLog();
    QCOMPARE(numbers(library.proxy()->sentRequests().value(1)), QList<int>({ 3 }));
    library.proxy()->reportFailure();
    // The trigger is gone, so the end of the failed request writes all three: 1 and 2 as sent from
    // the earlier acknowledgement, 3 as unsent.
    QCOMPARE(library.rows(Sent), 2);
    QCOMPARE(library.rows(Unsent), 1);
}

QTEST_GUILESS_MAIN(TestSyncedEventLog)
#include "tst_SyncedEventLog.moc"
