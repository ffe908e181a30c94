/*
 * Builds the BibTeX page of the preferences and moves its values between the widgets and the
 * global settings. The constructor creates and connects the widgets, then fills them through
 * loadSettings(); every edit after that ends in setModified(), which sets a flag and emits
 * formChanged(). Nothing is stored before saveSettings(), which checks the sync folder, writes the
 * values and passes changes on to the event log, the document types' fields and the sync service.
 */
#include "BibtexPreferences.h"

#include <data/records/FieldDescriptor.h>
#include <data/store/EventUtils.h>
#include <data/store/ServiceScheduler.h>
#include <importExport/BibtexSyncService.h>
#include <localData/EventLog.h>
#include <quillery/FileSystemUtils.h>
#include <shared/GlobalSettings.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The group belongs to its parent but is in no layout yet; the caller adds it to one.
QGroupBox *flatGroup(const QString &name, const QString &title, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(name);
    group->setFlat(true);
    return group;
}

} // namespace

// The scheduler and the event log may be null: saveSettings() tests both, and then stores the
// values without telling them.
BibtexPreferences::BibtexPreferences(
    ServiceScheduler *scheduler, EventLog *eventLog, QWidget *parent)
    : QWidget(parent)
    , m_syncModeGroup(new QButtonGroup(this))
    , m_scheduler(scheduler)
    , m_eventLog(eventLog)
{
    setObjectName(u"BibtexPreferences"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(u"verticalLayout_3"_s);

    QGroupBox *exportOptions = flatGroup(u"exportOptions"_s, tr("BibTeX Export Preferences"), this);
    auto *exportLayout = new QVBoxLayout(exportOptions);
    exportLayout->setObjectName(u"verticalLayout_2"_s);
    // In the text of a button && shows as one ampersand; a single & would mark a shortcut key.
    m_escapeSpecialChars
        = new QCheckBox(tr("Escape LaTeX special characters (#{}%&& etc.}"), exportOptions);
    m_escapeSpecialChars->setObjectName(u"escapeSpecialCharsBox"_s);
    m_usePublicationAbbreviations = new QCheckBox(tr("Use Journal Abbreviations"), exportOptions);
    m_usePublicationAbbreviations->setObjectName(u"usePublicationAbbreviationsBox"_s);
    exportLayout->addWidget(m_escapeSpecialChars);
    exportLayout->addWidget(m_usePublicationAbbreviations);
    layout->addWidget(exportOptions);

    QGroupBox *syncOptions = flatGroup(u"syncingOptions"_s, tr("BibTeX Syncing"), this);
    auto *syncLayout = new QVBoxLayout(syncOptions);
    syncLayout->setObjectName(u"verticalLayout"_s);
    auto *description = new QLabel(tr("BibTeX syncing keeps one or several BibTeX files up to "
                                      "date with the documents in your library. Documents in "
                                      "the 'Needs Review' collection will not be exported."),
        syncOptions);
    description->setObjectName(u"syncDescriptionLabel"_s);
    description->setWordWrap(true);
    syncLayout->addWidget(description);
    m_enableSync = new QCheckBox(tr("Enable BibTeX syncing"), syncOptions);
    m_enableSync->setObjectName(u"enableBibtexSyncingBox"_s);
    syncLayout->addWidget(m_enableSync);
    m_singleFile = new QRadioButton(tr("Create one BibTeX file for my whole library"), syncOptions);
    m_singleFile->setObjectName(u"singleFileOption"_s);
    m_filePerFolder = new QRadioButton(tr("Create one BibTeX file per collection"), syncOptions);
    m_filePerFolder->setObjectName(u"filePerFolderOption"_s);
    m_filePerDocument = new QRadioButton(tr("Create one BibTeX file per document"), syncOptions);
    m_filePerDocument->setObjectName(u"filePerDocumentOption"_s);
    syncLayout->addWidget(m_singleFile);
    syncLayout->addWidget(m_filePerFolder);
    syncLayout->addWidget(m_filePerDocument);
    auto *pathRow = new QHBoxLayout;
    pathRow->setObjectName(u"horizontalLayout"_s);
    m_pathLabel = new QLabel(tr("Path:"), syncOptions);
    m_pathLabel->setObjectName(u"pathLabel"_s);
    m_pathEdit = new QLineEdit(syncOptions);
    m_pathEdit->setObjectName(u"pathEdit"_s);
    m_pathBrowseButton = new QPushButton(tr("Browse..."), syncOptions);
    m_pathBrowseButton->setObjectName(u"pathBrowseButton"_s);
    pathRow->addWidget(m_pathLabel);
    pathRow->addWidget(m_pathEdit);
    pathRow->addWidget(m_pathBrowseButton);
    syncLayout->addLayout(pathRow);
    layout->addWidget(syncOptions);

    QGroupBox *keyOptions = flatGroup(u"keyOptions"_s, tr("Citation Keys"), this);
    auto *keyLayout = new QVBoxLayout(keyOptions);
    keyLayout->setObjectName(u"verticalLayout_4"_s);
    auto *keyLabel = new QLabel(tr("Citation keys for documents are automatically generated in "
                                   "the format [AuthorYear]. To edit citation keys manually, "
                                   "enable the 'Citation Key' field on the Document Details tab"),
        keyOptions);
    keyLabel->setObjectName(u"manualKeyLabel"_s);
    keyLabel->setWordWrap(true);
    keyLayout->addWidget(keyLabel);
    layout->addWidget(keyOptions);
    layout->addStretch(1);

    m_syncModeGroup->setExclusive(true);
    m_syncModeGroup->addButton(m_singleFile);
    m_syncModeGroup->addButton(m_filePerFolder);
    m_syncModeGroup->addButton(m_filePerDocument);

    connect(m_escapeSpecialChars, &QCheckBox::toggled, this, &BibtexPreferences::setModified);
    connect(
        m_usePublicationAbbreviations, &QCheckBox::toggled, this, &BibtexPreferences::setModified);
    connect(m_enableSync, &QCheckBox::toggled, this, &BibtexPreferences::enabledChanged);
    // buttonClicked() comes from the user's clicks and not from setChecked(), so loading the mode
    // is no edit. The check boxes and the path do signal when they are filled in, and
    // loadSettings() makes up for that at its end.
    connect(
        m_syncModeGroup, &QButtonGroup::buttonClicked, this, &BibtexPreferences::syncModeChanged);
    connect(m_pathEdit, &QLineEdit::textChanged, this, &BibtexPreferences::syncPathChanged);
    connect(m_pathBrowseButton, &QPushButton::clicked, this, &BibtexPreferences::selectSyncFolder);

    // Comes last because it needs all the widgets. The formChanged() signals it causes here reach
    // no one, since nobody can be connected before the constructor has returned.
    loadSettings();
}

BibtexPreferences::~BibtexPreferences() = default;

// Can be called again to drop unsaved edits. Fields whose value changes on the way still emit
// formChanged(); only the flag is taken back.
void BibtexPreferences::loadSettings()
{
    Settings *settings = Settings::global();
    m_escapeSpecialChars->setChecked(settings->value(Settings::Bibtex_EscapeSpecialChars).toBool());
    m_usePublicationAbbreviations->setChecked(
        settings->value(Settings::Bibtex_UsePublicationAbbreviations).toBool());
    m_enableSync->setChecked(settings->value(Settings::BibtexSync_Enabled).toBool());
    // Needed besides the connection, because setChecked() signals only a change. When syncing is
    // stored as off, the new box is already unchecked, nothing is emitted, and the mode and path
    // fields would stay enabled.
    setSyncOptionsEnabled(m_enableSync->isChecked());
    const QString mode = settings->value(Settings::BibtexSync_SyncMode).toString();
    // An unknown or empty mode checks none of the three and leaves an earlier choice as it was.
    if (mode == "SingleFile"_L1)
        m_singleFile->setChecked(true);
    else if (mode == "FilePerFolder"_L1)
        m_filePerFolder->setChecked(true);
    else if (mode == "FilePerDocument"_L1)
        m_filePerDocument->setChecked(true);
    // saveSettings() stores the path as it is shown here, so on Windows with backslashes.
    m_pathEdit->setText(
        QDir::toNativeSeparators(settings->value(Settings::BibtexSync_Path).toString()));
    // Filling the fields is no edit.
    m_modified = false;
}

// Saves everything or nothing: with an unusable folder it returns before the first value is
// written, so the export options are not stored either and m_modified keeps its value. While
// syncing is off the path is not checked and is stored even when empty.
void BibtexPreferences::saveSettings()
{
    // The sync service writes nothing without a folder it can write in, and tells no one.
    if (m_enableSync->isChecked()) {
        // Checks the folder as the sync service works it out from the text, not the text itself,
        // so that the page and the service mean the same place.
        const QString folder = BibtexSyncService::syncFolder(m_pathEdit->text());
        QString problem;
        if (folder.isEmpty())
            problem = tr("Please choose a folder for your BibTeX files.");
        else if (!FileSystemUtils::canCreateFilesIn(folder))
            problem = tr("Quillery cannot create files in the folder '%1'. Please choose another "
                         "folder for your BibTeX files.")
                          .arg(QDir::toNativeSeparators(folder));
        if (!problem.isEmpty()) {
            // A function set through setWarning() takes the place of the message box, which would
            // block until someone closes it.
            if (m_warning)
                m_warning(problem);
            else
                QMessageBox::warning(window(), tr("BibTeX Syncing"), problem);
            return;
        }
    }
    Settings *settings = Settings::global();
    // The old values have to be read before the new ones are written. The event log and the
    // citation-key field react only to a difference between the two.
    const bool usedAbbreviations
        = settings->value(Settings::Bibtex_UsePublicationAbbreviations).toBool();
    const bool wasEnabled = settings->value(Settings::BibtexSync_Enabled).toBool();
    settings->setValue(Settings::Bibtex_EscapeSpecialChars, m_escapeSpecialChars->isChecked());
    settings->setValue(
        Settings::Bibtex_UsePublicationAbbreviations, m_usePublicationAbbreviations->isChecked());
    settings->setValue(Settings::BibtexSync_Enabled, m_enableSync->isChecked());
    settings->setValue(Settings::BibtexSync_Path, m_pathEdit->text());
    if (m_usePublicationAbbreviations->isChecked() != usedAbbreviations && m_eventLog)
        EventUtils::recordSettingChanged(
            m_eventLog.data(), Settings::Bibtex_UsePublicationAbbreviations);

    // Stays empty when no option is checked, and loadSettings() then checks none.
    QString mode;
    if (m_singleFile->isChecked())
        mode = u"SingleFile"_s;
    else if (m_filePerFolder->isChecked())
        mode = u"FilePerFolder"_s;
    else if (m_filePerDocument->isChecked())
        mode = u"FilePerDocument"_s;
    settings->setValue(Settings::BibtexSync_SyncMode, mode);

    // The citation-key field follows the sync switch only when the switch is saved, so that a
    // cancelled edit leaves the document types' fields as they were.
    if (m_enableSync->isChecked() != wasEnabled) {
        setCitationKeyFieldVisible(m_enableSync->isChecked());
        // Emitted after the fields have been changed, so a receiver that reads them gets the new
        // ones.
        Q_EMIT extraFieldsChanged();
    }

    // The flag stands for any edit on the page, so a change to an export option alone notifies the
    // sync service too. The search ends at the first BibtexSyncService.
    if (m_modified && m_scheduler) {
        const QList<DataStoreService *> services = m_scheduler->services();
        for (DataStoreService *service : services) {
            if (qobject_cast<BibtexSyncService *>(service)) {
                m_scheduler->notifySettingsChanged(service);
                break;
            }
        }
    }
    // Saving again without a new edit then does not notify the service.
    m_modified = false;
}

// An empty function brings the message box back.
void BibtexPreferences::setWarning(std::function<void(const QString &text)> warning)
{
    m_warning = std::move(warning);
}

// Writes a new field list for every document type, with the citation key in front when it is
// visible and the other fields in their old order. A list of A, key, B becomes key, A, B when
// shown and A, B when hidden.
void BibtexPreferences::setCitationKeyFieldVisible(bool visible)
{
    const QList<Document::Type> types = Document::typeIds();
    for (Document::Type type : types) {
        QList<Document::Field> fields;
        if (visible)
            fields.append(Document::CitationKeyField);
        const QList<FieldDescriptor> extra = FieldDescriptor::userFieldsForType(type);
        for (const FieldDescriptor &descriptor : extra) {
            // The key is skipped here in both cases: when shown it is already at the front and
            // would be listed twice, and when hidden this is what removes it.
            if (descriptor.field() != Document::CitationKeyField)
                fields.append(descriptor.field());
        }
        FieldDescriptor::setUserFieldsForType(type, fields);
    }
}

// Runs for the user's clicks and also when loadSettings() changes the box.
void BibtexPreferences::enabledChanged(bool enabled)
{
    setSyncOptionsEnabled(enabled);
    setModified();
}

void BibtexPreferences::syncModeChanged()
{
    setModified();
}

void BibtexPreferences::syncPathChanged(const QString &path)
{
    Q_UNUSED(path)
    setModified();
}

// Emits formChanged() on every call, even if the flag is already set, so typing a path emits it
// for each character.
void BibtexPreferences::setModified()
{
    m_modified = true;
    Q_EMIT formChanged();
}

// The box that switches syncing on is left out, or it could not be used to turn syncing on again.
void BibtexPreferences::setSyncOptionsEnabled(bool enabled)
{
    // The casts give the list one element type; from pointers to different widget classes the
    // compiler could not deduce it.
    for (QWidget *option :
        { static_cast<QWidget *>(m_singleFile), static_cast<QWidget *>(m_filePerFolder),
            static_cast<QWidget *>(m_filePerDocument), static_cast<QWidget *>(m_pathLabel),
            static_cast<QWidget *>(m_pathEdit), static_cast<QWidget *>(m_pathBrowseButton) })
        option->setEnabled(enabled);
}

void BibtexPreferences::selectSyncFolder()
{
    const QString folder
        = QFileDialog::getExistingDirectory(this, tr("Select location to store BibTeX files"),
            m_pathEdit->text(), QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // An empty result means the dialog was cancelled, and the path stays as it is.
    if (folder.isEmpty())
        return;
    m_pathEdit->setText(QDir::toNativeSeparators(folder));
    // setText() signals only when the text differs, so this call marks the page as edited even if
    // the same folder was picked again.
    setModified();
}
