/*
 * Checks that EventModel presents the events of a log as table rows. The model takes over the
 * events already in the log when it is set, then adds a row for each eventAdded signal. The tests
 * record events through KeepingLog and read rows, columns, roles and headers back from the model.
 */
#include <localData/EventLog.h>
#include <localData/EventModel.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps what it is given, numbering from 100 so that sequence numbers differ from rows.
class KeepingLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override
    {
        Event kept = event;
        // The number is taken before the append, so row 0 has 100 and row 1 has 101; a model that
        // showed the row by mistake would fail.
        kept.setSequenceNumber(100 + int(events.size()));
        events.append(kept);
        Q_EMIT eventAdded(kept);
    }
    int count() const override { return int(events.size()); }
    Event fetchEvent(int index) const override { return events.value(index); }

    QVector<Event> events;
};

// FileHash is added before DocumentId on purpose: the attribute column is expected to list them by
// name, the other way round.
Event documentEvent()
{
    Event event(Event::OpenPdfInInternalViewer);
    event.addAttribute(Event::FileHash, u"abc"_s);
    event.addAttribute(Event::DocumentId, 42);
    return event;
}

} // namespace

class TestEventModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followsTheLog();
    void columns();
    void headers();
};

void TestEventModel::followsTheLog()
{
    KeepingLog log;
    log.recordEvent(Event(Event::StartApplication));
    log.recordEvent(Event(Event::SelectLibrary));

    EventModel model;
    // Attached while the model is empty, so it also watches the inserts made by setEventLog and
    // reports broken model rules as test failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setEventLog(&log);
    QCOMPARE(model.rowCount(), 2);

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    log.recordEvent(documentEvent());
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(2, 0).data().toString(), u"OpenPdfInInternalViewer"_s);

    // Setting the same log again appends its events a second time.
    model.setEventLog(&log);
    QCOMPARE(model.rowCount(), 6);
    log.recordEvent(Event(Event::CloseApplication));
    // One more row, not two: setting the log twice must not connect its signal twice.
    QCOMPARE(model.rowCount(), 7);

    model.clear();
    QCOMPARE(model.rowCount(), 0);
    // Clearing empties the model but leaves it connected. The log still holds its earlier events,
    // so from here on a row no longer equals the event's index in the log.
    log.recordEvent(Event(Event::ViewCatalog));
    log.recordEvent(Event(Event::CopyCitations));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1, 0).data().toString(), u"CopyCitations"_s);
}

void TestEventModel::columns()
{
    KeepingLog log;
    Event event = documentEvent();
    // Built from local time, so the expected 13:04:05 holds in whatever time zone the test runs.
    event.setTimestamp(QDateTime(QDate(2020, 5, 6), QTime(13, 4, 5)).toSecsSinceEpoch());
    log.recordEvent(event);
    EventModel model;
    model.setEventLog(&log);

    QCOMPARE(model.index(0, 1).data().toInt(), 100);
    QCOMPARE(model.index(0, 2).data().toString(), u"13:04:05"_s);
    QCOMPARE(model.index(0, 3).data().toString(), u"DocumentId: 42, FileHash: abc"_s);
    // The same attributes as a map for code that needs values and not text; column 0 has nothing
    // under this role.
    const QVariantMap map = model.index(0, 3).data(Qt::UserRole).toMap();
    QCOMPARE(map.value(u"DocumentId"_s).toInt(), 42);
    QCOMPARE(map.value(u"FileHash"_s).toString(), u"abc"_s);
    QVERIFY(!model.index(0, 0).data(Qt::UserRole).isValid());
    QVERIFY(!model.index(0, 3).data(Qt::ToolTipRole).isValid());

    log.recordEvent(Event(Event::StartApplication));
    QCOMPARE(model.index(1, 3).data().toString(), QString());
}

void TestEventModel::headers()
{
    KeepingLog log;
    log.recordEvent(Event(Event::StartApplication));
    log.recordEvent(Event(Event::StartApplication));
    EventModel model;
    model.setEventLog(&log);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"Event"_s);
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), u"Attributes"_s);
    const QVariant outside = model.headerData(4, Qt::Horizontal);
    // The type is checked as well because an invalid QVariant would also turn into a null string.
    // A column past the end gives a null string, not an invalid value.
    QCOMPARE(outside.typeId(), int(QMetaType::QString));
    QVERIFY(outside.toString().isNull());
    // The vertical header shows the sequence number, so row 1 reads 101.
    QCOMPARE(model.headerData(1, Qt::Vertical).toInt(), 101);
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

QTEST_GUILESS_MAIN(TestEventModel)
#include "tst_EventModel.moc"
