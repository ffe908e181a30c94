#pragma once

#include "ActionFactory.h"
#include "ActionStateManager.h"
#include "ImportExportDialogProvider.h"
#include "MainWindowLinks.h"

#include <data/records/Document.h>
#include <data/records/NotificationTemplateMap.h>
#include <data/store/DocumentBatchWriter.h>
#include <sync/DocumentFileFetcher.h>

#include <shared/Account.h>
#include <shared/LinkHandler.h>

#include <QFileInfo>
#include <ui/dialogs/CitationStylesMenu.h>
#include <pdfViewer/widgets/PdfWidgetImpl.h>
#include <ui/library/DocumentsView.h>
#include <shared/Notification.h>

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class ContactsPageView;
class CopyDocumentAsMenu;
class DataStore;
class DuplicateDocumentsFinder;
class DocumentCopyMovePolicy;
class DocumentDeleter;
class MainWindowController;
class SendEmailDialog;
class DocumentsModel;
class AbbreviationsStore;
class EventLog;
class Filter;
class FiltersModel;
class FiltersViewEditDelegate;
class FilterViewsController;
class FolderItemActionDelegate;
class FolderPresenter;
class FolderManagerImport;
class FolderDocumentsFilter;
class FolderSortModel;
class HttpServerController;
class ItemInputDelegate;
class RichTextDelegate;
class InactivityDetector;
class LibraryTabStackController;
class ImportExportDialogProvider;
class MainWindowLinkHandler;
class NoOpEventLog;
class PaintHold;
class QAbstractItemView;
class QItemSelection;
class QMenu;
class MainToolBar;
class FieldsModel;
class FieldsTreeView;
class QComboBox;
class QTimer;
class QUndoStack;
class RemoteDataStore;
class SearchField;
class SearchEngine;
class SearchFilter;
class SearchFilterPresenter;
class SelectedDocumentsMapper;
class SqliteSearchEngine;
class ServiceScheduler;
class UnionDataStore;
class UpdateTimer;
class UpdateCheckController;
class WidgetFactory;
struct Ui_MainWindow;
class BackupCoordinator;
class BackupJob;
class DebugDialog;
class HelpMenu;
class MonitoredFolders;
class PreferencesDialog;
class QDialog;
class SpeechBubblesManager;
class SpeechBubblesScenariosDialog;
class StatusBarController;
class FooterDivider;
class ImportDropHandler;
class ImportJob;
class ImportJobCollection;
class JobTracker;
class JobsBatchTracker;
class PluginServer;
class StylesFetcher;
class ApiError;
class RemoteDocumentsProxy;
class WebMetadataFetcher;
class ImportExportManager;
class DocumentConflictResolver;
class JobTracker;
class SyncNotification;
class SynchronizeJob;
class OpenOfficePluginInstallerThread;
class OpenOfficePluginMenus;
class WordMenus;
class MainWindowTabViewController;
class PropertiesContextMapper;
class DetailsNotesPane;
class AnnotationService;
class StickyNoteConflictResolver;
class QWidget;
class CanonicalDocumentService;
// catalogue search
class CatalogSearchViewPresenter;
class RecommenderViewPresenter; // related documents
class DeduplicationFilterPresenter;
class Organizer;
class WebBrowserController;
class ZoteroSync;
struct PolicyLimits;
class PdfViewer;
class PdfViewStateManager;

// The application's one top-level window: the library with its sidebar, document table and
// details pane, later one tab per opened document file. It is built by the widget factory,
// deletes itself when closed, and takes down what it owns in order.
class MainWindow : public QMainWindow, public MainWindowLinks
{
    Q_OBJECT
    Q_MOC_INCLUDE("importExport/ImportJob.h")
    Q_MOC_INCLUDE("importExport/ImportJobCollection.h")
    Q_MOC_INCLUDE("shared/JobsBatchTracker.h")
    Q_MOC_INCLUDE("sync/RemoteDataStore.h")
public:
    enum ViewMode { LibraryMode = 0, ViewerMode = 1, TrashMode = 2, WebViewMode = 3 };

