/*
 * Ties the window's services and panes to the library that is open, and lets go of it again.
 * setupStoreServices() makes the organizer that setupDeduplication() hands to the presenter, so it
 * has to run before setupStorePresenters(). dataStoreChanged() passes a new store on to the
 * services and panes, or null when the store goes. replaceOrganizer() and releaseStoreServices()
 * deal with the same holders of the raw organizer pointer, and a new holder has to be added to
 * both. The notice about other libraries stays in m_keptApartNotice, so that it can be shown again
 * after another notice.
 */
#include "MainWindow.h"

#include "MainWindowController.h"
#include "MainWindowForm.h"
#include "MainWindowLinkHandler.h"
#include "MainWindowTabViewController.h"
#include "WebBrowserController.h"

#include <organizer/Organizer.h>

#include <importExport/zotero/ZoteroSync.h>

#include <pdfViewer/widgets/PdfViewer.h>
#include <ui/details/CatalogLinkBadge.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/NoteTabs.h>
#include <ui/dialogs/DebugDialog.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/duplicates/DeduplicationFilterPresenter.h>
#include <ui/duplicates/DeduplicationView.h>
#include <ui/duplicates/DocumentDetailsDeduplicationPanel.h>
#include <ui/duplicates/DocumentEditorDeduplication.h>
#include <ui/library/FilterViewsController.h>
#include <ui/library/FiltersView.h>
#include <ui/library/FolderPresenter.h>
#include <ui/library/GroupSettingsWidget.h>
#include <ui/library/InactivityDetector.h>
#include <ui/preferences/PreferencesDialog.h>
#include <ui/speechBubbles/SpeechBubblesManager.h>

#include <data/models/FiltersModel.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/AnnotationService.h>
#include <data/store/ApplicationOAuth2.h>
#include <data/store/HtmlLocalStorageFactory.h>
#include <data/store/HtmlLocalStorageMapper.h>
#include <data/store/InDatabaseOAuth2Session.h>
#include <data/store/UnionDataStore.h>
#include <sync/CanonicalDocumentService.h>
#include <sync/RemoteDataStore.h>

#include <localData/AbbreviationsStore.h>
#include <localData/NoOpEventLog.h>
#include <remote/RemoteDocumentsProxy.h>
#include <wordProcessorIntegration/PluginServer.h>

#include <shared/Account.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>
#include <shared/Singleton.h>
#include <shared/widgets/JobTracker.h>

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QStatusBar>

#include <algorithm>

using namespace Qt::StringLiterals;

// Null when no sync object exists, as after releaseStoreServices(); callers have to check.
ZoteroSync *MainWindow::zoteroSync() const
{
    return qobject_cast<ZoteroSync *>(m_zoteroSync.data());
}

// This first organizer works from the global settings and has no store yet; replaceOrganizer()
// later puts one with the store's own settings in its place.
void MainWindow::setupStoreServices()
{
    m_organizer = std::make_unique<Organizer>(Settings::global());
    m_canonicalDocumentService = new CanonicalDocumentService(this);
}

// The tab view controller, the link handler and the organizer are read here as they stand, so they
// have to be set before this runs.
void MainWindow::setupStorePresenters()
{
    m_webBrowserController = new WebBrowserController(
        m_libraryTabStackController, m_linkHandler, m_tabViewController, this);
    createZoteroSync();
    setupDeduplication();
}

// The sync object gets the library group, the store and the search engine in its constructor, and
// no other store is set on it here. A change of store therefore takes a new object:
// releaseStoreServices() deletes the old one and this makes the next.
void MainWindow::createZoteroSync()
{
    auto *zotero = new ZoteroSync(
        m_unionDataStore->libraryGroup(), m_remoteDataStore.data(), m_searchEngine, this);
    zotero->setSqlitePath(Settings::global()->value(Settings::Zotero_SqliteFilePath).toString());
    // The startup variant is used for the stored choice here; a change made while the window runs
    // goes through setEnabled() in updateZoteroSettings().
    zotero->setEnabledStartup(Settings::global()->value(Settings::Zotero_SyncEnabled).toBool());
    m_zoteroSync = zotero;
}

