#pragma once

#include "OnBoardingSubStepChoice.h"

// A question of the import step that switches the continuous synchronisation with another
// reference manager on ("Yes") or off ("No thanks"). Once answered, the wizard may move on.
class OnBoardingSubStepSyncChoice : public OnBoardingSubStepChoice
{
    Q_OBJECT
public:
    enum SyncSource { Zotero = 0 };
    Q_ENUM(SyncSource)

    // The two targets come in the reverse order of the plain question's.
    OnBoardingSubStepSyncChoice(SyncSource source, SubStepId rejectedSubStep,
        SubStepId acceptedSubStep, const QString &questionResource);
    ~OnBoardingSubStepSyncChoice() override;

    SyncSource source() const { return m_source; }
    bool isAnswered() const { return m_answered; }

public Q_SLOTS:
    bool canContinue() const override;
    void accepted() override;
    void rejected() override;

private:
    SyncSource m_source;
    bool m_answered = false;
};
