/*
 * Checks a SpeechBubblesManager from outside, against a small real window, a fake window
 * controller and a log that keeps its events. Before each test function or data row, init()
 * empties the shared global settings and builds a new window, target widget, manager, controller
 * and log. A typical test stores progress in the settings first, then calls load(), which writes
 * scenarios to a file and has the manager read it, and then steps through bubbles with
 * tryStartNextScenario() and the button slots. That order matters, because stored progress takes
 * effect on the scenarios that load() brings in. Results are read back from the manager, its
 * widget, the settings and the log.
 */
#include <localData/EventLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/Settings.h>
#include <ui/mainwindow/FakeMainWindowController.h>
#include <ui/speechBubbles/SpeechBubble.h>
#include <ui/speechBubbles/SpeechBubbleWidget.h>
#include <ui/speechBubbles/SpeechBubblesManager.h>

#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps events in memory, in the order they were recorded, so that a test can compare the whole
// history at once.
class KeepingLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
    // "Status:Progress" of each event; Progress "-" when absent.
    QStringList summary() const
    {
        // An event with Status "New" and Progress 0 gives "New:0". One without a Status starts
        // with the colon, so an absent status shows up in a comparison instead of being dropped.
        QStringList lines;
        for (const Event &event : events) {
            QString status;
            QString progress = u"-"_s;
            for (const Event::AttributeValue &value : event.attributes()) {
                const QString name = Event::attributeName(value.attribute);
                if (name == "Status"_L1)
                    status = value.value.toString();
                else if (name == "Progress"_L1)
                    progress = value.value.toString();
            }
            lines << status + u':' + progress;
        }
        return lines;
    }
};

// A scenario of the given bubbles, each a JSON object text.
QByteArray scenario(const QString &id, const QStringList &bubbles)
{
    // Both values go in through one arg() call, so a "%1" inside a bubble's text is not replaced a
    // second time. The id is pasted in unescaped and must not contain quotes or backslashes.
    return u"{\"id\":\"%1\",\"bubbles\":[%2]}"_s.arg(id, bubbles.join(u',')).toUtf8();
}

// Has no conditions, so it can be shown as soon as the widget named "target" exists, which init()
// sees to.
const QString plain = u"{\"targetWidget\":\"target\"}"_s;
// Asks for 100 documents. The tests that use it leave the fake controller's document count at its
// initial value, for which this condition does not hold.
const QString failing
    = u"{\"targetWidget\":\"target\",\"conditions\":[{\"name\":\"DocumentsCount\",\"parameters\":{\"count\":100}}]}"_s;

// The window is the root of what init() builds: deleting it takes the target and the manager
// along, and with the manager its log. The raw pointers are therefore good until the next init()
// replaces the window.
class TestSpeechBubblesManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void conditions_data();
    void conditions();
    void actions();
    void firstRunForgetsProgress();
    void storedProgressPicksNextScenario();
    void storedEntryIsReadUpToItsSecondColon();
    void steppingThroughAScenario();
    void resumingAStoredStep_data();
    void resumingAStoredStep();
    void reloadingTakesTheBubbleOffTheWidget();

private:
    // Returns the number of scenarios the manager reports, or -1 when the file cannot be opened,
    // so comparing the result with the expected count also catches a failed write.
    int load(const QList<QByteArray> &scenarios);
    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_window;
    // A QPointer, so it turns null by itself when the window that owns the target is deleted.
    QPointer<QWidget> m_target;
    SpeechBubblesManager *m_manager = nullptr;
    FakeMainWindowController *m_controller = nullptr;
    KeepingLog *m_log = nullptr;
};

} // namespace

