#include "ObjectPoolRunner.h"

#include <QTimer>

ObjectPoolRunner::ObjectPoolRunner(const char *member, QObject *parent)
    : QObject(parent)
    , m_member(member)
{
}

void ObjectPoolRunner::setMaximumNumberRunning(int maximum)
{
    m_maximumRunning = maximum;
}

int ObjectPoolRunner::maximumNumberRunning() const
{
    return m_maximumRunning;
}

void ObjectPoolRunner::enqueue(QObject *object)
{
    m_queue.append(QPointer<QObject>(object));
    runIfPossible();
}

void ObjectPoolRunner::objectFinishedRunning()
{
    --m_running;
    runIfPossible();
}

void ObjectPoolRunner::runIfPossible()
{
    if (m_running < m_maximumRunning && !m_queue.isEmpty()) {
        const QPointer<QObject> object = m_queue.takeFirst();
        ++m_running;
        if (object)
            QTimer::singleShot(0, object.data(), m_member.constData());
    }
    if (m_running == 0 && m_queue.isEmpty())
        Q_EMIT queueEmpty();
}
