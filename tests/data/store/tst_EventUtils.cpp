/*
 * Checks which event, with which attributes, the EventUtils functions send to an event log. A log
 * that keeps its events in memory stands in for a real one, and the tests compare what it holds
 * after a call. Most functions are covered by a table whose rows pair a deferred call with the
 * expected type and attribute list. Merging has a table of its own, because one call can record
 * several events.
 */
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/store/EventUtils.h>

#include <localData/EventLog.h>

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Keeps a copy of every event in arrival order, so a test can count and inspect them after the
// recording call has returned.
class CapturingLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

using Attributes = QVector<Event::AttributeValue>;
using Recorder = std::function<void(EventLog *)>;

// Fixed ids let the expected attributes be written out as literals; the last digit tells the
// position in the list, counted from 1.
QList<Document::Pointer> threeDocuments()
{
    return { Document::create(u"{00000000-0000-0000-0000-000000000001}"_s),
        Document::create(u"{00000000-0000-0000-0000-000000000002}"_s),
        Document::create(u"{00000000-0000-0000-0000-000000000003}"_s) };
}

} // namespace

// Makes Recorder known to the meta-type system, through which QTest stores column values. The
// macro belongs at global scope, which is why it stands after the unnamed namespace.
Q_DECLARE_METATYPE(Recorder)

class TestEventUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this once before the other test functions.
    void initTestCase() { Event::registerMetaType(); }
    void recordsOneEvent_data();
    void recordsOneEvent();
    void mergeRecordsOneEventPerTakenField_data();
    void mergeRecordsOneEventPerTakenField();
};

