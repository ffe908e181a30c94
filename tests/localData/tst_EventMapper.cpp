/*
 * Tests how EventMapper stores events and their attributes in the EventLog and EventAttributes
 * tables, and how InMemoryEventLog hands over events recorded early. The database tests build an
 * EventTables, write through its mapper, and then check the result through the mapper or with
 * direct SQL. Triggers that raise an error stand in for failing writes, to show that a unit of
 * work is stored whole or not at all. Other tests cover the two stored forms of the sent flag,
 * names that are not known, and the limits for deleting old events.
 */
#include <localData/EventMapper.h>
#include <localData/InMemoryEventLog.h>
#include <localData/LocalDataSchema.h>

#include <common/CountingSqlErrorHandler.h>
#include <common/SchemaDatabase.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>
#include <shared/SqliteUtils.h>

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A fresh database with the schema applied, plus a mapper on it. The mapper takes the database and
// the address of the handler when it is built, so it must stay declared after both; members are
// built in declaration order and destroyed in reverse.
class EventTables
{
public:
    // Reads on the mapper's own connection, so it also sees writes of a transaction that is still
    // open.
    QVariant one(const QString &sql) const
    {
        return SqliteUtils::queryResultOneData(library.database(), sql);
    }
    // What the file holds, read on a connection of its own: only committed writes.
    QVariant committed(const QString &sql) const
    {
        // Failure to open, a failing query and an empty result all give an invalid QVariant, which
        // does not match the texts the callers expect. The query is declared after the reader it
        // uses, so it is destroyed first.
        SqliteDatabase reader;
        if (!reader.open(library.filePath(), SqliteDatabase::ReadOnly))
            return {};
        SqliteQuery query(&reader);
        return query.exec(sql) && query.next() ? query.value(0) : QVariant();
    }

    SchemaDatabase library { QStringList { LocalDataSchema::resourcePath() } };
    CountingSqlErrorHandler handler;
    EventMapper mapper { library.database(), &handler };
};

enum class FailingWrite { OneEvent, EventList, OldEventsDeleted };

// The sequence number becomes the id column, and the timestamp is derived from it to be
// predictable: id 7 gives 1700000007.
Event makeEvent(int id, Event::Type type = Event::Import, bool sent = false)
{
    Event event(type);
    event.setSequenceNumber(id);
    event.setTimestamp(1700000000 + id);
    event.setSent(sent);
    return event;
}

// Sorts by the order Event defines, so that callers need not rely on the order in which the mapper
// returns rows.
QList<Event> sortedUnsent(const EventMapper &mapper)
{
    QList<Event> events = mapper.getUnsentEvents();
    std::sort(events.begin(), events.end());
    return events;
}

} // namespace

class TestEventMapper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. The schema is read from a resource, so it must be registered
    // before the first EventTables is built.
    void initTestCase() { LocalDataSchema::registerResources(); }
    void savedEventReadsBackUnsent();
    void sentEventsCountInBothForms();
    void unknownNamesAreLeftOut();
    void failedEventWritesNoAttributes();
    void failedWriteInOpenTransactionUndoesOnlyItself_data();
    void failedWriteInOpenTransactionUndoesOnlyItself();
    void deleteOldEventsKeepsTheNewest_data();
    void deleteOldEventsKeepsTheNewest();
    void inMemoryLogHandsOverInOrder();
};

