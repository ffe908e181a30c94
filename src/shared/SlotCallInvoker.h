#pragma once

#include "SlotCall.h"

#include <QList>
#include <QObject>

// Holds slot calls and makes them, each on its own target, whenever invoke() is triggered.
class SlotCallInvoker : public QObject
{
    Q_OBJECT
public:
    explicit SlotCallInvoker(QObject *parent = nullptr);
    void addCall(const SlotCall &call);

public Q_SLOTS:
    // The calls are kept: a second invoke() makes them all again.
    void invoke();

private:
    QList<SlotCall> m_calls;
};
