#pragma once

#include <openapi/OAuth2AccountValidator.h>
#include <openapi/OApiProfile.h>

#include <shared/Account.h>

class OApi1RequestProfiles;
class OAuth2Session;

// Validates the typed account through OAuth2 and then fetches the user's own profile; only both
// together make the account valid for the wizard.
class OnBoardingAccountValidator : public OAuth2AccountValidator
{
    Q_OBJECT
public:
    explicit OnBoardingAccountValidator(OAuth2Session *session, QObject *parent = nullptr);
    ~OnBoardingAccountValidator() override;

    void setAccountDurability(Account::AccountDurability durability);
    Account::AccountDurability accountDurability() const { return m_accountDurability; }
    OApiProfile profile() const { return m_profile; }
    bool showClaimPublicationsStep() const { return m_showClaimPublicationsStep; }

Q_SIGNALS:
    void accountAndProfileValid(const Account &account);

private:
    OApi1RequestProfiles *m_profilesRequest = nullptr;
    OApiProfile m_profile;
    bool m_showClaimPublicationsStep = false;
    Account::AccountDurability m_accountDurability = Account::AccountDurability(1);
};
