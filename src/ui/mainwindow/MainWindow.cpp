#include "MainWindow.h"

#include "DocumentRemovalDecision.h"
#include "ImportExportDialogProvider.h"
#include "MainWindowActionSet.h"
#include "MainWindowActionStates.h"
#include "MainWindowController.h"
#include "MainWindowForm.h"
#include "MainWindowLinkHandler.h"
#include "MainWindowTabViewController.h"
#include "WidgetFactory.h"

#include <citationFormat/CitationsDocumentsModel.h>
#include <citationFormat/CslStyles.h>
#include <data/duplicates/DeduplicationTreeModel.h>
#include <data/duplicates/DocumentMergeCommand.h>
#include <data/duplicates/DuplicateDocumentsFinder.h>
#include <data/maintenance/BackupCoordinator.h>
#include <data/models/DocumentChangeCommand.h>
#include <data/models/DocumentsModel.h>
#include <data/models/FieldsModel.h>
#include <data/models/FiltersModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/models/FolderSortModel.h>
#include <data/models/SearchFilter.h>
#include <data/records/DocumentCopyMovePolicy.h>
#include <data/records/DocumentFile.h>
#include <data/records/DocumentFileInfo.h>
#include <data/records/FieldDescriptor.h>
#include <data/records/Filter.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/DeletedFilter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/TemplateFilter.h>
#include <data/sidebar/WebViewFilter.h>
#include <data/store/ApplicationOAuth2.h>
#include <data/store/DataStore.h>
#include <data/store/DocumentDeleter.h>
#include <data/store/EventUtils.h>
#include <data/store/MassDocumentUndoObserver.h>
#include <data/store/ServiceScheduler.h>
#include <data/store/UnionDataStore.h>
#include <pdfViewer/widgets/PdfViewer.h>
#include <sync/RemoteDataStore.h>
#include <ui/preferences/PreferencesDialog.h>
#include <ui/preferences/ProxySettingsForm.h>

#include <httpServer/HttpServerController.h>

#include <localData/AbbreviationsStore.h>
#include <localData/NoOpEventLog.h>

#include <organizer/Organizer.h>

#include <importExport/ImportExportManager.h>
#include <importExport/zotero/ZoteroSync.h>

#include <ui/catalog/CatalogSearchViewPresenter.h>
#include <ui/catalog/RecommenderViewPresenter.h>
#include <ui/dialogs/ContextMenusSetup.h>
#include <ui/dialogs/ErrorDialog.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/dialogs/SearchFilterPresenter.h>
#include <ui/dialogs/SelectedDocumentsMapper.h>
#include <ui/dialogs/SplitterToggle.h>
#include <ui/dialogs/UpdateCheckController.h>
#include <ui/dialogs/WidgetFilterQuickshare.h> // filters
#include <ui/dialogs/WordMenus.h>
#include <ui/duplicates/DeduplicationFilterPresenter.h>
#include <ui/duplicates/DeduplicationView.h>
#include <ui/library/DocumentsSelectionModel.h>
#include <ui/library/DocumentsViewUtils.h>
#include <ui/library/FiltersView.h>
#include <ui/library/FolderItemActionDelegate.h>
#include <ui/library/FolderPresenter.h>
#include <ui/library/HelpMenu.h>
#include <ui/library/InactivityDetector.h>
#include <ui/library/LabelWithPixmap.h>
#include <ui/library/LoadDataStoreNotification.h>
#include <ui/library/MainToolBar.h>
#include <ui/library/statusbar/StatusBarController.h>
#include <ui/speechBubbles/SpeechBubblesManager.h>

#include <shared/DebugLog.h>
#include <shared/DesktopServices.h>
#include <shared/FileDebugLog.h>
#include <shared/FileTypeDetector.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/MonitoredFolders.h>
#include <shared/Platform.h>
#include <shared/ProgramEnd.h>
#include <shared/Settings.h>
#include <shared/SqliteDatabase.h>
#include <shared/widgets/JobTracker.h>
#include <shared/widgets/NotificationDialog.h>
#include <shared/widgets/PaintHold.h>
#include <shared/widgets/RichTextDelegate.h>
#include <shared/widgets/SearchField.h>
#include <shared/widgets/UiUtilities.h>
#include <webSeam/WebModule.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The longest the window holds its repaints after a library's read: past it a large library's
// loading turns are drawn as they come, as before the table is filled they always were.
constexpr int LibraryPaintHoldMs = 100;

// Files the documents into the folder, or takes them out of it and its subfolders, a run of
// them at a time, as the writer's slices come.
DocumentBatchWriter::Change filingChange(Folder *folder, bool into)
{
    DocumentBatchWriter::Change change;
    change.eachRun
        = [folder = QPointer<Folder>(folder), into](const QList<Document::Pointer> &documents) {
              if (!folder)
                  return;
              if (into)
                  folder->accept(documents);
              else
                  folder->stopAccepting(documents);
          };
    return change;
}

// Into their group's trash, or out of it.
DocumentBatchWriter::Change trashChange(bool into)
{
    DocumentBatchWriter::Change change;
    change.fields.append({ Document::DeletionPendingField, into });
    return change;
}

// The group whose trash takes what the entry stops accepting, when that is all it does: the
// entry is the group, or passes its removals up to it.
Group *trashingGroup(Filter *entry)
{
    for (; entry; entry = entry->parentFilter()) {
        if (auto *group = qobject_cast<Group *>(entry))
            return group;
        if (!qobject_cast<NoOpFilter *>(entry))
            return nullptr;
    }
    return nullptr;
}

// Whether an undo step, or a step inside it, sets fields of one of the documents or merges
// them.
bool changesAnyOf(const QUndoCommand *command, const QSet<const Document *> &documents)
{
    if (const auto *change = dynamic_cast<const DocumentChangeCommand *>(command)) {
        if (documents.contains(change->document().data()))
            return true;
    }
    if (const auto *merge = dynamic_cast<const DocumentMergeCommand *>(command)) {
        if (documents.contains(merge->newDocument().data()))
            return true;
        const QList<Document::Pointer> duplicates = merge->duplicates();
        for (const Document::Pointer &duplicate : duplicates) {
            if (documents.contains(duplicate.data()))
                return true;
        }
    }
    for (int i = 0; i < command->childCount(); ++i) {
        if (changesAnyOf(command->child(i), documents))
            return true;
    }
    return false;
}

// Folders by name as the sidebar orders them.
QList<Folder *> inSidebarOrder(QList<Folder *> folders)
{
    const QCollator collator = FolderSortModel::labelCollator();
    std::stable_sort(folders.begin(), folders.end(), [&collator](Folder *left, Folder *right) {
        return FolderSortModel::labelBefore(collator, left->name(), right->name());
    });
    return folders;
}

// Re-applies a widget's style sheet with the property set, so that selectors on it take effect;
// children are visited whether or not the parent has a style sheet.
void setStylePropertyRecursive(QWidget *widget, const char *name, const QString &value)
{
    if (!widget->styleSheet().isEmpty()) {
        widget->setProperty(name, value);
        widget->setStyleSheet(widget->styleSheet());
    }
    for (QObject *child : widget->children()) {
        if (auto *childWidget = qobject_cast<QWidget *>(child))
            setStylePropertyRecursive(childWidget, name, value);
    }
}

QVariant setting(Settings::Key key)
{
    return Settings::global()->value(key);
}

// The selected rows of a view, in order, whichever of their columns are selected (hidden ones
// may not be).
QList<int> selectedRowNumbers(const QItemSelectionModel *selection)
{
    QSet<int> unique;
    for (const QItemSelectionRange &range : selection->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            unique.insert(row);
    }
    QList<int> rows(unique.cbegin(), unique.cend());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The account in the settings, whose library the window opens. The library started without an
// account goes to an account only once that account signed in: after a failed sign-in a start
// without the account finds it where it was.
Account libraryAccount()
{
    const Account account = Account::fromSettings();
    if (!account.email().isEmpty()) {
        if (Account::hasSignedIn(account))
            RemoteDataStore::changeKeyIfNotSynced(
                Locations::dataLocation(), u"online"_s, account.databaseKey());
        else
            LOG_STANDARD << "library online stays apart: the account" << account.databaseKey()
                         << "has not signed in yet";
    }
    return account;
}

// Posted at the repaint's low priority, behind it: what it runs comes after the frame.
class AfterFrameEvent final : public QEvent
{
public:
    explicit AfterFrameEvent(std::function<void()> call)
        : QEvent(eventType())
        , m_call(std::move(call))
    {
    }
    static QEvent::Type eventType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    void run() const { m_call(); }

private:
    std::function<void()> m_call;
};

} // namespace