void TestEventMapper::savedEventReadsBackUnsent()
{
    EventTables tables;
    Event event = makeEvent(7, Event::CopyCitations);
    event.addAttribute(Event::DocumentId, u"{a1}"_s);
    event.addAttribute(Event::DocumentsCount, 3);
    event.addAttribute(Event::DocumentId, u"{b2}"_s);
    QVERIFY(tables.mapper.save(event));

    // The flag is saved as the text false, not as a number.
    QCOMPARE(tables.one(u"SELECT type || ',' || timestamp || ',' || sent FROM EventLog"_s),
        u"CopyCitations,1700000007,false"_s);
    const QList<Event> unsent = tables.mapper.getUnsentEvents();
    QCOMPARE(unsent.size(), 1);
    const Event &read = unsent.first();
    QCOMPARE(read.type(), Event::CopyCitations);
    QCOMPARE(read.sequenceNumber(), 7);
    QCOMPARE(read.timestamp(), 1700000007);
    QVERIFY(!read.sent());
    // DocumentId was added twice but is stored once, with its last value. The loop looks
    // attributes up by kind because their order on reading is not part of the check, and it
    // compares text, so the number 3 is expected as "3".
    QCOMPARE(read.attributes().size(), 2);
    for (const Event::AttributeValue &attribute : read.attributes()) {
        if (attribute.attribute == Event::DocumentId)
            QCOMPARE(attribute.value.toString(), u"{b2}"_s);
        else
            QCOMPARE(attribute.value.toString(), u"3"_s);
    }
    QCOMPARE(tables.mapper.firstEventId(), 7);
    QCOMPARE(tables.mapper.lastEventId(), 7);
    QCOMPARE(tables.handler.failures, 0);
}

void TestEventMapper::sentEventsCountInBothForms()
{
    EventTables tables;
    // An empty table gives 0 as its first id.
    QCOMPARE(tables.mapper.firstEventId(), 0);
    QVERIFY(tables.mapper.save(QList<Event> {
        makeEvent(1), makeEvent(2), makeEvent(3), makeEvent(4, Event::Import, true) }));
    // Marks all events up to and including id 2. This writes the flag as an integer, while save
    // writes text, so the table now holds both forms and reading has to understand each of them.
    QVERIFY(tables.mapper.markAsSent(2));

    QCOMPARE(
        tables.one(
            u"SELECT group_concat(t) FROM (SELECT typeof(sent) AS t FROM EventLog ORDER BY id)"_s),
        u"integer,integer,text,text"_s);
    // Ids 1 and 2 count through the integer form and id 4 through the text true, which leaves 3 as
    // the one unsent event.
    QCOMPARE(tables.mapper.sentEventCount(), 3);
    QCOMPARE(tables.mapper.totalNumberEvents(), 4);
    const QList<Event> unsent = tables.mapper.getUnsentEvents();
    QCOMPARE(unsent.size(), 1);
    QCOMPARE(unsent.first().sequenceNumber(), 3);
}

void TestEventMapper::unknownNamesAreLeftOut()
{
    EventTables tables;
    Event known = makeEvent(1);
    known.addAttribute(Event::Url, u"https://example.org"_s);
    QVERIFY(tables.mapper.save(QList<Event> { known, makeEvent(3, Event::Import, true) }));
    // Written with SQL because the mapper would not produce such rows. Events 2 and 4 must be
    // skipped for their type, while event 5 must be read although its type is in lower case and
    // its flag is the integer 0.
    QVERIFY(tables.library.exec(u"INSERT INTO EventLog VALUES (2, 'NoSuchEvent', 0, 'false'), "
                                "(4, 'NoTypeSet', 0, 'false'), (5, 'import', 0, 0)"_s));
    QVERIFY(tables.library.exec(u"INSERT INTO EventAttributes VALUES (1, 'NoSuchAttribute', 'x'), "
                                "(2, 'Url', 'x'), (3, 'Url', 'x'), (5, 'URL', 'y')"_s));

    const QList<Event> unsent = sortedUnsent(tables.mapper);
    // Event 1 survives without its unknown attribute, event 3 is out because it was sent, and URL
    // on event 5 is matched to Url regardless of case. Event 5 has timestamp 0 and still sorts
    // after event 1, so the order follows the sequence number.
    QCOMPARE(unsent.size(), 2);
    QCOMPARE(unsent.at(0).sequenceNumber(), 1);
    QCOMPARE(unsent.at(0).attributes(),
        QVector<Event::AttributeValue>({ { Event::Url, u"https://example.org"_s } }));
    QCOMPARE(unsent.at(1).sequenceNumber(), 5);
    QCOMPARE(unsent.at(1).type(), Event::Import);
    QCOMPARE(unsent.at(1).attributes(), QVector<Event::AttributeValue>({ { Event::Url, u"y"_s } }));
}

