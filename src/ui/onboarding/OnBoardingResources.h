#pragma once

// Registers the wizard's texts and pictures (":/uitext/onboarding/", ":/images/onboarding/");
// every class that shows them calls it first. Safe to call again.
void initOnBoardingResources();
