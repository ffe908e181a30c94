/*
 * Builds an error value by storing its code and debug message unchanged.
 */
#include "ApiError.h"

ApiError::ApiError(ApiError::Error error, const QString &debugMessage)
    : m_error(error)
    , m_debugMessage(debugMessage)
{
}
