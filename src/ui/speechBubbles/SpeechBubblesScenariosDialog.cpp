#include "SpeechBubblesScenariosDialog.h"

#include "SpeechBubblesManager.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SpeechBubblesScenariosDialog::SpeechBubblesScenariosDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"SpeechBubblesScenariosDialog"_s);
    setWindowTitle(tr("Guided Tips"));
    auto *layout = new QVBoxLayout(this);
    m_summary = new QLabel(tr("No scenarios are loaded."), this);
    m_summary->setObjectName(u"scenariosSummary"_s);
    layout->addWidget(m_summary);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void SpeechBubblesScenariosDialog::setManager(SpeechBubblesManager *manager)
{
    m_manager = manager;
    const int count = manager ? manager->scenarioCount() : 0;
    m_summary->setText(
        count == 0 ? tr("No scenarios are loaded.") : tr("%n scenario(s) loaded.", nullptr, count));
}
