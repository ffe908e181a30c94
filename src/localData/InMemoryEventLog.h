#pragma once

#include "EventLog.h"

#include <QList>

// Holds the events recorded before any library is open, until they can go to the real log.
class InMemoryEventLog final : public EventLog
{
    Q_OBJECT
public:
    explicit InMemoryEventLog(QObject *parent = nullptr);

    // Keeps a copy; emits nothing.
    void recordEvent(const Event &event) override;
    // Hands every held event, in recording order, to the other log and forgets them.
    void transferTo(EventLog *other);

private:
    QList<Event> m_events;
};
