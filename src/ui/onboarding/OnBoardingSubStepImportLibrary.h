#pragma once

#include "OnBoardingImportStep.h"
#include "OnBoardingSubStepDragImport.h"

class ImportExportDialogProvider;

// The import step's page for one exported library file of another reference manager.
class OnBoardingSubStepImportLibrary : public OnBoardingSubStepDragImport
{
    Q_OBJECT
public:
    OnBoardingSubStepImportLibrary(OnBoardingImportStep *step, SubStepId nextSubStep,
        const QString &instructionsResource, const QString &dropFrameResource,
        ImportExportDialogProvider *dialogProvider, OnBoardingImportStep::ExternalImportType type);
    ~OnBoardingSubStepImportLibrary() override;

    // The import format whose filter the file dialog preselects.
    QString format() const { return m_format; }

public Q_SLOTS:
    void showImportFileDialog();
    void importFromUrls(const QList<QUrl> &urls);
    bool canHandleDrop(QDropEvent *event) const override;

private:
    ImportExportDialogProvider *m_dialogProvider;
    QString m_format;
};
