#pragma once

#include "OnBoardingSubStep.h"

#include <QPointer>

class SuggestedDocumentsImportWidget;

// The import step's last page: the documents extracted from what was imported, to choose from.
// There is no way back from it; the wizard's Next takes the chosen ones.
class OnBoardingSubStepDocs : public OnBoardingSubStep
{
    Q_OBJECT
public:
    OnBoardingSubStepDocs();
    ~OnBoardingSubStepDocs() override;

    // Null once the step's stack has deleted it.
    SuggestedDocumentsImportWidget *documentsWidget() const { return m_documentsWidget.data(); }

public Q_SLOTS:
    bool canContinue() const override;
    bool canGoBack() const override;

private:
    QPointer<SuggestedDocumentsImportWidget> m_documentsWidget;
};
