/*
 * Runs guided scenarios, each a series of speech bubbles shown one at a time over the main window.
 * Scenarios are loaded from JSON, given their stored progress from the settings, and then one is
 * selected and started. Both the start and each click on the left button search for the next
 * bubble whose conditions hold, run its actions on the controller and hand it to the single bubble
 * widget. The end of a scenario, reached or skipped, is written back to the settings. The current
 * scenario and the bubble index are the state shared by all of this, so selecting a scenario must
 * come before starting it.
 */
#include "SpeechBubblesManager.h"

#include "SpeechBubble.h"
#include "SpeechBubbleWidget.h"
#include "SpeechBubblesScenarioJSONSerializer.h"

#include <data/store/EventUtils.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Platform.h>
#include <shared/Settings.h>

#include <QMetaEnum>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The stored progress list: "id:Status" entries joined by ",". An entry's id is its text up to
// the first ":", its status the text between the first and a second ":"; an entry without ":"
// has no status (-1). Ids holding "," or ":" cannot be stored.
struct StoredStatus
{
    QString id;
    int status = -1;
};

// Splitting an empty setting still gives one part, so the list then holds a single entry with an
// empty id and status -1. For "a:,b" it holds "a" with whatever status the empty text maps to, and
// "b" with -1.
QList<StoredStatus> readScenariosNameStatus()
{
    QList<StoredStatus> list;
    const QString text
        = Settings::global()->value(Settings::SpeechBubbles_ScenariosStatus).toString();
    const QStringList entries = text.split(u',');
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(u':');
        list.append({ parts.at(0),
            parts.size() < 2 ? -1 : SpeechBubblesScenario::statusFromString(parts.at(1)) });
    }
    return list;
}

// The first entry with the id wins. An unknown id gives -1, the same as an entry stored without a
// status.
int storedStatus(const QList<StoredStatus> &list, const QString &id)
{
    for (const StoredStatus &entry : list) {
        if (entry.id == id)
            return entry.status;
    }
    return -1;
}

// Without parameters this tests "count >= 1": 0 fails and 1 passes. An operator outside the six
// handled here makes the condition fail rather than pass.
bool compare(int count, const QVariantMap &parameters)
{
    const int reference = parameters.value(u"count"_s, 1).toInt();
    const QString op = parameters.value(u"operator"_s, u">="_s).toString();
    if (op == ">="_L1)
        return count >= reference;
    if (op == "<="_L1)
        return count <= reference;
    if (op == "=="_L1)
        return count == reference;
    if (op == "<"_L1)
        return count < reference;
    if (op == ">"_L1)
        return count > reference;
    if (op == "!="_L1)
        return count != reference;
    return false;
}

// A missing "value" means true is expected, so a bare condition holds when the flag is set.
bool checkBooleanCondition(bool value, const QVariantMap &parameters)
{
    return value == parameters.value(u"value"_s, true).toBool();
}

// Both lists are comma separated and compared exactly, so a space after a comma becomes part of
// the name. The system must be in "include" when that is given, and must not be in "exclude" when
// that is given. With neither parameter the condition fails.
bool platformMatches(const QVariantMap &parameters)
{
    const QString os = Platform::operatingSystemString();
    const bool hasInclude = parameters.contains(u"include"_s);
    if (hasInclude && !parameters.value(u"include"_s).toString().split(u',').contains(os))
        return false;
    if (parameters.contains(u"exclude"_s))
        return !parameters.value(u"exclude"_s).toString().split(u',').contains(os);
    return hasInclude;
}

// Looks the feature up by enumerator name: the name "abc" finds a key called Feature_Abc, as case
// is ignored. Feature names in scenario files therefore depend on the names in Settings::Key, and
// renaming a key there makes its conditions fail. An unknown or missing name fails even when
// "active" is false.
bool featureMatches(const QVariantMap &parameters)
{
    const bool expected = parameters.value(u"active"_s, true).toBool();
    if (!parameters.contains(u"name"_s))
        return false;
    const QString keyName = u"Feature_%1"_s.arg(parameters.value(u"name"_s).toString());
    const QMetaEnum keys = QMetaEnum::fromType<Settings::Key>();
    for (int i = 0; i < keys.keyCount(); ++i) {
        if (keyName.compare(QLatin1StringView(keys.key(i)), Qt::CaseInsensitive) == 0) {
            const auto key = Settings::Key(keys.value(i));
            return Settings::global()->value(key).toBool() == expected;
        }
    }
    return false;
}

