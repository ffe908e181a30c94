#pragma once

#include "OnBoardingSubStep.h"

#include <QList>
#include <QPointer>

class JobTracker;
class OnBoardingSubStepDragImport;
class SuggestedDocumentsImportWidget;

// The import step's last page: the documents extracted from what was imported, to choose from.
// There is no way back from it; the wizard's Next takes the chosen ones, once the pages that
// fill the list have no imports running: what they import later would not be taken. Below the
// list the imports still running show their progress, and their cancel keeps what is listed.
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
    // The page's widget: the list above the progress of the imports. Null once the step's stack
    // has deleted it.
    QPointer<QWidget> m_page;
    QPointer<JobTracker> m_importProgress;
    QList<QPointer<OnBoardingSubStepDragImport>> m_importPages;
};
