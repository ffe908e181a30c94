#pragma once

#include "OnBoardingImportStep.h"
#include "OnBoardingSubStepDragImport.h"

#include <data/records/Document.h>
#include <importExport/ImportJob.h>

#include <QList>

class ImportExportDialogProvider;

// The import step's page for one exported library file of another reference manager: the
// documents it holds go to the step's list. Only the first of several dropped files decides
// whether a drop is taken, and more than one file is refused. GUI thread; the dialog provider
// is not owned.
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
    // Taken when a reference-list format claims the first file by its name.
    bool canHandleDrop(QDropEvent *event) const override;
    void importCompleted(const QList<Document::Pointer> &documents);
    // Whatever went wrong, the user is told the file could not be read.
    void importError(ImportJob::Error error);

private:
    void handleImportJob(ImportJob *job);

    ImportExportDialogProvider *m_dialogProvider;
    QString m_format;
};
