#pragma once

#include "OnBoardingStep.h"

#include <shared/Account.h>

class OnBoardingAccountValidator;

// The wizard's first page: the user signs in to the web service.
class OnBoardingLoginStep : public OnBoardingStep
{
    Q_OBJECT
public:
    explicit OnBoardingLoginStep(OnBoardingAccountValidator *validator, QObject *parent = nullptr);
    ~OnBoardingLoginStep() override;

    Account currentAccount() const;

private:
    OnBoardingAccountValidator *m_validator;
};
