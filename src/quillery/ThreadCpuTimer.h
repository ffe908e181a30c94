#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// Times work by the processor time the calling thread takes, with the time on the wall beside
// it. Work sized by processor time does as much on a busy machine as on an idle one, where the
// wall clock also runs while the thread waits for a processor; the wall time bounds how long a
// thread that waits for something else (a disk, a lock) holds up its callers meanwhile. Read on
// the thread that started it.
class ThreadCpuTimer
{
public:
    // The processor time the calling thread has taken since it began, in ns.
    static qint64 threadNanoseconds();

    void start();
    void invalidate() { m_startedNs = -1; }
    bool isValid() const { return m_startedNs >= 0; }
    // The processor time since start().
    qint64 nsecsElapsed() const { return threadNanoseconds() - m_startedNs; }
    // The wall time since start().
    qint64 wallNsecsElapsed() const { return m_wall.nsecsElapsed(); }

private:
    qint64 m_startedNs = -1;
    QElapsedTimer m_wall;
};
