#include "PreferencesDialog.h"

#include "BibtexPreferences.h"
#include "FieldsForm.h"
#include "FolderMonitorForm.h"
#include "OrganizerFolderForm.h"
#include "OrganizerForm.h"
#include "OrganizerPreferencesController.h"
#include "ProxySettingsForm.h"
#include "ZoteroCiteULikeForm.h"

#include <shared/Account.h>
#include <shared/GenericLinkHandler.h>
#include <shared/InternalLinkHandler.h>
#include <shared/Platform.h>
#include <ui/web/WebViewQuotaInformation.h>

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

enum Page { General, DocumentDetails, FileOrganizer, WatchedFolders, Bibtex, Zotero, Connection };

QGroupBox *organizerGroup(const QString &name, const QString &title, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(name);
    group->setFlat(true);
    group->setCheckable(true);
    group->setChecked(false);
    return group;
}

} // namespace

PreferencesDialog::PreferencesDialog(FolderManagerImport *importer, ServiceScheduler *scheduler,
    Organizer *organizer, EventLog *eventLog, QWidget *parent)
    : QDialog(parent)
    , m_organizer(organizer)
{
    setObjectName(u"PreferencesDialogClass"_s);
    resize(700, 519);
    setWindowTitle(
        Platform::operatingSystem() == Platform::Mac ? tr("Preferences") : tr("Options"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(u"verticalLayout"_s);
    layout->setSpacing(6);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(u"tabWidget"_s);

    auto *general = new QWidget(m_tabWidget);
    general->setObjectName(u"tabGeneral"_s);
    auto *generalLayout = new QVBoxLayout(general);
    generalLayout->setObjectName(u"verticalLayout_2"_s);
    generalLayout->setSpacing(6);
    auto *accountUsage = new QLabel(tr("Account Usage"), general);
    accountUsage->setObjectName(u"accountUsage"_s);
    QFont bold = accountUsage->font();
    bold.setBold(true);
    accountUsage->setFont(bold);
    generalLayout->addWidget(accountUsage);
    m_quotaInformation = new WebViewQuotaInformation(general);
    m_quotaInformation->setObjectName(u"quotaInformation"_s);
    m_quotaInformation->setMinimumHeight(300);
    generalLayout->addWidget(m_quotaInformation);
    m_tabWidget->addTab(general, tr("General"));

    auto *organizerPage = new QWidget(m_tabWidget);
    organizerPage->setObjectName(u"tabOrganizer"_s);
    auto *organizerLayout = new QVBoxLayout(organizerPage);
    organizerLayout->setObjectName(u"verticalLayout_6"_s);
    organizerLayout->setSpacing(6);
    QGroupBox *storageLocation
        = organizerGroup(u"storageLocationGroup"_s, tr("Organize my files"), organizerPage);
    auto *storageLayout = new QHBoxLayout(storageLocation);
    storageLayout->setObjectName(u"horizontalLayout"_s);
    QMargins margins = storageLayout->contentsMargins();
    margins.setBottom(0);
    storageLayout->setContentsMargins(margins);
    auto *folderForm = new OrganizerFolderForm(storageLocation);
    folderForm->setObjectName(u"organizerFolderForm"_s);
    storageLayout->addWidget(folderForm);
    QGroupBox *folderSort
        = organizerGroup(u"folderSortGroup"_s, tr("Sort files into subfolders"), organizerPage);
    auto *folderSortLayout = new QVBoxLayout(folderSort);
    folderSortLayout->setObjectName(u"verticalLayout_7"_s);
    auto *folderSortForm = new OrganizerForm(folderSort, {});
    folderSortForm->setObjectName(u"folderSortForm"_s);
    folderSortLayout->addWidget(folderSortForm);
    QGroupBox *fileOrganizer
        = organizerGroup(u"fileOrganizerGroup"_s, tr("Rename document files"), organizerPage);
    auto *fileOrganizerLayout = new QVBoxLayout(fileOrganizer);
    fileOrganizerLayout->setObjectName(u"verticalLayout_5"_s);
    auto *fileOrganizerForm = new OrganizerForm(fileOrganizer, {});
    fileOrganizerForm->setObjectName(u"fileOrganizerForm"_s);
    fileOrganizerLayout->addWidget(fileOrganizerForm);
    organizerLayout->addWidget(storageLocation);
    organizerLayout->addWidget(folderSort);
    organizerLayout->addWidget(fileOrganizer);
    m_tabWidget->addTab(organizerPage, tr("File Organizer"));

    auto *connectionPage = new QWidget(m_tabWidget);
    connectionPage->setObjectName(u"tabConnection"_s);
    auto *connectionLayout = new QVBoxLayout(connectionPage);
    connectionLayout->setObjectName(u"verticalLayout_4"_s);
    connectionLayout->setSpacing(6);
    m_proxyForm = new ProxySettingsForm(connectionPage);
    m_proxyForm->setObjectName(u"proxyForm"_s);
    connectionLayout->addWidget(m_proxyForm);
    connectionLayout->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_tabWidget->addTab(connectionPage, tr("Connection"));
    layout->addWidget(m_tabWidget);

    m_buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    m_buttonBox->setObjectName(u"buttonBox"_s);
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_tabWidget->setCurrentIndex(0);

    m_fieldsForm = new FieldsForm(m_tabWidget);
    m_bibtexForm = new BibtexPreferences(scheduler, eventLog, m_tabWidget);
    m_tabWidget->insertTab(DocumentDetails, m_fieldsForm, tr("Document Details"));
    m_folderMonitorForm = new FolderMonitorForm(importer, m_tabWidget);
    m_tabWidget->insertTab(WatchedFolders, m_folderMonitorForm, tr("Watched Folders"));
    m_tabWidget->insertTab(Bibtex, m_bibtexForm, tr("BibTeX"));
    m_zoteroForm = new ZoteroCiteULikeForm(importer, m_tabWidget);
    m_tabWidget->insertTab(Zotero, m_zoteroForm, tr("Zotero"));

    m_organizerController = new OrganizerPreferencesController(storageLocation, fileOrganizer,
        folderSort, folderForm, fileOrganizerForm, folderSortForm, this);
    m_organizerController->setOrganizer(organizer);

    connect(m_organizerController, &OrganizerPreferencesController::isModifiedChanged, this,
        &PreferencesDialog::updateButtonBox);
    connect(m_organizerController, &OrganizerPreferencesController::savedSettings, this,
        &PreferencesDialog::organizerSettingsChanged);
    connect(m_fieldsForm, &FieldsForm::formChanged, this, &PreferencesDialog::updateButtonBox);
    connect(m_folderMonitorForm, &FolderMonitorForm::formChanged, this,
        &PreferencesDialog::updateButtonBox);
    connect(
        m_zoteroForm, &ZoteroCiteULikeForm::formChanged, this, &PreferencesDialog::updateButtonBox);
    connect(
        m_bibtexForm, &BibtexPreferences::formChanged, this, &PreferencesDialog::updateButtonBox);
    connect(m_bibtexForm, &BibtexPreferences::extraFieldsChanged, this,
        &PreferencesDialog::bibtexFieldsChanged);
    // The account page asks for the sign-up form through its "join" links.
    m_joinLinks = new InternalLinkHandler(this);
    m_quotaInformation->addLinkHandler(m_joinLinks);
    connect(m_joinLinks, &InternalLinkHandler::showJoinQuilleryForm, this,
        &PreferencesDialog::showJoinQuilleryForm);
    connect(m_proxyForm, &ProxySettingsForm::updateSaveStatus, this,
        &PreferencesDialog::updateButtonBox);
    connect(this, &QDialog::accepted, this, &PreferencesDialog::saveSettings);
    connect(m_buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
        &PreferencesDialog::saveSettings);
    connect(this, &PreferencesDialog::changesSaved, this, &PreferencesDialog::hideAcceptedDialog);
    // An OK whose save was refused is over once the dialog is cancelled: a later Apply must not
    // close it.
    connect(this, &QDialog::rejected, this, [this] { m_closeAfterSave = false; });
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &PreferencesDialog::tabChanged);

    reloadSettings();
    // The first load goes at once: it makes the view's render widget while the dialog is out of
    // sight, and the dialog's window is then made for it when first shown.
    if (m_quotaLoadPending) {
        m_quotaLoadPending = false;
        m_quotaInformation->loadAccount(Account::fromSettings());
    }
}

PreferencesDialog::~PreferencesDialog() = default;

void PreferencesDialog::addLinkHandler(GenericLinkHandler *handler)
{
    if (handler)
        m_quotaInformation->addLinkHandler(handler);
}

void PreferencesDialog::setOrganizer(Organizer *organizer)
{
    m_organizer = organizer;
    m_organizerController->setOrganizer(organizer);
}

void PreferencesDialog::selectType(Document::Type type)
{
    m_selectedType = type;
    m_fieldsForm->setSelectedType(type);
}

void PreferencesDialog::selectTab(Tab tab)
{
    static const QHash<int, Page> pageOfTab = {
        { GeneralTab, General },
        { AccountDetailsTab, General },
        { ProxySettingsTab, Connection },
        { FolderMonitoringTab, WatchedFolders },
        { MetadataFieldsTab, DocumentDetails },
        { ZoteroSettingsTab, Zotero },
        { BibtexSettingsTab, Bibtex },
    };
    const auto page = pageOfTab.constFind(int(tab));
    if (page != pageOfTab.cend())
        m_tabWidget->setCurrentIndex(*page);
}

bool PreferencesDialog::hasChanges() const
{
    return m_generalChanged || m_fieldsForm->isChanged() || m_folderMonitorForm->isChanged()
        || m_proxyForm->isChanged() || m_organizerController->isChanged()
        || m_zoteroForm->isChanged() || m_bibtexForm->isChanged();
}

void PreferencesDialog::reloadSettings()
{
    m_proxyForm->loadSettings();
    m_fieldsForm->loadSettings();
    m_folderMonitorForm->loadSettings();
    m_bibtexForm->loadSettings();
    m_zoteroForm->loadSettings();
    m_generalChanged = false;
    m_closeAfterSave = false;
    updateButtonBox();
    reloadQuotaInformation();
    m_organizerController->loadSettings();
}

// While the dialog is out of sight the load waits until it is on screen again.
void PreferencesDialog::reloadQuotaInformation()
{
    m_quotaLoadPending = !isVisible();
    if (!m_quotaLoadPending)
        m_quotaInformation->loadAccount(Account::fromSettings());
}

// Starting the web view's load again takes the window's thread for tens of milliseconds: it
// waits for a turn of its own after the dialog is on screen, so that the dialog shows at once.
// The dialog is on screen once it has painted, or, where the window keeps what was painted
// before, once its window is exposed again.
void PreferencesDialog::loadQuotaInformationSoon()
{
    if (!m_quotaLoadPending || m_quotaLoadScheduled)
        return;
    m_quotaLoadScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_quotaLoadScheduled = false;
        if (m_quotaLoadPending && isVisible())
            reloadQuotaInformation();
    });
}

void PreferencesDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QWindow *window = windowHandle(); window && !m_watchesWindow) {
        window->installEventFilter(this);
        m_watchesWindow = true;
    }
}

void PreferencesDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    loadQuotaInformationSoon();
}

bool PreferencesDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle())
        loadQuotaInformationSoon();
    return QDialog::eventFilter(watched, event);
}

// Only QDialog::accepted() here: the dialog hides once the save is complete.
void PreferencesDialog::accept()
{
    m_closeAfterSave = true;
    Q_EMIT accepted();
}

void PreferencesDialog::saveSettings()
{
    if (!hasChanges()) {
        Q_EMIT changesSaved();
        return;
    }
    m_organizerController->saveSettings();
    if (m_fieldsForm->isChanged()) {
        m_fieldsForm->saveSettings();
        Q_EMIT documentDetailsFieldsChanged();
    }
    if (m_folderMonitorForm->isChanged())
        m_folderMonitorForm->saveSettings();
    if (m_zoteroForm->isChanged()) {
        // A refused database stops the save here; the later pages wait for the next OK or
        // Apply, and the dialog stays open.
        if (!m_zoteroForm->saveSettings()) {
            updateButtonBox();
            return;
        }
        Q_EMIT zoteroSettingsChanged();
    }
    if (m_proxyForm->isChanged()) {
        m_proxyForm->saveSettings();
        Q_EMIT proxySettingsChanged();
    }
    if (m_bibtexForm->isChanged())
        m_bibtexForm->saveSettings();
    m_generalChanged = false;
    if (!hasChanges())
        Q_EMIT changesSaved();
    updateButtonBox();
}

void PreferencesDialog::updateButtonBox()
{
    const bool valid = !m_proxyForm->isInvalid();
    m_buttonBox->button(QDialogButtonBox::Apply)->setEnabled(hasChanges() && valid);
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(valid);
}

void PreferencesDialog::hideAcceptedDialog()
{
    if (!m_closeAfterSave)
        return;
    m_closeAfterSave = false;
    setResult(QDialog::Accepted);
    hide();
}

void PreferencesDialog::generalTabChanged()
{
    m_generalChanged = true;
    updateButtonBox();
}

void PreferencesDialog::tabChanged(int index)
{
    QWidget *page = m_tabWidget->widget(index);
    if (page == m_folderMonitorForm)
        m_folderMonitorForm->initialise();
    else if (page == m_zoteroForm)
        m_zoteroForm->initialise();
}

// Turning BibTeX syncing on or off changes the fields every document type shows.
void PreferencesDialog::bibtexFieldsChanged()
{
    if (!m_fieldsForm->isChanged())
        m_fieldsForm->loadSettings();
    Q_EMIT documentDetailsFieldsChanged();
}
