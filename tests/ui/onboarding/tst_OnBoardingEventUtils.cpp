/*
 * Checks the events that the OnBoardingEventUtils functions write to an EventLog. Each row of
 * events_data() pairs a call with the event it should produce; events() makes the call on a
 * recording log and compares type, attributes and their order. The last test goes through
 * OnBoardingStep::recordError() instead, with and without a log set.
 */
#include <localData/Event.h>
#include <localData/EventLog.h>
#include <ui/onboarding/OnBoardingEventUtils.h>
#include <ui/onboarding/OnBoardingStep.h>

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Stands in for a real log and keeps copies of the events in memory for the checks.
class RecordingLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

using Record = std::function<void(EventLog *)>;

// The attributes are added in the order of the list. events() compares them by position, so a row
// has to name them in the order in which the function under test adds them.
Event expectedEvent(Event::Type type, const QList<QPair<Event::Attribute, QVariant>> &attributes)
{
    Event event(type);
    for (const auto &[attribute, value] : attributes)
        event.addAttribute(attribute, value);
    return event;
}

} // namespace

// Makes the function type usable as a column of test data. The macro has to stand at global scope,
// so it comes after the anonymous namespace.
Q_DECLARE_METATYPE(Record)

class TestOnBoardingEventUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void events_data();
    void events();
    void stepErrorsNeedALog();
};

void TestOnBoardingEventUtils::events_data()
{
    QTest::addColumn<Record>("record");
    QTest::addColumn<Event>("expected");

    // The lambda fixes the arguments, so that functions with different parameters all fit the one
    // Record type that takes just a log.
    QTest::newRow("error") << Record([](EventLog *log) {
        OnBoardingEventUtils::recordError(
            log, u"OnBoardingLoginStep"_s, u"Network"_s, u"timed out"_s);
    })
                           << expectedEvent(Event::OnBoardingError,
                                  { { Event::Page, u"OnBoardingLoginStep"_s },
                                      { Event::ErrorType, u"Network"_s },
                                      { Event::ErrorMessage, u"timed out"_s } });
    // This function takes nothing but the log, so its address fits the column without a lambda.
    QTest::newRow("sign-in done") << Record(&OnBoardingEventUtils::recordLoginStepDone)
                                  << expectedEvent(Event::OnBoardingProgress,
                                         { { Event::Page, u"OnBoardingLoginStep"_s } });
    // The setup names are joined with a comma between them and none at the end, unlike the
    // selection history below.
    QTest::newRow("setups") << Record([](EventLog *log) {
        OnBoardingEventUtils::recordSetupsUsed(log, { u"StartUp"_s, u"NewUsers"_s });
    }) << expectedEvent(Event::OnBoardingSetups, { { Event::Name, u"StartUp,NewUsers"_s } });
    QTest::newRow("suggested documents")
        << Record([](EventLog *log) {
               // Each entry of the history is followed by a comma, the last one too: 2, 0 and 11
               // become "2,0,11,".
               OnBoardingEventUtils::recordSuggestedDocumentsStepProgress(
                   log, 3, u"Next"_s, { 2, 0, 11 }, u"graphene"_s);
           })
        << expectedEvent(Event::OnBoardingProgress,
               { { Event::Page, u"OnBoardingSuggestedDocumentsStep"_s },
                   { Event::DocumentsAddedCount, 3 }, { Event::Action, u"Next"_s },
                   { Event::SearchQuery, u"graphene"_s },
                   { Event::ListSelectionsHistory, u"2,0,11,"_s } });
    // With no choices made, the history is an empty string without a comma. All five attributes
    // are still recorded, including the count of 0 and the empty query.
    QTest::newRow("suggested documents, no choices")
        << Record([](EventLog *log) {
               OnBoardingEventUtils::recordSuggestedDocumentsStepProgress(
                   log, 0, u"Skip"_s, {}, QString());
           })
        << expectedEvent(Event::OnBoardingProgress,
               { { Event::Page, u"OnBoardingSuggestedDocumentsStep"_s },
                   { Event::DocumentsAddedCount, 0 }, { Event::Action, u"Skip"_s },
                   { Event::SearchQuery, QString() },
                   { Event::ListSelectionsHistory, QString() } });
}

void TestOnBoardingEventUtils::events()
{
    QFETCH(Record, record);
    QFETCH(Event, expected);

    RecordingLog log;
    record(&log);
    // A failed QCOMPARE leaves the test, so first() below is not called on an empty list.
    QCOMPARE(log.events.size(), 1);
    const Event event = log.events.first();
    QCOMPARE(event.type(), expected.type());
    // Comparing the sizes first keeps the loop from reading past the end of the shorter list, and
    // catches additional attributes that the loop would not see.
    QCOMPARE(event.attributes().size(), expected.attributes().size());
    for (int i = 0; i < expected.attributes().size(); ++i) {
        QCOMPARE(event.attributes().at(i).attribute, expected.attributes().at(i).attribute);
        QCOMPARE(event.attributes().at(i).value, expected.attributes().at(i).value);
    }
}

void TestOnBoardingEventUtils::stepErrorsNeedALog()
{
    OnBoardingStep step(u"Sign in"_s, nullptr, false);
    step.recordError(u"Credentials"_s, u"refused"_s); // no log yet: nothing to record, no crash

    RecordingLog log;
    step.setEventLog(&log);
    step.recordError(u"Credentials"_s, u"refused"_s);
    QCOMPARE(log.events.size(), 1);
    QCOMPARE(log.events.first().type(), Event::OnBoardingError);
    // The first attribute of an error event is its page, and it holds the name of the step's
    // class, not the title "Sign in" given to the constructor.
    QCOMPARE(log.events.first().attributes().first().value, QVariant(u"OnBoardingStep"_s));
}

QTEST_MAIN(TestOnBoardingEventUtils)
#include "tst_OnBoardingEventUtils.moc"