MainWindow::MainWindow(const WidgetFactory *factory, QWidget *parent)
    : QMainWindow(parent)
    , m_factory(factory)
    , m_ui(std::make_unique<Ui_MainWindow>())
{
    ProxySettingsForm::setApplicationProxy();
    // The library's documents are read on worker threads from the moment its store opens: it
    // opens first, and the window is built while they are read. They arrive through the event
    // loop, once the window is built.
    m_account = libraryAccount();
    openRemoteDataStore(m_account);
    // The splash comes up beside the read rather than before it.
    m_factory->showSplash();
    m_monitoredFolders = new MonitoredFolders(u"monitor"_s, this);
    m_updateCheckController = new UpdateCheckController(this);
    m_undoStack = new QUndoStack(this);
    m_linkHandler = new MainWindowLinkHandler(this, this);
    m_controller = new MainWindowController(this);
    m_linkHandler->setMainWindowController(m_controller);
    m_duplicateFinder.reset(DuplicateDocumentsFinder::buildDefault(nullptr));
    createImportDropHandler();
    m_noEventLog = new NoOpEventLog(this);
    m_abbreviationsStore = new AbbreviationsStore(m_noEventLog, this);

    m_ui->setupUi(this);
    setupTopLevelLayout();
    setupFieldsView();
    setupContactsView();
    setupFooter();
    statusBar()->showMessage(tr("Loading main window..."));
    setupMainTabBar();

    m_ui->rightPaneSplitter->setStretchFactor(0, 1);
    m_centralSearchField = m_factory->createSearchField(this);
    auto *searchLayout = new QVBoxLayout(m_ui->centralSearchFieldFrame);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->insertWidget(0, m_centralSearchField);
    m_centralSearchField->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    // The field above the table belongs to the catalogue search, which shows it when it opens;
    // until then nothing would answer it.
    m_ui->centralSearchFieldFrame->hide();
    m_ui->leftPaneSplitter->setStretchFactor(1, 1);
    m_ui->leftPaneSplitter->setChildrenCollapsible(false);
    m_ui->libraryNotificationBar->setAttribute(Qt::WA_StyledBackground);
    setupPlatformStylingOnWidgets();
    createJobTracker();

    connectActions();
    for (QSplitter *splitter : std::initializer_list<QSplitter *> {
             m_ui->leftPaneSplitter, m_ui->rightPaneSplitter, m_ui->verticalSplitter })
        connect(splitter, &QSplitter::splitterMoved, this, &MainWindow::saveSplitterStates);
    connect(m_ui->rightPaneSplitter, &QSplitter::splitterMoved, this,
        &MainWindow::updateShowHidePane);
    m_speechBubblesManager = new SpeechBubblesManager(this);
    m_speechBubblesManager->loadScenarios(SpeechBubblesManager::scenariosFilename());
    m_speechBubblesManager->setMainWindowController(m_controller);

    setupStoreServices();
    setupDataStore();
    setupSearchEngine();
    setupCentralViews();
    setupStorePresenters();
    setupCatalogSearch(); // catalogue search
    setupOrganizerCommands(); // organiser: renaming the selected documents' files
    m_backupCoordinator = new BackupCoordinator(this, Locations::dataLocation());
    m_backupCoordinator->startTimer();
    connectImportDrops();
    setupPluginServer();
    setupWordProcessorIntegration();
    // A first start shows the catalogue identifiers (DOI, and arXiv and PubMed for articles)
    // in the details pane; later starts keep the user's choice.
    FieldDescriptor::initialiseDefaultUserFields();
    setupSyncAndNotices();
    // Web views: the proxy link of an offline page opens the proxy settings.
    WebModule::setProxySettingsRunner([window = QPointer<MainWindow>(this)](QWidget *) {
        if (!window)
            return false;
        window->showProxySettings();
        return window && window->preferencesDialog()
            && window->preferencesDialog()->result() == QDialog::Accepted;
    });

    setupPropertiesContextMapper();
    setupDetailsPane();
    m_ui->libraryMessage->hide();
    addStatusBarButtonsQuickshareSwitch();
    m_ui->deduplicationView->hide();
    m_ui->noDocsLabel->hide();
    setupActionStates();
    setupCitationStyles();
    setViewMode(LibraryMode);
    updateActionStates();
    setupHelpMenu();
    connect(m_updateCheckController, &UpdateCheckController::downloadStarted, m_jobTracker,
        &JobTracker::addJob);
    connect(m_helpMenu, &HelpMenu::checkForUpdates, m_updateCheckController,
        &UpdateCheckController::checkForUpdates);

    // Second starts and plug-ins reach the running window through its local server; a port that
    // another program holds is told in the notice bar.
    m_httpServerController = std::make_unique<HttpServerController>(this, m_ui->notificationBar);
    // Queued: the sender gets its answer at once, not after a question the link may raise.
    connect(m_httpServerController.get(), &HttpServerController::handleLink, this,
        &MainWindow::handleLink, Qt::QueuedConnection);
    connect(m_httpServerController.get(), &HttpServerController::activateRequested, this,
        &MainWindow::raiseWindow);
    m_inactivityDetector = new InactivityDetector(eventLog(), this);
    installEventFilter(m_inactivityDetector);
    addCitationHttpCommand();
    statusBar()->clearMessage();
    m_built = true;
    // Out of the constructor, as they would have run had they come later.
    for (std::function<void()> &call : std::exchange(m_untilBuilt, {}))
        QTimer::singleShot(0, this, std::move(call));
}

MainWindow::~MainWindow()
{
    // What is left only to be freed from here on waits for the end of the process.
    if (m_programEndsWithWindow)
        ProgramEnd::begin();
    // A backup being written would hold the end of the program, and its reading the library
    // competes with the store's last writes.
    m_backupCoordinator->cancelBackup();
    m_propertiesContextMapper->finalSave();
    // Renames in the sidebar's value lists still reading their documents are written too.
    for (FieldsModel *model : std::as_const(m_fieldsModels))
        model->finishMerges();
    m_documentWriter->finish();
    // The documents deleted so far leave the lists; the others stay in the Trash, whole.
    m_documentDeleter->cancel();
    m_closing = true;
    if (m_deduplicationPresenter)
        m_deduplicationPresenter->hideDeduplication();
    if (m_speechBubblesManager) {
        m_speechBubblesManager->saveScenariosStatus();
        m_speechBubblesManager->deleteLater();
    }
    if (setting(Settings::General_FirstRun).toBool())
        Settings::global()->setValue(Settings::General_FirstRun, false);
    closeWordProcessorIntegration();
    m_httpServerController.reset();
    stopFolderMonitoring();
    deleteImportJobCollections();
    if (m_serviceScheduler)
        m_serviceScheduler->cancelAll();
    // The registry and the import manager outlive the window; its abbreviations do not.
    if (CslStyles::hasInstance())
        CslStyles::instance()->setAbbreviationsStore(nullptr);
    if (m_importExportProvider && m_importExportProvider->importExportManager())
        m_importExportProvider->importExportManager()->setAbbreviationsStore(nullptr);
    // The views and models go before the stores they read.
    m_ui->documentsView->setModel(nullptr);
    m_ui->foldersView->setModel(nullptr);
    // The catalogue views hand the table's filter back when they close: they go before it.
    delete m_catalogSearchPresenter;
    m_catalogSearchPresenter = nullptr;
    delete m_recommenderPresenter;
    m_recommenderPresenter = nullptr;
    // Forgotten as they go: unloading the library below saves the pane's edits once more, and
    // the writer's reports and the status line look for the lists through these.
    delete std::exchange(m_folderSortModel, nullptr);
    delete std::exchange(m_filtersModel, nullptr);
    teardownSearch();
    delete std::exchange(m_documentsFilter, nullptr);
    delete std::exchange(m_documentsModel, nullptr);
    stopSearchEngine();
    if (m_remoteDataStore && m_programEndsWithWindow)
        m_remoteDataStore->keepRecordsUntilExit();
    unloadRemoteDataStore();
    m_updateCheckController->promptToInstallOnExit();
    Settings::global()->setValue(
        Settings::General_LastRunPlatform, Platform::operatingSystemVersionString());
    // The scheduler's thread stops with it, before the models and stores it serves go.
    m_serviceScheduler.reset();
    m_copyMovePolicy.reset();
}

void MainWindow::setupTopLevelLayout()
{
    setCentralWidget(m_ui->centralWidget);
    setMenuBar(m_ui->menubar);
    setStatusBar(m_ui->statusBar);
    setupToolBar();
}

void MainWindow::connectActions()
{
    ActionFactory factory;
    for (int id = ActionFactory::NewDocument; id <= ActionFactory::ViewerSendEmail; ++id)
        m_actions.insert(
            ActionFactory::Action(id), createCommand(factory, ActionFactory::Action(id)));
    // Scripts and guided tips find commands by object name; these two have none of their own.
    m_actions.value(ActionFactory::WatchFolder)->setObjectName(u"watchFolderAction"_s);
    m_actions.value(ActionFactory::AddEntryManually)->setObjectName(u"addEntryManuallyAction"_s);
    // Named commands the window does not carry out yet announce it instead of doing nothing.
    const auto notYet = [this] {
        statusBar()->showMessage(tr("This command is not available yet."), 5000);
    };
    const QHash<ActionFactory::Action, void (MainWindow::*)()> commands = {
        { ActionFactory::RemoveDocument, &MainWindow::moveCurrentDocumentsToTrash },
        { ActionFactory::RemoveDocumentTrashContext, &MainWindow::moveCurrentDocumentsToTrash },
        { ActionFactory::RestoreDocument, &MainWindow::restoreCurrentDocuments },
        { ActionFactory::RemoveFromFolder, &MainWindow::removeCurrentDocumentsFromFolder },
        { ActionFactory::EmptyTrash, &MainWindow::emptyTrash },
        { ActionFactory::NewDocument, qOverload<>(&MainWindow::showImportFileDialog) },
        { ActionFactory::AddFiles, qOverload<>(&MainWindow::showImportFileDialog) },
        { ActionFactory::AddFolder, &MainWindow::showImportFolderDialog },
        { ActionFactory::WatchFolder, &MainWindow::showWatchFolderDialog },
        { ActionFactory::AddEntryManually, &MainWindow::addDocumentManually },
        { ActionFactory::Paste, &MainWindow::paste },
        { ActionFactory::Synchronize, &MainWindow::synchronize },
        { ActionFactory::CatalogSearch, &MainWindow::startCatalogSearch },
        { ActionFactory::RenameDocument, &MainWindow::showRenameDialog },
        { ActionFactory::Find, &MainWindow::find },
        { ActionFactory::SelectAll, &MainWindow::selectAll },
        { ActionFactory::Copy, &MainWindow::copy },
        { ActionFactory::SendEmailLibrary, &MainWindow::showSendByEmailDialogFromButton },
        { ActionFactory::ViewerSendEmail, &MainWindow::showSendByEmailDialogFromButton },
    };
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        if (const auto command = commands.value(it.key()))
            connect(it.value(), &QAction::triggered, this, command);
        else
            connect(it.value(), &QAction::triggered, this, notYet);
    }
    connectViewerActions();
    connect(m_ui->actionEmptyTrash, &QAction::triggered, this, &MainWindow::emptyTrash);
    // The Delete key belongs to the document lists, with whatever modifiers are held.
    m_ui->documentsView->installEventFilter(this);
    m_ui->deduplicationView->installEventFilter(this);
    // "Import..." is carried out by its submenu of formats (setupImportFileMenu): pressed itself
    // it does nothing.
    connect(m_ui->actionImportFile, &QAction::triggered, this,
        qOverload<>(&MainWindow::showImportFileDialog));
    connect(
        m_ui->actionImportFolder, &QAction::triggered, this, &MainWindow::showImportFolderDialog);
    connect(m_ui->actionWatchFolder, &QAction::triggered, this, &MainWindow::showWatchFolderDialog);
    connect(m_ui->actionExport, &QAction::triggered, this, &MainWindow::showExportDialog);
    connect(m_ui->actionPaste, &QAction::triggered, this, &MainWindow::paste);
    connect(m_ui->actionQuit, &QAction::triggered, this, &QWidget::close);
    connect(m_ui->actionOptions, &QAction::triggered, this,
        qOverload<>(&MainWindow::showPreferencesDialog));
    connect(m_ui->actionInvite, &QAction::triggered, this, &MainWindow::openInviteWebPage);
    connect(m_ui->actionInstallWebImporter, &QAction::triggered, this,
        &MainWindow::openWebImporterWebPageMenu);
    connect(m_ui->actionToggleRecommendationsVisibility, &QAction::triggered, this,
        &MainWindow::toggleRecommendationsVisibility);
    if (setting(Settings::Feature_WebBrowser).toBool()) {
        QAction *webBrowser = m_ui->menuView->addAction(tr("Show Web Browser"));
        webBrowser->setObjectName(u"showWebBrowserAction"_s);
        webBrowser->setShortcut(QKeySequence(u"Ctrl+Shift+B"_s));
        connect(webBrowser, &QAction::triggered, this, &MainWindow::showWebBrowser);
    }
    setupEditMenu();
    placeCommands();
    setupEditCommands();
    setupWordProcessorPluginMenus();
    setupSearchFieldMenu();
    m_ui->showHidePane->setShortcut(Platform::stylingOperatingSystem() == Platform::Mac
            ? QKeySequence(u"Ctrl+I"_s)
            : QKeySequence(u"Alt+Return"_s));
    m_ui->showHidePane->setCheckable(true);
    connect(m_ui->showHidePane, &QAction::triggered, this, &MainWindow::showHidePane);
    auto *debugShortcut = new QShortcut(QKeySequence(u"Ctrl+Shift+D"_s), this);
    connect(debugShortcut, &QShortcut::activated, this, &MainWindow::showDebugDialog);
    auto *tipsShortcut = new QShortcut(QKeySequence(u"Ctrl+Shift+K"_s), this);
    connect(tipsShortcut, &QShortcut::activated, this,
        &MainWindow::showSpeechBubblesScenariosDialog);

    populateToolBar();

    // The document dialog's command stands in the document menus.
    setupDocumentForm();
    setupDocumentContextMenu();
    setupFolderContextMenu();
    connect(m_ui->documentsView, &QWidget::customContextMenuRequested, this,
        &MainWindow::documentContextMenuRequested);
}

