#include "UpdateTimer.h"

#include <QTimerEvent>

UpdateTimer::UpdateTimer(QObject *parent)
    : QObject(parent)
{
}

UpdateTimer::~UpdateTimer()
{
    stopTimers();
}

void UpdateTimer::setMinimumDelay(int milliseconds)
{
    m_minimumDelay = milliseconds;
}

int UpdateTimer::minimumDelay() const
{
    return m_minimumDelay;
}

void UpdateTimer::setMaximumDelay(int milliseconds)
{
    m_maximumDelay = milliseconds;
}

int UpdateTimer::maximumDelay() const
{
    return m_maximumDelay;
}

bool UpdateTimer::isUpdatePending() const
{
    return m_minimumDelayTimer.isActive() || m_maximumDelayTimer.isActive();
}

int UpdateTimer::elapsedDelay() const
{
    if (!m_lastRequest.isValid())
        return -1;
    return static_cast<int>(m_lastRequest.elapsed());
}

void UpdateTimer::scheduleUpdate()
{
    if (!m_enabled)
        return;
    const bool wasPending = isUpdatePending();
    m_lastRequest.start();
    if (!m_minimumDelayTimer.isActive())
        m_minimumDelayTimer.start(m_minimumDelay, this);
    if (m_maximumDelay > 0 && !m_maximumDelayTimer.isActive())
        m_maximumDelayTimer.start(m_maximumDelay, this);
    if (!wasPending)
        Q_EMIT updateScheduled();
}

void UpdateTimer::emitPendingUpdate()
{
    if (m_enabled && m_minimumDelayTimer.isActive())
        emitUpdate();
}

void UpdateTimer::immediateUpdate()
{
    if (m_enabled)
        emitUpdate();
}

void UpdateTimer::cancelUpdate()
{
    stopTimers();
}

void UpdateTimer::finish()
{
    if (m_enabled && isUpdatePending())
        emitUpdate();
    stopTimers();
    m_enabled = false;
}

void UpdateTimer::timerEvent(QTimerEvent *event)
{
    const int id = event->timerId();
    if (id == m_minimumDelayTimer.timerId()) {
        if (m_enabled && m_lastRequest.elapsed() > m_minimumDelay)
            emitUpdate();
    } else if (id == m_maximumDelayTimer.timerId()) {
        if (m_enabled)
            emitUpdate();
    } else {
        QObject::timerEvent(event);
    }
}

void UpdateTimer::emitUpdate()
{
    // Stopped first: a receiver may schedule the next burst.
    stopTimers();
    Q_EMIT update();
}

void UpdateTimer::stopTimers()
{
    m_minimumDelayTimer.stop();
    m_maximumDelayTimer.stop();
}
