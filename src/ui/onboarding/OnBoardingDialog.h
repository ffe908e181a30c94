#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

#include <memory>

class OnBoardingStep;
class PaddedLabel;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QSpacerItem;
class QStackedWidget;
class ThrobberWidget;

// The wizard's form: the page with its picture, title and progress labels over the steps' stack,
// and the button row. Tips and scripts find its widgets by their object names.
class Ui_OnBoardingDialog
{
public:
    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);

    QGridLayout *gridLayout = nullptr;
    QWidget *background = nullptr;
    QWidget *layoutWidget = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    PaddedLabel *titleLabel = nullptr;
    PaddedLabel *progressLabel = nullptr;
    QStackedWidget *mainStackedWidget = nullptr;
    QWidget *mainStackedWidgetPage1 = nullptr;
    QSpacerItem *verticalSpacer = nullptr;
    QFrame *line = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *skipButton = nullptr;
    QPushButton *extraButton = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    ThrobberWidget *buttonThrobber = nullptr;
    QPushButton *backButton = nullptr;
    QPushButton *nextButton = nullptr;
};

// The first-run wizard: its steps one at a time, with a title, a progress label and the buttons
// the current step allows. Showing the index just past the last step accepts the dialog. The
// dialog owns its steps; each step's page goes into the stack at the step's index.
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
    Ui_OnBoardingDialog *ui() const { return m_ui.get(); }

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
    std::unique_ptr<Ui_OnBoardingDialog> m_ui;
    int m_currentStepIndex = -1;
    // Set when the index past the last step was shown, until a step is shown again.
    bool m_finished = false;
    QList<OnBoardingStep *> m_steps;
};
