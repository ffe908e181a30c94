#include "SpeechBubblesManager.h"

#include <shared/Locations.h>

#include <QWidget>

using namespace Qt::StringLiterals;

SpeechBubblesManager::SpeechBubblesManager(QWidget *parent)
    : QObject(parent)
{
    setObjectName(u"speechBubblesManager"_s);
}

QString SpeechBubblesManager::scenariosFilename()
{
    return Locations::findReadOnlyDataFile(u"speechBubbles_scenarios.json"_s);
}

int SpeechBubblesManager::loadScenarios(const QString &fileName)
{
    Q_UNUSED(fileName)
    return 0;
}

void SpeechBubblesManager::setMainWindowController(BaseMainWindowController *controller)
{
    m_controller = controller;
}

void SpeechBubblesManager::saveScenariosStatus() { }

bool SpeechBubblesManager::tryStartNextScenario()
{
    return false;
}
