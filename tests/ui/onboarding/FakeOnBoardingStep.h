#pragma once

#include <ui/onboarding/OnBoardingStep.h>

#include <QLabel>
#include <QStringList>

// A wizard step that answers the dialog as a test sets it and counts what the dialog asked. Its
// page is a label with its name; the dialog takes the page over.
class FakeOnBoardingStep final : public OnBoardingStep
{
public:
    explicit FakeOnBoardingStep(const QString &name, bool canSkip = false)
        : OnBoardingStep(name, new QLabel(name), canSkip) // the page goes to the dialog's stack
    {
        setObjectName(name);
    }

    using OnBoardingStep::setCanSkip;

    void getNextButtonLabel(QString &label) const override { label = nextLabel; }
    bool usesExtraButton() const override { return !extraLabel.isEmpty(); }
    void getExtraButtonLabel(QString &label) const override { label = extraLabel; }

    bool nextButtonClicked() override
    {
        ++nextAsked;
        // A step may move the dialog on itself while it is asked.
        if (clickNextWhileAsked) {
            clickNextWhileAsked = false;
            Q_EMIT clickNext();
        }
        return answer;
    }
    bool skipButtonClicked() override
    {
        ++skipAsked;
        return answer;
    }
    bool backButtonClicked() override
    {
        ++backAsked;
        return answer;
    }
    void extraButtonClicked() override { ++extraPressed; }
    void activated() override
    {
        ++activations;
        if (trace)
            trace->append(QStringLiteral("activated ") + objectName());
    }
    void deactivated() override
    {
        ++deactivations;
        if (trace)
            trace->append(QStringLiteral("deactivated ") + objectName());
    }

    bool answer = true;
    bool clickNextWhileAsked = false;
    QString nextLabel;
    QString extraLabel; // empty: the step does not use the extra button
    int nextAsked = 0;
    int skipAsked = 0;
    int backAsked = 0;
    int extraPressed = 0;
    int activations = 0;
    int deactivations = 0;
    QStringList *trace = nullptr; // where activations and deactivations are written, in order
};
