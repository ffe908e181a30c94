/*
 * Watches an object through an event filter and measures the time between one key press or hover
 * move and the next. Pauses that reach the shared threshold go to the event log, if one is set.
 */
#include "InactivityDetector.h"

#include <data/store/EventUtils.h>

#include <QEvent>

#include <atomic>

namespace {

// In seconds, shared by all detectors.
std::atomic<int> threshold { 600 };

} // namespace

InactivityDetector::InactivityDetector(EventLog *log, QObject *parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_lastActivity(m_clock())
    , m_eventLog(log)
{
}

void InactivityDetector::setEventLog(EventLog *log)
{
    m_eventLog = log;
}

void InactivityDetector::setInactivityThreshold(int seconds)
{
    threshold = seconds;
}

int InactivityDetector::inactivityThreshold()
{
    return threshold;
}

void InactivityDetector::setClock(Clock clock)
{
    m_clock = std::move(clock);
    m_lastActivity = m_clock();
}

bool InactivityDetector::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::HoverMove) {
        // A pause is noticed only when it ends. With the last activity at 10:00:00 and a key at
        // 10:10:00, 600 seconds meet the threshold of 600.
        const QDateTime now = m_clock();
        const qint64 seconds = m_lastActivity.secsTo(now);
        // A clock set back gives a negative pause, which is not one.
        if (seconds >= threshold && m_eventLog)
            EventUtils::recordInactivityPeriod(m_eventLog, int(qMin<qint64>(seconds, INT_MAX)));
        m_lastActivity = now;
    }
    return QObject::eventFilter(watched, event);
}
