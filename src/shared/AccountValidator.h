#pragma once

#include <shared/Account.h>

#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>

// Checks an account's credentials against the web service, asynchronously. Each validate()
// ends in exactly one of accountValid, accountInvalid or cannotValidate, followed by
// validateFinished() once the result's receivers have run. Subclasses report through the
// handle… methods. GUI thread.
class AccountValidator : public QObject
{
    Q_OBJECT
public:
    enum CannotValidateReason {
        NoConnection = 0,
        ServerError = 1,
        ConnectionProblem = 2,
        UnsupportedClient = 3,
        SslError = 4,
        UnknownError = 5,
    };
    Q_ENUM(CannotValidateReason)

    explicit AccountValidator(QObject *parent);

    virtual void validate(const Account &account) = 0;

    virtual void handleAccountValid(const Account &account);
    virtual void handleAccountInvalid(const Account &account);
    virtual void handleCannotValidate(const Account &account,
        AccountValidator::CannotValidateReason reason, const QString &errorMessage);

Q_SIGNALS:
    void accountValid(Account account);
    void accountInvalid(Account account);
    void cannotValidate(
        Account account, AccountValidator::CannotValidateReason reason, QString errorMessage);
    void validateFinished();

private:
    void emitResult(const std::function<void()> &emitSignal);
    void finishUnlessHandled();

    // While a handler emits the result, it emits validateFinished() itself afterwards.
    bool m_handlerEmitting = false;
};