void TestEventMapper::failedEventWritesNoAttributes()
{
    EventTables tables;
    QVERIFY(tables.library.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON EventLog "
                                "WHEN NEW.id = 7 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    QVERIFY(tables.mapper.save(makeEvent(6)));
    Event refused = makeEvent(7);
    refused.addAttribute(Event::Url, u"https://example.org"_s);

    QVERIFY(!tables.mapper.save(refused));
    QCOMPARE(tables.handler.failures, 1);
    QCOMPARE(tables.one(u"SELECT COUNT(*) FROM EventAttributes"_s).toInt(), 0);

    // The refused event stands in the middle, so 8 has been tried before the failure. The list
    // counts as one unit: 8 must be undone and 9 must not be stored, leaving event 6 alone. One
    // failed save reports one error, hence 2 in total.
    QVERIFY(!tables.mapper.save(QList<Event> { makeEvent(8), refused, makeEvent(9) }));
    QCOMPARE(tables.handler.failures, 2);
    QCOMPARE(tables.mapper.totalNumberEvents(), 1);
}

void TestEventMapper::failedWriteInOpenTransactionUndoesOnlyItself_data()
{
    // The trigger column holds the part between the trigger's name and its body, which the test
    // fills in for %1.
    QTest::addColumn<FailingWrite>("write");
    QTest::addColumn<QString>("trigger");
    // Each trigger lets the unit's first row through and refuses a later one.
    QTest::newRow("one event") << FailingWrite::OneEvent
                               << u"BEFORE INSERT ON EventAttributes WHEN NEW.eventId = 20 AND "
                                  "NEW.attribute = 'Url'"_s;
    QTest::newRow("event list") << FailingWrite::EventList
                                << u"BEFORE INSERT ON EventLog WHEN NEW.id = 21"_s;
    QTest::newRow("old events deleted")
        << FailingWrite::OldEventsDeleted << u"BEFORE DELETE ON EventLog"_s;
}

void TestEventMapper::failedWriteInOpenTransactionUndoesOnlyItself()
{
    QFETCH(FailingWrite, write);
    QFETCH(QString, trigger);
    EventTables tables;
    QList<Event> stored;
    for (int id = 1; id <= 3; ++id) {
        Event event = makeEvent(id);
        event.addAttribute(Event::Page, id);
        stored.append(event);
    }
    // Saved and committed before the outer transaction opens, as the state the failing delete must
    // leave intact.
    QVERIFY(tables.mapper.save(stored));

    SqliteDatabase *database = tables.library.database();
    database->startTransaction();
    // Event 10 belongs to the outer transaction and precedes the failure. It tells undoing the
    // failed part apart from rolling back everything.
    QVERIFY(tables.mapper.save(makeEvent(10)));
    QVERIFY(tables.library.exec(
        u"CREATE TEMP TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'injected'); END"_s.arg(
            trigger)));
    // Page is added before Url because the trigger for this case refuses Url, so a row for Page is
    // already written when the save fails.
    Event failing = makeEvent(20);
    failing.addAttribute(Event::Page, 20);
    failing.addAttribute(Event::Url, u"https://example.org"_s);
    switch (write) {
    case FailingWrite::OneEvent:
        QVERIFY(!tables.mapper.save(failing));
        break;
    case FailingWrite::EventList:
        QVERIFY(!tables.mapper.save(QList<Event> { makeEvent(20), makeEvent(21) }));
        break;
    case FailingWrite::OldEventsDeleted:
        QVERIFY(!tables.mapper.deleteElementsIdLessThan(3));
        break;
    }
    QCOMPARE(tables.handler.failures, 1);
    // The outer transaction must still be open and able to commit after the inner failure.
    QVERIFY(database->endTransaction());

    // Event 10 is there, and neither 20 nor 21 is. Events 1 to 3 keep their attributes even where
    // the delete was under way; 10 had none, so it is missing from the second list.
    QCOMPARE(
        tables.committed(u"SELECT group_concat(id) FROM (SELECT id FROM EventLog ORDER BY id)"_s)
            .toString(),
        u"1,2,3,10"_s);
    QCOMPARE(
        tables
            .committed(u"SELECT group_concat(eventId) FROM (SELECT eventId FROM EventAttributes "
                       "ORDER BY eventId)"_s)
            .toString(),
        u"1,2,3"_s);
}

void TestEventMapper::deleteOldEventsKeepsTheNewest_data()
{
    // Ids run from 1 to total, and those up to sent are marked as sent. The rows imply that at
    // most 200 sent events and 2000 events in all are kept. With 2500 and 700 sent, ids 1 to 500
    // go. With 2600 and 1000 sent, the sent limit removes 800 and the total limit alone would
    // remove 600, so the larger cut decides and 801 is first.
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("firstKept");
    QTest::addColumn<int>("sentKept");

    QTest::newRow("empty") << 0 << 0 << 0 << 0;
    QTest::newRow("few, none sent") << 100 << 0 << 1 << 0;
    QTest::newRow("200 sent, 2000 in all") << 2000 << 200 << 1 << 200;
    QTest::newRow("too many sent") << 2500 << 700 << 501 << 200;
    QTest::newRow("too many in all") << 3000 << 100 << 1001 << 0;
    QTest::newRow("both") << 2600 << 1000 << 801 << 200;
}

void TestEventMapper::deleteOldEventsKeepsTheNewest()
{
    QFETCH(int, total);
    QFETCH(int, sent);
    QFETCH(int, firstKept);
    QFETCH(int, sentKept);

    EventTables tables;
    QList<Event> events;
    for (int id = 1; id <= total; ++id) {
        Event event = makeEvent(id);
        event.addAttribute(Event::Page, id);
        events.append(event);
    }
    QVERIFY(tables.mapper.save(events));
    QVERIFY(tables.mapper.markAsSent(sent));

    QVERIFY(tables.mapper.deleteOldEvents());
    QCOMPARE(tables.mapper.firstEventId(), firstKept);
    QCOMPARE(tables.mapper.lastEventId(), total);
    QCOMPARE(tables.mapper.sentEventCount(), sentKept);
    // The empty table needs its own case, since 0 - 0 + 1 would give 1.
    const int kept = total == 0 ? 0 : total - firstKept + 1;
    QCOMPARE(tables.mapper.totalNumberEvents(), kept);
    // Each event was saved with one attribute, so equal counts show that attributes are deleted
    // along with their events. The next check makes sure that those left are not from deleted
    // events.
    QCOMPARE(tables.one(u"SELECT COUNT(*) FROM EventAttributes"_s).toInt(), kept);
    QCOMPARE(tables.one(u"SELECT COUNT(*) FROM EventAttributes WHERE eventId < %1"_s.arg(firstKept))
                 .toInt(),
        0);
}

void TestEventMapper::inMemoryLogHandsOverInOrder()
{
    // Notes the types in order of arrival, which is all that is needed to compare the handover.
    struct Recorder final : EventLog
    {
        void recordEvent(const Event &event) override { types.append(event.type()); }
        QList<Event::Type> types;
    } recorder;
    InMemoryEventLog early;
    QSignalSpy added(&early, &EventLog::eventAdded);
    early.transferTo(&recorder);
    QVERIFY(recorder.types.isEmpty());

    // Numbered 2 then 1, so that handing over by sequence number would give a different order from
    // handing over as recorded.
    early.recordEvent(makeEvent(2, Event::StartApplication));
    early.recordEvent(makeEvent(1, Event::SelectLibrary));
    early.transferTo(&recorder);
    // The first transfer empties the log, so this one must add nothing; otherwise the recorder
    // would hold four types.
    early.transferTo(&recorder);
    QCOMPARE(
        recorder.types, (QList<Event::Type> { Event::StartApplication, Event::SelectLibrary }));
    // The in-memory log does not announce what it records, neither on recording nor on transfer.
    QCOMPARE(added.count(), 0);
    QCOMPARE(early.count(), 0);
}

QTEST_GUILESS_MAIN(TestEventMapper)
#include "tst_EventMapper.moc"
