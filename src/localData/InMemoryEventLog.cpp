#include "InMemoryEventLog.h"

#include <shared/DebugLog.h>

#include <utility>

InMemoryEventLog::InMemoryEventLog(QObject *parent)
    : EventLog(parent)
{
}

void InMemoryEventLog::recordEvent(const Event &event)
{
    m_events.append(event);
}

void InMemoryEventLog::transferTo(EventLog *other)
{
    LOG_ASSERT(other, return );
    const QList<Event> events = std::exchange(m_events, {});
    for (const Event &event : events)
        other->recordEvent(event);
}
