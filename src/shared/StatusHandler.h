#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>

// The process-wide stack of texts saying what the program is busy with; the top one is current.
// The stack changes only on the thread of the application object: calls from other threads are
// delivered there queued, and calls on that thread wait behind them to keep their order.
class StatusHandler : public QObject
{
    Q_OBJECT
public:
    // Made on first use, and anew after it has been deleted.
    static StatusHandler *instance();

public Q_SLOTS:
    static void push(const QString &message);
    static void pop();
    static void replace(const QString &message);

Q_SIGNALS:
    void statusChanged(QString newStatus);

private:
    StatusHandler() = default;
    template <typename Change> static void apply(Change change);
    void pushNow(const QString &message);
    void popNow();
    void replaceNow(const QString &message);

    QVector<QString> m_messages;
    std::atomic<int> m_queuedChanges { 0 };
};
