#pragma once

#include "ExceptionBase.h"

#include <QChar>
#include <QString>

// Why a text failed to parse: what was found, what was wanted and the text left unread, or a
// typed error about one token.
class ParseException : public ExceptionBase
{
public:
    enum ErrorType {
        NoError = 0,
        SyntaxError = 1,
        TokenTooShort = 2,
    };

    // position and end point into the parsed text; end is one past its last character.
    ParseException(const QChar *const &position, const QChar *const &end, const QString &got,
        const QString &expected);
    ParseException(ErrorType errorType, const QString &token);

    QString expected() const { return m_expected; }
    QString got() const { return m_got; }
    QString remaining() const { return m_remaining; }
    ErrorType errorType() const { return m_errorType; }
    QString tokenError() const { return m_token; }

private:
    QString m_expected;
    QString m_got;
    QString m_remaining;
    ErrorType m_errorType;
    QString m_token;
};
