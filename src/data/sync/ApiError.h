#pragma once

#include <data/records/RemoteMessage.h>

#include <network/NetworkError.h>

#include <QMetaType>
#include <QString>

// A failed request to the web service: the message meant for the user and the detail for
// the log.
class ApiError
{
public:
    enum Error { UNKNOWN = 0 };

    ApiError() = default;
    ApiError(ApiError::Error error, const QString &debugMessage);

    Error errorType() const { return m_error; }
    void setErrorType(ApiError::Error error) { m_error = error; }
    RemoteMessage errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const RemoteMessage &message) { m_errorMessage = message; }
    QString debugMessage() const { return m_debugMessage; }
    void setDebugMessage(const QString &message) { m_debugMessage = message; }
    // What the network layer said, with the HTTP status of the answer.
    NetworkError networkError() const { return m_networkError; }
    void setNetworkError(const NetworkError &error) { m_networkError = error; }

private:
    Error m_error = UNKNOWN;
    RemoteMessage m_errorMessage;
    QString m_debugMessage;
    NetworkError m_networkError;
};

Q_DECLARE_METATYPE(ApiError)
