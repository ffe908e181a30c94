#pragma once

#include "OnBoardingSubStep.h"

#include <QList>
#include <QPointer>

class OnBoardingSubStepDragImport;
class SuggestedDocumentsImportWidget;

// The import step's last page: the documents extracted from what was imported, to choose from.
// There is no way back from it; the wizard's Next takes the chosen ones, once the pages that
// fill the list have no imports running: what they import later would not be taken.
class OnBoardingSubStepDocs : public OnBoardingSubStep
{
    Q_OBJECT
public:
    OnBoardingSubStepDocs();
    ~OnBoardingSubStepDocs() override;

    // Null once the step's stack has deleted it.
    SuggestedDocumentsImportWidget *documentsWidget() const { return m_documentsWidget.data(); }
    // A page whose imports fill the list. Its updated() reaches the step, which asks this page
    // again whether the wizard may go on.
    void addImportPage(OnBoardingSubStepDragImport *page);
    bool importsRunning() const;

public Q_SLOTS:
    bool canContinue() const override;
    bool canGoBack() const override;

private:
    QPointer<SuggestedDocumentsImportWidget> m_documentsWidget;
    QList<QPointer<OnBoardingSubStepDragImport>> m_importPages;
};