// Each row stores a lambda and does not run it; the test function calls it later with its own log.
// Attributes are listed in the order they are recorded, since the lists are compared element by
// element.
void TestEventUtils::recordsOneEvent_data()
{
    QTest::addColumn<Recorder>("recorder");
    QTest::addColumn<int>("type");
    QTest::addColumn<Attributes>("attributes");

    QTest::newRow("startup, width first")
        << Recorder([](EventLog *log) {
               // QRect takes x, y, width, height, so the expected text is width, then "x", then
               // height, without the origin.
               EventUtils::recordApplicationStartupEvent(log, QRect(0, 0, 1920, 1080));
           })
        << int(Event::StartApplication)
        << Attributes { { Event::ScreenResolution, u"1920x1080"_s } };
    QTest::newRow("focus in") << Recorder(
        [](EventLog *log) { EventUtils::recordQuilleryFocusChange(log, true); })
                              << int(Event::QuilleryFocusIn) << Attributes {};
    QTest::newRow("focus out") << Recorder(
        [](EventLog *log) { EventUtils::recordQuilleryFocusChange(log, false); })
                               << int(Event::QuilleryFocusOut) << Attributes {};
    QTest::newRow("select group") << Recorder([](EventLog *log) {
        // With the flag true the remote id is recorded ahead of the name. It is expected as a
        // quint64, not as the int passed here.
        EventUtils::recordChangeFolderGroup(log, true, 42, u"Lab"_s);
    }) << int(Event::SelectGroup)
                                  << Attributes { { Event::GroupRemoteId,
                                                      QVariant::fromValue<quint64>(42) },
                                         { Event::Name, u"Lab"_s } };
    QTest::newRow("select library") << Recorder([](EventLog *log) {
        // The same id 42 is passed, but with the flag false it is left out and the name is the
        // sole attribute.
        EventUtils::recordChangeFolderGroup(log, false, 42, u"My Library"_s);
    }) << int(Event::SelectLibrary) << Attributes { { Event::Name, u"My Library"_s } };
    QTest::newRow("setting changed")
        << Recorder([](EventLog *log) {
               // The setting is passed as an enumerator and recorded under its name as text, so
               // renaming the enumerator changes the recorded key.
               EventUtils::recordSettingChanged(
                   log, Settings::General_RecentlyAddedDays, u"on"_s);
           })
        << int(Event::SettingChanged)
        << Attributes { { Event::SettingKey, u"General_RecentlyAddedDays"_s },
               { Event::SettingValue, u"on"_s } };
    QTest::newRow("field change") << Recorder([](EventLog *log) {
        // The recorded order differs from the argument order: the reason is passed before the
        // field and values but comes last in the event.
        EventUtils::registerDocumentFieldChange(
            log, threeDocuments().at(0), u"manual"_s, Document::UuidField, u"a"_s, u"b"_s);
    }) << int(Event::DocumentModified)
                                  << Attributes { { Event::DocumentId,
                                                      u"{00000000-0000-0000-0000-000000000001}"_s },
                                         { Event::Original, u"a"_s }, { Event::Modified, u"b"_s },
                                         { Event::Field,
                                             Document::nameFromField(Document::UuidField) },
                                         { Event::ChangeReason, u"manual"_s } };
    QTest::newRow("open folder") << Recorder([](EventLog *log) {
        // Both URLs are empty; the event identifies the file by its hash.
        const DocumentFile file(u"0123456789abcdef0123456789abcdef01234567"_s, QUrl(), QUrl());
        EventUtils::recordOpenPdfFolder(log, threeDocuments().at(1), file);
    }) << int(Event::OpenContainingFolder)
                                 << Attributes { { Event::DocumentId,
                                                     u"{00000000-0000-0000-0000-000000000002}"_s },
                                        { Event::FileHash,
                                            u"0123456789abcdef0123456789abcdef01234567"_s } };
    QTest::newRow("three documents to word processor: the last remains")
        << Recorder([](EventLog *log) {
               // Three documents still give one event with a single document id, that of the last
               // in the list; ids ending in 1 and 2 do not appear.
               EventUtils::recordSendDocumentsToTextProcessor(log, u"Writer"_s, threeDocuments());
           })
        << int(Event::SendDocumentsToTextProcessor)
        << Attributes { { Event::TextProcessor, u"Writer"_s },
               { Event::DocumentId, u"{00000000-0000-0000-0000-000000000003}"_s } };
    QTest::newRow("not a duplicate") << Recorder([](EventLog *log) {
        // The source ids 8 and 9 are joined into one attribute, "8,9", with a comma and no space.
        EventUtils::recordNotADuplicate(log, u"7"_s, { u"8"_s, u"9"_s }, true);
    }) << int(Event::DocumentNotADuplicate)
                                     << Attributes { { Event::DocumentId, u"7"_s },
                                            { Event::SourcesIds, u"8,9"_s },
                                            { Event::ManualMerge, true } };
    QTest::newRow("link clicked") << Recorder([](EventLog *log) {
        EventUtils::recordQuilleryLinkClicked(log, QUrl(u"https://example.org/a"_s), u"t1"_s);
    }) << int(Event::QuilleryLinkClick)
                                  << Attributes { { Event::Url, u"https://example.org/a"_s },
                                         { Event::TrackingCode, u"t1"_s } };
    QTest::newRow("bubble with progress") << Recorder([](EventLog *log) {
        // Zero is a real progress value and is recorded; the next row shows that -1 leaves the
        // attribute out.
        EventUtils::recordSpeechBubblesScenarioStatus(log, u"tour"_s, u"next"_s, 0);
    }) << int(Event::SpeechBubblesScenarioStatus)
                                          << Attributes { { Event::Id, u"tour"_s },
                                                 { Event::Status, u"next"_s },
                                                 { Event::Progress, 0 } };
    QTest::newRow("bubble without progress")
        << Recorder([](EventLog *log) {
               EventUtils::recordSpeechBubblesScenarioStatus(log, u"tour"_s, u"end"_s, -1);
           })
        << int(Event::SpeechBubblesScenarioStatus)
        << Attributes { { Event::Id, u"tour"_s }, { Event::Status, u"end"_s } };
    QTest::newRow("catalogue search failed")
        << Recorder([](EventLog *log) {
               // A non-empty error message replaces the result count: the 5 passed here is absent
               // from the expected attributes.
               EventUtils::recordCatalogSearchExecuted(log, u"q"_s, 5, u"timeout"_s);
           })
        << int(Event::CatalogSearchExecuted)
        << Attributes { { Event::SearchQuery, u"q"_s }, { Event::ErrorMessage, u"timeout"_s } };
    QTest::newRow("catalogue search returned")
        << Recorder([](EventLog *log) {
               // An empty error message means success, so the count 5 is recorded and no error
               // attribute is added.
               EventUtils::recordCatalogSearchExecuted(log, u"q"_s, 5, QString());
           })
        << int(Event::CatalogSearchExecuted)
        << Attributes { { Event::SearchQuery, u"q"_s }, { Event::Count, 5 } };
    QTest::newRow("catalogue result added") << Recorder([](EventLog *log) {
        EventUtils::recordCatalogSearchAdded(log, u"q"_s, u"f"_s, 2, u"drag"_s, u"id"_s, u"h"_s);
    }) << int(Event::CatalogSearchAddedDocument)
                                            << Attributes { { Event::SearchQuery, u"q"_s },
                                                   { Event::Folder, u"f"_s }, { Event::Index, 2 },
                                                   { Event::Method, u"drag"_s },
                                                   { Event::Id, u"id"_s },
                                                   { Event::FileHash, u"h"_s } };
    QTest::newRow("related documents returned")
        << Recorder([](EventLog *log) {
               // The two numbers are easy to swap: 3 goes to the input count and 10 to the result
               // count. The empty error text adds no attribute.
               EventUtils::recordRelatedDocsExecuted(log, u"r"_s, 3, 10, QString());
           })
        << int(Event::RelatedDocsExecuted)
        << Attributes { { Event::Id, u"r"_s }, { Event::InputCount, 3 }, { Event::Count, 10 } };
    // Added count comes first, ignored count second, followed by the state of the checkbox.
    QTest::newRow("suggested import")
        << Recorder([](EventLog *log) { EventUtils::recordSuggestedPdfImport(log, 4, 1, true); })
        << int(Event::SuggestedPdfImport)
        << Attributes { { Event::DocumentsAddedCount, 4 }, { Event::DocumentsIgnoredCount, 1 },
               { Event::DontAskAgainChecked, true } };
}

