#pragma once

#include <QThread>

// The toolkit's thread sleep for code that is not a thread class.
class SleeperThread : public QThread
{
public:
    static void msleep(unsigned long milliseconds) { QThread::msleep(milliseconds); }
};