void TestSpeechBubblesManager::initTestCase()
{
    // Runs once, before the first init() clears the global settings. From here on QStandardPaths
    // answers with test locations instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestSpeechBubblesManager::init()
{
    Settings *settings = Settings::global();
    // The settings object outlives a single test, so progress stored by the previous test or data
    // row has to go before the next one starts.
    settings->clear();
    // On a first run, loading scenarios wipes the stored progress, as firstRunForgetsProgress()
    // shows. Tests that store progress and then load depend on this being false.
    settings->setValue(Settings::General_FirstRun, false);
    // Assigning the new window deletes the previous one, together with the manager and target of
    // the previous test.
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 300);
    m_target = new QWidget(m_window.get());
    // Bubbles find their widget by object name: this is the name that the "targetWidget" key of
    // the scenarios refers to.
    m_target->setObjectName(u"target"_s);
    m_target->setGeometry(10, 10, 100, 40);
    m_manager = new SpeechBubblesManager(m_window.get());
    m_controller = new FakeMainWindowController(m_manager);
    m_manager->setMainWindowController(m_controller);
    m_log = new KeepingLog;
    // The log is created without a parent; this ties its lifetime to the manager that writes to
    // it.
    m_log->setParent(m_manager);
    m_manager->setEventLog(m_log);
}

int TestSpeechBubblesManager::load(const QList<QByteArray> &scenarios)
{
    const QString path = m_dir.filePath(u"scenarios.json"_s);
    QFile file(path);
    // The same path is used for each load, so the text of an earlier test has to be cut off first.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    file.write("[" + scenarios.join(',') + "]");
    // Closing flushes what was written. The manager opens the same path next and could otherwise
    // read an incomplete file.
    file.close();
    return m_manager->loadScenarios(path);
}

void TestSpeechBubblesManager::conditions_data()
{
    // Holds the text of one or more condition objects, separated by commas and without the
    // enclosing brackets, which conditions() adds.
    QTest::addColumn<QString>("conditions");
    QTest::addColumn<bool>("holds");
    // The controller answers 5 documents, -1 contacts, "shown" visible, "hidden" not; the stored
    // progress is done:Completed,left:Skipped; this is not the first run.
    const QString os = Platform::operatingSystemString();
    // Operators are tried on both sides of their limit: with 5 documents, ">= 5" holds and ">= 6"
    // does not. An unknown operator fails, even "=>" with 1. Exclusion wins when both platform
    // lists name this system, and a platform condition with neither list fails. List entries are
    // not trimmed, so the blank after "Mac," keeps the next name from matching. An absent feature
    // name fails its condition, whereas an absent widget name passes.
    const QList<std::tuple<const char *, QString, bool>> rows {
        { "count default >= 1", uR"({"name":"DocumentsCount"})"_s, true },
        { "count >= 5", uR"({"name":"DocumentsCount","parameters":{"count":5,"operator":">="}})"_s, true },
        { "count >= 6", uR"({"name":"DocumentsCount","parameters":{"count":6,"operator":">="}})"_s, false },
        { "count <= 5", uR"({"name":"DocumentsCount","parameters":{"count":5,"operator":"<="}})"_s, true },
        { "count <= 4", uR"({"name":"DocumentsCount","parameters":{"count":4,"operator":"<="}})"_s, false },
        { "count == 5", uR"({"name":"DocumentsCount","parameters":{"count":5,"operator":"=="}})"_s, true },
        { "count == 4", uR"({"name":"DocumentsCount","parameters":{"count":4,"operator":"=="}})"_s, false },
        { "count < 6", uR"({"name":"DocumentsCount","parameters":{"count":6,"operator":"<"}})"_s, true },
        { "count < 5", uR"({"name":"DocumentsCount","parameters":{"count":5,"operator":"<"}})"_s, false },
        { "count > 4", uR"({"name":"DocumentsCount","parameters":{"count":4,"operator":">"}})"_s, true },
        { "count > 5", uR"({"name":"DocumentsCount","parameters":{"count":5,"operator":">"}})"_s, false },
        { "count != 4", uR"({"name":"DocumentsCount","parameters":{"count":4,"operator":"!="}})"_s, true },
        { "count != 5", uR"({"name":"DocumentsCount","parameters":{"count":5,"operator":"!="}})"_s, false },
        { "operator =>", uR"({"name":"DocumentsCount","parameters":{"count":1,"operator":"=>"}})"_s, false },
        { "contacts unknown", uR"({"name":"ContactsCount"})"_s, false },
        { "first run default", uR"({"name":"IsFirstRun"})"_s, false },
        { "not first run", uR"({"name":"IsFirstRun","parameters":{"value":false}})"_s, true },
        { "platform included", uR"({"name":"Platform","parameters":{"include":"Mac,%1"}})"_s.arg(os), true },
        { "platform after a blank", uR"({"name":"Platform","parameters":{"include":"Mac, %1"}})"_s.arg(os), false },
        { "platform not included", uR"({"name":"Platform","parameters":{"include":"Mac"}})"_s, false },
        { "platform excluded", uR"({"name":"Platform","parameters":{"exclude":"%1"}})"_s.arg(os), false },
        { "platform not excluded", uR"({"name":"Platform","parameters":{"exclude":"Mac"}})"_s, true },
        { "platform included and excluded", uR"({"name":"Platform","parameters":{"include":"%1","exclude":"%1"}})"_s.arg(os), false },
        { "platform without lists", uR"({"name":"Platform"})"_s, false },
        { "feature, any case", uR"({"name":"FeatureActive","parameters":{"name":"pdftableofcontents"}})"_s, true },
        { "feature expected off", uR"({"name":"FeatureActive","parameters":{"name":"PdfTableOfContents","active":false}})"_s, false },
        { "feature unknown", uR"({"name":"FeatureActive","parameters":{"name":"NoSuchFeature"}})"_s, false },
        { "feature without name", uR"({"name":"FeatureActive"})"_s, false },
        { "widget visible", uR"({"name":"IsWidgetVisible","parameters":{"name":"shown"}})"_s, true },
        { "widget hidden", uR"({"name":"IsWidgetVisible","parameters":{"name":"hidden"}})"_s, false },
        { "widget expected hidden", uR"({"name":"IsWidgetVisible","parameters":{"name":"hidden","visible":false}})"_s, true },
        { "widget without name", uR"({"name":"IsWidgetVisible"})"_s, true },
        { "scenarios: a completed one", uR"({"name":"Scenarios","parameters":{"notCompleted":"other,done"}})"_s, false },
        { "scenarios: a skipped one", uR"({"name":"Scenarios","parameters":{"notCompleted":"left"}})"_s, true },
        { "scenarios without list", uR"({"name":"Scenarios"})"_s, true },
        { "first failure stops", uR"({"name":"IsWidgetVisible"},{"name":"DocumentsCount","parameters":{"count":9}})"_s, false },
    };
    for (const auto &[name, conditions, holds] : rows)
        QTest::newRow(name) << conditions << holds;
}

