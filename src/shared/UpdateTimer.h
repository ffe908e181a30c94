#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

// Merges a burst of scheduleUpdate() calls into one update(): emitted at the first tick of the
// minimum-delay timer at which more than the minimum delay has passed since the last call, or
// when the maximum delay (none by default) since the burst's first call runs out.
// Used on the thread that owns it.
class UpdateTimer : public QObject
{
    Q_OBJECT
public:
    explicit UpdateTimer(QObject *parent = nullptr);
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

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void emitUpdate();
    void stopTimers();

    bool m_enabled = true;
    int m_minimumDelay = 200;
    int m_maximumDelay = -1;
    QBasicTimer m_minimumDelayTimer;
    QBasicTimer m_maximumDelayTimer;
    QElapsedTimer m_lastRequest;
};
