/*
 * Links the event log with the connectivity check. A tracked event's sequence number goes out with
 * checkConnectivity() and comes back with the online or offline signal, which is how the answer
 * finds its event. Both answers meet in addConnectivityForEventType(), which needs the log.
 */
#include "OnlineEventTracker.h"

#include <localData/EventLog.h>
#include <network/OnlineStatus.h>
#include <shared/DebugLog.h>

OnlineEventTracker::OnlineEventTracker(
    QSharedPointer<OnlineStatus> onlineStatus, EventLog *log, QObject *parent)
    : QObject(parent)
    , m_log(log)
    , m_onlineStatus(onlineStatus)
    , m_trackedTypes { Event::OpenPdfInInternalViewer, Event::SwitchToPdfInternalViewer }
{
    // Log and status may each be null; their connections are then left out.
    if (m_log)
        connect(m_log, &EventLog::eventAdded, this, &OnlineEventTracker::eventAdded);
    if (m_onlineStatus) {
        connect(m_onlineStatus.data(), &OnlineStatus::online, this,
            &OnlineEventTracker::addOnlineEventType);
        connect(m_onlineStatus.data(), &OnlineStatus::offline, this,
            &OnlineEventTracker::addOfflineEventType);
    }
}

void OnlineEventTracker::eventAdded(const Event &event)
{
    // Also keeps the tracker from feeding itself: the ConnectivityChecked event recorded below is
    // not a tracked type, so it starts no further check.
    if (!m_trackedTypes.contains(event.type()))
        return;
    LOG_ASSERT(m_onlineStatus, return );
    m_onlineStatus->checkConnectivity(QVariant(event.sequenceNumber()));
}

void OnlineEventTracker::addOnlineEventType(const QVariant &sequenceNumber)
{
    addConnectivityForEventType(sequenceNumber, true);
}

void OnlineEventTracker::addOfflineEventType(const QVariant &sequenceNumber)
{
    addConnectivityForEventType(sequenceNumber, false);
}

void OnlineEventTracker::addConnectivityForEventType(const QVariant &sequenceNumber, bool online)
{
    LOG_ASSERT(m_log, return );
    if (m_log->addAttributeToEvent(sequenceNumber.toInt(), Event::Online, online))
        return;
    Event checked(Event::ConnectivityChecked);
    checked.addAttribute(Event::Id, online);
    m_log->recordEvent(checked);
}
