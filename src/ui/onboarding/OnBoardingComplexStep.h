#pragma once

#include "OnBoardingStep.h"
#include "OnBoardingSubStep.h"

#include <QHash>
#include <QPointer>
#include <QStackedWidget>

// A wizard step whose page is a stack of sub-step pages switched by id.
class OnBoardingComplexStep : public OnBoardingStep
{
    Q_OBJECT
public:
    explicit OnBoardingComplexStep(const QString &title);
    ~OnBoardingComplexStep() override;

    // An id added twice keeps the first sub-step. The step becomes the sub-step's parent.
    void addSubStep(int id, OnBoardingSubStep *subStep);
    OnBoardingSubStep *subStep(int id) const;
    SubStepId currentSubStep() const { return m_currentSubStep; }
    SubStepId firstSubStep() const { return m_firstSubStep; }

public Q_SLOTS:
    // NoSubStep finishes the step: the dialog is asked to move on.
    void switchToSubStep(SubStepId id);
    void subStepUpdated();
    // Back from a later sub-step returns to the first one, not to the previous one.
    bool backButtonClicked() override;

protected:
    QStackedWidget *stack() const { return m_stack.data(); }

private:
    QPointer<QStackedWidget> m_stack;
    SubStepId m_firstSubStep = NoSubStep;
    SubStepId m_currentSubStep = NoSubStep;
    QHash<SubStepId, OnBoardingSubStep *> m_subSteps;
};
