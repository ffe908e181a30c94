#include "OnBoardingAccountValidator.h"

// Placeholder until the sign-in step lands.

OnBoardingAccountValidator::OnBoardingAccountValidator(OAuth2Session *session, QObject *parent)
    : OAuth2AccountValidator(session, parent)
{
}

OnBoardingAccountValidator::~OnBoardingAccountValidator() = default;

void OnBoardingAccountValidator::setAccountDurability(Account::AccountDurability durability)
{
    m_accountDurability = durability;
}
