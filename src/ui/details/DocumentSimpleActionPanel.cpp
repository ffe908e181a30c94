/*
 * Builds a small panel with a message and a button, and passes the button's click on as the
 * panel's own signal. The layout is made once in the constructor with placeholder texts, which the
 * owner replaces through setActionText and setButton.
 */
#include "DocumentSimpleActionPanel.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void Ui_DocumentSimpleActionPanel::setupUi(QWidget *panel)
{
    if (panel->objectName().isEmpty())
        panel->setObjectName(u"DocumentSimpleActionPanel"_s);
    panel->resize(187, 46);
    // The frame rule finds its target by object name, so it has to match the name given to
    // simpleActionFrame below; otherwise the white label text loses its grey background.
    panel->setStyleSheet(u"\nQWidget {\n\tfont-family: \"Lucida Grande\", \"Arial\", \"Ubuntu\";\n}\n\n"
                         "QFrame#simpleActionFrame {\n\tbackground-color: grey;\n}\n\n"
                         "QLabel {\n\tcolor: white;\n}\n"_s);
    verticalLayout_3 = new QVBoxLayout(panel);
    verticalLayout_3->setObjectName(u"verticalLayout_3"_s);
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    simpleActionFrame = new QFrame(panel);
    simpleActionFrame->setObjectName(u"simpleActionFrame"_s);
    simpleActionFrame->setFrameShape(QFrame::NoFrame);
    simpleActionFrame->setFrameShadow(QFrame::Plain);
    gridLayout_2 = new QGridLayout(simpleActionFrame);
    gridLayout_2->setObjectName(u"gridLayout_2"_s);
    // Only the left margin is fixed, at 12; the other three keep what the layout already had.
    const QMargins margins = gridLayout_2->contentsMargins();
    gridLayout_2->setContentsMargins(12, margins.top(), margins.right(), margins.bottom());
    actionLabel = new QLabel(simpleActionFrame);
    actionLabel->setObjectName(u"actionLabel"_s);
    actionLabel->setWordWrap(true);
    actionLabel->setIndent(-1);
    actionLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    gridLayout_2->addWidget(actionLabel, 0, 0);
    actionButton = new QPushButton(simpleActionFrame);
    actionButton->setObjectName(u"actionButton"_s);
    actionButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    gridLayout_2->addWidget(actionButton, 0, 1);
    // Spare width goes to the message column, so the button keeps to its preferred width at the
    // right.
    gridLayout_2->setColumnStretch(0, 1);
    verticalLayout_3->addWidget(simpleActionFrame);
    retranslateUi(panel);
}

// Sets the placeholders again, so a call after setActionText or setButton would overwrite the
// owner's texts.
void Ui_DocumentSimpleActionPanel::retranslateUi(QWidget *panel)
{
    panel->setWindowTitle(QCoreApplication::translate("DocumentSimpleActionPanel", "Form"));
    actionLabel->setText(
        QCoreApplication::translate("DocumentSimpleActionPanel", "Word word word word more words"));
    actionButton->setText(QCoreApplication::translate("DocumentSimpleActionPanel", "<action>"));
}

DocumentSimpleActionPanel::DocumentSimpleActionPanel(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    // Signal to signal: the checked argument of clicked is dropped, as triggered takes none.
    connect(ui.actionButton, &QPushButton::clicked, this, &DocumentSimpleActionPanel::triggered);
}

void DocumentSimpleActionPanel::setActionText(const QString &text)
{
    ui.actionLabel->setText(text);
}

// The text is stored even when the button is hidden.
void DocumentSimpleActionPanel::setButton(bool visible, const QString &text)
{
    ui.actionButton->setVisible(visible);
    ui.actionButton->setText(text);
}
