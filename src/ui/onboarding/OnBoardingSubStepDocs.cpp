/*
 * Builds the page with the document list above a progress display, and holds Next back while
 * imports run. Import pages are registered through addImportPage(); from then on their jobs also
 * show up here. Whether imports run is not counted here but asked of the registered pages on each
 * call.
 */
#include "OnBoardingSubStepDocs.h"

#include "OnBoardingResources.h"
#include "OnBoardingSubStepDragImport.h"
#include "SuggestedDocumentsImportWidget.h"

#include <shared/widgets/JobTracker.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OnBoardingSubStepDocs::OnBoardingSubStepDocs()
{
    initOnBoardingResources();
    // No parent: the page joins the step's stack when the sub-step is added.
    auto *page = new QWidget;
    page->setObjectName(u"importDocumentsPage"_s);
    m_page = page;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *list = new SuggestedDocumentsImportWidget(page);
    m_documentsWidget = list;
    list->setTextFromResource(
        u":/uitext/onboarding/ImportDocumentList.html"_s, u":/uitext/onboarding/base.css"_s);
    layout->addWidget(list, 1);
    auto *progress = new JobTracker(page);
    progress->setObjectName(u"listImportProgress"_s);
    progress->setAutoHide(true);
    progress->setShowStatusLabel(false);
    progress->hide();
    m_importProgress = progress;
    layout->addWidget(progress);
    setWidget(page);
}

OnBoardingSubStepDocs::~OnBoardingSubStepDocs()
{
    if (m_page && !m_page->parent())
        delete m_page.data();
}

void OnBoardingSubStepDocs::addImportPage(OnBoardingSubStepDragImport *page)
{
    // A page registered twice would be connected twice, and each of its jobs would be added to the
    // progress display twice.
    if (!page || m_importPages.contains(page))
        return;
    m_importPages.append(page);
    // Jobs the page began to follow before this connection are not shown here, though
    // importsRunning() does count them.
    connect(page, &OnBoardingSubStepDragImport::importTracked, this, [this](WorkerJob *job) {
        if (m_importProgress)
            m_importProgress->addJob(job);
    });
}

bool OnBoardingSubStepDocs::importsRunning() const
{
    for (const QPointer<OnBoardingSubStepDragImport> &page : m_importPages) {
        // A page deleted in the meantime reads as null and counts as having no imports.
        if (page && page->hasRunningImports())
            return true;
    }
    return false;
}

bool OnBoardingSubStepDocs::canContinue() const
{
    return !importsRunning();
}

bool OnBoardingSubStepDocs::canGoBack() const
{
    return false;
}
