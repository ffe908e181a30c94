/*
 * Stores the message as UTF-8 bytes owned by the exception, so what() returns a pointer without
 * converting or allocating; error() decodes them again.
 */
#include "ExceptionBase.h"

#include <quillery/StringUtils.h>

ExceptionBase::ExceptionBase(const QString &message)
    : m_message(message.toUtf8())
{
}

ExceptionBase::~ExceptionBase() noexcept = default;

const char *ExceptionBase::what() const noexcept
{
    return m_message.constData();
}

QString ExceptionBase::error() const
{
    return StringUtils::fromUtf8(m_message);
}

void ExceptionBase::setError(const QString &message)
{
    m_message = message.toUtf8();
}
