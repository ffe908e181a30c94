#pragma once

#include "OnBoardingSubStep.h"

#include <QPointer>
#include <QString>

#include <memory>

class Ui_ImportLibraryChoiceWidget;

// A yes/no question of the import step: "Yes" and "No thanks" each switch to a sub-step of their
// own. The wizard's Next stays disabled on a plain question.
class OnBoardingSubStepChoice : public OnBoardingSubStep
{
    Q_OBJECT
public:
    OnBoardingSubStepChoice(
        SubStepId acceptedSubStep, SubStepId rejectedSubStep, const QString &questionResource);
    ~OnBoardingSubStepChoice() override;

    Ui_ImportLibraryChoiceWidget *ui() const { return m_ui.get(); }
    SubStepId acceptedSubStep() const { return m_acceptedSubStep; }
    SubStepId rejectedSubStep() const { return m_rejectedSubStep; }

public Q_SLOTS:
    virtual void accepted();
    virtual void rejected();

private:
    std::unique_ptr<Ui_ImportLibraryChoiceWidget> m_ui;
    // Deleted by the step's stack once added to it.
    QPointer<QWidget> m_page;
    SubStepId m_acceptedSubStep;
    SubStepId m_rejectedSubStep;
};
