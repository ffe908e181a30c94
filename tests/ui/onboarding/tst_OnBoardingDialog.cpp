/*
 * Drives an OnBoardingDialog with fake steps and checks what its form shows and which step is
 * current. Each test builds its steps with makeSteps(), hands them to a dialog, and then acts as
 * the user would through the form's buttons or as a step would by emitting that step's signals.
 * The outcome is read from the widgets in dialog.ui() and from the counters and flags of the
 * fakes. The dialog takes the steps over as their parent, so a test's raw step pointers are good
 * only while its dialog lives.
 */
#include "FakeOnBoardingStep.h"

#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>
#include <ui/onboarding/OnBoardingDialog.h>
#include <ui/onboarding/PaddedLabel.h>

#include <QCoreApplication>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Steps named "A", "B", ... ; a '0' in `counted` leaves that step out of the step count.
QList<FakeOnBoardingStep *> makeSteps(const QString &counted, bool canSkip = false)
{
    // The string sets both the number of steps and their kind: "011" gives A, left out of the
    // count, then B and C, which are counted. An empty string gives no steps.
    QList<FakeOnBoardingStep *> steps;
    for (int i = 0; i < counted.size(); ++i) {
        auto *step
            = new FakeOnBoardingStep(QString(QChar(u'A' + i)), canSkip); // owned by the dialog
        step->setIncludeInStepCount(counted.at(i) == u'1');
        steps.append(step);
    }
    return steps;
}

QList<OnBoardingStep *> asSteps(const QList<FakeOnBoardingStep *> &steps)
{
    // A list of derived pointers does not convert to a list of base pointers, so the range
    // constructor converts them one by one. Both lists then hold the same objects in the same
    // order, and nothing is copied or handed over.
    return { steps.cbegin(), steps.cend() };
}

} // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data fills the
// table for the test of the same name, which then runs once per row.
class TestOnBoardingDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void progressAndNextLabel_data();
    void progressAndNextLabel();
    void stepsAppendedWhileShown();
    void lastStepAccepts_data();
    void lastStepAccepts();
    void refusingStepIsAskedAgain();
    void stepMovingOnWhileAskedMovesOneStep();
    void changingTheCurrentStep();
    void stepFlagsReachTheButtons();
    void throbberFollowsTheStep();
    void extraButtonReachesOnlyTheCurrentStep();
    void emptyDialogAcceptsAtOnce();
    void stepsGoWithTheDialog();
    void formAsLaidOut();
};

void TestOnBoardingDialog::progressAndNextLabel_data()
{
    QTest::addColumn<QString>("counted");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<QString>("next");

    // The last step reads "Finish" whether it is counted or not; with no counted step up to this
    // one the progress text stays empty.
    QTest::newRow("uncounted step alone") << u"0"_s << 0 << QString() << u"Finish"_s;
    QTest::newRow("uncounted first step") << u"011"_s << 0 << QString() << u"Next"_s;
    QTest::newRow("first counted step") << u"011"_s << 1 << u"Step 1 of 2"_s << u"Next"_s;
    QTest::newRow("last counted step") << u"011"_s << 2 << u"Step 2 of 2"_s << u"Finish"_s;
    // The position is the number of counted steps up to and including the current one. In "101"
    // step B at index 1 adds nothing, so A's 1 of 2 stays on display, and the button reads "Next"
    // because C still follows.
    QTest::newRow("uncounted step shows the one before")
        << u"101"_s << 1 << u"Step 1 of 2"_s << u"Next"_s;
    QTest::newRow("all counted") << u"111"_s << 1 << u"Step 2 of 3"_s << u"Next"_s;
}

void TestOnBoardingDialog::progressAndNextLabel()
{
    QFETCH(QString, counted);
    QFETCH(int, index);
    QFETCH(QString, progress);
    QFETCH(QString, next);

    OnBoardingDialog dialog(asSteps(makeSteps(counted)));
    // For rows with index 0 this asks for the step that is already current, which also returns
    // true, so the check holds for every row.
    QVERIFY(dialog.setCurrentStepIndex(index));
    QCOMPARE(dialog.ui()->progressLabel->text(), progress);
    QCOMPARE(dialog.ui()->nextButton->text(), next);
    const auto [position, total] = dialog.progressToDisplay();
    // Position 0 is the sign for "show no progress", so it has to go together with an empty label.
    // The total covers the whole dialog whichever step is shown: "101" at index 1 gives position 1
    // and total 2.
    QCOMPARE(position == 0, progress.isEmpty());
    QCOMPARE(total, int(counted.count(u'1')));
}

