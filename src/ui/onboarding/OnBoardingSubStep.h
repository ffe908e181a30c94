#pragma once

#include <QObject>

class QWidget;

// Names a sub-step within its complex step; NoSubStep finishes the complex step.
using SubStepId = int;
constexpr SubStepId NoSubStep = -1;

// One page inside a complex step of the first-run wizard.
class OnBoardingSubStep : public QObject
{
    Q_OBJECT
public:
    OnBoardingSubStep();
    ~OnBoardingSubStep() override;

    QWidget *widget() const { return m_widget; }
    void setNextSubStep(int id) { m_nextSubStep = id; }
    SubStepId nextSubStep() const { return m_nextSubStep; }

public Q_SLOTS:
    virtual void activated();
    virtual bool canContinue() const;
    virtual bool canGoBack() const;
    void switchToNextSubstep();

Q_SIGNALS:
    void switchToSubStep(SubStepId id);
    void updated();

protected:
    void setWidget(QWidget *widget) { m_widget = widget; }

private:
    QWidget *m_widget = nullptr;
    SubStepId m_nextSubStep = NoSubStep;
};
