#include "OnBoardingImportStep.h"

// Placeholder until the import step lands.

OnBoardingImportStep::OnBoardingImportStep(ImportExportDialogProvider *dialogProvider,
    QList<Document::Pointer> &documentsToImport, ReferenceManagerDetector *)
    : OnBoardingComplexStep(tr("Import your existing library"))
    , m_documentsToImport(documentsToImport)
    , m_dialogProvider(dialogProvider)
{
}

OnBoardingImportStep::~OnBoardingImportStep() = default;

OnBoardingSubStep *OnBoardingImportStep::createLibraryImportSubStep(ExternalImportType)
{
    return nullptr;
}

void OnBoardingImportStep::setDocuments(const QList<Document::Pointer> &documents)
{
    m_documents = documents;
}

SuggestedDocumentsImportWidget *OnBoardingImportStep::getDocumentsWidget() const
{
    return nullptr;
}

bool OnBoardingImportStep::nextButtonClicked()
{
    return true;
}

SubStepId OnBoardingImportStep::addLibraryImportSteps(QVector<ReferenceManagerDetector::AppInfo>)
{
    return NoSubStep;
}

OnBoardingImportStep::ExternalImportType importTypeFromAppName(const QString &)
{
    return OnBoardingImportStep::Any;
}
