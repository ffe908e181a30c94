#include "PreferencesDialog.h"

#include "BibtexPreferences.h"
#include "FieldsForm.h"
#include "FolderMonitorForm.h"
#include "OrganizerFolderForm.h"
#include "OrganizerForm.h"
#include "OrganizerPreferencesController.h"
#include "ProxySettingsForm.h"
#include "ZoteroCiteULikeForm.h"

#include <data/store/ServiceScheduler.h>
#include <importExport/FolderManagerImport.h>
#include <localData/EventLog.h>
#include <shared/Account.h>
#include <shared/GenericLinkHandler.h>
#include <shared/InternalLinkHandler.h>
#include <shared/Platform.h>
#include <webSeam/widgets/QuotaPageView.h>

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

#include <utility>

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
    , m_importer(importer)
    , m_scheduler(scheduler)
    , m_eventLog(eventLog)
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
    layout->addWidget(m_tabWidget);

    const std::pair<QString, QString> pages[] = {
        { u"tabGeneral"_s, tr("General") },
        { u"tabDocumentDetails"_s, tr("Document Details") },
        { u"tabOrganizer"_s, tr("File Organizer") },
        { u"tabWatchedFolders"_s, tr("Watched Folders") },
        { u"tabBibtex"_s, tr("BibTeX") },
        { u"tabZotero"_s, tr("Zotero") },
        { u"tabConnection"_s, tr("Connection") },
    };
    for (const auto &[name, title] : pages) {
        auto *container = new QWidget(m_tabWidget);
        container->setObjectName(name);
        auto *containerLayout = new QVBoxLayout(container);
        containerLayout->setContentsMargins(0, 0, 0, 0);
        m_tabWidget->addTab(container, title);
        m_pageContainers << container;
    }
    m_pageBuilt.fill(false, m_pageContainers.size());

    m_buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    m_buttonBox->setObjectName(u"buttonBox"_s);
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_tabWidget->setCurrentIndex(General);

    // The account page asks for the sign-up form through its "join" links.
    m_joinLinks = new InternalLinkHandler(this);
    connect(m_joinLinks, &InternalLinkHandler::showJoinQuilleryForm, this,
        &PreferencesDialog::showJoinQuilleryForm);
    connect(this, &QDialog::accepted, this, &PreferencesDialog::saveSettings);
    connect(m_buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
        &PreferencesDialog::saveSettings);
    connect(this, &PreferencesDialog::changesSaved, this, &PreferencesDialog::hideAcceptedDialog);
    // An OK whose save was refused is over once the dialog is cancelled: a later Apply must not
    // close it.
    connect(this, &QDialog::rejected, this, [this] { m_closeAfterSave = false; });
    connect(m_tabWidget, &QTabWidget::currentChanged, this,
        &PreferencesDialog::on_tabWidget_currentChanged);

    buildPage(General);
    reloadSettings();
    // The first load goes at once: it makes the view's render widget while the dialog is out of
    // sight, and the dialog's window is then made for it when first shown.
    if (m_quotaLoadPending) {
        m_quotaLoadPending = false;
        m_quotaInformation->loadAccount(Account::fromSettings());
    }
}

