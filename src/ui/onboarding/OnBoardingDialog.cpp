/*
 * Builds the wizard window and moves it from step to step. setCurrentStepIndex() is the one place
 * where the shown step changes: it cuts the old step off, announces and activates the new one,
 * copies its state to the labels and buttons, and only then listens to it. Button clicks and a
 * step's clickNext() ask the current step first and come back there with a neighbouring index. The
 * list of steps and the page stack are kept index for index, so steps can be added while the
 * wizard runs.
 */
#include "OnBoardingDialog.h"

#include "OnBoardingResources.h"
#include "OnBoardingStep.h"
#include "PaddedLabel.h"

#include <shared/DebugLog.h>
#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>
#include <ui/dialogs/DebugDialog.h>

#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

namespace {

// The object name does more than identify the label: the dialog's style sheet picks size, colour
// and padding by #titleLabel and #progressLabel. Plain text keeps markup characters in a title
// from being interpreted.
PaddedLabel *createHeaderLabel(const char *name, QWidget *parent)
{
    auto *label = new PaddedLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font;
    font.setFamilies({ u"Lucida Grande"_s, u"Arial"_s, u"Ubuntu"_s });
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QPushButton *createButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // take Enter away from Next, the dialog's default button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

void Ui_OnBoardingDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName("OnBoardingDialog");
    dialog->resize(600, 504);
    // Equal minimum and maximum fix the size, which the hand-placed geometry below relies on.
    dialog->setMinimumSize(600, 504);
    dialog->setMaximumSize(600, 504);
    dialog->setSizeGripEnabled(false);
    dialog->setAutoFillBackground(false);
    dialog->setStyleSheet(
        u"QWidget#background { background-image: url(:/images/onboarding/background.png); }\n"
        "QStackedWidget#mainStackedWidget { background: transparent; }\n"
        "QLabel { font-family: \"Lucida Grande\", \"Arial\", \"Ubuntu\"; "
        "background-color: white; }\n"
        "QLabel#titleLabel { font-size: 20px; color: black; "
        "padding-left: 10px; padding-right: 10px; }\n"
        "QLabel#progressLabel { font-size: 14px; color: grey; "
        "padding-left: 10px; padding-right: 10px; }"_s);

    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    background = new QWidget(dialog);
    background->setObjectName("background");
    background->setMinimumSize(600, 456);
    gridLayout->addWidget(background, 0, 0);

    // Placed by hand over the picture's white part, right of its side band.
    layoutWidget = new QWidget(background);
    layoutWidget->setObjectName("layoutWidget");
    // 110 + 490 = 600, the full width of the background; a change to one number needs the others
    // to follow.
    layoutWidget->setGeometry(110, 0, 490, 450);
    gridLayout_2 = new QGridLayout(layoutWidget);
    gridLayout_2->setObjectName("gridLayout_2");
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    // The steps' pages take the whole width between two narrow margins.
    gridLayout_2->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 1);
    gridLayout_2->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    titleLabel = createHeaderLabel("titleLabel", layoutWidget);
    horizontalLayout_2->addWidget(titleLabel);
    progressLabel = createHeaderLabel("progressLabel", layoutWidget);
    horizontalLayout_2->addWidget(progressLabel);
    gridLayout_2->addLayout(horizontalLayout_2, 1, 1);
    gridLayout_2->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 2);
    mainStackedWidget = new QStackedWidget(layoutWidget);
    mainStackedWidget->setObjectName("mainStackedWidget");
    mainStackedWidget->setMaximumHeight(380);
    // Placeholder page: appendSteps() inserts each step's page ahead of it, so it slides to the
    // end of the stack and never takes a step's index.
    mainStackedWidgetPage1 = new QWidget();
    mainStackedWidgetPage1->setObjectName("mainStackedWidgetPage1");
    mainStackedWidget->addWidget(mainStackedWidgetPage1);
    gridLayout_2->addWidget(mainStackedWidget, 2, 1);
    gridLayout_2->addItem(
        new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);

    verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout->addItem(verticalSpacer, 1, 0);

    line = new QFrame(dialog);
    line->setObjectName("line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout->addWidget(line, 2, 0);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(20, 10, 20, 10);
    skipButton = createButton("skipButton", dialog);
    horizontalLayout->addWidget(skipButton);
    extraButton = createButton("extraButton", dialog);
    horizontalLayout->addWidget(extraButton);
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    buttonThrobber = new ThrobberWidget(dialog);
    buttonThrobber->setObjectName("buttonThrobber");
    buttonThrobber->setMinimumSize(10, 10);
    horizontalLayout->addWidget(buttonThrobber);
    backButton = createButton("backButton", dialog);
    horizontalLayout->addWidget(backButton);
    nextButton = createButton("nextButton", dialog);
    nextButton->setDefault(true);
    horizontalLayout->addWidget(nextButton);
    gridLayout->addLayout(horizontalLayout, 3, 0);

    QWidget::setTabOrder(skipButton, extraButton);
    QWidget::setTabOrder(extraButton, backButton);
    QWidget::setTabOrder(backButton, nextButton);

    retranslateUi(dialog);
}

