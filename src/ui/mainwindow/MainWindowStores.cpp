#include "MainWindow.h"

#include "MainWindowController.h"
#include "MainWindowForm.h"
#include "MainWindowLinkHandler.h"
#include "MainWindowTabViewController.h"
#include "WebBrowserController.h"

#include <organizer/Organizer.h>

#include <importExport/zotero/ZoteroSync.h>

#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/NoteTabs.h>
#include <ui/dialogs/DebugDialog.h>
#include <ui/dialogs/PreferencesDialog.h>
#include <ui/library/DeduplicationFilterPresenter.h>
#include <ui/library/FilterViewsController.h>
#include <ui/library/FolderPresenter.h>
#include <ui/library/GroupSettingsWidget.h>
#include <ui/library/InactivityDetector.h>
#include <ui/speechBubbles/SpeechBubblesManager.h>

#include <data/models/FiltersModel.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/HtmlLocalStorageFactory.h>
#include <data/store/HtmlLocalStorageMapper.h>
#include <data/store/UnionDataStore.h>
#include <data/sync/CanonicalDocumentService.h>
#include <data/sync/RemoteDataStore.h>

#include <localData/NoOpEventLog.h>
#include <wordProcessorIntegration/PluginServer.h>

#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <shared/Singleton.h>
#include <shared/widgets/JobTracker.h>

#include <algorithm>

using namespace Qt::StringLiterals;

ZoteroSync *MainWindow::zoteroSync() const
{
    return qobject_cast<ZoteroSync *>(m_zoteroSync.data());
}

void MainWindow::setupStoreServices()
{
    m_organizer = std::make_unique<Organizer>(Settings::global());
    m_canonicalDocumentService = new CanonicalDocumentService(this);
    m_deduplicationPresenter = new DeduplicationFilterPresenter(this);
    m_deduplicationPresenter->hideDeduplication();
}

void MainWindow::setupStorePresenters()
{
    m_webBrowserController = new WebBrowserController(
        m_libraryTabStackController, m_linkHandler, m_tabViewController, this);
    auto *zotero = new ZoteroSync(
        m_unionDataStore->libraryGroup(), m_remoteDataStore.data(), m_searchEngine, this);
    zotero->setSqlitePath(Settings::global()->value(Settings::Zotero_SqliteFilePath).toString());
    zotero->setEnabledStartup(Settings::global()->value(Settings::Zotero_SyncEnabled).toBool());
    m_zoteroSync = zotero;
}

void MainWindow::replaceOrganizer(RemoteDataStore *store)
{
    LOG_ASSERT(store, return );
    if (m_organizer)
        m_organizer->waitForFinished();
    m_organizer = std::make_unique<Organizer>(store->settings());
    m_organizer->setDataStore(store);
    if (m_preferencesDialog)
        m_preferencesDialog->setOrganizer(m_organizer.get());
    store->setOrganizer(m_organizer.get());
    m_ui->detailsNotesPane->documentEditor()->setOrganizer(m_organizer.get());
    connect(m_organizer.get(), &Organizer::jobStarted, m_jobTracker, &JobTracker::addJob);
}

void MainWindow::releaseStoreServices()
{
    if (m_preferencesDialog)
        m_preferencesDialog->setOrganizer(nullptr);
    m_ui->detailsNotesPane->documentEditor()->setOrganizer(nullptr);
    if (m_remoteDataStore)
        m_remoteDataStore->setOrganizer(nullptr);
    if (m_organizer) {
        // Its file jobs work on the store that is about to go.
        m_organizer->waitForFinished();
        m_organizer.reset();
    }
    if (m_zoteroSync) {
        delete m_zoteroSync.data();
        m_zoteroSync.clear();
    }
}

