#include "OnBoardingSubStepDragImport.h"

#include <QWidget>

// Placeholder until the import step's pages land.

OnBoardingSubStepDragImport::OnBoardingSubStepDragImport(OnBoardingImportStep *step,
    SubStepId nextSubStep, const QString &, const QString &, bool)
    : m_step(step)
{
    setNextSubStep(nextSubStep);
    setWidget(new QWidget);
}

OnBoardingSubStepDragImport::~OnBoardingSubStepDragImport() = default;

static QString placeholderErrorText;

void OnBoardingSubStepDragImport::setErrorText(const QString &resource)
{
    placeholderErrorText = resource;
}

QString OnBoardingSubStepDragImport::errorText() const
{
    return placeholderErrorText;
}

void OnBoardingSubStepDragImport::trackImportJob(WorkerJob *) { }

void OnBoardingSubStepDragImport::makeDragFrameLookAccepting(bool) { }

bool OnBoardingSubStepDragImport::eventFilter(QObject *watched, QEvent *event)
{
    return OnBoardingSubStep::eventFilter(watched, event);
}

void OnBoardingSubStepDragImport::activated() { }

void OnBoardingSubStepDragImport::clearErrorText()
{
    placeholderErrorText.clear();
}

bool OnBoardingSubStepDragImport::canHandleDrop(QDropEvent *) const
{
    return false;
}

bool OnBoardingSubStepDragImport::handleDrop(QDropEvent *)
{
    return false;
}
