#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The program's own exception root: a standard exception carrying a message, kept as UTF-8 so
// that what() can hand out bytes that live as long as the exception.
class ExceptionBase : public std::exception
{
public:
    explicit ExceptionBase(const QString &message);
    ~ExceptionBase() noexcept override;

    // Valid while the exception lives and its message is not replaced.
    const char *what() const noexcept override;
    QString error() const;
    void setError(const QString &message);

private:
    QByteArray m_message;
};