void TestOnBoardingDialog::stepsAppendedWhileShown()
{
    const QList<FakeOnBoardingStep *> first = makeSteps(u"0"_s);
    // Set before the dialog is built, because the constructor already activates the first step.
    first.at(0)->nextLabel = u"Sign In"_s;
    OnBoardingDialog dialog(asSteps(first));
    dialog.show();
    QCOMPARE(dialog.ui()->nextButton->text(), u"Sign In"_s);
    // isHidden() tells whether the button itself was hidden, whatever the state of the windows
    // around it, so it suits a check on what the dialog decided.
    QVERIFY(dialog.ui()->backButton->isHidden());

    const QList<FakeOnBoardingStep *> later = makeSteps(u"11"_s);
    // Appending must leave the shown step alone: still index 0, still activated just once. The
    // progress stays blank although two counted steps now follow, since the current step is not
    // counted.
    dialog.appendSteps(asSteps(later));
    QCOMPARE(dialog.stepsCount(), 3);
    QCOMPARE(dialog.currentStepIndex(), 0);
    QCOMPARE(first.at(0)->activations, 1);
    QCOMPARE(dialog.ui()->progressLabel->text(), QString());
    // Page i is step i; the form's own empty page stays behind them.
    QStackedWidget *stack = dialog.ui()->mainStackedWidget;
    QCOMPARE(stack->widget(0), first.at(0)->widget());
    QCOMPARE(stack->widget(1), later.at(0)->widget());
    QCOMPARE(stack->widget(2), later.at(1)->widget());
    QCOMPARE(stack->widget(3), dialog.ui()->mainStackedWidgetPage1);
    QCOMPARE(stack->currentIndex(), 0);

    // This moves to index 1, which reads "Step 1 of 2" because the step at index 0 is left out of
    // the count. The step has no label of its own set, so the button goes back to "Next".
    dialog.ui()->nextButton->click();
    QCOMPARE(stack->currentWidget(), later.at(0)->widget());
    QCOMPARE(dialog.ui()->titleLabel->text(), later.at(0)->title());
    QCOMPARE(dialog.ui()->progressLabel->text(), u"Step 1 of 2"_s);
    QCOMPARE(dialog.ui()->nextButton->text(), u"Next"_s);
    QVERIFY(!dialog.ui()->backButton->isHidden());

    dialog.ui()->nextButton->click();
    QCOMPARE(dialog.ui()->progressLabel->text(), u"Step 2 of 2"_s);
    QCOMPARE(dialog.ui()->nextButton->text(), u"Finish"_s);
    QVERIFY(dialog.isLastStep());
}

void TestOnBoardingDialog::lastStepAccepts_data()
{
    QTest::addColumn<int>("stepCount");
    QTest::addColumn<QString>("action");

    // With one step the same step is first and last, so accepting must not depend on having moved
    // before.
    QTest::newRow("Next on the sign-in step alone") << 1 << u"next"_s;
    QTest::newRow("Next") << 2 << u"next"_s;
    QTest::newRow("Skip") << 2 << u"skip"_s;
    QTest::newRow("step's clickNext") << 2 << u"clickNext"_s;
    QTest::newRow("step's clickNext while asked") << 2 << u"clickNextWhileAsked"_s;
}

void TestOnBoardingDialog::lastStepAccepts()
{
    QFETCH(int, stepCount);
    QFETCH(QString, action);

    // Every step may be skipped here, so that the Skip button is there in all rows and not just in
    // the one that clicks it.
    const QList<FakeOnBoardingStep *> steps = makeSteps(u"1"_s.repeated(stepCount), true);
    OnBoardingDialog dialog(asSteps(steps));
    dialog.show();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QVERIFY(dialog.setCurrentStepIndex(stepCount - 1));
    FakeOnBoardingStep *last = steps.last();
    QVERIFY(!dialog.ui()->skipButton->isHidden());

    if (action == u"next") {
        dialog.ui()->nextButton->click();
    } else if (action == u"skip") {
        dialog.ui()->skipButton->click();
        // Skip asks the step through a counter of its own, apart from the one for Next.
        QCOMPARE(last->skipAsked, 1);
    } else if (action == u"clickNext") {
        Q_EMIT last->clickNext();
    } else {
        // The step emits clickNext while the dialog is still asking it about the click on Next, so
        // two requests to finish overlap. The checks below then make sure that they end in one
        // accept and one deactivation.
        last->clickNextWhileAsked = true;
        dialog.ui()->nextButton->click();
    }

    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // Accepting does not move past the end: the last step stays the current one, although it has
    // been deactivated.
    QCOMPARE(dialog.currentStepIndex(), stepCount - 1);
    QCOMPARE(last->deactivations, 1);
}

