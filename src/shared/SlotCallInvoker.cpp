#include "SlotCallInvoker.h"

SlotCallInvoker::SlotCallInvoker(QObject *parent)
    : QObject(parent)
{
}

void SlotCallInvoker::addCall(const SlotCall &call)
{
    m_calls.append(call);
}

void SlotCallInvoker::invoke()
{
    const QList<SlotCall> calls = m_calls;
    for (const SlotCall &call : calls)
        (void)call.invoke();
}
