/*
 * Turns the outcome reported by a subclass into one result signal followed by validateFinished().
 * The handle… methods go through emitResult(), which sends the finish itself; a result signal
 * emitted directly gets it from finishUnlessHandled() instead.
 */
#include "AccountValidator.h"

#include <QPointer>

#include <utility>

AccountValidator::AccountValidator(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<Account>("Account");
    qRegisterMetaType<AccountValidator::CannotValidateReason>("CannotValidateReason");
    // A result emitted without a handler still ends the check, though before the result's
    // later receivers run.
    connect(this, &AccountValidator::accountValid, this, &AccountValidator::finishUnlessHandled);
    connect(this, &AccountValidator::accountInvalid, this, &AccountValidator::finishUnlessHandled);
    connect(this, &AccountValidator::cannotValidate, this, &AccountValidator::finishUnlessHandled);
}

void AccountValidator::handleAccountValid(const Account &account)
{
    emitResult([&] { Q_EMIT accountValid(account); });
}

void AccountValidator::handleAccountInvalid(const Account &account)
{
    emitResult([&] { Q_EMIT accountInvalid(account); });
}

void AccountValidator::handleCannotValidate(const Account &account,
    AccountValidator::CannotValidateReason reason, const QString &errorMessage)
{
    emitResult([&] { Q_EMIT cannotValidate(account, reason, errorMessage); });
}

// The flag's old value is restored, not simply cleared, because a receiver may report another
// result from inside the signal: the inner call then puts back true, and the outer one false. If a
// receiver deleted the validator, no member may be touched and validateFinished() is not sent.
void AccountValidator::emitResult(const std::function<void()> &emitSignal)
{
    // A receiver may delete the validator.
    const QPointer<AccountValidator> self(this);
    const bool wasEmitting = std::exchange(m_handlerEmitting, true);
    emitSignal();
    if (!self)
        return;
    m_handlerEmitting = wasEmitting;
    Q_EMIT validateFinished();
}

void AccountValidator::finishUnlessHandled()
{
    if (!m_handlerEmitting)
        Q_EMIT validateFinished();
}