void TestOnBoardingDialog::refusingStepIsAskedAgain()
{
    const QList<FakeOnBoardingStep *> steps = makeSteps(u"111"_s);
    OnBoardingDialog dialog(asSteps(steps));
    FakeOnBoardingStep *step = steps.at(0);
    // A step that answers false keeps the dialog where it is; the question still counts as asked.
    step->answer = false;

    dialog.ui()->nextButton->click();
    QCOMPARE(step->nextAsked, 1);
    QCOMPARE(dialog.currentStepIndex(), 0);

    step->answer = true;
    // The step's own clickNext takes the same path as the button: the step is asked a second time,
    // and now that it agrees the dialog moves from index 0 to 1.
    Q_EMIT step->clickNext();
    QCOMPARE(step->nextAsked, 2);
    QCOMPARE(dialog.currentStepIndex(), 1);
}

void TestOnBoardingDialog::stepMovingOnWhileAskedMovesOneStep()
{
    const QList<FakeOnBoardingStep *> steps = makeSteps(u"111"_s);
    OnBoardingDialog dialog(asSteps(steps));
    // The first step will emit clickNext from inside the dialog's question, so the click on the
    // button and the signal both ask to go on.
    steps.at(0)->clickNextWhileAsked = true;

    dialog.ui()->nextButton->click();
    // Both requests together make one move, to index 1 and not 2. The next step's nextAsked of 0
    // shows that the second request was not passed on to it.
    QCOMPARE(dialog.currentStepIndex(), 1);
    QCOMPARE(steps.at(1)->activations, 1);
    QCOMPARE(steps.at(1)->nextAsked, 0);
}

void TestOnBoardingDialog::changingTheCurrentStep()
{
    const QList<FakeOnBoardingStep *> steps = makeSteps(u"111"_s);
    // The steps keep a raw pointer to this list. It is declared before the dialog, so it is
    // destroyed after the dialog and the steps that write to it.
    QStringList trace;
    for (FakeOnBoardingStep *step : steps)
        step->trace = &trace;
    OnBoardingDialog dialog(asSteps(steps));
    // Connected after the dialog is built, so an announcement made during construction would not
    // be in the trace.
    connect(&dialog, &OnBoardingDialog::aboutToShowStep, this,
        [&trace](const QString &name) { trace.append(u"about to show "_s + name); });
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QCOMPARE(trace, QStringList({ u"activated A"_s }));
    trace.clear();

    // With three steps -1 and 4 are out of range and refused. Index 0 is the current step: the
    // call returns true but does nothing, so there is no second activation, no announcement and no
    // accept.
    QVERIFY(!dialog.setCurrentStepIndex(-1));
    QVERIFY(!dialog.setCurrentStepIndex(4));
    QVERIFY(dialog.setCurrentStepIndex(0));
    QCOMPARE(dialog.currentStepIndex(), 0);
    QCOMPARE(steps.at(0)->activations, 1);
    QVERIFY(trace.isEmpty());
    QCOMPARE(accepted.count(), 0);

    QVERIFY(dialog.setCurrentStepIndex(2));
    // The order matters to listeners: the old step is let go first, then the new one is announced
    // by name, and only then is it activated.
    QCOMPARE(trace, QStringList({ u"deactivated A"_s, u"about to show C"_s, u"activated C"_s }));

    // A step that is no longer current reaches the dialog no more.
    Q_EMIT steps.at(0)->clickNext();
    steps.at(0)->setCanGoBack(false);
    Q_EMIT steps.at(0)->updated();
    QCOMPARE(steps.at(0)->nextAsked, 0);
    QCOMPARE(dialog.currentStepIndex(), 2);
    // Had the dialog still listened to step A, A's refusal to go back would have switched this
    // button off for step C.
    QVERIFY(dialog.ui()->backButton->isEnabled());

    trace.clear();
    // Back moves one index down from where the dialog is, so from C it goes to B, although A was
    // shown before C. The order of the trace is the same as when going forward.
    dialog.ui()->backButton->click();
    QCOMPARE(dialog.currentStepIndex(), 1);
    QCOMPARE(steps.at(2)->backAsked, 1);
    QCOMPARE(trace, QStringList({ u"deactivated C"_s, u"about to show B"_s, u"activated B"_s }));

    // A refusal counts for Back as well as for Next, so the dialog stays on B.
    steps.at(1)->answer = false;
    dialog.ui()->backButton->click();
    QCOMPARE(dialog.currentStepIndex(), 1);
}