void MainWindow::setupEditMenu()
{
    QAction *undo = m_undoStack->createUndoAction(this);
    undo->setObjectName(u"undoAction"_s);
    undo->setShortcuts(QKeySequence::Undo);
    QAction *redo = m_undoStack->createRedoAction(this);
    redo->setObjectName(u"redoAction"_s);
    redo->setShortcuts(QKeySequence::Redo);
    QAction *first = m_ui->menuEdit->actions().value(0);
    m_ui->menuEdit->insertActions(first, { undo, redo });
    m_ui->menuEdit->insertSeparator(first);
    QAction *findNext = m_actions.value(ActionFactory::FindNext);
    QAction *findPrevious = m_actions.value(ActionFactory::FindPrevious);
    // They search inside a viewer, which the library tab has not.
    findNext->setEnabled(false);
    findPrevious->setEnabled(false);
    m_ui->menuEdit->insertActions(
        first, { m_actions.value(ActionFactory::Find), findNext, findPrevious });
    m_ui->menuEdit->insertSeparator(first);
    m_ui->menuEdit->addSeparator();
    m_ui->menuEdit->addAction(m_actions.value(ActionFactory::SelectAll));
}

void MainWindow::setupSearchFieldMenu()
{
    auto *menu = new QMenu(m_searchField);
    const struct
    {
        const char *text;
        const char *prefix;
    } fields[] = {
        { "Authors", "Author:" },
        { "Titles", "Title:" },
        { "Publication Names", "Publication:" },
        { "Year", "Year:" },
        { "Notes", "Note:" },
    };
    for (const auto &field : fields) {
        QAction *entry = menu->addAction(QString::fromLatin1(field.text));
        entry->setObjectName(u"searchField%1Action"_s.arg(QString::fromLatin1(field.prefix).chopped(1)));
        m_searchFieldPrefixes.insert(entry, QString::fromLatin1(field.prefix));
        connect(entry, &QAction::triggered, this,
            [this, entry] { m_searchField->addSearchField(m_searchFieldPrefixes.value(entry)); });
    }
    m_searchField->setDropDownMenu(menu);
    m_searchField->setDropDownEnabled(true);
}

void MainWindow::find()
{
    m_searchField->setFocus(Qt::ShortcutFocusReason);
}

void MainWindow::enableSearchAndFilter(bool enabled)
{
    if (QAction *findAction = m_actions.value(ActionFactory::Find))
        findAction->setEnabled(enabled);
    if (m_searchFilterPresenter)
        m_searchFilterPresenter->setEnabled(enabled);
}

void MainWindow::selectAllInFocusedList()
{
    QTableView *list = m_ui->documentsView;
    list->setFocus(Qt::ShortcutFocusReason);
    list->selectAll();
}

// Editing from the menu is left out: the details pane edits the document. The duplicate review
// has its own variant, which begins with merging and dismissing.
void MainWindow::setupDocumentContextMenu()
{
    m_documentContextMenu = new QMenu(this);
    m_documentContextMenu->setObjectName(u"documentContextMenu"_s);

    m_openFileAction = new QAction(tr("Open File"), this);
    m_openFileAction->setObjectName(u"internalOpenFileAction"_s);
    m_openFileExternallyAction = new QAction(tr("Open File Externally"), this);
    m_openFileExternallyAction->setObjectName(u"externalOpenFileAction"_s);
    for (const auto &[entry, viewer] :
        { std::pair { m_openFileAction, DocumentFileFetcher::InternalViewer },
            std::pair { m_openFileExternallyAction, DocumentFileFetcher::ExternalViewer } }) {
        connect(entry, &QAction::triggered, this, [this, entry, viewer] {
            if (const auto document = entry->data().value<Document::Pointer>())
                openDocumentFile(document, DocumentFile(), viewer);
        });
    }

    m_openFolderAction = new QAction(tr("Open Containing Folder"), this);
    m_openFolderAction->setObjectName(u"openFolderAction"_s);
    connect(m_openFolderAction, &QAction::triggered, this, &MainWindow::openContextFolder);

    m_markAsMenu = new QMenu(tr("Mark As"), m_documentContextMenu);
    m_markAsMenu->setObjectName(u"markAsMenu"_s);
    m_markAsMenu->menuAction()->setObjectName(u"markAsMenuAction"_s);
    struct MarkEntry
    {
        const char *objectName;
        QString text;
        QString icon;
        void (MainWindow::*slot)();
    };
    const MarkEntry marks[] = {
        { "markAsReadAction", tr("Read"), u":/icons/16x16/actions/read.png"_s,
            &MainWindow::markContextDocumentsAsRead },
        { "markAsUnreadAction", tr("Unread"), u":/icons/16x16/actions/unread.png"_s,
            &MainWindow::markContextDocumentsAsUnread },
        { nullptr, {}, {}, nullptr },
        { "markAsFavouriteAction", tr("Favorite"), u":/icons/16x16/actions/star-plus.png"_s,
            &MainWindow::markContextDocumentsAsFavourite },
        { "markAsNotFavouriteAction", tr("Not Favorite"), u":/icons/16x16/actions/star-minus.png"_s,
            &MainWindow::markContextDocumentsAsNotFavourite },
        { nullptr, {}, {}, nullptr },
        { "markAsNeedsReviewAction", tr("Needs Review"), {},
            &MainWindow::markContextDocumentsAsNeedsReview },
        { "markAsReviewedAction", tr("Reviewed"), {},
            &MainWindow::markContextDocumentsAsNotNeedsReview },
    };
    for (const MarkEntry &mark : marks) {
        if (!mark.slot) {
            m_markAsMenu->addSeparator();
            continue;
        }
        QAction *entry = m_markAsMenu->addAction(QIcon(mark.icon), mark.text);
        entry->setObjectName(QString::fromLatin1(mark.objectName));
        connect(entry, &QAction::triggered, this, mark.slot);
    }

    m_addToFolderMenu = new QMenu(tr("Add to Folder"), m_documentContextMenu);
    m_addToFolderMenu->setObjectName(u"addToFolderMenu"_s);
    m_addToFolderMenu->menuAction()->setObjectName(u"addToFolderMenuAction"_s);
    connect(m_addToFolderMenu, &QMenu::aboutToShow, this, &MainWindow::fillAddToFolderMenu);

    m_notADuplicateAction = new QAction(tr("Not a Duplicate"), this);
    m_notADuplicateAction->setObjectName(u"actionNotDuplicates"_s);
    connect(m_notADuplicateAction, &QAction::triggered, m_ui->deduplicationView,
        &DeduplicationView::notADuplicate);
    m_duplicatesContextMenu = new QMenu(this);
    m_duplicatesContextMenu->setObjectName(u"duplicatesContextMenu"_s);
    // Hidden or turned off in a menu only; the window's command stays usable.
    for (QMenu *menu : { m_documentContextMenu, m_duplicatesContextMenu }) {
        connect(menu, &QMenu::aboutToHide, m_editDocumentAction, [this] {
            m_editDocumentAction->setVisible(true);
            m_editDocumentAction->setEnabled(true);
        });
    }
    // Document context menus: both menus in one order, with Copy As and its forms.
    ContextMenusSetup(m_documentContextMenu, m_duplicatesContextMenu, m_openFileAction,
        m_openFileExternallyAction, m_openFolderAction, m_editDocumentAction,
        m_actions.value(ActionFactory::RenameDocument), m_ui->actionManualMerge,
        m_notADuplicateAction, m_markAsMenu, m_ui->actionCopyAs, m_ui->actionExport,
        m_ui->actionSend_by_E_Mail, m_actions.value(ActionFactory::Recommend),
        m_actions.value(ActionFactory::SelectAll), m_actions.value(ActionFactory::RemoveFromFolder),
        m_actions.value(ActionFactory::RemoveDocument),
        m_actions.value(ActionFactory::RemoveDocumentTrashContext),
        m_actions.value(ActionFactory::RestoreDocument));
    for (QMenu *menu : { m_documentContextMenu, m_duplicatesContextMenu }) {
        const qsizetype markAs = menu->actions().indexOf(m_markAsMenu->menuAction());
        menu->insertMenu(menu->actions().value(markAs + 1), m_addToFolderMenu);
    }

    m_emptyAreaMenu = new QMenu(this);
    m_emptyAreaMenu->setObjectName(u"emptyAreaMenu"_s);
}

void MainWindow::fillAddToFolderMenu()
{
    m_addToFolderMenu->clear();
    const Filter *collection = currentCollection();
    Group *group = collection ? collection->ascendToGroup() : nullptr;
    if (group && !group->isReadOnly() && !isTrashSelected()) {
        // Depth first, each folder under its parent, indented by its depth, each level in the
        // sidebar's order: the library keeps its folders in no order of the user's.
        QList<std::pair<Folder *, int>> pending;
        const QList<Folder *> top = inSidebarOrder(group->topLevelFolders());
        for (auto it = top.crbegin(); it != top.crend(); ++it)
            pending.append({ *it, 0 });
        while (!pending.isEmpty()) {
            const auto [folder, depth] = pending.takeLast();
            // "&" would mark a shortcut letter: the name shows as written.
            QAction *entry = m_addToFolderMenu->addAction(
                QString(depth * 4, u' ') + QString(folder->name()).replace(u'&', u"&&"_s));
            entry->setObjectName(u"addToFolderAction"_s);
            entry->setData(folder->uuid().toString());
            connect(entry, &QAction::triggered, this, [this, folder = QPointer<Folder>(folder)] {
                if (folder)
                    fileDocuments(selectedDocuments(), folder);
            });
            const QList<Folder *> children = inSidebarOrder(folder->childFolders());
            for (auto it = children.crbegin(); it != children.crend(); ++it)
                pending.append({ *it, depth + 1 });
        }
    }
    if (m_addToFolderMenu->isEmpty())
        m_addToFolderMenu->addAction(tr("No Folders"))->setEnabled(false);
}

bool MainWindow::fileDocuments(const QList<Document::Pointer> &documents, Filter *collection)
{
    if (documents.isEmpty() || !collection)
        return false;
    if (!m_filtersModel->index(collection).isValid())
        return false;
    // The documents themselves, not their list written into a drag's data and read back.
    return m_filtersModel->fileDocuments(documents, collection);
}

