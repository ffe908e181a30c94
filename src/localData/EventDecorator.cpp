#include "EventDecorator.h"

EventDecorator::EventDecorator(EventLog *log, QObject *parent)
    : EventLog(parent)
{
    setLog(log);
}

void EventDecorator::setLog(EventLog *log)
{
    m_log = log ? log : noOpLog();
}

void EventDecorator::addAttribute(Event::Attribute attribute, const QVariant &value)
{
    m_attributes.append({ attribute, value });
}

void EventDecorator::recordEvent(const Event &event)
{
    // The target is not owned: a library's log goes away when its library is closed, while a
    // viewer holding this decorator may stay open.
    EventLog *target = m_log ? m_log.data() : noOpLog();
    Event decorated = event;
    decorateEvent(decorated);
    target->recordEvent(decorated);
}

void EventDecorator::decorateEvent(Event &event)
{
    for (const Event::AttributeValue &entry : std::as_const(m_attributes))
        event.addAttribute(entry.attribute, entry.value);
}
