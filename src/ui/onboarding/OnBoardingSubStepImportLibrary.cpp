#include "OnBoardingSubStepImportLibrary.h"

// Placeholder until the import pages land.

OnBoardingSubStepImportLibrary::OnBoardingSubStepImportLibrary(OnBoardingImportStep *step,
    SubStepId nextSubStep, const QString &instructionsResource, const QString &dropFrameResource,
    ImportExportDialogProvider *dialogProvider, OnBoardingImportStep::ExternalImportType)
    : OnBoardingSubStepDragImport(step, nextSubStep, instructionsResource, dropFrameResource, false)
    , m_dialogProvider(dialogProvider)
{
}

OnBoardingSubStepImportLibrary::~OnBoardingSubStepImportLibrary() = default;

void OnBoardingSubStepImportLibrary::showImportFileDialog() { }

void OnBoardingSubStepImportLibrary::importFromUrls(const QList<QUrl> &) { }

bool OnBoardingSubStepImportLibrary::canHandleDrop(QDropEvent *) const
{
    return false;
}
