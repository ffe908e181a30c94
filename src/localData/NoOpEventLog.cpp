#include "NoOpEventLog.h"

NoOpEventLog::NoOpEventLog(QObject *parent)
    : EventLog(parent)
{
}

void NoOpEventLog::recordEvent(const Event &event)
{
    Q_UNUSED(event);
}