// Builds the two widgets of the duplicates review inside the details pane, gives them to the
// presenter together with the window's own views, and then connects the presenter and the review
// to the window. The widgets come first because the presenter takes its collaborators in the
// constructor.
void MainWindow::setupDeduplication()
{
    DeduplicationView *view = m_ui->deduplicationView;
    view->setUndoStack(m_undoStack);
    view->setDuplicateDocumentsFinder(m_duplicateFinder);
    auto *panel = new DocumentDetailsDeduplicationPanel(m_ui->detailsNotesPane);
    // Hidden before it joins the layout, so it takes no room at the top of the pane until it is
    // shown.
    panel->hide();
    if (auto *layout = qobject_cast<QBoxLayout *>(m_ui->detailsNotesPane->layout()))
        layout->insertWidget(0, panel);
    DocumentEditor *editor = m_ui->detailsNotesPane->documentEditor();
    // Shares the editor's parent, because the row layout searched for below belongs to that parent
    // and the two have to be siblings to stand in it. If no such row is found, the widget still
    // exists but is not laid out.
    auto *chooser = new DocumentEditorDeduplication(editor->parentWidget());
    chooser->setObjectName(u"deduplicationWidget"_s);
    chooser->setDocumentEditor(editor);
    chooser->setDocumentEditorDeduplicationVisible(false);
    // The boxes stand beside the editor's rows, in the editor's own row layout.
    if (auto *row = editor->parentWidget()->findChild<QHBoxLayout *>(u"horizontalLayout"_s))
        row->insertWidget(row->indexOf(editor), chooser);
    m_ui->detailsNotesPane->setDeduplicationWidgets(panel, chooser);
    // These are plain pointers that the presenter does not get ownership of here. The organizer is
    // the one that is exchanged during the window's life, so it is renewed through setOrganizer().
    DeduplicationFilterPresenter::Collaborators parts;
    parts.deduplicationView = view;
    parts.documentsView = m_ui->documentsView;
    parts.filtersView = m_ui->foldersView;
    parts.notificationBar = m_ui->notificationBar;
    parts.filterViewsController = m_filterViewsController;
    parts.groupSettingsWidget = m_ui->headerWidget;
    parts.organizer = m_organizer.get();
    parts.splitterToggle = m_ui->rightPaneSplitter;
    parts.detailsNotesPane = m_ui->detailsNotesPane;
    parts.deduplicationPanel = panel;
    parts.documentEditor = editor;
    parts.documentEditorDeduplication = chooser;
    m_deduplicationPresenter
        = new DeduplicationFilterPresenter(parts, m_account, remoteDataStore(), this);
    auto *presenter = m_deduplicationPresenter;
    connect(presenter, &DeduplicationFilterPresenter::selectAllDocuments, this,
        &MainWindow::selectAllDocuments);
    connect(presenter, &DeduplicationFilterPresenter::toggleDocumentDetailsVisible, this,
        &MainWindow::showHidePane);
    connect(
        presenter, &DeduplicationFilterPresenter::deduplicationVisible, this, [this](bool visible) {
            m_actionStates.setStateEnabled(ActionStateManager::DeduplicationState, visible);
            updateActionStates();
        });
    connect(presenter, &DeduplicationFilterPresenter::enableSearchAndFilter, this,
        &MainWindow::enableSearchAndFilter);
    connect(presenter, &DeduplicationFilterPresenter::selectedDocuments, this,
        &MainWindow::onDocumentsSelectionChanged);
    // The overload without arguments is named, so the checked flag that triggered() carries is
    // dropped.
    connect(m_ui->actionDeduplication, &QAction::triggered, presenter,
        qOverload<>(&DeduplicationFilterPresenter::startDeduplication));
    connect(view, &DeduplicationView::updateStatusMessage, this,
        [this](const QString &message) { statusBar()->showMessage(message); });
    connect(view, &DeduplicationView::deleteKeyPressed, this, &MainWindow::removeCurrentDocuments);
    // The merge notice's Undo saves what the details pane holds first, as Edit › Undo does.
    connect(view, &DeduplicationView::undoRequested, this, &MainWindow::undo);
    // The selection is read from the view when the signal arrives. Only a review that is both
    // hidden and empty is ignored; an empty selection in a visible review still goes through and
    // clears what the window follows.
    connect(view, &DeduplicationView::userSelectionChanged, this, [this, view] {
        // A hidden review is emptied by every check, also by one that finds nothing and never
        // shows it: the table's selection is the one the details pane follows then.
        const QList<Document::Pointer> selected = view->selectedDocuments();
        if (view->isHidden() && selected.isEmpty())
            return;
        onDocumentsSelectionChanged(selected);
        updateActionStates();
    });
    connect(view, &DeduplicationView::openFile, this, &MainWindow::openDocumentFirstFile);
    connect(view, &QWidget::customContextMenuRequested, this,
        &MainWindow::documentContextMenuRequested);
    // Index 0 is the library tab and has no viewer, so the presenter gets a null document for it.
    // It gets the same for an index where no viewer is found; for example, index 2 passes the
    // document of the viewer in tab 2.
    connect(m_tabViewController, &MainWindowTabViewController::currentTabChanged, presenter,
        [this, presenter](int index) {
            const PdfViewer *viewer = index > 0 ? m_tabViewController->viewerTab(index) : nullptr;
            presenter->selectedDocumentChanged(
                index, viewer ? viewer->document() : Document::Pointer());
        });
    // The tab is looked up afresh after each close, because closing one moves those behind it.
    // With the document in tabs 2 and 4, closing 2 makes the other one 3, and the next lookup
    // finds it there. A negative result ends the loop.
    connect(view, &DeduplicationView::documentRemoved, this, [this](Document::Pointer document) {
        // A document merged away or deleted keeps no viewer tab.
        for (int tab = m_tabViewController->viewerTabForDocument(document, QString()); tab >= 0;
             tab = m_tabViewController->viewerTabForDocument(document, QString()))
            m_tabViewController->closeViewerTab(tab);
    });
}

