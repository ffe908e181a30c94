#pragma once

#include <QList>
#include <QMetaMethod>
#include <QObject>

class QRunnable;

// Runs runnables on the main application thread, one per event-loop delivery, after control
// has returned to the event loop. Main thread only.
class RunDeferred : public QObject
{
    Q_OBJECT
public:
    // Made on first use as a child of the application object.
    static RunDeferred *instance();
    // Runs every runnable still queued at once.
    ~RunDeferred() override;

    // Takes ownership of a runnable with auto-delete on.
    void defer(QRunnable *runnable);

private Q_SLOTS:
    void runNext();

private:
    explicit RunDeferred(QObject *parent);
    static void runOne(QRunnable *runnable);

    QMetaMethod m_runNextMethod;
    QList<QRunnable *> m_queue;
};

// True on the thread of the application object.
bool isMainAppThread();
