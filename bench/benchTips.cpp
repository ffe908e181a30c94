// Reads a scenario file of 100 tip scenarios into scenarios, beside parsing the same bytes with
// QJsonDocument::fromJson alone. The scenarios are the shipped tour's, repeated under new ids.
// Then moves a bubble's target, and the pane holding it as a splitter does, frame after frame
// with a plain child widget moved beside it, and times each move with its frame painted, checking
// that the bubble is already over the target's new place when the frame is painted.

#include "BenchUtils.h"

#include <ui/speechBubbles/SpeechBubble.h>
#include <ui/speechBubbles/SpeechBubbleWidget.h>
#include <ui/speechBubbles/SpeechBubblesScenarioJSONSerializer.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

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

constexpr int moves = 300;

struct MoveTimes
{
    std::vector<double> frames; // ms from the move to its frame painted
    std::vector<double> processor; // ms of this thread's processor time in the same
    int lagging = 0; // frames painted with the bubble away from the target's new place
};

// Moves `moved` (the target or a widget holding it) to a new place for each frame, the plain
// widget beside the target's new place, and paints the window's frame at once.
MoveTimes timeMoves(QWidget *window, QWidget *moved, QWidget *target, QWidget *plain,
    const SpeechBubbleWidget *bubble)
{
    MoveTimes times;
    const QPoint home = moved->pos();
    for (int move = 0; move < moves; ++move) {
        const QPoint to = home + QPoint((move * 7) % 160, (move * 13) % 120);
        const double cpu = BenchUtils::threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        moved->move(to);
        const QPoint targetInWindow = target->mapTo(window, QPoint(0, 0));
        plain->move(targetInWindow + QPoint(target->width() + 10, 0));
        window->repaint();
        times.frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        times.processor.push_back(BenchUtils::threadCpuMs() - cpu);
        if (bubble) {
            const QPoint anchor
                = target->mapTo(window, QPoint(target->width() / 2, target->height() / 2));
            if (!bubble->isVisible() || bubble->pos() + bubble->widgetToArrowEnd() != anchor)
                ++times.lagging;
        }
        QCoreApplication::processEvents();
    }
    moved->move(home);
    std::sort(times.frames.begin(), times.frames.end());
    std::sort(times.processor.begin(), times.processor.end());
    return times;
}

QString movesText(const MoveTimes &times, bool withBubble)
{
    const auto at = [&times](double share) {
        return times.frames[std::min(times.frames.size() - 1, size_t(share * times.frames.size()))];
    };
    // On a loaded machine a frame's wall time holds waits for a processor, here and in the
    // painter's helper threads; the processor time is the frame's own work.
    QString text = u"median %1 ms, p99 %2 ms, slowest %3 ms (processor: slowest %4 ms)"_s
                       .arg(at(0.5), 0, 'f', 2)
                       .arg(at(0.99), 0, 'f', 2)
                       .arg(times.frames.back(), 0, 'f', 2)
                       .arg(times.processor.back(), 0, 'f', 2);
    if (withBubble) {
        text += u"; bubble over the target's new place in %1 of %2 frames"_s
                    .arg(int(times.frames.size()) - times.lagging)
                    .arg(times.frames.size());
    }
    return text;
}

// False when a frame showed the bubble away from its target.
bool benchFollowing()
{
    QWidget window;
    window.resize(1000, 700);
    auto *pane = new QWidget(&window);
    pane->setGeometry(40, 40, 500, 450);
    pane->setAutoFillBackground(true);
    auto *target = new QLabel(u"Target"_s, pane);
    target->setObjectName(u"benchTarget"_s);
    target->setGeometry(20, 20, 200, 80);
    target->setAutoFillBackground(true);
    auto *plain = new QLabel(u"Beside"_s, &window);
    plain->resize(120, 40);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;

    SpeechBubble bubble(u"follow"_s, u"benchTarget"_s, u"Following"_s,
        u"<p>A bubble that follows its target.</p>"_s, u"Next"_s, u"Skip"_s,
        SpeechBubble::LeftArrow, 30, QSize(280, 120));
    bubble.dynamicOffset = QPoint(50, 50);
    const MoveTimes alone = timeMoves(&window, target, target, plain, nullptr);
    SpeechBubbleWidget widget(&window);
    widget.setSpeechBubble(&bubble, u"1 of 4"_s);
    QCoreApplication::processEvents();
    const MoveTimes targetMoved = timeMoves(&window, target, target, plain, &widget);
    const MoveTimes paneMoved = timeMoves(&window, pane, target, plain, &widget);

    BenchUtils::printLine(
        u"%1 moves each, the window's frame painted after each move"_s.arg(moves));
    BenchUtils::printLine(u"target and plain child moved, no bubble: "_s + movesText(alone, false));
    BenchUtils::printLine(u"target moved with its bubble: "_s + movesText(targetMoved, true));
    BenchUtils::printLine(u"pane holding the target moved: "_s + movesText(paneMoved, true));
    return targetMoved.lagging == 0 && paneMoved.lagging == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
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
    return benchFollowing() ? 0 : 1;
}
