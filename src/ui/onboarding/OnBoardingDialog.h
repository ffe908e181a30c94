#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

class OnBoardingStep;
class Ui_OnBoardingDialog;

// The first-run wizard: its steps one at a time, with a title, a progress label and the buttons
// the current step allows. Showing the index just past the last step accepts the dialog.
class OnBoardingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OnBoardingDialog(QList<OnBoardingStep *> steps, QWidget *parent = nullptr);
    ~OnBoardingDialog() override;

    // Also while the dialog is shown; the current step stays.
    void appendSteps(const QList<OnBoardingStep *> &steps);
    // False when refused: an index below 0 or beyond the number of steps.
    bool setCurrentStepIndex(int index);
    void setProfileUrl(const QString &url);

    int currentStepIndex() const { return m_currentStepIndex; }
    OnBoardingStep *currentStep() const;
    int stepsCount() const { return int(m_steps.size()); }
    bool isLastStep() const;
    Ui_OnBoardingDialog *ui() const { return m_ui; }

    // (position, total) of the counted steps; position 0 shows no label.
    QPair<int, int> progressToDisplay() const;
    void updateProgressLabel() const;

Q_SIGNALS:
    void aboutToShowStep(const QString &stepName);

public Q_SLOTS:
    void stepUpdated();
    void nextButtonClicked();
    void backButtonClicked();
    void skipButtonClicked();
    void setThrobberVisible(bool visible);

private:
    Ui_OnBoardingDialog *m_ui;
    int m_currentStepIndex = -1;
    QList<OnBoardingStep *> m_steps;
};
