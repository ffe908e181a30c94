#pragma once

#include <QList>
#include <QPointer>

class QThread;

// The one worker thread that all XML API proxies share, counted by the proxies that have a
// worker in it. The thread starts with the first reference and is told to quit after the last;
// nobody waits for it then: it deletes itself once it has finished. Proxy thread only.
class SharedThreadManager final
{
public:
    SharedThreadManager();
    // Waits for threads that are still ending: by then the process is closing down.
    ~SharedThreadManager();
    SharedThreadManager(const SharedThreadManager &) = delete;
    SharedThreadManager &operator=(const SharedThreadManager &) = delete;

    // Null while nobody holds a reference.
    QThread *thread() const { return m_thread; }
    int refCount() const { return m_refCount; }

    // The first reference makes and starts a new thread.
    void ref();
    // The last one asks the thread to quit and returns at once. True while references remain.
    bool deref();
    // Waits for the threads told to quit. Called as the application object goes away: a thread
    // still ending then would tear its network connections down after their TLS backend.
    void waitForEndingThreads();

private:
    QThread *m_thread = nullptr;
    int m_refCount = 0;
    // Threads told to quit that may still run; each deletes itself when it has finished.
    QList<QPointer<QThread>> m_endingThreads;
};
