#include "MainWindow.h"

#include "MainWindowController.h"
#include "MainWindowForm.h"
#include "MainWindowLinkHandler.h"
#include "MainWindowTabViewController.h"
#include "WebBrowserController.h"

#include <webSeam/widgets/ContactsPageView.h>

#include <data/models/FiltersModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/models/FolderSortModel.h>
#include <data/records/Document.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/QuickstartFilter.h>
#include <data/sidebar/RecommendationsFilter.h>
#include <data/sidebar/ServicesFilter.h>
#include <data/store/UnionDataStore.h>
#include <sync/RemoteDataStore.h>
#include <ui/catalog/RecommendationsView.h>
#include <ui/catalog/RecommenderViewPresenter.h>

#include <ui/dialogs/DebugDialog.h>
#include <ui/dialogs/WidgetFilterQuickshare.h> // filters
#include <ui/library/statusbar/StatusBar.h>
#include <ui/library/statusbar/StatusBarController.h>
#include <ui/preferences/PreferencesDialog.h>
#include <ui/speechBubbles/SpeechBubblesManager.h>
#include <ui/speechBubbles/SpeechBubblesScenariosDialog.h>

#include <shared/DebugLog.h>
#include <shared/DesktopServices.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <shared/widgets/JobTracker.h>

#include <organizer/Organizer.h>

#include <QAction>
#include <QStackedWidget>
#include <QStatusBar>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// The built-in browser's start page: new submissions of one subject of a public preprint
// archive.
const QString webBrowserStartPage = u"https://arxiv.org/list/cs.DL/new"_s;

// The desktop browser as it stands, not the link handler with its tracking.
constexpr int viaDesktop = -1;

} // namespace

void MainWindow::openPage(const QUrl &url, int via)
{
    if (m_dialogHooks.openUrl) {
        m_dialogHooks.openUrl(url, via);
        return;
    }
    if (via == viaDesktop)
        DesktopServices::openUrl(url);
    else
        LinkHandler::openUrl(url, LinkHandler::Actions(via));
}

void MainWindow::openUrl(const QUrl &url, const QString &title, LinkHandler::Actions action)
{
    Q_UNUSED(title)
    openPage(url, action);
}

void MainWindow::openWebImporterWebPageMenu()
{
    openPage(QUrl(m_account.serverUrl() + u"/import"_s), LinkHandler::ToolsMenuAction);
}

void MainWindow::openWebImporterWebPageWizard()
{
    openPage(QUrl(m_account.serverUrl() + u"/import"_s), LinkHandler::WizardAction);
}

void MainWindow::openInviteWebPage()
{
    openPage(QUrl(m_account.serverUrl() + u"/invite"_s), LinkHandler::ToolsMenuAction);
}

void MainWindow::showJoinQuilleryForm(const QString &referrer)
{
    QUrl url(u"https://%1/join/"_s.arg(
        Settings::global()->value(Settings::QuilleryWeb_Server).toString()));
    // The tag comes from links and dialogs: encoded, so that it stays one value.
    QUrlQuery query;
    query.addQueryItem(u"trackingUrl"_s, QString::fromLatin1(QUrl::toPercentEncoding(referrer)));
    url.setQuery(query);
    openPage(url, viaDesktop);
}

void MainWindow::openUrlWebKit(const QUrl &url)
{
    WebPageView *view = WebPageView::create(this); // the tab takes it over
    view->setObjectName(u"webTabView"_s);
    view->addLinkHandler(m_linkHandler);
    // Internal browser: a page of ours may ask for it.
    connect(view, &WebPageView::openLinkInInternalBrowser, this, [this](const QUrl &link) {
        if (m_webBrowserController)
            m_webBrowserController->openLinkInWebBrowser(link);
    });
    view->load(url);
    view->show();
    addWebTab(tr("Web"), view);
}

void MainWindow::showWebBrowser()
{
    if (m_webBrowserController)
        m_webBrowserController->openLinkInWebBrowser(QUrl(webBrowserStartPage));
}

// Contacts: the quick-share page shares the left pane's switcher with the field values. The
// switcher decides which one shows: the contacts while the quick-share feature is on, unless the
// stored choice names another pane (or none). While the feature is on the page is there for the
// status bar's button to bring up.
void MainWindow::setupContactsView()
{
    if (Settings::global()->value(Settings::Feature_QuicksharePane).toBool())
        ensureContactsView();
    m_ui->filterOrQuickshare->loadSettings();
}

