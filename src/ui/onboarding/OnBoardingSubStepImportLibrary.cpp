/*
 * Imports a reference library from a single file, chosen in the dialog or dropped on the frame.
 * Both ways clear the error line, turn away more than one file and end in handleImportJob(), which
 * follows the job. Its outcome comes back by signal: documents go to the step and the wizard moves
 * to the next sub-step, while an error or an empty result only sets the error text and leaves the
 * page current, so the user can try again.
 */
#include "OnBoardingSubStepImportLibrary.h"

#include <importExport/ImportExportManager.h>
#include <importExport/ImportPlugin.h>
#include <shared/DebugLog.h>
#include <shared/MimeDataParser.h>
#include <ui/mainwindow/ImportExportDialogProvider.h>

#include <QDropEvent>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace {

// Gives the format name handed to the import dialog: Papers gives "ris", for example, and Any an
// empty string. Endnote leaves the switch and shares the final return with values outside the
// enum.
QString formatOf(OnBoardingImportStep::ExternalImportType type)
{
    switch (type) {
    case OnBoardingImportStep::Papers:
        return u"ris"_s;
    case OnBoardingImportStep::Zotero:
        return u"zotero"_s;
    case OnBoardingImportStep::Any:
        return QString();
    case OnBoardingImportStep::Endnote:
        break;
    }
    return u"endnote-xml"_s;
}

} // namespace

OnBoardingSubStepImportLibrary::OnBoardingSubStepImportLibrary(OnBoardingImportStep *step,
    SubStepId nextSubStep, const QString &instructionsResource, const QString &dropFrameResource,
    ImportExportDialogProvider *dialogProvider, OnBoardingImportStep::ExternalImportType type)
    : OnBoardingSubStepDragImport(step, nextSubStep, instructionsResource, dropFrameResource, false)
    , m_dialogProvider(dialogProvider)
    , m_format(formatOf(type))
{
    connect(this, &OnBoardingSubStepDragImport::browseButtonClicked, this,
        &OnBoardingSubStepImportLibrary::showImportFileDialog);
    connect(this, &OnBoardingSubStepDragImport::urlsDropped, this,
        &OnBoardingSubStepImportLibrary::importFromUrls);
}

OnBoardingSubStepImportLibrary::~OnBoardingSubStepImportLibrary() = default;

void OnBoardingSubStepImportLibrary::showImportFileDialog()
{
    LOG_ASSERT(m_dialogProvider, return );
    clearErrorText();
    // The jobs delete themselves (the provider's default): those the page does not follow too.
    const QList<ImportJob *> jobs = m_dialogProvider->showImportDialog(
        widget(), ImportExportDialogProvider::ReferenceListFormats, m_format);
    // With two jobs, neither is followed: this page shows no progress for them and passes none of
    // their documents to the step.
    if (jobs.size() > 1) {
        setErrorText(u":/uitext/onboarding/ImportError_TooMany.html"_s);
        return;
    }
    if (!jobs.isEmpty())
        handleImportJob(jobs.constFirst());
}

void OnBoardingSubStepImportLibrary::importFromUrls(const QList<QUrl> &urls)
{
    LOG_ASSERT(m_dialogProvider && m_dialogProvider->importExportManager(), return );
    clearErrorText();
    // Checked before an import is started, so a drop of two files creates no job at all.
    if (urls.size() > 1) {
        setErrorText(u":/uitext/onboarding/ImportError_TooManyDropped.html"_s);
        return;
    }
    if (urls.isEmpty())
        return;
    handleImportJob(
        m_dialogProvider->importExportManager()->importFromUrl(urls.constFirst(), true, nullptr));
}

// Narrows the base's check, which takes any URL, to those a reference-format plugin can import.
// Only the first URL is tested: two library files still light up the frame, and the drop then
// shows the error for too many.
bool OnBoardingSubStepImportLibrary::canHandleDrop(QDropEvent *event) const
{
    if (!event || !m_dialogProvider || !m_dialogProvider->importExportManager())
        return false;
    const QList<QUrl> urls = MimeDataParser(event->mimeData()).parseUrlList();
    if (urls.isEmpty())
        return false;
    return m_dialogProvider->importExportManager()->canImportFromUrlByPluginOfType(
        urls.constFirst(), ImportPlugin::ReferenceFormat);
}

void OnBoardingSubStepImportLibrary::handleImportJob(ImportJob *job)
{
    // Without a job the page stays as it is, with the error line already cleared.
    if (!job)
        return;
    trackImportJob(job);
    job->setReferrer(u"OnBoarding"_s);
    connect(
        job, &ImportJob::importCompleted, this, &OnBoardingSubStepImportLibrary::importCompleted);
    connect(job, &ImportJob::importError, this, &OnBoardingSubStepImportLibrary::importError);
    // Also when the page has gone before the job finished.
    connect(job, &WorkerJob::finished, job, &QObject::deleteLater);
}

void OnBoardingSubStepImportLibrary::importCompleted(const QList<Document::Pointer> &documents)
{
    // A job can complete without documents; moving on would then lead to a list with nothing new
    // in it.
    if (documents.isEmpty()) {
        setErrorText(u":/uitext/onboarding/ImportError_Invalid.html"_s);
        return;
    }
    // Handed over before the switch, so that the step already has the documents when the next page
    // becomes current.
    if (OnBoardingImportStep *importStep = step())
        importStep->setDocuments(this, documents);
    switchToNextSubstep();
}

void OnBoardingSubStepImportLibrary::importError(ImportJob::Error error)
{
    // The code goes to the log only; the user sees the same text as for a file without documents.
    LOG_STANDARD << "library file not imported, error" << int(error);
    setErrorText(u":/uitext/onboarding/ImportError_Invalid.html"_s);
}
