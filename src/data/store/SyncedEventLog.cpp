/*
 * Collects usage events in memory, numbers them and passes them on to a remote proxy and a local
 * mapper. recordEvent() fills m_pending; sendEventLog() merges in what the mapper still holds
 * unsent and hands the batch to the proxy. The proxy's answer, good or bad, saves everything
 * pending and empties the memory. m_sending spans the time from handing over to the answer, so one
 * batch is under way at a time.
 */
#include "SyncedEventLog.h"

#include "ApplicationOAuth2.h"
#include "RemoteEventsProxy.h"

#include <localData/EventMapper.h>
#include <shared/DebugLog.h>

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <iterator>

// The destructor still saves through the mapper, so it has to outlive this log.
SyncedEventLog::SyncedEventLog(EventMapper *mapper, const QString &sessionId)
    : EventLog(nullptr)
    , m_mapper(mapper)
{
    setProxy(RemoteEventsProxy::create(ApplicationOAuth2::session(), sessionId, this));
}

SyncedEventLog::~SyncedEventLog()
{
    // Nothing is sent at this point; saved events that are unsent can be picked up by a later
    // sendEventLog().
    if (!m_pending.isEmpty() && !savePendingAndForget())
        LOG_STANDARD << m_pending.size() << "usage events could not be saved and are lost";
}

void SyncedEventLog::recordEvent(const Event &event)
{
    // Events before the application start are dropped. The closing event is itself still recorded,
    // as the flag falls only after it has been appended.
    if (event.type() == Event::StartApplication)
        m_recording = true;
    if (!m_recording)
        return;
    if (event.type() == Event::QuilleryFocusOut || event.type() == Event::QuilleryFocusIn) {
        // The last second counts as quiet too: 5 seconds asked for at 1000 suppress focus events
        // through 1005, and 1006 is recorded again.
        if (!(m_focusQuietUntil < QDateTime::currentSecsSinceEpoch()))
            return;
    }

    Event numbered(event);
    // Continues from the newest event in memory, or from the mapper when memory is empty: after a
    // stored 41 come 42 and 43.
    numbered.setSequenceNumber(maximumSequenceNumber() + 1);
    m_pending.append(numbered);
    Q_EMIT eventAdded(numbered);

    if (event.type() == Event::CloseApplication)
        m_recording = false;
    if (m_pending.size() > SendThreshold)
        sendEventLog();
}

int SyncedEventLog::count() const
{
    return m_pending.size();
}

Event SyncedEventLog::fetchEvent(int index) const
{
    if (index < 0 || index >= m_pending.size())
        return Event();
    return m_pending.at(index);
}

// Searches from the newest event back and reaches only events in memory; false means the event has
// been forgotten or never existed.
bool SyncedEventLog::addAttributeToEvent(
    int sequenceNumber, Event::Attribute attribute, const QVariant &value)
{
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
        if (it->sequenceNumber() == sequenceNumber) {
            it->addAttribute(attribute, value);
            return true;
        }
    }
    return false;
}

void SyncedEventLog::sendEventLog()
{
    LOG_ASSERT(m_mapper && m_proxy, return );
    if (m_sending)
        return;
    m_sending = true;

    // Events written by saveToDatabase() are still in memory, and the copy in memory may have
    // gained attributes since: each event goes out once, in its newest form.
    QSet<int> inMemory;
    inMemory.reserve(m_pending.size());
    for (const Event &event : std::as_const(m_pending))
        inMemory.insert(event.sequenceNumber());
    QList<Event> events;
    const QList<Event> unsent = m_mapper->getUnsentEvents();
    events.reserve(unsent.size() + m_pending.size());
    for (const Event &event : unsent) {
        // With 5, 6 and 7 in the mapper and 7 and 8 in memory, the batch is 5, 6, 7, 8, with 7
        // taken from memory.
        if (!inMemory.contains(event.sequenceNumber()))
            events.append(event);
    }
    events.append(m_pending);
    m_pending = events;

    // maximumSequenceNumber() reads the last entry, so the highest number must end up there.
    std::sort(m_pending.begin(), m_pending.end());
    // Events acknowledged earlier but not yet written are kept in memory only to be saved.
    QList<Event> unsentEvents;
    unsentEvents.reserve(m_pending.size());
    std::copy_if(m_pending.cbegin(), m_pending.cend(), std::back_inserter(unsentEvents),
        [](const Event &event) { return !event.sent(); });
    if (unsentEvents.isEmpty()) {
        // No answer will come when nothing is sent, so the flag has to be released here.
        m_sending = false;
        return;
    }
    m_proxy->sendEvents(unsentEvents);
}