// Swaps in an organizer built on the store's own settings and hands it to everyone who holds the
// plain pointer. A null store is refused at the top, because its settings are read here; letting
// go without a successor is the work of releaseStoreServices().
void MainWindow::replaceOrganizer(RemoteDataStore *store)
{
    LOG_ASSERT(store, return );
    // The assignment below destroys the old organizer, so its running jobs have to end first.
    // There is none after releaseStoreServices().
    if (m_organizer)
        m_organizer->waitForFinished();
    m_organizer = std::make_unique<Organizer>(store->settings());
    m_organizer->setDataStore(store);
    if (m_deduplicationPresenter)
        m_deduplicationPresenter->setOrganizer(m_organizer.get());
    if (m_preferencesDialog)
        m_preferencesDialog->setOrganizer(m_organizer.get());
    store->setOrganizer(m_organizer.get());
    m_ui->detailsNotesPane->documentEditor()->setOrganizer(m_organizer.get());
    // Made anew for each organizer: the connection ends with the object that sends the signal, so
    // no old one is left to disconnect.
    connect(m_organizer.get(), &Organizer::jobStarted, m_jobTracker, &JobTracker::addJob);
}

// The counterpart of replaceOrganizer() and createZoteroSync(), to be called while the store still
// exists: the jobs waited for here use it. Holders that are missing are skipped, and a second call
// finds nothing left to delete.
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
        if (m_deduplicationPresenter)
            m_deduplicationPresenter->setOrganizer(nullptr);
    }
    // Deleted now instead of with its parent, the window, since it was built on the store that is
    // going. Until createZoteroSync() runs again, zoteroSync() returns null and
    // updateZoteroSettings() does nothing.
    if (m_zoteroSync) {
        delete m_zoteroSync.data();
        m_zoteroSync.clear();
    }
}