// Reads the page's settings, as reloadSettings() does for the pages built before.
void PreferencesDialog::buildPage(int page)
{
    if (page < 0 || page >= m_pageContainers.size() || m_pageBuilt.at(page))
        return;
    m_pageBuilt[page] = true;
    QWidget *container = m_pageContainers.at(page);
    QWidget *content = nullptr;
    switch (Page(page)) {
    case General: {
        content = new QWidget(container);
        content->setObjectName(u"generalPage"_s);
        auto *generalLayout = new QVBoxLayout(content);
        generalLayout->setObjectName(u"verticalLayout_2"_s);
        generalLayout->setSpacing(6);
        auto *accountUsage = new QLabel(tr("Account Usage"), content);
        accountUsage->setObjectName(u"accountUsage"_s);
        QFont bold = accountUsage->font();
        bold.setBold(true);
        accountUsage->setFont(bold);
        generalLayout->addWidget(accountUsage);
        m_quotaInformation = QuotaPageView::create(content);
        m_quotaInformation->setObjectName(u"quotaInformation"_s);
        m_quotaInformation->setMinimumHeight(300);
        m_quotaInformation->addLinkHandler(m_joinLinks);
        generalLayout->addWidget(m_quotaInformation);
        break;
    }
    case DocumentDetails:
        m_fieldsForm = new FieldsForm(container);
        content = m_fieldsForm;
        connect(m_fieldsForm, &FieldsForm::formChanged, this, &PreferencesDialog::updateButtonBox);
        // Also the ticks stored when the page's type changed, which leave nothing to save.
        connect(m_fieldsForm, &FieldsForm::fieldsSaved, this,
            &PreferencesDialog::documentDetailsFieldsChanged);
        m_fieldsForm->loadSettings();
        m_fieldsForm->setSelectedType(m_selectedType);
        break;
    case FileOrganizer:
        content = new QWidget(container);
        buildOrganizerPage(content);
        break;
    case WatchedFolders:
        m_folderMonitorForm = new FolderMonitorForm(m_importer, container);
        content = m_folderMonitorForm;
        connect(m_folderMonitorForm, &FolderMonitorForm::formChanged, this,
            &PreferencesDialog::updateButtonBox);
        m_folderMonitorForm->loadSettings();
        break;
    case Bibtex:
        // The page reads its settings as it is made.
        m_bibtexForm = new BibtexPreferences(m_scheduler, m_eventLog, container);
        content = m_bibtexForm;
        connect(m_bibtexForm, &BibtexPreferences::formChanged, this,
            &PreferencesDialog::updateButtonBox);
        connect(m_bibtexForm, &BibtexPreferences::extraFieldsChanged, this,
            &PreferencesDialog::bibtexFieldsChanged);
        break;
    case Zotero:
        m_zoteroForm = new ZoteroCiteULikeForm(m_importer, container);
        content = m_zoteroForm;
        connect(m_zoteroForm, &ZoteroCiteULikeForm::formChanged, this,
            &PreferencesDialog::updateButtonBox);
        m_zoteroForm->loadSettings();
        break;
    case Connection:
        content = new QWidget(container);
        buildConnectionPage(content);
        break;
    }
    container->layout()->addWidget(content);
    // A widget added to a page on screen would otherwise show only a turn later. A page made
    // behind another would otherwise grow the window only when a page is next chosen; the
    // window takes the size of its largest page at once.
    if (container->isVisible()) {
        content->show();
    } else {
        container->updateGeometry();
        m_tabWidget->updateGeometry();
        if (isVisible()) {
            layout()->invalidate();
            layout()->activate();
        }
    }
    updateButtonBox();
}

void PreferencesDialog::buildOrganizerPage(QWidget *page)
{
    page->setObjectName(u"organizerPage"_s);
    auto *organizerLayout = new QVBoxLayout(page);
    organizerLayout->setObjectName(u"verticalLayout_6"_s);
    organizerLayout->setSpacing(6);
    QGroupBox *storageLocation
        = organizerGroup(u"storageLocationGroup"_s, tr("Organize my files"), page);
    auto *storageLayout = new QHBoxLayout(storageLocation);
    storageLayout->setObjectName(u"horizontalLayout"_s);
    QMargins margins = storageLayout->contentsMargins();
    margins.setBottom(0);
    storageLayout->setContentsMargins(margins);
    auto *folderForm = new OrganizerFolderForm(storageLocation);
    folderForm->setObjectName(u"organizerFolderForm"_s);
    storageLayout->addWidget(folderForm);
    QGroupBox *folderSort
        = organizerGroup(u"folderSortGroup"_s, tr("Sort files into subfolders"), page);
    auto *folderSortLayout = new QVBoxLayout(folderSort);
    folderSortLayout->setObjectName(u"verticalLayout_7"_s);
    auto *folderSortForm = new OrganizerForm(folderSort, {});
    folderSortForm->setObjectName(u"folderSortForm"_s);
    folderSortLayout->addWidget(folderSortForm);
    QGroupBox *fileOrganizer
        = organizerGroup(u"fileOrganizerGroup"_s, tr("Rename document files"), page);
    auto *fileOrganizerLayout = new QVBoxLayout(fileOrganizer);
    fileOrganizerLayout->setObjectName(u"verticalLayout_5"_s);
    auto *fileOrganizerForm = new OrganizerForm(fileOrganizer, {});
    fileOrganizerForm->setObjectName(u"fileOrganizerForm"_s);
    fileOrganizerLayout->addWidget(fileOrganizerForm);
    organizerLayout->addWidget(storageLocation);
    organizerLayout->addWidget(folderSort);
    organizerLayout->addWidget(fileOrganizer);

    m_organizerController = new OrganizerPreferencesController(storageLocation, fileOrganizer,
        folderSort, folderForm, fileOrganizerForm, folderSortForm, this);
    m_organizerController->setOrganizer(m_organizer);
    connect(m_organizerController, &OrganizerPreferencesController::isModifiedChanged, this,
        &PreferencesDialog::updateButtonBox);
    connect(m_organizerController, &OrganizerPreferencesController::savedSettings, this,
        &PreferencesDialog::organizerSettingsChanged);
    m_organizerController->loadSettings();
}

