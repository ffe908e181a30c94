#include "OnBoardingDialog.h"

#include "OnBoardingStep.h"

// Placeholder until the wizard's frame lands: the steps are kept, nothing is shown.

class Ui_OnBoardingDialog
{
};

OnBoardingDialog::OnBoardingDialog(QList<OnBoardingStep *> steps, QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui_OnBoardingDialog)
{
    appendSteps(steps);
    setCurrentStepIndex(0);
}

OnBoardingDialog::~OnBoardingDialog()
{
    qDeleteAll(m_steps);
    m_steps.clear();
    delete m_ui;
}

void OnBoardingDialog::appendSteps(const QList<OnBoardingStep *> &steps)
{
    for (OnBoardingStep *step : steps) {
        step->setParent(this);
        m_steps.append(step);
    }
}

bool OnBoardingDialog::setCurrentStepIndex(int index)
{
    if (index < 0 || index > m_steps.size())
        return false;
    m_currentStepIndex = index;
    return true;
}

void OnBoardingDialog::setProfileUrl(const QString &url)
{
    for (OnBoardingStep *step : std::as_const(m_steps))
        step->setProfileUrl(url);
}

OnBoardingStep *OnBoardingDialog::currentStep() const
{
    return m_currentStepIndex >= 0 && m_currentStepIndex < m_steps.size()
        ? m_steps.at(m_currentStepIndex)
        : nullptr;
}

bool OnBoardingDialog::isLastStep() const
{
    return m_currentStepIndex == m_steps.size() - 1;
}

QPair<int, int> OnBoardingDialog::progressToDisplay() const
{
    return {};
}

void OnBoardingDialog::updateProgressLabel() const { }

void OnBoardingDialog::stepUpdated() { }

void OnBoardingDialog::nextButtonClicked() { }

void OnBoardingDialog::backButtonClicked() { }

void OnBoardingDialog::skipButtonClicked() { }

void OnBoardingDialog::setThrobberVisible(bool) { }
