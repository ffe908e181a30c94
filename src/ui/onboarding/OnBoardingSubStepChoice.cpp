/*
 * Builds the question page from its form and turns the two answers into jumps: each slot stores
 * its target as the next sub-step, then emits the switch. With 2 as accepted and 5 as rejected
 * sub-step, "No thanks" ends in switchToSubStep(5).
 */
#include "OnBoardingSubStepChoice.h"

#include "OnBoardingResources.h"
#include "Ui_ImportLibraryChoiceWidget.h"

#include <shared/widgets/UiUtilities.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

using namespace Qt::StringLiterals;

OnBoardingSubStepChoice::OnBoardingSubStepChoice(
    SubStepId acceptedSubStep, SubStepId rejectedSubStep, const QString &questionResource)
    : m_ui(std::make_unique<Ui_ImportLibraryChoiceWidget>())
    , m_acceptedSubStep(acceptedSubStep)
    , m_rejectedSubStep(rejectedSubStep)
{
    initOnBoardingResources();
    // No parent: the page joins the step's stack when the sub-step is added.
    auto *page = new QWidget;
    m_page = page;
    m_ui->setupUi(page);
    setWidget(page);
    m_ui->buttonBox->button(QDialogButtonBox::No)->setText(tr("No thanks"));
    m_ui->textLabel->setText(UiUtilities::getLabelHtmlFromResource(
        questionResource, u":/uitext/onboarding/base.css"_s, true));
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &OnBoardingSubStepChoice::accepted);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &OnBoardingSubStepChoice::rejected);
}

OnBoardingSubStepChoice::~OnBoardingSubStepChoice()
{
    // A page with a parent is deleted by that parent; deleting it only when it has none avoids
    // taking it from a living stack.
    if (m_page && !m_page->parent())
        delete m_page.data();
}

void OnBoardingSubStepChoice::accepted()
{
    // Stored first, because switchToNextSubstep() emits the id it finds at that moment.
    setNextSubStep(m_acceptedSubStep);
    switchToNextSubstep();
}

void OnBoardingSubStepChoice::rejected()
{
    setNextSubStep(m_rejectedSubStep);
    switchToNextSubstep();
}