// Builds the bubble by hand and asks the manager directly, so no scenario file and no loader take
// part in the result.
void TestSpeechBubblesManager::conditions()
{
    QFETCH(QString, conditions);
    QFETCH(bool, holds);
    Settings *settings = Settings::global();
    settings->setValue(Settings::Feature_PdfTableOfContents, true);
    settings->setValue(Settings::SpeechBubbles_ScenariosStatus, u"done:Completed,left:Skipped"_s);
    m_controller->setFakeDocumentsCount(5);
    m_controller->setFakeContactsCount(-1);
    m_controller->setFakeWidgetVisible(u"shown"_s, true);
    m_controller->setFakeWidgetVisible(u"hidden"_s, false);
    const QVariantMap object
        = QJsonDocument::fromJson(u"{\"conditions\":[%1]}"_s.arg(conditions).toUtf8()).toVariant().toMap();
    // Text that is not valid JSON parses to an empty map. Without this check, a typo in a row
    // would give a bubble without conditions, and the row would test nothing.
    QVERIFY(!object.isEmpty());
    SpeechBubble bubble;
    for (const QVariant &entry : object.value(u"conditions"_s).toList()) {
        const QVariantMap map = entry.toMap();
        // keyToValue() is case-sensitive and returns -1 for a name it does not know, so the rows
        // have to spell condition names exactly as the enum does.
        const auto type = QMetaEnum::fromType<SpeechBubble::ConditionType>().keyToValue(
            map.value(u"name"_s).toString().toLatin1().constData());
        bubble.conditions.append({ SpeechBubble::ConditionType(type), map.value(u"parameters"_s).toMap() });
    }
    QCOMPARE(m_manager->testBubbleConditions(&bubble), holds);

    // The conditions that ask the window fail without it.
    m_manager->setMainWindowController(nullptr);
    // Rows that hold must fail here too. "count < 6" is the telling one: if an absent controller
    // were counted as zero documents, it would still hold. Rows that do not ask the controller are
    // left out, since their result need not change.
    if (conditions.contains("Count"_L1) || conditions.contains("\"shown\""_L1))
        QVERIFY(!m_manager->testBubbleConditions(&bubble));
}

