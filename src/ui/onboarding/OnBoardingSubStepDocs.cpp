#include "OnBoardingSubStepDocs.h"

#include "OnBoardingResources.h"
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

bool OnBoardingSubStepDocs::canContinue() const
{
    return true;
}

bool OnBoardingSubStepDocs::canGoBack() const
{
    return false;
}
