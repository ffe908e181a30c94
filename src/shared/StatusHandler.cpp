#include "StatusHandler.h"

#include <shared/DebugLog.h>

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

namespace {
QMutex instanceMutex;
QPointer<StatusHandler> handlerInstance;
} // namespace

StatusHandler *StatusHandler::instance()
{
    QMutexLocker locker(&instanceMutex);
    if (!handlerInstance) {
        handlerInstance = new StatusHandler; // no parent: lives until the process ends
        if (QCoreApplication *app = QCoreApplication::instance())
            handlerInstance->moveToThread(app->thread());
    }
    return handlerInstance;
}

template <typename Change> void StatusHandler::apply(Change change)
{
    StatusHandler *handler = instance();
    if (QThread::currentThread() == handler->thread() && handler->m_queuedChanges.load() == 0) {
        change(handler);
        return;
    }
    ++handler->m_queuedChanges;
    QMetaObject::invokeMethod(
        handler,
        [handler, change] {
            --handler->m_queuedChanges;
            change(handler);
        },
        Qt::QueuedConnection);
}

void StatusHandler::push(const QString &message)
{
    apply([message](StatusHandler *handler) { handler->pushNow(message); });
}

void StatusHandler::pop()
{
    apply([](StatusHandler *handler) { handler->popNow(); });
}

void StatusHandler::replace(const QString &message)
{
    apply([message](StatusHandler *handler) { handler->replaceNow(message); });
}

void StatusHandler::pushNow(const QString &message)
{
    m_messages.append(message);
    Q_EMIT statusChanged(message);
}

void StatusHandler::popNow()
{
    LOG_ASSERT(!m_messages.isEmpty(), return );
    m_messages.removeLast();
    Q_EMIT statusChanged(m_messages.isEmpty() ? QString() : m_messages.constLast());
}

void StatusHandler::replaceNow(const QString &message)
{
    LOG_ASSERT(!m_messages.isEmpty(), return );
    m_messages.last() = message;
    Q_EMIT statusChanged(message);
}
