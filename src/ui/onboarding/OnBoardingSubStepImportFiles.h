#pragma once

#include "OnBoardingSubStepDragImport.h"

#include <data/records/Document.h>

class ImportExportDialogProvider;

// The import step's page for PDF files and folders: imports each file as a new document and
// looks its metadata up online.
class OnBoardingSubStepImportFiles : public OnBoardingSubStepDragImport
{
    Q_OBJECT
public:
    OnBoardingSubStepImportFiles(OnBoardingImportStep *step, SubStepId nextSubStep,
        const QString &instructionsResource, const QString &dropFrameResource,
        ImportExportDialogProvider *dialogProvider);
    ~OnBoardingSubStepImportFiles() override;

public Q_SLOTS:
    void showImportFileDialog();
    void importFromUrls(const QList<QUrl> &urls);

private:
    ImportExportDialogProvider *m_dialogProvider;
};
