#include "OnBoardingSubStepImportFiles.h"

// Placeholder until the import pages land.

OnBoardingSubStepImportFiles::OnBoardingSubStepImportFiles(OnBoardingImportStep *step,
    SubStepId nextSubStep, const QString &instructionsResource, const QString &dropFrameResource,
    ImportExportDialogProvider *dialogProvider)
    : OnBoardingSubStepDragImport(step, nextSubStep, instructionsResource, dropFrameResource, true)
    , m_dialogProvider(dialogProvider)
{
}

OnBoardingSubStepImportFiles::~OnBoardingSubStepImportFiles() = default;

void OnBoardingSubStepImportFiles::showImportFileDialog() { }

void OnBoardingSubStepImportFiles::importFromUrls(const QList<QUrl> &) { }
