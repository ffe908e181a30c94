/*
 * Chains a profile request onto the OAuth2 check: accountValid starts the request, and its result,
 * not accountValid, is what makes accountAndProfileValid go out. The account waits in a member
 * meanwhile, because neither answer of the request carries it.
 */
#include "OnBoardingAccountValidator.h"

#include "OnBoardingDialogFactory.h"

#include <openapi/OApi1RequestProfiles.h>
#include <shared/GlobalSettings.h>

using namespace Qt::StringLiterals;

OnBoardingAccountValidator::OnBoardingAccountValidator(OAuth2Session *session, QObject *parent)
    : OAuth2AccountValidator(session, parent)
    , m_profilesRequest(new OApi1RequestProfiles(session, this))
{
    connect(this, &AccountValidator::accountValid, this, &OnBoardingAccountValidator::fetchProfile);
    connect(m_profilesRequest, &OApi1RequestProfiles::selfResult, this,
        &OnBoardingAccountValidator::getProfileResult);
    connect(m_profilesRequest, &OApi1RequestProfiles::selfFailed, this,
        &OnBoardingAccountValidator::getProfileFailed);
}

OnBoardingAccountValidator::~OnBoardingAccountValidator() = default;

void OnBoardingAccountValidator::setAccountDurability(Account::AccountDurability durability)
{
    m_accountDurability = durability;
}

void OnBoardingAccountValidator::fetchProfile(const Account &account)
{
    // Kept before the request starts, since both getProfileResult() and getProfileFailed() report
    // on this account.
    m_validatedAccount = account;
    m_profilesRequest->self();
}

void OnBoardingAccountValidator::getProfileResult(const OApiProfile &profile)
{
    m_profile = profile;
    // A debug setting, when not empty, takes the place of the profile's own academic status.
    QString academicStatusId
        = Settings::global()->value(Settings::Debug_AcademicStatusId).toString();
    if (academicStatusId.isEmpty())
        academicStatusId = profile.main().academicStatusId();
    m_showClaimPublicationsStep
        = OnBoardingDialogFactory::likelyToHavePublications(academicStatusId);
    // Emitted last: OnBoardingState reads profile() and showClaimPublicationsStep() from its slot,
    // so both must be set by now.
    Q_EMIT accountAndProfileValid(m_validatedAccount);
}

void OnBoardingAccountValidator::getProfileFailed()
{
    handleCannotValidate(m_validatedAccount, UnknownError, tr("Cannot fetch profile"));
}