void TestOnBoardingDialog::stepFlagsReachTheButtons()
{
    const QList<FakeOnBoardingStep *> steps = makeSteps(u"011"_s);
    FakeOnBoardingStep *signIn = steps.at(0);
    // Set before the dialog is built, so Next has to be off from the start, without an updated
    // signal.
    signIn->setCanContinue(false);
    OnBoardingDialog dialog(asSteps(steps));
    dialog.show();
    QVERIFY(!dialog.ui()->nextButton->isEnabled());
    QVERIFY(dialog.ui()->skipButton->isHidden());

    // The flags alone change nothing until the step says it was updated.
    signIn->setCanContinue(true);
    signIn->setCanSkip(true);
    QVERIFY(!dialog.ui()->nextButton->isEnabled());
    Q_EMIT signIn->updated();
    QVERIFY(dialog.ui()->nextButton->isEnabled());
    QVERIFY(!dialog.ui()->skipButton->isHidden());

    // Skipping moves on like Next. The second step was made without permission to skip, so the
    // button disappears again on arrival.
    dialog.ui()->skipButton->click();
    QCOMPARE(dialog.currentStepIndex(), 1);
    QVERIFY(dialog.ui()->skipButton->isHidden());
    steps.at(1)->setCanGoBack(false);
    Q_EMIT steps.at(1)->updated();
    // A step that forbids going back has the button switched off, unlike the first step of a
    // dialog, where it is hidden.
    QVERIFY(!dialog.ui()->backButton->isEnabled());
}

void TestOnBoardingDialog::throbberFollowsTheStep()
{
    const QList<FakeOnBoardingStep *> steps = makeSteps(u"11"_s);
    OnBoardingDialog dialog(asSteps(steps));
    dialog.show();
    ThrobberWidget *throbber = dialog.ui()->buttonThrobber;
    QVERIFY(throbber->isHidden());

    Q_EMIT steps.at(0)->setWaiting(true);
    QVERIFY(!throbber->isHidden());
    // Hiding is not enough: the animation itself has to run only while the throbber is shown, so
    // both states are checked each time.
    QVERIFY(throbber->throbber()->isActive());
    Q_EMIT steps.at(0)->setWaiting(false);
    QVERIFY(throbber->isHidden());
    QVERIFY(!throbber->throbber()->isActive());

    // The step is left while it still waits and does not say that the wait is over. The dialog has
    // to stop the throbber itself when the step changes.
    Q_EMIT steps.at(0)->setWaiting(true);
    dialog.ui()->nextButton->click();
    QVERIFY(throbber->isHidden());
    QVERIFY(!throbber->throbber()->isActive());
}

void TestOnBoardingDialog::extraButtonReachesOnlyTheCurrentStep()
{
    const QList<FakeOnBoardingStep *> steps = makeSteps(u"111"_s);
    // A label is what makes the extra button appear. The third step gets none, which the end of
    // this test relies on.
    steps.at(0)->extraLabel = u"Browse..."_s;
    steps.at(1)->extraLabel = u"Search"_s;
    OnBoardingDialog dialog(asSteps(steps));
    dialog.show();
    QPushButton *extra = dialog.ui()->extraButton;
    QVERIFY(!extra->isHidden());
    QCOMPARE(extra->text(), u"Browse..."_s);
    // Having a label does not make the button usable; the step has to allow it and then emit
    // updated.
    QVERIFY(!extra->isEnabled());

    steps.at(0)->setCanPressExtraButton(true);
    Q_EMIT steps.at(0)->updated();
    extra->click();
    QCOMPARE(steps.at(0)->extraPressed, 1);

    dialog.ui()->nextButton->click();
    QCOMPARE(extra->text(), u"Search"_s);
    steps.at(1)->setCanPressExtraButton(true);
    Q_EMIT steps.at(1)->updated();
    extra->click();
    // The first step's count is still 1 after the press on the second step, so the button had let
    // go of the first step when it was left.
    QCOMPARE(steps.at(0)->extraPressed, 1);
    QCOMPARE(steps.at(1)->extraPressed, 1);

    dialog.ui()->nextButton->click();
    QVERIFY(extra->isHidden());
    // click() works on a hidden button too, so this shows that the press no longer reaches the
    // step that was left.
    extra->click();
    QCOMPARE(steps.at(1)->extraPressed, 1);
}