void Ui_OnBoardingDialog::retranslateUi(QDialog *dialog)
{
    const auto text = [](const char *source) {
        return QCoreApplication::translate("OnBoardingDialog", source);
    };
    dialog->setWindowTitle(text("Welcome"));
    titleLabel->setText(text("Step Title"));
    progressLabel->setText(text("Step %1 of %2"));
    skipButton->setText(text("Skip"));
    extraButton->setText(text("Extra Action Button"));
    backButton->setText(text("Back"));
    nextButton->setText(text("Next"));
}

OnBoardingDialog::OnBoardingDialog(QList<OnBoardingStep *> steps, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui_OnBoardingDialog>())
{
    initOnBoardingResources();
    m_ui->setupUi(this);
    appendSteps(steps);
    setWindowTitle(tr("Welcome to Quillery Desktop"));
    // The steps must be in the list by now: index 0 of an empty list counts as past the end and
    // finishes the dialog.
    setCurrentStepIndex(0);
    connect(m_ui->nextButton, &QPushButton::clicked, this, &OnBoardingDialog::nextButtonClicked);
    connect(m_ui->backButton, &QPushButton::clicked, this, &OnBoardingDialog::backButtonClicked);
    connect(m_ui->skipButton, &QPushButton::clicked, this, &OnBoardingDialog::skipButtonClicked);
    DebugDialog::createShortcut(m_ui->background);
}

// The steps go before the form: their pages, which stay in the stack until the form goes, may
// still point at them, never the other way round.
OnBoardingDialog::~OnBoardingDialog()
{
    qDeleteAll(m_steps);
    m_steps.clear();
}

void OnBoardingDialog::appendSteps(const QList<OnBoardingStep *> &steps)
{
    for (OnBoardingStep *step : steps) {
        // A null step is skipped before it is counted, so it leaves no gap between step and page
        // numbers.
        LOG_ASSERT(step, continue);
        step->setParent(this);
        m_steps.append(step);
        // Page i is step i, so a step without a page of its own still takes its place.
        QWidget *page = step->widget();
        if (!page)
            page = new QWidget(m_ui->mainStackedWidget);
        // The step is already in the list, hence the minus one. With one step shown the stack is
        // page 0, placeholder; a second step goes in at 1 and pushes the placeholder to 2. The
        // current page stays current.
        m_ui->mainStackedWidget->insertWidget(int(m_steps.size()) - 1, page);
    }
    // The total grows at once: "Step 1 of 1" turns into "Step 1 of 3" when two counted steps are
    // added.
    updateProgressLabel();
}

