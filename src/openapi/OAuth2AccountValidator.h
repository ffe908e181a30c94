#pragma once

#include "OAuth2Authentication.h"

#include <shared/Account.h>
#include <shared/AccountValidator.h>

class OAuth2Session;

// Checks an account's e-mail address and password hash at the token endpoint and keeps the
// tokens in the session when they are valid.
class OAuth2AccountValidator : public AccountValidator
{
    Q_OBJECT
public:
    explicit OAuth2AccountValidator(OAuth2Session *session, QObject *parent = nullptr);

    void validate(const Account &account) override;

    // The reason told for a network error of the exchange.
    static AccountValidator::CannotValidateReason reasonFor(QNetworkReply::NetworkError error);

private Q_SLOTS:
    void validCredentials(const OAuth2Authentication::OAuth2Tokens &tokens);
    void invalidCredentials();
    void cannotValidateCredentials(QNetworkReply::NetworkError error, const QString &errorString);

private:
    Account m_account;
    OAuth2Authentication *m_authentication = nullptr;
    OAuth2Session *m_session = nullptr;
};
