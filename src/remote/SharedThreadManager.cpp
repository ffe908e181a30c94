#include "SharedThreadManager.h"

#include <QThread>

#include <utility>

using namespace Qt::StringLiterals;

SharedThreadManager::SharedThreadManager() = default;

SharedThreadManager::~SharedThreadManager()
{
    waitForEndingThreads();
}

void SharedThreadManager::waitForEndingThreads()
{
    const QList<QPointer<QThread>> threads = std::exchange(m_endingThreads, {});
    for (const QPointer<QThread> &thread : threads) {
        if (thread) {
            thread->wait();
            delete thread.data();
        }
    }
}

void SharedThreadManager::ref()
{
    if (m_refCount++ == 0) {
        m_thread = new QThread(); // owned by this manager until it is told to quit
        m_thread->setObjectName(u"xml-api-worker"_s);
        m_thread->start(QThread::InheritPriority);
    }
}

bool SharedThreadManager::deref()
{
    if (m_refCount <= 0)
        return false;
    if (--m_refCount > 0)
        return true;
    // What was deleted later on the thread is deleted as the thread finishes; the thread object
    // itself is deleted on the event loop of the thread that made it.
    m_endingThreads.removeAll(nullptr);
    m_endingThreads.append(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->quit();
    m_thread = nullptr;
    return false;
}
