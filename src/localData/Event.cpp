#include "Event.h"

#include <quillery/StringUtils.h>
#include <shared/DateUtils.h>

#include <QDebug>
#include <QMetaEnum>

namespace {

template <typename Enum> QString keyName(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(value)));
}

template <typename Enum> bool valueFromKey(const QString &name, Enum *value)
{
    bool ok = false;
    const int number = QMetaEnum::fromType<Enum>().keyToValue(name.toLatin1().constData(), &ok);
    if (ok && value)
        *value = Enum(number);
    return ok;
}

} // namespace

Event::Event()
    : Event(NoTypeSet)
{
}

Event::Event(Type type)
    : m_type(type)
    , m_timestamp(DateUtils::currentUnixTimestamp())
{
}

void Event::addAttribute(Attribute attribute, const QVariant &value)
{
    QVariant stored = value;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.size() > MaxStringLength)
            stored = StringUtils::truncated(text, MaxStringLength);
    }
    for (AttributeValue &entry : m_attributes) {
        if (entry.attribute == attribute) {
            entry.value = stored;
            return;
        }
    }
    m_attributes.append({ attribute, stored });
}

QString Event::typeName(Type type)
{
    return keyName(type);
}

QString Event::attributeName(Attribute attribute)
{
    return keyName(attribute);
}

bool Event::typeFromName(const QString &name, Type *type)
{
    return valueFromKey(name, type);
}

bool Event::attributeFromName(const QString &name, Attribute *attribute)
{
    return valueFromKey(name, attribute);
}

void Event::registerMetaType()
{
    qRegisterMetaType<Event>("Event");
}

QDebug operator<<(QDebug debug, const Event &event)
{
    QDebugStateSaver saver(debug);
    const QVector<Event::AttributeValue> attributes = event.attributes();
    QStringList pairs;
    pairs.reserve(attributes.size());
    for (const Event::AttributeValue &entry : attributes)
        pairs.append(Event::attributeName(entry.attribute) + u'=' + entry.value.toString());
    debug.nospace().noquote() << "Event(" << event.sequenceNumber() << ","
                              << Event::typeName(event.type())
                              << " attributes.count() = " << attributes.size() << ") ";
    debug.quote() << pairs.join(u',');
    return debug;
}