void TestEventUtils::recordsOneEvent()
{
    QFETCH(Recorder, recorder);
    QFETCH(int, type);
    QFETCH(Attributes, attributes);

    CapturingLog log;
    recorder(&log);
    // Checked before first() is used, because a failed QCOMPARE leaves the function and first()
    // must not be called on an empty list.
    QCOMPARE(log.events.size(), 1);
    // The type travels through the table as a plain int, so both sides are compared as int.
    QCOMPARE(int(log.events.first().type()), type);
    QCOMPARE(log.events.first().attributes(), attributes);
}

// Each expected entry stands for one event: a field name for an event about that field, or an
// empty string for an event that carries just the common attributes.
void TestEventUtils::mergeRecordsOneEventPerTakenField_data()
{
    QTest::addColumn<EventUtils::MergedFields>("fields");
    QTest::addColumn<QStringList>("recordedFields"); // empty entry: common attributes only

    // Gives neighbouring fields counted from UuidField, so field(0) is UuidField itself. The rows
    // rely on the next two enumerators being fields as well.
    const auto field = [](int i) { return Document::Field(Document::UuidField + i); };
    EventUtils::MergedFields three;
    three.insert(field(0), { Document::ManualSource, u"a"_s });
    three.insert(field(1), { Document::MergeSuggestedSource, u"b"_s });
    three.insert(field(2), { Document::MergeSelectedSource, u"c"_s });
    // Fields 0 and 2 come from a manual and a selected source, so they give two events in that
    // order. Field 1 was merely suggested and gives none.
    QTest::newRow("one of three only suggested")
        << three
        << QStringList { Document::nameFromField(field(0)), Document::nameFromField(field(2)) };

    EventUtils::MergedFields suggested;
    suggested.insert(field(0), { Document::MergeSuggestedSource, u"a"_s });
    // With no field taken the merge is still recorded, as a single event without field details. An
    // empty map behaves the same way.
    QTest::newRow("only suggested") << suggested << QStringList { QString() };
    QTest::newRow("no fields") << EventUtils::MergedFields() << QStringList { QString() };
}

void TestEventUtils::mergeRecordsOneEventPerTakenField()
{
    QFETCH(EventUtils::MergedFields, fields);
    QFETCH(QStringList, recordedFields);

    CapturingLog log;
    EventUtils::recordMergeEvent(&log, u"7"_s, { u"8"_s }, fields, false);
    // Equal sizes are established first, so the loop can index both lists with the same i.
    QCOMPARE(log.events.size(), recordedFields.size());
    const Attributes common { { Event::DocumentId, u"7"_s }, { Event::SourcesIds, u"8"_s },
        { Event::ManualMerge, false } };
    for (int i = 0; i < log.events.size(); ++i) {
        const Event &event = log.events.at(i);
        QCOMPARE(event.type(), Event::DocumentsMerge);
        // The first three attributes are the same for all events of a merge, whether or not a
        // field follows.
        QCOMPARE(event.attributes().mid(0, 3), common);
        if (recordedFields.at(i).isEmpty()) {
            QCOMPARE(event.attributes().size(), 3);
            // Such an event ends after the common attributes, so the checks at positions 3 and 4
            // below would be out of range.
            continue;
        }
        // A taken field adds three attributes to the three common ones, with its name at position
        // 3 and its source at position 4.
        QCOMPARE(event.attributes().size(), 6);
        QCOMPARE(event.attributes().at(3).value.toString(), recordedFields.at(i));
        QCOMPARE(event.attributes().at(4).attribute, Event::FieldSource);
        // The source is recorded as text. Suggested values are skipped, so their source name must
        // never turn up in a field event.
        QVERIFY(event.attributes().at(4).value.toString() != u"MergeSuggestedSource"_s);
    }
}

QTEST_GUILESS_MAIN(TestEventUtils)
#include "tst_EventUtils.moc"
