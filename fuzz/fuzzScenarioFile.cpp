// Reads any bytes as a guided tips' scenario file, as the scenarios' window opens one, writes
// the scenarios read and reads that file again: each scenario read has an id and bubbles, the
// file is written, and what it reads back is what was read.

#include "RoundTripCheck.h"

#include <shared/JsonUtils.h>
#include <ui/speechBubbles/SpeechBubble.h>
#include <ui/speechBubbles/SpeechBubblesScenarioJSONSerializer.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Every value of a bubble, as one text per value.
QStringList valuesOf(const SpeechBubble *bubble)
{
    // Only what is listed here is compared, so a bubble field left out could be lost in writing
    // without the run failing. These fifteen texts come first, and the actions and conditions
    // follow in their stored order.
    QStringList values { bubble->id, bubble->targetWidget, bubble->targetSignal, bubble->title,
        bubble->content, bubble->leftButtonText, bubble->rightButtonText,
        QString::number(bubble->size.width()), QString::number(bubble->size.height()),
        QString::number(bubble->dynamicOffset.x()), QString::number(bubble->dynamicOffset.y()),
        QString::number(bubble->staticOffset.x()), QString::number(bubble->staticOffset.y()),
        QString::number(int(bubble->arrow)), QString::number(bubble->arrowOffset) };
    // The word before the type number keeps an action of type 1 ("action 1") from comparing equal
    // to a condition of type 1 ("condition 1").
    for (const SpeechBubble::Action &action : bubble->actions)
        values << u"action %1"_s.arg(int(action.type)) << JsonUtils::serialize(action.parameters);
    for (const SpeechBubble::Condition &condition : bubble->conditions) {
        values << u"condition %1"_s.arg(int(condition.type))
               << JsonUtils::serialize(condition.parameters);
    }
    return values;
}

// Flattens the scenarios into one list, so that two loads compare by content and not by pointer.
// The marker words keep the grouping: two scenarios with one bubble each give another list than
// one with both bubbles and one with none.
QStringList valuesOf(const QList<SpeechBubblesScenario *> &scenarios)
{
    QStringList values;
    for (const SpeechBubblesScenario *scenario : scenarios) {
        values << u"scenario"_s << scenario->id() << scenario->title() << scenario->description();
        for (const SpeechBubble *bubble : scenario->bubbles())
            values << u"bubble"_s << valuesOf(bubble);
    }
    return values;
}

// The second list is empty when the failure comes before the rereading. The abort skips the
// clean-up at the end of the run, so the files stay in the folder.
[[noreturn]] void fail(const char *what, const QStringList &before, const QStringList &after)
{
    std::fprintf(stderr, "%s\n  read   [%s]\n  reread [%s]\n", what,
        RoundTripCheck::visible(before.join(u" | "_s)).constData(),
        RoundTripCheck::visible(after.join(u" | "_s)).constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RoundTripCheck::ensureApplication("fuzzScenarioFile");
    // One folder a process, so that runs side by side keep apart.
    static const QString folder = QDir::temp().filePath(
        u"quillery-fuzz-fuzzScenarioFile-%1"_s.arg(QCoreApplication::applicationPid()));
    QDir().mkpath(folder);
    const QString input = folder + u"/scenarios.json"_s;
    const QString written = folder + u"/written.json"_s;
    {
        // The block closes the file, which flushes its buffer, before the loader opens it by path.
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    const QList<SpeechBubblesScenario *> scenarios
        = SpeechBubblesScenarioJSONSerializer::loadScenarios(input);
    for (const SpeechBubblesScenario *scenario : scenarios) {
        if (scenario->id().isEmpty() || scenario->steps() == 0)
            fail("a scenario without an id or bubbles", valuesOf(scenarios), {});
    }
    // Input that gives no scenarios passes here, as there is nothing to write or compare.
    if (!scenarios.isEmpty()) {
        if (!SpeechBubblesScenarioJSONSerializer::saveScenarios(scenarios, written))
            fail("the scenarios are not written", valuesOf(scenarios), {});
        const QList<SpeechBubblesScenario *> again
            = SpeechBubblesScenarioJSONSerializer::loadScenarios(written);
        const QStringList before = valuesOf(scenarios);
        const QStringList after = valuesOf(again);
        // Order counts too: the same scenarios or bubbles in another order fail.
        if (before != after)
            fail("the scenarios written read back other", before, after);
        qDeleteAll(again);
    }
    // The loaded scenarios belong to this function, and one process runs many inputs, so both
    // lists are freed each time.
    qDeleteAll(scenarios);
    QFile::remove(input);
    // Without scenarios this file was not written, and the removal then just returns false.
    QFile::remove(written);
    return 0;
}