// The sidebar presenter keeps the rename, remove and edit-settings entries right for the entry.
void MainWindow::setupFolderContextMenu()
{
    m_folderContextMenu = new QMenu(this);
    m_folderContextMenu->setObjectName(u"folderContextMenu"_s);
    m_folderContextMenu->addAction(m_folderRecommendAction);
    m_folderContextMenu->addSeparator();
    m_folderContextMenu->addAction(m_actions.value(ActionFactory::RenameFolder));
    m_folderContextMenu->addAction(m_actions.value(ActionFactory::RemoveCollection));
    m_folderContextMenu->addSeparator();
    m_folderContextMenu->addAction(m_actions.value(ActionFactory::EditSettings));
    m_folderContextMenu->addSeparator();
    m_folderContextMenu->addAction(m_actions.value(ActionFactory::NewFolder));
    m_folderContextMenu->addAction(m_actions.value(ActionFactory::NewGroup));
    m_folderContextMenu->addAction(m_actions.value(ActionFactory::EmptyTrash));
}

bool MainWindow::isTrashSelected() const
{
    const Filter *collection = currentCollection();
    return collection && collection->documentRemovalType() == 3;
}

void MainWindow::documentContextMenuRequested(const QPoint &pos)
{
    auto *view = qobject_cast<QAbstractItemView *>(sender());
    if (!view)
        view = m_ui->documentsView;
    if (view->indexAt(pos).isValid())
        documentContextMenuRequestedValidIndex(pos, view);
    else if (!m_ui->deduplicationView->isVisible())
        documentContextMenuRequestedInvalidIndex(pos, view);
}

void MainWindow::documentContextMenuRequestedInvalidIndex(
    const QPoint &pos, QAbstractItemView *view)
{
    m_emptyAreaMenu->clear();
    if (isTrashSelected()) {
        m_emptyAreaMenu->addAction(m_actions.value(ActionFactory::EmptyTrash));
    } else {
        m_emptyAreaMenu->addAction(m_actions.value(ActionFactory::AddFiles));
        m_emptyAreaMenu->addAction(m_actions.value(ActionFactory::AddFolder));
        m_emptyAreaMenu->addAction(m_actions.value(ActionFactory::AddEntryManually));
    }
    m_emptyAreaMenu->popup(view->viewport()->mapToGlobal(pos));
}

void MainWindow::documentContextMenuRequestedValidIndex(const QPoint &pos, QAbstractItemView *view)
{
    const QModelIndex index = view->indexAt(pos);
    QItemSelectionModel *selection = view->selectionModel();
    // The review's commands act on its current row, so there the clicked row becomes current.
    const bool inReview = view == m_ui->deduplicationView;
    if (selection && !selection->isSelected(index)) {
        const auto flags
            = QItemSelectionModel::Clear | QItemSelectionModel::Select | QItemSelectionModel::Rows;
        if (inReview)
            selection->setCurrentIndex(index, flags);
        else
            selection->select(index, flags);
    }
    // The review's rows carry their documents under a role of their own.
    const Document::Pointer document = inReview
        ? DeduplicationTreeModel::document(index)
        : index.siblingAtColumn(0).data(DocumentsModel::DocumentRole).value<Document::Pointer>();
    QMenu *menu = inReview ? m_duplicatesContextMenu : m_documentContextMenu;
    m_notADuplicateAction->setEnabled(inReview && m_ui->deduplicationView->isRealDocument());
    // The document dialog is offered in the duplicate review only: the library list has the
    // details pane beside it. A set's own row stands for no document of the library.
    m_editDocumentAction->setVisible(inReview);
    m_editDocumentAction->setEnabled(inReview && m_ui->deduplicationView->isRealDocument());
    const bool hasLocal = document && DocumentFileInfo(document).hasLocalFiles();
    m_openFolderAction->setEnabled(hasLocal);
    m_openFileExternallyAction->setEnabled(hasLocal);
    m_openFileAction->setEnabled(hasLocal
        && FileTypeDetector().detectFileType(DocumentFileInfo(document).primaryLocalFilePath())
            == FileTypeDetector::PdfFile);
    // The selection flags follow the selection only once the view has handled it.
    updateActionStates();
    m_actions.value(ActionFactory::RenameDocument)->setEnabled(hasLocal);
    // Documents in the trash are filed nowhere.
    m_addToFolderMenu->menuAction()->setVisible(!isTrashSelected());
    if (!document)
        return;
    for (QAction *entry : menu->actions())
        entry->setData(QVariant::fromValue(document));
    menu->popup(view->viewport()->mapToGlobal(pos));
}

void MainWindow::openContextFolder()
{
    const QList<Document::Pointer> documents = documentsOfCurrentTab();
    for (const Document::Pointer &document : documents) {
        const QList<DocumentFile> files = document->files();
        for (const DocumentFile &file : files)
            showFileInFolder(document, file);
    }
}

void MainWindow::showFileInFolder(const Document::Pointer &document, const DocumentFile &file)
{
    if (!document || file.localFileState() != 1)
        return;
    EventUtils::recordOpenPdfFolder(eventLog(), document, file);
    DesktopServices::selectInFileBrowser(file.localFilePath());
}

void MainWindow::setupActionStates()
{
    MainWindowActionSet set;
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        set.addCommand(it.key(), it.value());
    set.addCommand(ActionFactory::Recommend, m_folderRecommendAction);
    set.actionViewerExport = m_ui->actionViewerExport;
    set.actionViewerPrint = m_ui->actionViewerPrint;
    set.actionCloseViewerTab = m_ui->actionCloseViewerTab;
    set.actionGoToPageNumber = m_ui->actionGoToPageNumber;
    set.actionGoUp = m_ui->actionGoUp;
    set.actionGoDown = m_ui->actionGoDown;
    set.actionGoToFirstPage = m_ui->actionGoToFirstPage;
    set.actionGoToLastPage = m_ui->actionGoToLastPage;
    set.actionExport = m_ui->actionExport;
    set.actionRenameDocumentFiles = m_ui->actionRenameDocumentFiles;
    set.actionSend_by_E_Mail = m_ui->actionSend_by_E_Mail;
    set.actionCopyAs = m_ui->actionCopyAs;
    set.editMenuSeparator = m_editMenuSeparator;
    set.actionManualMerge = m_ui->actionManualMerge;
    set.actionEmptyTrash = m_ui->actionEmptyTrash;
    set.actionImportFile = m_ui->actionImportFile;
    set.actionImportFolder = m_ui->actionImportFolder;
    set.actionManualEntry = m_ui->actionManualEntry;
    set.actionImportMenu = m_ui->actionImportMenu;
    set.actionWatchFolder = m_ui->actionWatchFolder;
    set.actionDeduplication = m_ui->actionDeduplication;
    set.actionFindPaper = m_ui->actionFindPaper;
    set.markAsMenu = m_markAsMenu->menuAction();
    set.menuGo = m_ui->menuGo->menuAction();
    set.paperFinderEnabled = setting(Settings::Feature_PaperFinder).toBool();
    MainWindowActionStates::setup(m_actionStates, set);
}

// Derives the selection flags from the document table and the selected collection.
void MainWindow::onDocumentsViewSelectionChanged()
{
    // The duplicates view reports its own selection while it is shown.
    if (m_ui->deduplicationView->isVisible())
        return;
    if (m_writerBatchDepth > 0) {
        m_selectionChangedInWriterBatch = true;
        return;
    }
    // The same documents selected again in a list laid out anew (a search cleared) are no
    // news, as after a re-sort; their new order would take a reference to each of them.
    const auto *selection
        = qobject_cast<const DocumentsSelectionModel *>(m_ui->documentsView->selectionModel());
    if (selection && !m_selectedDocuments.isEmpty()
        && selection->selectsExactly(m_selectedDocuments))
        return;
    const QList<Document::Pointer> documents = selectedDocuments();
    onDocumentsSelectionChanged(documents);
}

void MainWindow::onDocumentsSelectionChanged(const QList<Document::Pointer> &documents)
{
    m_selectedDocuments = documents;
    const Filter *collection = currentCollection();
    // A collection still being counted may hold documents its partial count has not reached.
    m_actionStates.setStateEnabled(ActionStateManager::CollectionNotEmptyState,
        collection && (collection->isCounting() || collection->count() > 0));
    updateStatusMessage();
    m_actionStates.setStateEnabled(ActionStateManager::CollectionSelectedState, false);
    updateActionStates();
    if (m_filtersModel)
        m_filtersModel->setSelectedDocument(
            documents.size() == 1 ? documents.first() : Document::Pointer());
    m_selectionUpdateTimer->start();
}

void MainWindow::updateSelectedDocuments()
{
    if (!m_propertiesContextMapper)
        return;
    // The same documents again (a list taking another layout selects its rows anew) leave the
    // pane as it is: setting them would combine a large selection once more.
    if (!m_selectedDocuments.isEmpty()
        && DocumentsSelectionModel::sameDocuments(
            m_propertiesContextMapper->documents(0), m_selectedDocuments))
        return;
    m_propertiesContextMapper->setDocuments(0, m_selectedDocuments);
    // Catalogue search and related documents: the details pane's action panel follows the
    // selection of whichever of the two views is open. Told once the pane shows the documents:
    // the pane's catalogue badge starts each document anew, and the view then hands it the
    // result's catalogue entry.
    if (m_catalogSearchPresenter)
        m_catalogSearchPresenter->setDocumentsSelected(m_selectedDocuments);
    if (m_recommenderPresenter)
        m_recommenderPresenter->setDocumentsSelected(m_selectedDocuments);
}

QList<Document::Pointer> MainWindow::detailsDocuments()
{
    // A command chosen right after a click (a shortcut, or a menu opened at once) comes
    // before the short timer that hands the selection to the pane.
    if (m_selectionUpdateTimer && m_selectionUpdateTimer->isActive()) {
        m_selectionUpdateTimer->stop();
        updateSelectedDocuments();
    }
    return m_propertiesContextMapper->documents(-1);
}

void MainWindow::updateActionStates()
{
    MainWindowActionStates::SelectionInput input;
    input.deduplicationViewVisible = m_ui->deduplicationView->isVisible();
    input.currentItemIsRealDocument = m_ui->deduplicationView->isRealDocument();
    const QItemSelectionModel *selection = m_ui->documentsView->selectionModel();
    if (const auto *rows = qobject_cast<const DocumentsSelectionModel *>(selection))
        input.selectedCount = int(rows->selectedRowCount());
    else if (selection)
        input.selectedCount = int(selectedRowNumbers(selection).size());
    if (Filter *filter = m_documentsFilter ? m_documentsFilter->filterObject() : nullptr)
        input.removalType = filter->documentRemovalType();
    const MainWindowActionStates::SelectionFlags flags =
        MainWindowActionStates::selectionFlags(input);
    if (flags.deleteKeyEnabled)
        m_ui->documentsView->setDeleteKeyEnabled(*flags.deleteKeyEnabled);
    MainWindowActionStates::applySelectionFlags(m_actionStates, flags);
}

void MainWindow::setupPlatformStylingOnWidgets()
{
    const QString os = Platform::stylingOperatingSystemIconPrefix();
    for (QWidget *widget :
        std::initializer_list<QWidget *> { m_ui->topMiddleFrame, m_ui->centralSearchFieldFrame,
            m_ui->noDocsLabel })
        setStylePropertyRecursive(widget, "os", os);
}

