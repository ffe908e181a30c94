#pragma once

#include <localData/EventLog.h>

#include <QList>
#include <QString>

class EventMapper;
class RemoteEventsProxy;

// The application's usage-event log: numbers the events between the application's start and
// close events, keeps them in memory, writes them to the library database and sends the unsent
// ones to the web service. GUI thread; the mapper is not owned, the proxy is.
class SyncedEventLog final : public EventLog
{
    Q_OBJECT
public:
    // Sending starts by itself once more than this many events wait in memory.
    static constexpr int SendThreshold = 100;

    SyncedEventLog(EventMapper *mapper, const QString &sessionId);
    ~SyncedEventLog() override;

    void recordEvent(const Event &event) override;
    int count() const override;
    Event fetchEvent(int index) const override;
    // False for an event already written out of memory.
    [[nodiscard]] bool addAttributeToEvent(
        int sequenceNumber, Event::Attribute attribute, const QVariant &value) override;

    void sendEventLog();
    int maximumSequenceNumber() const;
    void ignoreFocusEventsSeconds(int seconds);
    // Takes ownership; the former proxy is deleted.
    void setProxy(RemoteEventsProxy *proxy);
    RemoteEventsProxy *proxy() const { return m_proxy; }
    // Writes the events in memory and keeps them there; false when the write failed.
    [[nodiscard]] bool saveToDatabase();

public Q_SLOTS:
    void sendEventsSuccess(quint64 lastIdProcessed);
    void eventsSendFailed();

private:
    bool savePendingAndForget();
    void connectProxy();

    QList<Event> m_pending;
    bool m_sending = false;
    EventMapper *m_mapper;
    RemoteEventsProxy *m_proxy = nullptr;
    bool m_recording = false;
    quint32 m_focusQuietUntil = 0;
};
