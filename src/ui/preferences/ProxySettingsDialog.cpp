/*
 * Wraps one proxy settings form in a window with an OK button. The constructor fills the form from
 * the stored settings, the form's status signal switches OK on and off, and accepting writes the
 * values back if the form reports a change.
 */
#include "ProxySettingsDialog.h"

#include "ProxySettingsForm.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ProxySettingsDialog::ProxySettingsDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"ProxySettingsDialog"_s);
    setWindowTitle(tr("Proxy Settings"));
    auto *layout = new QVBoxLayout(this);
    m_form = new ProxySettingsForm(this);
    m_form->setObjectName(u"proxyForm"_s);
    layout->addWidget(m_form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
    buttons->setObjectName(u"buttonBox"_s);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ProxySettingsDialog::accept);
    // As in the preferences: a proxy without server or port is never stored.
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    connect(m_form, &ProxySettingsForm::updateSaveStatus, ok,
        [this, ok] { ok->setEnabled(!m_form->isInvalid()); });
    // Loading comes after the connection: loadSettings ends with updateSaveStatus, and that signal
    // gives OK its first state.
    m_form->loadSettings();
}

ProxySettingsDialog::~ProxySettingsDialog() = default;

void ProxySettingsDialog::setAccountEmail(const QString &email)
{
    m_form->setAccountEmail(email);
}

void ProxySettingsDialog::accept()
{
    if (m_form->isChanged())
        m_form->saveSettings();
    QDialog::accept();
}