ContactsPageView *MainWindow::ensureContactsView()
{
    if (m_contactsView)
        return m_contactsView;
    m_contactsView = ContactsPageView::create(this);
    m_contactsView->addLinkHandler(m_linkHandler);
    connect(m_contactsView, &ContactsPageView::openSendEmailDialog, this,
        &MainWindow::showSendByEmailDialog);
    connect(m_contactsView, &WebPageView::openLinkInInternalBrowser, this, [this](const QUrl &url) {
        if (m_webBrowserController)
            m_webBrowserController->openLinkInWebBrowser(url);
    });
    // the switcher's layout owns it from here
    m_ui->filterOrQuickshare->setWidget(WidgetFilterQuickshare::QuickshareWidget, m_contactsView);
    return m_contactsView;
}

void MainWindow::changeQuickstartVisibility(bool visible)
{
    // Called on every change of the library: the settings file is written only on a change.
    if (Settings::global()->value(Settings::General_ShowQuickstart).toBool() != visible)
        Settings::global()->setValue(Settings::General_ShowQuickstart, visible);
    ServicesFilter *services = m_filtersModel ? m_filtersModel->servicesFilter() : nullptr;
    QuickstartFilter *quickstart = services ? services->quickstartFilter() : nullptr;
    if (quickstart && quickstart->isOmitted() != !visible)
        quickstart->setOmitted(!visible);
}

bool MainWindow::isQuickstartChosen() const
{
    return Settings::global()->value(Settings::General_FirstRun).toBool()
        || Settings::global()->value(Settings::General_ShowQuickstart).toBool();
}

void MainWindow::showQuickstartIfNeeded()
{
    changeQuickstartVisibility(Settings::global()->value(Settings::General_FirstRun).toBool());
}

void MainWindow::hideQuickstart()
{
    changeQuickstartVisibility(false);
}

void MainWindow::showQuickstart()
{
    changeQuickstartVisibility(true);
    // The menu also works in a viewer tab; the welcome page is in the library tab.
    if (m_tabViewController)
        m_tabViewController->selectLibraryTab();
    ServicesFilter *services = m_filtersModel ? m_filtersModel->servicesFilter() : nullptr;
    if (services)
        selectFilter(services->quickstartFilter());
}

void MainWindow::setupRecommendations()
{
    // suggestions entry: its page, and its sidebar page as a tab of the details pane
    ServicesFilter *services = m_filtersModel ? m_filtersModel->servicesFilter() : nullptr;
    delete findChild<RecommendationsView *>(QString(), Qt::FindDirectChildrenOnly); // on reload
    if (services && services->recommendationsFilter()) {
        auto *view = new RecommendationsView(
            services->recommendationsFilter(), m_documentsFilter, m_controller, this);
        connect(view, &RecommendationsView::updateDetailsNotesPane, this,
            [this](const QVector<Filter::DetailView> &views) {
                m_ui->detailsNotesPane->setViews(views);
            });
    }
    if (RecommendationsView::enabled())
        enableRecommendations();
}

void MainWindow::enableRecommendations()
{
    Settings::global()->setValue(Settings::General_EnableRecommendations, true);
    ServicesFilter *services = m_filtersModel ? m_filtersModel->servicesFilter() : nullptr;
    RecommendationsFilter *entry = services ? services->recommendationsFilter() : nullptr;
    if (!entry)
        return;
    entry->setOmitted(!Settings::global()->value(Settings::View_Recommendations).toBool());
    m_folderSortModel->invalidate();
    m_ui->actionToggleRecommendationsVisibility->setVisible(true);
    m_ui->actionToggleRecommendationsVisibility->setChecked(!entry->isOmitted());
}

void MainWindow::toggleRecommendationsVisibility()
{
    ServicesFilter *services = m_filtersModel ? m_filtersModel->servicesFilter() : nullptr;
    RecommendationsFilter *entry = services ? services->recommendationsFilter() : nullptr;
    if (!entry)
        return;
    // Away from the entry first, so that it can leave the sidebar.
    if (currentCollection() == entry) {
        LibraryGroup *library = m_unionDataStore->libraryGroup();
        if (!selectFilter(library))
            selectFilter(m_filtersModel->allDocumentsFilter());
    }
    const bool hidden = !entry->isOmitted();
    entry->setOmitted(hidden);
    Settings::global()->setValue(Settings::View_Recommendations, !hidden);
    m_folderSortModel->invalidate();
    if (!hidden)
        selectFilter(entry);
    m_ui->actionToggleRecommendationsVisibility->setChecked(!entry->isOmitted());
}

void MainWindow::updateToggleRecommendationsVisibility()
{
    ServicesFilter *services = m_filtersModel ? m_filtersModel->servicesFilter() : nullptr;
    RecommendationsFilter *entry = services ? services->recommendationsFilter() : nullptr;
    if (entry)
        m_ui->actionToggleRecommendationsVisibility->setChecked(!entry->isOmitted());
}

void MainWindow::startRecommender(int type)
{
    // related documents: on the selection (1) or the current folder (0)
    if (!m_recommenderPresenter)
        return;
    RemoteDataStore *store = remoteDataStore();
    m_recommenderPresenter->setRemoteIdMapper(store);
    m_recommenderPresenter->setEventLog(store ? store->eventLog() : nullptr);
    m_recommenderPresenter->getRecommendedDocuments(
        RecommenderViewPresenter::SelectType(type), documentsOfCurrentTab());
}

