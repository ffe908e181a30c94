#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class EventLog;
class QWidget;
class SpeechBubble;
class SpeechBubbleWidget;
class SpeechBubblesScenario;

// Runs the guided tips over the main window: loads the scenarios, keeps the user's progress in
// the settings, picks the scenario to show and shows its bubbles one at a time in one bubble
// widget, acting on the window through its controller.
class SpeechBubblesManager final : public QObject
{
    Q_OBJECT
public:
    explicit SpeechBubblesManager(QWidget *parent);
    ~SpeechBubblesManager() override;

    static QString scenariosFilename();
    // The number of scenarios loaded.
    int loadScenarios(const QString &fileName);
    bool saveScenarios(const QString &fileName) const;
    int scenarioCount() const { return int(m_scenarios.size()); }
    // The window's BaseMainWindowController (not owned). This library sits below the window's,
    // so the controller is driven through its slots, by name.
    void setMainWindowController(QObject *controller);
    QObject *mainWindowController() const { return m_controller; }
    void setEventLog(EventLog *log) { m_eventLog = log; }

    void loadScenariosStatus();
    void saveScenariosStatus();

    int currentBubbleIndex() const { return m_bubbleIndex; }
    SpeechBubblesScenario *currentScenario() const { return m_currentScenario; }
    SpeechBubble *currentBubble() const;
    SpeechBubbleWidget *widget() const { return m_widget; }
    QList<SpeechBubblesScenario *> &scenarios() { return m_scenarios; }

    bool selectScenario(SpeechBubblesScenario *scenario);
    bool selectScenario(const QString &id);
    bool scenarioExists(const QString &id) const;
    SpeechBubblesScenario *getScenario(const QString &id) const;
    bool selectNextScenario();
    bool canStartScenario(const SpeechBubblesScenario *scenario) const;
    bool testBubbleConditions(const SpeechBubble *bubble) const;
    int nextValidBubbleIndex() const;
    void setCurrentBubbleIndex(int index);
    void reset();
    void updateWidget();

public Q_SLOTS:
    void start();
    void leftButtonClicked();
    void rightButtonClicked();
    // Whether a scenario was started; never while one is current.
    bool tryStartNextScenario();

private:
    void applyBubbleActions(const SpeechBubble *bubble);
    void scenarioCompleted(int status);
    // False when there is no controller or it has no such slot.
    bool callController(const char *slot, QGenericArgument argument = QGenericArgument()) const;
    // -1 when it cannot be asked.
    int askControllerCount(const char *slot) const;

    QWidget *m_parentWidget = nullptr;
    int m_bubbleIndex = -1;
    SpeechBubblesScenario *m_currentScenario = nullptr;
    QList<SpeechBubblesScenario *> m_scenarios;
    SpeechBubbleWidget *m_widget = nullptr; // cleared when the window deletes it first
    QPointer<QObject> m_controller;
    EventLog *m_eventLog = nullptr;
};
