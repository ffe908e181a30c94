#include "FieldsForm.h"

FieldsForm::FieldsForm(QWidget *parent)
    : QWidget(parent)
{
}

FieldsForm::~FieldsForm() = default;

void FieldsForm::setSelectedType(Document::Type type)
{
    m_currentType = type;
}

void FieldsForm::loadSettings()
{
    m_unsavedChanges = false;
    Q_EMIT formChanged();
}

void FieldsForm::saveSettings()
{
    m_unsavedChanges = false;
    Q_EMIT formChanged();
}
