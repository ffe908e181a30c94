#pragma once

#include <localData/Event.h>

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class OAuth2Session;

// Sends usage events to the web service's events endpoint, one batch at a time. The program
// installs, at start-up, a factory for the proxy that talks to the web service; without one,
// create() gives this class, which only keeps what it would send and is ended by
// reportSuccess()/reportFailure().
class RemoteEventsProxy : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxEventsPerRequest = 150;
    using Factory = std::function<RemoteEventsProxy *(
        OAuth2Session *session, const QString &sessionId, QObject *parent)>;

    RemoteEventsProxy(OAuth2Session *session, const QString &sessionId, QObject *parent = nullptr);

    // The installed factory's proxy, or this class without one. An empty factory uninstalls.
    static RemoteEventsProxy *create(
        OAuth2Session *session, const QString &sessionId, QObject *parent = nullptr);
    static void setFactory(const Factory &factory);

    // Events sorted by sequence number. Ignored while a request runs; otherwise takes at most
    // the first MaxEventsPerRequest events and remembers the number of the last one taken.
    virtual void sendEvents(const QList<Event> &events);

    virtual bool isRequestRunning() const { return m_requestRunning; }
    QString sessionId() const { return m_sessionId; }
    OAuth2Session *session() const { return m_session; }
    // The events of every request started, oldest request first.
    QList<QList<Event>> sentRequests() const { return m_sentRequests; }

    // End the running request.
    void reportSuccess();
    void reportFailure();

Q_SIGNALS:
    void eventsSendSucceeded(quint64 lastIdProcessed);
    void eventsSendFailed();

private:
    OAuth2Session *m_session;
    QString m_sessionId;
    bool m_requestRunning = false;
    unsigned long long m_lastIncluded = 0;
    QList<QList<Event>> m_sentRequests;
};
