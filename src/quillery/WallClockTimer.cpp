#include "WallClockTimer.h"

WallClockTimer::WallClockTimer(const QString &label)
    : m_label(label)
{
    m_clock.start();
}

void WallClockTimer::update(const QString &text)
{
    const qint64 now = m_clock.elapsed();
    if (!m_silent)
        m_laps.append(qMakePair(text, now - m_lastLap));
    m_lastLap = now;
}
