#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVector>

// One call of a method by name, with its target and arguments, to be made later. Copies share
// the arguments and guard the same target. Arguments are values of registered types, in the
// order of the method's parameters; at most 7 are passed.
class SlotCall
{
public:
    SlotCall();
    // member: the method name without its parameter list.
    SlotCall(const char *member, QObject *target);

    template <typename T> SlotCall &addArgument(const T &value)
    {
        m_arguments.append(QVariant::fromValue(value));
        return *this;
    }

    // Calls the member on receiver, or on the target when receiver is null, with the automatic
    // connection (queued across threads). False, with a warning, when the call failed.
    bool invoke(QObject *receiver = nullptr) const;

private:
    QByteArray m_member;
    QVector<QVariant> m_arguments;
    QPointer<QObject> m_target;
};