void PreferencesDialog::buildConnectionPage(QWidget *page)
{
    page->setObjectName(u"connectionPage"_s);
    auto *connectionLayout = new QVBoxLayout(page);
    connectionLayout->setObjectName(u"verticalLayout_4"_s);
    connectionLayout->setSpacing(6);
    m_proxyForm = new ProxySettingsForm(page);
    m_proxyForm->setObjectName(u"proxyForm"_s);
    connectionLayout->addWidget(m_proxyForm);
    connectionLayout->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    connect(m_proxyForm, &ProxySettingsForm::updateSaveStatus, this,
        &PreferencesDialog::updateButtonBox);
    m_proxyForm->loadSettings();
}

// One page a turn while the dialog is shown. They start before the window's first paint where
// the window system lets them: the tallest page then sizes the window before it is seen.
void PreferencesDialog::buildPagesSoon()
{
    if (m_pageBuildScheduled || !m_pageBuilt.contains(false))
        return;
    m_pageBuildScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_pageBuildScheduled = false;
        if (!isVisible())
            return;
        buildPage(int(m_pageBuilt.indexOf(false)));
        buildPagesSoon();
    });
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
    if (m_organizerController)
        m_organizerController->setOrganizer(organizer);
}

void PreferencesDialog::selectType(Document::Type type)
{
    m_selectedType = type;
    if (m_fieldsForm)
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
    return m_generalChanged || (m_fieldsForm && m_fieldsForm->isChanged())
        || (m_folderMonitorForm && m_folderMonitorForm->isChanged())
        || (m_proxyForm && m_proxyForm->isChanged())
        || (m_organizerController && m_organizerController->isChanged())
        || (m_zoteroForm && m_zoteroForm->isChanged())
        || (m_bibtexForm && m_bibtexForm->isChanged());
}

void PreferencesDialog::reloadSettings()
{
    if (m_proxyForm)
        m_proxyForm->loadSettings();
    if (m_fieldsForm)
        m_fieldsForm->loadSettings();
    if (m_folderMonitorForm)
        m_folderMonitorForm->loadSettings();
    if (m_bibtexForm)
        m_bibtexForm->loadSettings();
    if (m_zoteroForm)
        m_zoteroForm->loadSettings();
    // Its forms report themselves changed while they are filled: the buttons are set after.
    if (m_organizerController)
        m_organizerController->loadSettings();
    m_generalChanged = false;
    m_closeAfterSave = false;
    updateButtonBox();
    reloadQuotaInformation();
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
    buildPagesSoon();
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
    if (m_organizerController)
        m_organizerController->saveSettings();
    if (m_fieldsForm && m_fieldsForm->isChanged())
        m_fieldsForm->saveSettings();
    if (m_folderMonitorForm && m_folderMonitorForm->isChanged())
        m_folderMonitorForm->saveSettings();
    if (m_zoteroForm && m_zoteroForm->isChanged()) {
        // A refused database stops the save here; the later pages wait for the next OK or
        // Apply, and the dialog stays open. The page stored the import as off all the same: the
        // window must stop following the database it followed before.
        if (!m_zoteroForm->saveSettings()) {
            Q_EMIT zoteroSettingsChanged();
            updateButtonBox();
            return;
        }
        Q_EMIT zoteroSettingsChanged();
    }
    if (m_proxyForm && m_proxyForm->isChanged()) {
        m_proxyForm->saveSettings();
        Q_EMIT proxySettingsChanged();
    }
    if (m_bibtexForm && m_bibtexForm->isChanged())
        m_bibtexForm->saveSettings();
    m_generalChanged = false;
    if (!hasChanges())
        Q_EMIT changesSaved();
    updateButtonBox();
}

void PreferencesDialog::updateButtonBox()
{
    const bool valid = !m_proxyForm || !m_proxyForm->isInvalid();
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

void PreferencesDialog::on_tabWidget_currentChanged(int index)
{
    buildPage(index);
    if (index == WatchedFolders)
        m_folderMonitorForm->initialise();
    else if (index == Zotero)
        m_zoteroForm->initialise();
}

// Turning BibTeX syncing on or off changes the fields every document type shows.
void PreferencesDialog::bibtexFieldsChanged()
{
    if (m_fieldsForm && !m_fieldsForm->isChanged())
        m_fieldsForm->loadSettings();
    Q_EMIT documentDetailsFieldsChanged();
}