// Reads the stored list, not the loaded scenarios, so it sees progress as last saved. One
// completed id in the comma-separated list is enough to fail; skipped or unlisted ids do not count
// as completed.
bool scenariosNotCompleted(const QVariantMap &parameters)
{
    if (!parameters.contains(u"notCompleted"_s))
        return true;
    const QStringList ids = parameters.value(u"notCompleted"_s).toString().split(u',');
    const QList<StoredStatus> stored = readScenariosNameStatus();
    for (const QString &id : ids) {
        if (storedStatus(stored, id) == SpeechBubblesScenario::Completed)
            return false;
    }
    return true;
}

} // namespace

SpeechBubblesManager::SpeechBubblesManager(QWidget *parent)
    : QObject(parent)
    , m_parentWidget(parent)
{
    setObjectName(u"speechBubblesManager"_s);
    m_widget = new SpeechBubbleWidget(parent);
    // The parent widget owns the bubble widget as well and may delete it first. Clearing the
    // pointer here is what makes the m_widget checks throughout the class work.
    connect(m_widget, &QObject::destroyed, this, [this] { m_widget = nullptr; });
    connect(m_widget->leftButton(), &QPushButton::clicked, this,
        &SpeechBubblesManager::leftButtonClicked);
    connect(m_widget->rightButton(), &QPushButton::clicked, this,
        &SpeechBubblesManager::rightButtonClicked);
}

SpeechBubblesManager::~SpeechBubblesManager()
{
    // Deleting the widget clears m_widget through the destroyed handler, so reset() then only has
    // the scenarios left to free.
    delete m_widget;
    reset();
}

QString SpeechBubblesManager::scenariosFilename()
{
    return Locations::findReadOnlyDataFile(u"speechBubbles_scenarios.json"_s);
}

// Frees the previous scenarios, so pointers to them obtained earlier are invalid afterwards.
// Statuses are read last because they are matched by id against the new list. Returns the number
// of scenarios loaded.
int SpeechBubblesManager::loadScenarios(const QString &fileName)
{
    reset();
    m_scenarios = SpeechBubblesScenarioJSONSerializer::loadScenarios(fileName);
    loadScenariosStatus();
    return int(m_scenarios.size());
}

bool SpeechBubblesManager::saveScenarios(const QString &fileName) const
{
    return SpeechBubblesScenarioJSONSerializer::saveScenarios(m_scenarios, fileName);
}

// Until a controller is set, bubble actions are skipped, and conditions that have to ask it for a
// count or a widget's visibility fail.
void SpeechBubblesManager::setMainWindowController(QObject *controller)
{
    m_controller = controller;
}

void SpeechBubblesManager::loadScenariosStatus()
{
    const QList<StoredStatus> stored = readScenariosNameStatus();
    // Only completed and skipped scenarios are ever saved, so one missing from the stored list has
    // to fall back to New here.
    for (SpeechBubblesScenario *scenario : std::as_const(m_scenarios))
        scenario->setStatus(SpeechBubblesScenario::New);
    Settings *settings = Settings::global();
    // On a first run the stored progress and the resume point are wiped, and every scenario stays
    // New.
    if (settings->value(Settings::General_FirstRun).toBool()) {
        settings->setValue(Settings::SpeechBubbles_ScenariosStatus, QString());
        settings->setValue(Settings::SpeechBubbles_LastScenarioState, QString());
        return;
    }
    for (const StoredStatus &entry : stored) {
        SpeechBubblesScenario *scenario = getScenario(entry.id);
        // Stored ids may belong to scenarios that are no longer in the loaded file; they are
        // ignored.
        if (!scenario)
            continue;
        scenario->setStatus(entry.status);
        // A current scenario that the settings report as finished is deselected, which also hides
        // the widget.
        if (scenario == m_currentScenario
            && (entry.status == SpeechBubblesScenario::Completed
                || entry.status == SpeechBubblesScenario::Skipped)) {
            selectScenario(nullptr);
        }
    }
}