// Runs with the new store, or with null when the current one goes. The first part serves both
// cases by passing the pointer on as it is; after that, a store is wired to the panes and the
// function returns, while null falls through to the part that clears them.
void MainWindow::dataStoreChanged(RemoteDataStore *store)
{
    // The web service's tokens belong to the account's library when its sign-in is kept.
    if (auto *tokens = qobject_cast<InDatabaseOAuth2Session *>(ApplicationOAuth2::session()))
        tokens->setDataStore(store);
    if (m_canonicalDocumentService)
        m_canonicalDocumentService->setDataStore(store);
    m_controller->datastoreChanged();
    GroupSettingsWidget *header = m_ui->headerWidget;
    header->setRemoteDataStore(store);
    if (m_deduplicationPresenter)
        m_deduplicationPresenter->setLocalDataStore(store);
    if (m_filterViewsController)
        m_filterViewsController->setDataStore(store);
    // The debug dialog may not exist. The history manager belongs to the store, so it is cleared
    // along with it.
    if (m_debugDialog) {
        m_debugDialog->setImportHistoryManager(store ? store->importHistoryManager() : nullptr);
        m_debugDialog->setEventLog(eventLog());
    }
    // Does nothing if the engine already works on this store; null detaches it.
    searchEngineDataStoreChanged(store);
    m_abbreviationsStore->setEventLog(eventLog());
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
        // The cache comes from the store and is set again for each one. The lookup proxy is made
        // once, as a child of the service, and kept for later stores.
        if (m_canonicalDocumentService) {
            m_canonicalDocumentService->setCanonicalDocumentCache(store->canonicalDocumentCache());
            // The account stays the window's for its life; without one there is nobody to ask.
            if (!m_canonicalDocumentService->lookupProxy() && !m_account.email().isEmpty()) {
                auto *proxy = new RemoteDocumentsProxy(m_account, m_canonicalDocumentService);
                proxy->setObjectName(u"catalogueLookupProxy"_s);
                m_canonicalDocumentService->setLookupProxy(proxy);
            }
        }
        pane->setEventLog(eventLog());
        // catalogue link badge: looks up the shown document's catalogue entry
        if (DocumentEditor *editor = pane->documentEditor())
            editor->catalogLinkBadge()->setCanonicalDocumentService(m_canonicalDocumentService);
        m_notesAnnotationService = store->annotationService();
        pane->notesWidget()->setAnnotationService(store->annotationService());
        // The slot takes a resolver by pointer, and the direct connection makes it return before
        // the emitting call goes on. The unique flag keeps a repeated call with the same store
        // from asking twice.
        if (AnnotationService *annotations = store->annotationService())
            connect(annotations, &AnnotationService::conflictResolutionRequested, this,
                qOverload<StickyNoteConflictResolver *>(&MainWindow::resolveSyncConflicts),
                Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
        // Each step may yield null: without a sidebar model there is no entry for all documents,
        // and without that entry no library group to ask for its publications. The header is then
        // given null instead of an entry from an earlier store.
        NoOpFilter *allDocuments = m_filtersModel ? m_filtersModel->allDocumentsFilter() : nullptr;
        header->setAllDocumentsFilter(allDocuments);
        auto *library
            = allDocuments ? qobject_cast<LibraryGroup *>(allDocuments->parentFilter()) : nullptr;
        header->setMyPublicationsFilter(library ? library->myPublicationsFilter() : nullptr);
        localStorage.setHtmlLocalStorageStore(store->htmlLocalStorageMapper());
        connectRemoteDataStore(store);
        showQuickstartIfNeeded();
        // Without this return the clearing below would undo the wiring just made.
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

// Documents in a library under another key are never hidden without a word.
void MainWindow::tellOfLibrariesKeptApart(const QString &key)
{
    // Dropped before the search, so a notice about an earlier library cannot come back through
    // showKeptApartNoticeAgain() when this one has nothing to tell.
    m_keptApartNotice.reset();
    const QStringList others
        = RemoteDataStore::unsyncedLibrariesBesides(Locations::dataLocation(), key);
    if (others.isEmpty())
        return;
    LOG_STANDARD << "libraries" << others << "hold documents never synchronised; open is" << key;
    QString text;
    // This key stands for the library used without an account, so there is no owner to name and
    // the way to it is signing out.
    if (others.contains(u"online"_s)) {
        text = tr("The documents you added without signing in are kept in a library of their "
                  "own and are not shown here. Sign out to work with them.");
    } else {
        QStringList owners;
        for (const QString &other : others) {
            const QString email = Account::accountFromKey(other).email();
            // A key that yields no email address is shown itself, so that no library goes unnamed.
            // Escaping keeps characters such as < from being read as markup.
            owners << (email.isEmpty() ? other : email).toHtmlEscaped();
        }
        // One arg() call fills both places marked %1. Owners A and B give "A, B" in the first
        // sentence and again in the second.
        text = tr("The library kept for %1 holds documents that were never synchronised; they "
                  "are not shown here. Sign in as %1 to work with them.")
                   .arg(owners.join(u", "_s));
    }
    m_keptApartNotice = Notification::Pointer::create(QIcon(), text, false, nullptr);
    // Closing the notice drops it for good: showKeptApartNoticeAgain() then finds none and
    // returns.
    connect(m_keptApartNotice.data(), &Notification::closed, this,
        [this] { m_keptApartNotice.reset(); });
    addNotification(m_keptApartNotice);
}

// The bar shows one notice at a time: a synchronisation's own notice takes its place, and the
// notice of the libraries kept apart comes back once that one is closed.
void MainWindow::showKeptApartNoticeAgain()
{
    // There are three cases: nothing to do if no notice is kept or it is already in the bar, show
    // it at once if the bar is empty, and otherwise wait until the notice in the bar is closed.
    const Notification::Pointer shown = m_ui->notificationBar->currentNotification();
    if (!m_keptApartNotice || shown == m_keptApartNotice)
        return;
    if (!shown) {
        addNotification(m_keptApartNotice);
        return;
    }
    connect(
        shown.data(), &Notification::closed, this,
        [this] {
            // Checked again because time has passed: the kept notice may have been dropped or
            // already be back in the bar.
            if (m_keptApartNotice
                && m_ui->notificationBar->currentNotification() != m_keptApartNotice)
                addNotification(m_keptApartNotice);
        },
        // Queued: the bar finishes closing the other one first.
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void MainWindow::connectRemoteDataStore(RemoteDataStore *store)
{
    // The synchronisation's signals were connected when the store was made.
    // A change the library could not write is told on top of the window.
    connect(store, &LocalDataStore::databaseError, this, &MainWindow::addNotification,
        Qt::UniqueConnection);
    connect(store, &RemoteDataStore::policyLimitsChanged, this, &MainWindow::policyLimitsChanged);
    connect(store, &RemoteDataStore::enableQuicksharePane, this, &MainWindow::enableQuicksharePane);
    connect(
        store, &RemoteDataStore::enableRecommendations, this, &MainWindow::enableRecommendations);
}

// Applies the stored Zotero choices to the running sync object. With no such object nothing is
// lost, as createZoteroSync() reads the same two settings.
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
    // The limit is signed and the presenter takes an unsigned number. A limit of -1 becomes 0
    // here; cast directly, it would turn into 18446744073709551615 and lift the limit.
    if (m_folderPresenter) {
        m_folderPresenter->setMaximumSharedCollections(
            quint64(std::max<qint64>(limits.maximumSharedCollections, 0)));
    }
    // Refreshed even when there is no folder presenter yet.
    updateActionStates();
}
