#include "EventLog.h"

#include "NoOpEventLog.h"

#include <shared/Singleton.h>

EventLog::EventLog(QObject *parent)
    : QObject(parent)
{
}

Event EventLog::fetchEvent(int index) const
{
    Q_UNUSED(index);
    return Event();
}

bool EventLog::addAttributeToEvent(
    int sequenceNumber, Event::Attribute attribute, const QVariant &value)
{
    Q_UNUSED(sequenceNumber);
    Q_UNUSED(attribute);
    Q_UNUSED(value);
    return false;
}

EventLog *EventLog::noOpLog()
{
    return Singleton<NoOpEventLog>::instance();
}
