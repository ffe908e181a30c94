/*
 * Offers two ways to go ahead with a downloaded update and turns the button pressed into an
 * Answer. Both install buttons carry the accept role, so the dialog's own result can't tell them
 * apart; the clicked() handler compares button pointers instead and leaves the choice in m_answer,
 * which exec() returns once the modal loop ends.
 */
#include "InstallUpdatesDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

InstallUpdatesDialog::InstallUpdatesDialog(QWidget *parent)
    : QDialog(parent)
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Cancel, this))
{
    setObjectName(u"InstallUpdatesDialog"_s);
    setWindowTitle(tr("Update Downloaded"));
    setWindowModality(Qt::ApplicationModal);
    auto *label
        = new QLabel(tr("To install the downloaded update, Quillery Desktop needs to close. "
                        "Close and install now?"),
            this);
    label->setObjectName(u"label"_s);
    m_buttonBox->setObjectName(u"buttonBox"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(u"verticalLayout"_s);
    // Ties the dialog to the layout's size hint, so it follows the length of the translated text
    // and can't be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(label);
    layout->addWidget(m_buttonBox);
    m_installNow = m_buttonBox->addButton(tr("Install Now"), QDialogButtonBox::AcceptRole);
    m_installNow->setObjectName(u"installNowButton"_s);
    m_installLater = m_buttonBox->addButton(tr("Install Later"), QDialogButtonBox::AcceptRole);
    m_installLater->setObjectName(u"installLaterButton"_s);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(
        m_buttonBox, &QDialogButtonBox::clicked, this, &InstallUpdatesDialog::on_buttonBox_clicked);
}

int InstallUpdatesDialog::exec()
{
    // Reset for each run: Escape and the window's close button end the dialog without a clicked()
    // signal, so an answer from an earlier run would otherwise be returned again.
    m_answer = NoAnswer;
    QDialog::exec();
    return m_answer;
}

void InstallUpdatesDialog::on_buttonBox_clicked(QAbstractButton *button)
{
    if (button == m_installNow)
        m_answer = InstallNow;
    else if (button == m_installLater)
        m_answer = InstallLater;
    else
        m_answer = NoAnswer;
    accept();
}