void MainWindow::setupDataStore()
{
    m_unionDataStore = new UnionDataStore(this);
    m_documentWriter = new DocumentBatchWriter(m_unionDataStore, this);
    // A long run of slices lets the library's log be copied between two of them, so that the
    // log starts again and no commit copies it on this thread; nor does a slice wait while the
    // log is started again.
    const auto logBeingCopied = [this] {
        const SqliteDatabase *database
            = m_remoteDataStore ? m_remoteDataStore->database() : nullptr;
        return database && (database->isCheckpointingLongLog() || database->isStartingLogAgain());
    };
    m_documentWriter->setHold(logBeingCopied);
    connect(m_documentWriter, &DocumentBatchWriter::writingChanged, this,
        &MainWindow::holdDocumentsChanged);
    m_documentDeleter = new DocumentDeleter(m_unionDataStore, this);
    m_documentDeleter->setHold(logBeingCopied);
    connect(m_documentDeleter, &DocumentDeleter::jobStarted, m_jobTracker,
        [this](WorkerJob *job) { m_jobTracker->addJobs({ job }, tr("Deleting Documents")); });
    connect(m_documentDeleter, &DocumentDeleter::documentsDeleted, this,
        &MainWindow::removeDeletedDocuments);
    // A change of many documents shows its progress beside the other long work, and is
    // cancelled from there.
    connect(m_documentWriter, &DocumentBatchWriter::jobStarted, m_jobTracker,
        [this](WorkerJob *job) { m_jobTracker->addJobs({ job }, tr("Saving Documents")); });
    // The pane showed the selection as the save would leave it: it shows it again as the
    // documents are, with an edit typed meanwhile saved first, as an undo does.
    connect(m_documentWriter, &DocumentBatchWriter::cancelled, this, [this] {
        if (m_propertiesContextMapper)
            m_propertiesContextMapper->saveChanges();
        reloadDetailsPane();
    });
    setupDocumentsModelView();
    // A batch's changes reach the lists as one: documents leaving Favorites then leave it
    // together instead of a row at a time.
    // The window's last saves, as it closes, are written after the lists have gone.
    connect(m_documentWriter, &DocumentBatchWriter::batchStarted, this, [this] {
        ++m_writerBatchDepth;
        if (m_documentsModel)
            m_documentsModel->startBulkChange();
    });
    connect(m_documentWriter, &DocumentBatchWriter::batchEnded, this, [this] {
        if (m_documentsModel)
            m_documentsModel->endBulkChange();
        if (--m_writerBatchDepth == 0 && std::exchange(m_selectionChangedInWriterBatch, false))
            onDocumentsViewSelectionChanged();
    });
    m_selectedDocumentsMapper->setDocumentWriter(m_documentWriter);
    setupFieldsModels();
    setupFoldersModelView();
    setupAutoCompleteModelView();
    connectSearch();
    m_ui->actionSignOut->setText(tr("Sign Out (%1)").arg(m_account.email()));
    // Without an account there is nobody to sign out, and the user who chose to work without
    // one is asked to sign in only from here.
    m_ui->actionSignOut->setVisible(!m_account.email().isEmpty());
    m_ui->actionSignIn->setVisible(m_account.email().isEmpty());
    tellOfLibrariesKeptApart(m_account.databaseKey());
}

void MainWindow::setupDocumentsModelView()
{
    m_documentsModel = new CitationsDocumentsModel(m_unionDataStore, CslStyles::instance(), this);
    m_documentsFilter = new FolderDocumentsFilter(this);
    m_documentsFilter->setSourceModel(m_documentsModel);
    setupSearchFilters();
    setupDocumentsTable();
    connect(m_ui->documentsView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &MainWindow::onDocumentsViewSelectionChanged);
    // The details pane follows the selection a moment later, once however fast it moves.
    m_selectionUpdateTimer = new QTimer(this);
    m_selectionUpdateTimer->setSingleShot(true);
    m_selectionUpdateTimer->setInterval(10);
    connect(m_selectionUpdateTimer, &QTimer::timeout, this, &MainWindow::updateSelectedDocuments);
}

void MainWindow::setupFoldersModelView()
{
    m_copyMovePolicy = std::make_unique<DocumentCopyMovePolicy>(m_undoStack);
    // Many documents filed into a folder at once are filed in the writer's slices, the window
    // free meanwhile, and the step of their field changes is the writer's.
    m_copyMovePolicy->setFiler([this](Filter *filter, const QList<Document::Pointer> &documents) {
        auto *folder = qobject_cast<Folder *>(filter);
        if (folder && m_documentWriter)
            m_documentWriter->write(documents, filingChange(folder, true), m_undoStack);
        else
            filter->accept(documents);
    });
    m_filtersModel = new FiltersModel(m_unionDataStore, m_copyMovePolicy.get(), this);
    connect(
        m_filtersModel, &FiltersModel::attachmentCopyRequested, this, &MainWindow::copyAttachments);
    setupSidebar();
}

void MainWindow::openRemoteDataStore(const Account &account)
{
    m_libraryLoaded = false;
    // The sidebar's entry is chosen once, when the library is shown.
    if (m_folderPresenter)
        m_folderPresenter->setDefaultSelectionHeld(true);
    // The store tells how its check, repair or upgrade goes through the notice; the waiting
    // dialog shows only while it is busy. The first opening comes before the window shows.
    const Notification::Pointer notice(new LoadDataStoreNotification(account.email()));
    auto *store = new RemoteDataStore(
        Locations::dataLocation(), account, ApplicationOAuth2::session(), this, notice.get());
    // Made once the read has begun (a first window of a start costs the style and the fonts):
    // the notice's check, repair or upgrade reaches it only through the event loop, and it
    // takes the notice as it stands.
    auto *waiting = new NotificationDialog(Notification::Pointer(), isVisible() ? this : nullptr);
    waiting->setModal(true);
    waiting->setShowOnBusy(true);
    waiting->addNotification(notice);
    // The dialog lives while the store opens: until opened(), or with the store.
    connect(store, &LocalDataStore::opened, waiting, &QObject::deleteLater);
    connect(store, &QObject::destroyed, waiting, &QObject::deleteLater);
    m_remoteDataStore = store;
    // A table the opening cannot read (a damaged file) is told as it happens, not only once the
    // store is open.
    connect(store, &LocalDataStore::databaseError, this, &MainWindow::addNotification,
        Qt::UniqueConnection);
    connectRemoteDataStoreSync(store);
    // The table's sort keys of the library just read are made while the store takes it in.
    connect(store, &LocalDataStore::documentsRead, this,
        [this, store](const QList<Document::Pointer> &documents) {
            const int sortColumn = m_searchFilter ? m_searchFilter->sortColumn() : -1;
            if (store != m_remoteDataStore)
                return;
            if (sortColumn >= 0)
                m_documentsModel->prepareSortKeysAhead(sortColumn, documents);
            delete m_libraryPaintHold;
            m_libraryPaintHold = new PaintHold(this, LibraryPaintHoldMs, this);
        });
    connect(store, &LocalDataStore::opened, this, [this, store] { remoteDataStoreOpened(store); });
}

void MainWindow::remoteDataStoreOpened(RemoteDataStore *store)
{
    if (store != m_remoteDataStore)
        return;
    // A small library can be read whole before the window is built.
    if (!m_built) {
        runWhenBuilt([this, guarded = QPointer(store)] {
            if (guarded)
                remoteDataStoreOpened(guarded);
        });
        return;
    }
    checkDataStoreLoaded(store);
    if (store->repairedOnRequest()) {
        // Where the user finds the log: the day's file, or before any the folder it goes to.
        QString log = FileDebugLog::mostRecentLogPath(Locations::logFilePath());
        if (log.isEmpty())
            log = QFileInfo(Locations::logFilePath()).absolutePath();
        addNotification(Notification::Pointer::create(QIcon(),
            tr("Your library database was checked and repaired. The log file %1 lists what was "
               "fixed.")
                .arg(QDir::toNativeSeparators(log).toHtmlEscaped()),
            false, nullptr));
    }
    // catalogue search: a new library starts without a query, logging to its own events
    if (m_catalogSearchPresenter) {
        m_catalogSearchPresenter->clear();
        m_catalogSearchPresenter->setEventLog(store->eventLog());
    }
    // The Trash watches the library's documents once the window has shown them: nothing of
    // that shows before one of them changes.
    if (m_filtersModel)
        m_filtersModel->deletedFilter()->setWatchingHeld(true);
    m_unionDataStore->addDataStore(store);
    m_unionDataStore->readGroupsSettings();
    // The table's first sort needs a key for every document: they are made on workers, and
    // the library joins the views once they are in.
    const int sortColumn = m_searchFilter ? m_searchFilter->sortColumn() : -1;
    disconnect(m_sortKeysConnection);
    if (sortColumn < 0) {
        // A large library becomes the table's rows over a few turns: shown once they are in.
        if (!m_documentsModel->isTakingIn()) {
            prepareLibrary(store);
            return;
        }
        m_sortKeysConnection = connect(m_documentsModel, &DocumentsModel::documentsTakenIn, this,
            [this, opened = QPointer<RemoteDataStore>(store)] {
                disconnect(m_sortKeysConnection);
                if (opened && opened == m_remoteDataStore)
                    prepareLibrary(opened);
            });
        return;
    }
    m_sortKeysConnection = connect(m_documentsModel, &DocumentsModel::sortKeysReady, this,
        [this, sortColumn, opened = QPointer<RemoteDataStore>(store)](int column) {
            if (column != sortColumn)
                return;
            disconnect(m_sortKeysConnection);
            if (opened && opened == m_remoteDataStore)
                prepareLibrary(opened);
        });
    m_documentsModel->prepareSortKeys(sortColumn);
}

void MainWindow::prepareLibrary(RemoteDataStore *store)
{
    // Over a large library each of these holds the window for a while: the search index's
    // files are opened in a turn of their own, and the rows of the entry to show are found over
    // several turns, so that selecting it reads no document. Each step is in a turn after the
    // one that called for it.
    disconnect(m_sortKeysConnection);
    const QPointer<RemoteDataStore> opened(store);
    const auto current = [this, opened] { return opened && opened == m_remoteDataStore; };
    QTimer::singleShot(0, this, [this, opened, current] {
        if (!current())
            return;
        searchEngineDataStoreChanged(opened);
        QTimer::singleShot(0, this, [this, opened, current] {
            if (!current())
                return;
            m_documentsFilter->prepareFilterObject(restoredEntry());
            if (!m_documentsFilter->isPreparing()) {
                showLibrary(opened);
                return;
            }
            m_sortKeysConnection = connect(m_documentsFilter,
                &FolderDocumentsFilter::preparationEnded, this, [this, opened, current] {
                    disconnect(m_sortKeysConnection);
                    QTimer::singleShot(0, this, [this, opened, current] {
                        if (current())
                            showLibrary(opened);
                    });
                });
        });
    });
}

