/*
 * Creates proxies through a replaceable factory and provides the in-memory one. Its sendEvents()
 * opens a request that stays running until reportSuccess() or reportFailure() closes it and emits
 * the matching signal.
 */
#include "RemoteEventsProxy.h"

namespace {

RemoteEventsProxy::Factory &installedFactory()
{
    // Built on first use, so a factory can be installed even during static initialisation.
    static RemoteEventsProxy::Factory factory;
    return factory;
}

} // namespace

RemoteEventsProxy::RemoteEventsProxy(
    OAuth2Session *session, const QString &sessionId, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_sessionId(sessionId)
{
}

RemoteEventsProxy *RemoteEventsProxy::create(
    OAuth2Session *session, const QString &sessionId, QObject *parent)
{
    if (const Factory &factory = installedFactory())
        return factory(session, sessionId, parent);
    return new RemoteEventsProxy(session, sessionId, parent);
}

void RemoteEventsProxy::setFactory(const Factory &factory)
{
    installedFactory() = factory;
}

void RemoteEventsProxy::sendEvents(const QList<Event> &events)
{
    if (m_requestRunning || events.isEmpty())
        return;
    // Of 400 events the first 150 are taken; the caller must offer the rest again later.
    const QList<Event> request = events.mid(0, MaxEventsPerRequest);
    m_lastIncluded = static_cast<unsigned long long>(request.last().sequenceNumber());
    m_requestRunning = true;
    m_sentRequests.append(request);
}

void RemoteEventsProxy::reportSuccess()
{
    if (!m_requestRunning)
        return;
    // Cleared before the signal, so that a directly connected slot can send the next batch at
    // once.
    m_requestRunning = false;
    Q_EMIT eventsSendSucceeded(m_lastIncluded);
}

void RemoteEventsProxy::reportFailure()
{
    if (!m_requestRunning)
        return;
    m_requestRunning = false;
    Q_EMIT eventsSendFailed();
}
