#include "SpeechBubblesScenarioJSONSerializer.h"

#include "SpeechBubble.h"

#include <data/store/QJSONConversionUtilities.h>
#include <localData/JSONSerializer.h>

#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace {

// The value whose name matches, case ignored; fallback when none does.
template<typename Enum>
Enum enumFromName(const QString &name, Enum fallback)
{
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (name.compare(QLatin1StringView(meta.key(i)), Qt::CaseInsensitive) == 0)
            return Enum(meta.value(i));
    }
    return fallback;
}

template<typename Enum>
QString enumName(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(value)));
}

template<typename Entry, typename Enum>
QList<Entry> readEntries(const QVariant &value, Enum invalid)
{
    QList<Entry> entries;
    const QVariantList list = value.toList();
    for (const QVariant &element : list) {
        const QVariantMap map = element.toMap();
        const Enum type = enumFromName(map.value(u"name"_s).toString(), invalid);
        if (type == invalid)
            continue;
        entries.append(Entry { type, map.value(u"parameters"_s).toMap() });
    }
    return entries;
}

template<typename Entry>
QVariantList writeEntries(const QList<Entry> &entries)
{
    QVariantList list;
    for (const Entry &entry : entries) {
        QVariantMap map;
        map.insert(u"name"_s, enumName(entry.type));
        map.insert(u"parameters"_s, entry.parameters);
        list.append(map);
    }
    return list;
}

} // namespace

QList<SpeechBubblesScenario *> SpeechBubblesScenarioJSONSerializer::loadScenarios(
    const QString &fileName)
{
    QList<SpeechBubblesScenario *> scenarios;
    const QVariant document = JSONSerializer::load(fileName);
    if (document.metaType().id() != QMetaType::QVariantList)
        return scenarios;
    const QVariantList list = document.toList();
    for (const QVariant &element : list) {
        const QVariantMap map = element.toMap();
        auto *scenario = new SpeechBubblesScenario(
            map.value(u"id"_s).toString(), map.value(u"title"_s).toString());
        if (scenario->id().isEmpty()) {
            delete scenario;
            continue;
        }
        scenario->setDescription(map.value(u"description"_s).toString());
        const QVariantList bubbles = map.value(u"bubbles"_s).toList();
        for (const QVariant &bubble : bubbles)
            scenario->appendBubble(speechBubbleFromQVariant(bubble, nullptr));
        if (scenario->steps() == 0) {
            delete scenario;
            continue;
        }
        scenarios.append(scenario);
    }
    return scenarios;
}

SpeechBubble *SpeechBubblesScenarioJSONSerializer::speechBubbleFromQVariant(
    const QVariant &value, QObject *parent)
{
    auto *bubble = new SpeechBubble(parent);
    const QVariantMap map = value.toMap();
    bubble->id = map.value(u"id"_s).toString();
    bubble->size = QJSONConversionUtilities::QSizeFromQVariant(map.value(u"size"_s));
    bubble->dynamicOffset
        = QJSONConversionUtilities::QPointFromQVariant(map.value(u"dynamicOffset"_s));
    bubble->staticOffset = QJSONConversionUtilities::QPointFromQVariant(map.value(u"staticOffset"_s));
    bubble->targetWidget = map.value(u"targetWidget"_s).toString();
    bubble->targetSignal = map.value(u"targetSignal"_s).toString();
    bubble->title = map.value(u"title"_s).toString();
    bubble->content = map.value(u"content"_s).toString();
    bubble->leftButtonText = map.value(u"leftButtonText"_s).toString();
    bubble->rightButtonText = map.value(u"rightButtonText"_s).toString();
    if (map.contains(u"actions"_s)) {
        bubble->actions = readEntries<SpeechBubble::Action>(
            map.value(u"actions"_s), SpeechBubble::InvalidAction);
    }
    if (map.contains(u"conditions"_s)) {
        bubble->conditions = readEntries<SpeechBubble::Condition>(
            map.value(u"conditions"_s), SpeechBubble::InvalidCondition);
    }
    bubble->arrow = enumFromName(map.value(u"arrow"_s).toString(), SpeechBubble::NoArrow);
    bubble->arrowOffset = map.value(u"arrowOffset"_s).toInt();
    return bubble;
}

bool SpeechBubblesScenarioJSONSerializer::saveScenarios(
    const QList<SpeechBubblesScenario *> &scenarios, const QString &fileName)
{
    QVariantList list;
    for (const SpeechBubblesScenario *scenario : scenarios) {
        QVariantMap map;
        map.insert(u"id"_s, scenario->id());
        map.insert(u"title"_s, scenario->title());
        map.insert(u"description"_s, scenario->description());
        QVariantList bubbles;
        for (const SpeechBubble *bubble : scenario->bubbles())
            bubbles.append(speechBubbleToQVariant(bubble));
        map.insert(u"bubbles"_s, bubbles);
        list.append(map);
    }
    return JSONSerializer::save(list, fileName);
}

QVariant SpeechBubblesScenarioJSONSerializer::speechBubbleToQVariant(const SpeechBubble *bubble)
{
    QVariantMap map;
    map.insert(u"id"_s, bubble->id);
    map.insert(u"size"_s, QJSONConversionUtilities::QSizeToQVariant(bubble->size));
    map.insert(u"dynamicOffset"_s, QJSONConversionUtilities::QPointToQVariant(bubble->dynamicOffset));
    map.insert(u"staticOffset"_s, QJSONConversionUtilities::QPointToQVariant(bubble->staticOffset));
    map.insert(u"targetWidget"_s, bubble->targetWidget);
    map.insert(u"targetSignal"_s, bubble->targetSignal);
    map.insert(u"title"_s, bubble->title);
    map.insert(u"content"_s, bubble->content);
    map.insert(u"leftButtonText"_s, bubble->leftButtonText);
    map.insert(u"rightButtonText"_s, bubble->rightButtonText);
    if (!bubble->actions.isEmpty())
        map.insert(u"actions"_s, writeEntries(bubble->actions));
    if (!bubble->conditions.isEmpty())
        map.insert(u"conditions"_s, writeEntries(bubble->conditions));
    map.insert(u"arrow"_s, enumName(bubble->arrow));
    map.insert(u"arrowOffset"_s, bubble->arrowOffset);
    return map;
}
