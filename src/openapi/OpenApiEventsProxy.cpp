/*
 * Turns usage events into JSON records and sends them in batches through one request object that
 * lives as long as the proxy. sendEvents() remembers the sequence number of the last event it
 * took, and gotSendResult() reports that number when the batch succeeds. The number is shared
 * state between the two, which holds only because a new batch is refused while the request runs.
 */
#include "OpenApiEventsProxy.h"

#include "OApiRequestEvents.h"
#include "OAuth2Authentication.h"

#include <openapi/OApiEventList.h>
#include <shared/OAuth2Session.h>
#include <shared/Platform.h>

#include <QCoreApplication>
#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// Widened before multiplying: 1700000000 seconds become 1700000000000 ms, far beyond what 32 bits
// hold.
quint64 secsToMsecs(unsigned int seconds)
{
    return static_cast<quint64>(seconds) * 1000;
}

} // namespace

OpenApiEventsProxy::OpenApiEventsProxy(
    OAuth2Session *session, const QString &sessionId, QObject *parent)
    : RemoteEventsProxy(session, sessionId, parent)
    , m_request(std::make_unique<OApiRequestEvents>(session))
{
    connect(
        m_request.get(), &OApiRequestEvents::sendResult, this, &OpenApiEventsProxy::gotSendResult);
    connect(m_request.get(), &OApiRequestEvents::sendFailed, this, &OpenApiEventsProxy::sendFailed);
}

// Defined here because the header only declares OApiRequestEvents, and unique_ptr needs the
// complete type to delete it.
OpenApiEventsProxy::~OpenApiEventsProxy() = default;

void OpenApiEventsProxy::install()
{
    RemoteEventsProxy::setFactory(
        [](OAuth2Session *session, const QString &sessionId, QObject *parent) {
            return new OpenApiEventsProxy(session, sessionId, parent);
        });
}

bool OpenApiEventsProxy::isRequestRunning() const
{
    return m_request->isRunning();
}

void OpenApiEventsProxy::sendEvents(const QList<Event> &events)
{
    // Returns without a signal, as the running batch has yet to report, and before
    // m_lastSequenceNumber is touched, which still belongs to that batch.
    if (m_request->isRunning())
        return;
    // Without an account nobody is signed in to send them for: they stay unsent in the library.
    const OAuth2Session *signedIn = session();
    // Either token counts as signed in. The failure is emitted before sendEvents() returns, so
    // directly connected slots run inside the call.
    if (!signedIn || (signedIn->accessToken().isEmpty() && signedIn->refreshToken().isEmpty())) {
        Q_EMIT eventsSendFailed();
        return;
    }
    m_lastSequenceNumber = 0;
    OApiEventList batch;
    const qsizetype count = qMin<qsizetype>(events.size(), MaxEventsPerRequest);
    batch.reserve(count);
    // Events beyond the limit are left out, and the number kept is that of the last one taken, so
    // the success report does not cover the rest.
    for (qsizetype i = 0; i < count; ++i) {
        const Event &event = events.at(i);
        batch.append(eventToOApiEvent(event));
        m_lastSequenceNumber = event.sequenceNumber();
    }
    m_request->send(batch);
}

OApiEvent OpenApiEventsProxy::eventToOApiEvent(const Event &event) const
{
    OApiEventOrigin origin;
    origin.setType(u"DESKTOP"_s);
    origin.setIdentity(OAuth2Authentication::clientId());
    origin.setVersion(QCoreApplication::applicationVersion());
    origin.setOs(Platform::operatingSystemVersionString());

    OApiEventProperties properties;
    const QVector<Event::AttributeValue> attributes = event.attributes();
    for (const Event::AttributeValue &attribute : attributes)
        properties.insert(Event::attributeName(attribute.attribute), attribute.value.toString());

    OApiEvent record;
    record.setName(Event::typeName(event.type()));
    record.setSessionId(sessionId());
    record.setTimestamp(secsToMsecs(static_cast<unsigned int>(event.timestamp())));
    record.setSequenceNumber(static_cast<unsigned int>(event.sequenceNumber()));
    // Read anew for each record, so records of one batch may differ in their sending time.
    record.setSentAt(secsToMsecs(static_cast<unsigned int>(QDateTime::currentSecsSinceEpoch())));
    record.setOrigin(origin);
    record.setProperties(properties);
    return record;
}

void OpenApiEventsProxy::gotSendResult()
{
    Q_EMIT eventsSendSucceeded(static_cast<quint64>(m_lastSequenceNumber));
}

void OpenApiEventsProxy::sendFailed(const ApiError &)
{
    Q_EMIT eventsSendFailed();
}