// Showing a bubble runs its actions, so starting the scenario is enough to produce the calls
// compared below.
void TestSpeechBubblesManager::actions()
{
    const QString bubble = uR"({"targetWidget":"target","actions":[
        {"name":"ShowDocumentView"},{"name":"SelectFirstDocument"},{"name":"OpenFirstDocument"},
        {"name":"ShowHideRightPane","parameters":{"value":true}},{"name":"ShowHideRightPane"},
        {"name":"SelectFilter","parameters":{"name":"Favorites"}},
        {"name":"SelectTab"},{"name":"SelectTab","parameters":{"type":"main","index":2}},
        {"name":"SelectTab","parameters":{"type":"right"}},
        {"name":"SelectTab","parameters":{"type":"right","name":"notes"}},
        {"name":"SelectTab","parameters":{"type":"right","name":"other"}},
        {"name":"SelectTab","parameters":{"type":"left"}}]})"_s;
    QCOMPARE(load({ scenario(u"a"_s, { bubble }) }), 1);
    QVERIFY(m_manager->tryStartNextScenario());
    // Twelve actions leave nine calls, in the order of the list. SelectFirstDocument and
    // OpenFirstDocument together account for one call, and the last four SelectTab actions for
    // two. SelectTab without a type goes to the main tabs, just like type "main".
    QCOMPARE(m_controller->calls(),
        (QStringList { u"showDocumentView"_s, u"selectDocumentRow"_s,
            u"setDocumentPropertiesPaneVisibility"_s, u"setDocumentPropertiesPaneVisibility"_s,
            u"selectFilterByName"_s, u"selectMainTab"_s, u"selectMainTab"_s,
            u"selectMetadataTab"_s, u"selectTagsAndNotesTab"_s }));
    // The first ShowHideRightPane asks for a visible pane. The second gives no value and must
    // leave it hidden.
    QVERIFY(m_controller->isDocumentPropertiesPaneVisible() == false);
}

void TestSpeechBubblesManager::firstRunForgetsProgress()
{
    Settings *settings = Settings::global();
    // Overrides the value from init(). It has to be stored before load(), which is where the
    // progress is dropped.
    settings->setValue(Settings::General_FirstRun, true);
    settings->setValue(Settings::SpeechBubbles_ScenariosStatus, u"a:Completed"_s);
    settings->setValue(Settings::SpeechBubbles_LastScenarioState, u"a:0"_s);
    QCOMPARE(load({ scenario(u"a"_s, { plain }) }), 1);
    QCOMPARE(m_manager->scenarios().first()->status(), int(SpeechBubblesScenario::New));
    // The stored values themselves must be emptied. Merely ignoring them would bring the old
    // progress back on the second run.
    QCOMPARE(settings->value(Settings::SpeechBubbles_ScenariosStatus).toString(), QString());
    QCOMPARE(settings->value(Settings::SpeechBubbles_LastScenarioState).toString(), QString());
}

void TestSpeechBubblesManager::storedProgressPicksNextScenario()
{
    Settings *settings = Settings::global();
    // The entries are out of file order and include an id that no scenario has ("gone") and a word
    // that is not a status ("Bogus").
    settings->setValue(Settings::SpeechBubbles_ScenariosStatus, u"b:Skipped,a:Completed,gone:Skipped,d:Bogus"_s);
    QCOMPARE(load({ scenario(u"a"_s, { plain }), scenario(u"b"_s, { plain }),
                 scenario(u"c"_s, { failing, plain }), scenario(u"d"_s, { plain }),
                 scenario(u"e"_s, { plain, plain }) }),
        5);
    // An unknown status word becomes -1, which differs from New, so such a scenario is not
    // offered.
    QCOMPARE(m_manager->getScenario(u"d"_s)->status(), -1);
    // c's first bubble fails and d's status is unknown: e is the next New one.
    QVERIFY(m_manager->tryStartNextScenario());
    QCOMPARE(m_manager->currentScenario()->id(), u"e"_s);
    QCOMPARE(m_manager->currentBubbleIndex(), 0);
    // A scenario is still running, so a second start is refused and the current one stays as it
    // was.
    QVERIFY(!m_manager->tryStartNextScenario());
    QCOMPARE(m_manager->currentScenario()->id(), u"e"_s);
    // The right button gives up the whole scenario, although e has a second step left, and the new
    // status is in the settings right away.
    m_manager->rightButtonClicked();
    QVERIFY(!m_manager->currentScenario());
    // Entries in scenario-list order; unknown ids and statuses are not written back.
    QCOMPARE(settings->value(Settings::SpeechBubbles_ScenariosStatus).toString(),
        u"a:Completed,b:Skipped,e:Skipped"_s);
    QCOMPARE(m_log->summary(), (QStringList { u"New:0"_s, u"Skipped:0"_s }));
}

