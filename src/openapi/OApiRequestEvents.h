#pragma once

#include "OpenApiRequest.h"

#include <openapi/OApiEventList.h>

// Version 2 of the JSON API, category "events": sends a batch of usage events as one JSON list,
// the whole body of the call; the service answers 204 without content.
class OApiRequestEvents : public OpenApiRequest
{
    Q_OBJECT
public:
    enum CallType {
        Send = 0,
    };
    Q_ENUM(CallType)

    explicit OApiRequestEvents(OAuth2Session *session, QObject *parent = nullptr);

public Q_SLOTS:
    void send(const OApiEventList &events);

Q_SIGNALS:
    void sendResult();
    void sendFailed(const ApiError &apiError);

protected Q_SLOTS:
    void processCallResult(const QUrl &url, const QVariant &result, const QVariant &userData,
        const QString &fileName) override;
    void processCallFailed(
        const QUrl &url, const ApiError &apiError, const QVariant &userData) override;
};
