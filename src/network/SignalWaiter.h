#pragma once

#include <QBasicTimer>
#include <QList>
#include <QObject>

// Waits for one signal from each of a set of objects, or for a time-out, whichever comes first,
// and then emits finished() once.
class SignalWaiter final : public QObject
{
    Q_OBJECT
public:
    explicit SignalWaiter(QObject *parent = nullptr);
    ~SignalWaiter() override;

    // In milliseconds; below 1 waits without limit. Takes effect at the next awaitAll().
    void setTimeout(int ms) { m_timeout = ms; }
    // signal as SIGNAL() gives it.
    void awaitAll(const QList<QObject *> &objects, const char *signal);

Q_SIGNALS:
    void finished();

protected:
    void timerEvent(QTimerEvent *event) override;

private Q_SLOTS:
    void triggered();

private:
    QList<QObject *> m_pending;
    int m_timeout = -1;
    QBasicTimer m_timer;
};
