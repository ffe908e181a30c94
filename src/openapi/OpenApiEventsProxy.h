#pragma once

#include <data/store/RemoteEventsProxy.h>
#include <data/records/ApiError.h>

#include <openapi/OApiEvent.h>

#include <memory>

class OApiRequestEvents;

// The events proxy of the program: sends usage events through the JSON API's events call, at
// most MaxEventsPerRequest per batch and one batch at a time, and reports success with the
// sequence number of the last event of the batch. A batch asked for while one is under way is
// dropped. install() makes it the proxy that RemoteEventsProxy::create() gives. GUI thread.
class OpenApiEventsProxy final : public RemoteEventsProxy
{
    Q_OBJECT
public:
    OpenApiEventsProxy(OAuth2Session *session, const QString &sessionId, QObject *parent = nullptr);
    ~OpenApiEventsProxy() override;

    static void install();

    void sendEvents(const QList<Event> &events) override;
    bool isRequestRunning() const override;

    // The JSON record of one event, stamped with the current time as its sending time.
    OApiEvent eventToOApiEvent(const Event &event) const;

    OApiRequestEvents *request() const { return m_request.get(); }

private Q_SLOTS:
    void gotSendResult();
    void sendFailed(const ApiError &apiError);

private:
    qint32 m_lastSequenceNumber = 0;
    std::unique_ptr<OApiRequestEvents> m_request;
};
