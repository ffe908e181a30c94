/*
 * Holds what a wizard page does unless a subclass overrides it: Skip, Next and Back are let
 * through, there is no extra button, and becoming current or ceasing to be current has no effect.
 */
#include "OnBoardingStep.h"

#include "OnBoardingEventUtils.h"

#include <QWidget>

OnBoardingStep::OnBoardingStep(
    const QString &title, QWidget *widget, bool canSkip, QObject *parent)
    : QObject(parent)
    , m_title(title)
    , m_widget(widget)
    , m_canSkip(canSkip)
{
}

OnBoardingStep::~OnBoardingStep() = default;

void OnBoardingStep::recordError(const QString &errorType, const QString &errorMessage)
{
    // A step without a log drops the error silently.
    if (!m_eventLog)
        return;
    // metaObject() is virtual, so the entry carries the class name of the concrete step, not of
    // this base.
    OnBoardingEventUtils::recordError(
        m_eventLog, QString::fromLatin1(metaObject()->className()), errorType, errorMessage);
}

void OnBoardingStep::getNextButtonLabel(QString &label) const
{
    label.clear();
}

bool OnBoardingStep::usesExtraButton() const
{
    return false;
}

void OnBoardingStep::getExtraButtonLabel(QString &label) const
{
    label.clear();
}

void OnBoardingStep::setProfileUrl(const QString &) { }

bool OnBoardingStep::skipButtonClicked()
{
    return true;
}

bool OnBoardingStep::nextButtonClicked()
{
    return true;
}

bool OnBoardingStep::backButtonClicked()
{
    return true;
}

void OnBoardingStep::extraButtonClicked() { }

void OnBoardingStep::activated() { }

void OnBoardingStep::deactivated() { }
