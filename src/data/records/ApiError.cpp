/*
 * Carries what went wrong with one request, from the network layer's report to the service's own
 * message, and turns it into a log line.
 */
#include "ApiError.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

ApiError::ApiError() = default;

ApiError::ApiError(ApiError::Error error, const QString &debugMessage)
    : m_errorType(error)
    , m_debugMessage(debugMessage)
{
}

ApiError::ApiError(
    const NetworkError &networkError, ApiError::Error error, const QString &debugMessage)
    : m_networkError(networkError)
    , m_errorType(error)
    , m_debugMessage(debugMessage)
{
}

ApiError::~ApiError() = default;

void ApiError::init(int requestId, const NetworkError &networkError, ApiError::Error error,
    const QString &debugMessage)
{
    m_requestId = requestId;
    m_networkError = networkError;
    m_errorType = error;
    m_debugMessage = debugMessage;
    // An object used for a second request would otherwise keep the method set for the first.
    m_httpMethod = HttpMethods::HttpDefault;
}

QString ApiError::toString() const
{
    QString text;
    if (m_networkError.isConnectionError()) {
        text = u"Network Error: %1"_s.arg(m_networkError.errorString());
    } else {
        // Null for a number without an enumerator, which leaves the name blank. Status 404 with
        // FILENOTFOUND reads "Status: 404, Error: FILENOTFOUND".
        const char *name = QMetaEnum::fromType<Error>().valueToKey(m_errorType);
        text = u"Status: %1, Error: %2"_s.arg(m_networkError.httpStatus())
                   .arg(name ? QString::fromLatin1(name) : QString());
    }
    if (!m_errorMessage.text.isEmpty())
        text += u", Message: "_s + m_errorMessage.text;
    if (!m_debugMessage.isEmpty())
        text += u", Debug: "_s + m_debugMessage;
    return text;
}
