#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class BaseMainWindowController;
class EventLog;
class QWidget;

// The guided tips of the main window. This version loads no scenarios and never starts one;
// it keeps the interface the window drives, so the window's calls stay where they belong.
class SpeechBubblesManager final : public QObject
{
    Q_OBJECT
public:
    explicit SpeechBubblesManager(QWidget *parent);

    static QString scenariosFilename();
    // The number of scenarios loaded: none here.
    int loadScenarios(const QString &fileName);
    int scenarioCount() const { return 0; }
    void setMainWindowController(BaseMainWindowController *controller);
    BaseMainWindowController *mainWindowController() const { return m_controller; }
    void setEventLog(EventLog *log) { m_eventLog = log; }
    void saveScenariosStatus();

public Q_SLOTS:
    // Whether a scenario was started: never.
    bool tryStartNextScenario();

private:
    BaseMainWindowController *m_controller = nullptr;
    EventLog *m_eventLog = nullptr;
};
