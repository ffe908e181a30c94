#pragma once

#include "EventLog.h"

#include <QPointer>
#include <QVector>

// Adds a fixed set of attributes to every event and passes it on to another log. Keeps no
// events of its own. Without a target log (or once it is destroyed) the events are dropped.
class EventDecorator : public EventLog
{
    Q_OBJECT
public:
    EventDecorator(EventLog *log, QObject *parent = nullptr);

    void setLog(EventLog *log);
    // Appended even when the attribute is already there: the later entry wins.
    void addAttribute(Event::Attribute attribute, const QVariant &value);

    void recordEvent(const Event &event) override;
    virtual void decorateEvent(Event &event);

private:
    QPointer<EventLog> m_log;
    QVector<Event::AttributeValue> m_attributes;
};
