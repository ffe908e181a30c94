#include "OnBoardingLoginStep.h"

#include <QCoreApplication>

// Placeholder until the sign-in step lands.

OnBoardingLoginStep::OnBoardingLoginStep(OnBoardingAccountValidator *validator, QObject *parent)
    : OnBoardingStep(tr("Welcome to Quillery"), nullptr, false, parent)
    , m_validator(validator)
{
    setIncludeInStepCount(false);
}

OnBoardingLoginStep::~OnBoardingLoginStep() = default;

Account OnBoardingLoginStep::currentAccount() const
{
    return Account();
}
