#include "FolderMonitorForm.h"

FolderMonitorForm::FolderMonitorForm(FolderManagerImport *importer, QWidget *parent)
    : QWidget(parent)
    , m_importer(importer)
{
}

FolderMonitorForm::~FolderMonitorForm() = default;

void FolderMonitorForm::initialise()
{
    m_initialised = true;
    loadSettings();
}

void FolderMonitorForm::loadSettings()
{
    if (!m_initialised)
        return;
    m_changed = false;
}

void FolderMonitorForm::saveSettings()
{
    m_changed = false;
    Q_EMIT formChanged();
}
