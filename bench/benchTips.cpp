// Reads a scenario file of 100 tip scenarios into scenarios, beside parsing the same bytes with
// QJsonDocument::fromJson alone. The scenarios are the shipped tour's, repeated under new ids.

#include "BenchUtils.h"

#include <ui/speechBubbles/SpeechBubble.h>
#include <ui/speechBubbles/SpeechBubblesScenarioJSONSerializer.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int scenarioCount = 100;
constexpr int rounds = 20;

// The shipped scenarios repeated until there are `count`, each with an id of its own.
QByteArray scenarioFile(int count)
{
    QFile shipped(BenchUtils::sourceFolder() + u"/data/speechBubbles_scenarios.json"_s);
    if (!shipped.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray tour = QJsonDocument::fromJson(shipped.readAll()).array();
    if (tour.isEmpty())
        return {};
    QJsonArray scenarios;
    for (int index = 0; index < count; ++index) {
        QJsonObject scenario = tour.at(index % tour.size()).toObject();
        scenario[u"id"_s] = u"%1-%2"_s.arg(scenario.value(u"id"_s).toString()).arg(index);
        scenarios.append(scenario);
    }
    return QJsonDocument(scenarios).toJson();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray bytes = scenarioFile(scenarioCount);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"speechBubbles_scenarios.json"_s);
    QFile file(path);
    if (bytes.isEmpty() || !folder.isValid() || !file.open(QIODevice::WriteOnly)
        || file.write(bytes) != bytes.size()) {
        BenchUtils::printLine(u"benchTips: could not make the scenario file"_s);
        return 1;
    }
    file.close();

    int read = 0;
    const BenchUtils::Times scenarios = BenchUtils::bestOf(rounds, [&] {
        const QList<SpeechBubblesScenario *> loaded
            = SpeechBubblesScenarioJSONSerializer::loadScenarios(path);
        read = int(loaded.size());
        qDeleteAll(loaded);
    });
    int parsed = 0;
    const BenchUtils::Times json = BenchUtils::bestOf(
        rounds, [&] { parsed = int(QJsonDocument::fromJson(bytes).array().size()); });
    if (read != scenarioCount || parsed != scenarioCount) {
        BenchUtils::printLine(
            u"benchTips: read %1 and parsed %2 of %3 scenarios"_s.arg(read).arg(parsed).arg(
                scenarioCount));
        return 1;
    }
    BenchUtils::printLine(
        u"scenario file: %1 scenarios, %2 bytes"_s.arg(scenarioCount).arg(bytes.size()));
    BenchUtils::printLine(u"read into scenarios: "_s + scenarios.text(3));
    BenchUtils::printLine(u"QJsonDocument::fromJson alone: "_s + json.text(3));
    BenchUtils::printLine(
        u"ratio (wall): %1x, (processor): %2x"_s.arg(scenarios.wall / json.wall, 0, 'f', 2)
            .arg(scenarios.cpu / json.cpu, 0, 'f', 2));
    return 0;
}
