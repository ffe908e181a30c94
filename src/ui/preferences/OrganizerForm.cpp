#include "OrganizerForm.h"

OrganizerForm::OrganizerForm(QWidget *parent, const QList<Document::Pointer> &documents)
    : QWidget(parent)
    , m_documents(documents)
{
}

OrganizerForm::~OrganizerForm() = default;

void OrganizerForm::setOrganizer(Organizer *organizer)
{
    m_organizer = organizer;
}

void OrganizerForm::setFormType(FormType type)
{
    m_formType = type;
}

void OrganizerForm::setDocuments(const QList<Document::Pointer> &documents)
{
    m_documents = documents;
    updateExample();
}

QString OrganizerForm::scheme() const
{
    return {};
}

QString OrganizerForm::schemeExample() const
{
    return {};
}

void OrganizerForm::loadSettings()
{
    m_changed = false;
}

void OrganizerForm::saveSettings()
{
    m_changed = false;
    Q_EMIT formChanged();
}

void OrganizerForm::updateExample()
{
}

void OrganizerForm::renameFiles()
{
}
