#include "OrganizerFolderForm.h"

OrganizerFolderForm::OrganizerFolderForm(QWidget *parent)
    : QWidget(parent)
{
}

OrganizerFolderForm::~OrganizerFolderForm() = default;

QString OrganizerFolderForm::currentPath() const
{
    return {};
}

void OrganizerFolderForm::setChanged(bool changed)
{
    m_changed = changed;
}

void OrganizerFolderForm::loadSettings(Organizer *organizer)
{
    Q_UNUSED(organizer)
    m_changed = false;
}

void OrganizerFolderForm::saveSettings(Organizer *organizer)
{
    Q_UNUSED(organizer)
    m_changed = false;
}
