/*
 * Declares a request object whose two calls each have a result signal and a failed signal, with
 * CallType as the link between a call and its pair.
 */
#pragma once

#include "OpenApiRequest.h"

#include <openapi/OApiProfile.h>

// Version 1 of the JSON API, category "profiles": a user's profile by number, and the
// signed-in user's own.
class OApi1RequestProfiles : public OpenApiRequest
{
    Q_OBJECT
public:
    enum CallType {
        // Also the fallback: user data that holds no CallType is read as the value 0.
        Info = 0,
        Self = 1,
    };
    Q_ENUM(CallType)

    explicit OApi1RequestProfiles(OAuth2Session *session, QObject *parent = nullptr);

public Q_SLOTS:
    void info(quint32 id);
    void self();

Q_SIGNALS:
    void infoResult(const OApiProfile &profile);
    void infoFailed(const ApiError &apiError);
    void selfResult(const OApiProfile &profile);
    void selfFailed(const ApiError &apiError);

protected Q_SLOTS:
    void processCallResult(const QUrl &url, const QVariant &result, const QVariant &userData,
        const QString &fileName) override;
    void processCallFailed(
        const QUrl &url, const ApiError &apiError, const QVariant &userData) override;
};