void MainWindow::startCatalogSearch()
{
    if (!m_catalogSearchPresenter)
        return;
    // The shortcut also works in a viewer tab; the view is in the library tab.
    if (m_tabViewController)
        m_tabViewController->selectLibraryTab();
    m_catalogSearchPresenter->startSearchView();
}

void MainWindow::enableQuicksharePane()
{
    Settings::global()->setValue(Settings::Feature_QuicksharePane, true);
}

void MainWindow::addStatusBarButtonsQuickshareSwitch()
{
    if (m_statusBarController)
        return;
    m_statusBarController = new StatusBarController(qobject_cast<StatusBar *>(m_ui->statusBar),
        m_ui->filterOrQuickshare, m_ui->leftPaneSplitter, m_ui->bottomSpacer, this);
    // panels: the status bar's mode follows the running jobs
    m_statusBarController->setJobTracker(m_jobTracker);
    if (m_jobTracker) {
        connect(m_jobTracker, &JobTracker::jobAdded, m_statusBarController,
            &StatusBarController::trackerJobAdded);
        connect(m_jobTracker, &JobTracker::allJobsFinished, m_statusBarController,
            &StatusBarController::allJobsFinished);
    }
}

void MainWindow::setupPreferencesDialog()
{
    if (m_preferencesDialog) {
        m_preferencesDialog->setOrganizer(m_organizer.get());
        m_preferencesDialog->reloadSettings();
    } else {
        // watched folders: the page hands the ticked folders to the window's importer
        m_preferencesDialog = new PreferencesDialog(
            m_folderManagerImport, m_serviceScheduler.get(), m_organizer.get(), eventLog(), this);
        m_preferencesDialog->addLinkHandler(m_linkHandler);
        connect(m_preferencesDialog, &PreferencesDialog::showJoinQuilleryForm, this,
            &MainWindow::showJoinQuilleryForm);
        connect(m_preferencesDialog, &PreferencesDialog::zoteroSettingsChanged, this,
            &MainWindow::updateZoteroSettings);
        // Changed patterns or folder re-file the whole library.
        connect(m_preferencesDialog, &PreferencesDialog::organizerSettingsChanged, this, [this] {
            if (m_organizer && m_organizer->dataStore())
                m_organizer->organizeAllDocuments();
        });
        connectPreferencesDialog();
    }
    m_preferencesDialog->selectType(documentsType());
}

void MainWindow::showPreferencesDialog()
{
    if (raiseOpenPreferencesDialog())
        return;
    setupPreferencesDialog();
    execDialog(m_preferencesDialog);
}

void MainWindow::showPreferencesDialog(PreferencesDialog::Tab tab)
{
    // A page of the open dialog asks for another, as the account page's proxy link does.
    if (raiseOpenPreferencesDialog()) {
        m_preferencesDialog->selectTab(tab);
        return;
    }
    setupPreferencesDialog();
    m_preferencesDialog->selectTab(tab);
    execDialog(m_preferencesDialog);
    updateZoteroSettings();
}

// The dialog already open is brought forward as it is: reading the settings again would drop what
// the user typed on its pages, and it runs once.
bool MainWindow::raiseOpenPreferencesDialog()
{
    if (!m_preferencesDialog || !m_preferencesDialog->isVisible())
        return false;
    m_preferencesDialog->raise();
    m_preferencesDialog->activateWindow();
    return true;
}

Document::Type MainWindow::documentsType() const
{
    const QList<Document::Pointer> documents = selectedDocuments();
    if (documents.isEmpty())
        return Document::Generic;
    const Document::Type type = documents.first()->type();
    for (const Document::Pointer &document : documents) {
        if (document->type() != type)
            return Document::Generic;
    }
    return type;
}

void MainWindow::showDebugDialog()
{
    if (!m_debugDialog) {
        m_debugDialog = new DebugDialog(this, Qt::Dialog);
        m_debugDialog->installMessageHandler();
        m_debugDialog->setEventLog(eventLog());
        if (RemoteDataStore *store = remoteDataStore())
            m_debugDialog->setImportHistoryManager(store->importHistoryManager());
    }
    m_debugDialog->show();
    m_debugDialog->raise();
}

void MainWindow::showSpeechBubblesScenariosDialog()
{
    if (!m_speechBubblesManager)
        return;
    if (!m_speechBubblesScenariosDialog) {
        m_speechBubblesScenariosDialog = new SpeechBubblesScenariosDialog(this);
        m_speechBubblesScenariosDialog->setManager(m_speechBubblesManager);
    }
    m_speechBubblesScenariosDialog->show();
}