void MainWindow::showLibrary(RemoteDataStore *store)
{
    m_libraryLoaded = true;
    // The library's event log records from the start of the application on: until this event
    // it keeps nothing.
    EventUtils::recordApplicationStartupEvent(eventLog(), screen() ? screen()->geometry() : QRect());
    replaceOrganizer(store);
    if (setting(Settings::Feature_Recommendations).toBool())
        setupRecommendations();
    dataStoreChanged(store);
    restoreSidebarSelection();
    updateViewStatus();
    delete m_libraryPaintHold;
    m_libraryPaintHold = nullptr;
    const WebModule *web = WebModule::loadedInstance();
    LOG_STANDARD << "library shown:" << m_documentsFilter->rowCount() << "documents in the table,"
                 << (web ? web->createdViewCount() : 0)
                 << "web views made"; // web views: startup figure
    // The table's look-up by UUID is made after the rows are shown, in slices.
    m_documentsModel->completeUuidLookUpInSlices();
    runAfterFrame([this] {
        if (m_filtersModel && !m_closing)
            m_filtersModel->deletedFilter()->setWatchingHeld(false);
    });
    connect(store, &DataStore::documentsChanged, this, [this] {
        if (m_documentsChangedHold > 0) {
            m_documentsChangedPending = true;
            return;
        }
        updateViewStatus();
        showQuickstartIfNeeded();
    });
    connect(store, &DataStore::documentsRemoved, this, &MainWindow::updateViewStatus);
    Q_EMIT libraryLoaded();
    if (m_quitWhenLoaded)
        QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::runWhenBuilt(std::function<void()> call)
{
    if (m_built)
        call();
    else
        m_untilBuilt.push_back(std::move(call));
}

void MainWindow::runAfterFrame(std::function<void()> call)
{
    QCoreApplication::postEvent(this, new AfterFrameEvent(std::move(call)), Qt::LowEventPriority);
}

void MainWindow::checkDataStoreLoaded(RemoteDataStore *store)
{
    if (store->isOpen())
        return;
    QString message;
    switch (store->openError()) {
    case 1:
        message = tr("Your local database could not be loaded because it was created with a "
                     "newer version of Quillery (you are currently using version %1)\n\nPlease "
                     "make sure you have installed and are running the latest version of "
                     "Quillery.")
                      .arg(QCoreApplication::applicationVersion());
        break;
    case 2:
        message = store->libraryDamaged()
            ? tr("Your library database is damaged, and Quillery could not repair it. A backup "
                 "of your library can be brought back with Help > Restore backup.")
            : tr("Quillery was not able to upgrade your database format to the current "
                 "version.");
        break;
    case 3:
        if (store->libraryDamaged())
            message = tr("Your library database is damaged, and Quillery could not open it. A "
                         "backup of your library can be brought back with Help > Restore "
                         "backup.");
        else if (store->libraryReadOnly())
            message = tr("Your Quillery database can only be read: its file or folder does not "
                         "allow changes. Allowing changes to them may fix the problem.");
        else if (store->libraryOnFullDisk())
            message = tr("The disk that holds your Quillery database is full. Freeing space on "
                         "it may fix the problem.");
        else
            message = tr("Another application has your Quillery database open. Closing the "
                         "other program or logging out of your computer may fix the problem.");
        break;
    default:
        message = tr("Quillery was not able to load your local database");
        break;
    }
    // A library read in part stays on its file: what failed was the read of its documents, and
    // those read are shown, not an empty library.
    if (store->libraryPartlyRead()) {
        message = tr("Your library database is damaged: some of its documents could not be "
                     "read. A backup of your library can be brought back with Help > Restore "
                     "backup.");
        message += tr("\n\nThe documents that could be read are shown. Any changes made will not "
                      "be saved. Your existing data has been left intact.");
    } else {
        message += tr("\n\nA temporary empty database has been created instead. Any changes "
                      "made will not be saved. Your existing data has been left intact.");
    }
    LOG_STANDARD << "library could not be opened:" << store->openError();
    // A serious message: its close button waits five seconds so that it is read.
    if (ErrorDialog::canBeAnswered())
        ErrorDialog::errorDialog(
            ErrorDialog::escapedText(message), QString(), this, ErrorDialog::Problem, 5000);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
    addNotification(Notification::Pointer::create(QIcon(),
        store->libraryPartlyRead()
            ? tr("Your library database is damaged: some of its documents could not be read. "
                 "Those that could are shown. Please note that <b>changes will not be "
                 "saved</b>. Help &gt; Restore backup brings back a backup of your library.")
            : store->libraryDamaged()
            ? tr("Your library database is damaged and could not be repaired. A temporary "
                 "database was created instead. Please note that <b>changes will not be "
                 "saved</b>. Help &gt; Restore backup brings back a backup of your library.")
            : tr("There was a problem opening your database. A temporary database was created "
                 "instead. Please note that <b>changes will not be saved</b>. Please check that "
                 "you are running the latest version of Quillery Desktop."),
        false, nullptr));
}

QString MainWindow::unloadRemoteDataStore()
{
    RemoteDataStore *store = m_remoteDataStore;
    if (!store)
        return {};
    // Edits still open in the pane, or still being written, belong to this library.
    m_propertiesContextMapper->finalSave();
    for (FieldsModel *model : std::as_const(m_fieldsModels))
        model->finishMerges();
    m_documentWriter->finish();
    m_documentDeleter->cancel();
    // So do the background services' edits still waiting for their turn: a citation key for
    // each document of a large library is written a slice a turn, for seconds after the sync
    // wrote its file.
    if (m_serviceScheduler)
        m_serviceScheduler->writePendingEdits();
    releaseStoreServices();
    const QString key = store->key();
    if (m_unionDataStore)
        m_unionDataStore->removeDataStore(store);
    m_remoteDataStore = nullptr;
    m_libraryLoaded = false;
    dataStoreChanged(nullptr);
    // Nothing may keep writing to the log of a store that is gone.
    if (m_inactivityDetector)
        m_inactivityDetector->setEventLog(m_noEventLog);
    // The views' teardown above may have saved the pane once more.
    m_documentWriter->finish();
    delete store;
    return key;
}

void MainWindow::loadRemoteDataStore(const QString &previousKey)
{
    // The account member keeps its value: another account always means a restart.
    const Account account = Account::fromSettings();
    dismissLoginNotification();
    if (!previousKey.isEmpty() && previousKey != account.databaseKey()
        && Account::hasSignedIn(account)) {
        RemoteDataStore::changeKeyIfNotSynced(
            Locations::dataLocation(), previousKey, account.databaseKey());
    }
    statusBar()->showMessage(tr("Loading database for '%1'").arg(account.email()));
    openRemoteDataStore(account);
    m_undoStack->clear();
    if (m_remoteDataStore) {
        // After a restore the server's copy is cleared first; the reconciliation syncs then.
        if (!m_reopeningAfterRestore)
            m_remoteDataStore->syncAll();
        createZoteroSync();
    }
}

void MainWindow::reloadRemoteDataStore()
{
    m_tabViewController->closeAllViewerTabs();
    loadRemoteDataStore(unloadRemoteDataStore());
}

DataStore *MainWindow::dataStore() const
{
    return m_unionDataStore;
}

RemoteDataStore *MainWindow::remoteDataStore() const
{
    return m_remoteDataStore;
}

EventLog *MainWindow::eventLog()
{
    if (m_remoteDataStore && m_libraryLoaded)
        return m_remoteDataStore->eventLog();
    return m_noEventLog;
}

void MainWindow::setServiceScheduler(ServiceScheduler *scheduler)
{
    m_serviceScheduler.reset(scheduler);
    if (scheduler)
        scheduler->setAbbreviationsStore(m_abbreviationsStore);
}

void MainWindow::selectAllDocuments()
{
    selectFilter(m_filtersModel->allDocumentsFilter());
}

bool MainWindow::highlightAndScrollTo(const QList<Document::Pointer> &documents)
{
    return DocumentsViewUtils::highlightAndScrollTo(
        m_ui->documentsView, m_ui->documentsView->model(), documents);
}

void MainWindow::setViewMode(ViewMode mode)
{
    if (mode == m_viewMode)
        return;
    MainWindowActionStates::setViewMode(m_actionStates, mode);
    m_viewMode = mode;
    if (m_ui && m_ui->detailsNotesPane)
        m_ui->detailsNotesPane->setAllowMerge(mode != TrashMode && mode != WebViewMode);
    if (m_statusBarController) // panels: the message's place in a viewer tab
        m_statusBarController->setViewMode(mode);
}

QRect MainWindow::defaultGeometry() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The splitters' growing panes: the library beside the sidebar, the list beside the details.
    m_ui->leftPaneSplitter->setStretchFactor(1, 1);
    m_ui->rightPaneSplitter->setStretchFactor(0, 1);
    return defaultGeometryIn(available);
}

QRect MainWindow::defaultGeometryIn(const QRect &available)
{
    const int width = qMax(800, 4 * available.width() / 5);
    const int height = qMax(600, 4 * available.height() / 5);
    return QRect(available.left() + (available.width() - width) / 2,
        available.top() + (available.height() - height) / 2, width, height);
}

QRect MainWindow::geometryWithin(const QRect &geometry, const QRect &available)
{
    if (available.isEmpty())
        return geometry;
    QRect within(geometry.topLeft(), geometry.size().boundedTo(available.size()));
    within.moveLeft(
        qMax(available.left(), qMin(within.left(), available.right() - within.width() + 1)));
    within.moveTop(
        qMax(available.top(), qMin(within.top(), available.bottom() - within.height() + 1)));
    return within;
}

void MainWindow::setFullScreen(bool on)
{
    adjustLayoutForFullScreen(on);
    setWindowFullScreenState(on);
}

void MainWindow::adjustLayoutForFullScreen(bool on)
{
    m_fullScreen = on;
    m_toolBar->setFullScreenMode(on);
    statusBar()->setVisible(!on);
    menuBar()->setVisible(!on);
    m_tabViewController->setFullScreenMode(on);
    if (QAction *fullScreen = action(ActionFactory::FullScreen))
        fullScreen->setChecked(on);
}

void MainWindow::setWindowFullScreenState(bool on)
{
    // Hover moves count as activity only while nothing else reaches the window.
    setAttribute(Qt::WA_Hover, on);
    setWindowState(on ? windowState() | Qt::WindowFullScreen
                      : windowState() & ~Qt::WindowFullScreen);
}

