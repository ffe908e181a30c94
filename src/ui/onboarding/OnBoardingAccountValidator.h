#pragma once

#include <openapi/OAuth2AccountValidator.h>
#include <openapi/OApiProfile.h>

#include <shared/Account.h>

class ApiError;
class OApi1RequestProfiles;
class OAuth2Session;

// Validates the typed account through OAuth2 and then fetches the user's own profile; only both
// together make the account valid for the wizard. A profile that cannot be fetched is reported
// through cannotValidate, as an unknown error.
class OnBoardingAccountValidator : public OAuth2AccountValidator
{
    Q_OBJECT
public:
    explicit OnBoardingAccountValidator(OAuth2Session *session, QObject *parent = nullptr);
    ~OnBoardingAccountValidator() override;

    // How the wizard keeps the account once valid: for this run only, or persistently.
    void setAccountDurability(Account::AccountDurability durability);
    Account::AccountDurability accountDurability() const { return m_accountDurability; }
    OApiProfile profile() const { return m_profile; }
    bool showClaimPublicationsStep() const { return m_showClaimPublicationsStep; }

Q_SIGNALS:
    void accountAndProfileValid(const Account &account);

private Q_SLOTS:
    void fetchProfile(const Account &account);
    void getProfileResult(const OApiProfile &profile);
    void getProfileFailed();

private:
    OApi1RequestProfiles *m_profilesRequest = nullptr;
    OApiProfile m_profile;
    bool m_showClaimPublicationsStep = false;
    Account::AccountDurability m_accountDurability = Account::AccountDurability(1);
    Account m_validatedAccount;
};
