#include "Task.h"

#include <typeinfo>

Task::Task()
{
    // Tasks live in shared pointers; a thread pool must never delete one behind their back.
    setAutoDelete(false);
}

Task::~Task() = default;

void Task::finish() { }

void Task::cancel()
{
    m_cancelCount.fetch_add(1);
}

bool Task::isCanceled() const
{
    return m_cancelCount.load() > 0;
}

Task::State Task::state() const
{
    return static_cast<State>(m_state.load());
}

void Task::setState(State state)
{
    m_state.store(state);
}

int Task::priority() const
{
    return m_priority;
}

void Task::setPriority(int priority)
{
    m_priority = priority;
}

QString Task::name() const
{
    return QString::fromLatin1(typeid(*this).name());
}

bool Task::taskPriorityGreaterThan(const Task::Pointer &a, const Task::Pointer &b)
{
    return a->priority() > b->priority();
}