bool OnBoardingDialog::setCurrentStepIndex(int index)
{
    if (index < 0 || index > m_steps.size())
        return false;
    // Once finished, the dialog is not accepted a second time.
    if (index == m_currentStepIndex || (m_finished && index == m_steps.size()))
        return true;

    // A step left while it was waiting must not leave the throbber running for the next one.
    setThrobberVisible(false);

    if (OnBoardingStep *previous = currentStep()) {
        // Cuts updated(), clickNext() and setWaiting() of the step being left, so that it can no
        // longer move or change the dialog. They are connected again if it is shown later.
        disconnect(previous, nullptr, this, nullptr);
        disconnect(m_ui->extraButton, &QPushButton::clicked, previous, nullptr);
        previous->deactivated();
    }

    if (index == m_steps.size()) {
        // Set before accept(), whose signals run their slots at once: one that asks for the same
        // index again gets true without a second accept. m_currentStepIndex stays on the last
        // step.
        m_finished = true;
        accept();
        return true;
    }

    m_currentStepIndex = index;
    m_finished = false;
    OnBoardingStep *step = m_steps.at(index);
    // Announced before activated(), so a listener can prepare what the step is going to use;
    // OnBoardingState sets the document search here.
    Q_EMIT aboutToShowStep(step->objectName());
    // Runs before the step's title, labels and permissions are read, because it may change them.
    step->activated();
    updateProgressLabel();
    m_ui->titleLabel->setText(step->title());
    m_ui->backButton->setVisible(index != 0);

    m_ui->mainStackedWidget->setCurrentIndex(index);
    if (QWidget *page = m_ui->mainStackedWidget->currentWidget())
        page->setFocus(Qt::OtherFocusReason);

    m_ui->nextButton->setEnabled(step->canContinue());
    m_ui->backButton->setEnabled(step->canGoBack());
    m_ui->skipButton->setVisible(step->canSkip());

    // Drops every receiver of the click, so that one press reaches no more than the step shown
    // now.
    disconnect(m_ui->extraButton, &QPushButton::clicked, nullptr, nullptr);
    if (step->usesExtraButton()) {
        QString label;
        step->getExtraButtonLabel(label);
        m_ui->extraButton->setText(label);
        m_ui->extraButton->setEnabled(step->canPressExtraButton());
        m_ui->extraButton->setVisible(true);
        connect(
            m_ui->extraButton, &QPushButton::clicked, step, &OnBoardingStep::extraButtonClicked);
    } else {
        m_ui->extraButton->setVisible(false);
    }

    QString nextLabel;
    step->getNextButtonLabel(nextLabel);
    // An empty label means the step leaves the choice to the dialog. isLastStep() already looks at
    // the new index.
    if (nextLabel.isEmpty())
        nextLabel = isLastStep() ? tr("Finish") : tr("Next");
    m_ui->nextButton->setText(nextLabel);

    // Connected last: what activated() emits is not heard, and its effect has been read from the
    // step above.
    connect(step, &OnBoardingStep::updated, this, &OnBoardingDialog::stepUpdated);
    connect(step, &OnBoardingStep::clickNext, this, &OnBoardingDialog::nextButtonClicked);
    connect(step, &OnBoardingStep::setWaiting, this, &OnBoardingDialog::setThrobberVisible);
    return true;
}

// Reaches just the steps present now; steps appended later need another call.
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
    return m_currentStepIndex >= 0 && m_currentStepIndex == m_steps.size() - 1;
}

// Leaves out steps that do not want to be counted. With three steps of which the first is not
// counted, index 0 gives (0, 2) and an empty label, index 1 gives (1, 2). An uncounted step in the
// middle repeats the position of the counted one before it.
QPair<int, int> OnBoardingDialog::progressToDisplay() const
{
    int position = 0;
    int total = 0;
    for (int i = 0; i < m_steps.size(); ++i) {
        if (!m_steps.at(i)->includeInStepCount())
            continue;
        ++total;
        if (i <= m_currentStepIndex)
            ++position;
    }
    return { position, total };
}

void OnBoardingDialog::updateProgressLabel() const
{
    const auto [position, total] = progressToDisplay();
    m_ui->progressLabel->setText(
        position == 0 ? QString() : tr("Step %1 of %2").arg(position).arg(total));
}

void OnBoardingDialog::stepUpdated()
{
    const OnBoardingStep *step = currentStep();
    if (!step)
        return;
    m_ui->skipButton->setVisible(step->canSkip());
    m_ui->nextButton->setEnabled(step->canContinue());
    m_ui->backButton->setEnabled(step->canGoBack());
    m_ui->extraButton->setEnabled(step->canPressExtraButton());
}

// Each button asks the step first; the index is taken before asking, so that a step which moves
// the dialog on itself while it is asked (by clickNext()) is not moved past twice.
void OnBoardingDialog::nextButtonClicked()
{
    OnBoardingStep *step = currentStep();
    if (!step)
        return;
    // Say index is 1 and the step emits clickNext() while asked: the inner call shows 2, and the
    // outer one then asks for 2 as well, which is already current and does nothing.
    const int index = m_currentStepIndex;
    if (step->nextButtonClicked())
        setCurrentStepIndex(index + 1);
}

void OnBoardingDialog::backButtonClicked()
{
    OnBoardingStep *step = currentStep();
    if (!step)
        return;
    const int index = m_currentStepIndex;
    // On the first step this would be -1, which setCurrentStepIndex() refuses.
    if (step->backButtonClicked())
        setCurrentStepIndex(index - 1);
}

void OnBoardingDialog::skipButtonClicked()
{
    OnBoardingStep *step = currentStep();
    if (!step)
        return;
    const int index = m_currentStepIndex;
    if (step->skipButtonClicked())
        setCurrentStepIndex(index + 1);
}

void OnBoardingDialog::setThrobberVisible(bool visible)
{
    m_ui->buttonThrobber->setVisible(visible);
    if (visible)
        m_ui->buttonThrobber->throbber()->start();
    else
        m_ui->buttonThrobber->throbber()->stop();
}