    // The factory is not owned and must outlive the window.
    explicit MainWindow(const WidgetFactory *factory, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The program ends when this window goes: its library's records are left to the end of the
    // process instead of being freed one by one.
    void setProgramEndsWithWindow(bool ends) { m_programEndsWithWindow = ends; }

    // Takes ownership.
    void setServiceScheduler(ServiceScheduler *scheduler);
    ServiceScheduler *serviceScheduler() const { return m_serviceScheduler.get(); }
    // Not owned.
    void setImportExportDialogProvider(ImportExportDialogProvider *provider);
    ImportExportDialogProvider *importExportDialogProvider() const { return m_importExportProvider; }

    // The store the views read: the account's library and whatever joins it.
    DataStore *dataStore() const;
    // The account's library; null while it is unloaded.
    RemoteDataStore *remoteDataStore() const;
    // The account library's event log, or one that drops events while none is loaded.
    EventLog *eventLog();
    const Account &account() const { return m_account; }
    // True once the account's library has been read (or replaced by an empty one).
    bool isLibraryLoaded() const { return m_libraryLoaded; }
    bool isReady() const { return m_ready; }
    ViewMode viewMode() const { return m_viewMode; }
    MainWindowLinkHandler *linkHandler() const { return m_linkHandler; }
    // What links, guided tips and scripts drive the window through.
    MainWindowController *controller() const { return m_controller; }
    DocumentsModel *documentsModel() const { return m_documentsModel; }
    // The documents of the selected sidebar entry, the table's model.
    FolderDocumentsFilter *documentsFilter() const { return m_documentsFilter; }
    FiltersModel *filtersModel() const { return m_filtersModel; }
    FolderItemActionDelegate *folderItemDelegate() const { return m_folderItemDelegate; }
    FolderPresenter *folderPresenter() const { return m_folderPresenter; }
    Ui_MainWindow *form() const { return m_ui.get(); }
    ActionStateManager &actionStateManager() { return m_actionStates; }
    // The window's instance of a named command.
    QAction *action(ActionFactory::Action id) const { return m_actions.value(id); }
    QMenu *documentContextMenu() const { return m_documentContextMenu; }
    // The document menu of the duplicate review.
    QMenu *duplicatesContextMenu() const { return m_duplicatesContextMenu; }
    RecommenderViewPresenter *recommenderPresenter() const { return m_recommenderPresenter; }
    QMenu *emptyAreaMenu() const { return m_emptyAreaMenu; }
    QMenu *folderContextMenu() const { return m_folderContextMenu; }

    // Closes the viewer tabs and opens the account's library afresh.
    void reloadRemoteDataStore();
    // Files the documents in the library; they are saved with the library.
    void addDocumentsToAllDocuments(const QList<Document::Pointer> &documents);
    // The same for documents imported before the library was read (by the first-run wizard):
    // one whose files the library holds already is not added again, and the user is told which,
    // as after the window's own imports.
    void addImportedDocuments(const QList<Document::Pointer> &documents);

    // A question to the user. With an accept text the buttons are Ok, relabelled so, and
    // Cancel (the default); without one Yes and No (the default).
    struct Question
    {
        QString title;
        QString text;
        QString informativeText;
        QString acceptText;
        QMessageBox::Icon icon = QMessageBox::Question;
    };
    // Answers true to go ahead. Every question of the window goes through it; tests replace it.
    using QuestionHandler = std::function<bool(const Question &)>;
    void setQuestionHandler(QuestionHandler handler);

    // The documents of the selected rows of the document list, in row order.
    QList<Document::Pointer> selectedDocuments() const;
    // What the File menu's commands on documents work on: the paper of the viewer tab in front
    // (none for a file opened from outside the library), else the selection of the duplicate
    // review while it shows, else the list's selection.
    QList<Document::Pointer> documentsOfCurrentTab() const;
    // Files the documents in the collection the way a drop onto its sidebar entry does; false
    // when the collection refused them or none was given.
    bool fileDocuments(const QList<Document::Pointer> &documents, Filter *collection);
    // The one deletion routine: into the trash (undoable), or for good after asking.
    void removeDocuments(const QList<Document::Pointer> &documents, bool permanently);

    // Makes the sidebar show the entry selected; false when the sidebar does not show it.
    bool selectFilter(Filter *filter);
    // Selects the table rows of the documents and scrolls to the first; false when the table
    // shows none of them.
    bool highlightAndScrollTo(const QList<Document::Pointer> &documents);
    // The documents of a finished import, selected once the document list shows them all.
    void highlightImportedDocuments(const QList<Document::Pointer> &documents);

    virtual QRect defaultGeometry() const;
    // Four fifths of the available area each way, at least 800 x 600, centred.
    static QRect defaultGeometryIn(const QRect &available);
    // The geometry moved into the available area, and made smaller where it is larger.
    static QRect geometryWithin(const QRect &geometry, const QRect &available);
    virtual void setFullScreen(bool on);
    virtual void setWindowFullScreenState(bool on);
    bool isFullScreenMode() const { return m_fullScreen; }
    virtual void setViewMode(ViewMode mode);

    // MainWindowLinks
    void importUrls(const QList<QUrl> &urls, const QString &referrer, bool open) override;
    void openViewerTab(const DocumentFile &file, const Document::Pointer &document) override;
    void showJoinQuilleryForm(const QString &referrer) override;
    void openWebImporterWebPageMenu() override;
    void showImportFileDialog(const QString &defaultFilter, const QString &referrer) override;
    void showPreferencesDialog(PreferencesDialog::Tab tab) override;
    void raiseWindow() override;
    bool confirmImportFromOutside(const QList<QUrl> &urls) override;
    bool confirmStyleInstall(const QUrl &styleUrl) override;
    void showLinkNotice(const QString &text) override;

public Q_SLOTS:
    void show();
    // A link given as text: the command line, a second start, the local HTTP server.
    void handleLink(const QString &link);
    void saveSplitterStates();
    // The search field takes the keyboard focus.
    void find();
    void selectAllInFocusedList();
    // Full screen without touching the window state.
    void adjustLayoutForFullScreen(bool on);
    // The details pane's command follows the pane of the current tab.
    virtual void updateShowHidePane();
    void showHidePane();
    // Off while the duplicate review stands in for the document list.
    void enableSearchAndFilter(bool enabled);
    // The header's settings page covers the list: the library's notice and the search give way
    // while it is open.
    void headerWidgetVisibilityChanged(bool visible);

    // The Delete key of the document lists and the delete commands.
    void removeCurrentDocuments(bool withShift, bool withControl);
    void moveCurrentDocumentsToTrash();
    void removeContextDocument();
    void emptyTrash();
    void removeCurrentDocumentsFromFolder();
    void restoreCurrentDocuments();
    void markContextDocumentsAsRead();
    void markContextDocumentsAsUnread();
    void markContextDocumentsAsFavourite();
    void markContextDocumentsAsNotFavourite();
    void markContextDocumentsAsNeedsReview();
    void markContextDocumentsAsNotNeedsReview();
    // Shows the context menu of the document list for a click at pos in its viewport.
    void documentContextMenuRequested(const QPoint &pos);
    // Shows every local file of the selected documents in the desktop's file browser.
    void openContextFolder();
    // Shows the document's file in the desktop's file browser when it is on this computer.
    void showFileInFolder(const Document::Pointer &document, const DocumentFile &file);
    // Documents just copied into another group get their sources' files, downloading those
    // that are only on the web service.
    void copyAttachments(const QHash<Document::Pointer, Document::Pointer> &pairs);

    // Synchronisation and the account.
    // The synchronise command: a request while a run goes on is kept for its end.
    void synchronize();
    void synchronising(bool isSyncing, SynchronizeJob *job);
    // Connected directly: *abort is set before the store goes on.
    void showSyncWarning(const QString &text, bool *abort);
    void showSyncNotification(SyncNotification *notification);
    void showNotificationDetails(const QString &details);
    void resolveSyncConflicts(DocumentConflictResolver *resolver);
    // Connected directly: the resolver lives only during the emission.
    void resolveSyncConflicts(StickyNoteConflictResolver *resolver);
    void showClearPersonalError(const ApiError &error);
    void signOut();
    void signInAndRestart() override;
    void updateProxySettings();
    void openSyncSettings();
    void closeSyncSettings();
    void showAccountQuota();
    void showProxySettings();
    void showZoteroSettings();

    // Notices, the library message and the status line.
    // A message of the web service, in the top bar.
    void showMessage(const NotificationTemplateMap::NotificationTemplate &notificationTemplate);
    void addNotification(Notification::Pointer notification);
    // The library tab's status text: what is selected of the shown collection.
    void updateStatusMessage();
    void updateViewStatus();
    // Whether the shown collection has documents, for the actions that need some.
    void updateCollectionState();
    // Once, in a later turn, however often the shown collection's count changes meanwhile.
    void queueViewStatus();
    void setStatusMessage(const QString &text);

    // Imports and exports.
    // Into the current collection; open: the imported documents open in a viewer when done.
    void importFiles(const QList<QFileInfo> &files, const QString &referrer, bool open = false);
    // "Add Files" offering every format, from the menus and the toolbar.
    void showImportFileDialog();
    void showImportDialog(ImportExportDialogProvider::FormatGroups formats,
        const QString &defaultFilter, const QString &referrer);
    void showImportFolderDialog();
    void showWatchFolderDialog();
    void showExportDialog();
    // Into the focused text field when it takes it; otherwise links, or the text, are imported.
    void paste();
    void trackImportJobs(const QList<ImportJob *> &jobs);
    // Watches the folders of the watched-folder list; needs the dialog provider.
    void setupFolderMonitoring();
    void stopFolderMonitoring();
    void importToFilter(const QList<ImportJob *> &jobs, Filter *filter);
    // The collection selected when the jobs are handed over, not when the command started.
    void importToCurrentFolder(const QList<ImportJob *> &jobs);
    void importCollectionCreated(ImportJobCollection *collection);
    void allImportJobsFinished();
    void importDocumentsFromPlugin(const QList<Document::Pointer> &documents, Filter *filter);
    void addDocumentsToCurrentFilter(const QList<Document::Pointer> &documents);
    void batchTrackerProgress(int done, int total);
    // Opens what was to be opened, records the import and lets the tracker go. The collection
    // that puts the batch's documents into the library, null once it is gone.
    void batchTrackerFinished(JobsBatchTracker *tracker, ImportJobCollection *collection);

    // Word-processor plug-ins and citation styles.
    // The plug-in's send and cancel texts, then the UUIDs of the documents it already cites, all
    // separated by ";".
    void showSendToSocketButtons(const QString &buttonText);
    void sendCitationToPlugin();
    void cancelSendCitationToPlugin();
    void getCitationStyleForPlugin(const QString &styleId);
    // Ignored until the user confirms; then the window's own style comes back and the plug-in
    // gets styleName.
    void sendStyleToPlugin(const QString &styleName, bool showAccess, bool confirmed);
    void showCitationStyleDialog(CitationStyleDialog::Tab tab);
    void citationStyleChanged(const QString &styleName);
    void showWordProcessorPluginInstalledDialog(const QString &suiteString);

public:
    void setPluginActionsVisible(bool visible);
    PluginServer *pluginServer() const { return m_pluginServer; }
    HttpServerController *httpServerController() const { return m_httpServerController.get(); }
    CitationStyleDialog *citationStyleDialog() const { return m_citationStyleDialog; }
    // A warning with an Ok button; parent may be null. Tests replace it.
    using WarningHandler
        = std::function<void(QWidget *parent, const QString &title, const QString &text)>;
    void setWarningHandler(WarningHandler handler);

public Q_SLOTS:

    // Backups.
    void createBackup();
    // The restore submenu lists the automatic backups each time it opens.
    void showRestoreBackupMenu();
    void hideRestoreBackupMenu();
    void restoreBackupAction(QAction *action);
    void showResetDialog();
    // Closes everything that holds the library's databases open, before a restore.
    void prepareToRestoreBackup();
    // Opens the library again, whether or not the restore put the backup's files in place.
    void afterRestoreBackup();

public:
    // Where the window's file dialogs, notices, modal dialogs and web pages go; tests replace
    // them. An empty one does what the desktop does.
    struct DialogHooks
    {
        // A path, empty when cancelled.
        std::function<QString(
            const QString &caption, const QString &directory, const QString &filter, bool save)>
            chooseFile;
        std::function<void(QMessageBox::Icon icon, const QString &title, const QString &text)>
            notify;
        // Runs the dialog modally and answers its result.
        std::function<int(QDialog *dialog)> exec;
        // via: the link handler's action, or -1 for the desktop browser as it stands.
        std::function<void(const QUrl &url, int via)> openUrl;
    };
    void setDialogHooks(DialogHooks hooks);
    BackupCoordinator *backupCoordinator() const { return m_backupCoordinator; }
    HelpMenu *helpMenu() const { return m_helpMenu; }
    UpdateCheckController *updateCheckController() const { return m_updateCheckController; }
    MonitoredFolders *monitoredFolders() const { return m_monitoredFolders; }

public Q_SLOTS:

    // Web pages, quick start, recommendations and auxiliary dialogs.
    void openUrl(const QUrl &url, const QString &title, LinkHandler::Actions action);
    void openWebImporterWebPageWizard();
    void openInviteWebPage();
    void openUrlWebKit(const QUrl &url);
    void showWebBrowser();
    void changeQuickstartVisibility(bool visible);
    void showQuickstartIfNeeded();
    void hideQuickstart();
    void showQuickstart();
    void setupRecommendations();
    // catalogue search
    void setupCatalogSearch();
    void enableRecommendations();
    void toggleRecommendationsVisibility();
    void updateToggleRecommendationsVisibility();
    // 1 recommends for the selected documents, 0 for the current collection.
    void startRecommender(int type);
    void startCatalogSearch();
    void enableQuicksharePane();
    // Once; later calls do nothing.
    virtual void addStatusBarButtonsQuickshareSwitch();
    void setupPreferencesDialog();
    bool raiseOpenPreferencesDialog();
    // Preferences: saved proxy and document-field changes reach the network and the editor.
    void connectPreferencesDialog();
    void showPreferencesDialog();
    // organiser: File › Rename Document Files over the documents selected in the table
    void setupOrganizerCommands();
    void showRenameDialog();
    void showDebugDialog();
    void showSpeechBubblesScenariosDialog();

public:
    // The type all selected documents share, or Generic when none is selected or they differ.
    Document::Type documentsType() const;
    PreferencesDialog *preferencesDialog() const { return m_preferencesDialog; }
    StatusBarController *statusBarController() const { return m_statusBarController; }
    SpeechBubblesManager *speechBubblesManager() const { return m_speechBubblesManager; }

public Q_SLOTS:

    // Tabs.
    // After every tab change: the viewer mode on a viewer or web tab, else the library's mode.
    void setViewModeForTab(int index);
    // Before a tab goes: the details pane forgets it and its viewer saves.
    void aboutToCloseViewerTab(int index);

public:
    MainWindowTabViewController *tabViewController() const { return m_tabViewController; }
    PropertiesContextMapper *propertiesContextMapper() const { return m_propertiesContextMapper; }
    // A web page in a tab of its own, made current; the details pane shows nothing there. The
    // window owns the view. The index of the new tab.
    int addWebTab(const QString &title, QWidget *view);

Q_SIGNALS:
    // The account's library was read and joined the views.
    void libraryLoaded();
    // 400 ms after the first show: queued links have been released.
    void becameReady();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void ready();

private:
    // Why a backup could not be written to path, and what the user can do about it.
    static QString backupFailureAdvice(const QString &path);
    void setupTopLevelLayout();
    void connectActions();
    void setupActionStates();
    void setupDocumentContextMenu();
    void setupEditMenu();
    void setupSearchFieldMenu();
    void setupFolderContextMenu();
    void fillAddToFolderMenu();
    void documentContextMenuRequestedValidIndex(const QPoint &pos, QAbstractItemView *view);
    void documentContextMenuRequestedInvalidIndex(const QPoint &pos, QAbstractItemView *view);
    bool isTrashSelected() const;
    // Drops the undo history when a step in it touches documents now deleted for good.
    void forgetUndoStepsOf(const QList<Document::Pointer> &deleted);
    // The documents whose rows the deleter deleted leave their groups, and so every list.
    void removeDeletedDocuments(const QList<Document::Pointer> &deleted);
    void updateActionStates();
    void onDocumentsViewSelectionChanged();
    void onDocumentsSelectionChanged(const QList<Document::Pointer> &documents);
    // What the details pane shows of the library tab.
    void updateSelectedDocuments();
    // The documents a command of the pane acts on, with a selection change still on its
    // way to the pane taken in first.
    QList<Document::Pointer> detailsDocuments();
    void showSearchOfTab(int index);
    void setupMainTabBar();
    void setupPlatformStylingOnWidgets();
    void setupDataStore();
    // A notice of the other libraries whose documents the library of key does not show.
    void tellOfLibrariesKeptApart(const QString &key);
    void showKeptApartNoticeAgain();
    void setupDocumentsModelView();
    void setupFoldersModelView();
    void openRemoteDataStore(const Account &account);
    void remoteDataStoreOpened(RemoteDataStore *store);
    // The opened library's search index, then the rows of the entry it is to show, over turns
    // of their own before the library is shown.
    void prepareLibrary(RemoteDataStore *store);
    // The opened library joins the views and the services.
    void showLibrary(RemoteDataStore *store);
    // Runs call once the window has drawn what is pending: posted behind its repaint.
    void runAfterFrame(std::function<void()> call);
    // Runs call once the constructor has built the form and the stores: the library is read
    // while the window is built, and the splash turns the event loop before they exist.
    void runWhenBuilt(std::function<void()> call);
    void checkDataStoreLoaded(RemoteDataStore *store);
    QString unloadRemoteDataStore();
    // Opens the account's library again after it was unloaded under previousKey.
    void loadRemoteDataStore(const QString &previousKey);
    void configure();
    void loadSettings();
    void saveWindowState();
    void onFilterSelected(Filter *filter);
    void selectAllDocuments();
    bool ask(const Question &question);
    static QList<Document::Pointer> documentsOf(const QAbstractItemView *view);
    Filter *currentCollection() const;
    void setFieldOfSelectedDocuments(Document::Field field, bool value);

    const WidgetFactory *m_factory;
    ActionStateManager m_actionStates;
    QHash<ActionFactory::Action, QAction *> m_actions;
    std::unique_ptr<Ui_MainWindow> m_ui;
    QMenu *m_documentContextMenu = nullptr;
    QMenu *m_duplicatesContextMenu = nullptr;
    // In the duplicates menu: takes the clicked document out of its set of duplicates.
    QAction *m_notADuplicateAction = nullptr;
    QMenu *m_markAsMenu = nullptr;
    // Filled each time it opens: the folders of the shown collection's group.
    QMenu *m_addToFolderMenu = nullptr;
    QMenu *m_emptyAreaMenu = nullptr;
    QMenu *m_folderContextMenu = nullptr;
    QAction *m_openFolderAction = nullptr;
    // The document stored in each when the document menu opened: its file in a viewer tab, or
    // with the desktop's program.
    QAction *m_openFileAction = nullptr;
    QAction *m_openFileExternallyAction = nullptr;
    SearchField *m_searchField = nullptr;
    SearchField *m_centralSearchField = nullptr;
    MainWindowLinkHandler *m_linkHandler = nullptr;
    MainWindowController *m_controller = nullptr;
    QUndoStack *m_undoStack = nullptr;
    UnionDataStore *m_unionDataStore = nullptr;
    QPointer<RemoteDataStore> m_remoteDataStore;
    // Waits for the sort keys of an opened library, or for its rows when nothing sorts them,
    // then for the rows of the entry it is to show.
    QMetaObject::Connection m_sortKeysConnection;
    // From the end of a library's read until the window shows it: the sidebar's new entries
    // and the table are drawn together, not each half-filled state between the loading turns.
    PaintHold *m_libraryPaintHold = nullptr;
    NoOpEventLog *m_noEventLog = nullptr;
    // The journal abbreviations of formatting, exports and the plug-ins; it follows the
    // open library's event log.
    AbbreviationsStore *m_abbreviationsStore = nullptr;
    DocumentsModel *m_documentsModel = nullptr;
    FolderDocumentsFilter *m_documentsFilter = nullptr;
    FiltersModel *m_filtersModel = nullptr;
    FolderSortModel *m_folderSortModel = nullptr;
    FolderItemActionDelegate *m_folderItemDelegate = nullptr;

    // Search engine: its indexes follow the account's library (MainWindowSearchEngine.cpp).
    void setupSearchEngine();
    void searchEngineDataStoreChanged(RemoteDataStore *store);
    void stopSearchEngine();
    SqliteSearchEngine *m_sqliteSearchEngine = nullptr;

    // Sidebar: the tree's delegates and presenter (MainWindowSidebar.cpp).
    void setupSidebar();
    void setupSidebarPresenter();
    // The remembered entry once the library is read, or the quick start chosen for this start;
    // All Documents without either.
    void restoreSidebarSelection();
    // The entry restoreSidebarSelection() is expected to select: null for the quick start.
    Filter *restoredEntry() const;
    // Whether this start shows the quick start once the window is ready.
    bool isQuickstartChosen() const;
    void saveSidebarSelection();
    FolderPresenter *m_folderPresenter = nullptr;
    SearchFilterPresenter *m_searchFilterPresenter = nullptr;
    // Owned by the documents view's selection model.
    QPointer<SelectedDocumentsMapper> m_selectedDocumentsMapper;
    RichTextDelegate *m_folderRenderDelegate = nullptr;
    FiltersViewEditDelegate *m_folderEditDelegate = nullptr;
    ItemInputDelegate *m_folderInputDelegate = nullptr;
    std::unique_ptr<DocumentCopyMovePolicy> m_copyMovePolicy;
    ImportExportDialogProvider *m_importExportProvider = nullptr;
    std::unique_ptr<ServiceScheduler> m_serviceScheduler;
    std::unique_ptr<HttpServerController> m_httpServerController;
    InactivityDetector *m_inactivityDetector = nullptr;
    QuestionHandler m_questionHandler;
    Account m_account;
    ViewMode m_viewMode = ViewMode(-1);
    bool m_shownOnce = false;
    bool m_firstShowPending = true;
    bool m_closing = false;
    bool m_programEndsWithWindow = false;
    bool m_ready = false;
    // Ready before the library was shown: the quick start is chosen when it is.
    bool m_quickstartPending = false;
    bool m_libraryLoaded = false;
    // Set once the constructor has built the form and the stores the library joins.
    bool m_built = false;
    // What came before that, run in its order once it is set.
    std::vector<std::function<void()>> m_untilBuilt;
    bool m_quitWhenLoaded = false;
    bool m_fullScreen = false;
    // Whether the library's notice showed when the header's settings opened.
    bool m_libraryNoticeShownBeforeSettings = false;
    QList<Document::Pointer> m_selectedDocuments;
    QTimer *m_selectionUpdateTimer = nullptr;
    // While held, the library's document changes update the status line and the quick start
    // once at the end rather than once per document: a save into many documents reports each.
    // The document writer holds it while it writes.
    int m_documentsChangedHold = 0;
    bool m_documentsChangedPending = false;
    // The shown collection's count: documents added to it change the status line's total.
    QMetaObject::Connection m_collectionCountConnection;
    QMetaObject::Connection m_recentlyAddedConnection;
    bool m_viewStatusQueued = false;
    FolderManagerImport *m_folderManagerImport = nullptr;
    // The search prefix each entry of the search field's menu inserts.
    QHash<QAction *, QString> m_searchFieldPrefixes;

    // Members of synchronisation and the account.
public:
    // True when an e-mail address with "@" and a password hash are stored.
    bool hasValidLogin() const;
    // Runs a modal message box and answers with its result; tests replace it.
    using MessageBoxRunner = std::function<int(QMessageBox *)>;
    void setMessageBoxRunner(MessageBoxRunner runner);

private:
    // The account commands, the synchronise command's connections and the notice bars.
    void setupSyncAndNotices();
    void connectRemoteDataStoreSync(RemoteDataStore *store);
    void dismissLoginNotification();
    // The details pane's pending edits are kept before a run.
    void saveDetailsChanges();
    void sendEventLog();
    int runMessageBox(QMessageBox *box);

    bool m_syncRequested = false;
    // Says that other libraries hold documents this one does not show; null once closed.
    Notification::Pointer m_keptApartNotice;
    // Shown over the list while a shared group the user only follows is selected.
    Notification::Pointer m_followedGroupNotice;
    MessageBoxRunner m_messageBoxRunner;

    // Members of notices and the status line.
public:
    // The library tab's status text: empty while jobs run, else what is selected of the
    // collection, else what the collection holds when it lists documents.
    static QString libraryStatusText(
        qsizetype selected, bool jobsRunning, const Filter *collection);
    // The status line after a batch of imports: imported documents, the known ones among them
    // (the library held them already), whether the user cancelled some of the work, and the
    // files whose import was asked for.
    // Downloads that failed are told as such, never as a cancel. filedInto names the folders
    // the import put known documents in: then it did something although it added nothing.
    static QString importSummaryText(int imported, int known, bool canceled, int files = 0,
        int failedDownloads = 0, const QStringList &filedInto = {});

private:
    Notification::Pointer createNotification(
        const NotificationTemplateMap::NotificationTemplate &notificationTemplate);
    void updateFolderMessage(Filter *filter);
    // Opens the sign-up page; a notice's link calls it by name.
    Q_INVOKABLE void showJoinQuilleryFormFromNotice();

    // Table: the document table's layouts, columns and what its signals do.
public:
    void setDocumentsViewMode(DocumentsView::ViewMode mode);

private:
    void setupDocumentsTable();
    // The details pane of the library tab comes into view, with its details or its notes tab.
    void showDocumentDetailsPane();
    void showDocumentNotesPane();
    void openDocumentFirstFile(Document::Pointer document);

    // Members of imports and exports.
public:
    JobTracker *jobTracker() const { return m_jobTracker; }
    ImportDropHandler *importDropHandler() const { return m_importDropHandler; }
    QMenu *importMenu() const { return m_importMenu; }

private:
    void createImportDropHandler();
    void createJobTracker();
    // Drops of files and links onto the document table and the sidebar.
    void connectImportDrops();
    // Before the stores go: a collection still waiting for its jobs holds on to them.
    void deleteImportJobCollections();
    // Stores the documents of imports still waiting for their turn to go into the library.
    void addWaitingImportedDocuments();
    void setupImportFileMenu();
    Filter *importTarget() const;
    bool pasteIntoFocusWidget();

    ImportDropHandler *m_importDropHandler = nullptr;
    JobTracker *m_jobTracker = nullptr;
    QMenu *m_importMenu = nullptr;
    // Jobs started by import commands since the job tracker was last idle.
    int m_importCounter = 0;
    // Of those, the imports that gave one document each.
    int m_importsOfOneDocument = 0;
    // Documents those jobs brought in; the message at their end counts these.
    int m_importedDocuments = 0;
    // Of those, the ones a cancelled duplicate check dropped.
    int m_documentsNotImported = 0;
    // Whether the user cancelled one of those jobs.
    bool m_importCanceled = false;
    // How many of those jobs ended because their download failed.
    int m_failedDownloads = 0;
    // Of those, the titles of the ones the library held already.
    QStringList m_titlesAlreadyInLibrary;
    // The folders those jobs put such documents in that had not held them.
    QStringList m_foldersGivenKnownDocuments;
    // Names of the files of those jobs that gave no document although read.
    QStringList m_unreadImports;
    // Names of the files of those jobs that could not be opened at all.
    QStringList m_unopenedImports;
    // Folders whose scan found nothing to import, told once the jobs have ended.
    QStringList m_foldersWithNothingToImport;
    // What those jobs could not read or attach as it stood, in their own words, each with the
    // name of the file it came from.
    QList<std::pair<QString, QString>> m_importWarnings;
    // Counts the jobs of an import command towards that message; call before the jobs are
    // tracked, so that their documents are counted before the tracker reports its end.
    void countImports(const QList<ImportJob *> &jobs);
    // The last documents of a long list go into the library, and are selected, in turns after
    // its jobs have ended: the message waits for them, or the selection's count would take its
    // place at once.
    bool importedDocumentsStillComing() const;
    bool m_importSummaryWaiting = false;
    // Selections of imported documents waiting for the table to take in its new rows.
    int m_importHighlightsWaiting = 0;

    // Members of word-processor plug-ins and citation styles.
    void setupPluginServer();
    void setupWordProcessorIntegration();
    void setupCitationStyles();
    void addCitationHttpCommand();
    void closeWordProcessorIntegration();
    void createCitationStyleDialog();
    void warn(QWidget *parent, const QString &title, const QString &text);

    PluginServer *m_pluginServer = nullptr;
    // Duplicate finder, shared with the plug-in server.
    QSharedPointer<DuplicateDocumentsFinder> m_duplicateFinder;
    StylesFetcher *m_usedStylesFetcher = nullptr;
    // Updates the installed styles from the style repository once a week.
    StylesFetcher *m_updateStylesFetcher = nullptr;
    QPointer<CitationStyleDialog> m_citationStyleDialog;
    std::unique_ptr<CitationStylesMenu> m_citationStylesMenu;
    QMetaObject::Connection m_styleForPluginConnection;
    WarningHandler m_warningHandler;

    // Members of backups.
    BackupCoordinator *m_backupCoordinator = nullptr;
    // Help › Create Backup… under way, and its run on the worker.
    QPointer<BackupJob> m_backupJob;
    QFuture<void> m_backupRun;
    HelpMenu *m_helpMenu = nullptr;
    UpdateCheckController *m_updateCheckController = nullptr;
    // The watched-folder list holds its own database in the data directory.
    MonitoredFolders *m_monitoredFolders = nullptr;
    QHash<QAction *, QString> m_restoreBackupPaths;
    QAction *m_restoreBackupSeparator = nullptr;
    QAction *m_restoreBackupOther = nullptr;
    QString m_restoreDataStoreKey;
    // From the restore dialog's start until the library is open again.
    bool m_restoreRunning = false;
    bool m_reopeningAfterRestore = false;
    DialogHooks m_dialogHooks;
    void setupHelpMenu();
    void finishRestore();
    void notify(QMessageBox::Icon icon, const QString &title, const QString &text);
    QString chooseFile(
        const QString &caption, const QString &directory, const QString &filter, bool save);
    int execDialog(QDialog *dialog);

    // Members of web pages and auxiliary dialogs.
    PreferencesDialog *m_preferencesDialog = nullptr;
    DebugDialog *m_debugDialog = nullptr;
    SpeechBubblesScenariosDialog *m_speechBubblesScenariosDialog = nullptr;
    SpeechBubblesManager *m_speechBubblesManager = nullptr;
    StatusBarController *m_statusBarController = nullptr;
    void openPage(const QUrl &url, int via);

    // Members of tabs.
    MainWindowTabViewController *m_tabViewController = nullptr;
    PropertiesContextMapper *m_propertiesContextMapper = nullptr;
    // Builds the details-pane mapper and hands it the library's selection.
    void setupPropertiesContextMapper();

    // Tool bar: the window's tool bar and the sidebar's field-value list.
public:
    MainToolBar *mainToolBar() const { return m_toolBar; }
    FieldsTreeView *fieldsView() const { return m_fieldsView; }
    QComboBox *fieldsComboBox() const { return m_fieldsComboBox; }

private:
    void setupToolBar();
    // Hands the tool bar its commands; runs once the commands exist.
    void populateToolBar();
    void setupFieldsView();
    // One model per offered field over the selected collection's documents.
    void setupFieldsModels();
    void showFieldValues(int comboIndex);

    MainToolBar *m_toolBar = nullptr;
    FieldsTreeView *m_fieldsView = nullptr;
    // Contacts: the quick-share page in the left pane, beside the field values; documents
    // dropped on a contact open the send-by-e-mail dialog.
public:
    // Null until the pane shows it or someone asks for the number of contacts: a web view is
    // costly to start.
    ContactsPageView *contactsView() const { return m_contactsView; }
    ContactsPageView *ensureContactsView();

private:
    void setupContactsView();
    ContactsPageView *m_contactsView = nullptr;
    QComboBox *m_fieldsComboBox = nullptr;
    QHash<int, FieldsModel *> m_fieldsModels;
    // Central: the views of the selected entry, the header above the document list and the
    // library tab's page stack.
public:
    FilterViewsController *filterViewsController() const { return m_filterViewsController; }
    LibraryTabStackController *libraryTabStackController() const
    {
        return m_libraryTabStackController;
    }

private:
    void setupCentralViews();

    FilterViewsController *m_filterViewsController = nullptr;
    LibraryTabStackController *m_libraryTabStackController = nullptr;
    // Details: the pane beside the document table, fed by the details-pane mapper
    // (MainWindowDetails.cpp).
public:
    DetailsNotesPane *detailsPane() const;

private:
    void setupDetailsPane();
    void showDetailsDocument(const Document::Pointer &document, int selectedCount);
    void updateReviewPanel(const Document::Pointer &document, int selectedCount);
    // Writes the pane's edits of a tab into its documents.
    void saveDetailsEdits(
        int tabIndex, const QList<Document::Pointer> &documents, const Document::Pointer &shown);
    void writeDetailsEdits(int tabIndex, const Document::Pointer &document);
    // What a save writes into each of several documents the pane shows through a
    // representative.
    DocumentBatchWriter::Change detailsChange(int tabIndex, const Document::Pointer &shown);
    // Held while the writer is writing: see m_documentsChangedHold.
    void holdDocumentsChanged(bool hold);
    // One notes page per main tab, the current tab's in front.
    void syncNoteTabs();
    void confirmDetailsDocuments();
    // The list lost or regained rows (another collection, filter or search): the selection the
    // pane edits becomes what the list still shows selected.
    void followDocumentsViewRows();
    // Shows the current tab's documents again without saving the pane first: after an undo or
    // redo the documents, not the pane, hold what is to be shown.
    void reloadDetailsPane();
    // Details: the review panel's search by title and the merge of the selected documents.
    void searchDetailsByTitle();
    void mergeSelectedDocuments();

    // The own notes of documents a note is being added to, by uuid, while they stay selected;
    // another selection gets a map of its own, while saves still queued fill the old one.
    QSharedPointer<QHash<QString, QString>> m_notesBeforeAdding;
    // Writes the saves into several documents and the marks of a selection a slice at a time.
    DocumentBatchWriter *m_documentWriter = nullptr;
    DocumentDeleter *m_documentDeleter = nullptr;
    // Inside a batch of the writer the selection's changes are answered once, at its end: rows
    // leaving the list one by one would otherwise each read the whole selection.
    int m_writerBatchDepth = 0;
    bool m_selectionChangedInWriterBatch = false;
    // Set while the pane is reloaded from its documents; its edits are not saved then.
    bool m_reloadingDetails = false;
    // A look at the list's selection is queued.
    bool m_followingRows = false;
    // Compared only, never used: the store owns it.
    const AnnotationService *m_notesAnnotationService = nullptr;
    // Footer: the status bar's divider; the status bar's controller keeps it level with the
    // sidebar's edge.
    FooterDivider *m_footerDivider = nullptr;
    void setupFooter();

    // Document form: "Add Entry Manually..." and "Edit Document" in a dialog of their own
    // (MainWindowDocumentForm.cpp).
public:
    // Asks for a new document by hand and files it in the library.
    void addDocumentManually();
    // Edits the first selected document in the document dialog.
    void editSelectedDocument();
    QAction *editDocumentAction() const { return m_editDocumentAction; }

private:
    // Makes the shared lookup proxy and wires the two commands; runs once the commands exist.
    void setupDocumentForm();
    // The editors' completion lists over the whole library, whatever the sidebar shows: given
    // to the details pane's editor here, and to the document dialog's editor as it opens. A
    // list reads the library, over several turns, only when an editor of its field takes the
    // focus.
    void setupAutoCompleteModelView();

    QAction *m_editDocumentAction = nullptr;
    QMap<Document::Field, FieldsModel *> m_completionModels;
    FieldsModel *m_peopleCompletionModel = nullptr;
    RemoteDocumentsProxy *m_lookupProxy = nullptr;

    // Library search: the field filter and the text-search filter over the folder filter, the
    // search field and the table's search layout (MainWindowSearch.cpp).
public:
    // Not owned; the store's engine, or null while there is none. Searches start with the
    // next text typed.
    void setSearchEngine(SearchEngine *engine);
    SearchEngine *searchEngine() const { return m_searchEngine; }
    // The model the document table shows: the folder's documents narrowed by the search.
    SearchFilter *searchFilter() const { return m_searchFilter; }
    SearchFilter *fieldFilter() const { return m_fieldFilter; }

private:
    void setupSearchFilters();
    void connectSearch();
    void teardownSearch();
    void updateSearch(const QString &text);
    // A result arrived or a search ended: highlight the words and pick the table's layout.
    void searchResultsUpdated();

    SearchEngine *m_searchEngine = nullptr;
    SearchFilter *m_fieldFilter = nullptr;
    SearchFilter *m_searchFilter = nullptr;
    // The rows the search results had when the search ended, until the whole list is back;
    // -1 otherwise. The table is then scrolled to the documents the user picked among them.
    int m_rowsLeftBySearch = -1;
    // Runs the open queries again once a burst of document changes has settled.
    UpdateTimer *m_searchRefreshTimer = nullptr;

    // The online lookup that completes imported documents from the catalogue
    // (MainWindowLookup.cpp).
public:
    WebMetadataFetcher *metadataFetcher() const { return m_metadataFetcher; }

private:
    // Makes the window's fetcher on first use and installs it as a post-processor of the
    // manager's imports (and of no other manager's).
    void installMetadataFetcher(ImportExportManager *manager);

    WebMetadataFetcher *m_metadataFetcher = nullptr;
    QPointer<ImportExportManager> m_metadataFetcherManager;

    // Commands: shared actions, their menu places, the view-as group and the word-processor
    // plug-in menus (MainWindowCommands.cpp).
public:
    // The folder context menu's "Recommend", which asks for suggestions of type 0.
    QAction *folderRecommendAction() const { return m_folderRecommendAction; }
    WordMenus *wordMenus() const { return m_wordMenus; }

private:
    // A command of the factory with the kind and Qt parent the window gives it.
    QAction *createCommand(ActionFactory &factory, ActionFactory::Action id);
    // Puts the shared commands into the File and Edit menus and wires what the plain loop
    // over the factory's commands does not; runs once the Edit menu is set up.
    void placeCommands();
    void setupWordProcessorPluginMenus();

    QAction *m_folderRecommendAction = nullptr;
    QAction *m_separatorNewFolderAction = nullptr;
    // A child of the window; it waits for a running installation when the window goes.
    OpenOfficePluginInstallerThread *m_openOfficePluginInstallerThread = nullptr;
    OpenOfficePluginMenus *m_openOfficePluginMenus = nullptr;
    WordMenus *m_wordMenus = nullptr;
    // Data stores: the services bound to the account's store, and the built-in web browser
    // (MainWindowStores.cpp).
public:
    // Replaced whenever the store is; null while no store is loaded after an unload.
    Organizer *organizer() const { return m_organizer.get(); }
    // Made when the store is loaded again after an unload; null before.
    ZoteroSync *zoteroSync() const;
    CanonicalDocumentService *canonicalDocumentService() const
    {
        return m_canonicalDocumentService;
    }
    DeduplicationFilterPresenter *deduplicationPresenter() const
    {
        return m_deduplicationPresenter;
    }
    WebBrowserController *webBrowserController() const { return m_webBrowserController; }

public Q_SLOTS:
    void updateZoteroSettings();
    void policyLimitsChanged(const PolicyLimits &limits);

private:
    // The services made once, before the first store opens.
    void setupStoreServices();
    // The browser and the Zotero import, once the views and the search engine exist.
    void setupStorePresenters();
    // The duplicate review: its presenter, its details notice and what the window follows of it.
    void setupDeduplication();
    // The continuous import from Zotero over the open library, as the settings have it.
    void createZoteroSync();
    // A new organiser over the store's settings, handed to everything that names files.
    void replaceOrganizer(RemoteDataStore *store);
    // Hands the store, or with null its absence, to every component that works on it.
    void dataStoreChanged(RemoteDataStore *store);
    void connectRemoteDataStore(RemoteDataStore *store);
    // Before the store goes: the organiser's jobs end and the Zotero import stops.
    void releaseStoreServices();

    std::unique_ptr<Organizer> m_organizer;
    QPointer<QObject> m_zoteroSync;
    CanonicalDocumentService *m_canonicalDocumentService = nullptr;
    // catalogue search
    CatalogSearchViewPresenter *m_catalogSearchPresenter = nullptr;
    RecommenderViewPresenter *m_recommenderPresenter = nullptr; // related documents
    DeduplicationFilterPresenter *m_deduplicationPresenter = nullptr;
    WebBrowserController *m_webBrowserController = nullptr;
    // Viewer tabs: document files in viewer tabs and the viewer commands (MainWindowViewer.cpp).
public:
    // A new fetcher wired to the window; it deletes itself when done.
    DocumentFileFetcher *createDocumentFileFetcher();
    // Built as a child of parent; addViewerTab moves it into its page.
    PdfViewer *createPdfViewer(const Document::Pointer &document, const QString &hash,
        const QString &localPath, PdfViewStateManager *stateManager, QWidget *parent);
    // Null unless the current tab shows a viewer.
    PdfWidgetImpl *currentPdfWidget() const;
    PdfWidget::ToolMode pdfTool() const { return m_pdfTool; }
    void updateZoomButtons();

public Q_SLOTS:
    // The document's first file with the internal viewer.
    DocumentFileFetcher *openDocumentFile(const Document::Pointer &document);
    // An invalid file opens the document's first file.
    DocumentFileFetcher *openDocumentFile(const Document::Pointer &document,
        const DocumentFile &file, DocumentFileFetcher::ViewerType viewerType);
    // Nothing is done for an invalid file; the fetcher is returned all the same.
    DocumentFileFetcher *fetchDocumentFile(
        const Document::Pointer &document, const DocumentFile &file);
    // A PDF outside the library; nothing for an unreadable path.
    void openViewerTab(const QString &path);
    // The first file of a library document; nothing for a text that is not a known UUID.
    void openViewerTabFromUuid(const QString &uuid);
    void showAnnotationsInViewer(const QList<Annotation::Pointer> &annotations);
    void openBookmarkTarget(const PdfLinkTarget &target);
    void exportFromViewer();
    void printFromViewer();
    // The one tool of every viewer.
    void setPdfTool(PdfWidget::ToolMode tool);
    void activatePanMode();
    void activateRectangleSelectionMode();
    void activateFlowSelectionMode();
    // The selection tool chosen last.
    void activateDefaultSelectionMode();
    void activateHighlightRectangleMode();
    void activateHighlightTextMode();
    // The highlight tool chosen last.
    void activateDefaultHighlightMode();
    void activateStickyNoteMode();
    void activateRemoveAnnotationMode();
    void viewerSetZoomModeFitPage();
    void viewerSetZoomModeFitWidth();
    void viewerSetZoomModeCustom();
    void increaseViewerZoom();
    void decreaseViewerZoom();
    void rotateViewerClockwise();
    void rotateViewerAnticlockwise();
    void showGoToPageDialog();
    void findNextInViewer();
    void findPreviousInViewer();
    // Tells the page-navigation commands apart by the sender.
    void scrollViewerPage();
    void toggleFullScreenViewer();
    // The selection clipboard, never the ordinary one.
    void setSelection(const QString &text);

protected:
    // Tests hand in fetchers of their own.
    virtual DocumentFileFetcher *newDocumentFileFetcher();

private:
    void connectViewerActions();
    // A split button shows the menu entry chosen last.
    void showOnButton(ActionFactory::Action button, ActionFactory::Action entry);
    // The zoom commands: shows the mode on the zoom button and zooms the current viewer, if any.
    void zoomViewer(
        ActionFactory::Action shownMode, const std::function<void(PdfWidgetImpl *)> &zoom);
    void triggerDefaultEntry(ActionFactory::Action button);
    // The search field's text searched in the current viewer, which shows its first match.
    void searchInViewer(const QString &text);
    // Find Next and Find Previous: enabled while the current viewer has a match.
    void updateFindActions();

    PdfWidget::ToolMode m_pdfTool = PdfWidget::PanMode;

    // Edit commands and sending by e-mail
public Q_SLOTS:
    // Go to the widget with keyboard focus. Copy with none taking it in a viewer tab copies
    // the viewed document's citation; select all with none taking it selects every document.
    void cut();
    void copy();
    void selectAll();
    // Undo and Redo of the Edit menu: the details pane's pending edits are saved first, so that
    // they are the step taken back, and the pane then shows the documents as they are.
    void undo();
    void redo();
    // The dialog is made once; each call resets what it shows and runs it modally.
    void showSendByEmailDialog(
        const QString &quilleryId, QList<Document::Pointer> &documents, const QString &referrer);
    void showSendByEmailDialogFromButton();
    void showSendByEmailDialogFromContextMenu();

public:
    CopyDocumentAsMenu *copyDocumentAsMenu() const { return m_copyDocumentAsMenu; }
    SendEmailDialog *sendEmailDialog() const;

private:
    void setupEditCommands();
    void stepUndoStack(bool forward);
    void copyDocuments(const QList<Document::Pointer> &documents);
    // Notes and enrichments of the details pane learn of a new viewer tab.
    void announceViewerTab(
        int index, PdfViewer *viewer, const Document::Pointer &document, const DocumentFile &file);

    CopyDocumentAsMenu *m_copyDocumentAsMenu = nullptr;
    // Gives the clipboard the documents copied from the list anew once they are formatted.
    QMetaObject::Connection m_copiedCitations;
    QPointer<SendEmailDialog> m_sendEmailDialog;
    // Between the folder commands and the viewer tools of the Edit menu.
    QAction *m_editMenuSeparator = nullptr;
};
