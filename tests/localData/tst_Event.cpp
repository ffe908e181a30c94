/*
 * Covers events, the names of their types and attributes, and the logs that pass them on. The
 * first tests work on a single Event: name lookup in both directions, cutting of long strings and
 * the place of a replaced attribute. The later ones send events through an EventDecorator into a
 * KeepingLog, or into the shared no-op log, and inspect what arrives. The decorator does not own
 * its target, which may be absent, swapped or destroyed while the decorator lives on.
 */
#include <localData/Event.h>
#include <localData/EventDecorator.h>
#include <localData/NoOpEventLog.h>

#include <QMetaEnum>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps what it is given, numbering from 1.
class KeepingLog final : public EventLog
{
public:
    // Works on a copy because the caller's event is const. The number comes from the size before
    // the append, so the first event gets 1, and the signal follows the append so that a receiver
    // already finds the event in the log.
    void recordEvent(const Event &event) override
    {
        Event kept = event;
        kept.setSequenceNumber(int(events.size()) + 1);
        events.append(kept);
        Q_EMIT eventAdded(kept);
    }
    int count() const override { return int(events.size()); }
    // An index out of range gives a default-constructed Event, because value() does not assert as
    // at() would.
    Event fetchEvent(int index) const override { return events.value(index); }

    QVector<Event> events;
};

// Returns an invalid QVariant when the attribute is absent, so a lost attribute shows up as a
// failed comparison with the expected value.
QVariant attributeValue(const Event &event, Event::Attribute attribute)
{
    const QVector<Event::AttributeValue> attributes = event.attributes();
    for (const Event::AttributeValue &entry : attributes) {
        if (entry.attribute == attribute)
            return entry.value;
    }
    return QVariant();
}

} // namespace

class TestEvent : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keyNamesRoundTrip_data();
    void keyNamesRoundTrip();
    void stringValuesAreCut_data();
    void stringValuesAreCut();
    void sameAttributeKeepsItsPlace();
    void decoratorAddsAttributes();
    void decoratorWithoutLogDrops();
    void logsThatKeepNothing();
};

void TestEvent::keyNamesRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("isType");
    // The stored and sent texts, letter for letter.
    QTest::newRow("first type") << u"NoTypeSet"_s << 0 << true;
    QTest::newRow("odd capitals") << u"ExportAnnotatedPDF"_s << 32 << true;
    QTest::newRow("catalogue") << u"CatalogSearchExecuted"_s << 47 << true;
    QTest::newRow("last type") << u"EnrichmentErrorReport"_s << 73 << true;
    QTest::newRow("first attribute") << u"UnknownAttribute"_s << 0 << false;
    QTest::newRow("bibtex option") << u"PublicationAbbreviationsUseInBibtex"_s << 45 << false;
    QTest::newRow("last attribute") << u"UserComment"_s << 53 << false;
}

void TestEvent::keyNamesRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    QFETCH(bool, isType);
    if (isType) {
        QCOMPARE(Event::typeName(Event::Type(value)), name);
        Event::Type type = Event::NoTypeSet;
        QVERIFY(Event::typeFromName(name, &type));
        QCOMPARE(int(type), value);
    } else {
        QCOMPARE(Event::attributeName(Event::Attribute(value)), name);
        Event::Attribute attribute = Event::UnknownAttribute;
        QVERIFY(Event::attributeFromName(name, &attribute));
        QCOMPARE(int(attribute), value);
    }
    // With the last type at 73 and the first at 0, 74 keys leave no gap in the numbering, and
    // likewise 54 keys up to 53. Adding a key means changing these counts along with the row for
    // the last one.
    QCOMPARE(QMetaEnum::fromType<Event::Type>().keyCount(), 74);
    QCOMPARE(QMetaEnum::fromType<Event::Attribute>().keyCount(), 54);
    // Starts from a real type other than the default, to show that a failed lookup leaves the
    // output argument as it was.
    Event::Type unknown = Event::StartApplication;
    QVERIFY(!Event::typeFromName(u"NoSuchType"_s, &unknown));
    QCOMPARE(unknown, Event::StartApplication);
}

