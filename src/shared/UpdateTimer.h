#pragma once

#include <QObject>

#include <memory>
#include <optional>

// Merges a burst of scheduleUpdate() calls into one update(): emitted once the minimum delay
// has passed without a new call, or once the maximum delay (none by default) since the burst's
// first call runs out. Used on the thread that owns it.
class UpdateTimer : public QObject
{
    Q_OBJECT
public:
    // The time an UpdateTimer goes by: milliseconds that never go back, and one alarm. The
    // timer keeps its clock as a child, so that the clock follows it to another thread. The
    // default clock is the system's steady one and rings from the event loop.
    class Clock : public QObject
    {
    public:
        virtual qint64 now() const = 0;
        // Replaces the alarm set before; a time already past rings as soon as it can.
        virtual void setAlarm(qint64 time) = 0;
        virtual void clearAlarm() = 0;

    protected:
        // Called by the clock when its alarm time has come.
        void ring();
    };

    explicit UpdateTimer(QObject *parent = nullptr);
    // A null clock stands for the system's.
    explicit UpdateTimer(std::unique_ptr<Clock> clock, QObject *parent = nullptr);
    ~UpdateTimer() override;

    // Milliseconds; a new value applies from the next burst.
    void setMinimumDelay(int milliseconds);
    int minimumDelay() const;
    // 0 or less: no maximum.
    void setMaximumDelay(int milliseconds);
    int maximumDelay() const;

    bool isUpdatePending() const;
    // Milliseconds since the last scheduleUpdate(); -1 before the first.
    int elapsedDelay() const;

public Q_SLOTS:
    void scheduleUpdate();
    void emitPendingUpdate();
    void immediateUpdate();
    void cancelUpdate();
    // Emits a pending update, then disables the timer for good.
    void finish();

Q_SIGNALS:
    void update();
    void updateScheduled();

private:
    void alarmRang();
    qint64 dueTime() const;
    void emitUpdate();
    void stop();

    Clock *m_clock = nullptr; // a child
    bool m_enabled = true;
    bool m_pending = false;
    int m_minimumDelay = 200;
    int m_maximumDelay = -1;
    // The delays of the running burst.
    int m_burstMinimumDelay = 0;
    std::optional<qint64> m_burstDeadline;
    std::optional<qint64> m_lastRequest;
};
