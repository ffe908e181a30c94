#pragma once

#include <QObject>
#include <QTimer>

// Counts the turns of this thread's event loop with a 0 ms timer: ticks counted while some work
// is under way show that the thread went on serving events instead of waiting for the work.
class EventLoopTicks
{
public:
    EventLoopTicks()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { ++m_count; });
        m_timer.start(0);
    }
    int count() const { return m_count; }

private:
    QTimer m_timer;
    int m_count = 0;
};
