#include "UpdateTimer.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QTimerEvent>

#include <algorithm>
#include <limits>

namespace {
class SystemClock final : public UpdateTimer::Clock
{
public:
    SystemClock() { m_elapsed.start(); }

    qint64 now() const override { return m_elapsed.elapsed(); }

    void setAlarm(qint64 time) override
    {
        const qint64 wait = std::clamp<qint64>(time - now(), 0, std::numeric_limits<int>::max());
        m_alarm.start(int(wait), this);
    }

    void clearAlarm() override { m_alarm.stop(); }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() != m_alarm.timerId()) {
            QObject::timerEvent(event);
            return;
        }
        m_alarm.stop();
        ring();
    }

private:
    QElapsedTimer m_elapsed;
    QBasicTimer m_alarm;
};
} // namespace

void UpdateTimer::Clock::ring()
{
    if (auto *timer = qobject_cast<UpdateTimer *>(parent()))
        timer->alarmRang();
}

UpdateTimer::UpdateTimer(QObject *parent)
    : UpdateTimer(std::make_unique<SystemClock>(), parent)
{
}

UpdateTimer::UpdateTimer(std::unique_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
{
    if (!clock)
        clock = std::make_unique<SystemClock>();
    m_clock = clock.release();
    m_clock->setParent(this); // owned as a child from here
}

UpdateTimer::~UpdateTimer()
{
    stop();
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
    return m_pending;
}

int UpdateTimer::elapsedDelay() const
{
    if (!m_lastRequest)
        return -1;
    return int(m_clock->now() - *m_lastRequest);
}

void UpdateTimer::scheduleUpdate()
{
    if (!m_enabled)
        return;
    const qint64 now = m_clock->now();
    m_lastRequest = now;
    // Within a burst the alarm is left alone: it finds the later request when it rings and
    // is set again, so that a stream of requests costs no timer restarts.
    if (m_pending)
        return;
    m_pending = true;
    m_burstMinimumDelay = std::max(m_minimumDelay, 0);
    m_burstDeadline.reset();
    if (m_maximumDelay > 0)
        m_burstDeadline = now + m_maximumDelay;
    m_clock->setAlarm(dueTime());
    Q_EMIT updateScheduled();
}

void UpdateTimer::emitPendingUpdate()
{
    if (m_enabled && m_pending)
        emitUpdate();
}

void UpdateTimer::immediateUpdate()
{
    if (m_enabled)
        emitUpdate();
}

void UpdateTimer::cancelUpdate()
{
    stop();
}

void UpdateTimer::finish()
{
    if (m_enabled && m_pending)
        emitUpdate();
    stop();
    m_enabled = false;
}

void UpdateTimer::alarmRang()
{
    if (!m_enabled || !m_pending)
        return;
    const qint64 due = dueTime();
    if (m_clock->now() >= due)
        emitUpdate();
    else
        m_clock->setAlarm(due);
}

qint64 UpdateTimer::dueTime() const
{
    // Strictly more than the minimum delay after the last request: the clock counts whole
    // milliseconds, so one more is the first reading that cannot be the delay itself.
    const qint64 quiet = *m_lastRequest + m_burstMinimumDelay + 1;
    return m_burstDeadline ? std::min(quiet, *m_burstDeadline) : quiet;
}

void UpdateTimer::emitUpdate()
{
    // Stopped first: a receiver may schedule the next burst.
    stop();
    Q_EMIT update();
}

void UpdateTimer::stop()
{
    m_pending = false;
    m_clock->clearAlarm();
}
