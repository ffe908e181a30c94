/*
 * Checks a wizard step made of several sub-steps while it sits in a real OnBoardingDialog. Wizard
 * builds the dialog with a plain step on either side. The tests then let sub-steps send their
 * signals, or click the dialog's buttons, and look at the current sub-step, the page shown and the
 * state of the dialog. Requests thus run from sub-step to complex step to dialog, and the back
 * button runs the other way.
 */
#include "FakeOnBoardingStep.h"

#include <ui/onboarding/OnBoardingComplexStep.h>
#include <ui/onboarding/OnBoardingDialog.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A sub-step whose answers are plain fields. Setting one tells nobody: the buttons follow at the
// next switch or updated() signal.
class FakeSubStep final : public OnBoardingSubStep
{
public:
    explicit FakeSubStep(const QString &name)
    {
        setObjectName(name);
        setWidget(new QLabel(name)); // goes to the complex step's stack
    }

    void activated() override { ++activations; }
    bool canContinue() const override { return continues; }
    bool canGoBack() const override { return goesBack; }

    // False at first, so the dialog's next button starts out disabled.
    bool continues = false;
    bool goesBack = true;
    int activations = 0;
};

// The complex step between two plain steps, current in its dialog, with sub-steps A, B and C
// under ids 10, 20 and 30.
struct Wizard
{
    // The steps already exist here, because members are initialised before the body runs. The
    // dialog opens at index 1, the complex step, so a test can leave it in either direction.
    Wizard()
    {
        complex->addSubStep(10, a);
        complex->addSubStep(20, b);
        complex->addSubStep(30, c);
        dialog = std::make_unique<OnBoardingDialog>(
            QList<OnBoardingStep *> { before, complex, after });
        dialog->setCurrentStepIndex(1);
    }

    // All owned by the dialog in the end.
    FakeOnBoardingStep *before = new FakeOnBoardingStep(u"Before"_s);
    OnBoardingComplexStep *complex = new OnBoardingComplexStep(u"Import"_s);
    FakeOnBoardingStep *after = new FakeOnBoardingStep(u"After"_s);
    FakeSubStep *a = new FakeSubStep(u"A"_s);
    FakeSubStep *b = new FakeSubStep(u"B"_s);
    FakeSubStep *c = new FakeSubStep(u"C"_s);
    std::unique_ptr<OnBoardingDialog> dialog;

    // Relies on the complex step's widget being a QStackedWidget; the cast does not check it.
    QWidget *shownPage() const
    {
        return static_cast<QStackedWidget *>(complex->widget())->currentWidget();
    }
};

} // namespace

class TestOnBoardingComplexStep : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addingSubSteps();
    void backGoesToTheFirstSubStep();
    void finishingMovesTheDialogOn();
    void subStepFlagsReachTheDialog();
    void unknownAndRepeatedIds();
};

void TestOnBoardingComplexStep::addingSubSteps()
{
    Wizard wizard;
    QVERIFY(!wizard.complex->canContinue());
    // The first sub-step added is the current one, although the page of the last one is on
    // display.
    QCOMPARE(wizard.complex->currentSubStep(), 10);
    // Each sub-step added is shown and activated: the last one stays on display until the step
    // switches to the one it wants.
    QCOMPARE(wizard.shownPage(), wizard.c->widget());
    // Still 1 after the dialog has made the complex step current: that alone does not activate the
    // sub-step again.
    QCOMPARE(wizard.a->activations, 1);
    QCOMPARE(wizard.c->activations, 1);
    QCOMPARE(wizard.a->parent(), wizard.complex);
    QCOMPARE(wizard.complex->subStep(20), wizard.b);
    QCOMPARE(wizard.dialog->ui()->mainStackedWidget->currentWidget(), wizard.complex->widget());
}

