/*
 * Supplies the sub-step defaults: Next blocked, Back allowed, and a switch that emits whichever id
 * is stored then.
 */
#include "OnBoardingSubStep.h"

OnBoardingSubStep::OnBoardingSubStep() = default;

OnBoardingSubStep::~OnBoardingSubStep() = default;

void OnBoardingSubStep::activated() { }

bool OnBoardingSubStep::canContinue() const
{
    return false;
}

bool OnBoardingSubStep::canGoBack() const
{
    return true;
}

void OnBoardingSubStep::switchToNextSubstep()
{
    Q_EMIT switchToSubStep(m_nextSubStep);
}
