#include "FieldsForm.h"

#include "FieldsListModel.h"

#include <ui/details/ComboBoxNoWheel.h>
#include <ui/details/DocumentEditor.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// No type at all: the next updateType() always builds the combo box's type afresh.
constexpr auto NoType = static_cast<Document::Type>(-9999);

} // namespace

FieldsForm::FieldsForm(QWidget *parent)
    : QWidget(parent)
    , m_typeCombo(new ComboBoxNoWheel(this))
    , m_descriptionLabel(new QLabel(tr("Show fields:"), this))
    , m_listView(new QListView(this))
{
    setObjectName(u"FieldsForm"_s);
    setWindowTitle(tr("Add or Remove Fields"));
    resize(400, 392);
    auto *label = new QLabel(tr("Document type:"), this);
    label->setObjectName(u"label"_s);
    m_typeCombo->setObjectName(u"typeCombo"_s);
    m_descriptionLabel->setObjectName(u"descriptionLabel"_s);
    m_listView->setObjectName(u"listView"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(u"vboxLayout"_s);
    auto *row = new QHBoxLayout;
    row->setObjectName(u"horizontalLayout"_s);
    row->addWidget(label);
    row->addWidget(m_typeCombo, 1);
    layout->addLayout(row);
    layout->addWidget(m_descriptionLabel);
    layout->addWidget(m_listView);

    replaceModel(new FieldsListModel(m_currentType, this));
    DocumentEditor::setupDocumentTypeComboBox(m_typeCombo);
    connect(m_typeCombo, &QComboBox::currentIndexChanged, this, &FieldsForm::updateType);
}

FieldsForm::~FieldsForm() = default;

void FieldsForm::setChanged(bool changed)
{
    m_unsavedChanges = changed;
    Q_EMIT formChanged();
}

void FieldsForm::setSelectedType(Document::Type type)
{
    DocumentEditor::selectTypeInComboBox(type, m_typeCombo);
}

void FieldsForm::replaceModel(FieldsListModel *model)
{
    FieldsListModel *previous = m_fieldsModel;
    m_fieldsModel = model;
    m_listView->setModel(model);
    connect(model, &FieldsListModel::dataChanged, this, &FieldsForm::fieldsChanged);
    delete previous;
}

void FieldsForm::loadSettings()
{
    // The type's list is read again from the settings by the update below.
    setChanged(false);
    m_currentType = NoType;
    updateType();
}

void FieldsForm::saveSettings()
{
    m_fieldsModel->save();
    setChanged(false);
    Q_EMIT fieldsSaved();
}

void FieldsForm::fieldsChanged()
{
    setChanged(true);
}

void FieldsForm::updateType()
{
    const QVariant data = m_typeCombo->currentData(Qt::UserRole);
    // No current item keeps the shown type.
    if (!data.isValid() && m_currentType != NoType)
        return;
    const auto type = data.isValid() ? data.value<Document::Type>() : Document::Generic;
    const Document::Type previous = m_currentType;
    m_currentType = type;
    if (type == previous)
        return;

    if (m_unsavedChanges) {
        QMessageBox box(QMessageBox::Question, QString(), tr("You have unsaved field changes."),
            QMessageBox::Save | QMessageBox::Discard);
        box.setObjectName(u"unsavedFieldChangesBox"_s);
        box.setInformativeText(tr("Do you want to save your changes to %1?")
                                   .arg(Document::typeStringFromType(previous)));
        box.setDefaultButton(QMessageBox::Save);
        if (box.exec() == QMessageBox::Save) {
            m_fieldsModel->save();
            setChanged(false);
            Q_EMIT fieldsSaved();
        }
    }

    replaceModel(new FieldsListModel(type, this));
    setChanged(false);
}