void TestEvent::stringValuesAreCut_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored");
    const QString limit(Event::MaxStringLength, u'a');
    QTest::newRow("exactly the limit") << QVariant(limit) << QVariant(limit);
    QTest::newRow("one more") << QVariant(limit + u'b') << QVariant(limit);
    // Half a character outside the basic plane would be sent as a replacement character.
    const QString face = QString::fromUcs4(U"\U0001F600");
    const QString shorter = limit.left(Event::MaxStringLength - 1);
    // The value is one code unit over the limit: MaxStringLength - 1 letters plus a surrogate pair
    // of two. A plain cut at the limit would keep the first half of the pair, so the stored text
    // ends one unit short of it.
    QTest::newRow("pair across the limit goes whole")
        << QVariant(shorter + face) << QVariant(shorter);
    const QByteArray bytes(Event::MaxStringLength + 10, 'x');
    QTest::newRow("byte array whole") << QVariant(bytes) << QVariant(bytes);
    // The limit applies to plain strings; a list keeps even an element of twice that length.
    const QStringList list { limit + limit };
    QTest::newRow("string list whole") << QVariant(list) << QVariant(list);
}

void TestEvent::stringValuesAreCut()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    Event event(Event::SettingChanged);
    event.addAttribute(Event::SettingValue, value);
    QCOMPARE(attributeValue(event, Event::SettingValue), stored);
    // Replacing a value cuts it the same way.
    event.addAttribute(Event::SettingKey, u"k"_s);
    event.addAttribute(Event::SettingKey, value);
    QCOMPARE(attributeValue(event, Event::SettingKey), stored);
}

void TestEvent::sameAttributeKeepsItsPlace()
{
    Event event(Event::Import);
    QVERIFY(event.timestamp() > 0);
    event.addAttribute(Event::Importer, u"bibtex"_s);
    event.addAttribute(Event::Count, 3);
    event.addAttribute(Event::Importer, u"ris"_s);
    // The second Importer overwrites the first where it stands, giving ris, 3 and not 3, ris.
    const QVector<Event::AttributeValue> expected { { Event::Importer, u"ris"_s },
        { Event::Count, 3 } };
    QCOMPARE(event.attributes(), expected);
}

void TestEvent::decoratorAddsAttributes()
{
    KeepingLog target;
    EventDecorator decorator(&target);
    decorator.addAttribute(Event::FileHash, u"abc"_s);
    decorator.addAttribute(Event::DocumentId, 1);
    decorator.addAttribute(Event::DocumentId, 2);

    Event event(Event::PdfPageChanged);
    event.addAttribute(Event::Page, 4);
    event.addAttribute(Event::FileHash, u"own"_s);
    decorator.recordEvent(event);

    QCOMPARE(target.events.size(), 1);
    const Event &kept = target.events.first();
    QCOMPARE(kept.type(), Event::PdfPageChanged);
    // The decorator's value wins over the event's own: FileHash turns from own to abc but stays in
    // second place. DocumentId is new to the event and goes last, with 2 because the later
    // addAttribute replaced 1.
    const QVector<Event::AttributeValue> expected { { Event::Page, 4 },
        { Event::FileHash, u"abc"_s }, { Event::DocumentId, 2 } };
    QCOMPARE(kept.attributes(), expected);
}

void TestEvent::decoratorWithoutLogDrops()
{
    // Held by pointer so that the log can be destroyed before the decorator, as the end of this
    // test needs.
    auto target = std::make_unique<KeepingLog>();
    EventDecorator decorator(nullptr);
    decorator.recordEvent(Event(Event::ViewCatalog));

    decorator.setLog(target.get());
    decorator.recordEvent(Event(Event::ViewCatalog));
    QCOMPARE(target->events.size(), 1);

    decorator.setLog(nullptr);
    decorator.recordEvent(Event(Event::ViewCatalog));
    QCOMPARE(target->events.size(), 1);

    // A library's log closes while a viewer still records through its decorator.
    decorator.setLog(target.get());
    target.reset();
    // Nothing is left to compare here. The test passes if the decorator has noticed that its log
    // is gone and does not call into it.
    decorator.recordEvent(Event(Event::ViewCatalog));
}

void TestEvent::logsThatKeepNothing()
{
    EventDecorator decorator(EventLog::noOpLog());
    // The same expectations hold directly and through a decorator, which must pass on the answers
    // of its target.
    const QList<EventLog *> logs { &decorator, EventLog::noOpLog() };
    for (EventLog *log : logs) {
        log->recordEvent(Event(Event::StartApplication));
        QCOMPARE(log->count(), 0);
        QCOMPARE(log->fetchEvent(0).type(), Event::NoTypeSet);
        QVERIFY(!log->addAttributeToEvent(1, Event::Duration, 5));
    }
    // Repeated calls return one shared object.
    QCOMPARE(EventLog::noOpLog(), EventLog::noOpLog());
}

QTEST_GUILESS_MAIN(TestEvent)
#include "tst_Event.moc"
