/*
 * Runs several sub-steps inside one wizard step by swapping pages in a stack and mirroring the
 * current sub-step's canContinue() and canGoBack() into the step itself. Sub-steps ask for a
 * switch by id through a signal, and the dialog hears of it through updated() or clickNext().
 */
#include "OnBoardingComplexStep.h"

#include <QStackedWidget>

OnBoardingComplexStep::OnBoardingComplexStep(const QString &title)
    : OnBoardingStep(title, nullptr, true, nullptr)
    , m_stack(new QStackedWidget)
{
    setWidget(m_stack);
    setCanContinue(false);
}

// The stack belongs to the dialog's stacked widget once the step is shown; before that, to us.
OnBoardingComplexStep::~OnBoardingComplexStep()
{
    // The QPointer is null if the stack's parent has already destroyed it.
    if (m_stack && !m_stack->parent())
        delete m_stack;
}

void OnBoardingComplexStep::addSubStep(int id, OnBoardingSubStep *subStep)
{
    if (!subStep || m_subSteps.contains(id))
        return;
    if (subStep->widget()) {
        m_stack->addWidget(subStep->widget());
        m_stack->setCurrentWidget(subStep->widget());
    }
    subStep->activated();
    m_subSteps.insert(id, subStep);
    // The first id added becomes both the starting point and the target of Back; later ones leave
    // it alone.
    if (m_firstSubStep == NoSubStep) {
        m_firstSubStep = id;
        m_currentSubStep = id;
    }
    connect(subStep, &OnBoardingSubStep::switchToSubStep, this,
        &OnBoardingComplexStep::switchToSubStep);
    connect(subStep, &OnBoardingSubStep::updated, this, &OnBoardingComplexStep::subStepUpdated);
    subStep->setParent(this);
}

OnBoardingSubStep *OnBoardingComplexStep::subStep(int id) const
{
    return m_subSteps.value(id);
}

void OnBoardingComplexStep::switchToSubStep(SubStepId id)
{
    if (id == NoSubStep) {
        setCanContinue(true);
        Q_EMIT clickNext();
        return;
    }
    OnBoardingSubStep *next = m_subSteps.value(id);
    if (!next)
        return;
    m_currentSubStep = id;
    if (next->widget())
        m_stack->setCurrentWidget(next->widget());
    next->activated();
    setCanContinue(next->canContinue());
    setCanGoBack(next->canGoBack());
    Q_EMIT updated();
}

void OnBoardingComplexStep::subStepUpdated()
{
    // Asks the current sub-step, not the sender, so a hidden one cannot enable Next.
    if (OnBoardingSubStep *current = m_subSteps.value(m_currentSubStep))
        setCanContinue(current->canContinue());
    Q_EMIT updated();
}

bool OnBoardingComplexStep::backButtonClicked()
{
    if (m_currentSubStep == m_firstSubStep)
        return OnBoardingStep::backButtonClicked();
    switchToSubStep(m_firstSubStep);
    // False keeps the dialog on this step, as the move back has happened inside it.
    return false;
}
