/*
 * Builds the dialog around one OrganizerForm and leaves the rest to signals: the form's
 * schemeIsValid drives the OK button, and accepting the dialog starts the form's renameFiles(),
 * while Cancel starts nothing. The form gets its organiser, documents, type and settings before
 * its example is updated.
 */
#include "RenameDialog.h"

#include "OrganizerForm.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

RenameDialog::RenameDialog(
    Organizer *organizer, const QList<Document::Pointer> &documents, QWidget *parent)
    : QDialog(parent)
    , m_renameForm(new OrganizerForm(this, documents)) // owned by this
    , m_buttonBox(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) // owned by this
{
    setObjectName(u"RenameDialogClass"_s);
    resize(458, 201);
    setWindowTitle(tr("Rename Document Files"));
    auto *layout = new QVBoxLayout(this); // owned by this
    layout->setObjectName(u"verticalLayout"_s);
    m_renameForm->setObjectName(u"renameForm"_s);
    m_buttonBox->setObjectName(u"buttonBox"_s);
    layout->addWidget(m_renameForm);
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_renameForm->setOrganizer(organizer);
    m_renameForm->setDocuments(documents);
    m_renameForm->setFormType(OrganizerForm::RenameFileFormat);
    m_renameForm->loadSettings();

    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint);
    QPushButton *ok = m_buttonBox->button(QDialogButtonBox::Ok);
    // Disabled first and connected before updateExample(), so that a schemeIsValid emitted there
    // already reaches the button.
    ok->setEnabled(false);
    connect(m_renameForm, &OrganizerForm::schemeIsValid, ok, &QWidget::setEnabled);
    connect(this, &QDialog::accepted, m_renameForm, &OrganizerForm::renameFiles);
    m_renameForm->updateExample();
    // Replaces the size set above by one that fits the filled form.
    adjustSize();
}

RenameDialog::~RenameDialog() = default;
