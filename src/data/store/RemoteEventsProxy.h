#pragma once

#include <localData/Event.h>

#include <QList>
#include <QObject>
#include <QString>

class OAuth2Session;

// Sends usage events to the web service's events endpoint. Until the web API client exists this
// keeps what it would send; the outcome is reported by reportSuccess()/reportFailure().
class RemoteEventsProxy : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxEventsPerRequest = 150;

    RemoteEventsProxy(OAuth2Session *session, const QString &sessionId, QObject *parent = nullptr);

    // Events sorted by sequence number. Ignored while a request runs; otherwise takes at most
    // the first MaxEventsPerRequest events and remembers the number of the last one taken.
    virtual void sendEvents(const QList<Event> &events);

    bool isRequestRunning() const { return m_requestRunning; }
    QString sessionId() const { return m_sessionId; }
    // The events of every request started, oldest request first.
    QList<QList<Event>> sentRequests() const { return m_sentRequests; }

    // End the running request.
    void reportSuccess();
    void reportFailure();

Q_SIGNALS:
    void eventsSendSucceeded(unsigned long long lastIdProcessed);
    void eventsSendFailed();

private:
    OAuth2Session *m_session;
    QString m_sessionId;
    bool m_requestRunning = false;
    unsigned long long m_lastIncluded = 0;
    QList<QList<Event>> m_sentRequests;
};
