#pragma once

#include <localData/Event.h>

#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QVariant>

class EventLog;
class OnlineStatus;

// Adds to each event of opening a PDF in the viewer whether the web service could be reached
// then; when the event has already left the log's memory, records a separate event instead.
// GUI thread; the log is not owned.
class OnlineEventTracker final : public QObject
{
    Q_OBJECT
public:
    OnlineEventTracker(
        QSharedPointer<OnlineStatus> onlineStatus, EventLog *log, QObject *parent = nullptr);

    void addConnectivityForEventType(const QVariant &sequenceNumber, bool online);

public Q_SLOTS:
    void eventAdded(const Event &event);

private Q_SLOTS:
    void addOnlineEventType(const QVariant &sequenceNumber);
    void addOfflineEventType(const QVariant &sequenceNumber);

private:
    EventLog *m_log;
    QSharedPointer<OnlineStatus> m_onlineStatus;
    QSet<Event::Type> m_trackedTypes;
};
