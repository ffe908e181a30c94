/*
 * Builds the confirmation form in code, loads its check box from the stored setting and writes the
 * setting back on the accept path alone. OK leads to accept(), which saves and then closes; Cancel
 * leads to reject(), which closes without saving. setMessage() replaces the sample question that
 * retranslateUi() puts into the label.
 */
#include "MergeFiltersDialog.h"

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void Ui_MergeFiltersDialog::setupUi(QDialog *dialog)
{
    // A name the caller has already given the dialog is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(u"MergeFiltersDialog"_s);
    dialog->resize(271, 101);
    dialog->setMinimumSize(250, 60);
    dialog->setMaximumSize(1000, 1000);
    dialog->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

    verticalLayout_2 = new QVBoxLayout(dialog);
    verticalLayout_2->setObjectName(u"verticalLayout_2"_s);
    verticalLayout_2->setSizeConstraint(QLayout::SetMinimumSize);
    verticalLayout_2->setContentsMargins(2, 1, 2, 1);
    verticalLayout = new QVBoxLayout(); // owned by verticalLayout_2 once added
    verticalLayout->setObjectName(u"verticalLayout"_s);
    verticalLayout->setContentsMargins(6, 6, 6, 6);
    verticalLayout->setSizeConstraint(QLayout::SetMinimumSize);

    message = new QLabel(dialog);
    message->setObjectName(u"message"_s);
    message->setWordWrap(true);
    message->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    verticalLayout->addWidget(message);
    verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    verticalLayout->addItem(verticalSpacer); // owned by the layout
    ask = new QCheckBox(dialog);
    ask->setObjectName(u"ask"_s);
    verticalLayout->addWidget(ask);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(u"buttonBox"_s);
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout->addWidget(buttonBox);
    verticalLayout_2->addLayout(verticalLayout);

    // Runs after the widgets are made, because it writes to the label and the check box without
    // testing the pointers.
    retranslateUi(dialog);
    // The pointers name QDialog's slots, but both are virtual, so the calls land in the
    // MergeFiltersDialog overrides and OK saves the check box.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

// A later call puts the sample question back over a text given to setMessage().
void Ui_MergeFiltersDialog::retranslateUi(QDialog *dialog)
{
    const auto text = [](const char *source) {
        return QCoreApplication::translate("MergeFiltersDialog", source);
    };
    dialog->setWindowTitle(text("Confirmation"));
    message->setText(text("Rename all instances of \"A\" to \"B\"?"));
    ask->setText(text("Do not ask again"));
}

MergeFiltersDialog::MergeFiltersDialog()
    : QDialog(nullptr)
    , m_ui(std::make_unique<Ui_MergeFiltersDialog>())
{
    // The form's pointers are null until this has run, so it comes before the check box is
    // touched.
    m_ui->setupUi(this);
    m_ui->ask->setChecked(
        Settings::global()->value(Settings::General_MergeWithoutWarning).toBool());
}

MergeFiltersDialog::~MergeFiltersDialog() = default;

void MergeFiltersDialog::setMessage(const QString &message)
{
    // Read as markup whatever it begins with: a value such as "<draft>" comes before the tags.
    m_ui->message->setTextFormat(Qt::RichText);
    // Literal < and & in a value have to arrive escaped, since the whole text is parsed as markup.
    m_ui->message->setText(message);
    m_ui->message->adjustSize();
}

void MergeFiltersDialog::saveSettings()
{
    // Both states are written: confirming with the box cleared turns the setting off again.
    Settings::global()->setValue(Settings::General_MergeWithoutWarning, m_ui->ask->isChecked());
}

void MergeFiltersDialog::accept()
{
    // Saved before the base class emits accepted(), so a slot on that signal already reads the new
    // value.
    saveSettings();
    QDialog::accept();
}

void MergeFiltersDialog::reject()
{
    QDialog::reject();
}
