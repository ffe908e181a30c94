#pragma once

#include "EventLog.h"

// Drops every event; for code that has no log to record to.
class NoOpEventLog final : public EventLog
{
    Q_OBJECT
public:
    explicit NoOpEventLog(QObject *parent = nullptr);
    void recordEvent(const Event &event) override;
};
