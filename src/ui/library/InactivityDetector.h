#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>

class EventLog;

// Records each pause in the user's activity in the watched window that lasts at least the
// threshold (ten minutes unless changed) as a usage event. Key presses and hover moves that
// reach the watched object count as activity; nothing is consumed. GUI thread only.
class InactivityDetector : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // The log is not owned.
    explicit InactivityDetector(EventLog *log, QObject *parent = nullptr);

    void setEventLog(EventLog *log);
    // Seconds; applies to every detector.
    static void setInactivityThreshold(int seconds);
    static int inactivityThreshold();
    // Where the current time comes from; tests move it forward. Resets the last activity.
    void setClock(Clock clock);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Clock m_clock;
    QDateTime m_lastActivity;
    EventLog *m_eventLog;
};
