#include "ThreadCpuTimer.h"

#include <ctime>

qint64 ThreadCpuTimer::threadNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void ThreadCpuTimer::start()
{
    m_startedNs = threadNanoseconds();
    m_wall.start();
}
