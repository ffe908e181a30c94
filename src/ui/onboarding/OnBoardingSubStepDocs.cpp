#include "OnBoardingSubStepDocs.h"

#include "OnBoardingResources.h"
#include "OnBoardingSubStepDragImport.h"
#include "SuggestedDocumentsImportWidget.h"

using namespace Qt::StringLiterals;

OnBoardingSubStepDocs::OnBoardingSubStepDocs()
{
    initOnBoardingResources();
    // No parent: the list joins the step's stack when the sub-step is added.
    auto *list = new SuggestedDocumentsImportWidget;
    m_documentsWidget = list;
    list->setTextFromResource(
        u":/uitext/onboarding/ImportDocumentList.html"_s, u":/uitext/onboarding/base.css"_s);
    setWidget(list);
}

OnBoardingSubStepDocs::~OnBoardingSubStepDocs()
{
    if (m_documentsWidget && !m_documentsWidget->parent())
        delete m_documentsWidget.data();
}

void OnBoardingSubStepDocs::addImportPage(OnBoardingSubStepDragImport *page)
{
    if (page && !m_importPages.contains(page))
        m_importPages.append(page);
}

bool OnBoardingSubStepDocs::importsRunning() const
{
    for (const QPointer<OnBoardingSubStepDragImport> &page : m_importPages) {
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
