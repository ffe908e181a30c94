#include "SlotCall.h"

#include "logging.h"

#include <QMetaObject>

#include <array>

namespace {
constexpr int maximumArguments = 7;
}

SlotCall::SlotCall() = default;

SlotCall::SlotCall(const char *member, QObject *target)
    : m_member(member)
    , m_target(target)
{
}

bool SlotCall::invoke(QObject *receiver) const
{
    QObject *callee = receiver ? receiver : m_target.data();
    std::array<QGenericArgument, maximumArguments> arguments;
    const qsizetype count = std::min<qsizetype>(m_arguments.size(), maximumArguments);
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant &argument = m_arguments.at(i);
        arguments[i] = QGenericArgument(argument.typeName(), argument.constData());
    }
    const bool invoked = callee
        && QMetaObject::invokeMethod(callee, m_member.constData(), Qt::AutoConnection, arguments[0],
            arguments[1], arguments[2], arguments[3], arguments[4], arguments[5], arguments[6]);
    if (!invoked)
        qCWarning(lcShared) << "Invoking" << m_member.constData() << "on" << callee << "failed";
    return invoked;
}
