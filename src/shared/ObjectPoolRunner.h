#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

// Starts queued objects through a slot, at most a fixed number at a time; the owner reports the
// end of every started object with objectFinishedRunning(). Does not own the objects.
// Driven on the GUI thread.
class ObjectPoolRunner : public QObject
{
    Q_OBJECT
public:
    // member: a slot in the form SLOT() produces, such as "1run()".
    explicit ObjectPoolRunner(const char *member, QObject *parent = nullptr);

    void setMaximumNumberRunning(int maximum);
    int maximumNumberRunning() const;
    void enqueue(QObject *object);

public Q_SLOTS:
    // Once for every started object, also one that no longer existed when its turn came.
    void objectFinishedRunning();

Q_SIGNALS:
    void queueEmpty();

private:
    void runIfPossible();

    QList<QPointer<QObject>> m_queue;
    int m_running = 0;
    int m_maximumRunning = 10;
    QByteArray m_member;
};
