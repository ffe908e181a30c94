#include "OrganizerPreferencesController.h"

#include "OrganizerFolderForm.h"
#include "OrganizerForm.h"

#include <organizer/Organizer.h>

#include <QGroupBox>

OrganizerPreferencesController::OrganizerPreferencesController(QGroupBox *organise,
    QGroupBox *rename, QGroupBox *sortIntoFolders, OrganizerFolderForm *folderForm,
    OrganizerForm *renameForm, OrganizerForm *folderSortForm, QObject *parent)
    : QObject(parent)
    , m_organise(organise)
    , m_rename(rename)
    , m_sortIntoFolders(sortIntoFolders)
    , m_folderForm(folderForm)
    , m_renameForm(renameForm)
    , m_folderSortForm(folderSortForm)
{
    m_renameForm->setFormType(OrganizerForm::OrganizeFileFormat);
    m_folderSortForm->setFormType(OrganizerForm::OrganizeFolderFormat);
}

OrganizerPreferencesController::~OrganizerPreferencesController() = default;

void OrganizerPreferencesController::setOrganizer(Organizer *organizer)
{
    m_organizer = organizer;
    m_renameForm->setOrganizer(organizer);
    m_folderSortForm->setOrganizer(organizer);
}

void OrganizerPreferencesController::loadSettings()
{
    m_changed = false;
}

void OrganizerPreferencesController::saveSettings()
{
    m_changed = false;
}