int SyncedEventLog::maximumSequenceNumber() const
{
    if (!m_pending.isEmpty())
        return m_pending.last().sequenceNumber();
    LOG_ASSERT(m_mapper, return 0);
    return m_mapper->lastEventId();
}

void SyncedEventLog::ignoreFocusEventsSeconds(int seconds)
{
    m_focusQuietUntil = static_cast<quint32>(QDateTime::currentSecsSinceEpoch() + seconds);
}

void SyncedEventLog::setProxy(RemoteEventsProxy *proxy)
{
    // Without this test, setting the same proxy again would delete it and then use it.
    if (proxy == m_proxy)
        return;
    delete m_proxy; // owned: a child of this log or handed over by the caller
    m_proxy = proxy;
    if (m_proxy) {
        m_proxy->setParent(this);
        connectProxy();
    }
}

bool SyncedEventLog::saveToDatabase()
{
    LOG_ASSERT(m_mapper, return false);
    if (m_pending.isEmpty())
        return true;
    // The events stay in memory after this, unlike in savePendingAndForget().
    return m_mapper->save(m_pending);
}

void SyncedEventLog::sendEventsSuccess(quint64 lastIdProcessed)
{
    LOG_ASSERT(m_mapper, return );
    // Marked in memory first, so that events kept after a failed write are not sent twice.
    for (Event &event : m_pending) {
        // Events recorded during the sending have higher numbers and stay unsent. If 1 to 50 went
        // out and 51 to 53 followed, all 53 are saved and forgotten, and the next send fetches 51
        // to 53 from the mapper.
        if (static_cast<quint64>(event.sequenceNumber()) <= lastIdProcessed)
            event.setSent(true);
    }
    if (savePendingAndForget()) {
        if (!m_mapper->markAsSent(lastIdProcessed))
            LOG_STANDARD << "could not mark usage events up to" << lastIdProcessed << "as sent";
        if (!m_mapper->deleteOldEvents())
            LOG_STANDARD << "could not delete old usage events";
    }
    m_sending = false;
}

void SyncedEventLog::eventsSendFailed()
{
    LOG_ASSERT(m_mapper, return );
    // Old events are deleted only after a successful save; the unsent ones wait in the mapper for
    // the next send.
    if (savePendingAndForget() && !m_mapper->deleteOldEvents())
        LOG_STANDARD << "could not delete old usage events";
    LOG_VERBOSE << "SyncedEventLog::eventsSendFailed";
    m_sending = false;
}

// Events that could not be written stay in memory for the next attempt.
bool SyncedEventLog::savePendingAndForget()
{
    LOG_ASSERT(m_mapper, return false);
    if (!m_mapper->save(m_pending)) {
        LOG_STANDARD << "could not save" << m_pending.size() << "usage events; kept in memory";
        return false;
    }
    // Cleared only after the save, as numbering then continues from the mapper's last id.
    m_pending.clear();
    return true;
}

void SyncedEventLog::connectProxy()
{
    connect(
        m_proxy, &RemoteEventsProxy::eventsSendSucceeded, this, &SyncedEventLog::sendEventsSuccess);
    connect(m_proxy, &RemoteEventsProxy::eventsSendFailed, this, &SyncedEventLog::eventsSendFailed);
}