void TestOnBoardingDialog::emptyDialogAcceptsAtOnce()
{
    // With no steps there is nothing to show, so the result is already Accepted once the
    // constructor returns, before show() or exec().
    OnBoardingDialog dialog({});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.currentStep(), nullptr);
    QCOMPARE(dialog.ui()->progressLabel->text(), QString());

    const QList<FakeOnBoardingStep *> steps = makeSteps(u"1"_s);
    // An accepted empty dialog can still be given steps. The test then selects the first one
    // explicitly.
    dialog.appendSteps(asSteps(steps));
    QVERIFY(dialog.setCurrentStepIndex(0));
    QCOMPARE(dialog.currentStep(), steps.at(0));
    QCOMPARE(dialog.ui()->progressLabel->text(), u"Step 1 of 1"_s);
}

void TestOnBoardingDialog::stepsGoWithTheDialog()
{
    const QList<FakeOnBoardingStep *> steps = makeSteps(u"11"_s);
    // A QPointer turns null when its object is destroyed, so it can be read after the dialog is
    // gone, where a plain pointer could not.
    QPointer<OnBoardingStep> step = steps.at(1);
    QPointer<QWidget> page = steps.at(1)->widget();
    auto dialog = std::make_unique<OnBoardingDialog>(asSteps(steps));
    QCOMPARE(step->parent(), dialog.get());
    // Destroying the dialog in the middle of the test must take the step and its page along, even
    // a step that was never shown.
    dialog.reset();
    QVERIFY(step.isNull());
    QVERIFY(page.isNull());
}

void TestOnBoardingDialog::formAsLaidOut()
{
    const QList<FakeOnBoardingStep *> steps = makeSteps(u"011"_s, true);
    steps.at(1)->extraLabel = u"Browse..."_s;
    steps.at(1)->setTitle(u"Import your existing library"_s);
    OnBoardingDialog dialog(asSteps(steps));
    QCOMPARE(dialog.windowTitle(), u"Welcome to Quillery Desktop"_s);
    // Equal minimum and maximum sizes keep the window at one size, which the fixed pixel positions
    // further down depend on.
    QCOMPARE(dialog.minimumSize(), QSize(600, 504));
    QCOMPARE(dialog.maximumSize(), QSize(600, 504));
    // The widgets are looked up by object name and not through dialog.ui(), so renaming one in the
    // form fails here, with the missing name as the message.
    for (const char *name :
        { "background", "layoutWidget", "mainStackedWidget", "line", "titleLabel", "progressLabel",
            "skipButton", "extraButton", "buttonThrobber", "backButton", "nextButton" })
        QVERIFY2(dialog.findChild<QWidget *>(QString::fromLatin1(name)), name);
    QVERIFY(dialog.ui()->nextButton->isDefault());
    // In a QDialog an auto-default button becomes the default while it has focus. With that off
    // for Skip, the Enter key does not press it.
    QVERIFY(!dialog.ui()->skipButton->autoDefault());
    const auto *console = dialog.ui()->background->findChild<QShortcut *>();
    QVERIFY(console);
    QCOMPARE(console->key(), QKeySequence(u"Ctrl+Shift+D"_s));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.setCurrentStepIndex(1));
    dialog.setThrobberVisible(true);
    QCOMPARE(dialog.size(), QSize(600, 504));
    const QImage image = dialog.grab().toImage();
    // The picture is written next to the test program to be looked at; whether saving worked does
    // not affect the result.
    image.save(QCoreApplication::applicationDirPath() + u"/onboarding-dialog.png"_s);
    // The picture's side band, left of the steps' pages, and the white behind them.
    QCOMPARE_NE(image.pixelColor(50, 300), QColor(Qt::white));
    QCOMPARE(image.pixelColor(580, 300), QColor(Qt::white));
    // The button has to lie in the lowest 48 pixels of the 504 pixel high window, between 456 and
    // 504.
    const QRect buttons = dialog.ui()->nextButton->geometry();
    QVERIFY2(buttons.bottom() < 504 && buttons.top() > 456, "the buttons sit below the page");
}

QTEST_MAIN(TestOnBoardingDialog)
#include "tst_OnBoardingDialog.moc"