bool MainWindow::event(QEvent *event)
{
    if (event->type() == AfterFrameEvent::eventType()) {
        static_cast<const AfterFrameEvent *>(event)->run();
        return true;
    }
    if (event->type() == QEvent::ActivationChange && !m_closing)
        EventUtils::recordQuilleryFocusChange(eventLog(), QApplication::activeWindow() != nullptr);
    // An action's tip takes the status line while the pointer is on it; as the pointer leaves,
    // the tab's own line comes back rather than an empty one.
    if (event->type() == QEvent::StatusTip && m_propertiesContextMapper
        && static_cast<QStatusTipEvent *>(event)->tip().isEmpty()) {
        const PropertiesContextMapper::TabData *tab
            = m_propertiesContextMapper->tabData(m_propertiesContextMapper->currentTabIndex());
        statusBar()->showMessage(tab ? tab->statusMessage : QString(), 0);
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return;
    if (!m_searchField->text().isEmpty()) {
        m_searchField->setText(QString());
        // The value chosen in the sidebar's list goes with the search.
        if (m_searchFilterPresenter)
            m_searchFilterPresenter->clearFilter();
        event->accept();
    } else if (m_fullScreen) {
        setFullScreen(false);
        event->accept();
    }
}

void MainWindow::show()
{
    QMainWindow::show();
    if (m_firstShowPending) {
        m_firstShowPending = false;
        QTimer::singleShot(400, this, &MainWindow::ready);
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        configure();
        updateShowHidePane();
        QTimer::singleShot(1000, this, [this] {
            if (m_remoteDataStore)
                m_remoteDataStore->syncAll();
        });
        QTimer::singleShot(
            1500, m_wordMenus, qOverload<>(&WordMenus::updateAndCleanWordPluginInstall));
        QTimer::singleShot(
            2000, m_updateCheckController, &UpdateCheckController::silentCheckForUpdates);
    }
}

void MainWindow::configure()
{
    if (setting(Settings::General_FirstRun).toBool())
        Settings::global()->setValue(Settings::General_ShowQuickstart, false);
    if (QCoreApplication::arguments().contains(u"--quit"_s)) {
        if (m_libraryLoaded)
            QTimer::singleShot(0, this, &QWidget::close);
        else
            m_quitWhenLoaded = true;
    }
    loadSettings();
    const QByteArray geometry = setting(Settings::MainWindow_Geometry).toByteArray();
    if (geometry.isEmpty()) {
        setGeometry(defaultGeometry());
    } else if (setting(Settings::MainWindow_Maximized).toBool()) {
        setGeometry(defaultGeometry());
        showMaximized();
    } else {
        restoreGeometry(geometry);
        // The toolkit puts a window back where it was closed also when the screen is smaller
        // now (another monitor, a lower resolution, a larger scale): kept within its reach.
        const QScreen *screen = QGuiApplication::screenAt(this->geometry().center());
        if (!screen)
            screen = this->screen();
        if (screen) {
            // The frame, title bar included, is what has to fit.
            const QRect frame = frameGeometry();
            const QRect within = geometryWithin(frame, screen->availableGeometry());
            if (within != frame) {
                const QMargins margins(this->geometry().left() - frame.left(),
                    this->geometry().top() - frame.top(), frame.right() - this->geometry().right(),
                    frame.bottom() - this->geometry().bottom());
                setGeometry(within.marginsRemoved(margins));
            }
        }
    }
}

void MainWindow::loadSettings()
{
    m_toolBar->loadSettings();
    QSettings settings;
    const struct
    {
        QSplitter *splitter;
        const char *key;
    } splitters[] = {
        { m_ui->rightPaneSplitter, "geometry/horizontalSplitter" },
        { m_ui->leftPaneSplitter, "geometry/newLibrarySplitter" },
        { m_ui->verticalSplitter, "geometry/verticalSplitter" },
    };
    for (const auto &entry : splitters) {
        const QVariant state = settings.value(QLatin1String(entry.key));
        if (state.isValid())
            entry.splitter->restoreState(state.toByteArray());
    }
    // filters: the field the sidebar's value list shows; a first start shows the tags
    m_searchFilterPresenter->readSettings(settings, Document::TagsField);
    // The layout of the document list the user chose last; a name of no layout gives the table.
    const QString storedView = setting(Settings::View_SelectedView).toString();
    const DocumentsView::ViewMode viewMode
        = storedView.compare(u"CitationsView"_s, Qt::CaseInsensitive) == 0
        ? DocumentsView::CitationsView
        : DocumentsView::TableView;
    setDocumentsViewMode(viewMode);
    EventUtils::registerStartApplicationSettingsView(eventLog(),
        viewMode == DocumentsView::CitationsView ? u"CitationsView"_s : u"TableView"_s,
        setting(Settings::View_CitationStyle).toString());
    if (!setting(Settings::View_EditInTable).toBool())
        m_ui->documentsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void MainWindow::saveSplitterStates()
{
    QSettings settings;
    settings.setValue(u"geometry/newLibrarySplitter"_s, m_ui->leftPaneSplitter->saveState());
    settings.setValue(u"geometry/horizontalSplitter"_s, m_ui->rightPaneSplitter->saveState());
    settings.setValue(u"geometry/verticalSplitter"_s, m_ui->verticalSplitter->saveState());
}

void MainWindow::saveWindowState()
{
    Settings::global()->setValue(Settings::MainWindow_Maximized, isMaximized());
    Settings::global()->setValue(Settings::MainWindow_Geometry, saveGeometry());
    // Search results are shown only while a search lasts: the next run starts with the table.
    Settings::global()->setValue(Settings::View_SelectedView,
        m_ui->documentsView->viewMode() == DocumentsView::CitationsView ? u"CitationsView"_s
                                                                        : u"TableView"_s);
    // filters: the field the sidebar's value list shows, and the left pane's shown pane (also
    // stored when the switcher goes, should the window not be closed first)
    QSettings settings;
    m_searchFilterPresenter->writeSettings(&settings);
    m_ui->filterOrQuickshare->saveSettings();
}

void MainWindow::ready()
{
    m_ready = true;
    LOG_STANDARD << "main window ready";
    // After the library's own selection is restored, which would replace this one. A library
    // shown later selects the quick start in that restore already.
    const auto applyQuickstart = [this] {
        m_quickstartPending = false;
        if (isQuickstartChosen())
            showQuickstart();
        else
            changeQuickstartVisibility(false);
    };
    if (m_libraryLoaded) {
        applyQuickstart();
    } else {
        m_quickstartPending = true;
        connect(this, &MainWindow::libraryLoaded, this, applyQuickstart, Qt::SingleShotConnection);
    }
    // The quick start's page needs the web engine, whose start holds this thread for well over
    // 100 ms: in a turn of its own, while a large library is still read, and not in the turn
    // that shows the library.
    if (isQuickstartChosen()) {
        QTimer::singleShot(0, this, [] {
            if (WebModule *web = WebModule::instance())
                web->startEngine();
        });
    }
    if (m_speechBubblesManager)
        m_speechBubblesManager->tryStartNextScenario();
    // The sidebar's restored width came without a move of its handle: the status bar's divider
    // is put under its edge here.
    if (m_statusBarController)
        m_statusBarController->adjustStatusBarSplitter();
    // Links name documents, folders and entries of the library, and the library's own selection
    // is restored when it is shown: a large library is read after the window is ready, and the
    // links held so far act once it is there.
    if (m_libraryLoaded) {
        m_linkHandler->setUseQueue(false);
    } else {
        connect(
            this, &MainWindow::libraryLoaded, m_linkHandler,
            [this] { m_linkHandler->setUseQueue(false); }, Qt::SingleShotConnection);
    }
    Q_EMIT becameReady();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    // The normal geometry is the one to keep.
    if (m_fullScreen || isFullScreen())
        setFullScreen(false);
    // Other viewer tabs stay until the window goes, but what they hold is kept now: a note
    // being written in one, the page each shows. Their pages go with the window, unsaved.
    const PdfViewer *current = m_tabViewController->currentViewerTab();
    for (int i = 1; i < m_tabViewController->tabCount(); ++i) {
        PdfViewer *viewer = m_tabViewController->viewerTab(i);
        if (viewer && viewer != current)
            viewer->save();
    }
    m_tabViewController->closeViewerTab();
    m_propertiesContextMapper->saveChanges();
    addWaitingImportedDocuments();
    m_jobTracker->cancelJobs();
    // Documents being deleted stop with the window: those deleted leave the lists now, the
    // others stay in the Trash, whole.
    m_documentDeleter->cancel();
    // A backup being written stops at its next step and leaves no file; the window goes only
    // once its worker is done with the library.
    m_backupRun.waitForFinished();
    saveWindowState();
    saveSidebarSelection();
    m_updateCheckController->promptToInstallOnExit();
    QMainWindow::closeEvent(event);
}

void MainWindow::handleLink(const QString &link)
{
    // Only what kind of link it was: queries and paths may hold what is the user's alone.
    const QUrl url(link);
    LOG_STANDARD << "link handed over:"
                 << (url.scheme().size() > 1 ? url.scheme() + u"://"_s + url.host()
                                             : u"a local file"_s);
    m_linkHandler->handleLink(link);
}

void MainWindow::raiseWindow()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // A question still open stays in front of the window it belongs to: without a window manager
    // to keep it there, the raise would cover it and leave the program waiting for an answer
    // that cannot be given.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

bool MainWindow::confirmImportFromOutside(const QList<QUrl> &urls)
{
    QStringList what;
    for (const QUrl &url : urls)
        what << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    raiseWindow();
    Question question;
    question.title = tr("Add to Library");
    question.text
        = tr("Another program asks Quillery to add this to your library:\n\n%1\n\nAdd it?")
              .arg(what.join(u'\n'));
    return ask(question);
}

bool MainWindow::confirmStyleInstall(const QUrl &styleUrl)
{
    raiseWindow();
    Question question;
    question.title = tr("Install Citation Style");
    question.text = tr("Install the citation style from\n\n%1\n\n?").arg(styleUrl.toString());
    return ask(question);
}

void MainWindow::showLinkNotice(const QString &text)
{
    addNotification(Notification::Pointer::create(QIcon(), text, false, nullptr));
}

void MainWindow::setQuestionHandler(QuestionHandler handler)
{
    m_questionHandler = std::move(handler);
}

bool MainWindow::ask(const Question &question)
{
    if (m_questionHandler)
        return m_questionHandler(question);
    QMessageBox box(question.icon, question.title, question.text, QMessageBox::NoButton, this);
    // The questions quote what the user wrote (a folder's name, a file's path) and break their
    // lines with line feeds: none of it is markup.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(question.informativeText);
    if (question.acceptText.isEmpty()) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.button(QMessageBox::Ok)->setText(question.acceptText);
    return box.exec() == QMessageBox::Ok;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool list = watched == m_ui->documentsView || watched == m_ui->deduplicationView;
    if (!list || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QMainWindow::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Delete)
        return QMainWindow::eventFilter(watched, event);
    // Claim the key before any window shortcut on it, then act on the press.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // The document table reports the key itself while deleting is possible.
    if (watched == m_ui->documentsView)
        return QMainWindow::eventFilter(watched, event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    removeCurrentDocuments(
        modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier));
    return true;
}

QList<Document::Pointer> MainWindow::documentsOf(const QAbstractItemView *view)
{
    QList<Document::Pointer> documents;
    const QItemSelectionModel *selection = view ? view->selectionModel() : nullptr;
    if (!selection)
        return documents;
    // The document list works its selected documents out once for each change.
    if (const auto *rows = qobject_cast<const DocumentsSelectionModel *>(selection))
        return rows->selectedDocuments();
    const QList<int> rows = selectedRowNumbers(selection);
    documents.reserve(rows.size());
    for (const int row : std::as_const(rows)) {
        const Document::Pointer document = view->model()
                                               ->index(row, 0)
                                               .data(DocumentsModel::DocumentRole)
                                               .value<Document::Pointer>();
        if (document)
            documents.append(document);
    }
    return documents;
}

QList<Document::Pointer> MainWindow::selectedDocuments() const
{
    return documentsOf(m_ui->documentsView);
}

QList<Document::Pointer> MainWindow::documentsOfCurrentTab() const
{
    const PdfViewer *viewer = m_tabViewController->currentViewerTab();
    if (!viewer) {
        // The duplicate review stands in for the list, whose selection is out of sight.
        return m_ui->deduplicationView->isVisible() ? m_ui->deduplicationView->selectedDocuments()
                                                    : selectedDocuments();
    }
    const Document::Pointer document = viewer->document();
    if (!document || document->uuid().isEmpty())
        return {};
    return { document };
}

Filter *MainWindow::currentCollection() const
{
    return m_documentsFilter ? m_documentsFilter->filterObject() : nullptr;
}

void MainWindow::removeCurrentDocuments(bool withShift, bool withControl)
{
    QList<Document::Pointer> documents;
    if (m_ui->deduplicationView->isVisible()) {
        documents = m_ui->deduplicationView->selectedDocuments();
    } else {
        documents = selectedDocuments();
    }
    Filter *collection = currentCollection();
    const auto decision
        = DocumentRemovalDecision::decide(DocumentRemovalDecision::Collection::of(collection),
            withShift, withControl, Platform::operatingSystem() == Platform::Mac);
    switch (decision.route) {
    case DocumentRemovalDecision::Route::None:
        break;
    case DocumentRemovalDecision::Route::RemoveDocuments:
        removeDocuments(documents, decision.permanently);
        break;
    case DocumentRemovalDecision::Route::StopAccepting:
        if (!documents.isEmpty()) {
            // The selection goes before its rows do. Deleting for good takes it away itself
            // after its question, which is asked over the documents still selected.
            if (!m_ui->deduplicationView->isVisible())
                m_ui->documentsView->selectionModel()->clear();
            DataStore::Transaction transaction(m_unionDataStore);
            collection->stopAccepting(documents);
        }
        break;
    }
    updateActionStates();
    // Also whether the collection still shows documents.
    updateViewStatus();
}

void MainWindow::moveCurrentDocumentsToTrash()
{
    if (Platform::operatingSystem() == Platform::Mac)
        removeCurrentDocuments(false, true);
    else
        removeCurrentDocuments(true, false);
}

void MainWindow::removeContextDocument()
{
    removeDocuments(selectedDocuments(), false);
}

void MainWindow::emptyTrash()
{
    m_ui->documentsView->selectAll();
    removeDocuments(selectedDocuments(), false);
}

void MainWindow::removeDocuments(const QList<Document::Pointer> &documents, bool permanently)
{
    if (documents.isEmpty())
        return;
    Filter *target = currentCollection();
    LOG_ASSERT(target, return );
    const int removalType = target->documentRemovalType();
    const auto effect = DocumentRemovalDecision::removalEffect(removalType, permanently);
    if (effect == DocumentRemovalDecision::Effect::Nothing)
        return;
    const bool forGood = effect == DocumentRemovalDecision::Effect::DeleteAfterQuestion;
    // The Trash, or an entry below it that passes its removals up, takes the documents out of
    // their group for good.
    const auto inTrash = [](const Filter *entry) {
        for (; entry; entry = entry->parentFilter()) {
            if (qobject_cast<const DeletedFilter *>(entry))
                return true;
            if (!qobject_cast<const NoOpFilter *>(entry))
                return false;
        }
        return false;
    };
    // Out of their group for good: their rows go a slice at a time. The duplicate review only
    // marks what it deletes.
    const bool sliced
        = forGood && !m_ui->deduplicationView->isVisible() && (permanently || inTrash(target));
    if (sliced && m_documentDeleter->isDeleting()) {
        statusBar()->showMessage(tr("Documents are being deleted; wait until it is done."), 10000);
        return;
    }
    if (forGood) {
        int deduplicated = 0;
        for (const Document::Pointer &document : documents)
            deduplicated += document->fieldValue<bool>(Document::DeduplicatedField) ? 1 : 0;
        const auto texts = DocumentRemovalDecision::question(
            removalType, permanently, int(documents.size()), deduplicated);
        Question question;
        question.title = tr("Delete Documents");
        question.text = texts.text;
        question.informativeText = texts.informativeText;
        question.acceptText = tr("Delete Documents");
        question.icon = QMessageBox::Warning;
        if (!ask(question))
            return;
    } else if (removalType == 1) {
        // Out of the whole group, into its trash, not just out of the folder.
        target = target->ascendToGroup();
        LOG_ASSERT(target, return );
    }

    // Their papers close with them: one deleted for good and still open would take highlights
    // and edits that are kept nowhere.
    for (const Document::Pointer &document : documents)
        m_tabViewController->closeAllViewerTabsForDocument(document);
    // The list's selection goes before its rows do (emptying the trash selects them all): left
    // on them, it would be taken away a run of rows at a time, and at each change the window
    // reads all that is still selected.
    if (!m_ui->deduplicationView->isVisible())
        m_ui->documentsView->selectionModel()->clear();
    if (sliced) {
        // A restoring still being written ends first: the deletion then takes the documents the
        // list showed, with no change of theirs left queued.
        if (m_documentWriter)
            m_documentWriter->finish();
        // No step may put back what is being deleted.
        forgetUndoStepsOf(documents);
        if (!m_documentDeleter->deleteDocuments(documents))
            LOG_STANDARD << "ASSERT: (!m_documentDeleter->isDeleting())";
        updateActionStates();
        return;
    }
    // Into the Trash a slice at a time with its undo step; at once while the Trash is being
    // emptied, as the restoring is.
    if (!forGood && !permanently && !m_ui->deduplicationView->isVisible() && m_documentWriter
        && !m_documentDeleter->isDeleting() && trashingGroup(target)) {
        m_documentWriter->write(documents, trashChange(true), m_undoStack);
        updateActionStates();
        return;
    }
    DataStore::Transaction transaction(m_unionDataStore);
    m_documentsModel->startBulkChange();
    MassDocumentUndoObserver observer(documents);
    {
        // The sidebar's entries tell of their counts once, not once a document.
        const Filter::CountBatch counts;
        if (permanently) {
            Group::removeFromParentGroup(documents);
        } else if (m_ui->deduplicationView->isVisible()) {
            for (const Document::Pointer &document : documents)
                document->setFieldValue(Document::DeletionPendingField, true);
        } else {
            target->stopAccepting(documents);
        }
    }
    if (!forGood) {
        if (QUndoCommand *command = observer.createUndoCommand())
            m_undoStack->push(command); // the stack owns it
    } else {
        forgetUndoStepsOf(documents);
    }
    m_documentsModel->endBulkChange();
    updateActionStates();
}

void MainWindow::removeDeletedDocuments(const QList<Document::Pointer> &deleted)
{
    if (deleted.isEmpty())
        return;
    DataStore::Transaction transaction(m_unionDataStore);
    // A paper opened while its rows were deleted closes now.
    for (const Document::Pointer &document : deleted)
        m_tabViewController->closeAllViewerTabsForDocument(document);
    m_documentsModel->startBulkChange();
    {
        // The sidebar's entries, the Trash first, tell of the documents gone once, not once a
        // document.
        const Filter::CountBatch counts;
        Group::removeFromParentGroup(deleted);
    }
    forgetUndoStepsOf(deleted);
    m_documentsModel->endBulkChange();
    updateActionStates();
    updateViewStatus();
}

void MainWindow::forgetUndoStepsOf(const QList<Document::Pointer> &deleted)
{
    // A step on documents deleted for good, such as putting them into the trash or taking them
    // out of it, would leave Undo or Redo offered and doing nothing. The stack cannot drop one
    // step, and the steps after it were made on top of it: the history goes.
    QSet<const Document *> documents;
    for (const Document::Pointer &document : deleted)
        documents.insert(document.data());
    for (int i = 0; i < m_undoStack->count(); ++i) {
        if (changesAnyOf(m_undoStack->command(i), documents)) {
            // The steps' values are freed in later turns: steps over a whole large library
            // took a few hundred milliseconds to free.
            DocumentChangeCommand::ValueKeeper keeper;
            m_undoStack->clear();
            keeper.freeInSlices(this);
            return;
        }
    }
}

void MainWindow::removeCurrentDocumentsFromFolder()
{
    const QList<Document::Pointer> documents = selectedDocuments();
    Filter *collection = currentCollection();
    if (documents.isEmpty() || !collection)
        return;
    auto *folder = qobject_cast<Folder *>(collection);
    if (!folder || !m_documentWriter) {
        DataStore::Transaction transaction(m_unionDataStore);
        collection->stopAccepting(documents);
        return;
    }
    // The selection goes before its rows do, as when documents go to the trash: left on them,
    // it would be taken away at each slice, and each time the window would read all that is
    // still selected.
    if (!m_ui->deduplicationView->isVisible())
        m_ui->documentsView->selectionModel()->clear();
    m_documentWriter->write(documents, filingChange(folder, false));
}

void MainWindow::restoreCurrentDocuments()
{
    const QList<Document::Pointer> documents = selectedDocuments();
    if (documents.isEmpty())
        return;
    // Written a slice at a time with its undo step, as the other changes of many documents are;
    // at once while the Trash is being emptied, whose slices leave out what is restored by then.
    if (m_documentWriter && !m_documentDeleter->isDeleting()) {
        m_documentWriter->write(documents, trashChange(false), m_undoStack);
        return;
    }
    DataStore::Transaction transaction(m_unionDataStore);
    m_documentsModel->startBulkChange();
    MassDocumentUndoObserver observer(documents);
    {
        const Filter::CountBatch counts;
        for (const Document::Pointer &document : documents)
            document->setFieldValue(Document::DeletionPendingField, false);
    }
    if (QUndoCommand *command = observer.createUndoCommand())
        m_undoStack->push(command); // the stack owns it
    m_documentsModel->endBulkChange();
}

void MainWindow::setFieldOfSelectedDocuments(Document::Field field, bool value)
{
    // The duplicate review's menu marks what was clicked there; the list behind it is hidden.
    if (m_ui->deduplicationView->isVisible()) {
        const QList<Document::Pointer> documents = m_ui->deduplicationView->selectedDocuments();
        for (const Document::Pointer &document : documents) {
            if (document)
                document->setFieldValue(field, QVariant(value));
        }
        return;
    }
    const QItemSelectionModel *selection = m_ui->documentsView->selectionModel();
    if (!m_selectedDocumentsMapper || !selection || !selection->hasSelection())
        return;
    m_selectedDocumentsMapper->setFieldValue(field, value);
}

void MainWindow::markContextDocumentsAsRead()
{
    setFieldOfSelectedDocuments(Document::ReadField, true);
}

void MainWindow::markContextDocumentsAsUnread()
{
    setFieldOfSelectedDocuments(Document::ReadField, false);
}

void MainWindow::markContextDocumentsAsFavourite()
{
    setFieldOfSelectedDocuments(Document::FavouriteField, true);
}

void MainWindow::markContextDocumentsAsNotFavourite()
{
    setFieldOfSelectedDocuments(Document::FavouriteField, false);
}

void MainWindow::markContextDocumentsAsNeedsReview()
{
    setFieldOfSelectedDocuments(Document::ConfirmedField, false);
}

void MainWindow::markContextDocumentsAsNotNeedsReview()
{
    setFieldOfSelectedDocuments(Document::ConfirmedField, true);
}