void MainWindow::dataStoreChanged(RemoteDataStore *store)
{
    if (m_canonicalDocumentService)
        m_canonicalDocumentService->setDataStore(store);
    m_controller->datastoreChanged();
    GroupSettingsWidget *header = m_ui->headerWidget;
    header->setRemoteDataStore(store);
    if (m_deduplicationPresenter)
        m_deduplicationPresenter->setLocalDataStore(store);
    if (m_filterViewsController)
        m_filterViewsController->setDataStore(store);
    if (m_debugDialog) {
        m_debugDialog->setImportHistoryManager(store ? store->importHistoryManager() : nullptr);
        m_debugDialog->setEventLog(eventLog());
    }
    searchEngineDataStoreChanged(store);
    // The citation editor searches the account's library: a new store gets a new editor.
    if (m_pluginServer)
        m_pluginServer->setRemoteDataStore(store);
    if (m_folderPresenter)
        m_folderPresenter->setEventLog(eventLog());

    DetailsNotesPane *pane = m_ui->detailsNotesPane;
    HtmlLocalStorageFactory &localStorage = *Singleton<HtmlLocalStorageFactory>::instance();
    if (store) {
        if (m_speechBubblesManager)
            m_speechBubblesManager->setEventLog(eventLog());
        if (m_inactivityDetector)
            m_inactivityDetector->setEventLog(eventLog());
        if (m_canonicalDocumentService)
            m_canonicalDocumentService->setCanonicalDocumentCache(store->canonicalDocumentCache());
        pane->setEventLog(eventLog());
        m_notesAnnotationService = store->annotationService();
        pane->notesWidget()->setAnnotationService(store->annotationService());
        NoOpFilter *allDocuments = m_filtersModel ? m_filtersModel->allDocumentsFilter() : nullptr;
        header->setAllDocumentsFilter(allDocuments);
        auto *library
            = allDocuments ? qobject_cast<LibraryGroup *>(allDocuments->parentFilter()) : nullptr;
        header->setMyPublicationsFilter(library ? library->myPublicationsFilter() : nullptr);
        localStorage.setHtmlLocalStorageStore(store->htmlLocalStorageMapper());
        connectRemoteDataStore(store);
        showQuickstartIfNeeded();
        return;
    }
    // Nothing may keep a pointer into the store that is about to go; the event logs fall back
    // to the one that drops events.
    if (m_speechBubblesManager)
        m_speechBubblesManager->setEventLog(m_noEventLog);
    if (m_canonicalDocumentService)
        m_canonicalDocumentService->setCanonicalDocumentCache(nullptr);
    pane->setEventLog(m_noEventLog);
    m_notesAnnotationService = nullptr;
    pane->notesWidget()->setAnnotationService(nullptr);
    header->setAllDocumentsFilter(nullptr);
    header->setMyPublicationsFilter(nullptr);
    localStorage.setHtmlLocalStorageStore(nullptr);
}

void MainWindow::connectRemoteDataStore(RemoteDataStore *store)
{
    // The synchronisation's signals were connected when the store was made.
    connect(store, &RemoteDataStore::policyLimitsChanged, this, &MainWindow::policyLimitsChanged);
    connect(store, &RemoteDataStore::enableQuicksharePane, this, &MainWindow::enableQuicksharePane);
    connect(
        store, &RemoteDataStore::enableRecommendations, this, &MainWindow::enableRecommendations);
}

void MainWindow::updateZoteroSettings()
{
    ZoteroSync *zotero = zoteroSync();
    if (!zotero)
        return;
    zotero->setSqlitePath(Settings::global()->value(Settings::Zotero_SqliteFilePath).toString());
    zotero->setEnabled(Settings::global()->value(Settings::Zotero_SyncEnabled).toBool());
}

void MainWindow::policyLimitsChanged(const PolicyLimits &limits)
{
    if (m_folderPresenter) {
        m_folderPresenter->setMaximumSharedCollections(
            quint64(std::max<qint64>(limits.maximumSharedCollections, 0)));
    }
    updateActionStates();
}
