#pragma once

#include "Event.h"

#include <QObject>

// A sink for usage events. Logs that keep events number them and emit eventAdded once for each;
// others only pass them on or drop them.
class EventLog : public QObject
{
    Q_OBJECT
public:
    explicit EventLog(QObject *parent = nullptr);

    virtual void recordEvent(const Event &event) = 0;
    // Kept events, for logs that keep them.
    virtual int count() const { return 0; }
    virtual Event fetchEvent(int index) const;
    // False when the log cannot amend events or knows no event with that number.
    [[nodiscard]] virtual bool addAttributeToEvent(
        int sequenceNumber, Event::Attribute attribute, const QVariant &value);

    // The process-wide log that drops every event; never deleted.
    static EventLog *noOpLog();

Q_SIGNALS:
    void eventAdded(const Event &event);
};
