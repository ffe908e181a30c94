#include "OAuth2AccountValidator.h"

#include <shared/DebugLog.h>
#include <shared/OAuth2Session.h>

OAuth2AccountValidator::OAuth2AccountValidator(OAuth2Session *session, QObject *parent)
    : AccountValidator(parent)
    , m_authentication(new OAuth2Authentication(session, this))
    , m_session(session)
{
    connect(m_authentication, &OAuth2Authentication::validCredentials, this,
        &OAuth2AccountValidator::validCredentials);
    connect(m_authentication, &OAuth2Authentication::invalidCredentials, this,
        &OAuth2AccountValidator::invalidCredentials);
    connect(m_authentication, &OAuth2Authentication::networkProblem, this,
        &OAuth2AccountValidator::cannotValidateCredentials);
}

void OAuth2AccountValidator::validate(const Account &account)
{
    m_account = account;
    m_authentication->validate(account.email(), account.passwordHash());
}

AccountValidator::CannotValidateReason OAuth2AccountValidator::reasonFor(
    QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
        return ServerError;
    case QNetworkReply::SslHandshakeFailedError:
        return SslError;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return ConnectionProblem;
    default:
        return UnknownError;
    }
}

void OAuth2AccountValidator::validCredentials(const OAuth2Authentication::OAuth2Tokens &tokens)
{
    if (m_session) {
        m_session->setAccessToken(tokens.accessToken);
        m_session->setRefreshToken(tokens.refreshToken);
    }
    // From here on the account may take over the library kept without an account.
    Account::setLoginSuccess(m_account);
    Q_EMIT accountValid(m_account);
}

void OAuth2AccountValidator::invalidCredentials()
{
    Q_EMIT accountInvalid(m_account);
}

void OAuth2AccountValidator::cannotValidateCredentials(
    QNetworkReply::NetworkError error, const QString &errorString)
{
    LOG_STANDARD << "Problem authenticating with the server:" << int(error) << errorString;
    Q_EMIT cannotValidate(m_account, reasonFor(error), errorString);
}