void TestSpeechBubblesManager::storedEntryIsReadUpToItsSecondColon()
{
    // "a" has no status, "b" is completed whatever follows a second colon.
    Settings::global()->setValue(
        Settings::SpeechBubbles_ScenariosStatus, u"a,b:Completed:extra,,c:Skipped"_s);
    QCOMPARE(load({ scenario(u"a"_s, { plain }), scenario(u"b"_s, { plain }),
                 scenario(u"c"_s, { plain }) }),
        3);
    // An entry without a colon counts as one with an unknown status, not as an untouched scenario,
    // which would be New.
    QCOMPARE(m_manager->getScenario(u"a"_s)->status(), -1);
    QCOMPARE(m_manager->getScenario(u"b"_s)->status(), int(SpeechBubblesScenario::Completed));
    QCOMPARE(m_manager->getScenario(u"c"_s)->status(), int(SpeechBubblesScenario::Skipped));
    // The status of a is unknown, b is completed and c is skipped, so nothing New is left to
    // start.
    QVERIFY(!m_manager->tryStartNextScenario());
}

void TestSpeechBubblesManager::steppingThroughAScenario()
{
    QCOMPARE(load({ scenario(u"one"_s, { plain }), scenario(u"three"_s, { plain, plain, plain }),
                 scenario(u"stuck"_s, { plain, failing }) }),
        3);
    // A child widget reports isVisible() as true only while its window is shown too, so the
    // visibility checks below need this.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_manager->rightButtonClicked(); // nothing shown yet
    QVERIFY(!m_manager->currentScenario());

    QVERIFY(m_manager->tryStartNextScenario());
    // A scenario with a single bubble gets no "1 of 1" counter.
    QCOMPARE(m_manager->widget()->progressText(), QString());
    QVERIFY(m_manager->widget()->isVisible());
    // Goes through the real button, which also covers its connection to the manager. The later
    // steps call the slot directly.
    m_manager->widget()->leftButton()->click();
    QCOMPARE(m_manager->getScenario(u"one"_s)->status(), int(SpeechBubblesScenario::Completed));

    QVERIFY(m_manager->tryStartNextScenario());
    QStringList counters;
    for (int i = 0; i < 3; ++i) {
        // The counter is read before stepping on. The third pass reads "3 of 3", and its click
        // then completes the scenario and hides the widget.
        counters << m_manager->widget()->progressText();
        m_manager->leftButtonClicked();
    }
    QCOMPARE(counters, (QStringList { u"1 of 3"_s, u"2 of 3"_s, u"3 of 3"_s }));
    QVERIFY(!m_manager->currentScenario());
    QVERIFY(!m_manager->widget()->isVisible());

    // Later steps exist but none passes: the bubble stays and so does the scenario.
    QVERIFY(m_manager->tryStartNextScenario());
    m_manager->leftButtonClicked();
    QCOMPARE(m_manager->currentScenario()->id(), u"stuck"_s);
    QCOMPARE(m_manager->currentBubbleIndex(), 0);
    QVERIFY(m_manager->widget()->isVisible());

    // "one" gives New:0 and Completed:0, "three" gives three New events and Completed:2, and
    // "stuck" gives New:0. The click that could not move on adds no event.
    QCOMPARE(m_log->summary(),
        (QStringList { u"New:0"_s, u"Completed:0"_s, u"New:0"_s, u"New:1"_s, u"New:2"_s,
            u"Completed:2"_s, u"New:0"_s }));
    // Stores the id and index of the bubble on display, the form that resumingAStoredStep() starts
    // from.
    m_manager->saveScenariosStatus();
    QCOMPARE(Settings::global()->value(Settings::SpeechBubbles_LastScenarioState).toString(),
        u"stuck:0"_s);
}

