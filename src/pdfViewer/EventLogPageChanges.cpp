/*
 * Each page change restarts one single-shot timer and replaces the pending event, and the timeout
 * hands the event left over to the log.
 */
#include "EventLogPageChanges.h"

#include <data/store/EventUtils.h>
#include <localData/EventLog.h>

#include <QTimer>

EventLogPageChanges::EventLogPageChanges(EventForPage eventForPage, QObject *parent)
    : QObject(parent)
    , m_pendingEvent(Event::PdfPageChanged)
    , m_eventForPage(std::move(eventForPage))
{
}

void EventLogPageChanges::setEventLog(EventLog *eventLog)
{
    m_eventLog = eventLog;
}

void EventLogPageChanges::currentPageChanged(int page)
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, &EventLogPageChanges::registerPageChanged);
    }
    m_timer->start(QuietPeriodMs);
    // Built here rather than at the timeout, so its stamp is that of the page turn: turns at 0 s
    // and 1.5 s give one event, recorded at 3.5 s and stamped 1.5 s.
    m_pendingEvent = m_eventForPage ? m_eventForPage(page) : Event(Event::PdfPageChanged);
}

void EventLogPageChanges::registerPageChanged()
{
    if (m_eventLog)
        EventUtils::registerEvent(m_eventLog, m_pendingEvent);
}