// Rewrites the whole list from the loaded scenarios, so stored entries for ids that are not loaded
// are dropped.
void SpeechBubblesManager::saveScenariosStatus()
{
    QStringList entries;
    for (const SpeechBubblesScenario *scenario : std::as_const(m_scenarios)) {
        if (scenario->status() == SpeechBubblesScenario::Completed
            || scenario->status() == SpeechBubblesScenario::Skipped) {
            entries.append(scenario->id() + u':'
                + SpeechBubblesScenario::statusToString(scenario->status()));
        }
    }
    Settings *settings = Settings::global();
    settings->setValue(Settings::SpeechBubbles_ScenariosStatus, entries.join(u','));
    // The resume point is "id:index" with a zero-based index: "intro:2" means the third bubble. It
    // is written only while a scenario is current, so finishing one adds no resume point.
    if (m_currentScenario && m_bubbleIndex >= 0) {
        settings->setValue(Settings::SpeechBubbles_LastScenarioState,
            m_currentScenario->id() + u':' + QString::number(m_bubbleIndex));
    }
}

// Null without a scenario and also when the index is outside it, as with the -1 left by reset().
SpeechBubble *SpeechBubblesManager::currentBubble() const
{
    if (!m_currentScenario || m_bubbleIndex < 0 || m_bubbleIndex >= m_currentScenario->steps())
        return nullptr;
    return m_currentScenario->bubble(m_bubbleIndex);
}

// Hides the widget but leaves m_bubbleIndex as it was; start() sets it. Passing null deselects and
// returns false.
bool SpeechBubblesManager::selectScenario(SpeechBubblesScenario *scenario)
{
    if (m_widget)
        m_widget->hide();
    m_currentScenario = scenario;
    return m_currentScenario != nullptr;
}

bool SpeechBubblesManager::selectScenario(const QString &id)
{
    SpeechBubblesScenario *scenario = getScenario(id);
    if (!scenario)
        return false;
    selectScenario(scenario);
    return true;
}

bool SpeechBubblesManager::scenarioExists(const QString &id) const
{
    return getScenario(id) != nullptr;
}

SpeechBubblesScenario *SpeechBubblesManager::getScenario(const QString &id) const
{
    for (SpeechBubblesScenario *scenario : m_scenarios) {
        if (scenario->id() == id)
            return scenario;
    }
    return nullptr;
}

// An interrupted scenario takes precedence over new ones. Otherwise the first New scenario in file
// order that can start is chosen.
bool SpeechBubblesManager::selectNextScenario()
{
    Settings *settings = Settings::global();
    const QStringList last
        = settings->value(Settings::SpeechBubbles_LastScenarioState).toString().split(u':');
    // An empty setting splits into one part, so a size of 2 means a resume point is really stored.
    if (last.size() == 2) {
        SpeechBubblesScenario *scenario = getScenario(last.at(0));
        if (scenario && canStartScenario(scenario)) {
            scenario->setLastShownStep(last.at(1).toInt());
            selectScenario(scenario);
            // The resume point is used once. If its scenario cannot start now, the setting is kept
            // for a later attempt.
            settings->setValue(Settings::SpeechBubbles_LastScenarioState, QString());
            return true;
        }
    }
    for (SpeechBubblesScenario *scenario : std::as_const(m_scenarios)) {
        if (scenario->status() == SpeechBubblesScenario::New && canStartScenario(scenario)) {
            selectScenario(scenario);
            return true;
        }
    }
    return false;
}

// Only the first bubble's conditions decide, even for a scenario that resumes further on. The step
// check also keeps bubble(0) within range.
bool SpeechBubblesManager::canStartScenario(const SpeechBubblesScenario *scenario) const
{
    if (!scenario || scenario->steps() == 0)
        return false;
    return testBubbleConditions(scenario->bubble(0));
}