void TestOnBoardingComplexStep::backGoesToTheFirstSubStep()
{
    Wizard wizard;
    // The first call just stores the target; the second one makes the switch.
    wizard.a->setNextSubStep(20);
    wizard.a->switchToNextSubstep();
    QCOMPARE(wizard.complex->currentSubStep(), 20);
    QCOMPARE(wizard.shownPage(), wizard.b->widget());
    Q_EMIT wizard.b->switchToSubStep(30);
    QCOMPARE(wizard.shownPage(), wizard.c->widget());

    // Back leads from C straight to A, not to B, which was shown before. The dialog stays at the
    // same step.
    wizard.dialog->ui()->backButton->click();
    QCOMPARE(wizard.dialog->currentStepIndex(), 1);
    QCOMPARE(wizard.complex->currentSubStep(), 10);
    QCOMPARE(wizard.shownPage(), wizard.a->widget());
    // Once when it was added and once on this return.
    QCOMPARE(wizard.a->activations, 2);

    // On the first sub-step there is nothing left to go back to inside, so the dialog itself moves
    // from index 1 to 0.
    wizard.dialog->ui()->backButton->click();
    QCOMPARE(wizard.dialog->currentStepIndex(), 0);
}

void TestOnBoardingComplexStep::finishingMovesTheDialogOn()
{
    Wizard wizard;
    QVERIFY(!wizard.dialog->ui()->nextButton->isEnabled());
    // NoSubStep as the next sub-step means that the complex step is done after B.
    wizard.b->setNextSubStep(NoSubStep);
    Q_EMIT wizard.a->switchToSubStep(20);
    wizard.b->switchToNextSubstep();
    // B still answers false to canContinue(), so being finished counts for more than the answer of
    // the current sub-step.
    QVERIFY(wizard.complex->canContinue());
    // The dialog has moved on without a click on its next button.
    QCOMPARE(wizard.dialog->currentStepIndex(), 2);
    QCOMPARE(wizard.after->activations, 1);
}

void TestOnBoardingComplexStep::subStepFlagsReachTheDialog()
{
    Wizard wizard;
    QPushButton *next = wizard.dialog->ui()->nextButton;
    QPushButton *back = wizard.dialog->ui()->backButton;
    // Set before the switch, since the switch is what makes the dialog ask for them.
    wizard.b->continues = true;
    wizard.b->goesBack = false;
    Q_EMIT wizard.a->switchToSubStep(20);
    QVERIFY(next->isEnabled());
    QVERIFY(!back->isEnabled());

    // An update asks the current sub-step, whichever sub-step sent it.
    wizard.b->continues = false;
    Q_EMIT wizard.c->updated();
    QVERIFY(!next->isEnabled());
}

void TestOnBoardingComplexStep::unknownAndRepeatedIds()
{
    Wizard wizard;
    QSignalSpy updated(wizard.complex, &OnBoardingStep::updated);
    // An id that was not added is ignored without a signal, so the dialog has no reason to refresh
    // its buttons.
    Q_EMIT wizard.a->switchToSubStep(99);
    QCOMPARE(wizard.complex->currentSubStep(), 10);
    QCOMPARE(updated.count(), 0);

    auto second = std::make_unique<FakeSubStep>(u"second"_s);
    // A label without a parent is not deleted with its sub-step, and the complex step is expected
    // to refuse both, so the test has to own the page itself.
    std::unique_ptr<QWidget> secondPage(second->widget());
    wizard.complex->addSubStep(20, second.get());
    QCOMPARE(wizard.complex->subStep(20), wizard.b);
    QCOMPARE(second->activations, 0);
    QCOMPARE(second->parent(), nullptr);
    // 30 is a known id, so the switch would take place if the refused sub-step had been connected.
    Q_EMIT second->switchToSubStep(30);
    QCOMPARE(wizard.complex->currentSubStep(), 10);
}

QTEST_MAIN(TestOnBoardingComplexStep)
#include "tst_OnBoardingComplexStep.moc"
