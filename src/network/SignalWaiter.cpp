/*
 * awaitAll() connects the objects to triggered(), which strikes each sender off m_pending;
 * finished() comes from there when the list runs empty, or from timerEvent().
 */
#include "SignalWaiter.h"

#include <QTimerEvent>

SignalWaiter::SignalWaiter(QObject *parent)
    : QObject(parent)
{
}

SignalWaiter::~SignalWaiter()
{
    m_timer.stop();
}

void SignalWaiter::awaitAll(const QList<QObject *> &objects, const char *signal)
{
    m_pending = objects;
    for (QObject *object : objects)
        connect(object, signal, this, SLOT(triggered()));
    if (m_timeout >= 1)
        m_timer.start(m_timeout, this);
}

void SignalWaiter::triggered()
{
    // An object listed twice is removed entirely by its first signal.
    m_pending.removeAll(sender());
    if (!m_pending.isEmpty())
        return;
    m_timer.stop();
    Q_EMIT finished();
}

void SignalWaiter::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_timer.stop();
    Q_EMIT finished();
}