// All conditions must hold, so a bubble without any is valid, and an unknown condition type blocks
// its bubble.
bool SpeechBubblesManager::testBubbleConditions(const SpeechBubble *bubble) const
{
    for (const SpeechBubble::Condition &condition : bubble->conditions) {
        const QVariantMap &parameters = condition.parameters;
        bool holds = false;
        switch (condition.type) {
        case SpeechBubble::DocumentsCount:
            holds = m_controller && compare(askControllerCount("currentDocumentsCount"), parameters);
            break;
        case SpeechBubble::IsFirstRun:
            holds = checkBooleanCondition(
                Settings::global()->value(Settings::General_FirstRun).toBool(), parameters);
            break;
        case SpeechBubble::Platform:
            holds = platformMatches(parameters);
            break;
        case SpeechBubble::FeatureActive:
            holds = featureMatches(parameters);
            break;
        case SpeechBubble::ContactsCount:
            holds = m_controller && compare(askControllerCount("currentContactsCount"), parameters);
            break;
        case SpeechBubble::IsWidgetVisible:
            if (!parameters.contains(u"name"_s)) {
                holds = true;
            } else {
                const bool expected = parameters.value(u"visible"_s, true).toBool();
                bool visible = false;
                // A direct call is needed because the result is read immediately. If the call
                // fails, the condition fails, even when "visible" is false.
                holds = m_controller
                    && QMetaObject::invokeMethod(m_controller.data(), "isWidgetVisible",
                        Qt::DirectConnection, Q_RETURN_ARG(bool, visible),
                        Q_ARG(QString, parameters.value(u"name"_s).toString()))
                    && visible == expected;
            }
            break;
        case SpeechBubble::Scenarios:
            holds = scenariosNotCompleted(parameters);
            break;
        default:
            holds = false;
            break;
        }
        if (!holds)
            return false;
    }
    return true;
}

// Searches forward from the bubble after the current one without changing any state. With index 1
// and a failing condition on bubble 2, it returns 3 if that one is valid. -1 means none is left.
int SpeechBubblesManager::nextValidBubbleIndex() const
{
    if (!m_currentScenario)
        return -1;
    for (int index = qMax(m_bubbleIndex + 1, 0); index < m_currentScenario->steps(); ++index) {
        if (testBubbleConditions(m_currentScenario->bubble(index)))
            return index;
    }
    return -1;
}

void SpeechBubblesManager::setCurrentBubbleIndex(int index)
{
    // Editing ends before the index is checked, so even a rejected index leaves editing mode.
    if (m_widget && m_widget->editing())
        m_widget->setEditing(false);
    if (!m_currentScenario || index < 0 || index >= m_currentScenario->steps())
        return;
    if (m_eventLog) {
        EventUtils::recordSpeechBubblesScenarioStatus(m_eventLog, m_currentScenario->id(),
            SpeechBubblesScenario::statusToString(SpeechBubblesScenario::New), index);
    }
    m_bubbleIndex = index;
    const int steps = m_currentScenario->steps();
    // The counter uses positions among all steps, so it jumps when bubbles are passed over: in
    // five steps, going from index 0 to 2 shows "1 of 5" and then "3 of 5".
    const QString counter = steps == 1 ? QString() : tr("%1 of %2").arg(index + 1).arg(steps);
    SpeechBubble *bubble = m_currentScenario->bubble(index);
    // The actions are direct calls that finish before the widget receives the bubble, so the
    // window has already been switched to the requested view by the time the bubble is set.
    applyBubbleActions(bubble);
    if (m_widget)
        m_widget->setSpeechBubble(bubble, counter);
}

void SpeechBubblesManager::start()
{
    if (!m_currentScenario)
        return;
    int step = m_currentScenario->lastShownStep();
    // A resume step outside the scenario (only a hand-edited setting holds one) starts it over.
    if (step < 0 || step > m_currentScenario->steps())
        step = 0;
    // One before the wanted step, because leftButtonClicked() searches from the next index:
    // resuming at 2 sets 1 and tests bubble 2 first. If its conditions fail, a later bubble is
    // used.
    m_bubbleIndex = step - 1;
    if (m_widget && m_widget->editing())
        return;
    leftButtonClicked();
}

// Also the way start() shows its first bubble. With no valid bubble ahead, the scenario completes
// only from its last step; from an earlier one the current bubble stays, and the next click tests
// the conditions again.
void SpeechBubblesManager::leftButtonClicked()
{
    if ((m_widget && m_widget->editing()) || !m_currentScenario)
        return;
    const int next = nextValidBubbleIndex();
    if (next >= 0)
        setCurrentBubbleIndex(next);
    else if (m_bubbleIndex == m_currentScenario->steps() - 1)
        scenarioCompleted(SpeechBubblesScenario::Completed);
}

