#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QObject;
class SpeechBubble;
class SpeechBubblesScenario;

// Reads and writes the scenario file: a JSON array of scenarios, each with its bubbles. Only
// content is written; progress lives in the settings.
class SpeechBubblesScenarioJSONSerializer
{
public:
    // New scenarios, owned by the caller; none for a missing, unreadable or malformed file.
    // Scenarios without an id or without bubbles are left out.
    static QList<SpeechBubblesScenario *> loadScenarios(const QString &fileName);
    // Always a bubble: missing or wrong values give the reader's defaults.
    static SpeechBubble *speechBubbleFromQVariant(const QVariant &value, QObject *parent);
    // False when the file cannot be written.
    static bool saveScenarios(const QList<SpeechBubblesScenario *> &scenarios, const QString &fileName);
    static QVariant speechBubbleToQVariant(const SpeechBubble *bubble);
};
