#include "ParseException.h"

using namespace Qt::StringLiterals;

namespace {

QString remainingText(const QChar *position, const QChar *end)
{
    if (!position || position >= end)
        return QString();
    return QString(position, end - position);
}

} // namespace

// The three texts are filled in one pass: a "%1" typed into a query must not be taken for a
// placeholder of the next argument.
ParseException::ParseException(const QChar *const &position, const QChar *const &end,
    const QString &got, const QString &expected)
    : ExceptionBase(u"Got:\t'%1'\nExpected:\t'%2'\nRemaining:\t'%3'"_s.arg(
        got, expected, remainingText(position, end)))
    , m_expected(expected)
    , m_got(got)
    , m_remaining(remainingText(position, end))
    , m_errorType(SyntaxError)
{
}

ParseException::ParseException(ErrorType errorType, const QString &token)
    : ExceptionBase(u"Token: '%1' is too short"_s.arg(token))
    , m_errorType(errorType)
    , m_token(token)
{
}