void SpeechBubblesManager::rightButtonClicked()
{
    // An index of -1 means no bubble has been shown yet, so there is nothing to skip.
    if (m_bubbleIndex != -1 && !(m_widget && m_widget->editing()))
        scenarioCompleted(SpeechBubblesScenario::Skipped);
}

// Does nothing while a scenario is current, so a running one is never replaced.
bool SpeechBubblesManager::tryStartNextScenario()
{
    if (m_currentScenario)
        return false;
    if (!selectNextScenario())
        return false;
    start();
    return true;
}

// Runs the actions in their listed order and ignores failed calls and unknown types. Missing
// parameters have defaults: the right pane is hidden, and "main" with index 0 is the tab selected.
void SpeechBubblesManager::applyBubbleActions(const SpeechBubble *bubble)
{
    if (!m_controller)
        return;
    for (const SpeechBubble::Action &action : bubble->actions) {
        const QVariantMap &parameters = action.parameters;
        switch (action.type) {
        case SpeechBubble::ShowDocumentView:
            callController("showDocumentView");
            break;
        case SpeechBubble::SelectFirstDocument:
            callController("selectDocumentRow", Q_ARG(int, 0));
            break;
        case SpeechBubble::ShowHideRightPane:
            callController("setDocumentPropertiesPaneVisibility",
                Q_ARG(bool, parameters.value(u"value"_s, false).toBool()));
            break;
        case SpeechBubble::SelectFilter:
            callController("selectFilterByName", Q_ARG(QString, parameters.value(u"name"_s).toString()));
            break;
        case SpeechBubble::SelectTab: {
            const QString type = parameters.value(u"type"_s).toString();
            if (type.isEmpty() || type == "main"_L1) {
                callController("selectMainTab", Q_ARG(int, parameters.value(u"index"_s, 0).toInt()));
            } else if (type == "right"_L1) {
                const QString name = parameters.value(u"name"_s).toString();
                if (name.isEmpty() || name == "metadata"_L1)
                    callController("selectMetadataTab");
                else if (name == "notes"_L1)
                    callController("selectTagsAndNotesTab");
            }
            break;
        }
        default:
            break;
        }
    }
}

// The slot is looked up by name and argument type at run time, so renaming it in the controller
// still compiles but makes this return false.
bool SpeechBubblesManager::callController(const char *slot, QGenericArgument argument) const
{
    return m_controller
        && QMetaObject::invokeMethod(m_controller.data(), slot, Qt::DirectConnection, argument);
}

// -1 stands for a missing controller or a failed call, so the default ">= 1" test does not pass.
int SpeechBubblesManager::askControllerCount(const char *slot) const
{
    int count = -1;
    if (!m_controller
        || !QMetaObject::invokeMethod(
            m_controller.data(), slot, Qt::DirectConnection, Q_RETURN_ARG(int, count)))
        return -1;
    return count;
}

// Common end for finished and skipped scenarios.
void SpeechBubblesManager::scenarioCompleted(int status)
{
    if (!m_currentScenario)
        return;
    m_currentScenario->setStatus(status);
    if (m_widget) {
        m_widget->hide();
        m_widget->setSpeechBubble(nullptr, QString());
    }
    if (m_eventLog) {
        EventUtils::recordSpeechBubblesScenarioStatus(m_eventLog, m_currentScenario->id(),
            SpeechBubblesScenario::statusToString(status), m_bubbleIndex);
    }
    // Cleared only after the log entry has used its id, and before saving, so that the ended
    // scenario is not stored as the one to resume.
    m_currentScenario = nullptr;
    saveScenariosStatus();
}

// The manager owns the scenarios and deletes them here. The stored progress in the settings is
// left alone.
void SpeechBubblesManager::reset()
{
    // The widget must not keep a bubble about to be deleted.
    if (m_widget)
        m_widget->setSpeechBubble(nullptr, QString());
    m_bubbleIndex = -1;
    m_currentScenario = nullptr;
    qDeleteAll(m_scenarios);
    m_scenarios.clear();
}

void SpeechBubblesManager::updateWidget()
{
    if (m_widget)
        m_widget->targetGeometryChanged();
}