void TestSpeechBubblesManager::resumingAStoredStep_data()
{
    // An empty "scenario" together with -1 in "shown" means that nothing is running after the
    // start.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("storedAfter");

    // Scenario x has the steps plain, failing, plain. From step 1 the failing one is passed over
    // and step 2 is shown. Step 3 equals the number of steps, so x ends with nothing shown, while
    // 9 lies beyond that and starts over at 0. A usable entry is used up and cleared; one that
    // cannot be read, or that names an unknown scenario, stays as stored and the first New
    // scenario starts.
    QTest::newRow("resumes at its step") << u"x:2"_s << u"x"_s << 2 << QString();
    QTest::newRow("skips steps that fail") << u"x:1"_s << u"x"_s << 2 << QString();
    QTest::newRow("step below zero starts over") << u"x:-4"_s << u"x"_s << 0 << QString();
    QTest::newRow("step past the end starts over") << u"x:9"_s << u"x"_s << 0 << QString();
    QTest::newRow("step at the end completes") << u"x:3"_s << QString() << -1 << QString();
    QTest::newRow("no colon") << u"x"_s << u"first"_s << 0 << u"x"_s;
    QTest::newRow("two colons") << u"x:1:2"_s << u"first"_s << 0 << u"x:1:2"_s;
    QTest::newRow("unknown scenario") << u"nope:1"_s << u"first"_s << 0 << u"nope:1"_s;
}

void TestSpeechBubblesManager::resumingAStoredStep()
{
    QFETCH(QString, stored);
    QFETCH(QString, scenario);
    QFETCH(int, shown);
    QFETCH(QString, storedAfter);
    Settings *settings = Settings::global();
    // With x already completed, the search for a New scenario would pick "first". Seeing x
    // therefore proves that the stored step was used.
    settings->setValue(Settings::SpeechBubbles_ScenariosStatus, u"x:Completed"_s);
    settings->setValue(Settings::SpeechBubbles_LastScenarioState, stored);
    // The fetched variable named scenario hides the helper function, hence the leading "::".
    QCOMPARE(load({ ::scenario(u"first"_s, { plain }), ::scenario(u"x"_s, { plain, failing, plain }) }), 2);
    // True in the "step at the end completes" row as well, although no bubble is on display
    // afterwards.
    QVERIFY(m_manager->tryStartNextScenario());
    QCOMPARE(m_manager->currentScenario() ? m_manager->currentScenario()->id() : QString(), scenario);
    if (shown >= 0)
        QCOMPARE(m_manager->currentBubbleIndex(), shown);
    QCOMPARE(settings->value(Settings::SpeechBubbles_LastScenarioState).toString(), storedAfter);
}

void TestSpeechBubblesManager::reloadingTakesTheBubbleOffTheWidget()
{
    // The path that load() writes to, so the second loading below reads the same scenarios again.
    const QString path = m_dir.filePath(u"scenarios.json"_s);
    QCOMPARE(load({ scenario(u"a"_s, { plain, plain }) }), 1);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_manager->tryStartNextScenario());
    QVERIFY(m_manager->widget()->speechBubble());
    // Loading replaces the scenarios while one of their bubbles is on display, so the widget must
    // let go of it.
    QCOMPARE(m_manager->loadScenarios(path), 1);
    QVERIFY(!m_manager->widget()->speechBubble());
    QVERIFY(!m_manager->widget()->isVisible());
    QVERIFY(!m_manager->currentScenario());
    // Neither an explicit update nor a moving target may bring the widget back once it has no
    // bubble.
    m_manager->updateWidget();
    m_target->move(30, 30);
    QVERIFY(!m_manager->widget()->isVisible());
}

// The class has Q_OBJECT and is defined in a .cpp, so the moc file has to be included after it.
QTEST_MAIN(TestSpeechBubblesManager)
#include "tst_SpeechBubblesManager.moc"
