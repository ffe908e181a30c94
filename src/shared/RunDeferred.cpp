/*
 * Keeps runnables in arrival order and posts one queued runNext() call for each, so a delivery
 * takes the front one and then lets other events through.
 */
#include "RunDeferred.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QThread>

namespace {
RunDeferred *deferredInstance = nullptr;
}

RunDeferred *RunDeferred::instance()
{
    if (!deferredInstance)
        deferredInstance = new RunDeferred(QCoreApplication::instance());
    return deferredInstance;
}

RunDeferred::RunDeferred(QObject *parent)
    : QObject(parent)
{
    // Resolved once by signature, so defer() needs no lookup by name.
    m_runNextMethod = metaObject()->method(metaObject()->indexOfMethod("runNext()"));
}

RunDeferred::~RunDeferred()
{
    // The queue is tested again after each run, so a runnable deferred by another one here still
    // runs.
    while (!m_queue.isEmpty())
        runOne(m_queue.takeFirst());
    // Keeps instance() from returning a dangling pointer.
    if (deferredInstance == this)
        deferredInstance = nullptr;
}

void RunDeferred::defer(QRunnable *runnable)
{
    m_queue.append(runnable);
    m_runNextMethod.invoke(this, Qt::QueuedConnection);
}

void RunDeferred::runNext()
{
    if (m_queue.isEmpty())
        return;
    runOne(m_queue.takeFirst());
}

void RunDeferred::runOne(QRunnable *runnable)
{
    runnable->run();
    if (runnable->autoDelete())
        delete runnable;
}

bool isMainAppThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
