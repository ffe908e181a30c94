#pragma once

#include <QMetaType>
#include <QRunnable>
#include <QSharedPointer>
#include <QString>

#include <atomic>

// One unit of background work, run by a TaskThread. Always held in a Task::Pointer: the
// owner, the queue and queued signal deliveries share it. State and cancel counter are read by
// other threads while the worker writes them.
class Task : public QRunnable
{
public:
    typedef QSharedPointer<Task> Pointer;

    enum State {
        New = 0,
        Queued = 1,
        Done = 2,
    };

    Task();
    ~Task() override;

    void run() override = 0;
    // Called exactly once after run() or cancel() has returned, on the same thread.
    virtual void finish();
    // May be called from any thread, any number of times, also while run() executes.
    // Overrides call the base.
    virtual void cancel();

    bool isCanceled() const;
    State state() const;
    void setState(State state);
    int priority() const;
    // Takes effect at the next enqueue; a queued task keeps its place.
    void setPriority(int priority);
    // The concrete class's run-time type name, for diagnostics.
    QString name() const;

    // The ordering of every task queue: a higher priority runs earlier.
    static bool taskPriorityGreaterThan(const Task::Pointer &a, const Task::Pointer &b);

private:
    std::atomic<int> m_cancelCount { 0 };
    std::atomic<int> m_state { New };
    int m_priority = 0;
};

Q_DECLARE_METATYPE(Task::Pointer)
