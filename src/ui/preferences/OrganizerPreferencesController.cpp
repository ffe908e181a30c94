/*
 * Keeps the group boxes and forms of the organizer page in step with an Organizer and tracks
 * whether anything waits to be saved. Edits arrive in settingChanged() or locationChanged(), which
 * raise flags and announce the change; saveSettings() acts on those flags and loadSettings()
 * clears them. A changed folder goes through checkLocation(), which may warn or ask, before the
 * first value is written. setOrganizer() has to come before loading or saving, since both return
 * at once without an organizer.
 */
#include "OrganizerPreferencesController.h"

#include "OrganizerFolderForm.h"
#include "OrganizerForm.h"
#include "OrganizerTidyDialog.h"

#include <organizer/Organizer.h>

#include <quillery/FileSystemUtils.h>

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QMessageBox>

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
    // The form type decides which pattern an editor reads, so both are set here, ahead of any
    // loadSettings().
    m_renameForm->setFormType(OrganizerForm::OrganizeFileFormat);
    m_folderSortForm->setFormType(OrganizerForm::OrganizeFolderFormat);

    connect(m_folderForm, &OrganizerFolderForm::formChanged, this,
        &OrganizerPreferencesController::locationChanged);
    connect(m_folderSortForm, &OrganizerForm::formChanged, this,
        &OrganizerPreferencesController::settingChanged);
    connect(m_renameForm, &OrganizerForm::formChanged, this,
        &OrganizerPreferencesController::settingChanged);
    connect(m_organise, &QGroupBox::toggled, this, &OrganizerPreferencesController::settingChanged);
    connect(m_organise, &QGroupBox::toggled, m_sortIntoFolders, &QWidget::setEnabled);
    connect(m_organise, &QGroupBox::toggled, m_rename, &QWidget::setEnabled);
    connect(m_sortIntoFolders, &QGroupBox::toggled, this,
        &OrganizerPreferencesController::settingChanged);
    connect(m_rename, &QGroupBox::toggled, this, &OrganizerPreferencesController::settingChanged);
    connect(m_folderForm, &OrganizerFolderForm::folderUpdated, m_folderSortForm,
        &OrganizerForm::updateExampleOrganizerLocation);
    connect(m_folderForm, &OrganizerFolderForm::tidyButtonClicked, this,
        &OrganizerPreferencesController::tidyUpOrganizerFolder);
}

OrganizerPreferencesController::~OrganizerPreferencesController() = default;

void OrganizerPreferencesController::setOrganizer(Organizer *organizer)
{
    m_organizer = organizer;
    m_renameForm->setOrganizer(organizer);
    m_folderSortForm->setOrganizer(organizer);
}

void OrganizerPreferencesController::setConfirmation(
    std::function<bool(const QString &text)> confirmation)
{
    m_confirmation = std::move(confirmation);
}

void OrganizerPreferencesController::loadSettings()
{
    if (!m_organizer)
        return;
    m_folderForm->loadSettings(m_organizer);
    m_renameForm->loadSettings();
    m_folderSortForm->loadSettings();
    const bool filing = m_organizer->copyToCollectionEnabled();
    m_organise->setChecked(filing);
    // QGroupBox emits toggled only when the tick changes. If the box already had the loaded value,
    // the connections from the constructor do not run, so both groups are enabled or disabled
    // explicitly.
    m_rename->setEnabled(filing);
    m_sortIntoFolders->setEnabled(filing);
    m_rename->setChecked(m_organizer->renameEnabled());
    m_sortIntoFolders->setChecked(m_organizer->subFoldersEnabled());
    // Filling the widgets can raise both flags through the connected signals, so they are cleared
    // last. No signal follows, and a listener has to ask isChanged() again after the load.
    m_changed = false;
    m_locationChanged = false;
}

void OrganizerPreferencesController::saveSettings()
{
    if (!m_changed || !m_organizer)
        return;
    // Runs before the first setter, so a refused folder leaves the organizer untouched and
    // m_changed set. A change to a pattern alone skips the check and does not question a folder
    // already in use.
    if (m_locationChanged && !checkLocation())
        return;
    m_organizer->setCopyToCollectionEnabled(m_organise->isChecked());
    m_folderForm->saveSettings(m_organizer);
    m_renameForm->saveSettings();
    m_folderSortForm->saveSettings();
    // The editors are disabled while filing is off, which must not switch their steps off: each
    // step is on as its own group box is ticked.
    m_organizer->setRenameEnabled(m_rename->isChecked());
    m_organizer->setSubFoldersEnabled(m_sortIntoFolders->isChecked());
    // Cleared before the signal, so that a slot asking isChanged() finds the page saved.
    m_changed = false;
    m_locationChanged = false;
    if (m_organise->isChecked())
        Q_EMIT savedSettings();
}

bool OrganizerPreferencesController::checkLocation()
{
    const QString path = m_folderForm->currentPath();
    // A folder no file can be put in would leave every file where it is, with no word of it.
    // An emptied field stands for the default folder, which the form then stores.
    const QString filed
        = path.isEmpty() ? QDir::cleanPath(Organizer::defaultOrganizerLocation()) : path;
    // An empty path does not exist for QFileInfo: the default folder is tested for writing in its
    // place, and the path is then accepted below without listing any entries. An existing plain
    // file skips the writing test and is accepted because QDir lists nothing for it.
    const QFileInfo info(path);
    if (m_organise->isChecked() && !(info.exists() && !info.isDir())
        && !FileSystemUtils::canCreateFilesIn(filed)) {
        warn(tr("Quillery cannot create files in the folder '%1'. Please choose another folder "
                "for your file organizer.")
                 .arg(filed));
        return false;
    }
    if (!info.exists())
        return true;
    // QDir::Hidden is left out, so on Unix a folder with just a dot file counts as empty, while a
    // single visible subfolder is enough to ask.
    const QStringList entries
        = QDir(path).entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (entries.isEmpty())
        return true;
    return confirm(tr("The folder '%1' already has files in it. Do you still want to use it as "
                      "your file organizer folder?")
                       .arg(path));
}

bool OrganizerPreferencesController::confirm(const QString &text)
{
    if (m_confirmation)
        return m_confirmation(text);
    return QMessageBox::question(m_folderForm->window(), tr("File Organizer"), text,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void OrganizerPreferencesController::warn(const QString &text)
{
    if (m_warning)
        m_warning(text);
    else
        QMessageBox::warning(m_folderForm->window(), tr("File Organizer"), text);
}

void OrganizerPreferencesController::setWarning(std::function<void(const QString &text)> warning)
{
    m_warning = std::move(warning);
}

void OrganizerPreferencesController::settingChanged()
{
    m_changed = true;
    Q_EMIT isModifiedChanged();
}

void OrganizerPreferencesController::locationChanged()
{
    // Arms the folder check of the next save as well, which settingChanged() does not.
    m_locationChanged = true;
    m_changed = true;
    Q_EMIT isModifiedChanged();
}

void OrganizerPreferencesController::tidyUpOrganizerFolder()
{
    if (!m_organizer)
        return;
    // Owned by the page's window; it outlives its closing while its jobs finish.
    auto *dialog = new OrganizerTidyDialog(m_organizer, m_folderForm->window());
    dialog->scan();
    dialog->exec();
}
